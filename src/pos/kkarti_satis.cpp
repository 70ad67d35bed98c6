/*
 * Takes a credit-card payment. The window shows the sale's total and a register combo preset to
 * the credit-card register from the settings. collect() turns the chosen register into a single
 * payment part for the base payment window.
 */
#include "kkarti_satis.h"

#include "data/dataset.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

TFrm_KKarti_Satis::TFrm_KKarti_Satis(pos::QuickSale* sale, QWidget* parent)
    : pos::PaymentWindow(sale, QStringLiteral("Ödeme Al"), parent)
{
    setObjectName(QStringLiteral("TFrm_KKarti_Satis"));
    TFrm_DataModule* dm = sale->dataModule();
    // The settings table is opened before its credit-card register value is read as the combo's
    // default.
    dm->openSettings();
    QLineEdit* toplam = makeTotalBox();
    cb_pos = makeKasaCombo("cb_pos", dm->Tbl_Tanimlar->value(QStringLiteral("KREDI_KARTI_KASA")));
    auto* form = new QFormLayout;
    auto* label = new QLabel(QStringLiteral(" POS SEÇİNİZ :"), this);
    QFont f = label->font();
    f.setBold(true);
    f.setPointSize(12);
    label->setFont(f);
    auto* totalLabel = new QLabel(QStringLiteral("TOPLAM"), this);
    totalLabel->setFont(f);
    form->addRow(totalLabel, toplam);
    form->addRow(label, cb_pos);
    content()->addLayout(form);
    content()->addStretch();
    resize(620, 260);
    cb_pos->setFocus();
}

bool TFrm_KKarti_Satis::collect(QList<pos::PaymentPart>& parts)
{
    // Without a chosen register, no part is added and false tells the base window that collecting
    // failed. Focus goes back to the combo.
    if (cb_pos->key().isNull()) {
        ui::MessageService::warning(QStringLiteral("Kredi kartı ödemesi için POS seçiniz !"), this);
        cb_pos->setFocus();
        return false;
    }
    // One part of credit-card type with the chosen register's key; the third field is left empty.
    parts.append(pos::PaymentPart{codes::OdemeTipi::KrediKarti, cb_pos->key(), std::nullopt});
    return true;
}

// Gives the receipt template its payment-method text.
QVariantMap TFrm_KKarti_Satis::receiptVariables() const { return {{QStringLiteral("Odeme_Sekli"), QStringLiteral("KREDİ KARTI")}}; }
