/*
 * Builds the cash payment dialog on top of PaymentWindow. It shows an editable amount received,
 * the read-only sale total and change, a grid of coin and note buttons that add to the amount, a
 * cash-register combo, and the total converted to USD and EURO. Each valueChanged of the received
 * amount re-runs recomputeChange, which stores m_change and shows it; receiptVariables later hands
 * that stored value to the receipt. collect only checks that a register is chosen and returns one
 * cash payment part. showRates reads the sale's exchange rates once at construction and again
 * after the daily-rate dialog reports success.
 */
#include "nakit_satis.h"

#include "data/dataset.h"
#include "shell/kur.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "store/numberformat.h"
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

// The same pattern that makeTotalBox uses for the total, so the change box and the total box
// format alike.
const QString kTotalPattern = QStringLiteral(",0.00 ;-,0.00 ");

// Money adds up in ten-thousandths, so many coin presses never drift.
double exact(double v) { return std::round(v * 10000.0) / 10000.0; }

// Bold 12-point row title, used for the amount, register and currency rows.
QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(12);
    l->setFont(f);
    return l;
}

// Right-aligned read-only box with no focus, so tabbing and Enter-as-tab pass over it; used for
// the change and the two currency totals.
QLineEdit* readOnlyBox(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = e->font();
    f.setPixelSize(22);
    f.setBold(true);
    e->setFont(f);
    return e;
}

} // namespace

// Widgets are all created before the valueChanged connection and the first showRates and
// recomputeChange calls at the end, so those calls find every box in place.
TFrm_Nakit_Satis::TFrm_Nakit_Satis(pos::QuickSale* sale, QWidget* parent)
    : pos::PaymentWindow(sale, QStringLiteral("Ödeme Al"), parent)
{
    setObjectName(QStringLiteral("TFrm_Nakit_Satis"));
    TFrm_DataModule* dm = sale->dataModule();
    // Called before Tbl_Tanimlar is read for the default register further down.
    dm->openSettings();

    ed_alinan = new ui::MoneyEdit(this);
    ed_alinan->setObjectName(QStringLiteral("ed_alinan"));
    QFont big = ed_alinan->font();
    big.setPixelSize(30);
    big.setBold(true);
    ed_alinan->setFont(big);
    ed_alinan->setAlignment(Qt::AlignRight);
    ed_alinan->setMinimumHeight(46);
    // Its text is set once from total() here and is not refreshed while the dialog is open.
    QLineEdit* toplam = makeTotalBox();
    ed_para_ustu = readOnlyBox("ed_para_ustu", this);
    ed_para_ustu->setFont(big);
    ed_para_ustu->setMinimumHeight(46);
    // Same large font as the received amount, in green.
    ed_para_ustu->setStyleSheet(QStringLiteral("QLineEdit { color: rgb(0,100,0); }"));

    auto* amounts = new QGridLayout;
    amounts->addWidget(caption(QStringLiteral("ALINAN PARA"), this), 0, 0);
    amounts->addWidget(ed_alinan, 0, 1);
    amounts->addWidget(caption(QStringLiteral("TOPLAM"), this), 1, 0);
    amounts->addWidget(toplam, 1, 1);
    amounts->addWidget(caption(QStringLiteral("PARA ÜSTÜ"), this), 2, 0);
    amounts->addWidget(ed_para_ustu, 2, 1);

    struct Coin {
        const char* name;
        const char* text;
        double value;
    };
    // Twelve entries laid out six to a row by i / 6 and i % 6: "bt_tl1" is index 5 and lands at
    // row 0, column 5; "bt_tl5" is index 6 and starts row 1. The zero and GİRİŞ buttons then take
    // row 2, three columns each.
    static const Coin coins[] = {{"bt_kr1", "1 Kr", 0.01},   {"bt_kr5", "5 Kr", 0.05},   {"bt_kr10", "10 Kr", 0.10},
                                 {"bt_kr25", "25 Kr", 0.25}, {"bt_kr50", "50 Kr", 0.50}, {"bt_tl1", "1 TL", 1},
                                 {"bt_tl5", "5 TL", 5},      {"bt_tl10", "10 TL", 10},   {"bt_tl20", "20 TL", 20},
                                 {"bt_tl50", "50 TL", 50},   {"bt_tl100", "100 TL", 100}, {"bt_tl200", "200 TL", 200}};
    auto* money = new QGridLayout;
    int i = 0;
    for (const Coin& c : coins) {
        auto* b = new QPushButton(QString::fromUtf8(c.text), this);
        b->setObjectName(QString::fromLatin1(c.name));
        b->setAutoDefault(false);
        // No focus, so pressing a coin leaves the keyboard focus in the received-amount box.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(84, 44);
        // Each button's lambda captures its own value, so a press adds exactly that coin or note.
        const double v = c.value;
        connect(b, &QPushButton::clicked, this, [this, v] { addMoney(v); });
        money->addWidget(b, i / 6, i % 6);
        ++i;
    }
    auto* zero = new QPushButton(QStringLiteral("0,00"), this);
    zero->setObjectName(QStringLiteral("bt_sifir"));
    auto* enter = new QPushButton(QStringLiteral("GİRİŞ"), this);
    enter->setObjectName(QStringLiteral("bt_giris"));
    for (QPushButton* b : {zero, enter}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(84, 44);
    }
    money->addWidget(zero, 2, 0, 1, 3);
    money->addWidget(enter, 2, 3, 1, 3);
    connect(zero, &QPushButton::clicked, this, [this] { ed_alinan->setNumber(0); });
    // Focuses and selects the received amount, so the next typed figure replaces it instead of
    // appending to it.
    connect(enter, &QPushButton::clicked, this, [this] {
        ed_alinan->setFocus();
        ed_alinan->selectAll();
    });

    // The register preselected here comes from the NAKIT_KASA value of Tbl_Tanimlar; the user may
    // still clear it.
    cb_kasa = makeKasaCombo("cb_kasa", dm->Tbl_Tanimlar->value(QStringLiteral("NAKIT_KASA")));
    auto* kasa = new QHBoxLayout;
    kasa->addWidget(caption(QStringLiteral("KASA :"), this));
    kasa->addWidget(cb_kasa, 1);

    lb_usd = caption(QStringLiteral("USD TOPLAM ($)"), this);
    lb_euro = caption(QStringLiteral("EURO TOPLAM (€)"), this);
    ed_usd = readOnlyBox("ed_usd", this);
    ed_euro = readOnlyBox("ed_euro", this);
    auto* kur = new QPushButton(QStringLiteral("Günlük Kur Girişi"), this);
    kur->setObjectName(QStringLiteral("bt_kur"));
    kur->setAutoDefault(false);
    connect(kur, &QPushButton::clicked, this, [this] {
        // Rates are redrawn only when the daily-rate dialog returns true.
        if (TFrm_Kur::run(this, TFrm_Kur::NakitOdeme))
            showRates();
    });
    auto* rates = new QGridLayout;
    rates->addWidget(lb_usd, 0, 0);
    rates->addWidget(ed_usd, 0, 1);
    rates->addWidget(lb_euro, 1, 0);
    rates->addWidget(ed_euro, 1, 1);
    // The rate button spans both currency rows in column 2.
    rates->addWidget(kur, 0, 2, 2, 1);

    content()->addLayout(amounts);
    content()->addLayout(money);
    content()->addLayout(kasa);
    content()->addLayout(rates);

    connect(ed_alinan, &ui::NumberEdit::valueChanged, this, &TFrm_Nakit_Satis::recomputeChange);
    showRates();
    recomputeChange();
    resize(640, 560);
    ed_alinan->setFocus();
}

