#include "parcali_odeme.h"

#include "data/dataset.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "store/numberformat.h"
#include "ui/enterastab.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {
qint64 units(double v) { return qint64(std::llround(v * 10000.0)); }
} // namespace

TFrm_Parcali_Odeme::TFrm_Parcali_Odeme(pos::QuickSale* sale, QWidget* parent)
    : pos::PaymentWindow(sale, QStringLiteral("Parçalı Ödeme"), parent)
{
    setObjectName(QStringLiteral("TFrm_Parcali_Odeme"));
    TFrm_DataModule* dm = sale->dataModule();
    dm->openSettings();
    cb_pos1 = makeKasaCombo("cb_pos1", dm->Tbl_Tanimlar->value(QStringLiteral("KREDI_KARTI_KASA")));
    cb_pos2 = makeKasaCombo("cb_pos2", QVariant());
    cb_kasa = makeKasaCombo("cb_kasa", dm->Tbl_Tanimlar->value(QStringLiteral("NAKIT_KASA")));
    cb_cari = makeCariCombo("cb_cari");
    auto amount = [this](const char* name) {
        auto* e = new ui::MoneyEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAlignment(Qt::AlignRight);
        QFont f = e->font();
        f.setPixelSize(20);
        f.setBold(true);
        e->setFont(f);
        return e;
    };
    ed_pos1_tutar = amount("ed_pos1_tutar");
    ed_pos2_tutar = amount("ed_pos2_tutar");
    ed_kasa_tutar = amount("ed_kasa_tutar");
    ed_toplam = makeTotalBox("ed_toplam");
    ed_kalan = makeTotalBox("ed_kalan");
    ed_kalan->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: rgb(0,90,160); }"));

    auto* bilgi = new QPushButton(QStringLiteral("Cari Kart\nBilgisi"), this);
    bilgi->setObjectName(QStringLiteral("bt_cari_bilgi"));
    auto* ekle = new QPushButton(QStringLiteral("Cari Kart\nEkle"), this);
    ekle->setObjectName(QStringLiteral("bt_cari_ekle"));
    for (QPushButton* b : {bilgi, ekle})
        b->setAutoDefault(false);
    connect(bilgi, &QPushButton::clicked, this, &TFrm_Parcali_Odeme::cariBilgiClick);
    connect(ekle, &QPushButton::clicked, this, &TFrm_Parcali_Odeme::cariEkleClick);

    QFont bold = font();
    bold.setBold(true);
    auto label = [this, bold](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setFont(bold);
        return l;
    };
    auto* g = new QGridLayout;
    g->addWidget(label(QStringLiteral(" POS SEÇİNİZ :")), 0, 0);
    g->addWidget(cb_pos1, 0, 1);
    g->addWidget(label(QStringLiteral(" POS 1 TUTAR")), 0, 2);
    g->addWidget(ed_pos1_tutar, 0, 3);
    g->addWidget(label(QStringLiteral(" POS SEÇİNİZ :")), 1, 0);
    g->addWidget(cb_pos2, 1, 1);
    g->addWidget(label(QStringLiteral(" POS 2 TUTAR")), 1, 2);
    g->addWidget(ed_pos2_tutar, 1, 3);
    g->addWidget(label(QStringLiteral(" NAKİT ÖDEME İÇİN KASA SEÇİNİZ :")), 2, 0);
    g->addWidget(cb_kasa, 2, 1);
    g->addWidget(label(QStringLiteral(" NAKİT TUTAR")), 2, 2);
    g->addWidget(ed_kasa_tutar, 2, 3);
    g->addWidget(label(QStringLiteral(" VERESİYE İÇİN  CARİ HESAP SEÇİNİZ :")), 3, 0);
    g->addWidget(cb_cari, 3, 1);
    auto* cariButtons = new QHBoxLayout;
    cariButtons->addWidget(bilgi);
    cariButtons->addWidget(ekle);
    g->addLayout(cariButtons, 3, 2, 1, 2);
    g->addWidget(label(QStringLiteral("TOPLAM")), 4, 0);
    g->addWidget(ed_toplam, 4, 1);
    g->addWidget(label(QStringLiteral(" KALAN TUTAR")), 4, 2);
    g->addWidget(ed_kalan, 4, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    content()->addLayout(g);
    content()->addStretch();

    for (ui::MoneyEdit* e : {ed_pos1_tutar, ed_pos2_tutar, ed_kasa_tutar})
        connect(e, &ui::NumberEdit::valueChanged, this, &TFrm_Parcali_Odeme::recompute);
    // A box without its drop-down pays nothing.
    const QList<QPair<ui::LookupCombo*, ui::MoneyEdit*>> pairs{{cb_pos1, ed_pos1_tutar}, {cb_pos2, ed_pos2_tutar}, {cb_kasa, ed_kasa_tutar}};
    for (const auto& [combo, edit] : pairs) {
        ui::MoneyEdit* e = edit;
        connect(combo, &ui::LookupCombo::keyChanged, this, [this, e](const QVariant& key) {
            if (key.isNull())
                e->setNumber(0);
            recompute();
        });
    }
    connect(cb_cari, &ui::LookupCombo::keyChanged, this, &TFrm_Parcali_Odeme::recompute);
    ui::EnterAsTab::install(this);
    recompute();
    resize(900, 420);
    ed_pos1_tutar->setFocus();
}

