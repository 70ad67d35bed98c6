/*
 * Builds the modeless order editor on DocumentEditor for the order table, with received and given
 * orders as its two kinds. It also adds, to another document's editor, a tab of open order lines
 * whose rows can be copied into that document. openNew and openExisting are the only entry points;
 * each returns nullptr while an order window already exists, starts or opens the Document, then
 * runs afterOpen and shows the window. Header widgets are bound to header fields through m_binder,
 * and line columns go through setupLines. Printing first settles a taken document number, and the
 * order tab re-reads its lines each time it is shown.
 */
#include "documents/siparis.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/query.h"
#include "documents/editorkit.h"
#include "documents/print.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "store/numberformat.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/errorbox.h"
#include "ui/lookup.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using documents::Document;
using documents::OpenMode;

// Shared tail of both entry points: afterOpen runs before the window is shown modeless.
TFrm_Siparis* TFrm_Siparis::show(TFrm_Siparis* w, QWidget* parent)
{
    w->afterOpen();
    ui::showModeless(w, parent);
    return w;
}

// Only one order window exists at a time; while one is registered this returns nullptr without a
// message. If starting the document of the given kind fails, the window is deleted and nullptr is
// returned.
TFrm_Siparis* TFrm_Siparis::openNew(int tipi, QWidget* parent)
{
    if (instance)
        return nullptr;
    auto* w = new TFrm_Siparis(parent);
    instance.open([w] { return w; });
    if (!ui::guarded(parent, [&] { w->m_doc->start(tipi); })) {
        delete w;
        return nullptr;
    }
    return show(w, parent);
}

TFrm_Siparis* TFrm_Siparis::openExisting(const QVariant& id, OpenMode mode, QWidget* parent)
{
    if (instance)
        return nullptr;
    auto* w = new TFrm_Siparis(parent);
    instance.open([w] { return w; });
    bool found = false;
    const bool ok = ui::guarded(parent, [&] {
        TFrm_DataModule* dm = TFrm_DataModule::instance();
        // A closed order is only looked at.
        const int kapandi = data::Query::scalar(dm->IBDatabase, dm->Tr_List, QStringLiteral("select kapandi from siparis where id = :ID"),
                                                {{QStringLiteral("ID"), id}})
                                .toInt();
        // KAPANDI 2 forces View whatever mode was asked for. For example, an edit request for a
        // closed order opens it read-only.
        found = w->m_doc->open(id, kapandi == 2 ? OpenMode::View : mode);
    });
    // The warning appears only when no error occurred but open returned false. Errors are left to
    // ui::guarded.
    if (!ok || !found) {
        if (ok)
            ui::MessageService::warning(QStringLiteral("Kayıt bulunamadı !"), parent);
        delete w;
        return nullptr;
    }
    return show(w, parent);
}

