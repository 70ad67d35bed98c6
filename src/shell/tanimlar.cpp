/*
 * Builds the settings dialog over the data module's settings row Tbl_Tanimlar. bind() ties each
 * editor to one column: the user's changes are written into the row, and a loader is recorded that
 * copies the column back into the editor. loadRow() runs every loader with m_loading set, so those
 * copies are not written back. Pages registered through addSettingsPage() become tabs after a
 * "Genel" tab. "Kaydet" saves them before posting and committing the row; "İptal" cancels the edit
 * and rolls back.
 */
#include "shell/tanimlar.h"

#include "data/datasetmodel.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "ui/enterastab.h"
#include "ui/errorbox.h"
#include "ui/lookup.h"
#include "ui/lookupcombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
TFrm_DataModule* dm() { return TFrm_DataModule::instance(); }

// A function-local static, so a registration made before any dialog exists still finds the list.
// The order of registration is the order of the tabs.
QList<QPair<QString, shell::SettingsPageFactory>>& pageFactories()
{
    static QList<QPair<QString, shell::SettingsPageFactory>> pages;
    return pages;
}
} // namespace

// A repeated name replaces the factory in place, so the page keeps its first position among the
// tabs; a new name is appended.
void shell::addSettingsPage(const QString& name, SettingsPageFactory factory)
{
    for (auto& [n, f] : pageFactories())
        if (n == name) {
            f = std::move(factory);
            return;
        }
    pageFactories().append({name, std::move(factory)});
}

