/*
 * Sets a product's quick-sale and purchase prices from two money boxes, writing only the prices
 * above zero. Enter in either box and the update button both run bt_guncelleClick. It builds an
 * UPDATE on STOK, runs it in a transaction of its own, then accepts and leaves updated() true for
 * the caller.
 */
#include "fiyat_degistir.h"

#include "data/query.h"
#include "store/datamodule.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_Fiyat_Degistir::TFrm_Fiyat_Degistir(const QVariant& stokId, QWidget* parent)
    : QDialog(parent)
    , m_stokId(stokId)
{
    setObjectName(QStringLiteral("TFrm_Fiyat_Degistir"));
    setWindowTitle(QStringLiteral("Fiyat Güncelleme"));
    ed_satis = new ui::MoneyEdit(this);
    ed_satis->setObjectName(QStringLiteral("ed_satis"));
    ed_alis = new ui::MoneyEdit(this);
    ed_alis->setObjectName(QStringLiteral("ed_alis"));
    for (ui::MoneyEdit* e : {ed_satis, ed_alis}) {
        e->setPlaceholderText(QStringLiteral("0"));
        e->setMinimumWidth(180);
        // Enter in either box updates at once, and both boxes are read each time.
        connect(e, &QLineEdit::returnPressed, this, &TFrm_Fiyat_Degistir::bt_guncelleClick);
    }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("YENİ SATIŞ FİYAT"), ed_satis);
    form->addRow(QStringLiteral("YENİ ALIŞ FİYAT"), ed_alis);
    auto* update = new QPushButton(QStringLiteral("Fiyat Güncelle"), this);
    update->setObjectName(QStringLiteral("bt_guncelle"));
    auto* close = new QPushButton(QStringLiteral("Kapat"), this);
    close->setObjectName(QStringLiteral("bt_kapat"));
    for (QPushButton* b : {update, close})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(update);
    buttons->addWidget(close);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addLayout(buttons);
    connect(update, &QPushButton::clicked, this, &TFrm_Fiyat_Degistir::bt_guncelleClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    ed_satis->setFocus();
}

void TFrm_Fiyat_Degistir::bt_guncelleClick()
{
    const double satis = ed_satis->number();
    const double alis = ed_alis->number();
    // With both values zero or below, the dialog rejects without writing anything, and updated()
    // stays false.
    if (satis <= 0 && alis <= 0) {
        reject();
        return;
    }
    // The statement is built from the filled values. For example, sale 12.5 and purchase 0 gives
    // "update STOK set HIZLI_SATIS_FIYAT=:p1  where id=:p3"; with both filled, ", ALIS_FIYAT=:p2"
    // follows the sale price.
    QString sql = QStringLiteral("update STOK set");
    QVariantMap params{{QStringLiteral("p3"), m_stokId}};
    if (satis > 0) {
        sql += QStringLiteral(" HIZLI_SATIS_FIYAT=:p1 ");
        params.insert(QStringLiteral("p1"), satis);
    }
    if (alis > 0) {
        // The comma is needed only when a sale price comes before it.
        sql += satis > 0 ? QStringLiteral(" , ALIS_FIYAT=:p2 ") : QStringLiteral(" ALIS_FIYAT=:p2 ");
        params.insert(QStringLiteral("p2"), alis);
    }
    sql += QStringLiteral(" where id=:p3");
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    if (!ui::guarded(this, [&] {
            // A short transaction of its own: ending the shared list transaction would stop
            // every open list in the middle of its reading.
            data::Transaction tr(dm->IBDatabase);
            data::Query::execute(dm->IBDatabase, &tr, sql, params);
            tr.commit();
        }))
        return;
    m_updated = true;
    ui::MessageService::info(QStringLiteral("Fiyat Güncellendi."), this);
    accept();
}
