#pragma once
#include "data/dataset.h"
#include "ledgers/ledgersql.h"
#include "ui/gridcolumn.h"

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class DataSet;
class DataSetModel;
} // namespace data

namespace ui {
class BackgroundRead;
class DataGrid;
class DateEdit;
class LookupCombo;
} // namespace ui

namespace ledgers {

// What the movement and balance lists share: a heading, a filter panel, a row of buttons, a
// read-only grid over a query of the list's own (list transaction), a footer of totals summed
// by the database over the same rows, "Excel'e Aktar >>" and Escape to close. The lists start
// empty, fill on "Sorgula" and re-read whenever a window reports changed documents.
class LedgerWindow : public QWidget {
    Q_OBJECT
public:
    ~LedgerWindow() override;

    data::DataSet* result() const { return m_ds; }
    ui::DataGrid* grid() const { return m_grid; }
    bool hasSearched() const { return m_searched; }
    // A footer figure as shown ("" before the totals are read) and as read.
    QString totalText(const QString& field) const;
    QVariant totalValue(const QString& field) const;
    // Reads the footer now, on the window's thread (tests, benchmarks).
    void updateTotals();
    // The footer's read off the window's thread, with its progress strip and "Durdur".
    ui::BackgroundRead* totalsReader() const { return m_reader; }
    // Re-runs the last search, keeping the current row; nothing before the first search.
    void refreshResult();
    // The value of a column in the grid's current row; NULL without one.
    QVariant currentValue(const QString& field) const;

public slots:
    virtual void bt_sorgulaClick() = 0;
    void bt_excele_aktarClick();

protected:
    LedgerWindow(const QString& objectName, const QString& caption, const QString& heading, QWidget* parent);
    QPushButton* addButton(const char* name, const QString& text);
    // "Sorgula" first in the row.
    void addSearchButton();
    // Excel'e Aktar and KAPAT, the row's last.
    void addClosingButtons();
    QGridLayout* filterLayout() const { return m_filters; }
    QWidget* filterPanel() const;

    struct Total {
        QString field;   // column of the totals statement
        QString caption;
        ui::ColumnFormat format = ui::ColumnFormat::Money;
    };
    void setTotals(const QList<Total>& totals);
    void setTotalVisible(const QString& field, bool visible);
    // Runs a search: rows arrive as the grid scrolls; the footer is summed meanwhile on a
    // connection of its own and shows when ready.
    void runStatement(const Statement& s);
    // "with an empty result <message>": true when there is a current row to act on.
    bool haveRow(const QString& emptyMessage);

    // Filter editors, named as the tests and the other lists find them.
    QLineEdit* lineEdit(const char* name, int maxLength);
    ui::DateEdit* dateEdit(const char* name);
    // A clearable look-up over `select` (key ID, name in `nameField`) read in the list transaction.
    ui::LookupCombo* lookupCombo(const char* name, const QString& select, const QString& nameField);
    // A fixed choice; the first item is the "all" one with a NULL value.
    QComboBox* choiceCombo(const char* name, const QList<std::pair<QVariant, QString>>& items);
    // Two date boxes "from - to" in one cell.
    QWidget* dateRange(const char* fromName, const char* toName, ui::DateEdit** from, ui::DateEdit** to);
    // Several editors side by side in one cell.
    QWidget* row(const QList<QWidget*>& editors);
    void addFilterRow(int row, int column, const QString& label, QWidget* editor, int span = 1);

private:
    void showTotals();
    void startTotals();

    QPointer<data::DataSet> m_ds;
    data::DataSetModel* m_model;
    ui::DataGrid* m_grid;
    QGridLayout* m_filters;
    QWidget* m_buttons;
    QWidget* m_footer;
    ui::BackgroundRead* m_reader;
    QList<Total> m_totals;
    QHash<QString, QLabel*> m_totalLabels;
    QHash<QString, QLabel*> m_totalCaptions;
    QVariantMap m_totalValues;
    Statement m_last;
    bool m_searched = false;
};

} // namespace ledgers
