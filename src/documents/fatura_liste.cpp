/*
 * Builds the two invoice list windows: one over whole documents in FATURA and one over their lines
 * in FATURA_SATIR, both on InvoiceListBase, which owns the shared filters (document number,
 * customer, date range, direction) and a read-only DataSet on the data module's list transaction.
 * KindPicker is a multi-select menu button whose checked codes become the kind filter. In each
 * window, filter() copies the widget values into a filter struct, a query builder turns that into
 * SQL and parameters, and runSearch fills the grid. Deleting and e-invoice issuing on the document
 * list end with notifyDocumentsChanged, which every InvoiceListBase answers by calling
 * refreshResult() for invoice-table changes.
 */
#include "documents/fatura_liste.h"

#include "data/dataset.h"
#include "data/query.h"
#include "data/transaction.h"
#include "documents/fatura_liste_sql.h"
#include "documents/islem_gecmisi.h"
#include "documents/opener.h"
#include "documents/print.h"
#include "einvoice/batch.h"
#include "einvoice/issuer.h"
#include "master/fields.h"
#include "shell/mainform.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/errorbox.h"
#include "ui/lookup.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace documents {

// Each kind becomes a checkable menu action that carries its code in data(); InstantPopup makes a
// click on the button open the menu directly.
KindPicker::KindPicker(const QList<std::pair<int, QString>>& kinds, QWidget* parent)
    : QToolButton(parent)
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("cb_tipi"));
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (const auto& [code, text] : kinds) {
        QAction* a = m_menu->addAction(text);
        a->setCheckable(true);
        a->setData(code);
        // The menu stays open while the user ticks several kinds.
        connect(a, &QAction::toggled, this, [this] {
            showChoice();
            // The highlighted action is cleared only while the menu is showing; toggles caused by
            // setCheckedCodes with the menu closed only relabel the button.
            if (m_menu->isVisible())
                m_menu->setActiveAction(nullptr);
        });
    }
    setMenu(m_menu);
    // Nothing is checked yet, so the button starts out labelled "Tümü".
    showChoice();
}

// Codes come back in menu order, not in the order they were ticked; with nothing ticked the list
// is empty, which matches the "Tümü" label.
QList<int> KindPicker::checkedCodes() const
{
    QList<int> codes;
    for (const QAction* a : m_menu->actions())
        if (a->isChecked())
            codes << a->data().toInt();
    return codes;
}

// Any code without a matching action is ignored. Each setChecked that changes a state fires
// toggled and so relabels the button; the final showChoice covers the case where no state changed.
void KindPicker::setCheckedCodes(const QList<int>& codes)
{
    for (QAction* a : m_menu->actions())
        a->setChecked(codes.contains(a->data().toInt()));
    showChoice();
}

void KindPicker::showChoice()
{
    QStringList names;
    for (const QAction* a : m_menu->actions())
        if (a->isChecked())
            names << a->text();
    // For example, ticking the first and third kinds gives "first, third" in menu order, and the
    // tooltip repeats the full text in case the button cuts it short.
    setText(names.isEmpty() ? QStringLiteral("Tümü") : names.join(QStringLiteral(", ")));
    setToolTip(text());
}

// The result DataSet is created on the data module's database and list transaction before the base
// class exists, so it cannot have this window as its parent yet.
InvoiceListBase::InvoiceListBase(const QString& heading, QWidget* parent)
    : master::ListWindow(new data::DataSet(TFrm_DataModule::instance()->IBDatabase, TFrm_DataModule::instance()->Tr_List),
                         heading, parent)
{
    // Reparenting ties the DataSet's lifetime to the window; read-only because these lists only
    // show rows.
    result()->setParent(this);
    result()->setReadOnly(true);
    // The shared filter widgets are created here in the filter box but not placed; each subclass
    // puts them in the grid itself or through addDateFilter and addDirectionFilter.
    QWidget* box = filterLayout()->parentWidget();
    m_evrakNo = master::lineEdit("ed_evrak_no", kKodLength, box);
    m_cari = master::lineEdit("ed_cari", kMetinLength, box);
    m_ftarih = new ui::DateEdit(box);
    m_ftarih->setObjectName(QStringLiteral("ed_ftarih"));
    m_etarih = new ui::DateEdit(box);
    m_etarih->setObjectName(QStringLiteral("ed_etarih"));
    m_girisCikis = new QComboBox(box);
    m_girisCikis->setObjectName(QStringLiteral("cb_giris_cikis"));
    // Item data 0 stands for both directions; girisCikis() returns this value unchanged to the
    // filter structs.
    m_girisCikis->addItem(QStringLiteral("Tümü"), 0);
    m_girisCikis->addItem(QStringLiteral("Giriş"), codes::GirisCikis::Giris);
    m_girisCikis->addItem(QStringLiteral("Çıkış"), codes::GirisCikis::Cikis);
    // An invoice saved in its editor, paid at the counter or deleted shows at once.
    onDocumentsChanged(this, [this](store::DocumentTable t) {
        // Only changes to the invoice table trigger a refresh, and that holds for both subclasses,
        // including the line list.
        if (t == store::DocumentTable::Fatura)
            ui::guarded(this, [this] { refreshResult(); });
    });
}