TFrm_Tanimlar::TFrm_Tanimlar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrm_Tanimlar"));
    setWindowTitle(QStringLiteral("Ayarlar"));

    // Opens the lookup datasets and the settings before the models and the first loadRow() below
    // read them.
    ui::guarded(this, [this] { FormCreate(); });
    m_depoModel = new data::DataSetModel(dm()->Tbl_Depo_Lkp, this);
    m_kasaModel = new data::DataSetModel(dm()->Tbl_Kasa, this);
    m_cariModel = new data::DataSetModel(dm()->Tbl_Cari_Lkp, this);
    // The two warehouse boxes share one Lookup, and so do the two cash-box boxes.
    auto* depolar = new ui::Lookup(this);
    depolar->setModel(m_depoModel, QStringLiteral("ID"), QStringLiteral("DEPO_ADI"));
    auto* kasalar = new ui::Lookup(this);
    kasalar->setModel(m_kasaModel, QStringLiteral("ID"), QStringLiteral("KASA"));
    auto* cariler = new ui::Lookup(this);
    cariler->setModel(m_cariModel, QStringLiteral("ID"), QStringLiteral("UNVANI"));

    auto* genel = new QGroupBox(QStringLiteral("Genel Ayarlar "), this);
    auto* g = new QFormLayout(genel);
    g->addRow(QStringLiteral("Fiyat Ondalık Hane :"), decimalsBox("cb_para_ondalik", 6));
    g->addRow(QStringLiteral("Miktar Ondalık Hane :"), decimalsBox("cb_miktar_ondalik", 4));
    g->addRow(QStringLiteral("Varsayılan Depo :"), lookupBox("lk_depo", depolar));
    // The withholding rate is entered as a numerator and a denominator in two spin boxes.
    auto* tevkifat = new QHBoxLayout;
    tevkifat->addWidget(wholeNumber("sp_tevkifat_pay"));
    tevkifat->addWidget(new QLabel(QStringLiteral("/"), genel));
    tevkifat->addWidget(wholeNumber("sp_tevkifat_payda"));
    g->addRow(QStringLiteral("Tevkifat Oranı :"), tevkifat);
    g->addRow(QStringLiteral("Fatura No :"), textBox("ed_fatura_no"));
    g->addRow(QStringLiteral("İrsaliye No :"), textBox("ed_irsaliye_no"));
    g->addRow(QStringLiteral("Sipariş No :"), textBox("ed_siparis_no"));
    g->addRow(QStringLiteral("Varsayılan KDV Oranı :"), wholeNumber("sp_varsayilan_kdv"));
    g->addRow(QStringLiteral("Hızlı Satış  No :"), textBox("ed_hizli_satis_no"));

    auto* hizli = new QGroupBox(QStringLiteral("Hızlı Satış Ayarlar "), this);
    auto* h = new QFormLayout(hizli);
    h->addRow(QStringLiteral("Varsayılan Depo :"), lookupBox("lk_hizli_satis_depo", depolar));
    h->addRow(QStringLiteral("Varsayılan Cari Hesap:"), lookupBox("lk_hizli_satis_cari", cariler));
    h->addRow(QStringLiteral("Varsayılan Nakit Kasa :"), lookupBox("lk_nakit_kasa", kasalar));
    h->addRow(QStringLiteral("Varsayılan K.Kartı Kasa :"), lookupBox("lk_kredi_karti_kasa", kasalar));

    auto* etiket = new QGroupBox(QStringLiteral("Stok Fiyat Etiket"), this);
    auto* e = new QFormLayout(etiket);
    e->addRow(QStringLiteral("Fiyat 1 Etiket Adı :"), textBox("ed_ozel_fiyat_1"));
    e->addRow(QStringLiteral("Fiyat 2 Etiket Adı :"), textBox("ed_ozel_fiyat_2"));
    e->addRow(QStringLiteral("Fiyat 3 Etiket Adı :"), textBox("ed_ozel_fiyat_3"));
    auto* acilis = new QCheckBox(QStringLiteral("Açılışta Hızlı Satış Ekranı Açılsın."), etiket);
    acilis->setObjectName(QStringLiteral("chk_acilis_hizlisatis"));
    e->addRow(acilis);

    // Maps object names to settings columns. bind() finds each editor by the name given when it
    // was built. If a name differs on one side, findChild returns null, no branch of bind()
    // matches, and that editor stays unbound.
    const QList<QPair<const char*, const char*>> columns = {
        {"cb_para_ondalik", "PARA_ONDALIK"},       {"cb_miktar_ondalik", "MIKTAR_ONDALIK"},
        {"lk_depo", "DEPO_ID"},                    {"sp_tevkifat_pay", "TEVKIFAT_PAY"},
        {"sp_tevkifat_payda", "TEVKIFAT_PAYDA"},   {"ed_fatura_no", "FATURA_NO"},
        {"ed_irsaliye_no", "IRSALIYE_NO"},         {"ed_siparis_no", "SIPARIS_NO"},
        {"sp_varsayilan_kdv", "VARSAYILAN_KDV"},   {"ed_hizli_satis_no", "HIZLI_SATIS_NO"},
        {"lk_hizli_satis_depo", "HIZLI_SATIS_DEPO"}, {"lk_hizli_satis_cari", "HIZLI_SATIS_CARI"},
        {"lk_nakit_kasa", "NAKIT_KASA"},           {"lk_kredi_karti_kasa", "KREDI_KARTI_KASA"},
        {"ed_ozel_fiyat_1", "OZEL_FIYAT_1"},       {"ed_ozel_fiyat_2", "OZEL_FIYAT_2"},
        {"ed_ozel_fiyat_3", "OZEL_FIYAT_3"},       {"chk_acilis_hizlisatis", "ACILIS_HIZLISATIS"},
    };
    for (const auto& [name, column] : columns)
        bind(QString::fromLatin1(column), findChild<QWidget*>(QString::fromLatin1(name)));

    auto* kaydet = new QPushButton(QStringLiteral("Kaydet"), this);
    kaydet->setObjectName(QStringLiteral("bt_kaydet"));
    auto* iptal = new QPushButton(QStringLiteral("İptal"), this);
    iptal->setObjectName(QStringLiteral("bt_iptal"));
    // Auto-default is off, so neither button becomes the default button that a focused Enter would
    // press.
    for (QPushButton* b : {kaydet, iptal})
        b->setAutoDefault(false);
    connect(kaydet, &QPushButton::clicked, this, &TFrm_Tanimlar::bt_kaydetClick);
    connect(iptal, &QPushButton::clicked, this, &TFrm_Tanimlar::bt_iptalClick);

    auto* right = new QVBoxLayout;
    right->addWidget(hizli);
    right->addWidget(etiket);
    right->addStretch();
    auto* groups = new QHBoxLayout;
    groups->addWidget(genel);
    groups->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(kaydet);
    buttons->addWidget(iptal);
    auto* layout = new QVBoxLayout(this);
    // With no registered pages, the groups sit directly in the dialog. Otherwise they go into a
    // "Genel" tab, and each page follows with the object name "tab_" plus its registered name.
    if (pageFactories().isEmpty()) {
        layout->addLayout(groups);
    } else {
        auto* tabs = new QTabWidget(this);
        tabs->setObjectName(QStringLiteral("tab_ayarlar"));
        auto* general = new QWidget(tabs);
        general->setLayout(groups);
        tabs->addTab(general, QStringLiteral("Genel"));
        for (const auto& [name, factory] : pageFactories()) {
            shell::SettingsPage* page = factory.make(tabs);
            page->setObjectName(QStringLiteral("tab_") + name);
            tabs->addTab(page, factory.title);
            m_pages << page;
        }
        layout->addWidget(tabs);
    }
    layout->addLayout(buttons);

    ui::EnterAsTab::install(this);
    // Fills the editors once every binding exists. A reset reloads them all. A rowChanged reloads
    // only when the change did not come from loading and no edit is pending, so text being typed
    // is not overwritten.
    loadRow();
    connect(dm()->Tbl_Tanimlar, &data::DataSet::reset, this, &TFrm_Tanimlar::loadRow);
    connect(dm()->Tbl_Tanimlar, &data::DataSet::rowChanged, this, [this] {
        if (!m_loading && !dm()->Tbl_Tanimlar->isEditing())
            loadRow();
    });
    adjustSize();
    // Fixed at the laid-out size, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

