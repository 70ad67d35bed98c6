/*
 * Builds the credit-sale payment window on top of the shared payment window: the total box and the
 * account combo in a form, with buttons to add an account card or show its details. On payment,
 * collect() lets the sale go ahead only when the sale header already carries a CARI_ID, and then
 * hands back one Veresiye part. The receipt's payment kind reads VERESİYE.
 */
#include "veresiye_satis.h"

#include "data/dataset.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrm_Veresiye_Satis::TFrm_Veresiye_Satis(pos::QuickSale* sale, QWidget* parent)
    : pos::PaymentWindow(sale, QStringLiteral("Veresiye İşlemi"), parent)
{
    setObjectName(QStringLiteral("TFrm_Veresiye_Satis"));
    QLineEdit* toplam = makeTotalBox();
    cb_cari = makeCariCombo("cb_cari");
    auto* ekle = new QPushButton(QStringLiteral("Cari Kart\nEkle"), this);
    ekle->setObjectName(QStringLiteral("bt_cari_ekle"));
    auto* bilgi = new QPushButton(QStringLiteral("Cari Kart\nBilgisi"), this);
    bilgi->setObjectName(QStringLiteral("bt_cari_bilgi"));
    // With autoDefault off, Enter in the combo does not press these buttons.
    for (QPushButton* b : {ekle, bilgi}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(48);
    }
    connect(ekle, &QPushButton::clicked, this, &TFrm_Veresiye_Satis::cariEkleClick);
    connect(bilgi, &QPushButton::clicked, this, &TFrm_Veresiye_Satis::cariBilgiClick);

    QFont f = font();
    f.setBold(true);
    f.setPointSize(12);
    auto* totalLabel = new QLabel(QStringLiteral("TOPLAM"), this);
    totalLabel->setFont(f);
    auto* label = new QLabel(QStringLiteral(" CARİ HESAP SEÇİNİZ :"), this);
    label->setFont(f);
    auto* form = new QFormLayout;
    form->addRow(totalLabel, toplam);
    form->addRow(label, cb_cari);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ekle);
    buttons->addWidget(bilgi);
    content()->addLayout(form);
    content()->addLayout(buttons);
    content()->addStretch();
    resize(640, 300);
    cb_cari->setFocus();
}

bool TFrm_Veresiye_Satis::collect(QList<pos::PaymentPart>& parts)
{
    // The check reads the sale header's CARI_ID, not the combo, and on failure puts the focus back
    // on the combo.
    if (m_sale->dataModule()->Tbl_Fatura->value(QStringLiteral("CARI_ID")).isNull()) {
        ui::MessageService::warning(QStringLiteral("Veresiye için cari hesap seçiniz !"), this);
        cb_cari->setFocus();
        return false;
    }
    // No cash box and no amount are given; the part names only the payment type.
    parts.append(pos::PaymentPart{codes::OdemeTipi::Veresiye, QVariant(), std::nullopt});
    return true;
}

QVariantMap TFrm_Veresiye_Satis::receiptVariables() const { return {{QStringLiteral("Odeme_Sekli"), QStringLiteral("VERESİYE")}}; }
