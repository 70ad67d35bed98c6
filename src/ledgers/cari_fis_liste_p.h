#pragma once
#include "data/conditions.h"
#include "store/newdocument.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace data {
class DataSet;
class DataSetModel;
} // namespace data

namespace ui {
class DataGrid;
class DateEdit;
class KindChooser;
class LookupCombo;
} // namespace ui

namespace ledgers {

// The conditions of one list search; every value a bound parameter.
class ReceiptSearch {
public:
    // "upper(column) LIKE" '%' + typed + '%': both sides upper-cased the Turkish way, and a typed
    // '%', '_' or '\' matches itself. Empty text adds nothing.
    void contains(const QString& column, const QString& typed, int maxLength) { m_conditions.contains(column, typed, maxLength); }
    // Both bounds, or nothing.
    void between(const QString& column, const QDate& from, const QDate& to) { m_conditions.between(column, from, to); }
    void equals(const QString& column, const QVariant& value);
    void in(const QString& column, const QList<int>& codes) { m_conditions.in(column, codes); }

    QString sql(const QString& select, const QString& order) const
    {
        return select + m_conditions.joined(QStringLiteral(" where ")) + order;
    }
    const QVariantMap& params() const { return m_params.values(); }

private:
    data::SqlParams m_params;
    data::Conditions m_conditions{&m_params};
};

// What the account and cash receipt lists share: heading, filters, "Sorgula", "Yeni" with its
// kinds, "Kopyala", "Düzenle", "İncele", "Sil", "Excel'e Aktar >>", "KAPAT", Escape closes; a
// read-only grid over a query of the list's own. Receipts open in their window; "Sil" deletes
// through the document core in a transaction of its own. The list re-reads when receipts of
// its table change.
class ReceiptListWindow : public QWidget {
    Q_OBJECT
public:
    ~ReceiptListWindow() override;

    data::DataSet* result() const { return m_ds; }
    ui::DataGrid* grid() const { return m_grid; }
    QVariant currentValue(const QString& field) const;
    // Re-runs the last search; nothing before the first.
    void refreshResult();

public slots:
    void bt_sorgulaClick();
    void bt_kopyalaClick();
    void bt_duzenleClick();
    void bt_inceleClick();
    void bt_silClick();
    void bt_excele_aktarClick();

protected:
    ReceiptListWindow(store::DocumentTable table, const QString& objectName, const QString& caption, const QString& heading,
                      QWidget* parent);

    // The statement of the filters as they stand.
    virtual void buildSearch(ReceiptSearch& s, QString& select) const = 0;
    virtual void openNew(int tipi) = 0;
    virtual void openExisting(const QVariant& id, int mode) = 0; // documents::OpenMode
    virtual void openCopy(const QVariant& id) = 0;
    // A row the list may not change ("Fatura İşlemi ... Yapılamaz !"): the message, else empty.
    virtual QString refusal(const QString& action) const;

    QGridLayout* filterLayout() const { return m_filters; }
    QLineEdit* lineEdit(const char* name, int maxLength);
    QWidget* dateRange(const char* from, const char* to, ui::DateEdit** f, ui::DateEdit** t);
    QComboBox* choice(const char* name, const QList<QPair<QVariant, QString>>& items);
    ui::KindChooser* kindList(const char* name);
    ui::LookupCombo* lookup(const char* name, const QString& sql, const QString& nameField);
    void addFilter(int row, int column, const QString& label, QWidget* editor);

    store::DocumentTable m_table;

private:
    bool haveRow(const QString& emptyMessage);

    data::DataSet* m_ds;
    data::DataSetModel* m_model;
    ui::DataGrid* m_grid;
    QGridLayout* m_filters;
    bool m_searched = false;
};

} // namespace ledgers