// Uses two grid columns: the label goes at column and the start/end date edits sit side by side,
// separated by a dash, at column + 1.
void InvoiceListBase::addDateFilter(int row, int column)
{
    QWidget* box = filterLayout()->parentWidget();
    auto* dates = new QWidget(box);
    auto* dl = new QHBoxLayout(dates);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(m_ftarih, 1);
    dl->addWidget(new QLabel(QStringLiteral("-"), dates));
    dl->addWidget(m_etarih, 1);
    filterLayout()->addWidget(new QLabel(QStringLiteral("Evrak Tarihi"), box), row, column);
    filterLayout()->addWidget(dates, row, column + 1);
}

// Same label/field pairing as the date filter, using column and column + 1.
void InvoiceListBase::addDirectionFilter(int row, int column)
{
    QWidget* box = filterLayout()->parentWidget();
    filterLayout()->addWidget(new QLabel(QStringLiteral("Giriş/Çıkış"), box), row, column);
    filterLayout()->addWidget(m_girisCikis, row, column + 1);
}

// Adds a single "Yeni" button whose menu holds one action per item, captioned from the shell
// command's registered caption.
void InvoiceListBase::addNewMenu(const QList<NewItem>& items)
{
    QPushButton* yeni = addButton("bt_yeni", QStringLiteral("Yeni"));
    auto* menu = new QMenu(yeni);
    menu->setObjectName(QStringLiteral("mnu_yeni"));
    for (const NewItem& item : items) {
        QAction* a = menu->addAction(shell::command(item.cmd).caption);
        a->setObjectName(QLatin1String(item.name));
        // Hidden items still exist as named actions; they are only not shown.
        a->setVisible(item.shown);
        // The command is copied into the lambda because the loop's item reference does not outlive
        // the loop.
        const shell::Cmd cmd = item.cmd;
        connect(a, &QAction::triggered, this, [this, cmd] {
            // The command runs on the parent if that is the main window, otherwise on the main
            // window singleton; if neither exists, the action does nothing.
            auto* main = qobject_cast<TFrm_Ana_Form*>(parentWidget());
            if (!main)
                main = TFrm_Ana_Form::instance.get();
            if (main)
                main->run(cmd);
        });
    }
    yeni->setMenu(menu);
}

void InvoiceListBase::addHistoryButton(store::DocumentTable table)
{
    connect(addButton("bt_gecmis", QStringLiteral("Geçmiş")), &QPushButton::clicked, this, [this, table] {
        // History opens only after a search and only when there is a current row with an id.
        if (hasSearched() && !currentId().isNull())
            showDocumentHistory(table, currentId(), this);
    });
}

int InvoiceListBase::girisCikis() const
{
    return m_girisCikis->currentData().toInt();
}

} // namespace documents

using documents::faturaTipiChoices;
using ui::ColumnFormat;
using ui::GridColumn;

// ---------------------------------------------------------------------------------------------

TFrm_Fatura_Liste* TFrm_Fatura_Liste::open(QWidget* mainWindow)
{
    // Only a newly created window is shown here; a second call returns the existing instance
    // without showing it again.
    bool created = false;
    TFrm_Fatura_Liste* w = instance.open([] { return new TFrm_Fatura_Liste; }, &created);
    if (created)
        ui::showModeless(w, mainWindow);
    return w;
}

