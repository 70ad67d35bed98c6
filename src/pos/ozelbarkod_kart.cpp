/*
 * Modal card for the current row of Tbl_Ozel_Barkod, which the list window has already put into
 * append or edit state. The constructor loads that row into combos and spin boxes, with defaults
 * for null fields. Kaydet checks the layout, writes the fields, posts, checks for a missing or
 * duplicate mark code and commits Tr_Edit1. İptal, and every other reject, cancels the edit and
 * rolls the transaction back.
 */
#include "ozelbarkod_kart.h"

#include "data/dataset.h"
#include "data/query.h"
#include "pos/specialbarcode.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "ui/enterastab.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFrm_OzelBarkod_Kart::TFrm_OzelBarkod_Kart(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrm_OzelBarkod_Kart"));
    setWindowTitle(QStringLiteral("Özel Barkod"));
    data::DataSet* ds = TFrm_DataModule::instance()->Tbl_Ozel_Barkod;

    cb_isaret_kodu = new QComboBox(this);
    cb_isaret_kodu->setObjectName(QStringLiteral("cb_isaret_kodu"));
    // A blank first entry holding a null value, followed by 20 to 29.
    cb_isaret_kodu->addItem(QString(), QVariant());
    for (int p = 20; p <= 29; ++p)
        cb_isaret_kodu->addItem(QString::number(p), p);
    cb_fiyat_miktar = new QComboBox(this);
    cb_fiyat_miktar->setObjectName(QStringLiteral("cb_fiyat_miktar"));
    cb_fiyat_miktar->addItem(codes::fiyatMiktarCaption(codes::FiyatMiktar::Miktar), codes::FiyatMiktar::Miktar);
    cb_fiyat_miktar->addItem(codes::fiyatMiktarCaption(codes::FiyatMiktar::Fiyat), codes::FiyatMiktar::Fiyat);
    auto spin = [this](const char* name, int lo, int hi) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(lo, hi);
        return s;
    };
    // Ranges match the limits shown in the form's labels: 1 to 9 for both lengths and 0 to 3 for
    // decimals.
    ed_plu_uzunluk = spin("ed_plu_uzunluk", 1, 9);
    ed_fm_uzunluk = spin("ed_fm_uzunluk", 1, 9);
    ed_ondalik_uzunluk = spin("ed_ondalik_uzunluk", 0, 3);

    // findData gives -1 for a null code or one outside 20 to 29, and std::max turns that into
    // index 0, the blank entry; a stored 31 therefore shows blank.
    const int i = cb_isaret_kodu->findData(ds->value(QStringLiteral("ISARET_KODU")));
    cb_isaret_kodu->setCurrentIndex(std::max(i, 0));
    // A null FIYAT_MIKTAR is shown as Miktar.
    const int k = cb_fiyat_miktar->findData(ds->value(QStringLiteral("FIYAT_MIKTAR")).isNull() ? codes::FiyatMiktar::Miktar
                                                                                                : ds->value(QStringLiteral("FIYAT_MIKTAR")).toInt());
    cb_fiyat_miktar->setCurrentIndex(std::max(k, 0));
    // Null fields fall back to the defaults passed in: 5, 5 and 0 for the three lengths.
    auto intOr = [ds](const char* f, int fallback) {
        const QVariant v = ds->value(QString::fromLatin1(f));
        return v.isNull() ? fallback : v.toInt();
    };
    ed_plu_uzunluk->setValue(intOr("PLU_UZUNLUK", 5));
    ed_fm_uzunluk->setValue(intOr("FM_UZUNLUK", 5));
    ed_ondalik_uzunluk->setValue(intOr("ONDALIK_UZUNLUK", 0));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("İşaret Kodu :"), cb_isaret_kodu);
    form->addRow(QStringLiteral("Fiyat/Miktar :"), cb_fiyat_miktar);
    form->addRow(QStringLiteral("PLU Uzunluğu (1-9) :"), ed_plu_uzunluk);
    form->addRow(QStringLiteral("Fiyat/Miktar Uzunluğu (1-9) :"), ed_fm_uzunluk);
    form->addRow(QStringLiteral("Ondalık Uzunluğu (0-3) :"), ed_ondalik_uzunluk);
    auto* save = new QPushButton(QStringLiteral("Kaydet"), this);
    save->setObjectName(QStringLiteral("bt_kaydet"));
    auto* cancel = new QPushButton(QStringLiteral("İptal"), this);
    cancel->setObjectName(QStringLiteral("bt_iptal"));
    for (QPushButton* b : {save, cancel})
        b->setAutoDefault(false);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(save);
    bar->addWidget(cancel);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addLayout(bar);
    connect(save, &QPushButton::clicked, this, &TFrm_OzelBarkod_Kart::bt_kaydetClick);
    connect(cancel, &QPushButton::clicked, this, &TFrm_OzelBarkod_Kart::bt_iptalClick);
    ui::EnterAsTab::install(this);
    cb_isaret_kodu->setFocus();
}

