#include "indirim.h"

#include "data/dataset.h"
#include "data/dberror.h"
#include "pos/keypreview.h"
#include "pos/quicksale.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "store/numberformat.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
bool same(const QVariant& a, const QVariant& b)
{
    return a.isNull() == b.isNull() && (a.isNull() || qFuzzyCompare(1.0 + a.toDouble(), 1.0 + b.toDouble()));
}
} // namespace

TFrm_Indirim::TFrm_Indirim(pos::QuickSale* sale, QWidget* parent)
    : QDialog(parent)
    , m_sale(sale)
{
    setObjectName(QStringLiteral("TFrm_Indirim"));
    setWindowTitle(QStringLiteral("İndirim Giriş"));
    m_twoDecimals = new store::NumberFormat(store::NumberFormat::Kind::Money, this);
    m_twoDecimals->setDecimals(2);

    TFrm_DataModule* dm = sale->dataModule();
    data::DataSet* h = dm->Tbl_Fatura;
    data::DataSet* l = dm->Tbl_Fatura_Satir;
    const bool hasLine = l->isOpen() && l->currentRow() >= 0;
    if (hasLine) {
        m_lineId = l->value(QStringLiteral("ID"));
        m_lineRate = l->value(QStringLiteral("ISKONTO_ORANI"));
    }
    m_docRate = h->value(QStringLiteral("ALT_ISK_ORAN"));
    m_docAmount = h->value(QStringLiteral("ALT_ISK_TUTAR"));
    m_rounding = h->value(QStringLiteral("YUVARLA"));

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

    auto make = [this](const char* objectName, const QVariant& value) {
        auto* e = new ui::NumberEdit(m_twoDecimals, this);
        e->setObjectName(QString::fromLatin1(objectName));
        e->setValue(value);
        e->setMinimumWidth(160);
        return e;
    };
    ed_satir_isk = make("ed_satir_isk", m_lineRate);
    ed_satir_isk->setEnabled(hasLine);
    ed_alt_isk_oran = make("ed_alt_isk_oran", m_docRate);
    ed_alt_isk_tutar = make("ed_alt_isk_tutar", m_docAmount);
    ed_yuvarla = make("ed_yuvarla", m_rounding);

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
    connect(ed_satir_isk, &QLineEdit::editingFinished, this, [this] { run([this] { applyLineRate(); }); });
    connect(ed_alt_isk_oran, &QLineEdit::editingFinished, this,
            [this] { run([this] { applyHeader(QStringLiteral("ALT_ISK_ORAN"), ed_alt_isk_oran); }); });
    connect(ed_alt_isk_tutar, &QLineEdit::editingFinished, this,
            [this] { run([this] { applyHeader(QStringLiteral("ALT_ISK_TUTAR"), ed_alt_isk_tutar); }); });
    connect(ed_yuvarla, &QLineEdit::editingFinished, this, [this] { run([this] { applyHeader(QStringLiteral("YUVARLA"), ed_yuvarla); }); });

    pos::KeyPreview::install(this, [this](QKeyEvent* e) {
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
            if (f == ed_yuvarla) {
                bt_tamamClick();
                return true;
            }
            QWidget* next = f == ed_satir_isk ? ed_alt_isk_oran : f == ed_alt_isk_oran ? ed_alt_isk_tutar : f == ed_alt_isk_tutar ? ed_yuvarla : nullptr;
            if (next) {
                next->setFocus();
                return true;
            }
            return false;
        }
        default:
            return false;
        }
    });
    (hasLine ? ed_satir_isk : ed_alt_isk_oran)->setFocus();
}

TFrm_Indirim::~TFrm_Indirim() = default;

void TFrm_Indirim::run(const std::function<void()>& f)
{
    try {
        f();
    } catch (const data::DbError& e) {
        TFrm_DataModule* dm = m_sale->dataModule();
        for (data::DataSet* ds : {dm->Tbl_Fatura, dm->Tbl_Fatura_Satir})
            if (ds->isEditing())
                ds->cancel();
        ui::MessageService::error(e.message(), this);
    }
}

void TFrm_Indirim::applyLineRate()
{
    data::DataSet* l = m_sale->dataModule()->Tbl_Fatura_Satir;
    if (m_lineId.isNull() || l->currentRow() < 0 || same(l->value(QStringLiteral("ISKONTO_ORANI")), ed_satir_isk->value()))
        return;
    l->setValue(QStringLiteral("ISKONTO_ORANI"), ed_satir_isk->value());
    l->post();
    m_changed = true;
    recalculate();
}

void TFrm_Indirim::applyHeader(const QString& field, ui::NumberEdit* edit)
{
    data::DataSet* h = m_sale->dataModule()->Tbl_Fatura;
    if (same(h->value(field), edit->value()))
        return;
    h->setValue(field, edit->value());
    m_changed = true;
    // Rounding alone needs no recomputation while the sale has no lines.
    if (field == QLatin1String("YUVARLA") && m_sale->lineCount() == 0) {
        h->post();
        return;
    }
    recalculate();
}

// Asks the database to recompute every line and the totals, then reads them back.
void TFrm_Indirim::recalculate()
{
    TFrm_DataModule* dm = m_sale->dataModule();
    data::DataSet* h = dm->Tbl_Fatura;
    h->setValue(QStringLiteral("ISLEM"), codes::Islem::Hesapla);
    h->post();
    if (m_sale->lineCount() > 0)
        dm->Tbl_Fatura_Satir->refresh();
    h->setValue(QStringLiteral("ISLEM"), codes::Islem::Yok);
    h->post();
    m_sale->refreshHeader();
}

void TFrm_Indirim::bt_tamamClick()
{
    run([this] {
        applyLineRate();
        applyHeader(QStringLiteral("ALT_ISK_ORAN"), ed_alt_isk_oran);
        applyHeader(QStringLiteral("ALT_ISK_TUTAR"), ed_alt_isk_tutar);
        applyHeader(QStringLiteral("YUVARLA"), ed_yuvarla);
        m_sale->postPending();
        m_sale->dataModule()->Tbl_Fatura_Satir->refresh();
    });
    accept();
}

void TFrm_Indirim::bt_iptalClick()
{
    // Whatever was already written goes back to the values found.
    run([this] {
        TFrm_DataModule* dm = m_sale->dataModule();
        data::DataSet* h = dm->Tbl_Fatura;
        data::DataSet* l = dm->Tbl_Fatura_Satir;
        for (data::DataSet* ds : {h, l})
            if (ds->isEditing())
                ds->cancel();
        if (!m_changed)
            return;
        if (!m_lineId.isNull() && l->locate(QStringLiteral("ID"), m_lineId) && !same(l->value(QStringLiteral("ISKONTO_ORANI")), m_lineRate)) {
            l->setValue(QStringLiteral("ISKONTO_ORANI"), m_lineRate);
            l->post();
        }
        h->setValue(QStringLiteral("ALT_ISK_ORAN"), m_docRate);
        h->setValue(QStringLiteral("ALT_ISK_TUTAR"), m_docAmount);
        h->setValue(QStringLiteral("YUVARLA"), m_rounding);
        recalculate();
        if (!m_lineId.isNull())
            l->locate(QStringLiteral("ID"), m_lineId);
    });
    reject();
}