TFrm_Fatura_Liste::TFrm_Fatura_Liste(QWidget* parent)
    : documents::InvoiceListBase(QStringLiteral("FATURA-FİŞ LİSTESİ"), parent)
{
    setObjectName(QStringLiteral("TFrm_Fatura_Liste"));
    setWindowTitle(QStringLiteral("Fatura-Fiş Listesi"));
    // The table name given to the result set is FATURA, the same table bt_silClick deletes from.
    result()->setTable(QStringLiteral("FATURA"));

    QGridLayout* f = filterLayout();
    QWidget* box = f->parentWidget();
    m_tipi = new documents::KindPicker(faturaTipiChoices(), box);
    m_teslimEden = master::lineEdit("ed_teslim_eden", documents::kMetinLength, box);
    m_teslimAlan = master::lineEdit("ed_teslim_alan", documents::kMetinLength, box);
    // The filters are laid out as three label/field column pairs (0-1, 2-3, 4-5), and only the
    // field columns are given stretch.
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
    m_efatura = new QComboBox(box);
    m_efatura->setObjectName(QStringLiteral("cb_efatura"));
    // The codes are 0 for any, 1 for not yet issued and 2 for issued; filter() passes them as an
    // int to FaturaFilter.efatura.
    m_efatura->addItem(QStringLiteral("Tümü"), 0);
    m_efatura->addItem(QStringLiteral("Düzenlenmedi"), 1);
    m_efatura->addItem(QStringLiteral("Düzenlendi"), 2);
    f->addWidget(new QLabel(QStringLiteral("e-Fatura/e-Arşiv"), box), 2, 2);
    f->addWidget(m_efatura, 2, 3);
    f->setColumnStretch(1, 2);
    f->setColumnStretch(3, 2);
    f->setColumnStretch(5, 2);

    connect(addButton("bt_sorgula", QStringLiteral("Sorgula")), &QPushButton::clicked, this, &TFrm_Fatura_Liste::bt_sorgulaClick);
    // The two wholesale entries are created hidden; the other four are visible.
    addNewMenu({
        {"mi_yeni_alis", shell::Cmd::AlisFatura, true},
        {"mi_yeni_satis", shell::Cmd::SatisFatura, true},
        {"mi_yeni_alis_iade", shell::Cmd::AlisIadeFatura, true},
        {"mi_yeni_satis_iade", shell::Cmd::SatisIadeFatura, true},
        {"mi_yeni_toptan_satis", shell::Cmd::ToptanSatisFaturasi, false},
        {"mi_yeni_toptan_satis_iade", shell::Cmd::ToptanSatisIadeFaturasi, false},
    });
    connect(addButton("bt_duzenle", QStringLiteral("Düzenle")), &QPushButton::clicked, this, &TFrm_Fatura_Liste::bt_duzenleClick);
    connect(addButton("bt_incele", QStringLiteral("İncele")), &QPushButton::clicked, this, &TFrm_Fatura_Liste::bt_inceleClick);
    connect(addButton("bt_sil", QStringLiteral("Sil")), &QPushButton::clicked, this, &TFrm_Fatura_Liste::bt_silClick);
    {
        // Both menu entries lead to issueEInvoices: the first acts on the grid selection, the
        // second re-runs the search over every matching row.
        QPushButton* efatura = addButton("bt_efatura", QStringLiteral("e-Fatura / e-Arşiv Oluştur"));
        auto* menu = new QMenu(efatura);
        menu->setObjectName(QStringLiteral("mnu_efatura"));
        QAction* selected = menu->addAction(QStringLiteral("Seçili Faturalar"));
        selected->setObjectName(QStringLiteral("mi_efatura_secili"));
        connect(selected, &QAction::triggered, this, [this] { issueEInvoices(false); });
        QAction* all = menu->addAction(QStringLiteral("Listedeki Tüm Faturalar"));
        all->setObjectName(QStringLiteral("mi_efatura_tumu"));
        connect(all, &QAction::triggered, this, [this] { issueEInvoices(true); });
        efatura->setMenu(menu);
    }
    addHistoryButton(store::DocumentTable::Fatura);
    addClosingButtons();

    // Maps the TIPI codes in the grid to the same names the kind picker shows.
    auto* kinds = new ui::Lookup(this);
    QList<QPair<QVariant, QString>> names;
    for (const auto& [code, text] : faturaTipiChoices())
        names.append({code, text});
    kinds->setItems(names);
    grid()->setColumns({
        GridColumn("EVRAK_NO", QStringLiteral("Evrak No")).withWidth(110),
        GridColumn("TARIH", QStringLiteral("Evrak Tarihi"), ColumnFormat::Date).withWidth(85),
        GridColumn("TIPI", QStringLiteral("İşlem Tipi")).withLookup(kinds).withWidth(150),
        GridColumn("CARI_UNVANI", QStringLiteral("Cari Hesap")).withWidth(230),
        GridColumn("GENEL_TOPLAM", QStringLiteral("Genel Toplam"), ColumnFormat::Money).withWidth(105),
        GridColumn("TOPLAM", QStringLiteral("Ara Toplam"), ColumnFormat::Money).withWidth(100),
        GridColumn("ISKONTO_TOPLAM", QStringLiteral("İskonto Toplam"), ColumnFormat::Money).withWidth(100),
        GridColumn("KDV_TOPLAM", QStringLiteral("Kdv Toplam"), ColumnFormat::Money).withWidth(95),
        GridColumn("TEVKIFAT", QStringLiteral("Tevkifat Toplam"), ColumnFormat::Money).withWidth(100),
        GridColumn("FIS_NO", QStringLiteral("Hızlı Satış Fiş No")).withWidth(110),
        GridColumn("SAAT", QStringLiteral("Saat"), ColumnFormat::Time).withWidth(70),
        GridColumn("EFATURA_NO", QStringLiteral("e-Fatura No")).withWidth(140),
        GridColumn("ETTN", QStringLiteral("ETTN")).withWidth(250),
        GridColumn("EFATURA_TARIHI", QStringLiteral("e-Fatura Tarihi"), ColumnFormat::DateTime).withWidth(120),
        GridColumn("EFATURA_DOSYA", QStringLiteral("e-Fatura Dosyası")).withWidth(250),
    });
    // Extended selection is what allows issueEInvoices(false) to take several rows at once.
    grid()->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Counts rows under the document number column; the money columns below get sums.
    grid()->addSummary("EVRAK_NO", ui::DataGrid::SummaryKind::Count, QStringLiteral("Kayıt : ,0"));
    for (const char* field : {"GENEL_TOPLAM", "TOPLAM", "ISKONTO_TOPLAM", "KDV_TOPLAM", "TEVKIFAT"})
        grid()->addSummary(QLatin1String(field), ui::DataGrid::SummaryKind::Sum);
    grid()->setFilterRowVisible(true);
    grid()->setFilterRowHint(QStringLiteral("Arama ve filtre tanımlamak için buraya tıklayın."));
    grid()->setStretchField(QStringLiteral("CARI_UNVANI"));
    // Activating a row works like "Düzenle", including the administrator check.
    connect(grid(), &ui::DataGrid::rowActivated, this, &TFrm_Fatura_Liste::bt_duzenleClick);
    resize(1200, 640);
}

