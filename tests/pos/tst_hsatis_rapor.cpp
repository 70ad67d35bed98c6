// The sales report window on a small fixture of quick sales: each kind rendered through its
// template and read back from the PDF, the filters (one-sided dates, user, a name that would
// break pasted SQL), the cost methods, and the window itself.
#include "quicksales.h"
#include "reports/fixture.h"
#include "reports/modal.h"

#include "pos/hsatis_rapor1.h"
#include "pos/raporkayit.h"
#include "ui/backgroundread.h"
#include "report/designer.h"
#include "report/previewdialog.h"
#include "shell/commands.h"
#include "shell/mainform.h"
#include "ui/datetimeedit.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using testsupport::QuickSale;
using K = TFrm_HSatis_Rapor1;
namespace Odeme = codes::OdemeTipi;

namespace {

// The two sale days: day A carries three committed quick sales and every off-report document, day
// B a single cash sale, so a filter on either day shows in the day rows.
const QDate kGunA(2024, 3, 1);
const QDate kGunB(2024, 3, 2);
// The users' full names, not their login names, are the keys of the user combo and what the
// reports print and filter on.
const QString kAyse = QStringLiteral("AYŞE KASİYER");
const QString kYonetici = QStringLiteral("Yönetici");

// Turns the PDF's extracted text into comparable lines: blank lines are dropped and runs of spaces
// collapse to one, so layout spacing in the template does not affect a match. Expected lines must
// match a whole line exactly; absent strings are checked against the raw text as substrings.
QStringList simplifiedLines(const QString& text)
{
    QStringList out;
    for (const QString& l : text.split(u'\n'))
        if (!l.trimmed().isEmpty())
            out << l.simplified();
    return out;
}

} // namespace

// Rows are run in slot order and share one database, one temporary folder for PDFs and the
// fixture's current user, which menu() changes and restores and the later slots rely on.
class TstHSatisRapor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void kinds_data();
    void kinds();
    void window();
    void menu();
    void design();
    void missingTemplate();

private:
    // Owns the demo company's data module, its company database and the report engine used by
    // every slot.
    testsupport::ReportFixture fx_;
    // Receives one PDF per data row of kinds(), named after the row tag.
    QTemporaryDir tmp_;
};

/* Products of the demo (VAT 1 %, purchase price without VAT, quick-sale price with VAT):
     S001 ŞEKER 1 KG 28.50 / 34.90, S002 ÇAY 500 GR 95.00 / 119.90, S006 SÜT 1 LT 22.00 / 29.75,
     S010 ZEYTİNYAĞI 1 LT 260.00 / 329.00
   A purchase of 10 ŞEKER at 25.00 + 1 % (unit 25.25) makes the mean purchase price differ from
   the card's 28.785.
     day A 10:00 AYŞE   000001  2 ŞEKER + 1 ÇAY = 189.70 cash (walk-in account)
     day A 15:30 Yönetici 000002 1 ZEYTİNYAĞI = 329.00 on account of YILMAZ GIDA
     day A 16:00 AYŞE   000003  return of 1 ŞEKER = 34.90 cash
     day B 09:00 Yönetici 000004 3 SÜT = 89.25 cash
   Not quick sales, or not committed, and never in a report: an invoice of kind 74 on day A, and
   an open sale of 777.00 on day A in the document transaction. */
