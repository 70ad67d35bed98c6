/*
 * Defines the product card, a CardWindow over Tbl_Stok_Kart, along with EAN-13 barcode helpers.
 * open() calls prepare() before building the card, so the constructor binds to the row that
 * prepare() set up. The constructor opens any lookup datasets that were closed and records them
 * for the destructor to close. It then builds the general, other-details, picture and notes tabs,
 * binding each editor to a STOK column through binder(). Duplicate barcodes are caught twice:
 * checkBeforeCommit() counts rows with the same barcode, and explainPostError() turns a unique
 * violation into the same message. afterCommit() reloads the stock list if one is open.
 */
#include "master/stok_kart.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/dberror.h"
#include "data/transaction.h"
#include "master/grup.h"
#include "master/stok_liste.h"
#include "master/tanim.h"
#include "store/datamodule.h"
#include "store/numberformat.h"
#include "ui/connectguarded.h"
#include "ui/errorbox.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using master::CardMode;
using master::lineEdit;

namespace master {

// Uses weights 1 and 3 in turn, starting with 1. For 869000000000 the sum is 8·1 + 6·3 + 9·1 = 35.
int ean13CheckDigit(QStringView twelve)
{
    int sum = 0;
    // The loop stops after 12 characters, or sooner if the view is shorter.
    for (int i = 0; i < 12 && i < twelve.size(); ++i)
        sum += twelve[i].digitValue() * (i % 2 == 0 ? 1 : 3); // places 1, 3, 5 ... count once
    // The outer % 10 turns a result of 10 into 0: a sum of 35 gives 5, and a sum of 40 gives 0.
    return (10 - sum % 10) % 10;
}

// Builds 3 fixed and 9 random digits (bounded(9) yields 0 to 8), then appends the check digit,
// giving 13 characters.
QString generateBarcode(QRandomGenerator* rng)
{
    QString code = QStringLiteral("869");
    for (int i = 0; i < 9; ++i)
        code += QChar(u'0' + int(rng->bounded(9)));
    return code + QString::number(ean13CheckDigit(code));
}

} // namespace master

namespace {

// Tab and Enter skip these buttons because they take no focus, and the fixed width keeps them
// small next to their selector.
QPushButton* dotsButton(const char* name, QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedWidth(28);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The widgets are reparented into a new row; buttons get stretch 0 and everything else 1, so the
// editor takes the spare width.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    for (QWidget* x : widgets) {
        x->setParent(w);
        h->addWidget(x, qobject_cast<QPushButton*>(x) ? 0 : 1);
    }
    return w;
}

} // namespace

QVariant TFrm_Stok_Kart::prepare(CardMode mode, const QVariant& id)
{
    return CardWindow::prepare(TFrm_DataModule::instance()->Tbl_Stok_Kart, mode, id, {QStringLiteral("BARKOD")});
}

int TFrm_Stok_Kart::open(CardMode mode, const QVariant& id, QWidget* parent)
{
    // Runs before the card exists, because the constructor binds to whatever row prepare() left
    // current; its return value is not used here.
    prepare(mode, id);
    TFrm_Stok_Kart card(mode, parent);
    return card.exec();
}

