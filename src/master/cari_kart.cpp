/*
 * Builds the account card on the data module's Tbl_Cari_Kart dataset. It has general, contact and
 * e-invoice tabs plus the inherited notes tab, all bound to the dataset's columns through the
 * field binder, and a group lookup fed from Tbl_Cari_Grup. The static open and create call prepare
 * to put the dataset on the mode's row, then build the card and run it modally; create returns the
 * committed key only when the card is accepted. The group dataset is opened here when it is
 * closed, and the destructor closes it only in that case. After a commit the account list is
 * re-read, along with the account lookup dataset when it is open.
 */
#include "master/cari_kart.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "master/cari_liste.h"
#include "master/grup.h"
#include "store/datamodule.h"
#include "ui/connectguarded.h"
#include "ui/lookupcombo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using master::CardMode;
using master::lineEdit;

namespace {

QPlainTextEdit* memo(const char* name, QWidget* parent)
{
    auto* e = new QPlainTextEdit(parent);
    e->setObjectName(QLatin1String(name));
    // Tab leaves the memo instead of typing a tab character, so focus moves through the card as it
    // does over the line edits.
    e->setTabChangesFocus(true);
    return e;
}

QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The 4-pixel top margin moves a top-aligned caption down toward the first text line of the
    // editor beside it.
    l->setContentsMargins(0, 4, 0, 0);
    return l;
}

// Captions on the left, editors taking the width, spare height below.
void addRows(QGridLayout* grid, QWidget* page, const QList<QPair<QString, QWidget*>>& rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(label(rows[i].first, page), i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    // The stretch row sits one past the last row and takes all spare height; for the eleven
    // general rows that is row 11.
    grid->setRowStretch(int(rows.size()), 1);
    grid->setColumnStretch(1, 1);
}

} // namespace

QVariant TFrm_Cari_Kart::prepare(CardMode mode, const QVariant& id)
{
    return CardWindow::prepare(TFrm_DataModule::instance()->Tbl_Cari_Kart, mode, id);
}

int TFrm_Cari_Kart::open(CardMode mode, const QVariant& id, QWidget* parent)
{
    // prepare's returned key is not used, because the card works on whatever row prepare left
    // current; the result is the dialog code.
    prepare(mode, id);
    TFrm_Cari_Kart card(mode, parent);
    return card.exec();
}

QVariant TFrm_Cari_Kart::create(QWidget* parent)
{
    prepare(CardMode::New);
    TFrm_Cari_Kart card(CardMode::New, parent);
    // The key comes from the card, not the shared dataset, and is NULL when the card was left
    // through İptal.
    return card.exec() == QDialog::Accepted ? card.savedKey() : QVariant();
}

