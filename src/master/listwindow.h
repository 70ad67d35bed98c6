#pragma once
#include "data/dataset.h"
#include <QPointer>
#include <functional>
#include <QVariant>
#include <QWidget>

class QButtonGroup;
class QGridLayout;
class QPushButton;
class QVBoxLayout;

namespace data {
class DataSet;
class Transaction;
class DataSetModel;
} // namespace data

namespace ui {
class DataGrid;
}

namespace master {

enum class CardMode;

// What the stock and account lists share: a heading, a filter panel, a row of buttons, a
// read-only grid over the list's result, Escape closes, "Excel'e Aktar >>", and the buttons
// that open the list's card on the current row or delete it.
class ListWindow : public QWidget {
    Q_OBJECT
public:
    ~ListWindow() override;

    data::DataSet* result() const { return m_ds; }
    ui::DataGrid* grid() const { return m_grid; }
    bool hasSearched() const { return m_searched; }
    // The key of the grid's current row; NULL without one.
    QVariant currentId() const;
    // A column of the grid's current (selected) row, which need not be the dataset's.
    QVariant currentValue(const QString& field) const;
    // Re-runs the last search, keeping the current row; nothing before the first search.
    void refreshResult();

public slots:
    void bt_yeniClick();
    void bt_kopyalaClick();
    void bt_duzenleClick();
    void bt_inceleClick();
    void bt_silClick();
    void bt_excele_aktarClick();

protected:
    ListWindow(data::DataSet* result, const QString& heading, QWidget* parent);
    QPushButton* addButton(const char* name, const QString& text);
    // Yeni, Kopyala, Düzenle, İncele, Sil.
    void addCardButtons();
    // Excel'e Aktar and KAPAT, the row's last.
    void addClosingButtons();
    // The list's card in `mode` on row `id` (none for New).
    virtual void openCard(CardMode mode, const QVariant& id) = 0;
    // Whether other tables still refer to row `id`, which then may not be deleted; read in `tr`.
    virtual bool inUse(data::Transaction* tr, const QVariant& id) const = 0;
    // The table "Sil" deletes from.
    virtual QString table() const = 0;
    QGridLayout* filterLayout() const { return m_filters; }
    // Runs a search statement on the result; rows arrive as the grid scrolls.
    void runSearch(const QString& sql, const QVariantMap& params);
    // The rows of the keys `find` gives, in its order (see data::setKeys), read as the
    // grid scrolls; refreshResult() asks `find` again, so a product added meanwhile shows.
    void runKeyed(const QString& sql, std::function<QList<int>()> find);
    // "Before the first search nothing happens; with an empty result <message>": true when
    // there is a row to act on.
    bool haveRow(const QString& emptyMessage);
    void focusRow(const QVariant& id);

private:
    QPointer<data::DataSet> m_ds;
    data::DataSetModel* m_model;
    ui::DataGrid* m_grid;
    QGridLayout* m_filters;
    QWidget* m_buttons;
    bool m_searched = false;
    std::function<QList<int>()> m_find;
};

} // namespace master
