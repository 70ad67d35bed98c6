#pragma once
#include "data/dataset.h"
#include <QDialog>
#include <QPointer>
#include <QVariant>

#include "master/fields.h"

class QPushButton;
class QTabWidget;

namespace data {
class DataSet;
class DbError;
class Transaction;
} // namespace data

namespace master {

// How a caller opens a card on its dataset.
enum class CardMode { New, Edit, View, Copy };

// What the stock and account cards share: one row of a data-module dataset edited inside the
// master-data transaction, "Kaydet" commits, "İptal" rolls back, "Yeni" adds another row to the
// same transaction; view-only mode; no close box (the card is left through its buttons).
class CardWindow : public QDialog {
    Q_OBJECT
public:
    ~CardWindow() override;

    CardMode mode() const { return m_mode; }
    bool isViewOnly() const { return m_mode == CardMode::View; }
    data::DataSet* dataSet() const { return m_ds; }
    // The key of the row "Kaydet" committed; NULL before (or without) a save. Callers take a new
    // card's key from here, not from the shared dataset, which may have moved on meanwhile.
    QVariant savedKey() const { return m_savedKey; }
    FieldBinder& binder() { return m_binder; }

    // Puts the dataset on the row a mode works on: New inserts and writes an empty row, Edit
    // and View read the row of `id` (View also makes the dataset refuse changes), Copy writes
    // a copy of row `id` as a new row. `keepPending` names columns a copy gets as a pending,
    // not yet written, change (the stock card's barcode). Returns the key of the card's row.
    static QVariant prepare(data::DataSet* ds, CardMode mode, const QVariant& id = {},
                            const QStringList& keepPending = {});

public slots:
    void bt_kaydetClick();
    void bt_iptalClick();
    void bt_yeniClick();

protected:
    CardWindow(data::DataSet* ds, CardMode mode, QWidget* parent);
    // The last tab of every card: the row's NOTLAR.
    void addNotesTab(QTabWidget* tabs);
    // Called by the subclass once its editors are bound: adds the Yeni/Kaydet/İptal row under
    // the tabs and shows the row. "Yeni" puts the caret in `firstField`.
    void finishSetup(QTabWidget* tabs, QWidget* firstField);

    // Writes the editors into the row and posts it. False after telling the user why not: a
    // refusal the card explains itself (a duplicate barcode) or the standard error box.
    bool storeRow();
    // Re-reads the card's row and shows it.
    void reread();
    // Between the store and the commit of "Kaydet"; false stops the save.
    virtual bool checkBeforeCommit() { return true; }
    // A failed post the card explains to the user; true when handled.
    virtual bool explainPostError(const data::DbError&) { return false; }
    // After the commit (other windows re-read).
    virtual void afterCommit() {}

    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void leave(int result);
    void dropChanges();

    QPointer<data::DataSet> m_ds;
    CardMode m_mode;
    FieldBinder m_binder;
    QPointer<QTabWidget> m_tabs;
    QPointer<QWidget> m_firstField;
    bool m_leaving = false;
    QVariant m_savedKey;
};

} // namespace master
