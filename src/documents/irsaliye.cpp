/*
 * Runs the dispatch-note editor window on top of DocumentEditor. Each of the three entry points
 * returns at once while an editor is already open. Otherwise it creates the window, registers it
 * in instance and loads or starts the document inside ui::guarded. It deletes the window when that
 * fails, and otherwise calls afterOpen and shows the window modally. A note with an invoice id can
 * still be opened for viewing, but it cannot be edited or copied. The constructor lays out the
 * header, the line grid and the details tab and binds the header fields to their columns; printing
 * previews the editor's own rows and then rereads them.
 */
#include "documents/irsaliye.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/query.h"
#include "documents/editorkit.h"
#include "documents/fatura.h"
#include "documents/print.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "ui/datagrid.h"
#include "ui/errorbox.h"
#include "ui/lookup.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using documents::Document;
using documents::OpenMode;

namespace {

bool invoiced(const QVariant& id)
{
    // The read goes through the list transaction, not a document's; a null or zero invoice id
    // means the note is not invoiced.
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    const QVariant f = data::Query::scalar(dm->IBDatabase, dm->Tr_List, QStringLiteral("select fatura_id from irsaliye where id = :ID"),
                                           {{QStringLiteral("ID"), id}});
    return !f.isNull() && f.toLongLong() != 0;
}

} // namespace

void TFrm_Irsaliye::openNew(int tipi, QWidget* parent)
{
    // Only one note editor is open at a time; a second call returns without a message.
    if (instance)
        return;
    auto* w = new TFrm_Irsaliye(parent);
    instance.open([w] { return w; });
    // If start throws, guarded reports false and the window is deleted before it is ever shown.
    if (!ui::guarded(parent, [&] { w->m_doc->start(tipi); })) {
        delete w;
        return;
    }
    w->afterOpen();
    runModal(w);
}

void TFrm_Irsaliye::openExisting(const QVariant& id, OpenMode mode, QWidget* parent)
{
    if (instance)
        return;
    // Only editing is refused for an invoiced note; viewing it is still allowed.
    if (mode == OpenMode::Edit && invoiced(id)) {
        ui::MessageService::info(QStringLiteral("Faturalandırılan irsaliyede düzenleme yapılamaz !"), parent);
        return;
    }
    auto* w = new TFrm_Irsaliye(parent);
    instance.open([w] { return w; });
    bool found = false;
    // A failed load and a missing record both delete the window; when open returns false, the
    // not-found warning is shown first.
    if (!ui::guarded(parent, [&] { found = w->m_doc->open(id, mode); }) || !found) {
        if (!found)
            ui::MessageService::warning(QStringLiteral("Kayıt bulunamadı !"), parent);
        delete w;
        return;
    }
    w->afterOpen();
    runModal(w);
}

void TFrm_Irsaliye::openCopy(const QVariant& id, QWidget* parent)
{
    if (instance)
        return;
    // The check runs before any window is built, so a refused copy leaves nothing to clean up.
    if (invoiced(id)) {
        ui::MessageService::info(QStringLiteral("Faturalandırılan irsaliye kopyalanamaz !"), parent);
        return;
    }
    auto* w = new TFrm_Irsaliye(parent);
    instance.open([w] { return w; });
    const bool ok = ui::guarded(parent, [&] {
        TFrm_DataModule* dm = TFrm_DataModule::instance();
        data::Transaction* tr = w->m_doc->transaction();
        // The source is read in the new document's transaction, the same one that receives the
        // copied header and lines.
        data::Query q(dm->IBDatabase, tr, QStringLiteral("select * from irsaliye where id = :ID"));
        q.setParam(QStringLiteral("ID"), id);
        q.exec();
        const QList<QVariantMap> rows = q.fetchAll();
        // The throw makes guarded return false, so the window is deleted below.
        if (rows.isEmpty())
            throw std::runtime_error("Kayıt bulunamadı !");
        const QVariantMap src = rows.first();
        // The new document starts with the source's kind before any field is copied over it.
        w->m_doc->start(src.value(QStringLiteral("TIPI")).toInt());
        // Header first, then the goods, all in the new document's transaction.
        static const QStringList skipped = {QStringLiteral("ID"), QStringLiteral("TIPI"), QStringLiteral("GIRIS_CIKIS"),
                                            QStringLiteral("FATURA_ID"), QStringLiteral("FATURA_IRSALIYE")};
        // An outgoing note leaves EVRAK_NO to the new document; an incoming one takes the source's
        // number.
        const bool outgoing = src.value(QStringLiteral("GIRIS_CIKIS")).toInt() == codes::GirisCikis::Cikis;
        data::DataSet* h = w->m_doc->header();
        h->edit();
        // ID, kind, direction and the invoice columns are never copied, so the copy carries no
        // invoice link.
        for (auto it = src.cbegin(); it != src.cend(); ++it) {
            // Columns that the header dataset lacks are skipped.
            if (skipped.contains(it.key()) || !h->hasField(it.key()) || (outgoing && it.key() == QLatin1String("EVRAK_NO")))
                continue;
            // Account title, city and phone columns are not copied; the prefix tests catch every
            // column starting with CARI_UNVANI or TELEFON_.
            if (it.key().startsWith(QLatin1String("CARI_UNVANI")) || it.key() == QLatin1String("SEHIR")
                || it.key().startsWith(QLatin1String("TELEFON_")))
                continue;
            h->setValue(it.key(), it.value());
        }
        // The header is posted before any line is added.
        h->post();
        // Each line carries over only its product, quantity, DEPO_ID and STOK_ISLE, taken in the
        // source's id order; addLine and refresh fill in the rest.
        data::Query lines(dm->IBDatabase, tr, QStringLiteral("select stok_id, miktar, depo_id, stok_isle from irsaliye_satir "
                                                             "where irsaliye_id = :ID order by id"));
        lines.setParam(QStringLiteral("ID"), id);
        lines.exec();
        for (const QVariantMap& l : lines.fetchAll())
            w->m_doc->addLine({l.value(QStringLiteral("STOK_ID")), l.value(QStringLiteral("MIKTAR")),
                               {{QStringLiteral("DEPO_ID"), l.value(QStringLiteral("DEPO_ID"))},
                                {QStringLiteral("STOK_ISLE"), l.value(QStringLiteral("STOK_ISLE"))}}});
        w->m_doc->refresh();
    });
    if (!ok) {
        delete w;
        return;
    }
    w->afterOpen();
    runModal(w);
}

