/*
 * Lists dispatch notes in the "İrsaliye Listesi" window. The filter controls are read into an
 * IrsaliyeFilter, irsaliyeListQuery turns that into SQL with bound parameters, and runSearch fills
 * the result grid. The buttons act on the current row through TFrm_Irsaliye's static openers.
 * Copy, edit and delete are refused when the row's FATURA_ID shows an invoice. The list refreshes
 * itself whenever a dispatch note changes anywhere in the program.
 */
#include "documents/irsaliye_liste.h"

#include "data/dataset.h"
#include "documents/document.h"
#include "documents/fatura_liste_sql.h"
#include "documents/irsaliye.h"
#include "documents/opener.h"
#include "master/fields.h"
#include "shell/mainform.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/errorbox.h"
#include "ui/lookup.h"
#include "ui/messageservice.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

using ui::ColumnFormat;
using ui::GridColumn;

namespace documents {

// Each filter becomes one condition through ListQuery's helpers; the text filters are capped at
// kKodLength or kMetinLength.
ListQuery irsaliyeListQuery(const IrsaliyeFilter& f)
{
    ListQuery q(QStringLiteral("select irsaliye.*, cari.unvani as cari_unvani from irsaliye "
                               "left join cari on cari.id = irsaliye.cari_id"));
    q.contains(QStringLiteral("irsaliye.evrak_no"), f.evrakNo, kKodLength);
    q.contains(QStringLiteral("cari.unvani"), f.cari, kMetinLength);
    q.between(QStringLiteral("irsaliye.tarih"), f.ftarih, f.etarih);
    // Only "I" or "F" narrows by invoice state. "0", or any other code, adds no condition, so all
    // notes are listed.
    if (f.faturali == QLatin1String("I") || f.faturali == QLatin1String("F"))
        q.equals(QStringLiteral("irsaliye.fatura_irsaliye"), f.faturali);
    q.in(QStringLiteral("irsaliye.tipi"), f.tipi);
    // A zero direction means both directions, and no condition is added.
    if (f.girisCikis != 0)
        q.equals(QStringLiteral("irsaliye.giris_cikis"), f.girisCikis);
    q.contains(QStringLiteral("irsaliye.teslim_eden"), f.teslimEden, kMetinLength);
    q.contains(QStringLiteral("irsaliye.teslim_alan"), f.teslimAlan, kMetinLength);
    // The id breaks ties between notes of the same date, so their order is the same from one
    // search to the next.
    q.setOrder(QStringLiteral("irsaliye.tarih, irsaliye.id"));
    return q;
}

} // namespace documents

namespace {

// These four kinds are the only choices the kind picker offers in the filter; the built list is
// kept in a function-local static.
const QList<std::pair<int, QString>>& kinds()
{
    static const QList<std::pair<int, QString>> list = {
        {codes::Tipi::AlisIrsaliye, QStringLiteral("Alış İrsaliyesi")},
        {codes::Tipi::SatisIrsaliye, QStringLiteral("Satış İrsaliyesi")},
        {codes::Tipi::AlisIadeIrsaliye, QStringLiteral("Alış İade İrsaliyesi")},
        {codes::Tipi::SatisIadeIrsaliye, QStringLiteral("Satış İade İrsaliyesi")},
    };
    return list;
}

} // namespace

// Only one list window exists: WindowRef either creates it or returns the existing one.
// showModeless runs only when the window was just created.
TFrm_Irsaliye_Liste* TFrm_Irsaliye_Liste::open(QWidget* mainWindow)
{
    bool created = false;
    TFrm_Irsaliye_Liste* w = instance.open([] { return new TFrm_Irsaliye_Liste; }, &created);
    if (created)
        ui::showModeless(w, mainWindow);
    return w;
}