void TstHSatisRapor::initTestCase()
{
    fx_.open();
    // Two decimals make quantities print as "2,00" and "1,00", which the expected lines of
    // kinds_data depend on.
    store::NumberFormat::quantity()->setDecimals(2);
    TFrm_DataModule* dm = fx_.dm.get();
    data::Database* db = dm->IBDatabase;
    {
        // The second user goes into the company database in its own committed transaction, so the
        // user table opened just after, and the window's user combo, can see her.
        data::Transaction reg(fx_.firma->IBDatabase);
        data::Query::execute(fx_.firma->IBDatabase, &reg,
                             "insert into kullanici (id, kullanici_adi, sifre, yonetici, adi_soyadi) "
                             "values (gen_id(gen_firma_tanim_id, 1), 'ayse', 'x', 'False', :A)",
                             {{"A", kAyse}});
        reg.commit();
    }
    fx_.firma->Tbl_Kullanicilar->open();
    // Makes the administrator the current user; the menu checks permission against this row, and
    // menu() moves off it and back.
    fx_.firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("YONETICI"));

    data::Transaction tr(db);
    using testsupport::stokId;
    const int seker = stokId(db, &tr, "S001"), cay = stokId(db, &tr, "S002"), sut = stokId(db, &tr, "S006"),
              zeytinyagi = stokId(db, &tr, "S010");
    const int yilmaz = data::Query::scalar(db, &tr, "select id from cari where kodu = 'C001'").toInt();
    // The purchase from the comment above, dated ten days before day A so no date filter in the
    // rows reaches it, yet the mean purchase price of ŞEKER is built from it: 10 at 25.25 gives
    // 25.25 instead of the card's 28.785.
    const int alis = testsupport::nextId(db, &tr, "gen_fatura_id");
    data::Query::execute(db, &tr,
                         "insert into fatura (id, tipi, giris_cikis, cari_id, tarih, saat) values (:ID, 70, 1, :C, :D, '08:00')",
                         {{"ID", alis}, {"C", yilmaz}, {"D", kGunA.addDays(-10)}});
    data::Query::execute(db, &tr,
                         "insert into fatura_satir (id, fatura_id, tipi, giris_cikis, stok_id, depo_id, miktar, fiyat, "
                         "kdv_durum, kdv_orani) values (gen_id(gen_fatura_satir_id, 1), :F, 70, 1, :S, 1, 10, 25, 1, 1)",
                         {{"F", alis}, {"S", seker}});
    // The invoice on day A at 11:00 under AYŞE's name lies inside every range and user filter of
    // the rows, so its absence from the reports, together with the absent 119,90 in the document
    // list, shows that only quick sales are read.
    const int fatura = testsupport::nextId(db, &tr, "gen_fatura_id");
    data::Query::execute(db, &tr,
                         "insert into fatura (id, tipi, giris_cikis, cari_id, tarih, saat, kullanici) "
                         "values (:ID, 74, 2, :C, :D, '11:00', :K)",
                         {{"ID", fatura}, {"C", yilmaz}, {"D", kGunA}, {"K", kAyse}});
    data::Query::execute(db, &tr,
                         "insert into fatura_satir (id, fatura_id, tipi, giris_cikis, stok_id, depo_id, miktar, fiyat, kullanici, tarih) "
                         "values (gen_id(gen_fatura_satir_id, 1), :F, 74, 2, :S, 1, 1, 119.90, :K, :D)",
                         {{"F", fatura}, {"S", cay}, {"K", kAyse}, {"D", kGunA}});
    // A sale of 1 SÜT at 21.75 (VAT included) on an invoice: only the sales-history methods see it.
    const int satis = testsupport::nextId(db, &tr, "gen_fatura_id");
    data::Query::execute(db, &tr,
                         "insert into fatura (id, tipi, giris_cikis, cari_id, tarih, saat) values (:ID, 72, 2, :C, :D, '12:00')",
                         {{"ID", satis}, {"C", yilmaz}, {"D", kGunA.addDays(-5)}});
    data::Query::execute(db, &tr,
                         "insert into fatura_satir (id, fatura_id, tipi, giris_cikis, stok_id, depo_id, miktar, fiyat, "
                         "kdv_durum, kdv_orani) values (gen_id(gen_fatura_satir_id, 1), :F, 72, 2, :S, 1, 1, 21.75, 2, 1)",
                         {{"F", satis}, {"S", sut}});
    using testsupport::writeQuickSale;
    // Each record gives its kind, time, user, account id, document number, lines as stock id,
    // quantity and price with VAT, and payments; account 1 is the walk-in account and the
    // account's title is what the documents and account reports print.
    writeQuickSale(db, &tr, {80, QDateTime(kGunA, QTime(10, 0)), kAyse, 1, "000001", {{seker, 2, 34.90}, {cay, 1, 119.90}},
                             {{Odeme::Nakit, 189.70}}});
    writeQuickSale(db, &tr, {80, QDateTime(kGunA, QTime(15, 30)), kYonetici, yilmaz, "000002", {{zeytinyagi, 1, 329}},
                             {{Odeme::Veresiye, 329, 0}}});
    writeQuickSale(db, &tr, {81, QDateTime(kGunA, QTime(16, 0)), kAyse, 1, "000003", {{seker, 1, 34.90}},
                             {{Odeme::Nakit, 34.90}}});
    writeQuickSale(db, &tr, {80, QDateTime(kGunB, QTime(9, 0)), kYonetici, 1, "000004", {{sut, 3, 29.75}},
                             {{Odeme::Nakit, 89.25}}});
    // Committing here makes the four quick sales and the three invoices visible to the report's
    // reads, while the open sale written next stays invisible outside the document transaction.
    tr.commit();
    // The counter's open sale lives uncommitted in the document transaction.
    writeQuickSale(db, dm->Tr_Edit, {80, QDateTime(kGunA, QTime(12, 0)), kAyse, 1, "000099", {{zeytinyagi, 1, 777}}, {}});
}

