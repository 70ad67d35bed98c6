/*
 * A price checker: a barcode box, the product's name and four read-only price boxes. The
 * constructor builds the layout and prepares one query on the list transaction, which selects the
 * name and the four prices with VAT included. showEvent starts that transaction when it is not
 * active. Each Enter in the barcode box runs the query for the trimmed code, fills the name and
 * the boxes, then clears the barcode box for the next scan.
 */
#include "fiyat_okut.h"

#include "data/dberror.h"
#include "data/query.h"
#include "store/datamodule.h"
#include "store/prices.h"
#include "ui/errorbox.h"
#include "ui/fonts.h"
#include "ui/numberedit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// This order must match the captions, m_prices and the names the values are read back by; the
// three are indexed in step.
const char* const kPriceFields[] = {"HIZLI_SATIS_FIYAT", "FIYAT_1", "FIYAT_2", "FIYAT_3"};

} // namespace

TFrm_Fiyat_Okut::TFrm_Fiyat_Okut(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrm_Fiyat_Okut"));
    setWindowTitle(QStringLiteral("Fiyat Gör"));

    auto* lbOkut = new QLabel(QStringLiteral("BARKODU OKUTUN"), this);
    lbOkut->setObjectName(QStringLiteral("lb_okut"));
    lbOkut->setAlignment(Qt::AlignCenter);
    QFont okutFont = ui::screenFont(QStringLiteral("Tahoma"));
    okutFont.setPixelSize(22);
    okutFont.setBold(true);
    lbOkut->setFont(okutFont);

    Ed_Barkod = new QLineEdit(this);
    Ed_Barkod->setObjectName(QStringLiteral("Ed_Barkod"));
    QFont barkodFont = ui::screenFont(QStringLiteral("Tahoma"));
    barkodFont.setPixelSize(35);
    barkodFont.setBold(true);
    Ed_Barkod->setFont(barkodFont);
    Ed_Barkod->setAlignment(Qt::AlignCenter);
    Ed_Barkod->setMinimumWidth(460);

    lb_stok_adi = new QLabel(this);
    lb_stok_adi->setObjectName(QStringLiteral("lb_stok_adi"));
    lb_stok_adi->setWordWrap(true);
    lb_stok_adi->setAlignment(Qt::AlignCenter);
    QFont adFont = ui::screenFont(QStringLiteral("Times New Roman"));
    adFont.setPixelSize(24);
    lb_stok_adi->setFont(adFont);
    lb_stok_adi->setStyleSheet(QStringLiteral("QLabel { color: blue; }"));
    // Two lines of a long product name, so the prices below do not jump about.
    lb_stok_adi->setMinimumHeight(2 * QFontMetrics(adFont).height() + 8);

    auto* prices = new QGridLayout;
    prices->setHorizontalSpacing(10);
    prices->setVerticalSpacing(2);
    const QStringList captions{QStringLiteral("HIZLI SATIŞ"), QStringLiteral("FİYAT 1"), QStringLiteral("FİYAT 2"), QStringLiteral("FİYAT 3")};
    QFont captionFont = font();
    captionFont.setPixelSize(14);
    captionFont.setBold(true);
    QFont priceFont = ui::screenFont(QStringLiteral("Impact"));
    priceFont.setPixelSize(37);
    for (int i = 0; i < 4; ++i) {
        auto* caption = new QLabel(captions[i], this);
        caption->setFont(captionFont);
        auto* box = new ui::MoneyEdit(this);
        box->setObjectName(QStringLiteral("ed_fiyat%1").arg(i));
        box->setReadOnly(true);
        // The price boxes and the close button take no focus, so scanner input always lands in the
        // barcode box.
        box->setFocusPolicy(Qt::NoFocus);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setFont(priceFont);
        box->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: rgb(210,0,0); border: none; padding: 0 6px; }"));
        // The width is that of the sample "99.999,999 " in the price font, plus 16 pixels for the
        // padding.
        box->setMinimumWidth(QFontMetrics(priceFont).horizontalAdvance(QStringLiteral("99.999,999 ")) + 16);
        box->setMinimumHeight(QFontMetrics(priceFont).height() + 8);
        // Box i goes in column i % 2, with its caption above it. For i = 0 the caption is at (0,0)
        // and the box at (1,0); i = 3 gives (2,1) and (3,1). The result is a 2 by 2 block.
        prices->addWidget(caption, 2 * (i / 2), i % 2);
        prices->addWidget(box, 2 * (i / 2) + 1, i % 2);
        m_prices << box;
    }

    bt_kapat = new QPushButton(QStringLiteral("Kapat"), this);
    bt_kapat->setObjectName(QStringLiteral("bt_kapat"));
    bt_kapat->setAutoDefault(false);
    bt_kapat->setFocusPolicy(Qt::NoFocus);
    bt_kapat->setMinimumSize(120, 36);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bt_kapat);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->addWidget(lbOkut);
    root->addWidget(Ed_Barkod);
    root->addWidget(lb_stok_adi);
    root->addLayout(prices);
    root->addSpacing(6);
    root->addLayout(buttons);

    connect(Ed_Barkod, &QLineEdit::returnPressed, this, &TFrm_Fiyat_Okut::Ed_BarkodKeyPress);
    connect(bt_kapat, &QPushButton::clicked, this, &QDialog::reject);

    TFrm_DataModule* dm = TFrm_DataModule::instance();
    // Prepared once; only the columns shown, never the picture. Each price as the counter
    // charges one unit of it, VAT included (store/prices.h): the counter sells every price
    // choice with the quick-sale price's VAT state (STOK_VARSAYILAN of a quick sale).
    QStringList shown;
    for (const char* f : kPriceFields)
        shown << store::prices::vatInclusiveSql(QString::fromLatin1(f), QStringLiteral("hizli_satis_kdv_durum"))
                     + QStringLiteral(" as ") + QString::fromLatin1(f);
    m_byBarkod = std::make_unique<data::Query>(
        dm->IBDatabase, dm->Tr_List,
        QStringLiteral("select stok_adi, %1 from stok where barkod = :P1").arg(shown.join(QStringLiteral(", "))));
    Ed_Barkod->setFocus();
}