documents::FaturaFilter TFrm_Fatura_Liste::filter() const
{
    documents::FaturaFilter f;
    f.evrakNo = m_evrakNo->text();
    f.ftarih = m_ftarih->date();
    f.etarih = m_etarih->date();
    f.cari = m_cari->text();
    f.tipi = m_tipi->checkedCodes();
    f.girisCikis = girisCikis();
    f.teslimEden = m_teslimEden->text();
    f.teslimAlan = m_teslimAlan->text();
    f.efatura = m_efatura->currentData().toInt();
    return f;
}

void TFrm_Fatura_Liste::bt_sorgulaClick()
{
    ui::guarded(this, [this] {
        // The query is rebuilt from the current filter values on every click.
        const documents::ListQuery q = documents::faturaListQuery(filter());
        runSearch(q.sql(), q.params());
    });
}

void TFrm_Fatura_Liste::openInvoice(bool edit)
{
    // Returns silently if there has been no search, no rows came back or there is no current id.
    if (!hasSearched() || result()->isEmpty() || currentId().isNull())
        return;
    // Only editing asks for administrator rights; viewing does not.
    if (edit && !documents::checkAdministrator(this))
        return;
    ui::guarded(this, [&] {
        // A false return from openDocument means no editor could open the document, and the user
        // is warned.
        if (!documents::openDocument({store::DocumentTable::Fatura, currentId(),
                                      edit ? documents::OpenMode::Edit : documents::OpenMode::View, this}))
            ui::MessageService::warning(QStringLiteral("Fatura penceresi bu programda henüz yok; fatura açılamadı."), this);
    });
}

