/*
 * Builds and drives the cash receipt form. Each static opener hands show<TFrm_Kasa_Fis> a lambda
 * that prepares the window through startNew, openId or startCopy and returns whether that worked.
 * The constructor loads three lookup data sets and lays the editors out as labelled rows. It binds
 * each editor to a header field through binder() and wires the definition buttons. showKind
 * retitles the cash box row and shows or hides the transfer and account rows by kind. The button
 * slots open a master window, then refresh the matching lookup so that new entries can be picked.
 */
#include "ledgers/kasa_fis.h"

#include "data/dataset.h"
#include "documents/editorkit.h"
#include "master/cardwindow.h"
#include "master/cari_kart.h"
#include "master/tanim.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "store/numberformat.h"
#include "ui/dateedit.h"
#include "ui/errorbox.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

using documents::OpenMode;
using ledgers::ReceiptWindow;

void TFrm_Kasa_Fis::openNew(int tipi, QWidget* parent)
{
    // tipi is captured by value, so the lambda does not depend on this call's frame.
    show<TFrm_Kasa_Fis>(parent, [tipi](TFrm_Kasa_Fis* w) { return w->startNew(tipi); });
}

void TFrm_Kasa_Fis::openExisting(const QVariant& id, OpenMode mode, QWidget* parent)
{
    show<TFrm_Kasa_Fis>(parent, [&](TFrm_Kasa_Fis* w) {
        // The header is known only after openId loads it, so the invoice check comes second. Modes
        // other than Edit pass straight through, so a receipt made by an invoice can still be
        // viewed.
        if (!w->openId(id, mode))
            return false;
        // What an invoice or a sale paid belongs to that document.
        if (mode == OpenMode::Edit
            && w->document()->headerValue(QStringLiteral("ISLEM_YERI")).toInt() == codes::IslemYeri::Kasa::Fatura) {
            ui::MessageService::info(QStringLiteral("Fatura İşlemi Düzenleme Yapılamaz !"), parent);
            return false;
        }
        return true;
    });
}

void TFrm_Kasa_Fis::openCopy(const QVariant& id, QWidget* parent)
{
    show<TFrm_Kasa_Fis>(parent, [&](TFrm_Kasa_Fis* w) { return w->startCopy(id); });
}

const QStringList& TFrm_Kasa_Fis::islemSekilleri()
{
    // Built once, on the first call, and shared. The list window fills its form-of-payment filter
    // from this same list, so the filter values equal what the form stores.
    static const QStringList list = {QStringLiteral("NAKİT"), QStringLiteral("ÇEK"), QStringLiteral("SENET"),
                                     QStringLiteral("BANKA"), QStringLiteral("DİĞER")};
    return list;
}