void TstHSatisRapor::kinds_data()
{
    // Kind is the window's constructor argument, numbered in the menu order shown in menu().
    QTest::addColumn<int>("kind");
    // A non-zero method is set as the key of the cost combo, whose keys follow the list in
    // window() counting from 1: 2 is ORTALAMA SATIŞ, 3 STOK ALIŞ FİYATI, 4 STOK SATIŞ FİYATI, 11
    // ORTALAMA AĞIRLIKLI SATIŞ.
    QTest::addColumn<int>("method"); // 0: left at the default
    QTest::addColumn<QDateTime>("ftarih");
    QTest::addColumn<QDateTime>("etarih");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("lines");  // each must be a line of the PDF's text
    QTest::addColumn<QStringList>("absent"); // none of these may appear

    // A null date leaves that end of the range open, and the header then prints "-" for it.
    const QDateTime none;
    const QDateTime fromA(kGunA, QTime(0, 0)), toB(kGunB, QTime(23, 59, 59));
    const QStringList never{"777,00", "000099"};

    // Day totals; cost at the card's purchase price with VAT.
    QTest::newRow("1 günlük, iki tarih boş") << 1 << 0 << none << none << QString()
        << QStringList{"DEMO BAKKAL VE ŞARKÜTERİ", "Günlük Satış Raporu",
                       "Başlangıç: - Bitiş: - Kullanıcı: Tümü Maliyet: Stok Alış Fiyatı",
                       "01.03.2024 518,70 34,90 483,80 387,33 96,47", "02.03.2024 89,25 0,00 89,25 66,66 22,59",
                       "Toplam 607,95 34,90 573,05 453,99 119,06"}
        << never;
    QTest::newRow("1 yalnız başlangıç") << 1 << 0 << QDateTime(kGunB, QTime(0, 0)) << none << QString()
        << QStringList{"Başlangıç: 02.03.2024 00:00:00 Bitiş: - Kullanıcı: Tümü Maliyet: Stok Alış Fiyatı",
                       "02.03.2024 89,25 0,00 89,25 66,66 22,59", "Toplam 89,25 0,00 89,25 66,66 22,59"}
        << QStringList{"01.03.2024"};
    QTest::newRow("1 yalnız bitiş") << 1 << 0 << none << QDateTime(kGunA, QTime(23, 59, 59)) << QString()
        << QStringList{"01.03.2024 518,70 34,90 483,80 387,33 96,47", "Toplam 518,70 34,90 483,80 387,33 96,47"}
        << QStringList{"02.03.2024"};
    // AYŞE alone on day A: 189.70 − 34.90 = 154.80, cost 2 × 28.785 + 95.95 − 28.785 = 124.735
    // printed 124,73, profit 30.07; day B has no sale of hers, so 89,25 must be missing.
    QTest::newRow("1 kullanıcı") << 1 << 0 << fromA << toB << kAyse
        << QStringList{"Başlangıç: 01.03.2024 00:00:00 Bitiş: 02.03.2024 23:59:59 Kullanıcı: AYŞE KASİYER Maliyet: Stok Alış Fiyatı",
                       "01.03.2024 189,70 34,90 154,80 124,73 30,07", "Toplam 189,70 34,90 154,80 124,73 30,07"}
        << QStringList{"89,25"};

    // Lines, grouped by day.
    QTest::newRow("2 detaylı") << 2 << 0 << fromA << toB << QString()
        << QStringList{"Günlük Satış Detaylı Rapor",
                       "01.03.2024 10:00:00 000001 S001 8690000000012 ŞEKER 1 KG 2,00 34,90 69,80 AYŞE KASİYER",
                       "01.03.2024 10:00:00 000001 S002 8690000000029 ÇAY 500 GR 1,00 119,90 119,90 AYŞE KASİYER",
                       "01.03.2024 15:30:00 000002 S010 8690000000104 ZEYTİNYAĞI 1 LT 1,00 329,00 329,00 Yönetici",
                       "01.03.2024 16:00:00 000003 S001 8690000000012 ŞEKER 1 KG 1,00 34,90 34,90 AYŞE KASİYER",
                       "Gün Toplamı (4 satır) 518,70 34,90",
                       "02.03.2024 09:00:00 000004 S006 8690000000067 SÜT 1 LT 3,00 29,75 89,25 Yönetici",
                       "Gün Toplamı (1 satır) 89,25 0,00",
                       "Genel Toplam (5 satır) Net Satış: 573,05 607,95 34,90"}
        << never;
    // The administrator's two lines add up to 329.00 + 89.25 = 418.25 with no return, and AYŞE's
    // name appears nowhere.
    QTest::newRow("2 kullanıcı") << 2 << 0 << fromA << toB << kYonetici
        << QStringList{"01.03.2024 15:30:00 000002 S010 8690000000104 ZEYTİNYAĞI 1 LT 1,00 329,00 329,00 Yönetici",
                       "Genel Toplam (2 satır) Net Satış: 418,25 418,25 0,00"}
        << QStringList{"AYŞE KASİYER"};

    // Documents.
    QTest::newRow("3 döküm") << 3 << 0 << fromA << toB << QString()
        << QStringList{"Satış Dökümü",
                       "01.03.2024 10:00:00 000001 SATIŞ PERAKENDE MÜŞTERİ AYŞE KASİYER 189,70",
                       "01.03.2024 15:30:00 000002 SATIŞ YILMAZ GIDA TİC. LTD. ŞTİ. Yönetici 329,00",
                       "01.03.2024 16:00:00 000003 İADE PERAKENDE MÜŞTERİ AYŞE KASİYER 34,90",
                       "02.03.2024 09:00:00 000004 SATIŞ PERAKENDE MÜŞTERİ Yönetici 89,25",
                       "Toplam (4 belge) 607,95 34,90", "Net Satış 573,05"}
        << never + QStringList{"119,90"};
    // Both ends are inclusive: the sale at exactly 15:30 and the return at exactly 16:00 are
    // listed.
    QTest::newRow("3 saat aralığı") << 3 << 0 << QDateTime(kGunA, QTime(15, 30)) << QDateTime(kGunA, QTime(16, 0))
        << QString()
        << QStringList{"01.03.2024 15:30:00 000002 SATIŞ YILMAZ GIDA TİC. LTD. ŞTİ. Yönetici 329,00",
                       "01.03.2024 16:00:00 000003 İADE PERAKENDE MÜŞTERİ AYŞE KASİYER 34,90", "Toplam (2 belge) 329,00 34,90"}
        << QStringList{"000001", "000004"};
    // Pasted into the statement this would match every document; bound, it matches none.
    QTest::newRow("3 tırnaklı kullanıcı") << 3 << 0 << none << none << QStringLiteral("X' or '1'='1")
        << QStringList{"Toplam (0 belge) 0,00 0,00"} << QStringList{"000001"};

    // Profit through the database procedure, by cost method.
    QTest::newRow("4 ortalama alış (varsayılan)") << 4 << 0 << fromA << toB << QString()
        << QStringList{"Kar/Zarar Analizi",
                       "Başlangıç: 01.03.2024 00:00:00 Bitiş: 02.03.2024 23:59:59 Kullanıcı: Tümü Maliyet Fiyatı: ORTALAMA ALIŞ",
                       "01.03.2024 518,70 34,90 483,80 383,80 100,00 20,67", "02.03.2024 89,25 0,00 89,25 66,66 22,59 25,31",
                       "Toplam 607,95 34,90 573,05 450,46 122,59 21,39"}
        << never;
    QTest::newRow("4 stok alış fiyatı") << 4 << 3 << fromA << toB << QString()
        << QStringList{"Başlangıç: 01.03.2024 00:00:00 Bitiş: 02.03.2024 23:59:59 Kullanıcı: Tümü Maliyet Fiyatı: STOK ALIŞ FİYATI",
                       "01.03.2024 518,70 34,90 483,80 387,33 96,47 19,94", "Toplam 607,95 34,90 573,05 453,99 119,06 20,78"}
        << never;
    // At the card's sale price each item costs what it sold for, so profit and margin are zero on
    // every day.
    QTest::newRow("4 stok satış fiyatı") << 4 << 4 << fromA << toB << QString()
        << QStringList{"01.03.2024 518,70 34,90 483,80 483,80 0,00 0,00", "Toplam 607,95 34,90 573,05 573,05 0,00 0,00"}
        << never;
    /* The sales-history methods. SÜT sold 3 at 29.75 (quick sale) and 1 at 21.75 (invoice):
       mean unit price (29.75 + 21.75) / 2 = 25.75, weighted (89.25 + 21.75) / 4 = 27.75.
       ÇAY sold 1 at 119.90 twice (quick sale; invoice 74, its line without a VAT rate), ŞEKER
       once, 2 at 34.90, ZEYTİNYAĞI once at 329.00: each costs what it sold for, the returned
       ŞEKER is counted back at 34.90, day A breaks even. */
    QTest::newRow("4 ortalama satış") << 4 << 2 << fromA << toB << QString()
        << QStringList{"01.03.2024 518,70 34,90 483,80 483,80 0,00 0,00", "02.03.2024 89,25 0,00 89,25 77,25 12,00 13,45",
                       "Toplam 607,95 34,90 573,05 561,05 12,00 2,09"}
        << never;
    // Day B under the weighted mean: 3 × 27.75 = 83.25, profit 6.00, margin 6,72 %.
    QTest::newRow("4 ortalama ağırlıklı satış") << 4 << 11 << fromA << toB << QString()
        << QStringList{"01.03.2024 518,70 34,90 483,80 483,80 0,00 0,00", "02.03.2024 89,25 0,00 89,25 83,25 6,00 6,72",
                       "Toplam 607,95 34,90 573,05 567,05 6,00 1,05"}
        << never;
    // From 15:00 on day A only the 329.00 sale and the return remain: net 294.10, cost 262.60 −
    // 25.25 = 237.35, profit 56.75, margin 19,30 %.
    QTest::newRow("4 yalnız başlangıç") << 4 << 0 << QDateTime(kGunA, QTime(15, 0)) << none << QString()
        << QStringList{"01.03.2024 329,00 34,90 294,10 237,35 56,75 19,30", "02.03.2024 89,25 0,00 89,25 66,66 22,59 25,31"}
        << QStringList{"518,70"};
    // With no dates, AYŞE's rows are day A only: cost 50.50 + 95.95 − 25.25 = 121.20, profit
    // 33.60, margin 21,71 %.
    QTest::newRow("4 kullanıcı") << 4 << 0 << none << none << kAyse
        << QStringList{"01.03.2024 189,70 34,90 154,80 121,20 33,60 21,71", "Toplam 189,70 34,90 154,80 121,20 33,60 21,71"}
        << QStringList{"02.03.2024"};

    // Rows are per day and account, so the walk-in account's sale and return on day A share one
    // row, with the mean-purchase figures worked above.
    QTest::newRow("5 cari") << 5 << 0 << fromA << toB << QString()
        << QStringList{"Kar/Zarar Analizi (Cari Hesap)",
                       "01.03.2024 PERAKENDE MÜŞTERİ 189,70 34,90 121,20 33,60 21,71",
                       "01.03.2024 YILMAZ GIDA TİC. LTD. ŞTİ. 329,00 0,00 262,60 66,40 20,18",
                       "Gün Toplamı 518,70 34,90 383,80 100,00",
                       "02.03.2024 PERAKENDE MÜŞTERİ 89,25 0,00 66,66 22,59 25,31",
                       "Genel Toplam Net Satış: 573,05 607,95 34,90 450,46 122,59 21,39"}
        << never;
    // The returned line carries its amount in the return column with negative cost and profit, and
    // its margin equals the sale line's: 19.30 / 69.80 = 27,65 %.
    QTest::newRow("6 cari detaylı") << 6 << 0 << fromA << toB << QString()
        << QStringList{"Kar/Zarar Analizi (Cari Hesap Detaylı)",
                       "01.03.2024 PERAKENDE MÜŞTERİ 000001 ŞEKER 1 KG 2,00 69,80 0,00 50,50 19,30 27,65",
                       "01.03.2024 PERAKENDE MÜŞTERİ 000001 ÇAY 500 GR 1,00 119,90 0,00 95,95 23,95 19,97",
                       "01.03.2024 PERAKENDE MÜŞTERİ 000003 ŞEKER 1 KG 1,00 0,00 34,90 -25,25 -9,65 27,65",
                       "01.03.2024 YILMAZ GIDA TİC. LTD. ŞTİ. 000002 ZEYTİNYAĞI 1 LT 1,00 329,00 0,00 262,60 66,40 20,18",
                       "Genel Toplam Net Satış: 573,05 607,95 34,90 450,46 122,59 21,39"}
        << never;

    // Costs here are at the card's purchase price, as the total 453,99 shows; the returned ŞEKER
    // line prints its amount positive and its cost −28,79 and profit −6,11 negative.
    QTest::newRow("7 genel") << 7 << 0 << fromA << toB << QString()
        << QStringList{"Genel Rapor",
                       "01.03.2024 000001 PERAKENDE MÜŞTERİ ŞEKER 1 KG 2,00 69,80 57,57 12,23 AYŞE KASİYER",
                       "01.03.2024 000002 YILMAZ GIDA TİC. LTD. ŞTİ. ZEYTİNYAĞI 1 LT 1,00 329,00 262,60 66,40 Yönetici",
                       "01.03.2024 000003 PERAKENDE MÜŞTERİ ŞEKER 1 KG 1,00 34,90 -28,79 -6,11 AYŞE KASİYER",
                       "Toplam (5 satır) Net Satış: 573,05 607,95 34,90 453,99 119,06"}
        << never;
    // An open start with an end on day A, plus the administrator filter, leaves just the 000002
    // line.
    QTest::newRow("7 kullanıcı, yalnız bitiş") << 7 << 0 << none << QDateTime(kGunA, QTime(23, 59, 59)) << kYonetici
        << QStringList{"01.03.2024 000002 YILMAZ GIDA TİC. LTD. ŞTİ. ZEYTİNYAĞI 1 LT 1,00 329,00 262,60 66,40 Yönetici",
                       "Toplam (1 satır) Net Satış: 329,00 329,00 0,00 262,60 66,40"}
        << QStringList{"SÜT", "AYŞE"};
}