TFrm_Tanimlar::~TFrm_Tanimlar() = default;

void TFrm_Tanimlar::FormCreate()
{
    dm()->Tbl_Depo_Lkp->open();
    dm()->Tbl_Kasa->open();
    dm()->Tbl_Cari_Lkp->open();
    dm()->openSettings();
}

QComboBox* TFrm_Tanimlar::decimalsBox(const char* name, int max)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // Offers the items 0 to max. The box stays editable, and typed text is limited to whole
    // numbers from 0 to 99 by the validator.
    for (int i = 0; i <= max; ++i)
        box->addItem(QString::number(i));
    box->setValidator(new QIntValidator(0, 99, box));
    return box;
}

QSpinBox* TFrm_Tanimlar::wholeNumber(const char* name)
{
    auto* box = new QSpinBox(this);
    box->setObjectName(QString::fromLatin1(name));
    // Allows up to nine digits, shown with group separators and right-aligned.
    box->setRange(0, 999999999);
    box->setGroupSeparatorShown(true);
    box->setAlignment(Qt::AlignRight);
    return box;
}

QLineEdit* TFrm_Tanimlar::textBox(const char* name)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    // Text settings are cut at 50 characters.
    box->setMaxLength(50);
    return box;
}

ui::LookupCombo* TFrm_Tanimlar::lookupBox(const char* name, ui::Lookup* lookup)
{
    auto* box = new ui::LookupCombo(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setLookup(lookup);
    box->setMinimumWidth(220);
    return box;
}

void TFrm_Tanimlar::bind(const QString& column, QWidget* editor)
{
    data::DataSet* row = dm()->Tbl_Tanimlar;
    // Ignores a change while loading, or when the row is closed or has no current row. Otherwise
    // it writes the value into the column under ui::guarded.
    auto store = [this, row, column](const QVariant& value) {
        if (m_loading || !row->isOpen() || row->currentRow() < 0)
            return;
        ui::guarded(this, [&] { row->setValue(column, value); });
    };
    // A LookupCombo is a QComboBox too, so it goes first.
    if (auto* lk = qobject_cast<ui::LookupCombo*>(editor)) {
        // The selected key, not the caption shown, is what goes into the column.
        connect(lk, &ui::LookupCombo::keyChanged, this, [store](const QVariant& key) { store(key); });
        m_loaders.append([lk, row, column] { lk->setKey(row->value(column)); });
    } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // Text that is not a whole number, empty included, stores null; "3" stores 3.
        connect(box, &QComboBox::editTextChanged, this, [store](const QString& text) {
            bool ok = false;
            const int v = text.toInt(&ok);
            store(ok ? QVariant(v) : QVariant());
        });
        m_loaders.append([box, row, column] {
            const QVariant v = row->value(column);
            // A null column shows as empty text rather than "0".
            box->setEditText(v.isNull() ? QString() : QString::number(v.toInt()));
        });
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        connect(spin, &QSpinBox::valueChanged, this, [store](int v) { store(v); });
        // The stored value is rounded for the spin box: 18.0 shows 18, and 2.5 shows 3.
        m_loaders.append([spin, row, column] { spin->setValue(qRound(row->value(column).toDouble())); });
    } else if (auto* check = qobject_cast<QCheckBox*>(editor)) {
        // Stores the flag text codes::flag gives for the state; the loader reads it back through
        // codes::isTrue.
        connect(check, &QCheckBox::toggled, this, [store](bool on) { store(QString(codes::flag(on))); });
        m_loaders.append([check, row, column] { check->setChecked(codes::isTrue(row->value(column))); });
    } else if (auto* text = qobject_cast<QLineEdit*>(editor)) {
        // textEdited fires only on the user's typing, not on the loader's setText. Emptied text
        // stores null.
        connect(text, &QLineEdit::textEdited, this, [store](const QString& t) { store(t.isEmpty() ? QVariant() : QVariant(t)); });
        m_loaders.append([text, row, column] { text->setText(row->value(column).toString()); });
    }
}