TFrm_Irsaliye::TFrm_Irsaliye(QWidget* parent)
    : DocumentEditor(store::DocumentTable::Irsaliye, "TFrm_Irsaliye", QStringLiteral("İrsaliye İşlemler"), parent)
{
    // These are the four note kinds the kind box offers.
    kindBox({{codes::Tipi::AlisIrsaliye, QStringLiteral("ALIŞ İRSALİYESİ")},
             {codes::Tipi::AlisIadeIrsaliye, QStringLiteral("ALIŞ İADE İRSALİYESİ")},
             {codes::Tipi::SatisIrsaliye, QStringLiteral("SATIŞ İRSALİYESİ")},
             {codes::Tipi::SatisIadeIrsaliye, QStringLiteral("SATIŞ İADE İRSALİYESİ")}});

    auto* page = new QWidget(m_tabs);
    auto* head = new QGridLayout;
    addNumberAndDate(head, 0, page);
    head->addWidget(caption(QStringLiteral("Cari Hesap :"), page), 2, 0);
    head->addLayout(accountRow(page), 2, 1);
    auto* aciklama = textBox("ed_aciklama", 200, page);
    head->addWidget(caption(QStringLiteral("Açıklama :"), page), 3, 0);
    // Columns 0 and 1 hold the number, date, account and description; columns 2 and 3 hold the
    // delivery names and flags, and column 1 stretches more.
    head->addWidget(aciklama, 3, 1);
    auto* teslimEden = textBox("ed_teslim_eden", 50, page);
    auto* teslimAlan = textBox("ed_teslim_alan", 50, page);
    head->addWidget(caption(QStringLiteral("Teslim Eden :"), page), 0, 2);
    head->addWidget(teslimEden, 0, 3);
    head->addWidget(caption(QStringLiteral("Teslim Alan :"), page), 1, 2);
    head->addWidget(teslimAlan, 1, 3);
    auto* yazdirildi = new QCheckBox(QStringLiteral("İrsaliye Yazdırıldı mı ?"), page);
    yazdirildi->setObjectName(QStringLiteral("cb_yazdirildi"));
    auto* stokIsle = new QCheckBox(QStringLiteral("Stoklara İşle"), page);
    stokIsle->setObjectName(QStringLiteral("cb_stoklara_isle"));
    auto* flags = new QHBoxLayout;
    flags->addWidget(yazdirildi);
    flags->addWidget(stokIsle);
    flags->addStretch();
    head->addLayout(flags, 2, 3);
    head->setColumnStretch(1, 3);
    head->setColumnStretch(3, 2);

    auto* urunEkle = button(QStringLiteral("Ürün Ekle"), "bt_urun_ekle", page);
    // Insert adds a product, just as the button does.
    urunEkle->setShortcut(QKeySequence(Qt::Key_Insert));
    auto* urunSil = button(QStringLiteral("Ürün Sil"), "bt_urun_sil", page);
    auto* barkodOkut = button(QStringLiteral("Barkod Okut"), "bt_barkod_okut", page);
    auto* stokKart = button(QStringLiteral("Stok Kartı"), "bt_stok_karti", page);
    // Stok Kartı is left out of m_editOnly.
    m_editOnly << urunEkle << urunSil << barkodOkut;
    auto* panel = new QHBoxLayout;
    for (QPushButton* b : {urunEkle, urunSil, barkodOkut, stokKart})
        panel->addWidget(b);
    panel->addStretch();
    panel->addWidget(new QLabel(QStringLiteral("Barkod :"), page));
    panel->addWidget(barcodeBox(page));

    auto* depoLookup = new ui::Lookup(this);
    // The lookup shows DEPO_ADI from m_depoModel for the row's DEPO_ID, while the row keeps the
    // id.
    depoLookup->setModel(m_depoModel, QStringLiteral("ID"), QStringLiteral("DEPO_ADI"));
    setupLines(page,
               {
                   ui::GridColumn(QStringLiteral("STOK_KODU"), QStringLiteral("Ürün kodu")).locked().withWidth(120),
                   ui::GridColumn(QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı")).locked(),
                   ui::GridColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), ui::ColumnFormat::Quantity).withWidth(90),
                   ui::GridColumn(QStringLiteral("BIRIM"), QStringLiteral("Birim")).locked().withWidth(70),
                   ui::GridColumn(QStringLiteral("DEPO_ID"), QStringLiteral("Depo")).withLookup(depoLookup).withWidth(140),
               },
               {QStringLiteral("MIKTAR"), QStringLiteral("DEPO_ID")});
    // The footer shows the sum of the quantities of all lines.
    m_grid->addSummary(QStringLiteral("MIKTAR"), ui::DataGrid::SummaryKind::Sum);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(head);
    layout->addLayout(panel);
    layout->addWidget(m_grid, 1);

    auto* details = new QWidget(m_tabs);
    auto* dl = new QHBoxLayout(details);
    dl->addLayout(detailsForm(details, false), 3);
    dl->addStretch(2);

    m_tabs->setObjectName(QStringLiteral("pc_irsaliye"));
    m_tabs->addTab(page, QStringLiteral("Genel Bilgiler"));
    m_tabs->addTab(details, QStringLiteral("Detay Bilgiler"));

    auto* yazdir = button(QStringLiteral("Yazdır"), "bt_yazdir", this);
    m_editOnly << yazdir; // printing writes YAZDIRILDI
    connect(yazdir, &QPushButton::clicked, this, &TFrm_Irsaliye::bt_yazdirClick);
    auto* top = new QHBoxLayout;
    top->addWidget(m_kind);
    top->addStretch();
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_tabs, 1);
    main->addLayout(bottomRow({yazdir}));

    // Header fields are bound by column name; the check boxes use bindCheck.
    m_binder->bind(aciklama, QStringLiteral("ACIKLAMA"));
    m_binder->bind(teslimEden, QStringLiteral("TESLIM_EDEN"));
    m_binder->bind(teslimAlan, QStringLiteral("TESLIM_ALAN"));
    m_binder->bindCheck(yazdirildi, QStringLiteral("YAZDIRILDI"));
    m_binder->bindCheck(stokIsle, QStringLiteral("STOK_ISLE"));
    connect(urunEkle, &QPushButton::clicked, this, &TFrm_Irsaliye::bt_urun_ekleClick);
    connect(urunSil, &QPushButton::clicked, this, &TFrm_Irsaliye::bt_urun_silClick);
    connect(barkodOkut, &QPushButton::clicked, this, &TFrm_Irsaliye::bt_barkod_okutClick);
    connect(stokKart, &QPushButton::clicked, this, &TFrm_Irsaliye::bt_stok_kartClick);
    resize(1000, 640);
}

void TFrm_Irsaliye::afterOpen()
{
    DocumentEditor::afterOpen();
}

void TFrm_Irsaliye::bt_yazdirClick()
{
    // The template window, on the editor's own rows: what is not saved yet prints too.
    {
        // The scope hands the editor's header and lines to printing for its lifetime; the braces
        // end it before refreshAll.
        documents::PrintScope scope(store::DocumentTable::Irsaliye, m_doc->header(), m_doc->lines());
        documents::printDocument(store::DocumentTable::Irsaliye, m_doc->id(), documents::PrintAction::preview(), this);
    }
    // Rereads the rows after the preview, so the editor shows what printing stored.
    refreshAll();
}

bool TFrm_Irsaliye::accountLockedNow() const
{
    // A note with lines taken from an order keeps its account.
    return m_doc->accountLocked();
}
