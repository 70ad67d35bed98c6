/*
 * Builds the split-payment window: two POS boxes and a cash box, each paired with an amount field,
 * plus an account box, all laid out on one grid in the base payment window's content area. Any
 * change to an amount or a box calls recompute, which rewrites TOPLAM and KALAN from total() and
 * remainder(). request() gathers every box's key and amount into one SplitRequest. remainderUnits
 * and collect both pass that request to the split functions, so the shown remainder and the
 * accepted parts come from the same input.
 */
#include "parcali_odeme.h"

#include "data/dataset.h"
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

TFrm_Parcali_Odeme::TFrm_Parcali_Odeme(pos::QuickSale* sale, QWidget* parent)
    : pos::PaymentWindow(sale, QStringLiteral("Parçalı Ödeme"), parent)
{
    setObjectName(QStringLiteral("TFrm_Parcali_Odeme"));
    TFrm_DataModule* dm = sale->dataModule();
    // Settings must be open before the cash and card box defaults are read from Tbl_Tanimlar; the
    // second POS box starts with no selection.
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
    // Without auto-default, these buttons do not become the default button when they take focus.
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
    // The two account buttons share one cell that spans the amount columns 2 and 3 of row 3.
    g->addLayout(cariButtons, 3, 2, 1, 2);
    g->addWidget(label(QStringLiteral("TOPLAM")), 4, 0);
    g->addWidget(ed_toplam, 4, 1);
    g->addWidget(label(QStringLiteral(" KALAN TUTAR")), 4, 2);
    g->addWidget(ed_kalan, 4, 3);
    // Only the combo column and the amount column grow when the window is widened.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    content()->addLayout(g);
    content()->addStretch();

    for (ui::MoneyEdit* e : {ed_pos1_tutar, ed_pos2_tutar, ed_kasa_tutar})
        connect(e, &ui::NumberEdit::valueChanged, this, &TFrm_Parcali_Odeme::recompute);
    // A box without its drop-down pays nothing.
    const QList<QPair<ui::LookupCombo*, ui::MoneyEdit*>> pairs{{cb_pos1, ed_pos1_tutar}, {cb_pos2, ed_pos2_tutar}, {cb_kasa, ed_kasa_tutar}};
    for (const auto& [combo, edit] : pairs) {
        // The edit is copied into a plain variable because a lambda cannot capture a structured
        // binding before C++20.
        ui::MoneyEdit* e = edit;
        connect(combo, &ui::LookupCombo::keyChanged, this, [this, e](const QVariant& key) {
            // The amount is zeroed before recompute runs, so KALAN no longer counts money assigned
            // to a box that was just cleared.
            if (key.isNull())
                e->setNumber(0);
            recompute();
        });
    }
    // The account box has no amount of its own, but choosing one may change what the split
    // accepts, so KALAN is redrawn.
    connect(cb_cari, &ui::LookupCombo::keyChanged, this, &TFrm_Parcali_Odeme::recompute);
    ui::EnterAsTab::install(this);
    // Fills TOPLAM and KALAN once before the user changes any field.
    recompute();
    resize(900, 420);
    ed_pos1_tutar->setFocus();
}

pos::SplitRequest TFrm_Parcali_Odeme::request() const
{
    pos::SplitRequest r;
    r.total = total();
    r.pos1 = {cb_pos1->key(), ed_pos1_tutar->number()};
    r.pos2 = {cb_pos2->key(), ed_pos2_tutar->number()};
    r.cash = {cb_kasa->key(), ed_kasa_tutar->number()};
    // Whether an account exists is read from the sale's header, not from cb_cari's selection.
    r.hasAccount = !m_sale->account().isNull();
    return r;
}

// Goes through the same request as collect, so the shown KALAN matches the split that collect
// would accept.
qint64 TFrm_Parcali_Odeme::remainderUnits() const { return pos::splitRemainderUnits(request()); }

void TFrm_Parcali_Odeme::recompute()
{
    // The text after ';' in the pattern formats negative values, with a leading minus.
    ed_toplam->setText(store::NumberFormat::formatPattern(total(), u",0.00 ;-,0.00 "));
    ed_kalan->setText(store::NumberFormat::formatPattern(remainder(), u",0.00 ;-,0.00 "));
}

bool TFrm_Parcali_Odeme::collect(QList<pos::PaymentPart>& parts)
{
    const pos::SplitResult r = pos::splitPayment(request());
    // On refusal nothing is added to parts, and the message text comes from the split result.
    if (!r.accepted()) {
        ui::MessageService::warning(r.refusal, this);
        QWidget* focus = nullptr;
        // Each refusal names the field to correct; focus moves there so the cashier can edit it at
        // once.
        switch (r.focus) {
        case pos::SplitResult::Pos1Amount: focus = ed_pos1_tutar; break;
        case pos::SplitResult::Pos2Amount: focus = ed_pos2_tutar; break;
        case pos::SplitResult::CashAmount: focus = ed_kasa_tutar; break;
        case pos::SplitResult::Pos1Box: focus = cb_pos1; break;
        case pos::SplitResult::Account: focus = cb_cari; break;
        case pos::SplitResult::None: break;
        }
        if (focus)
            focus->setFocus();
        return false;
    }
    // The accepted parts are appended, so any parts already in the list stay in place.
    parts.append(r.parts);
    return true;
}

// The receipt prints the payment kind as PARÇALI for every split payment.
QVariantMap TFrm_Parcali_Odeme::receiptVariables() const { return {{QStringLiteral("Odeme_Sekli"), QStringLiteral("PARÇALI")}}; }
