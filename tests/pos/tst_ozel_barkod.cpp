// The special barcode list and card: their messages, what they commit, and a saved layout
// taking effect at the counter's next scan.
#include "pos/counterfixture.h"

#include "pos/ozel_barkod.h"
#include "pos/ozelbarkod_kart.h"
#include "ui/datagrid.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QSpinBox>
#include <QtTest>

using counter::button;

class TstOzelBarkod : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cardChecks();
    void deleting();
    void savedLayoutWorksAtTheCounter();

private:
    // Fills the card that "Kayıt Ekle" or "Düzenle" opens and presses its buttons.
    void withCard(const char* opener, const std::function<void(TFrm_OzelBarkod_Kart*)>& act)
    {
        // whenShown is given &seen and the handler is set up before the opener is clicked, so it
        // is ready when the card appears; the QVERIFY fails if no card was shown.
        bool seen = false;
        counter::whenShown<TFrm_OzelBarkod_Kart>([act](TFrm_OzelBarkod_Kart* c) { act(c); }, &seen);
        button(list.get(), opener)->click();
        QVERIFY(seen);
    }
    static void fill(TFrm_OzelBarkod_Kart* c, const QString& prefix, int kind, int plu, int fm, int dec)
    {
        auto* p = c->findChild<QComboBox*>("cb_isaret_kodu");
        p->setCurrentIndex(p->findText(prefix));
        auto* k = c->findChild<QComboBox*>("cb_fiyat_miktar");
        k->setCurrentIndex(k->findData(kind));
        c->findChild<QSpinBox*>("ed_plu_uzunluk")->setValue(plu);
        c->findChild<QSpinBox*>("ed_fm_uzunluk")->setValue(fm);
        c->findChild<QSpinBox*>("ed_ondalik_uzunluk")->setValue(dec);
    }
    // Counts rows through the fixture's own query; cardChecks treats rows the card has written but
    // not yet committed as not counted here.
    int committed() const { return f.scalar("select count(*) from ozel_barkod").toInt(); }

    counter::Fixture f;
    std::unique_ptr<TFrm_Ozel_Barkod> list;
};

void TstOzelBarkod::initTestCase() { f.build(); }

void TstOzelBarkod::init()
{
    // The old list window is destroyed before fresh() resets the data, so no window from the last
    // test is open over it.
    list.reset();
    f.fresh();
    list = std::make_unique<TFrm_Ozel_Barkod>();
    list->show();
}

void TstOzelBarkod::cardChecks()
{
    ui::ScriptedResponder answers;
    withCard("bt_ekle", [&](TFrm_OzelBarkod_Kart* c) {
        QCOMPARE(c->findChild<QComboBox*>("cb_isaret_kodu")->count(), 11); // empty, 20..29
        // Decimals taking the whole number are refused before anything is written.
        fill(c, "27", 1, 5, 3, 3);
        button(c, "bt_kaydet")->click();
        QCOMPARE(answers.texts().last(), QStringLiteral("Ondalık uzunluğu, fiyat/miktar uzunluğundan küçük olmalıdır."));
        // No prefix: written, not committed.
        fill(c, "", 1, 5, 5, 3);
        button(c, "bt_kaydet")->click();
        QCOMPARE(answers.texts().last(), QStringLiteral("İşaret kodu seçiniz."));
        QCOMPARE(answers.last().caption, QStringLiteral("Bilgi"));
        QCOMPARE(committed(), 0);
        fill(c, "27", 1, 5, 5, 3);
        button(c, "bt_kaydet")->click();
    });
    // Only two boxes came up, the decimals refusal and the missing-prefix note, so the accepted
    // save shows none.
    QCOMPARE(answers.boxes().size(), 2);
    QCOMPARE(committed(), 1);
    auto* grid = list->findChild<ui::DataGrid*>("grid_ozel_barkod");
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->displayText(0, "FIYAT_MIKTAR"), QStringLiteral("Miktar"));

    // The same prefix again: refused, and "İptal" takes the written row back.
    withCard("bt_ekle", [&](TFrm_OzelBarkod_Kart* c) {
        fill(c, "27", 2, 5, 5, 2);
        button(c, "bt_kaydet")->click();
        QCOMPARE(answers.texts().last(), QStringLiteral("Aynı işaret kodlu kayıt mevcut."));
        button(c, "bt_iptal")->click();
    });
    // Cancelling the card rolls back the row it had written for the duplicate, so the count stays
    // at 1.
    QCOMPARE(committed(), 1);
    QCOMPARE(grid->rowCount(), 1);

    // Editing the one there is keeps it the one there is.
    withCard("bt_duzenle", [&](TFrm_OzelBarkod_Kart* c) {
        QCOMPARE(c->findChild<QComboBox*>("cb_isaret_kodu")->currentText(), QStringLiteral("27"));
        fill(c, "27", 2, 5, 5, 2);
        button(c, "bt_kaydet")->click();
    });
    // The edit keeps the same prefix and changes only the kind from 1 to 2, so the one row now
    // reads Fiyat.
    QCOMPARE(f.scalar("select fiyat_miktar from ozel_barkod").toInt(), 2);
    QCOMPARE(grid->displayText(0, "FIYAT_MIKTAR"), QStringLiteral("Fiyat"));
}

