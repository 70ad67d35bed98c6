/*
 * ReceiptWindow is the modal dialog shared by the account and cash receipt windows. It owns a
 * Receipt, and a HeaderBinder ties that receipt's document to the form on its single tab.
 * Subclasses fill the form through lookupSet, lookupBox, smallButton and addRow, and they load a
 * receipt with startNew, openId or startCopy. Each of these returns false when it fails. runModal
 * calls afterOpen before running the dialog, and afterOpen applies the kind, binder values,
 * read-only state and print buttons. Saving checks the receipt first so that a refusal focuses its
 * field; Yeni saves or cancels the current receipt before starting another kind in the same
 * window.
 */
#include "ledgers/cari_fis_window_p.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "documents/editorkit.h"
#include "store/datamodule.h"
#include "ui/buddies.h"
#include "ui/enterastab.h"
#include "ui/errorbox.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/windows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgers {

ReceiptWindow::ReceiptWindow(store::DocumentTable table, const QString& objectName, const QString& caption, QWidget* parent)
    : ui::ButtonExitDialog(parent)
    , m_receipt(std::make_unique<Receipt>(TFrm_DataModule::instance(), table, this))
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    m_binder = new documents::HeaderBinder(document(), this);

    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cb_tipi"));
    // Each item's data is its tipi; afterOpen selects the item by that value.
    for (const ReceiptKind& k : receiptKinds(table))
        m_kind->addItem(k.shown, k.tipi);
    // Shows the kind, never changes it.
    m_kind->setEnabled(false);
    m_kind->setMinimumWidth(230);
    QFont big = m_kind->font();
    big.setBold(true);
    m_kind->setFont(big);

    m_yeni = new QToolButton(this);
    m_yeni->setObjectName(QStringLiteral("bt_yeni"));
    m_yeni->setText(QStringLiteral("Yeni"));
    m_yeni->setPopupMode(QToolButton::InstantPopup);
    m_yeni->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_yeni->setMinimumWidth(80);
    auto* menu = new QMenu(m_yeni);
    for (const ReceiptKind& k : receiptKinds(table)) {
        QAction* a = menu->addAction(k.menu);
        a->setObjectName(QLatin1String(k.objectName));
        const int tipi = k.tipi;
        // tipi is captured by value, so each menu entry starts its own kind.
        connect(a, &QAction::triggered, this, [this, tipi] { yeniClick(tipi); });
    }
    m_yeni->setMenu(menu);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pc_fis"));
    m_page = new QWidget(m_tabs);
    m_form = new QFormLayout(m_page);
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_tabs->addTab(m_page, QStringLiteral("Fiş Bilgileri"));

    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // autoDefault is off so that Enter does not press the button.
        b->setAutoDefault(false);
        return b;
    };
    m_yazdir = button(QStringLiteral("Yazdır"), "bt_yazdir");
    m_tasarla = button(QStringLiteral("Çıktı Tasarla"), "bt_cikti_tasarla");
    m_kaydet = button(QStringLiteral("Kaydet"), "bt_kaydet");
    m_iptal = button(QStringLiteral("İptal"), "bt_iptal");

    auto* top = new QHBoxLayout;
    top->addWidget(m_kind);
    top->addStretch();
    top->addWidget(m_yeni);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_yazdir);
    bottom->addWidget(m_tasarla);
    bottom->addStretch();
    bottom->addWidget(m_kaydet);
    bottom->addWidget(m_iptal);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_tabs, 1);
    main->addLayout(bottom);

    connect(m_kaydet, &QPushButton::clicked, this, &ReceiptWindow::bt_kaydetClick);
    connect(m_iptal, &QPushButton::clicked, this, &ReceiptWindow::bt_iptalClick);
    connect(m_yazdir, &QPushButton::clicked, this, &ReceiptWindow::bt_yazdirClick);
    connect(m_tasarla, &QPushButton::clicked, this, &ReceiptWindow::bt_cikti_tasarlaClick);
    // Any change to the document's header reruns headerShown.
    connect(document(), &documents::Document::headerChanged, this, [this] { headerShown(); });
    ui::EnterAsTab::install(this);
}

ReceiptWindow::~ReceiptWindow() = default;

data::DataSet* ReceiptWindow::lookupSet(const QString& sql)
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    auto* ds = new data::DataSet(dm->IBDatabase, dm->Tr_List, this);
    ds->setSelectSql(sql);
    ds->setReadOnly(true);
    // Errors while opening the lookup are reported against the parent widget.
    ui::guarded(parentWidget(), [&] { ds->open(); });
    return ds;
}

ui::LookupCombo* ReceiptWindow::lookupBox(const char* name, data::DataSet* set, const QString& nameField)
{
    auto* box = new ui::LookupCombo(m_page);
    box->setObjectName(QLatin1String(name));
    // Rows are matched by their ID column and shown by nameField.
    box->setLookupModel(new data::DataSetModel(set, box), QStringLiteral("ID"), nameField);
    box->setClearable(true);
    box->setMinimumWidth(300);
    return box;
}