TFrm_Irsaliye_Liste::TFrm_Irsaliye_Liste(QWidget* parent)
    : documents::InvoiceListBase(QStringLiteral("İRSALİYE LİSTESİ"), parent)
{
    setObjectName(QStringLiteral("TFrm_Irsaliye_Liste"));
    setWindowTitle(QStringLiteral("İrsaliye Listesi"));
    result()->setTable(QStringLiteral("IRSALIYE"));
    // A note saved, copied or invoiced elsewhere shows at once.
    documents::onDocumentsChanged(this, [this](store::DocumentTable t) {
        if (t == store::DocumentTable::Irsaliye)
            ui::guarded(this, [this] { refreshResult(); });
    });

    QGridLayout* f = filterLayout();
    QWidget* box = f->parentWidget();
    // The codes checked here become IrsaliyeFilter::tipi.
    m_tipi = new documents::KindPicker(kinds(), box);
    m_teslimEden = master::lineEdit("ed_teslim_eden", documents::kMetinLength, box);
    m_teslimAlan = master::lineEdit("ed_teslim_alan", documents::kMetinLength, box);
    auto* states = new QWidget(box);
    auto* sl = new QHBoxLayout(states);
    sl->setContentsMargins(0, 0, 0, 0);
    // QButtonGroup is exclusive by default, so exactly one invoice-state choice stays checked once
    // one has been set.
    m_faturali = new QButtonGroup(this);
    // Each radio button carries its filter code in the "code" property, and filter() reads it back
    // from there.
    const struct {
        const char* name;
        QString text;
        const char* code;
    } choices[] = {{"rb_tum", QStringLiteral("Tüm İrsaliyeler"), "0"},
                   {"rb_faturalastirilacak", QStringLiteral("Faturalaştırılacak İrsaliyeler "), "I"},
                   {"rb_faturalandirilan", QStringLiteral("Faturalandırılan İrsaliyeler"), "F"}};
    for (const auto& c : choices) {
        auto* rb = new QRadioButton(c.text, states);
        rb->setObjectName(QLatin1String(c.name));
        rb->setProperty("code", QLatin1String(c.code));
        m_faturali->addButton(rb);
        sl->addWidget(rb);
    }
    // "Tüm İrsaliyeler" starts checked, so a first search has no invoice-state condition.
    m_faturali->buttons().first()->setChecked(true);
    sl->addStretch();

    f->addWidget(new QLabel(QStringLiteral("Evrak No"), box), 0, 0);
    f->addWidget(m_evrakNo, 0, 1);
    addDateFilter(1, 0);
    f->addWidget(new QLabel(QStringLiteral("Cari Hesap"), box), 2, 0);
    f->addWidget(m_cari, 2, 1);
    f->addWidget(new QLabel(QStringLiteral("Tipi"), box), 0, 2);
    f->addWidget(m_tipi, 0, 3);
    addDirectionFilter(1, 2);
    f->addWidget(new QLabel(QStringLiteral("Teslim Eden"), box), 0, 4);
    f->addWidget(m_teslimEden, 0, 5);
    f->addWidget(new QLabel(QStringLiteral("Teslim Alan"), box), 1, 4);
    f->addWidget(m_teslimAlan, 1, 5);
    // The invoice-state row spans all six grid columns under the other filters.
    f->addWidget(states, 3, 0, 1, 6);
    f->setColumnStretch(1, 2);
    f->setColumnStretch(3, 2);
    f->setColumnStretch(5, 2);

    connect(addButton("bt_sorgula", QStringLiteral("Sorgula")), &QPushButton::clicked, this, &TFrm_Irsaliye_Liste::bt_sorgulaClick);
    addNewMenu({
        {"mi_yeni_alis", shell::Cmd::AlisIrsaliyesi, true},
        {"mi_yeni_satis", shell::Cmd::SatisIrsaliyesi, true},
        {"mi_yeni_alis_iade", shell::Cmd::AlisIadeIrsaliyesi, true},
        {"mi_yeni_satis_iade", shell::Cmd::SatisIadeIrsaliyesi, true},
        {"mi_yeni_toptan_satis", shell::Cmd::ToptanSatisIrsaliyesi, false},
        {"mi_yeni_toptan_satis_iade", shell::Cmd::ToptanSatisIadeIrsaliyesi, false},
    });
    connect(addButton("bt_kopyala", QStringLiteral("Kopyala")), &QPushButton::clicked, this, &TFrm_Irsaliye_Liste::bt_kopyalaClick);
    connect(addButton("bt_duzenle", QStringLiteral("Düzenle")), &QPushButton::clicked, this, &TFrm_Irsaliye_Liste::bt_duzenleClick);
    connect(addButton("bt_incele", QStringLiteral("İncele")), &QPushButton::clicked, this, &TFrm_Irsaliye_Liste::bt_inceleClick);
    connect(addButton("bt_sil", QStringLiteral("Sil")), &QPushButton::clicked, this, &TFrm_Irsaliye_Liste::bt_silClick);
    addHistoryButton(store::DocumentTable::Irsaliye);
    addClosingButtons();

    // Translates the TIPI codes of the four kinds into short names for the "İrsaliye Tipi" column.
    auto* kindNames = new ui::Lookup({{codes::Tipi::AlisIrsaliye, QStringLiteral("ALIŞ")},
                                      {codes::Tipi::AlisIadeIrsaliye, QStringLiteral("ALIŞ İADE")},
                                      {codes::Tipi::SatisIrsaliye, QStringLiteral("SATIŞ")},
                                      {codes::Tipi::SatisIadeIrsaliye, QStringLiteral("SATIŞ İADE")}},
                                     this);
    grid()->setColumns({
        GridColumn("FATURA_IRSALIYE", QStringLiteral("İ/F")).withWidth(40),
        GridColumn("TIPI", QStringLiteral("İrsaliye Tipi")).withLookup(kindNames).withWidth(110),
        GridColumn("EVRAK_NO", QStringLiteral("Evrak No")).withWidth(110),
        GridColumn("TARIH", QStringLiteral("Evrak Tarihi"), ColumnFormat::Date).withWidth(90),
        GridColumn("CARI_UNVANI", QStringLiteral("Cari Hesap")).withWidth(230),
        GridColumn("TESLIM_EDEN", QStringLiteral("Teslim Eden")).withWidth(150),
        GridColumn("TESLIM_ALAN", QStringLiteral("Teslim Alan")).withWidth(150),
    });
    grid()->addSummary("EVRAK_NO", ui::DataGrid::SummaryKind::Count, QStringLiteral("Kayıt : ,0"));
    grid()->setFilterRowVisible(true);
    grid()->setFilterRowHint(QStringLiteral("Arama ve filtre tanımlamak için buraya tıklayın."));
    grid()->setStretchField(QStringLiteral("CARI_UNVANI"));
    // Activating a row goes through the same checks as "Düzenle", so an invoiced note gets the
    // refusal message instead of an editor.
    connect(grid(), &ui::DataGrid::rowActivated, this, &TFrm_Irsaliye_Liste::bt_duzenleClick);
    resize(1100, 620);
}