qint64 TFrm_Parcali_Odeme::kalanUnits() const
{
    qint64 k = units(total());
    if (!cb_pos1->key().isNull())
        k -= units(ed_pos1_tutar->number());
    if (!cb_pos2->key().isNull())
        k -= units(ed_pos2_tutar->number());
    if (!cb_kasa->key().isNull())
        k -= units(ed_kasa_tutar->number());
    return k;
}

void TFrm_Parcali_Odeme::recompute()
{
    ed_toplam->setText(store::NumberFormat::formatPattern(total(), u",0.00 ;-,0.00 "));
    ed_kalan->setText(store::NumberFormat::formatPattern(kalan(), u",0.00 ;-,0.00 "));
}

bool TFrm_Parcali_Odeme::collect(QList<pos::PaymentPart>& parts)
{
    for (ui::MoneyEdit* e : {ed_pos1_tutar, ed_pos2_tutar, ed_kasa_tutar})
        if (e->number() < 0) {
            ui::MessageService::warning(QStringLiteral("Ödeme tutarları sıfırdan küçük olamaz !"), this);
            e->setFocus();
            return false;
        }
    const qint64 k = kalanUnits();
    const bool hasAccount = !m_sale->dataModule()->Tbl_Fatura->value(QStringLiteral("CARI_ID")).isNull();
    if (k > 0 && !hasAccount) {
        ui::MessageService::warning(QStringLiteral("Veresiye için cari hesap seçiniz !"), this);
        cb_cari->setFocus();
        return false;
    }
    if (k < 0) {
        ui::MessageService::warning(QStringLiteral("Fazla ödeme tutarları kontrol ediniz !"), this);
        ed_pos1_tutar->setFocus();
        return false;
    }
    if (k == units(total())) {
        ui::MessageService::warning(QStringLiteral("Ödeme şekli seçiniz !"), this);
        cb_pos1->setFocus();
        return false;
    }
    if (!cb_kasa->key().isNull() && ed_kasa_tutar->number() > 0)
        parts.append(pos::PaymentPart{codes::OdemeTipi::Nakit, cb_kasa->key(), ed_kasa_tutar->number()});
    if (!cb_pos1->key().isNull() && ed_pos1_tutar->number() > 0)
        parts.append(pos::PaymentPart{codes::OdemeTipi::KrediKarti, cb_pos1->key(), ed_pos1_tutar->number()});
    if (!cb_pos2->key().isNull() && ed_pos2_tutar->number() > 0)
        parts.append(pos::PaymentPart{codes::OdemeTipi::KrediKarti, cb_pos2->key(), ed_pos2_tutar->number()});
    if (hasAccount && k > 0)
        parts.append(pos::PaymentPart{codes::OdemeTipi::Veresiye, QVariant(), kalan()});
    return true;
}

QVariantMap TFrm_Parcali_Odeme::receiptVariables() const { return {{QStringLiteral("Odeme_Sekli"), QStringLiteral("PARÇALI")}}; }