QPushButton* ReceiptWindow::smallButton(const char* name, const QString& tip)
{
    auto* b = new QPushButton(QStringLiteral("+"), m_page);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    b->setAutoDefault(false);
    b->setFixedWidth(28);
    // NoFocus keeps the "+" buttons out of the focus chain between fields.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* ReceiptWindow::addRow(const char* labelName, const QString& label, QWidget* field)
{
    auto* l = new QLabel(label, m_page);
    l->setObjectName(QLatin1String(labelName));
    m_form->addRow(l, field);
    return l;
}

bool ReceiptWindow::startNew(int tipi)
{
    return ui::guarded(parentWidget(), [&] { document()->start(tipi); });
}

bool ReceiptWindow::openId(const QVariant& id, documents::OpenMode mode)
{
    bool found = false;
    // There are three outcomes: a thrown error gives false; no such receipt shows "Kayıt
    // bulunamadı !" and gives false; otherwise the result is true.
    if (!ui::guarded(parentWidget(), [&] { found = document()->open(id, mode); }))
        return false;
    if (!found)
        ui::MessageService::info(QStringLiteral("Kayıt bulunamadı !"), parentWidget());
    return found;
}

bool ReceiptWindow::startCopy(const QVariant& id)
{
    return ui::guarded(parentWidget(), [&] { m_receipt->startCopy(id); });
}

void ReceiptWindow::runModal(ReceiptWindow* w)
{
    // The window may be deleted while the dialog runs, so the delete goes through the QPointer.
    // Deleting null does nothing.
    QPointer<ReceiptWindow> alive(w);
    w->afterOpen();
    ui::execModal(w);
    delete alive.data();
}

void ReceiptWindow::afterOpen()
{
    const int tipi = document()->tipi();
    // findData returns -1 for a kind the box lacks, which leaves the box blank.
    m_kind->setCurrentIndex(m_kind->findData(tipi));
    showKind(tipi);
    ui::linkCaptions(this);
    m_binder->load();
    headerShown();
    const bool view = document()->isViewOnly();
    m_binder->setReadOnly(view);
    m_kaydet->setEnabled(!view);
    m_yeni->setEnabled(!view);
    // Only buttons on the form page, such as the "+" buttons, are disabled here; the bottom row
    // lives on the dialog itself.
    for (QPushButton* b : m_page->findChildren<QPushButton*>())
        b->setEnabled(!view);
    // Kinds without a template hide both print buttons.
    const bool printable = !receiptTemplate(document()->table(), tipi).isEmpty();
    m_yazdir->setVisible(printable);
    m_tasarla->setVisible(printable);
    m_tabs->setCurrentIndex(0);
    if (QWidget* date = m_binder->editorOf(QStringLiteral("TARIH")))
        date->setFocus(Qt::OtherFocusReason);
}

bool ReceiptWindow::trySave()
{
    // Checking here, before save, allows the refused field to be focused; save would otherwise
    // throw ReceiptRefused.
    const Refusal r = m_receipt->check();
    if (r != Refusal::None) {
        ui::MessageService::warning(refusalText(r), this);
        // The editors live on tab 0, so it is shown before focusing.
        m_tabs->setCurrentIndex(0);
        if (QWidget* w = m_binder->editorOf(refusalField(r)))
            w->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Errors from the commit are handled by ui::guarded, and the result is false.
    return ui::guarded(this, [&] { m_receipt->save(); });
}

void ReceiptWindow::bt_kaydetClick()
{
    if (document()->isViewOnly())
        return;
    // A value still being typed is written first.
    if (QWidget* f = focusWidget())
        f->clearFocus();
    if (!trySave())
        return;
    leave(QDialog::Accepted);
}

void ReceiptWindow::bt_iptalClick()
{
    // The window closes as rejected even when cancel fails.
    ui::guarded(this, [&] { document()->cancel(); });
    leave(QDialog::Rejected);
}

void ReceiptWindow::yeniClick(int tipi)
{
    if (document()->isViewOnly())
        return;
    if (QWidget* f = focusWidget())
        f->clearFocus();
    // Yes is the default answer. Cancel keeps the current receipt, Yes saves it (stopping on a
    // refusal), and No discards it.
    const ui::MessageButton answer =
        ui::MessageService::show({QStringLiteral("Onay"), QStringLiteral("Ekrandaki fiş kaydedilsin mi ?"), ui::MessageIcon::Question,
                                  ui::MessageButton::Yes | ui::MessageButton::No | ui::MessageButton::Cancel, ui::MessageButton::Yes},
                                 this);
    if (answer == ui::MessageButton::Cancel)
        return;
    if (answer == ui::MessageButton::Yes) {
        if (!trySave())
            return;
    } else if (!ui::guarded(this, [&] { document()->cancel(); })) {
        return;
    }
    if (!ui::guarded(this, [&] { document()->start(tipi); })) {
        // If the new kind cannot start, the window closes, since no document is left to show.
        leave(QDialog::Rejected);
        return;
    }
    // afterOpen is rerun so that the kind box, values and print buttons match the new kind.
    afterOpen();
}

void ReceiptWindow::bt_yazdirClick() { print(false); }
void ReceiptWindow::bt_cikti_tasarlaClick() { print(true); }

void ReceiptWindow::print(bool design)
{
    // Clearing focus writes a value still being typed before the report reads the document.
    if (QWidget* f = focusWidget())
        f->clearFocus();
    const QString file = receiptTemplate(document()->table(), document()->tipi());
    TFrm_DataModule_Rapor* rp = TFrm_DataModule_Rapor::instance();
    // Nothing happens when the kind has no template or when no report module instance exists.
    if (file.isEmpty() || !rp)
        return;
    ui::guarded(this, [&] {
        const auto sources = receiptSources(*document(), rp);
        // The output variables are set before design or preview so that the template sees them.
        rp->setOutputVariables(receiptVariables(*document()));
        if (design)
            rp->design(file, sources, this);
        else
            rp->preview(file, sources, this);
    });
}

} // namespace ledgers