TFrm_Kasa_Fis::TFrm_Kasa_Fis(QWidget* parent)
    : ReceiptWindow(store::DocumentTable::KasaFis, QStringLiteral("TFrm_Kasa_Fis"), QStringLiteral("Kasa İşlemler"), parent)
{
    QWidget* page = formPage();
    // Each lookup data set is kept as a member so that the definition buttons can refresh it after
    // rows are added.
    m_cariLkp = lookupSet(QStringLiteral("select id, kodu, unvani from cari order by unvani collate pxw_turk"));
    // One cash box data set feeds both the cash box and the transfer box, so one refresh updates
    // both.
    m_kasaLkp = lookupSet(QStringLiteral("select id, kasa from kasa order by id"));
    m_turLkp = lookupSet(QStringLiteral("select id, islem_turu from kasa_islem_turu order by id"));

    auto* tarih = new ui::DateEdit(page);
    tarih->setObjectName(QStringLiteral("de_tarih"));
    tarih->setFixedWidth(130);
    auto* saat = new QTimeEdit(page);
    saat->setObjectName(QStringLiteral("te_saat"));
    saat->setDisplayFormat(QStringLiteral("HH:mm"));
    auto* whenBox = new QWidget(page);
    auto* when = new QHBoxLayout(whenBox);
    when->setContentsMargins(0, 0, 0, 0);
    when->addWidget(tarih);
    when->addWidget(saat);
    when->addStretch();

    auto* evrakNo = new QLineEdit(page);
    evrakNo->setObjectName(QStringLiteral("ed_evrak_no"));
    evrakNo->setMaxLength(20);
    evrakNo->setMaximumWidth(220);

    // Puts an editor with stretch 1 beside its button at natural width and returns the row widget,
    // which addRow then treats as a single field.
    auto withButton = [&](QWidget* field, QPushButton* plus) {
        auto* row = new QWidget(page);
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(field, 1);
        l->addWidget(plus);
        return row;
    };
    auto* cari = lookupBox("lc_cari", m_cariLkp, QStringLiteral("UNVANI"));
    auto* cariPlus = smallButton("bt_yeni_cari", QStringLiteral("Yeni Cari Hesap"));
    // The account and transfer rows are kept because showKind hides them by kind. For the cash box
    // row only its label is kept, at addRow.
    m_cariRow = withButton(cari, cariPlus);
    auto* kasa = lookupBox("lc_kasa", m_kasaLkp, QStringLiteral("KASA"));
    auto* kasaPlus = smallButton("bt_kasa_tanim", QStringLiteral("Kasa Tanımları"));
    auto* virman = lookupBox("lc_virman_kasa", m_kasaLkp, QStringLiteral("KASA"));
    auto* virmanPlus = smallButton("bt_virman_kasa_tanim", QStringLiteral("Kasa Tanımları"));
    m_virmanRow = withButton(virman, virmanPlus);

    auto* aciklama = new QLineEdit(page);
    aciklama->setObjectName(QStringLiteral("ed_aciklama"));
    aciklama->setMaxLength(250);
    auto* tutar = new ui::NumberEdit(store::NumberFormat::money(), page);
    tutar->setObjectName(QStringLiteral("ne_tutar"));
    tutar->setAlignment(Qt::AlignRight);
    tutar->setFixedWidth(150);
    auto* tur = lookupBox("lc_islem_turu", m_turLkp, QStringLiteral("ISLEM_TURU"));
    auto* turPlus = smallButton("bt_islem_turu", QStringLiteral("İşlem Türleri"));
    auto* vade = new ui::DateEdit(page);
    vade->setObjectName(QStringLiteral("de_vade_tarihi"));
    vade->setFixedWidth(130);
    auto* sekil = new ui::LookupCombo(page);
    sekil->setObjectName(QStringLiteral("lc_islem_sekli"));
    // Each form of payment is both key and caption, so the header stores the text exactly as
    // listed, for example "ÇEK".
    QList<QPair<QVariant, QString>> sekiller;
    for (const QString& s : islemSekilleri())
        sekiller.append({s, s});
    sekil->setItems(sekiller);
    // Clearable, so a receipt may carry no form of payment.
    sekil->setClearable(true);
    sekil->setFixedWidth(150);

    addRow("lb_tarih", QStringLiteral("Tarih/Saat :"), whenBox);
    addRow("lb_evrak_no", QStringLiteral("Evrak No :"), evrakNo);
    addRow("lb_cari", QStringLiteral("Cari Hesap :"), m_cariRow);
    // addRow returns the label, which is kept so that showKind can retitle it for transfers.
    m_kasaLabel = addRow("lb_kasa", QStringLiteral("Kasa Seçiniz :"), withButton(kasa, kasaPlus));
    addRow("lb_virman_kasa", QStringLiteral("Alacaklı Kasa :"), m_virmanRow);
    addRow("lb_aciklama", QStringLiteral("Açıklama :"), aciklama);
    addRow("lb_tutar", QStringLiteral("İşlem Tutarı :"), tutar);
    addRow("lb_islem_turu", QStringLiteral("İşlem Türü :"), withButton(tur, turPlus));
    addRow("lb_vade_tarihi", QStringLiteral("Vade Tarihi :"), vade);
    addRow("lb_islem_sekli", QStringLiteral("İşlem Şekli :"), sekil);

    // From here on each editor reads and writes its named header field. binder()->load() in the
    // button slots pushes the header back into these editors.
    documents::HeaderBinder* b = binder();
    b->bind(tarih, QStringLiteral("TARIH"));
    b->bind(saat, QStringLiteral("SAAT"));
    b->bind(evrakNo, QStringLiteral("EVRAK_NO"));
    b->bind(cari, QStringLiteral("CARI_ID"));
    b->bind(kasa, QStringLiteral("KASA_ID"));
    b->bind(virman, QStringLiteral("VIRMAN_KASA_ID"));
    b->bind(aciklama, QStringLiteral("ACIKLAMA"));
    b->bind(tutar, QStringLiteral("TUTAR"));
    b->bind(tur, QStringLiteral("ISLEM_TURU"));
    b->bind(vade, QStringLiteral("VADE_TARIHI"));
    b->bind(sekil, QStringLiteral("ISLEM_SEKLI"));

    connect(cariPlus, &QPushButton::clicked, this, &TFrm_Kasa_Fis::bt_yeni_cariClick);
    connect(kasaPlus, &QPushButton::clicked, this, &TFrm_Kasa_Fis::bt_kasa_tanimClick);
    // Both cash box buttons open the same definitions and refresh the shared data set.
    connect(virmanPlus, &QPushButton::clicked, this, &TFrm_Kasa_Fis::bt_kasa_tanimClick);
    connect(turPlus, &QPushButton::clicked, this, &TFrm_Kasa_Fis::bt_islem_turuClick);
    resize(640, 440);
}

void TFrm_Kasa_Fis::showKind(int tipi)
{
    // For a transfer the main box is the debited one, titled "Borçlu Kasa", and the credited box
    // row appears. Otherwise the title reverts and the transfer row hides. The account row shows
    // only for kinds that cashKindNamesAccount accepts.
    const bool transfer = ledgers::isCashTransfer(tipi);
    m_kasaLabel->setText(transfer ? QStringLiteral("Borçlu Kasa :") : QStringLiteral("Kasa Seçiniz :"));
    form()->setRowVisible(m_virmanRow, transfer);
    form()->setRowVisible(m_cariRow, ledgers::cashKindNamesAccount(tipi));
}

void TFrm_Kasa_Fis::bt_yeni_cariClick()
{
    ui::guarded(this, [&] {
        // A null id means no account was created, so nothing changes. Otherwise the lookup is
        // refreshed first so the new id has a row to display, and the header takes the id only
        // while the receipt is editable.
        const QVariant id = TFrm_Cari_Kart::create(this);
        if (id.isNull())
            return;
        m_cariLkp->refresh();
        if (!id.isNull() && !document()->isViewOnly())
            document()->setHeaderValue(QStringLiteral("CARI_ID"), id);
    });
}

void TFrm_Kasa_Fis::bt_kasa_tanimClick()
{
    ui::guarded(this, [&] {
        TFrm_Tanim::open(master::TanimKind::Kasa_Kart, this);
        // Refreshes after the definitions window returns, then reloads the editors from the
        // header. Both cash box editors then show their keys against the refreshed rows.
        m_kasaLkp->refresh();
        binder()->load();
    });
}

void TFrm_Kasa_Fis::bt_islem_turuClick()
{
    ui::guarded(this, [&] {
        TFrm_Tanim::open(master::TanimKind::Kasa_Islem_Turu, this);
        // Same order for operation types: refresh the type lookup, then reload the bound editors.
        m_turLkp->refresh();
        binder()->load();
    });
}
