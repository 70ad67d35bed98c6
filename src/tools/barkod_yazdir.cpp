/*
 * Builds the two-tab label window: a product list filled by the filter's query, and an editable
 * label queue kept in table BARKOD, with buttons that move products from the first into the
 * second. Product actions open the stock card, the Excel import or a delete, then refresh the list
 * and call commitQueue so the queue reflects the change. Queue edits go through QueueModel, which
 * posts each cell at once. Every queue deletion, print and design call begins or ends with a
 * commit through tools::labels. Most handlers run inside ui::guarded with this window as the
 * parent.
 */
#include "tools/barkod_yazdir.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/query.h"
#include "data/rowedit.h"
#include "data/transaction.h"
#include "master/cardwindow.h"
#include "master/stok_kart.h"
#include "master/usage.h"
#include "reports/datamodul_rapor.h"
#include "reports/tanimlirapor.h"
#include "store/datamodule.h"
#include "tools/excel_aktar.h"
#include "tools/labelqueue.h"
#include "tools/productfilter.h"
#include "ui/datagrid.h"
#include "ui/errorbox.h"
#include "ui/exportgrid.h"
#include "ui/messageservice.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Sets the object name from `name` so the button can be found with findChild; the parent owns the
// button.
QPushButton* button(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// A bold title label, three points larger than the label's inherited font size.
QLabel* strip(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    l->setFont(f);
    return l;
}

// Queue cells are written as soon as they are typed; the commit comes with the next queue action.
class QueueModel : public data::DataSetModel {
public:
    // m_window is the widget handed to ui::guarded on every edit.
    QueueModel(data::DataSet* ds, QWidget* window) : data::DataSetModel(ds, window), m_window(window) {}
    // The base model stores the cell first; only when that succeeds is the row posted, or the edit
    // cancelled, by data::postOrCancel.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        return ui::guarded(m_window, [&] {
            if (data::DataSetModel::setData(index, value, role))
                data::postOrCancel(dataSet());
        });
    }

private:
    QWidget* m_window;
};

} // namespace