TFrm_Cari_Kart::TFrm_Cari_Kart(CardMode mode, QWidget* parent)
    : CardWindow(TFrm_DataModule::instance()->Tbl_Cari_Kart, mode, parent)
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    setObjectName(QStringLiteral("TFrm_Cari_Kart"));
    setWindowTitle(QStringLiteral("Cari Hesap Kartı"));
    // m_openedGroups records that this card opened the group dataset, so one opened elsewhere is
    // not closed by the destructor.
    if (!dm->Tbl_Cari_Grup->isOpen()) {
        dm->Tbl_Cari_Grup->open();
        m_openedGroups = true;
    }
    master::FieldBinder& b = binder();
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pc_cari"));

    // --- Genel Bilgiler
    auto* genel = new QWidget(tabs);
    auto* g = new QGridLayout(genel);
    auto* kodu = lineEdit("ed_kodu", 50, genel);
    auto* unvani = lineEdit("ed_unvani", 250, genel);
    auto* grup = new ui::LookupCombo(genel);
    grup->setObjectName(QStringLiteral("cb_cari_grup"));
    grup->setClearable(true);
    // Groups are listed by PR_NAME and stored by PR_ID.
    grup->setLookupModel(new data::DataSetModel(dm->Tbl_Cari_Grup, this), QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));
    auto* btGrup = new QPushButton(QStringLiteral("..."), genel);
    btGrup->setObjectName(QStringLiteral("bt_cari_grup"));
    btGrup->setFixedWidth(28);
    btGrup->setAutoDefault(false);
    // The "..." button stays out of the Tab order, and in View it is disabled so groups cannot be
    // edited from a read-only card.
    btGrup->setFocusPolicy(Qt::NoFocus);
    btGrup->setEnabled(!isViewOnly());
    ui::connectGuarded(btGrup, &QPushButton::clicked, this, [this] { TFrm_Cari_Grup::open(this); });
    auto* grupRow = new QWidget(genel);
    auto* gr = new QHBoxLayout(grupRow);
    gr->setContentsMargins(0, 0, 0, 0);
    gr->addWidget(grup, 1);
    gr->addWidget(btGrup);
    auto* aciklama = memo("me_aciklama", genel);
    // A fixed 60-pixel height keeps the memo from taking the spare height that addRows gives to
    // the row below the last.
    aciklama->setFixedHeight(60);
    auto* adres = lineEdit("ed_adres", 250, genel);
    auto* adresDevami = lineEdit("ed_adres_devami", 250, genel);
    auto* sehir = lineEdit("ed_sehir", 100, genel);
    auto* tel1 = lineEdit("ed_telefon_1", 30, genel);
    auto* tel2 = lineEdit("ed_telefon_2", 30, genel);
    auto* vd = lineEdit("ed_vergi_dairesi", 100, genel);
    auto* vno = lineEdit("ed_vergi_no", 50, genel);
    const QList<QPair<QString, QWidget*>> genelRows = {
        {QStringLiteral("Cari Kodu :"), kodu},
        {QStringLiteral("Cari Ünvanı :"), unvani},
        {QStringLiteral("Cari Grubu :"), grupRow},
        {QStringLiteral("Açıklama :"), aciklama},
        {QStringLiteral("Adres :"), adres},
        {QStringLiteral("Adres Devamı :"), adresDevami},
        {QStringLiteral("Şehir :"), sehir},
        {QStringLiteral("Telefon 1 :"), tel1},
        {QStringLiteral("Telefon 2 :"), tel2},
        {QStringLiteral("Vergi Dairesi :"), vd},
        {QStringLiteral("VKN / TCKN :"), vno},
    };
    addRows(g, genel, genelRows);
    b.bind(kodu, QStringLiteral("KODU"));
    b.bind(unvani, QStringLiteral("UNVANI"));
    // The combo binds CARI_GRUP_ID, the PR_ID of the chosen group.
    b.bind(grup, QStringLiteral("CARI_GRUP_ID"));
    b.bind(aciklama, QStringLiteral("ACIKLAMA"));
    b.bind(adres, QStringLiteral("ADRES"));
    b.bind(adresDevami, QStringLiteral("ADRES_DEVAMI"));
    b.bind(sehir, QStringLiteral("SEHIR"));
    b.bind(tel1, QStringLiteral("TELEFON_1"));
    b.bind(tel2, QStringLiteral("TELEFON_2"));
    b.bind(vd, QStringLiteral("VERGI_DAIRESI"));
    b.bind(vno, QStringLiteral("VERGI_NO"));
    tabs->addTab(genel, QStringLiteral("Genel Bilgiler"));

    // --- İletişim Bilgisi
    auto* iletisim = new QWidget(tabs);
    auto* c = new QGridLayout(iletisim);
    auto* isim = lineEdit("ed_i_isim", 100, iletisim);
    auto* iAdres = memo("me_i_adres", iletisim);
    iAdres->setFixedHeight(60);
    auto* iTel1 = lineEdit("ed_i_telefon_1", 30, iletisim);
    auto* iTel2 = lineEdit("ed_i_telefon_2", 30, iletisim);
    auto* faks = lineEdit("ed_i_faks", 30, iletisim);
    // Within a row the column name matches the editor's object name with its "ed_" dropped, which
    // is how each editor is paired to its column below.
    auto* eposta = lineEdit("ed_i_eposta", 250, iletisim);
    auto* web = lineEdit("ed_i_web", 250, iletisim);
    const QList<QPair<QString, QWidget*>> contactRows = {
        {QStringLiteral("İsim :"), isim},          {QStringLiteral("Adres :"), iAdres},
        {QStringLiteral("Telefon 1 :"), iTel1},    {QStringLiteral("Telefon 2 :"), iTel2},
        {QStringLiteral("Faks :"), faks},          {QStringLiteral("E-Posta :"), eposta},
        {QStringLiteral("Web Sitesi :"), web},
    };
    addRows(c, iletisim, contactRows);
    b.bind(isim, QStringLiteral("I_ISIM"));
    b.bind(iAdres, QStringLiteral("I_ADRES"));
    b.bind(iTel1, QStringLiteral("I_TELEFON_1"));
    b.bind(iTel2, QStringLiteral("I_TELEFON_2"));
    b.bind(faks, QStringLiteral("I_FAKS"));
    b.bind(eposta, QStringLiteral("I_EPOSTA"));
    b.bind(web, QStringLiteral("I_WEB"));
    tabs->addTab(iletisim, QStringLiteral("İletişim Bilgisi"));

    // --- e-Fatura: what the UBL-TR document needs beyond the address above.
    auto* efatura = new QWidget(tabs);
    efatura->setObjectName(QStringLiteral("tab_efatura"));
    auto* e = new QGridLayout(efatura);
    auto* ilce = lineEdit("ed_ilce", 100, efatura);
    auto* ulke = lineEdit("ed_ulke", 100, efatura);
    auto* adi = lineEdit("ed_adi", 100, efatura);
    auto* soyadi = lineEdit("ed_soyadi", 100, efatura);
    auto* mukellef = new QCheckBox(QStringLiteral("e-Fatura mükellefi"), efatura);
    mukellef->setObjectName(QStringLiteral("cb_efatura_mukellefi"));
    // The checkbox is disabled in View here, on top of the binder's read-only state.
    mukellef->setEnabled(!isViewOnly());
    auto* etiket = lineEdit("ed_efatura_etiket", 250, efatura);
    addRows(e, efatura,
            {{QStringLiteral("İlçe :"), ilce},
             {QStringLiteral("Ülke :"), ulke},
             {QStringLiteral("Adı (TCKN ile) :"), adi},
             {QStringLiteral("Soyadı (TCKN ile) :"), soyadi},
             {QString(), mukellef},
             {QStringLiteral("Etiket (isteğe bağlı) :"), etiket}});
    b.bind(ilce, QStringLiteral("ILCE"));
    b.bind(ulke, QStringLiteral("ULKE"));
    b.bind(adi, QStringLiteral("ADI"));
    b.bind(soyadi, QStringLiteral("SOYADI"));
    // The flag is stored as the text "True" or "False", not as a boolean.
    b.bindCheck(mukellef, QStringLiteral("EFATURA_MUKELLEFI"), QStringLiteral("True"), QStringLiteral("False"));
    b.bind(etiket, QStringLiteral("EFATURA_ETIKET"));
    tabs->addTab(efatura, QStringLiteral("e-Fatura"));

    // The notes tab comes last, after the three built here.
    addNotesTab(tabs);

    // "Yeni" puts the caret in the name.
    finishSetup(tabs, unvani);
    // The size is fixed at 560 by 520, which the four tabs share.
    resize(560, 520);
}

TFrm_Cari_Kart::~TFrm_Cari_Kart()
{
    // The group dataset is closed only if this card opened it.
    if (m_openedGroups)
        TFrm_DataModule::instance()->Tbl_Cari_Grup->close();
}

void TFrm_Cari_Kart::afterCommit()
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    // An open list window re-runs its own search. Without one, the list dataset is refreshed only
    // when it is open, so a closed one stays closed.
    if (TFrm_Cari_Liste::instance)
        TFrm_Cari_Liste::instance->refreshResult();
    else if (dm->Tbl_Cari_Liste->isOpen())
        dm->Tbl_Cari_Liste->refresh();
    // The lookup dataset is likewise refreshed only when it is open.
    if (dm->Tbl_Cari_Lkp->isOpen())
        dm->Tbl_Cari_Lkp->refresh();
}
