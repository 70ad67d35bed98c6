/*
 * Common base for the document editor windows. It builds the shared widgets that a concrete editor
 * lays out on its pages, binds header widgets to columns of its own Document through a
 * HeaderBinder, and sends button presses to that Document. A concrete editor builds its pages with
 * these helpers, then calls afterOpen once the document is started or opened. afterOpen loads the
 * bound values, applies the view-only state and the account lock, and runs the hooks registered
 * for the table. Save and cancel both end in leave, and runModal shows the window and deletes it
 * afterwards. The barcode dialog and the per-table hooks are process-wide registrations held in
 * function-local statics.
 */
#include "documents/editor.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/query.h"
#include "documents/editorkit.h"
#include "documents/islem_gecmisi.h"
#include "master/cari_kart.h"
#include "master/stok_kart.h"
#include "master/stok_sec.h"
#include "pos/errorsound.h"
#include "store/datamodule.h"
#include "store/numberformat.h"
#include "ui/buddies.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/enterastab.h"
#include "ui/errorbox.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"
#include "ui/windows.h"

#include <QCloseEvent>
#include <QHash>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>

namespace documents {

namespace {

// Read-only lookup on the data module's list transaction (Tr_List), not on the document's own
// transaction. It is owned by `parent` and is not opened here; the constructor opens it.
data::DataSet* lookupSet(TFrm_DataModule* dm, const QString& sql, QObject* parent)
{
    auto* ds = new data::DataSet(dm->IBDatabase, dm->Tr_List, parent);
    ds->setSelectSql(sql);
    ds->setReadOnly(true);
    return ds;
}

// Hooks per document table, keyed by the table's int value. Being a function-local static, the map
// exists on first use, whichever registration or editor reaches it first.
QHash<int, QList<DocumentEditor::EditorHook>>& editorHooks()
{
    static QHash<int, QList<DocumentEditor::EditorHook>> hooks;
    return hooks;
}

} // namespace

// A single process-wide hook that stays empty until setBarcodeDialog is called. While it is empty,
// bt_barkod_okutClick only focuses the barcode box.
static DocumentEditor::EditorHook& barcodeDialog()
{
    static DocumentEditor::EditorHook dialog;
    return dialog;
}

void DocumentEditor::setBarcodeDialog(EditorHook dialog)
{
    // Replaces any dialog set earlier.
    barcodeDialog() = std::move(dialog);
}

void DocumentEditor::addEditorHook(store::DocumentTable table, EditorHook hook)
{
    // Hooks accumulate: a second hook for the same table is appended, and afterOpen runs all of
    // them in registration order.
    editorHooks()[int(table)].append(std::move(hook));
}

// The Document is a child of this window, so it dies with the editor; per its header, a document
// still open at that point is rolled back. The lookups are opened inside ui::guarded, so a failing
// query is reported instead of ending construction.
DocumentEditor::DocumentEditor(store::DocumentTable table, const char* objectName, const QString& title, QWidget* parent)
    : ui::ButtonExitDialog(parent, true)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(title);
    setModal(true);
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    m_doc = new Document(dm, table, this);
    m_binder = new HeaderBinder(m_doc, this);
    m_cariLkp = lookupSet(dm, QStringLiteral("select id, kodu, unvani from cari order by unvani collate pxw_turk"), this);
    m_depoLkp = lookupSet(dm, QStringLiteral("select id, depo_adi from depo order by id"), this);
    m_cariModel = new data::DataSetModel(m_cariLkp, this);
    m_depoModel = new data::DataSetModel(m_depoLkp, this);
    ui::guarded(parent, [&] {
        m_cariLkp->open();
        m_depoLkp->open();
    });
    m_tabs = new QTabWidget(this);
    m_kaydet = button(QStringLiteral("Kaydet"), "bt_kaydet", this);
    m_iptal = button(QStringLiteral("İptal"), "bt_iptal", this);
    connect(m_kaydet, &QPushButton::clicked, this, &DocumentEditor::bt_kaydetClick);
    connect(m_iptal, &QPushButton::clicked, this, &DocumentEditor::bt_iptalClick);
    // m_editOnly collects the widgets that afterOpen disables in view-only mode.
    m_editOnly << m_kaydet;
    ui::EnterAsTab::install(this);
}