void TstHSatisRapor::kinds()
{
    QFETCH(int, kind);
    QFETCH(int, method);
    QFETCH(QDateTime, ftarih);
    QFETCH(QDateTime, etarih);
    QFETCH(QString, user);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);

    // Any message box is answered and recorded instead of blocking the test.
    ui::ScriptedResponder answers;
    const QString out = testsupport::outputPath(tmp_, QStringLiteral("RpHS_%1.pdf").arg(QTest::currentDataTag()));
    QString exportError;
    // The handler runs when the preview opens modally: it writes the PDF and accepts, which
    // returns control to the click below.
    testsupport::OnModal<report::PreviewDialog> preview([&](report::PreviewDialog* d) {
        d->exportPdf(out, &exportError);
        d->accept();
    });
    TFrm_HSatis_Rapor1 w(kind);
    w.show();
    w.findChild<ui::DateTimeEdit*>("ed_ftarih")->setDateTime(ftarih);
    w.findChild<ui::DateTimeEdit*>("ed_etarih")->setDateTime(etarih);
    // An empty user becomes a null key, which the header prints as "Tümü".
    w.findChild<ui::LookupCombo*>("lc_kullanici")->setKey(user.isEmpty() ? QVariant() : QVariant(user));
    // With method 0 the combo keeps its default key 1, ORTALAMA ALIŞ.
    if (method)
        w.findChild<ui::LookupCombo*>("lc_maliyet")->setKey(method);
    w.findChild<QPushButton*>("bt_raporla")->click();
    QVERIFY(w.reader()->wait()); // the rows are read off the window's thread
    QVERIFY(preview.happened());
    QVERIFY2(exportError.isEmpty(), qPrintable(exportError));
    QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join(u'\n')));
    // The result and hidden window are checked after the reader finishes, since the preview shows
    // only once the rows are read.
    QCOMPARE(w.result(), int(QDialog::Accepted)); // "Raporla" closes the window
    QVERIFY(!w.isVisible());
    // After a run the engine must hold no data sources, so one report's rows never reach the next.
    QVERIFY(fx_.rp->engine().sources().isEmpty());

    const QString text = testsupport::pdfText(out);
    const QStringList got = simplifiedLines(text);
    for (const QString& l : lines)
        QVERIFY2(got.contains(l), qPrintable(QStringLiteral("missing line: %1\n---\n%2").arg(l, got.join(u'\n'))));
    for (const QString& a : absent)
        QVERIFY2(!text.contains(a), qPrintable(QStringLiteral("unexpected: %1\n---\n%2").arg(a, got.join(u'\n'))));
}