TFrm_Siparis::TFrm_Siparis(QWidget* parent)
    : DocumentEditor(store::DocumentTable::Siparis, "TFrm_Siparis", QStringLiteral("Sipariş İşlemler"), parent)
{
    setModal(false);
    kindBox({{codes::Tipi::AlinanSiparis, QStringLiteral("ALINAN SİPARİŞ")},
             {codes::Tipi::VerilenSiparis, QStringLiteral("VERİLEN SİPARİŞ")}});
    auto* page = new QWidget(m_tabs);
    // Zero decimals for the due-term number box, and two decimals for the document discount rate
    // further down.
    auto* whole = new store::NumberFormat(store::NumberFormat::Kind::Money, page);
    whole->setDecimals(0);
    auto* rate = new store::NumberFormat(store::NumberFormat::Kind::Money, page);
    rate->setDecimals(2);

    auto* head = new QGridLayout;
    addNumberAndDate(head, 0, page);
    head->addWidget(caption(QStringLiteral("Cari Hesap :"), page), 2, 0);
    head->addLayout(accountRow(page), 2, 1);
    auto* vade = numberBox("ne_vade", whole, page, 60);
    auto* vadeTarihi = new ui::DateEdit(page);
    vadeTarihi->setObjectName(QStringLiteral("de_vade_tarihi"));
    auto* due = new QHBoxLayout;
    due->addWidget(vade);
    due->addWidget(vadeTarihi);
    due->addStretch();
    head->addWidget(caption(QStringLiteral("Vade Tarihi :"), page), 3, 0);
    head->addLayout(due, 3, 1);
    auto* kapandi = new ui::LookupCombo(page);
    kapandi->setObjectName(QStringLiteral("lc_kapandi"));
    kapandi->setItems({{1, QStringLiteral("Bekliyor")}, {2, QStringLiteral("Kapandı")}});
    auto* statu = new ui::LookupCombo(page);
    statu->setObjectName(QStringLiteral("lc_statu"));
    statu->setItems({{1, QStringLiteral("Bekliyor")}, {2, QStringLiteral("Teslim Edildi")}});
    // Delivery state is only displayed here: it takes no input and no focus.
    statu->setReadOnly(true);
    statu->setFocusPolicy(Qt::NoFocus);
    head->addWidget(caption(QStringLiteral("Sipariş Durumu :"), page), 0, 2);
    head->addWidget(kapandi, 0, 3);
    head->addWidget(caption(QStringLiteral("Teslimat :"), page), 1, 2);
    head->addWidget(statu, 1, 3);
    head->setColumnStretch(1, 3);
    head->setColumnStretch(3, 1);

    auto* urunEkle = button(QStringLiteral("Ürün Ekle"), "bt_urun_ekle", page);
    // Insert adds a product line.
    urunEkle->setShortcut(QKeySequence(Qt::Key_Insert));
    auto* urunSil = button(QStringLiteral("Ürün Sil"), "bt_urun_sil", page);
    auto* barkodOkut = button(QStringLiteral("Barkod Okut"), "bt_barkod_okut", page);
    auto* stokKart = button(QStringLiteral("Stok Kartı"), "bt_stok_karti", page);
    m_editOnly << urunEkle << urunSil << barkodOkut;
    auto* panel = new QHBoxLayout;
    for (QPushButton* b : {urunEkle, urunSil, barkodOkut, stokKart})
        panel->addWidget(b);
    panel->addStretch();
    panel->addWidget(new QLabel(QStringLiteral("Barkod :"), page));
    panel->addWidget(barcodeBox(page));

    auto* kdvLookup = new ui::Lookup({{1, codes::kdvDurumCaption(1)}, {2, codes::kdvDurumCaption(2)}}, this);
    auto* statuLookup = new ui::Lookup({{1, QStringLiteral("Bekliyor")}, {2, QStringLiteral("Kapandı")}}, this);
    // The second list names the only editable line fields, matching the columns that are not
    // locked. Codes, name, unit, amount, and delivered and pending quantities stay read-only.
    setupLines(page,
               {
                   ui::GridColumn(QStringLiteral("STOK_KODU"), QStringLiteral("Ürün Kodu")).locked().withWidth(100),
                   ui::GridColumn(QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı")).locked(),
                   ui::GridColumn(QStringLiteral("FIYAT"), QStringLiteral("Birim Fiyat"), ui::ColumnFormat::Money)
                       .withPattern(QStringLiteral(",0.0000 ;-,0.0000 "))
                       .withWidth(95),
                   ui::GridColumn(QStringLiteral("KDV_DURUM"), QStringLiteral("Kdv Durumu")).withLookup(kdvLookup).withWidth(80),
                   ui::GridColumn(QStringLiteral("KDV_ORANI"), QStringLiteral("Kdv %"), ui::ColumnFormat::Int).withWidth(50),
                   ui::GridColumn(QStringLiteral("ISKONTO_ORANI"), QStringLiteral("İsk. %"), ui::ColumnFormat::Money).withWidth(55),
                   ui::GridColumn(QStringLiteral("STATU"), QStringLiteral("Statü")).withLookup(statuLookup).withWidth(75),
                   ui::GridColumn(QStringLiteral("TESLIM_TARIHI"), QStringLiteral("Teslim Tarihi"), ui::ColumnFormat::Date).withWidth(95),
                   ui::GridColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), ui::ColumnFormat::Quantity).withWidth(70),
                   ui::GridColumn(QStringLiteral("BIRIM"), QStringLiteral("Birim")).locked().withWidth(55),
                   ui::GridColumn(QStringLiteral("TUTAR"), QStringLiteral("Tutar"), ui::ColumnFormat::Money).locked().withWidth(95),
                   ui::GridColumn(QStringLiteral("TESLIM_MIKTARI"), QStringLiteral("Teslim Miktarı"), ui::ColumnFormat::Quantity)
                       .locked()
                       .withWidth(95),
                   ui::GridColumn(QStringLiteral("BEKLEYEN_MIKTAR"), QStringLiteral("Bekleyen Miktar"), ui::ColumnFormat::Quantity)
                       .locked()
                       .withWidth(105),
               },
               {QStringLiteral("FIYAT"), QStringLiteral("KDV_DURUM"), QStringLiteral("KDV_ORANI"), QStringLiteral("ISKONTO_ORANI"),
                QStringLiteral("STATU"), QStringLiteral("TESLIM_TARIHI"), QStringLiteral("MIKTAR")});
    // Lines whose STATU is not 1 are highlighted: closed lines and any other value.
    m_linesModel->setHighlight([](const data::DataSet* ds, int row) { return ds->value(row, QStringLiteral("STATU")).toInt() != 1; });
    m_grid->addSummary(QStringLiteral("TUTAR"), ui::DataGrid::SummaryKind::Sum);

    auto* footer = new QHBoxLayout;
    footer->addStretch();
    // The prefixes "ne_" and "ne_detay_" keep the object names of the two totals forms apart.
    footer->addLayout(totalsForm("ne_", page));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(head);
    layout->addLayout(panel);
    layout->addWidget(m_grid, 1);
    layout->addLayout(footer);

    // "Detay Bilgiler": address, document discount and rounding, VAT by rate.
    auto* details = new QWidget(m_tabs);
    auto* altIskOran = numberBox("ne_alt_isk_oran", rate, details, 70);
    auto* altIskTutar = numberBox("ne_alt_isk_tutar", store::NumberFormat::money(), details, 100);
    auto* yuvarla = numberBox("ne_yuvarla", store::NumberFormat::money(), details, 100);
    auto* vatGrid = new ui::DataGrid(details);
    vatGrid->setObjectName(QStringLiteral("grd_kdv"));
    // The VAT-by-rate grid reads the document's own summary dataset and only displays it.
    vatGrid->setModel(new data::DataSetModel(m_doc->vatSummary(), this));
    vatGrid->setColumns({
        ui::GridColumn(QStringLiteral("MATRAH"), QStringLiteral("Matrah"), ui::ColumnFormat::Money).withWidth(120),
        ui::GridColumn(QStringLiteral("KDV_ORANI"), QStringLiteral("Kdv"), ui::ColumnFormat::Int).withWidth(60),
        ui::GridColumn(QStringLiteral("KDVTUTAR"), QStringLiteral("Kdv Tutarı"), ui::ColumnFormat::Money).withWidth(120),
    });
    vatGrid->setReadOnly(true);
    auto* amounts = new QGridLayout;
    amounts->addWidget(caption(QStringLiteral("Alt İskonto :"), details), 0, 0);
    auto* isk = new QHBoxLayout;
    isk->addWidget(altIskOran);
    isk->addWidget(new QLabel(QStringLiteral("%"), details));
    isk->addWidget(altIskTutar);
    isk->addStretch();
    amounts->addLayout(isk, 0, 1);
    amounts->addWidget(caption(QStringLiteral("Toplam Yuvarla :"), details), 1, 0);
    amounts->addWidget(yuvarla, 1, 1, Qt::AlignLeft);
    auto* right = new QVBoxLayout;
    right->addLayout(amounts);
    right->addWidget(vatGrid, 1);
    right->addLayout(totalsForm("ne_detay_", details));
    auto* dl = new QHBoxLayout(details);
    dl->addLayout(detailsForm(details, false), 3);
    dl->addLayout(right, 2);
    auto* aciklama = textBox("ed_aciklama", 200, details);
    // The first item of dl is the form from detailsForm, so the description becomes its last row.
    // The cast holds only while detailsForm returns a QFormLayout and that form is added first.
    static_cast<QFormLayout*>(dl->itemAt(0)->layout())->addRow(QStringLiteral("Açıklama :"), aciklama);

    m_tabs->setObjectName(QStringLiteral("pc_siparis"));
    m_tabs->addTab(page, QStringLiteral("Genel Bilgiler"));
    m_tabs->addTab(details, QStringLiteral("Detay Bilgiler"));

    auto* yazdir = button(QStringLiteral("Yazdır"), "bt_yazdir", this);
    auto* tasarla = button(QStringLiteral("Çıktı Tasarla"), "bt_cikti_tasarla", this);
    m_editOnly << yazdir;
    connect(yazdir, &QPushButton::clicked, this, &TFrm_Siparis::bt_yazdirClick);
    connect(tasarla, &QPushButton::clicked, this, &TFrm_Siparis::bt_cikti_tasarlaClick);
    auto* top = new QHBoxLayout;
    top->addWidget(m_kind);
    top->addStretch();
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_tabs, 1);
    main->addLayout(bottomRow({yazdir, tasarla}));

    m_binder->bind(vade, QStringLiteral("VADE"));
    m_binder->bind(vadeTarihi, QStringLiteral("VADE_TARIHI"));
    m_binder->bind(kapandi, QStringLiteral("KAPANDI"));
    m_binder->bind(statu, QStringLiteral("STATU"));
    m_binder->bind(aciklama, QStringLiteral("ACIKLAMA"));
    m_binder->bind(altIskOran, QStringLiteral("ALT_ISK_ORAN"), documents::HeaderBinder::Write::Amount);
    m_binder->bind(altIskTutar, QStringLiteral("ALT_ISK_TUTAR"), documents::HeaderBinder::Write::Amount);
    m_binder->bind(yuvarla, QStringLiteral("YUVARLA"), documents::HeaderBinder::Write::Amount);
    connect(urunEkle, &QPushButton::clicked, this, &TFrm_Siparis::bt_urun_ekleClick);
    connect(urunSil, &QPushButton::clicked, this, &TFrm_Siparis::bt_urun_silClick);
    connect(barkodOkut, &QPushButton::clicked, this, &TFrm_Siparis::bt_barkod_okutClick);
    connect(stokKart, &QPushButton::clicked, this, &TFrm_Siparis::bt_stok_kartClick);
    resize(1180, 700);
}