// Lays out the header, the product tab and the queue tab, wires every button, then opens the
// queue. The product list stays closed until the first query.
TFrm_Barkod_Yazdir::TFrm_Barkod_Yazdir(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TFrm_Barkod_Yazdir"));
    setWindowTitle(QStringLiteral("Barkod Yazdır"));
    TFrm_DataModule* dm = TFrm_DataModule::instance();

    auto* top = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(strip(QStringLiteral("BARKOD YAZDIR"), this), 1);
    QPushButton* kapat = button("bt_kapat", QStringLiteral("KAPAT"), this);
    head->addWidget(kapat);
    top->addLayout(head);
    connect(kapat, &QPushButton::clicked, this, &QWidget::close);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    top->addWidget(m_tabs, 1);

    // ---- products
    auto* page1 = new QWidget(m_tabs);
    auto* p1 = new QVBoxLayout(page1);
    m_filter = new tools::ProductFilter(page1);
    p1->addWidget(m_filter);
    auto* productButtons = new QHBoxLayout;
    QPushButton* yeni = button("bt_yeni", QStringLiteral("Yeni"), page1);
    QPushButton* kopyala = button("bt_kopyala", QStringLiteral("Kopyala"), page1);
    QPushButton* duzenle = button("bt_duzenle", QStringLiteral("Düzenle"), page1);
    QPushButton* sil = button("bt_sil", QStringLiteral("Sil"), page1);
    QPushButton* incele = button("bt_incele", QStringLiteral("İncele"), page1);
    QPushButton* excelden = button("bt_excelden_aktar", QStringLiteral("<< Excel'den Aktar"), page1);
    QPushButton* excele = button("bt_excele_aktar", QStringLiteral("Excel'e Aktar >>"), page1);
    QPushButton* secili = button("bt_secili_aktar", QStringLiteral("Barkod Listesine\nSeçili Ürünü\nAktar >>"), page1);
    QPushButton* tum = button("bt_tum_aktar", QStringLiteral("Barkod Listesine\nTüm Ürünleri\nAktar >>"), page1);
    for (QPushButton* b : {yeni, kopyala, duzenle, incele, sil, excelden, excele})
        productButtons->addWidget(b);
    productButtons->addStretch(1);
    productButtons->addWidget(secili);
    productButtons->addWidget(tum);
    p1->addLayout(productButtons);

    // A read-only list on the list transaction; its SQL is set only by bt_sorgulaClick.
    m_products = new data::DataSet(dm->IBDatabase, dm->Tr_List, this);
    m_products->setReadOnly(true);
    m_productGrid = new ui::DataGrid(page1);
    m_productGrid->setObjectName(QStringLiteral("grid_urun"));
    using ui::ColumnFormat;
    using ui::GridColumn;
    m_productGrid->setColumns({
        GridColumn("BARKOD", QStringLiteral("Barkod")).withWidth(120),
        GridColumn("STOK_ADI", QStringLiteral("Ürün Adı")).withWidth(280),
        GridColumn("PR_NAME", QStringLiteral("Kategori")).withWidth(140),
        GridColumn("ALIS_FIYAT", QStringLiteral("Alış Fiyatı"), ColumnFormat::Money),
        GridColumn("SATIS_FIYAT", QStringLiteral("Satış Fiyatı"), ColumnFormat::Money),
        GridColumn("HIZLI_SATIS_FIYAT", QStringLiteral("Hızlı Satış Fiyat"), ColumnFormat::Money),
    });
    // A plain read-only model, so the product list is never edited in place.
    m_productGrid->setModel(new data::DataSetModel(m_products, this));
    m_productGrid->setStretchField(QStringLiteral("STOK_ADI"));
    p1->addWidget(m_productGrid, 1);
    m_tabs->addTab(page1, QStringLiteral("Ürün Listesi"));

    // ---- queue
    auto* page2 = new QWidget(m_tabs);
    auto* p2 = new QVBoxLayout(page2);
    auto* qhead = new QHBoxLayout;
    qhead->addWidget(strip(QStringLiteral("BARKOD ETİKET LİSTESİ"), page2), 1);
    QPushButton* filtreIptal = button("bt_filtre_iptal", QStringLiteral("Filtreleme İptal"), page2);
    QPushButton* siraIptal = button("bt_siralama_iptal", QStringLiteral("Sıralama İptal"), page2);
    QPushButton* queueExport = button("bt_liste_excele_aktar", QStringLiteral("Excel'e Aktar"), page2);
    qhead->addWidget(filtreIptal);
    qhead->addWidget(siraIptal);
    qhead->addWidget(queueExport);
    p2->addLayout(qhead);

    // The queue writes through its own edit transaction into BARKOD and takes new keys from
    // GEN_BARKOD_ID. With refresh-after-post off, a posted row is not re-read on its own.
    m_queue = new data::DataSet(dm->IBDatabase, dm->Tr_Edit1, this);
    m_queue->setSelectSql(tools::labels::queueSql());
    m_queue->setTable(QStringLiteral("BARKOD"));
    m_queue->setGenerator(QStringLiteral("GEN_BARKOD_ID"));
    m_queue->setRefreshAfterPost(false);
    m_queueGrid = new ui::DataGrid(page2);
    m_queueGrid->setObjectName(QStringLiteral("grid_barkod"));
    // Barcode and name are locked; the three free texts and the copy count stay editable.
    m_queueGrid->setColumns({
        GridColumn("BARKOD", QStringLiteral("Barkod")).withWidth(120).locked(),
        GridColumn("STOK_ADI", QStringLiteral("Ürün Adı")).withWidth(260).locked(),
        GridColumn("OZELALAN1", QStringLiteral("Özel Alan 1")).withWidth(110),
        GridColumn("OZELALAN2", QStringLiteral("Özel Alan 2")).withWidth(110),
        GridColumn("OZELALAN3", QStringLiteral("Özel Alan 3")).withWidth(110),
        GridColumn("BASIM_ADEDI", QStringLiteral("Basım Adedi"), ColumnFormat::Int).withWidth(85),
    });
    // QueueModel posts each edited cell as soon as it is stored, rather than when the row is left.
    m_queueGrid->setModel(new QueueModel(m_queue, this));
    m_queueGrid->setReadOnly(false);
    m_queueGrid->setStretchField(QStringLiteral("STOK_ADI"));
    m_queueGrid->setFilterRowVisible(true);
    m_queueGrid->setFilterRowHint(QStringLiteral("Ürün arama için tıklayınız ..."));
    // The footer shows the row count under Barkod and the total of copies under Basım Adedi.
    m_queueGrid->addSummary(QStringLiteral("BARKOD"), ui::DataGrid::SummaryKind::Count, QStringLiteral("Satır : ,0"));
    m_queueGrid->addSummary(QStringLiteral("BASIM_ADEDI"), ui::DataGrid::SummaryKind::Sum, QStringLiteral(",0"));
    p2->addWidget(m_queueGrid, 1);

    auto* queueButtons = new QHBoxLayout;
    QPushButton* seciliSil = button("bt_secili_sil", QStringLiteral("Seçili Ürünü Sil"), page2);
    QPushButton* tumSil = button("bt_tum_sil", QStringLiteral("Tüm Ürünleri Sil"), page2);
    QPushButton* ara = button("bt_kayit_ara", QStringLiteral("Kayıt Ara"), page2);
    QPushButton* yazdir = button("bt_etiket_yazdir", QStringLiteral("Barkod Etiket Yazdır"), page2);
    QPushButton* tasarla = button("bt_tasarla", QStringLiteral("Barkod Etiket Çıktı Tasarla"), page2);
    // The menu belongs to the print button and drops down from it.
    auto* menu = new QMenu(yazdir);
    menu->setObjectName(QStringLiteral("menu_sablon"));
    // One entry for each template from 1 to TemplateCount; choosing n previews template n over the
    // queue.
    for (int n = 1; n <= tools::labels::TemplateCount; ++n)
        menu->addAction(tools::labels::templateCaption(n), this, [this, n] { previewLabels(n); });
    // A list of 22 entries would run off a small screen: it scrolls instead.
    menu->setStyleSheet(QStringLiteral("QMenu { menu-scrollable: 1; }"));
    // At 96 dpi, the fallback when there is no screen yet, the cap is 2 × 96 × 3 = 576 pixels.
    menu->setMaximumHeight(2 * qRound(screen() ? screen()->logicalDotsPerInchY() : 96.0) * 3);
    yazdir->setMenu(menu);
    for (QPushButton* b : {seciliSil, tumSil, ara})
        queueButtons->addWidget(b);
    queueButtons->addStretch(1);
    queueButtons->addWidget(yazdir);
    queueButtons->addWidget(tasarla);
    p2->addLayout(queueButtons);
    m_tabs->addTab(page2, QStringLiteral("Barkod Yazdır"));
    // The product tab shows first.
    m_tabs->setCurrentIndex(0);

    // The filter's own query button fills the product list.
    connect(m_filter->sorgula(), &QPushButton::clicked, this, &TFrm_Barkod_Yazdir::bt_sorgulaClick);
    connect(secili, &QPushButton::clicked, this, &TFrm_Barkod_Yazdir::bt_secili_aktarClick);
    connect(tum, &QPushButton::clicked, this, &TFrm_Barkod_Yazdir::bt_tum_aktarClick);
    connect(yeni, &QPushButton::clicked, this, [this] { productCard(master::CardMode::New, {}); });
    connect(kopyala, &QPushButton::clicked, this, &TFrm_Barkod_Yazdir::bt_kopyalaClick);
    connect(sil, &QPushButton::clicked, this, &TFrm_Barkod_Yazdir::bt_silClick);
    connect(duzenle, &QPushButton::clicked, this, &TFrm_Barkod_Yazdir::bt_duzenleClick);
    connect(incele, &QPushButton::clicked, this, &TFrm_Barkod_Yazdir::bt_inceleClick);
    connect(excelden, &QPushButton::clicked, this, &TFrm_Barkod_Yazdir::bt_excelden_aktarClick);
    // Both exports run inside guarded with this window as the parent.
    connect(excele, &QPushButton::clicked, this, [this] { ui::guarded(this, [&] { ui::exportGrid(m_productGrid, this); }); });
    connect(queueExport, &QPushButton::clicked, this, [this] { ui::guarded(this, [&] { ui::exportGrid(m_queueGrid, this); }); });
    connect(seciliSil, &QPushButton::clicked, this, &TFrm_Barkod_Yazdir::bt_secili_silClick);
    connect(tumSil, &QPushButton::clicked, this, &TFrm_Barkod_Yazdir::bt_tum_silClick);
    connect(ara, &QPushButton::clicked, this, &TFrm_Barkod_Yazdir::bt_kayit_araClick);
    connect(tasarla, &QPushButton::clicked, this, &TFrm_Barkod_Yazdir::bt_tasarlaClick);
    // These two act on the queue grid only and leave the data untouched.
    connect(filtreIptal, &QPushButton::clicked, m_queueGrid, &ui::DataGrid::clearFilter);
    connect(siraIptal, &QPushButton::clicked, m_queueGrid, &ui::DataGrid::clearSort);

    // Any failure while opening the queue is handled by ui::guarded rather than escaping the
    // constructor.
    ui::guarded(this, [&] { m_queue->open(); });
    resize(1100, 680);
}