DocumentEditor::~DocumentEditor() = default;

// autoDefault is off so that Return in a field never presses a button; with EnterAsTab installed,
// Return moves the focus instead.
QPushButton* DocumentEditor::button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// A maxLength of zero or less leaves QLineEdit's own limit.
QLineEdit* DocumentEditor::textBox(const char* name, int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QLabel* DocumentEditor::caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

ui::NumberEdit* DocumentEditor::numberBox(const char* name, store::NumberFormat* format, QWidget* parent, int width)
{
    auto* e = new ui::NumberEdit(format, parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignRight);
    // A width of zero or less keeps the box's natural width.
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

// Each item carries its kind number as item data, so afterOpen can select the entry with
// findData(tipi()).
QComboBox* DocumentEditor::kindBox(const QList<QPair<int, QString>>& kinds)
{
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cb_tipi"));
    for (const auto& k : kinds)
        m_kind->addItem(k.second, k.first);
    // Read-only: shows the kind, never changes it.
    m_kind->setFocusPolicy(Qt::NoFocus);
    m_kind->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_kind->setMinimumWidth(240);
    QFont big = m_kind->font();
    big.setBold(true);
    m_kind->setFont(big);
    return m_kind;
}

// Binds the combo to CARI_ID. The lock disables the combo and the "+" button together, while "Cari
// Kart" stays usable because it only views the account.
QLayout* DocumentEditor::accountRow(QWidget* page)
{
    m_cari = new ui::LookupCombo(page);
    m_cari->setObjectName(QStringLiteral("lc_cari"));
    m_cari->setLookupModel(m_cariModel, QStringLiteral("ID"), QStringLiteral("UNVANI"));
    m_cari->setClearable(true);
    m_cari->setMinimumWidth(280);
    m_yeniCari = button(QStringLiteral("+"), "bt_yeni_cari", page);
    m_yeniCari->setToolTip(QStringLiteral("Yeni Cari Hesap"));
    m_yeniCari->setFixedWidth(28);
    auto* cariKart = button(QStringLiteral("Cari Kart"), "bt_cari_kart", page);
    auto* row = new QHBoxLayout;
    row->addWidget(m_cari, 1);
    row->addWidget(m_yeniCari);
    row->addWidget(cariKart);
    m_binder->bind(m_cari, QStringLiteral("CARI_ID"));
    m_editOnly << m_yeniCari;
    connect(m_yeniCari, &QPushButton::clicked, this, &DocumentEditor::bt_yeni_cariClick);
    connect(cariKart, &QPushButton::clicked, this, &DocumentEditor::bt_cari_kartClick);
    // Each write of CARI_ID through the binder recomputes the account lock.
    connect(m_binder, &HeaderBinder::written, this, [this](const QString& field) {
        if (field == QLatin1String("CARI_ID"))
            applyAccountLock(accountLockedNow());
    });
    return row;
}

// Takes two grid rows starting at `row`: the number goes on `row`, and the date and time share
// `row + 1`.
void DocumentEditor::addNumberAndDate(QGridLayout* grid, int row, QWidget* page)
{
    auto* evrakNo = textBox("ed_evrak_no", 20, page);
    evrakNo->setMaximumWidth(220);
    auto* tarih = new ui::DateEdit(page);
    tarih->setObjectName(QStringLiteral("de_tarih"));
    auto* saat = new QTimeEdit(page);
    saat->setObjectName(QStringLiteral("te_saat"));
    saat->setDisplayFormat(QStringLiteral("HH:mm"));
    grid->addWidget(caption(QStringLiteral("Evrak No :"), page), row, 0);
    grid->addWidget(evrakNo, row, 1);
    grid->addWidget(caption(QStringLiteral("Evrak Tarihi :"), page), row + 1, 0);
    auto* when = new QHBoxLayout;
    when->addWidget(tarih);
    when->addWidget(saat);
    when->addStretch();
    grid->addLayout(when, row + 1, 1);
    m_binder->bind(evrakNo, QStringLiteral("EVRAK_NO"));
    m_binder->bind(tarih, QStringLiteral("TARIH"));
    m_binder->bind(saat, QStringLiteral("SAAT"));
}

// Each helper lambda creates a widget, adds it to the form and binds it to its column. `withExtra`
// adds ACIKLAMA and FIS_NO. A memo's maxHeight of 0 leaves its height unlimited, and its maxLength
// is passed on to the binder (0 for NOTLAR).
QLayout* DocumentEditor::detailsForm(QWidget* page, bool withExtra)
{
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    auto text = [&](const char* name, int max, const QString& label, const char* field) {
        QLineEdit* e = textBox(name, max, page);
        form->addRow(label, e);
        m_binder->bind(e, QLatin1String(field));
        return e;
    };
    auto pair = [&](const char* n1, const char* f1, const char* n2, const char* f2, int max1, int max2, const QString& label) {
        QLineEdit* a = textBox(n1, max1, page);
        QLineEdit* b = textBox(n2, max2, page);
        auto* row = new QHBoxLayout;
        row->addWidget(a, 2);
        row->addWidget(b, 1);
        form->addRow(label, row);
        m_binder->bind(a, QLatin1String(f1));
        m_binder->bind(b, QLatin1String(f2));
    };
    auto date = [&](const char* name, const QString& label, const char* field) {
        auto* d = new ui::DateEdit(page);
        d->setObjectName(QLatin1String(name));
        form->addRow(label, d);
        m_binder->bind(d, QLatin1String(field));
    };
    auto memo = [&](const char* name, const QString& label, const char* field, int maxHeight, int maxLength) {
        auto* m = new QPlainTextEdit(page);
        m->setObjectName(QLatin1String(name));
        m->setTabChangesFocus(true);
        if (maxHeight > 0)
            m->setMaximumHeight(maxHeight);
        form->addRow(label, m);
        m_binder->bind(m, QLatin1String(field), maxLength);
    };
    text("ed_unvani", 100, QStringLiteral("Adı/Ünvanı :"), "UNVANI");
    text("ed_adres", 100, QStringLiteral("Adres :"), "ADRES");
    text("ed_adres_devami", 100, QStringLiteral("Adres Devamı :"), "ADRES_DEVAMI");
    pair("ed_vergi_dairesi", "VERGI_DAIRESI", "ed_vergi_no", "VERGI_NO", 50, 20, QStringLiteral("Vergi Dairesi / No :"));
    pair("ed_ozel_alan_1", "OZEL_ALAN_1", "ed_ozel_alan_2", "OZEL_ALAN_2", 50, 50, QStringLiteral("Özel Alanlar :"));
    date("de_gonderim_tarihi", QStringLiteral("Gönderim Tarihi :"), "GONDERIM_TARIHI");
    date("de_teslim_tarihi", QStringLiteral("Teslim Tarihi :"), "TESLIM_TARIHI");
    text("ed_teslim_sekli", 50, QStringLiteral("Teslim Şekli :"), "TESLIM_SEKLI");
    memo("me_teslim_yeri", QStringLiteral("Teslim Yeri :"), "TESLIM_YERI", 60, 250);
    memo("me_notlar", QStringLiteral("Notlar :"), "NOTLAR", 0, 0);
    if (withExtra) {
        text("ed_aciklama", 200, QStringLiteral("Açıklama :"), "ACIKLAMA");
        text("ed_fis_no", 20, QStringLiteral("Hızlı Satış Fiş No :"), "FIS_NO");
    }
    return form;
}

// Four money boxes bound through bindShown and filled from header values. GENEL_TOPLAM is set in
// bold.
QGridLayout* DocumentEditor::totalsForm(const char* prefix, QWidget* page)
{
    auto* form = new QGridLayout;
    const QList<QPair<QString, QString>> rows = {{QStringLiteral("Toplam :"), QStringLiteral("TOPLAM")},
                                                 {QStringLiteral("İskonto Toplam :"), QStringLiteral("ISKONTO_TOPLAM")},
                                                 {QStringLiteral("Kdv Toplam :"), QStringLiteral("KDV_TOPLAM")},
                                                 {QStringLiteral("Genel Toplam :"), QStringLiteral("GENEL_TOPLAM")}};
    for (int i = 0; i < rows.size(); ++i) {
        // The object name is the prefix plus the lower-cased column; for example, prefix "ed_"
        // with GENEL_TOPLAM gives "ed_genel_toplam".
        const QByteArray name = QByteArray(prefix) + rows[i].second.toLower().toLatin1();
        auto* e = numberBox(name.constData(), store::NumberFormat::money(), page, 130);
        if (rows[i].second == QLatin1String("GENEL_TOPLAM")) {
            QFont f = e->font();
            f.setBold(true);
            e->setFont(f);
        }
        m_binder->bindShown(e, rows[i].second);
        form->addWidget(caption(rows[i].first, page), i, 0);
        form->addWidget(e, i, 1);
    }
    return form;
}

QLineEdit* DocumentEditor::barcodeBox(QWidget* page)
{
    // Return triggers Ed_BarkodReturn. The box is edit-only, so view-only documents cannot add
    // lines through it.
    m_barkod = textBox("Ed_Barkod", 40, page);
    m_barkod->setPlaceholderText(QStringLiteral("Barkod / Ürün Kodu"));
    m_barkod->setMinimumWidth(180);
    // A scanner ends each code with Return: it adds the line instead of moving on.
    m_barkod->setProperty(ui::EnterAsTab::kOptOut, true);
    m_editOnly << m_barkod;
    connect(m_barkod, &QLineEdit::returnPressed, this, &DocumentEditor::Ed_BarkodReturn);
    return m_barkod;
}

// The grid shows a LinesModel over the document's lines, where only the `editable` columns take
// input. A lock is set only when `lockedBy` is non-empty, and STOK_ADI takes the spare width.
void DocumentEditor::setupLines(QWidget* page, const QList<ui::GridColumn>& columns, const QStringList& editable,
                                const QString& lockedBy, const QStringList& lockedFields)
{
    m_grid = new ui::DataGrid(page);
    m_grid->setObjectName(QStringLiteral("grd_satir"));
    m_linesModel = new LinesModel(m_doc, this);
    m_linesModel->setEditableFields(editable);
    if (!lockedBy.isEmpty())
        m_linesModel->setLock(lockedBy, lockedFields);
    m_grid->setModel(m_linesModel);
    m_grid->setColumns(columns);
    m_grid->setReadOnly(false);
    m_grid->setStretchField(QStringLiteral("STOK_ADI"));
}

// The Kaydet and İptal buttons created in the constructor are placed here, at the right end after
// a stretch.
QLayout* DocumentEditor::bottomRow(const QList<QWidget*>& left)
{
    auto* bottom = new QHBoxLayout;
    for (QWidget* w : left)
        bottom->addWidget(w);
    // "Geçmiş": what the change log holds on this document (administrators).
    QPushButton* gecmis = button(QStringLiteral("Geçmiş"), "bt_gecmis", this);
    // The id is read at click time, so the history follows the document's current key.
    connect(gecmis, &QPushButton::clicked, this, [this] { showDocumentHistory(m_doc->table(), m_doc->id(), this); });
    bottom->addWidget(gecmis);
    bottom->addStretch();
    bottom->addWidget(m_kaydet);
    bottom->addWidget(m_iptal);
    return bottom;
}

// The binder loads before it is made read-only, and the account lock is applied only when the
// document is editable. The table's hooks run last, so they see the editor fully set up.
void DocumentEditor::afterOpen()
{
    for (ui::DateEdit* d : findChildren<ui::DateEdit*>())
        d->setFixedWidth(130);
    if (m_kind)
        m_kind->setCurrentIndex(m_kind->findData(m_doc->tipi())); // -1: the kind has no entry
    ui::linkCaptions(this);
    m_binder->load();
    m_tabs->setCurrentIndex(0);
    const bool view = m_doc->isViewOnly();
    m_binder->setReadOnly(view);
    for (QWidget* w : m_editOnly)
        if (w)
            w->setEnabled(!view);
    if (!view)
        ui::guarded(this, [&] { applyAccountLock(accountLockedNow()); });
    for (const EditorHook& h : editorHooks().value(int(m_doc->table())))
        h(this);
}

// Does nothing on a view-only document, whose edit widgets are already disabled, or in an editor
// built without an account row.
void DocumentEditor::applyAccountLock(bool locked)
{
    if (m_doc->isViewOnly() || !m_cari)
        return;
    m_cari->setEnabled(!locked);
    if (m_yeniCari)
        m_yeniCari->setEnabled(!locked);
}

// Re-reads header, lines and VAT summary, then recomputes the lock from the fresh rows. Errors are
// reported, not thrown.
void DocumentEditor::refreshAll()
{
    ui::guarded(this, [&] {
        m_doc->refresh();
        applyAccountLock(accountLockedNow());
    });
}

// A null or zero CARI_ID counts as no account. In that case it shows a message, switches to the
// first tab and focuses the account combo; every way of adding lines checks this first.
bool DocumentEditor::requireAccount()
{
    const QVariant cari = m_doc->headerValue(QStringLiteral("CARI_ID"));
    if (!cari.isNull() && cari.toLongLong() != 0)
        return true;
    ui::MessageService::info(QStringLiteral("Cari Hesap Seçiniz."), this);
    m_tabs->setCurrentIndex(0);
    if (m_cari)
        m_cari->setFocus(Qt::OtherFocusReason);
    return false;
}

// Trims the code and returns false when it is empty or matches nothing. A barcode match wins over
// a product-code match, and "first 1" picks one row when several share the code. Errors from
// addLine propagate to the caller's guard.
bool DocumentEditor::addByCode(const QString& code, double miktar)
{
    const QString text = code.trimmed();
    if (text.isEmpty())
        return false;
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    // The product's barcode, else its code.
    QVariant id = data::Query::scalar(dm->IBDatabase, dm->Tr_List, QStringLiteral("select first 1 id from stok where barkod = :B"),
                                      {{QStringLiteral("B"), text}});
    if (id.isNull())
        id = data::Query::scalar(dm->IBDatabase, dm->Tr_List, QStringLiteral("select first 1 id from stok where stok_kodu = :B"),
                                 {{QStringLiteral("B"), text}});
    if (id.isNull())
        return false;
    const int row = m_doc->addLine({id, miktar, {}});
    // The line's row in the document is mapped through the grid, whose row order can differ,
    // before it becomes the current row.
    m_grid->setCurrentRow(m_grid->rowOfSource(row));
    return true;
}

void DocumentEditor::Ed_BarkodReturn()
{
    if (!requireAccount())
        return;
    const QString code = m_barkod->text();
    bool added = false;
    // On an error the typed code stays in the box, because the box is cleared only after a
    // successful attempt.
    if (!ui::guarded(this, [&] { added = addByCode(code); }))
        return;
    m_barkod->clear();
    // An empty code just clears the box. A code that matched nothing also plays the error sound
    // and warns.
    if (!added && !code.trimmed().isEmpty()) {
        pos::ErrorSound::instance()->play();
        ui::MessageService::warning(QStringLiteral("Ürün Bulunamadı !"), this);
    }
    m_barkod->setFocus(Qt::OtherFocusReason);
}

void DocumentEditor::bt_barkod_okutClick()
{
    if (!requireAccount())
        return;
    if (barcodeDialog()) {
        barcodeDialog()(this);
        return;
    }
    m_barkod->setFocus(Qt::OtherFocusReason);
}

void DocumentEditor::bt_urun_ekleClick()
{
    if (!requireAccount())
        return;
    // The picker's callback may run once per chosen product. Each addition is guarded on its own,
    // so one failure does not stop the others.
    TFrm_Stok_Sec::open(
        pickerMode(),
        [this](const QVariant& stokId, double miktar, const QVariantMap&) {
            ui::guarded(this, [&] {
                const int row = m_doc->addLine({stokId, miktar, {}});
                m_grid->setCurrentRow(m_grid->rowOfSource(row));
            });
        },
        this);
}

void DocumentEditor::bt_urun_silClick()
{
    if (m_doc->lineCount() == 0) {
        ui::MessageService::info(QStringLiteral("Silinecek kayıt bulunumadı !"), this);
        return;
    }
    if (!ui::MessageService::confirmDelete(QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"), this))
        return;
    // With no current row (-1), the first line (row 0) is the one removed.
    const int row = m_grid->currentSourceRow() < 0 ? 0 : m_grid->currentSourceRow();
    if (!canRemoveLine(row))
        return;
    Document::Removal what = Document::Removal::Line;
    if (!ui::guarded(this, [&] {
            what = m_doc->removeLine(row);
            // Recomputed by the same rule as when the document was opened.
            if (m_doc->lineCount() > 0)
                applyAccountLock(accountLockedNow());
        }))
        return;
    // A dispatch note's removal deletes several lines and reopens the note. refreshAll re-reads
    // everything and recomputes the lock, including when no lines remain.
    if (what == Document::Removal::DispatchNote) {
        refreshAll();
        ui::MessageService::info(QStringLiteral("Bağlı İrsaliye İptal Edildi."), this);
    }
}

void DocumentEditor::bt_stok_kartClick()
{
    const int row = m_grid->currentSourceRow();
    // With no current row, or a line without a product, stokId stays null and the message is
    // shown.
    const QVariant stokId = row >= 0 ? m_doc->lines()->value(row, QStringLiteral("STOK_ID")) : QVariant();
    if (stokId.isNull()) {
        ui::MessageService::info(QStringLiteral("Kayıt bulunumadı !"), this);
        return;
    }
    ui::guarded(this, [&] { TFrm_Stok_Kart::open(master::CardMode::View, stokId, this); });
}

void DocumentEditor::bt_cari_kartClick()
{
    const QVariant cari = m_doc->headerValue(QStringLiteral("CARI_ID"));
    if (cari.isNull() || cari.toLongLong() == 0) {
        ui::MessageService::info(QStringLiteral("Kayıt bulunumadı !"), this);
        return;
    }
    ui::guarded(this, [&] { TFrm_Cari_Kart::open(master::CardMode::View, cari, this); });
}

void DocumentEditor::bt_yeni_cariClick()
{
    ui::guarded(this, [&] {
        TFrm_DataModule* dm = TFrm_DataModule::instance();
        if (TFrm_Cari_Kart::open(master::CardMode::New, {}, this) != QDialog::Accepted)
            return;
        // The new account's ID is read from the data module's Tbl_Cari_Kart after the card was
        // accepted. The lookup is refreshed so the combo can show it; a view-only document only
        // gets the refresh.
        const QVariant id = dm->Tbl_Cari_Kart->value(QStringLiteral("ID"));
        m_cariLkp->refresh();
        if (!id.isNull() && !m_doc->isViewOnly()) {
            m_doc->setHeaderValue(QStringLiteral("CARI_ID"), id);
            m_binder->load();
        }
    });
}

void DocumentEditor::bt_kaydetClick()
{
    if (m_doc->isViewOnly())
        return;
    // A value still being typed is written first.
    if (QWidget* f = focusWidget())
        f->clearFocus();
    // When save fails the window stays open and the document stays open, so the user can correct
    // and retry.
    if (!ui::guarded(this, [&] { m_doc->save(); }))
        return;
    leave(QDialog::Accepted);
}

void DocumentEditor::bt_iptalClick()
{
    // The window closes even when cancel throws; the document still open is then rolled back when
    // the editor is destroyed.
    ui::guarded(this, [&] { m_doc->cancel(); });
    leave(QDialog::Rejected);
}

void DocumentEditor::runModal(DocumentEditor* editor)
{
    // QPointer turns into null if the editor was destroyed during the modal run, and deleting null
    // does nothing. Deleting the editor deletes its Document with it.
    QPointer<DocumentEditor> alive(editor);
    ui::execModal(editor);
    delete alive.data();
}

} // namespace documents