void TFrm_Siparis::bt_yazdirClick() { print(documents::PrintAction::preview()); }

void TFrm_Siparis::bt_cikti_tasarlaClick() { print(documents::PrintAction::design()); }

// The number check runs only for editable documents and never for design. If renumberIfTaken
// returns a new number, the header is reloaded and the user is warned, and nothing prints. An
// error in the check also stops printing. Orders always print with RpS1.fr3, not with a template
// chosen from a list.
void TFrm_Siparis::print(const documents::PrintAction& action)
{
    bool renumbered = false;
    if (!ui::guarded(this, [&] {
            // A new numbered order whose number another order took meanwhile does not print
            // under it: it gets the next one and the user prints again.
            if (!m_doc->isViewOnly() && action.kind != documents::PrintAction::Design)
                renumbered = !m_doc->renumberIfTaken().isEmpty();
        }))
        return;
    if (renumbered) {
        m_binder->load();
        ui::MessageService::warning(QStringLiteral("Aynı Evrak Nolu Kayıt Mevcut !\r\nYeni Evrak No Oluşturuldu."), this);
        return;
    }
    {
        // The print scope lives only in this block, so it has ended before refreshAll re-reads the
        // document.
        documents::PrintScope scope(store::DocumentTable::Siparis, m_doc->header(), m_doc->lines());
        documents::printWithTemplate(store::DocumentTable::Siparis, m_doc->id(), QStringLiteral("RpS1.fr3"), action, this);
    }
    refreshAll();
}