TFrm_Stok_Kart::TFrm_Stok_Kart(CardMode mode, QWidget* parent)
    : CardWindow(TFrm_DataModule::instance()->Tbl_Stok_Kart, mode, parent)
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    setObjectName(QStringLiteral("TFrm_Stok_Kart"));
    setWindowTitle(QStringLiteral("Ürün Kartı"));

    // The selectors' lists; opened here, closed with the card.
    for (data::DataSet* ds : {dm->Tbl_Stok_Grup, dm->Tbl_Birim, dm->Tbl_Stok_Tipi, dm->Tbl_Marka, dm->Tbl_Uretici, dm->Tbl_Raf}) {
        // Only datasets that were closed are recorded, so the destructor leaves open any lists
        // that other windows opened.
        if (!ds->isOpen()) {
            ds->open();
            m_opened.append(ds);
        }
    }

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pc_stok"));
    master::FieldBinder& b = binder();

    // --- Genel Bilgiler
    auto* genel = new QWidget(tabs);
    genel->setObjectName(QStringLiteral("ts_genel"));
    auto* g = new QGridLayout(genel);
    auto* barkod = lineEdit("ed_barkod", 50, genel);
    m_barkod = barkod;
    auto* otomatik = new QPushButton(QStringLiteral("Otomatik Barkod Oluştur"), genel);
    otomatik->setObjectName(QStringLiteral("bt_otomatik_barkod"));
    otomatik->setAutoDefault(false);
    auto* stokAdi = lineEdit("ed_stok_adi", 250, genel);
    auto* grup = new ui::LookupCombo(genel);
    grup->setObjectName(QStringLiteral("cb_stok_grup"));
    grup->setClearable(true);
    // The group selector stores PR_ID and shows PR_NAME from Tbl_Stok_Grup.
    grup->setLookupModel(new data::DataSetModel(dm->Tbl_Stok_Grup, this), QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));
    auto* birim = new master::TextLookupCombo(genel);
    birim->setObjectName(QStringLiteral("cb_birim"));
    birim->setSource(dm->Tbl_Birim, QStringLiteral("BIRIM"));
    auto* kdvFormat = new store::NumberFormat(store::NumberFormat::Kind::Money, this);
    kdvFormat->setDecimals(2);
    auto* kdv = new ui::NumberEdit(kdvFormat, genel);
    kdv->setObjectName(QStringLiteral("ed_kdv"));

    int r = 0;
    g->addWidget(label(QStringLiteral("Barkod Kodu :"), genel), r, 0);
    g->addWidget(row(genel, {barkod, otomatik}), r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Ürün Adı :"), genel), r, 0);
    g->addWidget(stokAdi, r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Ürün Grubu :"), genel), r, 0);
    auto* btGrup = dotsButton("bt_stok_grup", genel);
    g->addWidget(row(genel, {grup, btGrup}), r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Birim :"), genel), r, 0);
    auto* btBirim = dotsButton("bt_birim", genel);
    // r is not advanced here, so KDV takes columns 2 to 3 of the Birim row; the exemption code
    // then goes on the next row with columns 0 to 1 left empty.
    g->addWidget(row(genel, {birim, btBirim}), r, 1);
    g->addWidget(label(QStringLiteral("Kdv % :"), genel), r, 2);
    g->addWidget(kdv, r++, 3);
    // The reason a 0 % product is exempt, for its e-Fatura / e-Arşiv lines (e.g. 351).
    auto* muafiyet = lineEdit("ed_kdv_muafiyet_kodu", 50, genel);
    g->addWidget(label(QStringLiteral("Kdv Muafiyet Kodu :"), genel), r, 2);
    g->addWidget(muafiyet, r++, 3);
    b.bind(muafiyet, QStringLiteral("KDV_MUAFIYET_KODU"));
    b.bind(barkod, QStringLiteral("BARKOD"));
    b.bind(stokAdi, QStringLiteral("STOK_ADI"));
    b.bind(grup, QStringLiteral("STOK_GRUP_ID"));
    b.bind(birim, QStringLiteral("BIRIM"));
    b.bind(kdv, QStringLiteral("KDV"));

    // Six prices, each with its VAT state; three captions come from the settings row.
    // The price names as the settings row holds them now, also when another seat renamed them.
    dm->openSettings();
    if (!dm->Tbl_Tanimlar->isEditing())
        dm->Tbl_Tanimlar->refreshCurrent();
    struct Price {
        const char* field;
        const char* flag;
        QString caption;
        const char* edit;
        const char* combo;
    };
    const QList<Price> prices = {
        {"ALIS_FIYAT", "ALIS_KDV_DURUM", QStringLiteral("Alış Fiyatı :"), "ed_alis_fiyat", "cb_alis_kdv_durum"},
        {"SATIS_FIYAT", "SATIS_KDV_DURUM", QStringLiteral("Satış Fiyatı :"), "ed_satis_fiyat", "cb_satis_kdv_durum"},
        {"HIZLI_SATIS_FIYAT", "HIZLI_SATIS_KDV_DURUM", QStringLiteral("Hızlı Satış Fiyatı :"), "ed_hizli_satis_fiyat",
         "cb_hizli_satis_kdv_durum"},
        {"FIYAT_1", "FIYAT_1_KDV_DURUM", QStringLiteral("Fiyat 1 :"), "ed_fiyat_1", "cb_fiyat_1_kdv_durum"},
        {"FIYAT_2", "FIYAT_2_KDV_DURUM", QStringLiteral("Fiyat 2 :"), "ed_fiyat_2", "cb_fiyat_2_kdv_durum"},
        {"FIYAT_3", "FIYAT_3_KDV_DURUM", QStringLiteral("Fiyat 3 :"), "ed_fiyat_3", "cb_fiyat_3_kdv_durum"},
    };
    auto* priceBox = new QWidget(genel);
    auto* pg = new QGridLayout(priceBox);
    pg->setContentsMargins(0, 8, 0, 0);
    for (int i = 0; i < prices.size(); ++i) {
        QString caption = prices[i].caption;
        if (i >= 3) {
            // i - 2 maps rows 3 to 5 onto OZEL_FIYAT_1 to OZEL_FIYAT_3 (for example, i = 4 reads
            // OZEL_FIYAT_2); custom names get " :" added to match the default captions.
            const QString own = dm->Tbl_Tanimlar->value(QStringLiteral("OZEL_FIYAT_%1").arg(i - 2)).toString().trimmed();
            if (!own.isEmpty())
                caption = own + QStringLiteral(" :");
        }
        QLabel* l = label(caption, priceBox);
        // The name is derived from the editor's: "ed_alis_fiyat".mid(3) is "alis_fiyat", giving
        // "lb_alis_fiyat".
        l->setObjectName(QStringLiteral("lb_") + QString::fromLatin1(prices[i].edit).mid(3));
        // m_fiyatLabels keeps only the three labels whose text comes from the settings row.
        if (i >= 3)
            m_fiyatLabels.append(l);
        auto* edit = new ui::MoneyEdit(priceBox);
        edit->setObjectName(QLatin1String(prices[i].edit));
        auto* flag = new master::KdvDurumCombo(priceBox);
        flag->setObjectName(QLatin1String(prices[i].combo));
        flag->setMinimumContentsLength(6);
        flag->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        pg->addWidget(l, i, 0);
        pg->addWidget(edit, i, 1);
        pg->addWidget(flag, i, 2);
        b.bind(edit, QLatin1String(prices[i].field));
        b.bind(flag, QLatin1String(prices[i].flag));
    }
    pg->setColumnStretch(1, 1);
    g->addWidget(priceBox, r++, 0, 1, 4);

    auto* kisayol = new QCheckBox(QStringLiteral("Ürünü Kısayola Ekle (Hızlı satış tuşunda göster)"), genel);
    kisayol->setObjectName(QStringLiteral("ch_kisayol"));
    g->addWidget(kisayol, r++, 1, 1, 3);
    // The checkbox is stored as the text "1" or "0".
    b.bindCheck(kisayol, QStringLiteral("KISAYOL"), QStringLiteral("1"), QStringLiteral("0"));

    auto* resimBox = new QWidget(genel);
    auto* rv = new QVBoxLayout(resimBox);
    rv->setContentsMargins(8, 0, 0, 0);
    rv->addWidget(new QLabel(QStringLiteral("Hızlı Satış Kısayol Resmi :"), resimBox));
    auto* resim = new master::PictureBox(resimBox);
    resim->setObjectName(QStringLiteral("im_resim"));
    resim->setFixedSize(120, 150);
    rv->addWidget(resim);
    rv->addStretch();
    // The picture column spans every row filled so far (0 to r - 1) in column 4.
    g->addWidget(resimBox, 0, 4, r, 1);
    // The row below the last field soaks up extra height, keeping the fields at the top.
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    b.bind(resim, QStringLiteral("RESIM"));
    tabs->addTab(genel, QStringLiteral("Genel Bilgiler"));

    // --- Diğer Bilgiler
    auto* diger = new QWidget(tabs);
    diger->setObjectName(QStringLiteral("ts_diger"));
    auto* d = new QGridLayout(diger);
    auto* minimum = new ui::QuantityEdit(diger);
    minimum->setObjectName(QStringLiteral("ed_minimum"));
    auto* maksimum = new ui::QuantityEdit(diger);
    maksimum->setObjectName(QStringLiteral("ed_maksimum"));
    auto* raf = new master::TextLookupCombo(diger);
    raf->setObjectName(QStringLiteral("cb_raf"));
    raf->setSource(dm->Tbl_Raf, QStringLiteral("RAF"));
    auto* goz = lineEdit("ed_goz", 50, diger);
    auto* ozel1 = lineEdit("ed_ozelkod1", 50, diger);
    auto* ozel2 = lineEdit("ed_ozelkod2", 50, diger);
    auto* ozel3 = lineEdit("ed_ozelkod3", 50, diger);
    auto* agirlikFormat = new store::NumberFormat(store::NumberFormat::Kind::Quantity, this);
    agirlikFormat->setDecimals(4);
    auto* agirlik = new ui::NumberEdit(agirlikFormat, diger);
    agirlik->setObjectName(QStringLiteral("ed_agirlik"));
    auto* stokKodu = lineEdit("ed_stok_kodu", 50, diger);
    auto* ureticiKodu = lineEdit("ed_uretici_kodu", 50, diger);
    auto* marka = new master::TextLookupCombo(diger);
    marka->setObjectName(QStringLiteral("cb_marka"));
    marka->setSource(dm->Tbl_Marka, QStringLiteral("MARKA"));
    auto* model = lineEdit("ed_model", 100, diger);
    auto* uretici = new master::TextLookupCombo(diger);
    uretici->setObjectName(QStringLiteral("cb_uretici"));
    uretici->setSource(dm->Tbl_Uretici, QStringLiteral("URETICI"));
    auto* tipi = new master::TextLookupCombo(diger);
    tipi->setObjectName(QStringLiteral("cb_stok_tipi"));
    tipi->setSource(dm->Tbl_Stok_Tipi, QStringLiteral("STOK_TIPI"));
    auto* btRaf = dotsButton("bt_raf", diger);
    auto* btMarka = dotsButton("bt_marka", diger);
    auto* btUretici = dotsButton("bt_uretici", diger);
    auto* btTipi = dotsButton("bt_urun_tipi", diger);

    const QList<QPair<QString, QWidget*>> left = {
        {QStringLiteral("Minimum Miktar :"), minimum},
        {QStringLiteral("Maksimum  Miktar :"), maksimum},
        {QStringLiteral("Raf :"), row(diger, {raf, btRaf})},
        {QStringLiteral("Göz :"), goz},
        {QStringLiteral("Özel Alan 1 :"), ozel1},
        {QStringLiteral("Özel Alan 2 :"), ozel2},
        {QStringLiteral("Özel Alan 3 :"), ozel3},
    };
    const QList<QPair<QString, QWidget*>> right = {
        {QStringLiteral("Ağırlık :"), agirlik},
        {QStringLiteral("Ürün Kodu :"), stokKodu},
        {QStringLiteral("Üretici Kodu :"), ureticiKodu},
        {QStringLiteral("Marka :"), row(diger, {marka, btMarka})},
        {QStringLiteral("Model :"), model},
        {QStringLiteral("Üretici :"), row(diger, {uretici, btUretici})},
        {QStringLiteral("Ürün Tipi :"), row(diger, {tipi, btTipi})},
    };
    for (int i = 0; i < left.size(); ++i) {
        d->addWidget(label(left[i].first, diger), i, 0);
        d->addWidget(left[i].second, i, 1);
    }
    for (int i = 0; i < right.size(); ++i) {
        d->addWidget(label(right[i].first, diger), i, 2);
        d->addWidget(right[i].second, i, 3);
    }
    // Both lists have 7 entries, so row 7 gets the stretch.
    d->setRowStretch(int(std::max(left.size(), right.size())), 1);
    d->setColumnStretch(1, 1);
    d->setColumnStretch(3, 1);
    b.bind(minimum, QStringLiteral("MINIMUM"));
    b.bind(maksimum, QStringLiteral("MAKSIMUM"));
    b.bind(raf, QStringLiteral("RAF"));
    b.bind(goz, QStringLiteral("GOZ"));
    b.bind(ozel1, QStringLiteral("OZELKOD1"));
    b.bind(ozel2, QStringLiteral("OZELKOD2"));
    b.bind(ozel3, QStringLiteral("OZELKOD3"));
    b.bind(agirlik, QStringLiteral("AGIRLIK"));
    b.bind(stokKodu, QStringLiteral("STOK_KODU"));
    b.bind(ureticiKodu, QStringLiteral("URETICI_KODU"));
    b.bind(marka, QStringLiteral("MARKA"));
    b.bind(model, QStringLiteral("MODEL"));
    b.bind(uretici, QStringLiteral("URETICI"));
    b.bind(tipi, QStringLiteral("STOK_TIPI"));
    tabs->addTab(diger, QStringLiteral("Diğer Bilgiler"));

    // --- Ürün Resmi
    auto* resimTab = new QWidget(tabs);
    resimTab->setObjectName(QStringLiteral("ts_urun_resmi"));
    auto* rt = new QVBoxLayout(resimTab);
    auto* urunResmi = new master::PictureBox(resimTab);
    urunResmi->setObjectName(QStringLiteral("im_urun_resmi"));
    urunResmi->setHint(QStringLiteral("Ürün resmi eklemek için fare ile sağ tıklayınız."));
    rt->addWidget(urunResmi);
    b.bind(urunResmi, QStringLiteral("URUN_RESMI"));
    tabs->addTab(resimTab, QStringLiteral("Ürün Resmi"));

    addNotesTab(tabs);

    ui::connectGuarded(otomatik, &QPushButton::clicked, this, &TFrm_Stok_Kart::bt_otomatik_barkodClick);
    // The index order must match the switch in openDefinitions(): 0 group, 1 unit, 2 shelf, 3
    // maker, 4 type, 5 brand.
    const QList<QPushButton*> defs = {btGrup, btBirim, btRaf, btUretici, btTipi, btMarka};
    for (int i = 0; i < defs.size(); ++i)
        ui::connectGuarded(defs[i], &QPushButton::clicked, this, [this, i] { openDefinitions(i); });
    // In view-only mode neither barcode generation nor the definition windows are available.
    otomatik->setEnabled(!isViewOnly());
    for (QPushButton* bt : defs)
        bt->setEnabled(!isViewOnly());

    finishSetup(tabs, barkod);
    resize(720, 480);
}

TFrm_Stok_Kart::~TFrm_Stok_Kart()
{
    // Closes only the datasets this card opened itself.
    for (data::DataSet* ds : std::as_const(m_opened))
        ds->close();
}

void TFrm_Stok_Kart::openDefinitions(int which)
{
    switch (which) {
    case 0: TFrm_Stok_Grup::open(this); break;
    case 1: TFrm_Birim::open(this); break;
    case 2: TFrm_Raf::open(this); break;
    case 3: TFrm_Uretici::open(this); break;
    case 4: TFrm_Urun_Tipi::open(this); break;
    case 5: TFrm_Marka::open(this); break;
    default: break;
    }
}

void TFrm_Stok_Kart::showDuplicateBarcode()
{
    ui::MessageService::info(QStringLiteral("Ürün Barkod Kodu Mevcut !"), this);
    // Tab 0 holds the barcode field, so it is shown before the field gets focus.
    if (auto* tabs = findChild<QTabWidget*>(QStringLiteral("pc_stok")))
        tabs->setCurrentIndex(0);
    if (m_barkod)
        m_barkod->setFocus(Qt::OtherFocusReason);
}

bool TFrm_Stok_Kart::explainPostError(const data::DbError& e)
{
    // The one unique index on STOK besides its key is the barcode's.
    if (!e.isUniqueViolation() || e.message().contains(QLatin1String("PK_STOK")))
        return false;
    showDuplicateBarcode();
    return true;
}

bool TFrm_Stok_Kart::checkBeforeCommit()
{
    const QString barkod = dataSet()->value(QStringLiteral("BARKOD")).toString();
    // An empty barcode is not checked.
    if (barkod.isEmpty())
        return true;
    data::DataSet* check = TFrm_DataModule::instance()->Tbl_StokKontrol;
    check->setParam(QStringLiteral("BARKOD"), barkod);
    check->open();
    const int found = check->rowCount();
    check->close();
    // A single match passes; only two or more rows with this barcode stop the commit.
    if (found > 1) {
        showDuplicateBarcode();
        return false;
    }
    return true;
}

void TFrm_Stok_Kart::afterCommit()
{
    // The static instance is null when no stock list is open.
    if (TFrm_Stok_Liste::instance)
        TFrm_Stok_Liste::instance->refreshResult();
}

void TFrm_Stok_Kart::bt_otomatik_barkodClick()
{
    data::DataSet* ds = dataSet();
    // Nothing happens in view-only mode or without a current row.
    if (isViewOnly() || !ds || ds->currentRow() < 0)
        return;
    // The new code goes in with the pending edits in one write, so a pending duplicate (a
    // copied product's barcode) is replaced rather than refused first.
    binder().store(ds);
    ds->setValue(QStringLiteral("BARKOD"), master::generateBarcode());
    ui::guarded(
        this,
        [ds] {
            // Posting and then editing again leaves the card in edit mode; a barcode unique
            // violation from the post is reported through explainPostError().
            ds->post();
            ds->edit();
        },
        [this](const data::DbError& e) { return explainPostError(e); });
    // Loading back from the dataset shows the new barcode and the stored values in the editors.
    binder().load(ds);
}