void TFrm_Tanimlar::loadRow()
{
    // While this is set, every store() returns early, so signals raised by the loaders write
    // nothing back.
    m_loading = true;
    for (const auto& load : m_loaders)
        load();
    m_loading = false;
}

void TFrm_Tanimlar::bt_kaydetClick()
{
    // Every page saves first. If any refuses, the row is neither posted nor committed, and the
    // dialog stays open.
    for (shell::SettingsPage* page : m_pages)
        if (!page->save())
            return;
    ui::guarded(this, [this] {
        TFrm_DataModule* d = dm();
        if (d->Tbl_Tanimlar->isEditing())
            d->Tbl_Tanimlar->post();
        // A pending edit is posted first so the commit includes it. The refresh then rereads the
        // row, and the two decimal routines run on the new values.
        d->Tr_Edit1->commitRetaining();
        d->Tbl_Tanimlar->refresh();
        d->Para_Ondalik();
        d->Miktar_Ondalik();
        // Tells done() that the row has already been settled, so it cancels nothing.
        m_finished = true;
        close();
    });
}

void TFrm_Tanimlar::bt_iptalClick()
{
    ui::guarded(this, [this] {
        TFrm_DataModule* d = dm();
        // Drops a pending edit, rolls back what the transaction holds, and rereads the row. The
        // pages are not saved.
        if (d->Tbl_Tanimlar->isEditing())
            d->Tbl_Tanimlar->cancel();
        d->Tr_Edit1->rollbackRetaining();
        d->Tbl_Tanimlar->refresh();
        m_finished = true;
        close();
    });
}

// Every way of closing the dialog passes here. Each time, the warehouse lookup opened by
// FormCreate() is closed before the base class finishes the close.
void TFrm_Tanimlar::done(int result)
{
    ui::guarded(this, [this] {
        // Closed without "Kaydet" or "İptal": what was typed is dropped, the transaction left alone.
        if (!m_finished && dm()->Tbl_Tanimlar->isEditing())
            dm()->Tbl_Tanimlar->cancel();
        dm()->Tbl_Depo_Lkp->close();
    });
    QDialog::done(result);
}