// With no lines the account stays free, even if STATU_SATIR is 2.
bool TFrm_Siparis::accountLockedNow() const
{
    // Once a line of the order went into a document the order keeps its account.
    return m_doc->lineCount() > 0 && m_doc->headerValue(QStringLiteral("STATU_SATIR")).toInt() == 2;
}

// A line is refused when its STATU is 2 or any quantity has been delivered. For example, 10
// ordered with 3 delivered is refused. The message is shown here, and the caller only gets false.
bool TFrm_Siparis::canRemoveLine(int row)
{
    if (m_doc->lines()->value(row, QStringLiteral("STATU")).toInt() == 2
        || m_doc->lines()->value(row, QStringLiteral("TESLIM_MIKTARI")).toDouble() > 0) {
        ui::MessageService::info(QStringLiteral("İşlem gören kayıt silinemez !"), this);
        return false;
    }
    return true;
}

namespace documents {

namespace {

// One order tab: open order lines of the document's account and direction, read in the
// document's own transaction.
class OrderTab : public QWidget {
public:
    // The tab's dataset uses the edited document's database and transaction and is read-only.
    explicit OrderTab(DocumentEditor* editor) : QWidget(editor->tabs()), m_editor(editor)
    {
        Document* doc = editor->document();
        m_lines = new data::DataSet(doc->dataModule()->IBDatabase, doc->transaction(), this);
        m_lines->setReadOnly(true);
        // Both the line's statu and its order's statu_siparis must be 1. The left join keeps lines
        // whose stock row is missing, with empty product fields. Rows come by date, then by ID.
        m_lines->setSelectSql(QStringLiteral("select siparis_satir.*, s.stok_kodu, s.barkod, s.birim, s.stok_adi from siparis_satir "
                                             "left join stok s on s.id = siparis_satir.stok_id where siparis_satir.cari_id = :P1 "
                                             "and siparis_satir.giris_cikis = :P2 and siparis_satir.statu = 1 "
                                             "and siparis_satir.statu_siparis = 1 order by siparis_satir.tarih, siparis_satir.id"));
        m_grid = new ui::DataGrid(this);
        m_grid->setObjectName(QStringLiteral("grd_siparis_aktar"));
        m_grid->setModel(new data::DataSetModel(m_lines, this));
        m_grid->setColumns({
            ui::GridColumn(QStringLiteral("TARIH"), QStringLiteral("Tarih"), ui::ColumnFormat::Date).withWidth(82),
            ui::GridColumn(QStringLiteral("STOK_KODU"), QStringLiteral("Ürün Kodu")).withWidth(80),
            ui::GridColumn(QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı")),
            ui::GridColumn(QStringLiteral("TUTAR"), QStringLiteral("Tutar"), ui::ColumnFormat::Money).withWidth(85),
            ui::GridColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), ui::ColumnFormat::Quantity).withWidth(60),
            ui::GridColumn(QStringLiteral("BIRIM"), QStringLiteral("Birim")).withWidth(50),
            ui::GridColumn(QStringLiteral("FIYAT"), QStringLiteral("Birim Fiyat"), ui::ColumnFormat::Money).withWidth(85),
            ui::GridColumn(QStringLiteral("KDV_DURUM"), QStringLiteral("Kdv Durumu"))
                .withLookup(new ui::Lookup({{1, codes::kdvDurumCaption(1)}, {2, codes::kdvDurumCaption(2)}}, this))
                .withWidth(78),
            ui::GridColumn(QStringLiteral("KDV_ORANI"), QStringLiteral("Kdv %"), ui::ColumnFormat::Int).withWidth(45),
            ui::GridColumn(QStringLiteral("ISKONTO_ORANI"), QStringLiteral("İsk. %"), ui::ColumnFormat::Money).withWidth(45),
            ui::GridColumn(QStringLiteral("STATU"), QStringLiteral("Statü"))
                .withLookup(new ui::Lookup({{1, QStringLiteral("Bekliyor")}, {2, QStringLiteral("Kapandı")}}, this))
                .withWidth(65),
            ui::GridColumn(QStringLiteral("TESLIM_TARIHI"), QStringLiteral("Teslim Tarihi"), ui::ColumnFormat::Date).withWidth(88),
            ui::GridColumn(QStringLiteral("TESLIM_MIKTARI"), QStringLiteral("Teslim Miktarı"), ui::ColumnFormat::Quantity).withWidth(92),
            ui::GridColumn(QStringLiteral("BEKLEYEN_MIKTAR"), QStringLiteral("Bekleyen Miktar"), ui::ColumnFormat::Quantity)
                .withWidth(102),
        });
        m_grid->setReadOnly(true);
        m_grid->setStretchField(QStringLiteral("STOK_ADI"));
        // The row count is shown under the product name as "Satır: n", and the amount total under
        // TUTAR.
        m_grid->addSummary(QStringLiteral("STOK_ADI"), ui::DataGrid::SummaryKind::Count, QStringLiteral("Satır: ,0"));
        m_grid->addSummary(QStringLiteral("TUTAR"), ui::DataGrid::SummaryKind::Sum);