// Copies the controls into a filter. If no radio button is checked, the code falls back to "0",
// which means all notes.
documents::IrsaliyeFilter TFrm_Irsaliye_Liste::filter() const
{
    documents::IrsaliyeFilter f;
    f.evrakNo = m_evrakNo->text();
    f.ftarih = m_ftarih->date();
    f.etarih = m_etarih->date();
    f.cari = m_cari->text();
    f.faturali = m_faturali->checkedButton() ? m_faturali->checkedButton()->property("code").toString() : QStringLiteral("0");
    f.tipi = m_tipi->checkedCodes();
    f.girisCikis = girisCikis();
    f.teslimEden = m_teslimEden->text();
    f.teslimAlan = m_teslimAlan->text();
    return f;
}

// The query is rebuilt from the controls on every click. An SQL error is shown over the window,
// not thrown.
void TFrm_Irsaliye_Liste::bt_sorgulaClick()
{
    ui::guarded(this, [this] {
        const documents::ListQuery q = documents::irsaliyeListQuery(filter());
        runSearch(q.sql(), q.params());
    });
}

// Both a null and a zero FATURA_ID count as not invoiced. For example, FATURA_ID 0 gives false and
// FATURA_ID 17 gives true.
bool TFrm_Irsaliye_Liste::invoiced() const
{
    const QVariant f = currentValue(QStringLiteral("FATURA_ID"));
    return !f.isNull() && f.toLongLong() != 0;
}

// Does nothing before a first search, on an empty result, or when there is no current id. An
// invoiced note is refused with a message.
void TFrm_Irsaliye_Liste::bt_kopyalaClick()
{
    if (!hasSearched() || result()->isEmpty() || currentId().isNull())
        return;
    if (invoiced()) {
        ui::MessageService::info(QStringLiteral("Faturalandırılan irsaliye kopyalanamaz !"), this);
        return;
    }
    TFrm_Irsaliye::openCopy(currentId(), this);
}

void TFrm_Irsaliye_Liste::bt_duzenleClick()
{
    if (!hasSearched() || result()->isEmpty() || currentId().isNull())
        return;
    if (invoiced()) {
        ui::MessageService::info(QStringLiteral("Faturalandırılan irsaliyede düzenleme yapılamaz !"), this);
        return;
    }
    TFrm_Irsaliye::openExisting(currentId(), documents::OpenMode::Edit, this);
}

// Viewing is allowed for invoiced notes too, unlike editing, copying or deleting.
void TFrm_Irsaliye_Liste::bt_inceleClick()
{
    if (!hasSearched() || result()->isEmpty() || currentId().isNull())
        return;
    TFrm_Irsaliye::openExisting(currentId(), documents::OpenMode::View, this);
}

// Unlike the other buttons, an empty result after a search produces a message here instead of
// silence.
void TFrm_Irsaliye_Liste::bt_silClick()
{
    if (!hasSearched())
        return;
    if (result()->isEmpty() || currentId().isNull()) {
        ui::MessageService::info(QStringLiteral("Silinecek kayıt bulunumadı !"), this);
        return;
    }
    if (invoiced()) {
        ui::MessageService::info(QStringLiteral("Faturalandırılan irsaliye silinemez !"), this);
        return;
    }
    // Nothing is removed unless the user confirms.
    if (!ui::MessageService::confirmDelete(QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"), this))
        return;
    ui::guarded(this, [this] {
        // In a transaction of its own: the rules refuse a note an invoice took meanwhile.
        documents::Document doc(TFrm_DataModule::instance(), store::DocumentTable::Irsaliye);
        // remove runs only if the note opens in edit mode. If open returns false, the note is left
        // as it is.
        if (doc.open(currentId(), documents::OpenMode::Edit))
            doc.remove();
    });
}