TFrm_Fiyat_Okut::~TFrm_Fiyat_Okut() = default;

void TFrm_Fiyat_Okut::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::guarded(this, [] {
        // The lookup query runs on Tr_List, so the transaction is started on each show if it is
        // not active.
        data::Transaction* tr = TFrm_DataModule::instance()->Tr_List;
        if (!tr->isActive())
            tr->start();
    });
    Ed_Barkod->setFocus();
}

void TFrm_Fiyat_Okut::showPrices(const QString& name, const QList<QVariant>& prices)
{
    lb_stok_adi->setText(name);
    // prices.value(i) returns an invalid QVariant past the end of the list, so an empty list hands
    // an invalid value to every box.
    for (int i = 0; i < m_prices.size(); ++i)
        m_prices[i]->setValue(prices.value(i));
}

void TFrm_Fiyat_Okut::Ed_BarkodKeyPress()
{
    // Trimmed, so a scan that is only whitespace counts as empty.
    const QString code = Ed_Barkod->text().trimmed();
    if (code.isEmpty()) {
        // Nothing scanned: nothing to show, rather than whichever product comes first.
        showPrices(QString(), {});
    } else {
        ui::guarded(this, [&] {
            m_byBarkod->close(); // a lookup that failed half-way may have left it open
            m_byBarkod->setParam(QStringLiteral("P1"), code);
            m_byBarkod->exec();
            if (m_byBarkod->next()) {
                QList<QVariant> values;
                for (const char* f : kPriceFields)
                    values << m_byBarkod->value(QString::fromLatin1(f));
                showPrices(m_byBarkod->value(QStringLiteral("STOK_ADI")).toString(), values);
            } else {
                // When nothing matches, the name line shows the message and all four boxes show 0.
                showPrices(QStringLiteral("Ürün Bulunamadı !"), {0.0, 0.0, 0.0, 0.0});
            }
            // Closed after reading, so the next scan starts from a closed query.
            m_byBarkod->close();
        });
    }
    // Cleared in every case, including a failed lookup, so the next scan does not append to the
    // old code.
    Ed_Barkod->clear();
    Ed_Barkod->setFocus();
}