// Escape closes the window; every other key takes the usual path.
void TFrm_Barkod_Yazdir::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Builds the product query from the filter with this select list. The set is closed before its SQL
// and named parameters are replaced, then reopened.
void TFrm_Barkod_Yazdir::bt_sorgulaClick()
{
    ui::guarded(this, [&] {
        const master::SearchSql s = m_filter->search(QStringLiteral(
            "select stok.id, stok.barkod, stok.stok_adi, stok.alis_fiyat, stok.satis_fiyat, stok.hizli_satis_fiyat, stok_grup.pr_name"));
        m_products->close();
        m_products->setSelectSql(s.sql());
        for (auto it = s.params().cbegin(); it != s.params().cend(); ++it)
            m_products->setParam(it.key(), it.value());
        m_products->open();
    });
}

void TFrm_Barkod_Yazdir::commitQueue()
{
    // Delegates to tools::labels::commitQueue with this window's queue data set.
    tools::labels::commitQueue(m_queue);
}

// The public entry for other windows; unlike commitQueue, it handles its own errors through
// ui::guarded.
void TFrm_Barkod_Yazdir::reloadQueue()
{
    ui::guarded(this, [&] { commitQueue(); });
}

void TFrm_Barkod_Yazdir::addToQueue(const QList<int>& ids)
{
    // The ids go over in the order given, duplicates included; what happens to a product already
    // queued is decided in tools::labels.
    tools::labels::addToQueue(m_queue, ids);
}

