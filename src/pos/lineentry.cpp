/*
 * Edits one value of a sale's current line in a dialog. The constructor remembers the line's value
 * and shows the line's barcode and name over one number box holding that value. "Tamam" (button,
 * F2, or Enter in the box) writes the box's number through the sale. "İptal" (button, F3 or
 * Escape) writes the remembered value back when needed and then calls the cancelled() hook that
 * subclasses override. Both paths run under ui::guarded.
 */
#include "lineentry.h"

#include "data/dataset.h"
#include "pos/keypreview.h"
#include "store/datamodule.h"
#include "ui/errorbox.h"
#include "ui/numberedit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

LineEntryDialog::LineEntryDialog(QuickSale* sale, QuickSale::LineField field, store::NumberFormat* format, const QString& title,
                                 const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_sale(sale)
    , m_field(field)
{
    setWindowTitle(title);
    data::DataSet* l = sale->dataModule()->Tbl_Fatura_Satir;
    // Read before any edit so "İptal" can put it back. The labels below read the current row of
    // the line table, so a current line is expected here.
    m_remembered = sale->lineValue(field);

    auto* barkod = new QLabel(l->value(QStringLiteral("BARKOD")).toString(), this);
    barkod->setObjectName(QStringLiteral("lb_barkod"));
    barkod->setAlignment(Qt::AlignCenter);
    auto* name = new QLabel(l->value(QStringLiteral("STOK_ADI")).toString(), this);
    name->setObjectName(QStringLiteral("lb_stok_adi"));
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    QFont big = name->font();
    big.setPointSize(13);
    big.setBold(true);
    name->setFont(big);
    auto* label = new QLabel(caption, this);
    label->setFont(big);
    m_edit = new ui::NumberEdit(format, this);
    m_edit->setObjectName(QStringLiteral("ed_deger"));
    m_edit->setValue(m_remembered);
    QFont editFont = m_edit->font();
    editFont.setPixelSize(28);
    editFont.setBold(true);
    m_edit->setFont(editFont);
    m_edit->setAlignment(Qt::AlignRight);
    m_edit->setMinimumWidth(260);
    auto* ok = new QPushButton(QStringLiteral("Tamam (F2)"), this);
    ok->setObjectName(QStringLiteral("bt_tamam"));
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("İptal (F3)"), this);
    cancel->setObjectName(QStringLiteral("bt_iptal"));
    cancel->setAutoDefault(false);
    for (QPushButton* b : {ok, cancel})
        b->setMinimumHeight(44);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* root = new QVBoxLayout(this);
    root->addWidget(barkod);
    root->addWidget(name);
    root->addWidget(label);
    root->addWidget(m_edit);
    root->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &LineEntryDialog::bt_tamamClick);
    connect(cancel, &QPushButton::clicked, this, &LineEntryDialog::bt_iptalClick);
    // Enter in the box confirms, as F2 does.
    connect(m_edit, &QLineEdit::returnPressed, this, &LineEntryDialog::bt_tamamClick);
    KeyPreview::install(this, [this](QKeyEvent* e) {
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        if (e->key() == Qt::Key_F2) {
            bt_tamamClick();
            return true;
        }
        if (e->key() == Qt::Key_F3 || e->key() == Qt::Key_Escape) {
            bt_iptalClick();
            return true;
        }
        return false;
    });
    m_edit->setFocus();
    // The whole value is selected, so typing replaces it instead of appending.
    m_edit->selectAll();
}

void LineEntryDialog::bt_tamamClick()
{
    // The dialog closes only when the guarded write reports success. Otherwise it stays open with
    // the entered number.
    if (ui::guarded(this, [this] { m_sale->setLineValue(m_field, m_edit->number()); }))
        accept();
}

void LineEntryDialog::bt_iptalClick()
{
    ui::guarded(this, [this] {
        // The line may have been removed meanwhile, and an unchanged value needs no write.
        if (m_sale->hasCurrentLine() && m_sale->lineValue(m_field) != m_remembered)
            m_sale->setLineValue(m_field, m_remembered);
        // The hook runs inside the same guard, after the restore. The dialog is then rejected
        // whatever the guard returned.
        cancelled();
    });
    reject();
}

} // namespace pos