void TFrm_Fatura_Liste::bt_duzenleClick() { openInvoice(true); }

void TFrm_Fatura_Liste::bt_inceleClick() { openInvoice(false); }

void TFrm_Fatura_Liste::bt_silClick()
{
    // The checks run in this order: no search means nothing happens, an empty result gives a
    // notice, then the administrator check, then the confirmation.
    if (!hasSearched())
        return;
    if (result()->isEmpty() || currentId().isNull()) {
        ui::MessageService::info(QStringLiteral("Silinecek kayıt bulunumadı !"), this);
        return;
    }
    if (!documents::checkAdministrator(this))
        return;
    if (!ui::MessageService::confirmDelete(QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"), this))
        return;
    ui::guarded(this, [this] {
        TFrm_DataModule* dm = TFrm_DataModule::instance();
        // The lines, the links from dispatch notes and every movement go with it (the
        // database's rules).
        data::Transaction tr(dm->IBDatabase);
        // Deletes a single document, the current row's, by id, in its own transaction rather than
        // the list's.
        data::Query::execute(dm->IBDatabase, &tr, QStringLiteral("delete from fatura where id = :ID"),
                             {{QStringLiteral("ID"), currentId()}});
        tr.commit();
        // The notification refreshes this list too, through the handler set up in the base
        // constructor.
        documents::notifyDocumentsChanged(store::DocumentTable::Fatura);
    });
}

void TFrm_Fatura_Liste::issueEInvoices(bool allRows)
{
    if (!hasSearched())
        return;
    ui::guarded(this, [&] {
        QList<int> ids;
        TFrm_DataModule* dm = TFrm_DataModule::instance();
        // For all rows the same query is run again in its own read-only transaction, so rows the
        // grid has not fetched are included; rows that already have an EFATURA_NO or whose kind is
        // not issuable are skipped.
        if (allRows) {
            // Every row the search found, not only those fetched so far.
            const documents::ListQuery q = documents::faturaListQuery(filter());
            data::Transaction tr(dm->IBDatabase);
            tr.setReadOnly(true);
            data::Query rows(dm->IBDatabase, &tr, q.sql());
            rows.setParams(q.params());
            rows.exec();
            while (rows.next())
                if (rows.value("EFATURA_NO").isNull() && einvoice::isIssuableKind(rows.value("TIPI").toInt()))
                    ids << rows.value("ID").toInt();
            rows.close();
            tr.commit();
        } else {
            // View rows are sorted so that ids are collected in on-screen order, then mapped to
            // result rows through sourceRow; a negative source row is skipped. Unlike the all-rows
            // path, this path makes no EFATURA_NO or kind check.
            QList<int> viewRows;
            for (const QModelIndex& i : grid()->view()->selectionModel()->selectedRows())
                viewRows << i.row();
            std::sort(viewRows.begin(), viewRows.end());
            for (int r : viewRows) {
                const int source = grid()->sourceRow(r);
                if (source >= 0)
                    ids << result()->value(source, QStringLiteral("ID")).toInt();
            }
            // If nothing is selected, the current row is used instead; if there is no current row
            // either, the list stays empty.
            if (ids.isEmpty() && !currentId().isNull())
                ids << currentId().toInt();
        }
        einvoice::issueInteractively(dm->IBDatabase, ids, this);
        // A change is broadcast after every issuing run, whatever the outcome, so the e-invoice
        // columns are read again.
        documents::notifyDocumentsChanged(store::DocumentTable::Fatura);
    });
}

// ---------------------------------------------------------------------------------------------

TFrm_Fatura_Liste_Stok* TFrm_Fatura_Liste_Stok::open(QWidget* mainWindow)
{
    // Same single-instance open as the document list: only a newly created window is shown.
    bool created = false;
    TFrm_Fatura_Liste_Stok* w = instance.open([] { return new TFrm_Fatura_Liste_Stok; }, &created);
    if (created)
        ui::showModeless(w, mainWindow);
    return w;
}

TFrm_Fatura_Liste_Stok::TFrm_Fatura_Liste_Stok(QWidget* parent)
    : documents::InvoiceListBase(QStringLiteral("FATURA SATIR LİSTESİ"), parent)
{
    setObjectName(QStringLiteral("TFrm_Fatura_Liste_Stok"));
    setWindowTitle(QStringLiteral("Fatura Satır Listesi"));
    // This list reads invoice lines and has no edit, delete or e-invoice actions.
    result()->setTable(QStringLiteral("FATURA_SATIR"));

    // Datasets for product and customer groups; the group combos below are built on them and
    // supply the group ids for the filter.
    m_stokGrup = master::openGroups(QStringLiteral("stok_grup"), this);
    m_cariGrup = master::openGroups(QStringLiteral("cari_grup"), this);

    QGridLayout* f = filterLayout();
    QWidget* box = f->parentWidget();
    m_tipi = new documents::KindPicker(documents::satirTipiChoices(), box);
    m_stok = master::lineEdit("ed_stok", documents::kMetinLength, box);
    m_urunKodu = master::lineEdit("ed_urun_kodu", documents::kKodLength, box);
    m_stokGrupBox = master::groupCombo(m_stokGrup, box, this);
    m_stokGrupBox->setObjectName(QStringLiteral("cb_stok_grup"));
    m_cariGrupBox = master::groupCombo(m_cariGrup, box, this);
    m_cariGrupBox->setObjectName(QStringLiteral("cb_cari_grup"));
    f->addWidget(new QLabel(QStringLiteral("Evrak No"), box), 0, 0);
    f->addWidget(m_evrakNo, 0, 1);
    addDateFilter(1, 0);
    f->addWidget(new QLabel(QStringLiteral("Cari Hesap"), box), 2, 0);
    f->addWidget(m_cari, 2, 1);
    f->addWidget(new QLabel(QStringLiteral("Ürün Adı"), box), 0, 2);
    f->addWidget(m_stok, 0, 3);
    f->addWidget(new QLabel(QStringLiteral("Ürün Kodu"), box), 1, 2);
    f->addWidget(m_urunKodu, 1, 3);
    f->addWidget(new QLabel(QStringLiteral("Belge Türü"), box), 2, 2);
    f->addWidget(m_tipi, 2, 3);
    f->addWidget(new QLabel(QStringLiteral("Ürün Grup Adı"), box), 0, 4);
    f->addWidget(m_stokGrupBox, 0, 5);
    f->addWidget(new QLabel(QStringLiteral("Cari Grup Adı"), box), 1, 4);
    f->addWidget(m_cariGrupBox, 1, 5);
    // Here the direction filter sits at row 2, columns 4-5, below the two group combos.
    addDirectionFilter(2, 4);
    f->setColumnStretch(1, 2);
    f->setColumnStretch(3, 2);
    f->setColumnStretch(5, 2);

    connect(addButton("bt_sorgula", QStringLiteral("Sorgula")), &QPushButton::clicked, this,
            &TFrm_Fatura_Liste_Stok::bt_sorgulaClick);
    addClosingButtons();
    // Renames the export button only if addClosingButtons created one under that object name.
    if (auto* b = findChild<QPushButton*>(QStringLiteral("bt_excele_aktar")))
        b->setText(QStringLiteral("Excel'e Aktar"));

    auto* kinds = new ui::Lookup(this);
    QList<QPair<QVariant, QString>> names;
    // The lookup covers six kinds, using satirTipiText for the names so they match what the line
    // picker shows.
    for (int code : {codes::Tipi::AlisFatura, codes::Tipi::AlisIadeFatura, codes::Tipi::SatisFatura,
                     codes::Tipi::SatisIadeFatura, codes::Tipi::HizliSatis, codes::Tipi::HizliSatisIade})
        names.append({code, documents::satirTipiText(code)});
    kinds->setItems(names);
    // KDV_DURUM holds 1 for VAT excluded and 2 for VAT included.
    auto* kdvDurum = new ui::Lookup({{1, QStringLiteral("HARİÇ")}, {2, QStringLiteral("DAHİL")}}, this);
    // The pattern has a positive and a negative section, each with a thousands separator and at
    // most two decimals, so 18 shows as "18" and 0.5 as "0.5".
    const QString rate = QStringLiteral(",0.## ;-,0.## ");
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    grid()->setColumns({
        GridColumn("STOK_KODU", QStringLiteral("Ürün Kodu")).withWidth(90),
        GridColumn("STOK_ADI", QStringLiteral("Ürün Adı")).withWidth(200),
        GridColumn("SATIR_FIYAT", QStringLiteral("Fiyat"), ColumnFormat::Money).withWidth(90),
        GridColumn("MIKTAR", QStringLiteral("Miktar"), ColumnFormat::Quantity).withWidth(70),
        GridColumn("BIRIM", QStringLiteral("Birim")).withWidth(55),
        GridColumn("KDV_ORANI", QStringLiteral("Kdv %")).withPattern(rate).withAlignment(right).withWidth(50),
        GridColumn("ISKONTO_ORANI", QStringLiteral("İsk. %")).withPattern(rate).withAlignment(right).withWidth(50),
        GridColumn("KDV_DURUM", QStringLiteral("Kdv Durumu")).withLookup(kdvDurum).withWidth(90),
        GridColumn("KODU", QStringLiteral("Cari Kodu")).withWidth(80),
        GridColumn("UNVANI", QStringLiteral("Cari Adı/Ünvanı")).withWidth(180),
        GridColumn("EVRAK_NO", QStringLiteral("Evrak No")).withWidth(100),
        GridColumn("TARIH", QStringLiteral("Tarih"), ColumnFormat::Date).withWidth(85),
        // The invoice's kind: a line taken over from a dispatch note keeps the note's own.
        GridColumn("FATURA_TIPI", QStringLiteral("İşlem Tipi")).withLookup(kinds).withWidth(100),
        GridColumn("ACIKLAMA", QStringLiteral("Satır Açıklama")).withWidth(140),
        GridColumn("INDIRIM_TUTARI", QStringLiteral("İndirim Tutarı"), ColumnFormat::Money).withWidth(95),
        GridColumn("KDV_TUTARI", QStringLiteral("Kdv Tutarı"), ColumnFormat::Money).withWidth(90),
        GridColumn("MATRAH", QStringLiteral("Matrah"), ColumnFormat::Money).withWidth(95),
        GridColumn("KDVLI_MATRAH", QStringLiteral("Satır Toplam"), ColumnFormat::Money).withWidth(100),
        GridColumn("SATIR_TUTAR", QStringLiteral("Satır Tutar"), ColumnFormat::Money).withWidth(100),
    });
    // Counts lines under the product code column; quantities and amounts get sums.
    grid()->addSummary("STOK_KODU", ui::DataGrid::SummaryKind::Count, QStringLiteral("Satır : ,0"));
    for (const char* field : {"MIKTAR", "INDIRIM_TUTARI", "KDV_TUTARI", "MATRAH", "KDVLI_MATRAH", "SATIR_TUTAR"})
        grid()->addSummary(QLatin1String(field), ui::DataGrid::SummaryKind::Sum);
    grid()->setFilterRowVisible(true);
    grid()->setFilterRowHint(QStringLiteral("Arama ve filtre tanımlamak için buraya tıklayın."));
    resize(1200, 640);
}

documents::SatirFilter TFrm_Fatura_Liste_Stok::filter() const
{
    documents::SatirFilter f;
    f.evrakNo = m_evrakNo->text();
    f.ftarih = m_ftarih->date();
    f.etarih = m_etarih->date();
    f.cari = m_cari->text();
    f.stok = m_stok->text();
    f.urunKodu = m_urunKodu->text();
    f.tipi = m_tipi->checkedCodes();
    // key() of each group combo gives the group id passed to SatirFilter.
    f.grupId = m_stokGrupBox->key();
    f.cariGrupId = m_cariGrupBox->key();
    f.girisCikis = girisCikis();
    return f;
}

void TFrm_Fatura_Liste_Stok::bt_sorgulaClick()
{
    ui::guarded(this, [this] {
        // Same flow as the document list, but it uses the line query builder and SatirFilter.
        const documents::ListQuery q = documents::satirListQuery(filter());
        runSearch(q.sql(), q.params());
    });
}