void TFrm_Barkod_Yazdir::bt_secili_aktarClick()
{
    ui::guarded(this, [&] {
        const int row = m_productGrid->currentSourceRow();
        // A closed or empty list, or a negative row, adds nothing.
        if (!m_products->isOpen() || m_products->rowCount() == 0 || row < 0)
            return;
        addToQueue({m_products->value(row, QStringLiteral("ID")).toInt()});
    });
}

void TFrm_Barkod_Yazdir::bt_tum_aktarClick()
{
    ui::guarded(this, [&] {
        if (!m_products->isOpen())
            return;
        // The grid only knows rows already fetched; fetching all of them first makes "all
        // products" mean every row of the query.
        m_products->fetchAllRows();
        QList<int> ids;
        // In the order the grid shows them, so the labels come out as listed.
        for (int r = 0; r < m_productGrid->rowCount(); ++r)
            ids.append(m_productGrid->rawValue(r, QStringLiteral("ID")).toInt());
        // When the grid reports no rows, the ids are taken in the data set's own order.
        if (ids.isEmpty())
            for (int r = 0; r < m_products->rowCount(); ++r)
                ids.append(m_products->value(r, QStringLiteral("ID")).toInt());
        addToQueue(ids);
    });
}

void TFrm_Barkod_Yazdir::bt_secili_silClick()
{
    ui::guarded(this, [&] {
        const int row = m_queueGrid->currentSourceRow();
        if (m_queue->rowCount() == 0 || row < 0)
            return;
        // remove acts on the data set's current row, so that row is moved to the grid's row first;
        // the commit then writes the delete.
        m_queue->setCurrentRow(row);
        m_queue->remove();
        commitQueue();
    });
}

void TFrm_Barkod_Yazdir::bt_tum_silClick()
{
    ui::guarded(this, [&] {
        if (m_queue->rowCount() == 0)
            return;
        // The queue is shared by every seat; emptying it by a slip of the mouse would cost
        // everyone their labels.
        if (!ui::MessageService::question(QStringLiteral("Barkod listesindeki tüm ürünler silinecek. Emin misiniz ?"), this))
            return;
        // Rows not yet fetched would be missed; every ID is collected and removed in one call.
        m_queue->fetchAllRows();
        QList<QVariant> ids;
        for (int r = 0; r < m_queue->rowCount(); ++r)
            ids.append(m_queue->value(r, QStringLiteral("ID")));
        tools::labels::removeFromQueue(m_queue, ids);
    });
}

void TFrm_Barkod_Yazdir::bt_kayit_araClick()
{
    // Any earlier filter is cleared so the search covers the whole queue; the cursor then goes
    // into the BARKOD cell of the filter row.
    m_queueGrid->clearFilter();
    m_queueGrid->focusFilter(QStringLiteral("BARKOD"));
}

void TFrm_Barkod_Yazdir::warnBadCheckDigits(int n)
{
    auto* rp = TFrm_DataModule_Rapor::instance();
    // Only templates that print a retail barcode are checked. An empty warning text means there is
    // no bad check digit to name.
    if (!tools::labels::printsRetailBarcode(rp->templatePath(tools::labels::templateFile(n))))
        return;
    const QString warning = tools::labels::badCheckDigitWarning(tools::labels::badCheckDigits(m_queue));
    if (!warning.isEmpty())
        ui::MessageService::warning(warning, this);
}