void TstHSatisRapor::window()
{
    // One second of slack on either side lets the end date's default of "now" be checked without
    // racing the clock.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    for (int kind = 1; kind <= 7; ++kind) {
        TFrm_HSatis_Rapor1 w(kind);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Raporlar"));
        QCOMPARE(w.findChild<QLabel*>("lbl_baslik")->text(), TFrm_HSatis_Rapor1::reportTitle(kind));
        auto* ftarih = w.findChild<ui::DateTimeEdit*>("ed_ftarih");
        auto* etarih = w.findChild<ui::DateTimeEdit*>("ed_etarih");
        // Defaults: the start date is today at midnight, the end date is the moment the window
        // opened.
        QCOMPARE(ftarih->dateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
        QVERIFY(etarih->dateTime() >= before && etarih->dateTime() <= QDateTime::currentDateTime().addSecs(1));
        auto* maliyet = w.findChild<ui::LookupCombo*>("lc_maliyet");
        // Only kinds 4 to 6 offer a cost method; kinds 1 and 7 print card-price costs, as their
        // rows in kinds_data show.
        QCOMPARE(maliyet->isVisible(), kind >= 4 && kind <= 6);
        QCOMPARE(maliyet->key().toInt(), 1);
        QCOMPARE(maliyet->name(), QStringLiteral("ORTALAMA ALIŞ"));
        // Kinds 5 and 6 share RpHS5.fr3 and kind 7 uses RpHS6.fr3, so kinds above 5 shift down by
        // one.
        QCOMPARE(TFrm_HSatis_Rapor1::templateName(kind), QStringLiteral("RpHS%1.fr3").arg(kind <= 5 ? kind : kind - 1));
        for (const char* b : {"bt_raporla", "bt_tasarla", "bt_iptal"})
            QVERIFY(w.findChild<QPushButton*>(b));
    }

    TFrm_HSatis_Rapor1 w(4);
    w.show();
    QStringList methods;
    auto* maliyet = w.findChild<ui::LookupCombo*>("lc_maliyet");
    for (int i = 0; i < maliyet->count(); ++i)
        methods << maliyet->itemText(i);
    QCOMPARE(methods, (QStringList{"ORTALAMA ALIŞ", "ORTALAMA SATIŞ", "STOK ALIŞ FİYATI", "STOK SATIŞ FİYATI", "STOK FİYAT 1",
                                   "STOK FİYAT 2", "STOK FİYAT 3", "HIZLI SATIŞ FİYAT", "EN SON ALIŞ FİYATI",
                                   "ORTALAMA AĞIRLIKLI ALIŞ", "ORTALAMA AĞIRLIKLI SATIŞ", "EN UCUZ ALIŞ FİYATI",
                                   "EN PAHALI ALIŞ FİYATI"}));
    auto* kullanici = w.findChild<ui::LookupCombo*>("lc_kullanici");
    QStringList users;
    for (int i = 0; i < kullanici->count(); ++i)
        users << kullanici->itemText(i);
    // The list holds both users' full names in this order, and no user is selected by default.
    QCOMPARE(users, (QStringList{kAyse, kYonetici}));
    QVERIFY(kullanici->key().isNull());

    // The start date's buttons, and Delete on either date.
    auto* ftarih = w.findChild<ui::DateTimeEdit*>("ed_ftarih");
    // Clearing, today and now act on the start date only; Delete below empties either editor.
    w.findChild<QPushButton*>("bt_ftarih_temizle")->click();
    QVERIFY(ftarih->isNull());
    w.findChild<QPushButton*>("bt_ftarih_bugun")->click();
    QCOMPARE(ftarih->dateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    w.findChild<QPushButton*>("bt_ftarih_simdi")->click();
    QVERIFY(ftarih->dateTime().secsTo(QDateTime::currentDateTime()) <= 1);
    ftarih->setFocus();
    QTest::keyClick(ftarih, Qt::Key_Delete);
    QVERIFY(ftarih->isNull());
    auto* etarih = w.findChild<ui::DateTimeEdit*>("ed_etarih");
    QTest::keyClick(etarih, Qt::Key_Delete);
    QVERIFY(etarih->isNull());
    // Typing: a two-digit year, a date without a time.
    etarih->setFocus();
    etarih->setCursorPosition(0);
    // Six digits without separators read as day, month and two-digit year, here 5 March 2024, and
    // a date typed without a time gets midnight.
    QTest::keyClicks(etarih, QStringLiteral("050324"));
    QTest::keyClick(etarih, Qt::Key_Return);
    QCOMPARE(etarih->dateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // The filter the window builds follows the editor as soon as Return is pressed.
    QCOMPARE(w.filter().etarih, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    kullanici->setKey(kAyse);
    // Delete on the user combo returns it to the null key, meaning all users.
    QTest::keyClick(kullanici, Qt::Key_Delete);
    QVERIFY(kullanici->key().isNull());

    w.findChild<QPushButton*>("bt_iptal")->click();
    // The cancel button rejects, unlike "Raporla", which accepts.
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(!w.isVisible());
}

// The menu's seven items open the window in their kind; the shell refuses anyone else.
void TstHSatisRapor::menu()
{
    using shell::Cmd;
    // Registers the report windows with the shell, so its commands can open them.
    pos::registerReportWindows();
    ui::ScriptedResponder answers;
    TFrm_Ana_Form main;
    const QList<std::pair<Cmd, int>> items{{Cmd::GunlukSatisRaporu, 1}, {Cmd::GunlukSatisDetayliRapor, 2},
                                           {Cmd::SatisDokumu, 3},       {Cmd::KarZararAnalizi, 4},
                                           {Cmd::KarZararCari, 5},      {Cmd::KarZararCariDetayli, 6},
                                           {Cmd::GenelRapor, 7}};
    for (auto [cmd, kind] : items) {
        // A fresh handler per command records the kind of the window that opened and rejects it,
        // so the next command starts with no window shown.
        int seen = 0;
        testsupport::OnModal<TFrm_HSatis_Rapor1> opened([&seen](TFrm_HSatis_Rapor1* w) {
            seen = w->kind();
            w->reject();
        });
        main.run(cmd);
        QCOMPARE(seen, kind);
    }
    QVERIFY(answers.boxes().isEmpty());

    auto* users = fx_.firma->Tbl_Kullanicilar;
    // AYŞE was inserted as a non-administrator, so making her row current should stop the menu
    // from opening any window.
    QVERIFY(users->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("ayse")));
    // Catches any modal dialog at all, so a window of another class opening would still be seen.
    testsupport::OnModal<QDialog> anyWindow([](QDialog* d) { d->reject(); });
    main.run(Cmd::KarZararAnalizi);
    // The administrator is restored before the checks, because a failing check returns early and
    // the remaining slots need the administrator as current user.
    QVERIFY(users->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("YONETICI")));
    QCOMPARE(answers.texts(), QStringList{"Giriş Yetkiniz Yok !"});
    QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
    QVERIFY(!anyWindow.happened());
}

// "Çıktı Tasarla" opens the designer on the kind's template with the query's rows and keeps
// the window open.
void TstHSatisRapor::design()
{
    ui::ScriptedResponder answers;
    QStringList fields;
    QString path;
    // The designer's template path and field list are read while it is open, since the engine's
    // sources are gone once it closes.
    testsupport::OnModal<report::Designer> designer([&](report::Designer* d) {
        path = fx_.rp->engine().templatePath();
        if (auto r1 = fx_.rp->engine().sources().find(QStringLiteral("R1")))
            fields = r1->fieldNames();
        static_cast<QDialog*>(d)->reject();
    });
    // Kind 6, whose template name resolves to RpHS5.fr3, is checked for here.
    TFrm_HSatis_Rapor1 w(TFrm_HSatis_Rapor1::KarZararCariDetayli);
    w.show();
    w.findChild<QPushButton*>("bt_tasarla")->click();
    QVERIFY(w.reader()->wait());
    QVERIFY(designer.happened());
    QVERIFY(path.endsWith(QStringLiteral("/RpHS5.fr3")));
    for (const char* f : {"TARIH", "UNVANI", "CIRO", "IADE", "MALIYET", "OP_STOK_ADI", "OP_KULLANICI"})
        QVERIFY2(fields.contains(QLatin1String(f)), f);
    // Designing keeps the window open, while a report run closes it.
    QVERIFY(w.isVisible());
    QVERIFY(answers.boxes().isEmpty());
}

void TstHSatisRapor::missingTemplate()
{
    QTemporaryDir empty;
    // An empty folder makes the kind's template missing without touching the real templates.
    fx_.rp->setTemplateFolder(empty.path());
    ui::ScriptedResponder answers;
    testsupport::OnModal<report::PreviewDialog> preview([](report::PreviewDialog* d) { d->reject(); });
    TFrm_HSatis_Rapor1 w(TFrm_HSatis_Rapor1::GunlukSatis);
    w.show();
    w.findChild<QPushButton*>("bt_raporla")->click();
    QVERIFY(w.reader()->wait());
    // The real template folder is restored before the checks, since a failing check returns early
    // and would leave the engine pointed at the emptied folder.
    fx_.rp->setTemplateFolder(QStringLiteral(ROZUZA_SOURCE_DIR "/resources/runtime/Rapor"));
    QVERIFY(!preview.happened());
    // Exactly one warning, and no preview, is the whole response to a missing template.
    QCOMPARE(answers.boxes().size(), 1);
    QVERIFY(answers.last().text.startsWith(QStringLiteral("Rapor şablonu bulunamadı")));
    QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
    QVERIFY(w.isVisible()); // the user can try again
}

QTEST_MAIN(TstHSatisRapor)
#include "tst_hsatis_rapor.moc"