        auto* one = new QPushButton(QStringLiteral("<< Seçili Siparişi Aktar"), this);
        one->setObjectName(QStringLiteral("bt_siparis_aktar_secili"));
        auto* all = new QPushButton(QStringLiteral("<< Tümünü Aktar"), this);
        all->setObjectName(QStringLiteral("bt_siparis_aktar_tumu"));
        auto* look = new QPushButton(QStringLiteral("Sipariş İncele"), this);
        look->setObjectName(QStringLiteral("bt_siparis_incele"));
        for (QPushButton* b : {one, all, look})
            b->setAutoDefault(false);
        // In a view-only document nothing can be transferred, but the order can still be
        // inspected.
        one->setEnabled(!doc->isViewOnly());
        all->setEnabled(!doc->isViewOnly());
        connect(one, &QPushButton::clicked, this, [this] { transfer(false); });
        connect(all, &QPushButton::clicked, this, [this] { transfer(true); });
        // Opens the order of the current line read-only. When an order window is already open,
        // openExisting returns nullptr and nothing happens.
        connect(look, &QPushButton::clicked, this, [this] {
            const int row = m_grid->currentSourceRow();
            if (row >= 0)
                TFrm_Siparis::openExisting(m_lines->value(row, QStringLiteral("SIPARIS_ID")), OpenMode::View, m_editor);
        });
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(one);
        buttons->addWidget(all);
        buttons->addWidget(look);
        buttons->addStretch();
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(m_grid, 1);
    }

