/*
 * A small dialog that looks up a product by barcode and hands it, with a quantity, to a
 * LineTarget. Enter in the barcode field and the "..." button both run Ed_BarkodKeyPress. That
 * method asks the target whether it accepts lines, finds the stock id through the target's own
 * database and transaction, and passes id and quantity to addScanned before refresh. After each
 * try the field is emptied and refocused, so the next code can be scanned straight away.
 */
#include "tools/barkod_okut.h"

#include "data/query.h"
#include "store/numberformat.h"
#include "tools/linetarget.h"
#include "ui/enterastab.h"
#include "ui/errorbox.h"
#include "ui/errorsound.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFrm_Barkod_Okut::TFrm_Barkod_Okut(tools::LineTarget* target, QWidget* parent) : QDialog(parent), m_target(target)
{
    setObjectName(QStringLiteral("TFrm_Barkod_Okut"));
    setWindowTitle(QStringLiteral("Barkod Okut"));
    ui::EnterAsTab::install(this);
    auto* top = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Barkod Girişi "), this);
    auto* form = new QFormLayout(group);
    m_barkod = new QLineEdit(group);
    m_barkod->setObjectName(QStringLiteral("ed_barkod"));
    m_barkod->setMaxLength(50);
    // Kept out of EnterAsTab, so Enter stays with returnPressed and runs the lookup.
    m_barkod->setProperty(ui::EnterAsTab::kOptOut, true);
    auto* ekle = new QToolButton(group);
    ekle->setObjectName(QStringLiteral("bt_ekle"));
    ekle->setText(QStringLiteral("..."));
    auto* row = new QHBoxLayout;
    row->addWidget(m_barkod, 1);
    row->addWidget(ekle);
    form->addRow(QStringLiteral("Barkod Kodu :"), row);
    m_miktar = new ui::NumberEdit(store::NumberFormat::quantity(), group);
    m_miktar->setObjectName(QStringLiteral("ed_miktar"));
    // Starts at 1 and is not reset after a scan, so a changed quantity also applies to the scans
    // that follow.
    m_miktar->setValue(1.0);
    form->addRow(QStringLiteral("Miktar :"), m_miktar);
    top->addWidget(group);
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("bt_kapat"));
    // Not auto-default, so Enter in the dialog does not close it.
    kapat->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(kapat);
    top->addLayout(buttons);
    connect(m_barkod, &QLineEdit::returnPressed, this, &TFrm_Barkod_Okut::Ed_BarkodKeyPress);
    connect(ekle, &QToolButton::clicked, this, &TFrm_Barkod_Okut::Ed_BarkodKeyPress);
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);
    m_barkod->setFocus();
    resize(380, 150);
}

void TFrm_Barkod_Okut::open(tools::LineTarget* target, QWidget* editor)
{
    ui::execModal(instance.open([&] { return new TFrm_Barkod_Okut(target, editor); }));
}

void TFrm_Barkod_Okut::Ed_BarkodKeyPress()
{
    const QString code = m_barkod->text().trimmed();
    ui::guarded(this, [&] {
        if (const QString why = m_target->refusal(); !why.isEmpty()) {
            ui::MessageService::warning(why, this);
            return;
        }
        QVariant id;
        // An empty code skips the query and ends in the not-found warning; when several products
        // share a barcode, the first row the database returns is used.
        if (!code.isEmpty())
            id = data::Query::scalar(m_target->database(), m_target->transaction(),
                                     QStringLiteral("select first 1 id from stok where barkod = :B"), {{QStringLiteral("B"), code}});
        const double qty = m_miktar->number();
        if (id.isNull()) {
            ui::ErrorSound::instance()->play();
            ui::MessageService::warning(QStringLiteral("Ürün Bulunamadı !"), this);
            return;
        }
        // A zero quantity is only refused after the product was found.
        if (qty == 0) {
            ui::MessageService::warning(QStringLiteral("Miktar giriniz."), this);
            return;
        }
        m_target->addScanned(id, qty);
        m_target->refresh();
    });
    // Reached after each warning above as well as after a successful add.
    m_barkod->clear();
    m_barkod->setFocus();
}
