/*
 * Edits the account receipt: debit and credit notes, collections, payments, opening and carried
 * balances, and the transfer between two accounts. The static open functions hand show<> a lambda
 * that starts a new receipt of a kind, opens one by id and mode, or copies one. The constructor
 * builds the form and binds each widget to its header field. showKind relabels and shows or hides
 * the second account row when the kind is a transfer. headerShown fills the read-only account
 * totals. The new-account buttons create an account card and write its id into the matching field.
 */
#include "ledgers/cari_fis.h"

#include "data/dataset.h"
#include "documents/editorkit.h"
#include "master/cardwindow.h"
#include "master/cari_kart.h"
#include "store/datamodule.h"
#include "store/numberformat.h"
#include "ui/dateedit.h"
#include "ui/errorbox.h"
#include "ui/lookupcombo.h"
#include "ui/numberedit.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>

using documents::OpenMode;
using ledgers::ReceiptWindow;

void TFrm_Cari_Fis::openNew(int tipi, QWidget* parent)
{
    show<TFrm_Cari_Fis>(parent, [tipi](TFrm_Cari_Fis* w) { return w->startNew(tipi); });
}

void TFrm_Cari_Fis::openExisting(const QVariant& id, OpenMode mode, QWidget* parent)
{
    show<TFrm_Cari_Fis>(parent, [&](TFrm_Cari_Fis* w) { return w->openId(id, mode); });
}

void TFrm_Cari_Fis::openCopy(const QVariant& id, QWidget* parent)
{
    show<TFrm_Cari_Fis>(parent, [&](TFrm_Cari_Fis* w) { return w->startCopy(id); });
}

TFrm_Cari_Fis::TFrm_Cari_Fis(QWidget* parent)
    : ReceiptWindow(store::DocumentTable::CariFis, QStringLiteral("TFrm_Cari_Fis"), QStringLiteral("Cari İşlemler"), parent)
{
    QWidget* page = formPage();
    // This one dataset feeds both account combos, so a single refresh in newAccount updates both
    // of them.
    m_cariLkp = lookupSet(QStringLiteral("select id, kodu, unvani from cari order by unvani collate pxw_turk"));

    auto* tarih = new ui::DateEdit(page);
    tarih->setObjectName(QStringLiteral("de_tarih"));
    tarih->setFixedWidth(130);
    auto* saat = new QTimeEdit(page);
    saat->setObjectName(QStringLiteral("te_saat"));
    saat->setDisplayFormat(QStringLiteral("HH:mm"));
    auto* when = new QHBoxLayout;
    when->addWidget(tarih);
    when->addWidget(saat);
    when->addStretch();
    auto* whenBox = new QWidget(page);
    whenBox->setLayout(when);
    // Zero margins keep the date and time line aligned with the other fields.
    when->setContentsMargins(0, 0, 0, 0);

    auto* evrakNo = new QLineEdit(page);
    evrakNo->setObjectName(QStringLiteral("ed_evrak_no"));
    evrakNo->setMaxLength(20);
    evrakNo->setMaximumWidth(220);

    // Builds an account combo with its plus button on one row. It stores the combo through out and
    // returns the row and the button.
    auto accountRow = [&](const char* box, const char* button, const QString& tip, ui::LookupCombo** out) {
        auto* lc = lookupBox(box, m_cariLkp, QStringLiteral("UNVANI"));
        auto* plus = smallButton(button, tip);
        auto* row = new QWidget(page);
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(lc, 1);
        l->addWidget(plus);
        *out = lc;
        return std::make_pair(row, plus);
    };
    ui::LookupCombo *cari = nullptr, *virman = nullptr;
    auto [cariRow, cariPlus] = accountRow("lc_cari", "bt_yeni_cari", QStringLiteral("Yeni Cari Hesap"), &cari);
    auto [virmanRow, virmanPlus] = accountRow("lc_virman_cari", "bt_yeni_virman_cari", QStringLiteral("Yeni Cari Hesap"), &virman);
    // The row is kept so showKind can hide it for any kind that is not a transfer.
    m_virmanRow = virmanRow;

    auto* aciklama = new QLineEdit(page);
    aciklama->setObjectName(QStringLiteral("ed_aciklama"));
    aciklama->setMaxLength(250);
    auto* tutar = new ui::NumberEdit(store::NumberFormat::money(), page);
    tutar->setObjectName(QStringLiteral("ne_tutar"));
    tutar->setAlignment(Qt::AlignRight);
    tutar->setFixedWidth(150);
    auto* vade = new ui::DateEdit(page);
    vade->setObjectName(QStringLiteral("de_vade_tarihi"));
    vade->setFixedWidth(130);

    addRow("lb_tarih", QStringLiteral("Tarih/Saat :"), whenBox);
    addRow("lb_evrak_no", QStringLiteral("Evrak No :"), evrakNo);
    // The label is kept so showKind can rename it to the debited account for transfers.
    m_cariLabel = addRow("lb_cari", QStringLiteral("Cari Hesap :"), cariRow);
    addRow("lb_virman_cari", QStringLiteral("Alacaklı Hesap :"), virmanRow);
    addRow("lb_aciklama", QStringLiteral("Açıklama :"), aciklama);
    addRow("lb_tutar", QStringLiteral("İşlem Tutarı :"), tutar);
    addRow("lb_vade_tarihi", QStringLiteral("Vade Tarihi :"), vade);

    // The account's totals, as the database sums them.
    auto* totals = new QGroupBox(QStringLiteral("Hesap Durumu"), page);
    totals->setObjectName(QStringLiteral("gb_bakiye"));
    auto* tl = new QGridLayout(totals);
    auto shown = [&](const char* name, const QString& label, int row) {
        auto* e = new ui::NumberEdit(store::NumberFormat::money(), totals);
        e->setObjectName(QLatin1String(name));
        e->setAlignment(Qt::AlignRight);
        // The totals are for display only. No focus means tabbing skips them.
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setFixedWidth(150);
        auto* l = new QLabel(label, totals);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tl->addWidget(l, row, 0);
        tl->addWidget(e, row, 1);
        return e;
    };
    m_borc = shown("ne_borc", QStringLiteral("Borç :"), 0);
    m_alacak = shown("ne_alacak", QStringLiteral("Alacak :"), 1);
    m_bakiye = shown("ne_bakiye", QStringLiteral("Bakiye :"), 2);
    // An empty label lets the box sit under the field column.
    form()->addRow(QString(), totals);

    auto* notlar = new QPlainTextEdit(tabs());
    notlar->setObjectName(QStringLiteral("me_notlar"));
    // Tab leaves the notes box instead of typing a tab character.
    notlar->setTabChangesFocus(true);
    tabs()->addTab(notlar, QStringLiteral("Notlar"));

    documents::HeaderBinder* b = binder();
    // Each widget edits the header field it is bound to. The field names here must match the
    // receipt table's columns.
    b->bind(tarih, QStringLiteral("TARIH"));
    b->bind(saat, QStringLiteral("SAAT"));
    b->bind(evrakNo, QStringLiteral("EVRAK_NO"));
    b->bind(cari, QStringLiteral("CARI_ID"));
    b->bind(virman, QStringLiteral("VIRMAN_CARI_ID"));
    b->bind(aciklama, QStringLiteral("ACIKLAMA"));
    b->bind(tutar, QStringLiteral("TUTAR"));
    b->bind(vade, QStringLiteral("VADE_TARIHI"));
    b->bind(notlar, QStringLiteral("NOTLAR"));

    connect(cariPlus, &QPushButton::clicked, this, &TFrm_Cari_Fis::bt_yeni_cariClick);
    connect(virmanPlus, &QPushButton::clicked, this, &TFrm_Cari_Fis::bt_yeni_virman_cariClick);
    resize(640, 470);
}