void TstOzelBarkod::deleting()
{
    ui::ScriptedResponder answers;
    button(list.get(), "bt_sil")->click();
    // With the list empty, deleting only reports that there is no record and changes nothing.
    QCOMPARE(answers.texts(), QStringList{"Kayıt bulunumadı !"});
    QCOMPARE(answers.last().caption, QStringLiteral("Bilgi"));
    withCard("bt_ekle", [](TFrm_OzelBarkod_Kart* c) {
        fill(c, "28", 1, 5, 5, 3);
        button(c, "bt_kaydet")->click();
    });
    // The queued No turns down the confirmation, so the row must survive the next delete.
    answers.enqueue(ui::MessageButton::No);
    button(list.get(), "bt_sil")->click();
    QCOMPARE(committed(), 1);
    // With nothing queued, the responder's answer lets the deletion go ahead, as the count of 0
    // below shows.
    button(list.get(), "bt_sil")->click();
    QCOMPARE(answers.last().text, QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"));
    QCOMPARE(answers.last().caption, QStringLiteral("Dikkat"));
    QCOMPARE(committed(), 0);
}

void TstOzelBarkod::savedLayoutWorksAtTheCounter()
{
    // GS1 Türkiye weighed goods: prefix 28, 5-digit PLU, weight in grams.
    f.execute(QStringLiteral("insert into stok (id, stok_adi, barkod, kdv, hizli_satis_fiyat, hizli_satis_kdv_durum) "
                             "values (gen_id(gen_stok_id, 1), 'KAŞAR PEYNİRİ', '12345', 1, 400, 2)"));
    ui::ScriptedResponder answers;
    // The counter is opened before the layout exists, so the second scan shows layouts are read at
    // scan time and not when the window opens.
    auto w = counter::openCounter();
    counter::scan(w.get(), "2812345007505");
    QCOMPARE(answers.texts(), QStringList{"Ürün Bulunamadı !"});
    QCOMPARE(f.dm->Tbl_Fatura_Satir->rowCount(), 0); // no layout yet: an unknown barcode
    withCard("bt_ekle", [](TFrm_OzelBarkod_Kart* c) {
        fill(c, "28", 1, 5, 5, 3);
        button(c, "bt_kaydet")->click();
    });
    // With prefix 28, a 5-digit PLU and 5 digits with 3 decimals, 2812345007505 reads as PLU 12345
    // and 00750 → 0.750, one digit left over; kind 1 makes it a quantity, so 0.75 × 400 gives 300.
    counter::scan(w.get(), "2812345007505");
    QCOMPARE(f.dm->Tbl_Fatura_Satir->rowCount(), 1);
    QCOMPARE(f.dm->Tbl_Fatura_Satir->value(0, "MIKTAR").toDouble(), 0.75);
    QCOMPARE(f.dm->Tbl_Fatura->value("GENEL_TOPLAM").toDouble(), 300.0);
    // Closing the counter here keeps the sale window from outliving the test.
    button(w.get(), "bt_kapat")->click();
}

QTEST_MAIN(TstOzelBarkod)
#include "tst_ozel_barkod.moc"
