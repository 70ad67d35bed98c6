/*
 * Builds the searches behind the order list and the product-based order-line list, makes the few
 * writes the order list needs (delete, close, reopen), and turns an order into a new dispatch note
 * or invoice. The list window copies its filter widgets into a SiparisFilter, siparisListQuery
 * turns that into SQL with bound values, and runSearch shows the rows; the list refreshes whenever
 * an order or dispatch-note change is announced. "Aktar" re-reads the order to see that it can
 * still be delivered, puts its id in one process-wide slot and opens a new invoice or
 * dispatch-note editor. That editor's hook calls deliverPendingOrder, which takes the id and fills
 * the document through deliverOrder. The slot is cleared when deliver returns, so the editor has
 * to take the id while openNew runs.
 */
#include "documents/siparis_liste.h"

#include "data/dataset.h"
#include "data/query.h"
#include "data/transaction.h"
#include "documents/document.h"
#include "documents/editor.h"
#include "documents/editorkit.h"
#include "documents/fatura.h"
#include "documents/irsaliye.h"
#include "documents/siparis.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/errorbox.h"
#include "ui/lookup.h"
#include "ui/messageservice.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>

using ui::ColumnFormat;
using ui::GridColumn;

namespace documents {

ListQuery siparisListQuery(const SiparisFilter& f)
{
    // The left join keeps an order whose account row is missing; its CARI_UNVANI is then null.
    ListQuery q(QStringLiteral("select siparis.*, cari.unvani as cari_unvani from siparis "
                               "left join cari on cari.id = siparis.cari_id"));
    q.contains(QStringLiteral("siparis.evrak_no"), f.evrakNo, kKodLength);
    q.contains(QStringLiteral("cari.unvani"), f.cari, kMetinLength);
    q.between(QStringLiteral("siparis.tarih"), f.ftarih, f.etarih);
    q.in(QStringLiteral("siparis.tipi"), f.tipi);
    q.in(QStringLiteral("siparis.kapandi"), f.kapandi);
    q.in(QStringLiteral("siparis.statu"), f.statu);
    // Zero means both directions, so no condition is added.
    if (f.girisCikis != 0)
        q.equals(QStringLiteral("siparis.giris_cikis"), f.girisCikis);
    // Sorting on the id after the date keeps orders of the same day in a stable order between
    // searches.
    q.setOrder(QStringLiteral("siparis.tarih, siparis.id"));
    return q;
}

ListQuery siparisSatirListQuery(const SiparisSatirFilter& f)
{
    // Left to choose, the engine reads every order line and looks up its product to test the
    // name. With a product name the statement starts from the products that pass it (a
    // subquery, as the invoice line list does) and reaches their lines by the line's product
    // index; the outer joins keep that order.
    QString from = QStringLiteral("from siparis_satir ");
    ListQuery drive(QStringLiteral("select stok.id as rz_id from stok"), QStringLiteral("S"));
    const bool byProduct = !f.stok.isEmpty();
    // With no product name, the statement reads straight from siparis_satir and drive is never
    // used.
    if (byProduct) {
        drive.contains(QStringLiteral("stok.stok_adi"), f.stok, kMetinLength);
        from = QStringLiteral("from (%1) rz left join siparis_satir on siparis_satir.stok_id = rz.rz_id ").arg(drive.sql());
    }
    // The order's own columns under names of their own: the line has columns of the same name.
    ListQuery q(QStringLiteral("select siparis_satir.*, cari.kodu, cari.unvani, siparis.cari_id as siparis_cari_id, "
                               "siparis.statu as siparis_statu, siparis.statu_satir as siparis_statu_satir, "
                               "siparis.kapandi, siparis.evrak_no as siparis_evrak_no, stok.stok_kodu, stok.stok_adi, "
                               "stok.birim ")
                + from
                + QStringLiteral("left join siparis on siparis.id = siparis_satir.siparis_id "
                                 "left join cari on cari.id = siparis.cari_id "
                                 "left join stok on stok.id = siparis_satir.stok_id"));
    if (byProduct) {
        q.addParams(drive.params());
        // The outer join from rz yields a row of nulls for a matching product that has no order
        // lines; this condition drops those rows.
        q.require(QStringLiteral("siparis_satir.id is not null"));
    }
    q.contains(QStringLiteral("siparis.evrak_no"), f.evrakNo, kKodLength);
    q.contains(QStringLiteral("cari.unvani"), f.cari, kMetinLength);
    q.between(QStringLiteral("siparis_satir.tarih"), f.ftarih, f.etarih);
    q.between(QStringLiteral("siparis_satir.teslim_tarihi"), f.tftarih, f.tetarih);
    q.in(QStringLiteral("siparis_satir.tipi"), f.tipi);
    q.in(QStringLiteral("siparis.kapandi"), f.kapandi);
    q.in(QStringLiteral("siparis_satir.statu"), f.statu);
    // As in the order list, zero adds no direction condition.
    if (f.girisCikis != 0)
        q.equals(QStringLiteral("siparis_satir.giris_cikis"), f.girisCikis);
    q.setOrder(QStringLiteral("siparis_satir.tarih, siparis_satir.id"));
    return q;
}

// Returns true only when exactly one row was deleted. Zero rows means the id doesn't exist or the
// order failed one of the three conditions, and the caller then reports that the record cannot be
// deleted.
bool deleteOrder(TFrm_DataModule* dm, const QVariant& id)
{
    // The condition is checked on the row as it is now, not as the list read it; the lines go
    // with the order (and the rules refuse a line a document took meanwhile).
    // Lists read on a read-only transaction; writes take a short one of their own.
    data::Transaction tr(dm->IBDatabase);
    data::Query q(dm->IBDatabase, &tr,
                  QStringLiteral("delete from siparis where id = :ID and kapandi = 1 and statu = 1 and statu_satir = 1"));
    q.setParam(QStringLiteral("ID"), id);
    q.exec();
    const bool deleted = q.affectedRows() == 1;
    q.close();
    tr.commit();
    // The notification is sent only when a row actually went, so open lists don't reload for
    // nothing.
    if (deleted)
        notifyDocumentsChanged(store::DocumentTable::Siparis);
    return deleted;
}

// "is distinct from" leaves a row that already has the state unchanged, and still updates a row
// whose KAPANDI is null. For example, with KAPANDI 2 and K 2 nothing is written, while with
// KAPANDI null and K 2 the row is updated.
void setOrderClosed(TFrm_DataModule* dm, const QVariant& id, int kapandi)
{
    data::Transaction tr(dm->IBDatabase);
    data::Query::execute(dm->IBDatabase, &tr,
                         QStringLiteral("update siparis set kapandi = :K where id = :ID and kapandi is distinct from :K"),
                         {{QStringLiteral("ID"), id}, {QStringLiteral("K"), kapandi}});
    tr.commit();
    // This runs whether or not a row changed, so listeners reload in either case.
    notifyDocumentsChanged(store::DocumentTable::Siparis);
}

// The count is 1 only for an existing order with KAPANDI 1 and STATU 1; a missing id or any other
// state gives 0, which means false.
bool orderDeliverable(TFrm_DataModule* dm, const QVariant& id)
{
    return data::Query::scalar(dm->IBDatabase, dm->Tr_List,
                               QStringLiteral("select count(*) from siparis where id = :ID and kapandi = 1 and statu = 1"),
                               {{QStringLiteral("ID"), id}})
               .toInt()
           == 1;
}

// Only Giris leads to the purchase kinds; every other value, including 0, leads to the sales
// kinds. For example, Giris with invoice true gives AlisFatura, and any other direction with
// invoice false gives SatisIrsaliye.
int deliveryKind(int girisCikis, bool invoice)
{
    if (girisCikis == codes::GirisCikis::Giris)
        return invoice ? codes::Tipi::AlisFatura : codes::Tipi::AlisIrsaliye;
    return invoice ? codes::Tipi::SatisFatura : codes::Tipi::SatisIrsaliye;
}

// Reads through the target document's own transaction, so the order header and lines are seen as
// that transaction sees them.
int deliverOrder(Document* target, const QVariant& orderId, QStringList* skipped)
{
    data::Transaction* tr = target->transaction();
    TFrm_DataModule* dm = target->dataModule();
    data::Query head(dm->IBDatabase, tr,
                     QStringLiteral("select cari_id, unvani, adres, adres_devami, vergi_dairesi, vergi_no, ozel_alan_1, "
                                    "ozel_alan_2, notlar, teslim_yeri, teslim_sekli, teslim_tarihi from siparis where id = :ID"));
    head.setParam(QStringLiteral("ID"), orderId);
    head.exec();
    const QList<QVariantMap> rows = head.fetchAll();
    // An unknown order id returns 0 and leaves the document untouched.
    if (rows.isEmpty())
        return 0;
    // The header goes in before the lines are transferred, so the document already carries the
    // order's account, address and delivery fields when the lines arrive.
    target->setHeaderValues(rows.first());
    QList<QVariant> lines;
    // Every line id is collected in id order; transferOrderLines decides which to take and names
    // the rest in skipped.
    data::Query q(dm->IBDatabase, tr, QStringLiteral("select id from siparis_satir where siparis_id = :ID order by id"));
    q.setParam(QStringLiteral("ID"), orderId);
    q.exec();
    while (q.next())
        lines << q.value(QStringLiteral("ID"));
    return target->transferOrderLines(lines, skipped);
}

namespace {
// One function-local slot serves the whole process. A second setPendingDelivery before a take
// overwrites the first id.
QVariant& pending()
{
    static QVariant id;
    return id;
}
} // namespace

void setPendingDelivery(const QVariant& orderId) { pending() = orderId; }

// Reading and clearing together means a given id can be handed out at most once.
QVariant takePendingDelivery()
{
    const QVariant id = pending();
    pending() = QVariant();
    return id;
}

// The id is taken before any test, so the slot is empty afterwards in every case. Nothing is
// delivered when no id is pending or the document is not new or is view-only, so opening an
// existing document never receives order lines.
void deliverPendingOrder(DocumentEditor* editor)
{
    const QVariant orderId = takePendingDelivery();
    Document* doc = editor->document();
    if (orderId.isNull() || !doc->isNew() || doc->isViewOnly())
        return;
    QStringList skipped;
    int added = 0;
    // If deliverOrder fails, the form is not reloaded, no message is shown and the account stays
    // editable.
    if (!ui::guarded(editor, [&] { added = deliverOrder(doc, orderId, &skipped); }))
        return;
    // Reloading the binder lets the form show the header values and lines that were written into
    // the document.
    editor->binder()->load();
    // Each skipped line is named in one message.
    if (!skipped.isEmpty())
        ui::MessageService::info(QStringLiteral("Kapanmış ya da bekleyen miktarı kalmamış %1 sipariş satırı aktarılmadı:\r\n%2")
                                     .arg(skipped.size())
                                     .arg(skipped.join(QStringLiteral(", "))),
                                 editor);
    // The account is locked only when at least one line came in. For example, if all lines are
    // skipped, added stays 0 and the account can still be changed.
    if (added > 0)
        editor->applyAccountLock(true);
}

KindPicker* stateBox(const char* name, const QList<std::pair<int, QString>>& states, QWidget* parent)
{
    auto* box = new KindPicker(states, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace documents

namespace {

// Function-local statics are built once; the filter boxes and the grid lookups share them, so
// their captions match.
const QList<std::pair<int, QString>>& orderKinds()
{
    static const QList<std::pair<int, QString>> list = {
        {codes::Tipi::AlinanSiparis, QStringLiteral("Alınan Sipariş")},
        {codes::Tipi::VerilenSiparis, QStringLiteral("Verilen Sipariş")},
    };
    return list;
}

const QList<std::pair<int, QString>>& kapandiStates()
{
    static const QList<std::pair<int, QString>> list = {{codes::SiparisKapandi::Bekliyor, QStringLiteral("Bekliyor")},
                                                         {codes::SiparisKapandi::Kapandi, QStringLiteral("Kapandı")}};
    return list;
}

const QList<std::pair<int, QString>>& teslimatStates()
{
    static const QList<std::pair<int, QString>> list = {{codes::SiparisStatu::Bekliyor, QStringLiteral("Bekliyor")},
                                                         {codes::SiparisStatu::TeslimEdildi, QStringLiteral("Teslim Edildi")}};
    return list;
}

// The lookup is parented to parent and is freed with it.
ui::Lookup* lookupOf(const QList<std::pair<int, QString>>& items, QObject* parent)
{
    QList<QPair<QVariant, QString>> names;
    for (const auto& [code, text] : items)
        names.append({code, text});
    auto* l = new ui::Lookup(parent);
    l->setItems(names);
    return l;
}

} // namespace

// instance.open creates a window only when none is open and reports this in created. Only a new
// window is shown; an existing one is simply returned.
TFrm_Siparis_Liste* TFrm_Siparis_Liste::open(QWidget* mainWindow)
{
    bool created = false;
    TFrm_Siparis_Liste* w = instance.open([] { return new TFrm_Siparis_Liste; }, &created);
    if (created)
        ui::showModeless(w, mainWindow);
    return w;
}

TFrm_Siparis_Liste::TFrm_Siparis_Liste(QWidget* parent)
    : documents::InvoiceListBase(QStringLiteral("SİPARİŞ LİSTESİ"), parent)
{
    setObjectName(QStringLiteral("TFrm_Siparis_Liste"));
    setWindowTitle(QStringLiteral("Sipariş Listesi"));
    result()->setTable(QStringLiteral("SIPARIS"));
    // Saving an order, or a document that delivered from one, changes what the list shows.
    documents::onDocumentsChanged(this, [this](store::DocumentTable t) {
        // Both order and dispatch-note changes trigger a refresh. guarded keeps a failing refresh
        // inside this window's error handling instead of letting it escape the notification.
        if (t == store::DocumentTable::Siparis || t == store::DocumentTable::Irsaliye)
            ui::guarded(this, [this] { refreshResult(); });
    });

    QGridLayout* f = filterLayout();
    QWidget* box = f->parentWidget();
    // The boxes are created with the filter panel as parent before they are placed in the grid
    // layout.
    m_tipi = documents::stateBox("cb_tipi", orderKinds(), box);
    m_kapandi = documents::stateBox("cb_kapandi", kapandiStates(), box);
    m_statu = documents::stateBox("cb_statu", teslimatStates(), box);
    f->addWidget(new QLabel(QStringLiteral("Evrak No"), box), 0, 0);
    f->addWidget(m_evrakNo, 0, 1);
    addDateFilter(1, 0);
    f->addWidget(new QLabel(QStringLiteral("Cari Hesap"), box), 2, 0);
    f->addWidget(m_cari, 2, 1);
    f->addWidget(new QLabel(QStringLiteral("Belge Türü"), box), 0, 2);
    f->addWidget(m_tipi, 0, 3);
    addDirectionFilter(1, 2);
    f->addWidget(new QLabel(QStringLiteral("Sipariş Durumu"), box), 0, 4);
    f->addWidget(m_kapandi, 0, 5);
    f->addWidget(new QLabel(QStringLiteral("Teslimat "), box), 1, 4);
    f->addWidget(m_statu, 1, 5);
    // Labels sit in columns 0, 2 and 4 and fields in columns 1, 3 and 5; only the field columns
    // stretch, in equal shares.
    f->setColumnStretch(1, 2);
    f->setColumnStretch(3, 2);
    f->setColumnStretch(5, 2);

    connect(addButton("bt_sorgula", QStringLiteral("Sorgula")), &QPushButton::clicked, this, &TFrm_Siparis_Liste::bt_sorgulaClick);
    addNewMenu({
        {"mi_yeni_verilen", shell::Cmd::VerilenSiparis, true},
        {"mi_yeni_alinan", shell::Cmd::AlinanSiparis, true},
    });
    connect(addButton("bt_duzenle", QStringLiteral("Düzenle")), &QPushButton::clicked, this, &TFrm_Siparis_Liste::bt_duzenleClick);
    connect(addButton("bt_incele", QStringLiteral("İncele")), &QPushButton::clicked, this, &TFrm_Siparis_Liste::bt_inceleClick);
    connect(addButton("bt_sil", QStringLiteral("Sil")), &QPushButton::clicked, this, &TFrm_Siparis_Liste::bt_silClick);
    QPushButton* durum = addButton("bt_siparis_durumu", QStringLiteral("Sipariş Durumu"));
    auto* menu = new QMenu(durum);
    menu->setObjectName(QStringLiteral("mnu_siparis_durumu"));
    QAction* kapandi = menu->addAction(QStringLiteral("Kapandı"));
    kapandi->setObjectName(QStringLiteral("mi_kapandi"));
    QAction* bekliyor = menu->addAction(QStringLiteral("Bekliyor"));
    bekliyor->setObjectName(QStringLiteral("mi_bekliyor"));
    durum->setMenu(menu);
    // Room for the menu arrow beside the text.
    durum->setMinimumWidth(durum->fontMetrics().horizontalAdvance(durum->text()) + 36);
    connect(kapandi, &QAction::triggered, this, &TFrm_Siparis_Liste::mi_kapandiClick);
    connect(bekliyor, &QAction::triggered, this, &TFrm_Siparis_Liste::mi_bekliyorClick);
    connect(addButton("bt_aktar_irsaliye", QStringLiteral("Aktar (İrsaliye)")), &QPushButton::clicked, this,
            &TFrm_Siparis_Liste::bt_aktar_irsaliyeClick);
    connect(addButton("bt_aktar_fatura", QStringLiteral("Aktar (Fatura)")), &QPushButton::clicked, this,
            &TFrm_Siparis_Liste::bt_aktar_faturaClick);
    addHistoryButton(store::DocumentTable::Siparis);
    addClosingButtons();

    // Fields are named in upper case, as the result set reports them.
    grid()->setColumns({
        GridColumn("EVRAK_NO", QStringLiteral("Evrak No")).withWidth(110),
        GridColumn("TARIH", QStringLiteral("Evrak Tarihi"), ColumnFormat::Date).withWidth(85),
        GridColumn("TIPI", QStringLiteral("Sipariş Tipi")).withLookup(lookupOf(orderKinds(), this)).withWidth(115),
        GridColumn("CARI_UNVANI", QStringLiteral("Cari Hesap")).withWidth(230),
        GridColumn("GENEL_TOPLAM", QStringLiteral("Genel Toplam"), ColumnFormat::Money).withWidth(105),
        GridColumn("TOPLAM", QStringLiteral("Ara Toplam"), ColumnFormat::Money).withWidth(100),
        GridColumn("ISKONTO_TOPLAM", QStringLiteral("İskonto Toplam"), ColumnFormat::Money).withWidth(100),
        GridColumn("KDV_TOPLAM", QStringLiteral("Kdv Toplam"), ColumnFormat::Money).withWidth(95),
        GridColumn("KAPANDI", QStringLiteral("Durumu")).withLookup(lookupOf(kapandiStates(), this)).withWidth(80),
        GridColumn("STATU", QStringLiteral("Teslimat")).withLookup(lookupOf(teslimatStates(), this)).withWidth(95),
    });
    grid()->addSummary("EVRAK_NO", ui::DataGrid::SummaryKind::Count, QStringLiteral("Kayıt : ,0"));
    // The four money totals are summed under their own columns, and EVRAK_NO carries the row
    // count.
    for (const char* field : {"GENEL_TOPLAM", "TOPLAM", "ISKONTO_TOPLAM", "KDV_TOPLAM"})
        grid()->addSummary(QLatin1String(field), ui::DataGrid::SummaryKind::Sum);
    grid()->setFilterRowVisible(true);
    grid()->setFilterRowHint(QStringLiteral("Arama ve filtre tanımlamak için buraya tıklayın."));
    grid()->setStretchField(QStringLiteral("CARI_UNVANI"));
    // Activating a row works like Düzenle.
    connect(grid(), &ui::DataGrid::rowActivated, this, &TFrm_Siparis_Liste::bt_duzenleClick);
    resize(1200, 640);
}

// Copies each filter widget as it is now; the date range and direction come from the base list's
// widgets.
documents::SiparisFilter TFrm_Siparis_Liste::filter() const
{
    documents::SiparisFilter f;
    f.evrakNo = m_evrakNo->text();
    f.cari = m_cari->text();
    f.ftarih = m_ftarih->date();
    f.etarih = m_etarih->date();
    f.tipi = m_tipi->checkedCodes();
    f.kapandi = m_kapandi->checkedCodes();
    f.statu = m_statu->checkedCodes();
    f.girisCikis = girisCikis();
    return f;
}

void TFrm_Siparis_Liste::bt_sorgulaClick()
{
    ui::guarded(this, [this] {
        const documents::ListQuery q = documents::siparisListQuery(filter());
        runSearch(q.sql(), q.params());
    });
}

// Nothing opens before the first search, on an empty result or without a current id.
void TFrm_Siparis_Liste::bt_duzenleClick()
{
    // A closed order opens read-only (the editor decides).
    if (!hasSearched() || result()->isEmpty() || currentId().isNull())
        return;
    TFrm_Siparis::openExisting(currentId(), documents::OpenMode::Edit, this);
}

void TFrm_Siparis_Liste::bt_inceleClick()
{
    if (!hasSearched() || result()->isEmpty() || currentId().isNull())
        return;
    TFrm_Siparis::openExisting(currentId(), documents::OpenMode::View, this);
}

void TFrm_Siparis_Liste::bt_silClick()
{
    // Before the first search the button does nothing; after it, a missing row is reported.
    if (!hasSearched())
        return;
    if (result()->isEmpty() || currentId().isNull()) {
        ui::MessageService::info(QStringLiteral("Silinecek kayıt bulunumadı !"), this);
        return;
    }
    if (!ui::MessageService::confirmDelete(QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"), this))
        return;
    const QVariant id = currentId();
    bool deleted = false;
    // The handler returns true only for a lock conflict, after its own message; any other error
    // gets the default handling, and ok is false then.
    const bool ok = ui::guarded(
        this, [&] { deleted = documents::deleteOrder(TFrm_DataModule::instance(), id); },
        [this](const data::DbError& e) {
            if (!e.isLockConflict())
                return false;
            ui::MessageService::info(QStringLiteral("Sipariş şu anda başka bir pencerede ya da kullanıcıda açık; silinemedi."), this);
            return true;
        });
    // If the call succeeded but deleted is false, the order no longer met the delete conditions. A
    // failed call shows no second message.
    if (ok && !deleted)
        ui::MessageService::info(QStringLiteral("İşlem gören kayıt silinemez !"), this);
    // The refresh runs even after a failure, so the list matches the database again.
    ui::guarded(this, [this] { refreshResult(); });
}

// Uses the same guard and lock-conflict handling as deleting; the refresh afterwards shows the new
// state.
void TFrm_Siparis_Liste::setClosed(int kapandi)
{
    if (!hasSearched() || result()->isEmpty() || currentId().isNull())
        return;
    const QVariant id = currentId();
    ui::guarded(
        this, [&] { documents::setOrderClosed(TFrm_DataModule::instance(), id, kapandi); },
        [this](const data::DbError& e) {
            if (!e.isLockConflict())
                return false;
            ui::MessageService::info(QStringLiteral("Sipariş şu anda başka bir pencerede ya da kullanıcıda açık; durumu değiştirilemedi."),
                                     this);
            return true;
        });
    ui::guarded(this, [this] { refreshResult(); });
}

void TFrm_Siparis_Liste::mi_kapandiClick() { setClosed(codes::SiparisKapandi::Kapandi); }

void TFrm_Siparis_Liste::mi_bekliyorClick() { setClosed(codes::SiparisKapandi::Bekliyor); }

void TFrm_Siparis_Liste::deliver(bool invoice)
{
    if (!hasSearched() || result()->isEmpty() || currentId().isNull())
        return;
    // Only one invoice or dispatch-note editor may be open, so nothing happens while the target
    // kind is already open.
    if (invoice ? bool(TFrm_Fatura::instance) : bool(TFrm_Irsaliye::instance))
        return;
    const QVariant id = currentId();
    bool deliverable = false;
    // The order is re-read instead of trusting the row in the list; a failed read or an order that
    // is closed or delivered stops here.
    if (!ui::guarded(this, [&] { deliverable = documents::orderDeliverable(TFrm_DataModule::instance(), id); }) || !deliverable)
        return;
    // currentSourceRow maps the grid's current row, after its own filtering and sorting, to the
    // result row that holds GIRIS_CIKIS.
    const int kind = documents::deliveryKind(result()->value(grid()->currentSourceRow(), QStringLiteral("GIRIS_CIKIS")).toInt(), invoice);
    documents::setPendingDelivery(id);
    // The guard clears the slot on every way out of this function, so an id that the editor did
    // not take cannot reach a later editor.
    const auto forget = qScopeGuard([] { documents::takePendingDelivery(); });
    if (invoice)
        TFrm_Fatura::openNew(kind, this);
    else
        TFrm_Irsaliye::openNew(kind, this);
}

void TFrm_Siparis_Liste::bt_aktar_irsaliyeClick() { deliver(false); }

void TFrm_Siparis_Liste::bt_aktar_faturaClick() { deliver(true); }