bool TFrm_Barkod_Yazdir::previewLabels(int n)
{
    bool ok = false;
    ui::guarded(this, [&] {
        // The commit comes first, so rows just typed are part of both the check and the print.
        commitQueue();
        warnBadCheckDigits(n);
        auto* rp = TFrm_DataModule_Rapor::instance();
        // The template gets the queue under the name Fr_FU, plus the settings row; ok stays false
        // when anything inside throws.
        ok = rp->preview(tools::labels::templateFile(n), {{QStringLiteral("Fr_FU"), m_queue}, rp->settingsRow()}, this);
    });
    return ok;
}

// The same steps as previewLabels, ending in a PDF written to pdfPath instead of a preview.
bool TFrm_Barkod_Yazdir::labelsToPdf(int n, const QString& pdfPath)
{
    bool ok = false;
    ui::guarded(this, [&] {
        commitQueue();
        warnBadCheckDigits(n);
        auto* rp = TFrm_DataModule_Rapor::instance();
        ok = rp->exportPdf(tools::labels::templateFile(n), {{QStringLiteral("Fr_FU"), m_queue}, rp->settingsRow()}, pdfPath, this);
    });
    return ok;
}

void TFrm_Barkod_Yazdir::bt_tasarlaClick()
{
    ui::guarded(this, [&] {
        // Committed first so the designer works on the current queue; the designer window is
        // reused through its instance reference and run modally in label mode.
        commitQueue();
        TFRMTANIMLIRAPOR* w = TFRMTANIMLIRAPOR::instance.open([this] { return new TFRMTANIMLIRAPOR(TFRMTANIMLIRAPOR::Mode::Label, this); });
        ui::execModal(w);
    });
}

// Returns the ID of the current product or, after showing emptyMessage, a null QVariant when the
// list is closed, empty or has no current row; callers test isNull.
QVariant TFrm_Barkod_Yazdir::selectedProduct(const QString& emptyMessage)
{
    const int row = m_productGrid->currentSourceRow();
    if (!m_products->isOpen() || m_products->rowCount() == 0 || row < 0) {
        ui::MessageService::info(emptyMessage, this);
        return {};
    }
    return m_products->value(row, QStringLiteral("ID"));
}

void TFrm_Barkod_Yazdir::productCard(master::CardMode mode, const QVariant& id)
{
    ui::guarded(this, [&] {
        // Only modes other than View re-read the list, and only when the list is open; the queue
        // is re-read in every mode.
        TFrm_Stok_Kart::open(mode, id, this);
        if (mode != master::CardMode::View && m_products->isOpen())
            m_products->refresh();
        commitQueue(); // a changed price shows on the queue's labels
    });
}

void TFrm_Barkod_Yazdir::bt_kopyalaClick()
{
    const QVariant id = selectedProduct(QStringLiteral("Kayıt bulunamadı !"));
    if (!id.isNull())
        productCard(master::CardMode::Copy, id);
}

void TFrm_Barkod_Yazdir::bt_duzenleClick()
{
    const QVariant id = selectedProduct(QStringLiteral("Kayıt bulunumadı !"));
    if (!id.isNull())
        productCard(master::CardMode::Edit, id);
}

void TFrm_Barkod_Yazdir::bt_inceleClick()
{
    const QVariant id = selectedProduct(QStringLiteral("Kayıt bulunumadı !"));
    if (!id.isNull())
        productCard(master::CardMode::View, id);
}

void TFrm_Barkod_Yazdir::bt_silClick()
{
    const QVariant id = selectedProduct(QStringLiteral("Kayıt bulunumadı !"));
    if (id.isNull())
        return;
    ui::guarded(this, [&] {
        TFrm_DataModule* dm = TFrm_DataModule::instance();
        // A product reported as in use is refused with the usage message before the user is asked.
        if (master::usage::stok(dm->IBDatabase, dm->Tr_Edit, id)) {
            ui::MessageService::info(master::usage::refusal(), this);
            return;
        }
        if (!ui::MessageService::confirmDelete(QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"), this))
            return;
        data::Query::execute(dm->IBDatabase, dm->Tr_Edit, QStringLiteral("delete from stok where id = :ID"), {{QStringLiteral("ID"), id}});
        // commitRetaining writes the delete and keeps the edit transaction open for later work;
        // the list and queue are then re-read.
        dm->Tr_Edit->commitRetaining();
        m_products->refresh();
        commitQueue();
    });
}

void TFrm_Barkod_Yazdir::bt_excelden_aktarClick()
{
    // The import runs outside guarded; only the refresh afterwards is guarded, and a closed list
    // stays closed.
    TFrm_Stok_Excel::open(this);
    ui::guarded(this, [&] {
        if (m_products->isOpen())
            m_products->refresh();
    });
}