void TFrm_OzelBarkod_Kart::bt_kaydetClick()
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    data::DataSet* ds = dm->Tbl_Ozel_Barkod;
    pos::SpecialBarcodeLayout layout;
    layout.pluUzunluk = ed_plu_uzunluk->value();
    layout.fmUzunluk = ed_fm_uzunluk->value();
    layout.ondalikUzunluk = ed_ondalik_uzunluk->value();
    // Decimals that take the whole number leave no whole part to read: such a layout could
    // never decode a scanned code.
    if (!layout.isValid()) {
        ui::MessageService::info(QStringLiteral("Ondalık uzunluğu, fiyat/miktar uzunluğundan küçük olmalıdır."), this);
        ed_ondalik_uzunluk->setFocus();
        return;
    }
    bool saved = false;
    // The fields are posted before the code check, so a blank code or a duplicate leaves the row
    // posted but uncommitted, with the dialog still open; İptal then rolls it back.
    ui::guarded(this, [&] {
        ds->setValue(QStringLiteral("ISARET_KODU"), cb_isaret_kodu->currentData());
        ds->setValue(QStringLiteral("FIYAT_MIKTAR"), cb_fiyat_miktar->currentData());
        ds->setValue(QStringLiteral("PLU_UZUNLUK"), layout.pluUzunluk);
        ds->setValue(QStringLiteral("FM_UZUNLUK"), layout.fmUzunluk);
        ds->setValue(QStringLiteral("ONDALIK_UZUNLUK"), layout.ondalikUzunluk);
        ds->post();
        if (ds->value(QStringLiteral("ISARET_KODU")).isNull()) {
            ui::MessageService::info(QStringLiteral("İşaret kodu seçiniz."), this);
            cb_isaret_kodu->setFocus();
            return;
        }
        // Counts matches through Tr_Edit1, the transaction the post went through. Two or more is
        // treated as another row sharing the code, which allows the saved row to count as one:
        // editing a row and keeping its code 22 gives 1 and passes.
        data::Query q(dm->IBDatabase, dm->Tr_Edit1, QStringLiteral("select * from ozel_barkod where ISARET_KODU=:p1"));
        q.setParam(QStringLiteral("p1"), ds->value(QStringLiteral("ISARET_KODU")));
        q.exec();
        int count = 0;
        while (q.next())
            ++count;
        if (count >= 2) {
            ui::MessageService::info(QStringLiteral("Aynı işaret kodlu kayıt mevcut."), this);
            cb_isaret_kodu->setFocus();
            return;
        }
        // saved becomes true only after the commit and refresh succeed, so any failure keeps the
        // dialog open.
        dm->Tr_Edit1->commit();
        ds->refresh();
        saved = true;
    });
    if (saved)
        accept();
}

// Cancels any open edit or append, then rolls back Tr_Edit1, which also undoes a row posted by a
// Kaydet that stopped at a check.
void TFrm_OzelBarkod_Kart::bt_iptalClick()
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    data::DataSet* ds = dm->Tbl_Ozel_Barkod;
    ui::guarded(this, [&] {
        if (ds->isEditing())
            ds->cancel();
        dm->Tr_Edit1->rollback();
        ds->refresh();
    });
    // Calls the base reject directly, because the overridden reject routes back into this method.
    QDialog::reject();
}

// Escape and the window's close button go through the same cancel and rollback as İptal.
void TFrm_OzelBarkod_Kart::reject() { bt_iptalClick(); }