void TFrm_Cari_Fis::showKind(int tipi)
{
    const bool transfer = ledgers::isAccountTransfer(tipi);
    // For CariVirman the label reads "Borçlu Hesap :" and the credited account row is shown. For
    // every other kind the label reads "Cari Hesap :" and that row is hidden.
    m_cariLabel->setText(transfer ? QStringLiteral("Borçlu Hesap :") : QStringLiteral("Cari Hesap :"));
    form()->setRowVisible(m_virmanRow, transfer);
}

void TFrm_Cari_Fis::headerShown()
{
    // For a transfer the debited account.
    ledgers::AccountTotals t;
    // t starts empty. If accountTotals returns early (no account key, or the document is not open)
    // or does not complete, the three fields show the empty totals.
    ui::guarded(this, [&] { t = ledgers::accountTotals(*document(), document()->headerValue(QStringLiteral("CARI_ID"))); });
    m_borc->setValue(t.borc);
    m_alacak->setValue(t.alacak);
    m_bakiye->setValue(t.bakiye);
}

void TFrm_Cari_Fis::bt_yeni_cariClick() { newAccount(QStringLiteral("CARI_ID")); }
void TFrm_Cari_Fis::bt_yeni_virman_cariClick() { newAccount(QStringLiteral("VIRMAN_CARI_ID")); }

void TFrm_Cari_Fis::newAccount(const QString& field)
{
    ui::guarded(this, [&] {
        // A null id means no account was made, and nothing changes.
        const QVariant id = TFrm_Cari_Kart::create(this);
        if (id.isNull())
            return;
        // The lookup is refreshed before the field is set, so the new id already has a name to
        // show.
        m_cariLkp->refresh();
        // A view-only receipt still gets the refreshed list, but its field is not changed.
        if (!id.isNull() && !document()->isViewOnly())
            document()->setHeaderValue(field, id);
    });
}