// Rounding to ten-thousandths after each add keeps sums exact: 0.10 + 0.20 gives
// 0.30000000000000004 in doubles, which exact turns back into 0.3.
void TFrm_Nakit_Satis::addMoney(double amount) { ed_alinan->setNumber(exact(ed_alinan->number() + amount)); }

// Change is received minus total, rounded, and 0 when the received amount does not exceed the
// total: a total of 37.50 with 50 received gives 12.50. When the total is not positive, m_change
// keeps whatever value it had, 0 at first.
void TFrm_Nakit_Satis::recomputeChange()
{
    const double t = total();
    if (t > 0)
        m_change = ed_alinan->number() > t ? exact(ed_alinan->number() - t) : 0.0;
    ed_para_ustu->setText(store::NumberFormat::formatPattern(m_change, kTotalPattern));
}

// A rate of zero hides that currency's label and box and skips its division; otherwise the total
// is divided by the rate, so 340 at a USD rate of 34 shows 10.00 $.
void TFrm_Nakit_Satis::showRates()
{
    const pos::QuickSale::Rates rates = m_sale->exchangeRates();
    const double usd = rates.usd, euro = rates.euro;
    const double t = total();
    lb_usd->setVisible(usd != 0);
    ed_usd->setVisible(usd != 0);
    lb_euro->setVisible(euro != 0);
    ed_euro->setVisible(euro != 0);
    if (usd != 0)
        ed_usd->setText(store::NumberFormat::formatPattern(t / usd, u",0.00 $;-,0.00 $"));
    if (euro != 0)
        ed_euro->setText(store::NumberFormat::formatPattern(t / euro, u",0.00 €;-,0.00 €"));
}

// A cleared register combo stops the payment here, before pay runs: the user is warned and focus
// moves to the combo. Otherwise the single part is cash, from the chosen register, with no third
// value.
bool TFrm_Nakit_Satis::collect(QList<pos::PaymentPart>& parts)
{
    if (cb_kasa->key().isNull()) {
        ui::MessageService::warning(QStringLiteral("Nakit ödeme için kasa seçiniz !"), this);
        cb_kasa->setFocus();
        return false;
    }
    parts.append(pos::PaymentPart{codes::OdemeTipi::Nakit, cb_kasa->key(), std::nullopt});
    return true;
}

// Alinan_Para and Para_Ustu are added only when something was typed into the received amount; an
// empty box leaves just the payment form.
QVariantMap TFrm_Nakit_Satis::receiptVariables() const
{
    QVariantMap v{{QStringLiteral("Odeme_Sekli"), QStringLiteral("NAKİT")}};
    if (!ed_alinan->isEmpty()) {
        v.insert(QStringLiteral("Alinan_Para"), ed_alinan->number());
        v.insert(QStringLiteral("Para_Ustu"), m_change);
    }
    return v;
}