    // Does nothing until the document is open. The parameters come from the header's current
    // account and direction, so changes to either show up the next time the tab opens.
    void requery()
    {
        Document* doc = m_editor->document();
        if (!doc->isOpen())
            return;
        m_grid->clearFilter();
        ui::guarded(m_editor, [&] {
            m_lines->setParam(QStringLiteral("P1"), doc->headerValue(QStringLiteral("CARI_ID")));
            m_lines->setParam(QStringLiteral("P2"), doc->headerValue(QStringLiteral("GIRIS_CIKIS")));
            m_lines->open();
        });
    }

private:
    // "All" takes every row of the dataset in query order, and "one" takes the current row. The
    // list is not re-read here; it refreshes when the tab is shown again.
    void transfer(bool all)
    {
        QList<QVariant> ids;
        if (all) {
            for (int r = 0; r < m_lines->rowCount(); ++r)
                ids << m_lines->value(r, QStringLiteral("ID"));
        } else if (m_grid->currentSourceRow() >= 0) {
            ids << m_lines->value(m_grid->currentSourceRow(), QStringLiteral("ID"));
        }
        if (ids.isEmpty()) {
            ui::MessageService::info(QStringLiteral("Kayıt bulunumadı !"), m_editor);
            return;
        }
        QStringList skipped;
        int added = 0;
        if (!ui::guarded(m_editor, [&] { added = m_editor->document()->transferOrderLines(ids, &skipped); }))
            return;
        // Skipped lines are named in one message. For example, three skipped lines give the count
        // 3 followed by their identifiers separated by commas.
        if (!skipped.isEmpty())
            ui::MessageService::info(QStringLiteral("Kapanmış ya da bekleyen miktarı kalmamış %1 sipariş satırı aktarılmadı:\r\n%2")
                                         .arg(skipped.size())
                                         .arg(skipped.join(QStringLiteral(", "))),
                                     m_editor);
        // The account is locked and the first tab shown only when at least one line was added.
        if (added > 0) {
            m_editor->applyAccountLock(true);
            m_editor->tabs()->setCurrentIndex(0);
        }
    }

    DocumentEditor* m_editor;
    data::DataSet* m_lines;
    ui::DataGrid* m_grid;
};

} // namespace

void addOrderTab(DocumentEditor* editor)
{
    // Any table other than Fatura gets the dispatch-note caption.
    const bool invoice = editor->document()->table() == store::DocumentTable::Fatura;
    auto* tab = new OrderTab(editor);
    tab->setObjectName(QStringLiteral("ts_siparis_aktar"));
    QTabWidget* tabs = editor->tabs();
    tabs->addTab(tab, invoice ? QStringLiteral("Faturalandırılacak Siparişler") : QStringLiteral("İrsaliyelendirilecek Siparişler"));
    // Re-read only when shown, as the list was when the tab was last opened.
    QObject::connect(tabs, &QTabWidget::currentChanged, tab, [tabs, tab](int index) {
        if (tabs->widget(index) == tab)
            tab->requery();
    });
}

} // namespace documents
