/*
 * Edits the discounts of a quick sale: the focused line's rate, the document's discount rate and
 * amount, and its rounding. The constructor reads the starting values from the sale into m_found
 * and builds one number box per value. Leaving a box writes that value through the sale via
 * write(), which records in m_changed whether anything may have changed. "Tamam" writes every box
 * once more and has the sale settle its discounts. "İptal" cancels pending work and, if anything
 * was written, restores m_found. A key preview maps F2, F3, Escape and Enter to these actions from
 * any box.
 */
#include "indirim.h"

#include "data/dataset.h"
#include "pos/keypreview.h"
#include "store/datamodule.h"
#include "store/numberformat.h"
#include "ui/errorbox.h"
#include "ui/numberedit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Field = pos::QuickSale::DocumentField;

TFrm_Indirim::TFrm_Indirim(pos::QuickSale* sale, QWidget* parent)
    : QDialog(parent)
    , m_sale(sale)
{
    setObjectName(QStringLiteral("TFrm_Indirim"));
    setWindowTitle(QStringLiteral("İndirim Giriş"));
    // Owned by the dialog through its parent. All four boxes share this format, so every value
    // shows and parses with two decimals.
    m_twoDecimals = new store::NumberFormat(store::NumberFormat::Kind::Money, this);
    m_twoDecimals->setDecimals(2);

    data::DataSet* l = sale->dataModule()->Tbl_Fatura_Satir;
    // Without a current line the barcode and name labels stay empty and the line-rate box is
    // disabled, so only document values can change.
    const bool hasLine = sale->hasCurrentLine();
    m_found = sale->discounts();

    auto* barkod = new QLabel(hasLine ? l->value(QStringLiteral("BARKOD")).toString() : QString(), this);
    barkod->setObjectName(QStringLiteral("lb_barkod"));
    auto* name = new QLabel(hasLine ? l->value(QStringLiteral("STOK_ADI")).toString() : QString(), this);
    name->setObjectName(QStringLiteral("lb_stok_adi"));
    name->setWordWrap(true);
    for (QLabel* lb : {barkod, name})
        lb->setAlignment(Qt::AlignCenter);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSize(12);
    name->setFont(bold);

    // Builds one box parented to the dialog, starting from the value the sale reported when the
    // window opened.
    auto make = [this](const char* objectName, const QVariant& value) {
        auto* e = new ui::NumberEdit(m_twoDecimals, this);
        e->setObjectName(QString::fromLatin1(objectName));
        e->setValue(value);
        e->setMinimumWidth(160);
        return e;
    };
    ed_satir_isk = make("ed_satir_isk", m_found.lineRate);
    ed_satir_isk->setEnabled(hasLine);
    ed_alt_isk_oran = make("ed_alt_isk_oran", m_found.rate);
    ed_alt_isk_tutar = make("ed_alt_isk_tutar", m_found.amount);
    ed_yuvarla = make("ed_yuvarla", m_found.rounding);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Satır İskonto Oranı % :"), ed_satir_isk);
    form->addRow(QStringLiteral("Alt İskonto Oranı % :"), ed_alt_isk_oran);
    form->addRow(QStringLiteral("Alt İskonto Tutarı :"), ed_alt_isk_tutar);
    form->addRow(QStringLiteral("Yuvarlama :"), ed_yuvarla);

    auto* ok = new QPushButton(QStringLiteral("Tamam\n(F2)"), this);
    ok->setObjectName(QStringLiteral("bt_tamam"));
    auto* cancel = new QPushButton(QStringLiteral("İptal\n(F3)"), this);
    cancel->setObjectName(QStringLiteral("bt_iptal"));
    for (QPushButton* b : {ok, cancel}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(48);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* root = new QVBoxLayout(this);
    root->addWidget(barkod);
    root->addWidget(name);
    root->addLayout(form);
    root->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TFrm_Indirim::bt_tamamClick);
    connect(cancel, &QPushButton::clicked, this, &TFrm_Indirim::bt_iptalClick);
    // Each value is written when it is left, so the totals behind the window follow at once.
    connect(ed_satir_isk, &QLineEdit::editingFinished, this, [this] { ui::guarded(this, [this] { applyLineRate(); }); });
    for (ui::NumberEdit* e : {ed_alt_isk_oran, ed_alt_isk_tutar, ed_yuvarla})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { ui::guarded(this, [this, e] { applyHeader(e); }); });

    pos::KeyPreview::install(this, [this](QKeyEvent* e) {
        // Keys held with Ctrl or Alt pass on untouched, so other shortcuts keep working.
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        switch (e->key()) {
        case Qt::Key_F2:
            bt_tamamClick();
            return true;
        case Qt::Key_F3:
        case Qt::Key_Escape:
            bt_iptalClick();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            QWidget* f = focusWidget();
            // Enter walks from line rate to document rate, then document amount, then rounding.
            // Leaving each box fires editingFinished, which writes it. Enter on the last box
            // confirms the whole window.
            if (f == ed_yuvarla) {
                bt_tamamClick();
                return true;
            }
            QWidget* next = f == ed_satir_isk ? ed_alt_isk_oran : f == ed_alt_isk_oran ? ed_alt_isk_tutar : f == ed_alt_isk_tutar ? ed_yuvarla : nullptr;
            if (next) {
                next->setFocus();
                return true;
            }
            // Enter on any other widget, such as a button, is left to that widget.
            return false;
        }
        default:
            return false;
        }
    });
    (hasLine ? ed_satir_isk : ed_alt_isk_oran)->setFocus();
}

TFrm_Indirim::~TFrm_Indirim() = default;

// A write the database refused may have changed part of the sale all the same: "İptal" then
// puts back what the window found.
void TFrm_Indirim::write(const std::function<bool()>& f)
{
    // The flag is set before f runs, so if f throws out of the write it stays true and "İptal"
    // restores. When f returns, the flag is true if this write reports a change or an earlier one
    // did. For example, a first write returning false leaves it false, while a false after an
    // earlier true keeps it true.
    const bool before = m_changed;
    m_changed = true;
    m_changed = f() || before;
}

void TFrm_Indirim::applyLineRate()
{
    // A null line id means the window opened without a line, so there is no line discount to
    // write.
    if (!m_found.lineId.isNull())
        write([this] { return m_sale->setLineDiscount(ed_satir_isk->value()); });
}

void TFrm_Indirim::applyHeader(ui::NumberEdit* edit)
{
    // Any box other than the two document discount boxes is taken as the rounding box.
    const Field field = edit == ed_alt_isk_oran ? Field::DiscountRate : edit == ed_alt_isk_tutar ? Field::DiscountAmount : Field::Rounding;
    write([this, field, edit] { return m_sale->setDocumentValue(field, edit->value()); });
}

void TFrm_Indirim::bt_tamamClick()
{
    ui::guarded(this, [this] {
        // Every value is written again, so a box whose editingFinished has not fired yet is not
        // lost. The discounts are settled only after all four writes.
        applyLineRate();
        for (ui::NumberEdit* e : {ed_alt_isk_oran, ed_alt_isk_tutar, ed_yuvarla})
            applyHeader(e);
        m_sale->settleDiscounts();
    });
    accept();
}

void TFrm_Indirim::bt_iptalClick()
{
    // Whatever was already written goes back to the values found.
    ui::guarded(this, [this] {
        // Pending work is cancelled first. The found values are then written back only if some
        // write may have changed the sale.
        m_sale->cancelPending();
        if (m_changed)
            m_sale->restoreDiscounts(m_found);
    });
    reject();
}
