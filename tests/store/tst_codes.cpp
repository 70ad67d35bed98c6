/*
 * Checks the codes tables that turn numeric kind codes into captions, directions and classes. They
 * cover trade documents, stock, account and cash receipts, and movement grids, plus small enum
 * captions and the True/False flag text. Each *_data function feeds rows to the test of the same
 * name, and every lookup is compared exactly, so trailing spaces and dotted versus dotless
 * capitals are pinned. Unknown or out-of-range codes are expected to give empty captions and
 * direction 0 rather than fail.
 */
#include "store/codes.h"

#include <QtTest>

using namespace codes;

class TstCodes : public QObject {
    Q_OBJECT

private slots:
    void tradeKinds_data();
    void tradeKinds();
    void tradeKindClasses_data();
    void tradeKindClasses();
    void dispatchToInvoice();
    void receiptKinds_data();
    void receiptKinds();
    void movementCaptions_data();
    void movementCaptions();
    void movementFilters();
    void smallCodes_data();
    void smallCodes();
    void flags();
};

// Purchases and sale returns expect direction 1, and sales and purchase returns expect 2. Kinds
// 52, 53, 72 and 73 keep a menu caption and a direction but no kind, list or short caption. The
// two orders have only menu and list captions.
void TstCodes::tradeKinds_data()
{
    QTest::addColumn<int>("tipi");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<int>("girisCikis");

    // Rows are named by their kind number, so a failure is reported as, for example, "74".
    auto row = [](int tipi, const char* menu, const char* kind, const char* list, const char* shortName, int gc) {
        QTest::addRow("%d", tipi) << tipi << QString::fromUtf8(menu) << QString::fromUtf8(kind)
                                  << QString::fromUtf8(list) << QString::fromUtf8(shortName) << gc;
    };
    row(50, "Alış İrsaliyesi", "ALIŞ İRSALİYESİ", "Alış İrsaliyesi", "ALIŞ", 1);
    row(51, "Alış İade İrsaliyesi", "ALIŞ İADE İRSALİYESİ", "Alış İade İrsaliyesi", "ALIŞ İADE", 2);
    row(52, "Toptan Satış İrsaliyesi", "", "", "", 2);
    row(53, "Toptan Satış İade İrsaliyesi", "", "", "", 1);
    row(54, "Satış İrsaliyesi", "SATIŞ İRSALİYESİ", "Satış İrsaliye", "SATIŞ", 2);
    row(55, "Satış İade İrsaliyesi", "SATIŞ İADE İRSALİYESİ", "Satış İade İrsaliye", "SATIŞ İADE", 1);
    row(70, "Alış (Fatura-Fiş)", "ALIŞ (FATURA-FİŞ)", "Alış (Fatura-Fiş)", "Alış", 1);
    row(71, "Alış İade (Fatura-Fiş)", "ALIŞ İADE (FATURA-FİŞ)", "Alış İade (Fatura-Fiş)", "Alış İade", 2);
    row(72, "Toptan Satış Faturası", "", "", "", 2);
    row(73, "Toptan Satış İade Faturası", "", "", "", 1);
    row(74, "Satış (Fatura-Fiş)", "SATIŞ (FATURA-FİŞ)", "Satış (Fatura-Fiş)", "Satış", 2);
    row(75, "Satış İade (Fatura-Fiş)", "SATIŞ İADE (FATURA-FİŞ)", "Satış İade (Fatura-Fiş)", "Satış İade", 1);
    // The trailing space in the menu caption is part of the expected data, and trimming it would
    // fail the comparison.
    row(80, "Hızlı Satış ", "HIZLI SATIŞ", "Hızlı Satış", "Hızlı Satış", 2);
    row(81, "Hızlı Satış İade", "HIZLI SATIŞ İADE", "Hızlı Satış İade", "Hızlı Satış İade", 1);
    row(100, "Alınan Sipariş", "", "Alınan Sipariş", "", 2);
    row(101, "Verilen Sipariş", "", "Verilen Sipariş", "", 1);
    // Neither 76 nor 1 is a trade kind here, so every caption must be empty and the direction 0.
    row(76, "", "", "", "", 0);
    row(1, "", "", "", "", 0);
}

void TstCodes::tradeKinds()
{
    QFETCH(int, tipi);
    QFETCH(QString, menu);
    QFETCH(QString, kind);
    QFETCH(QString, list);
    QFETCH(QString, shortName);
    QFETCH(int, girisCikis);

    QCOMPARE(menuCaption(tipi), menu);
    QCOMPARE(kindCaption(tipi), kind);
    QCOMPARE(listCaption(tipi), list);
    QCOMPARE(shortCaption(tipi), shortName);
    QCOMPARE(direction(tipi), girisCikis);
}

void TstCodes::tradeKindClasses_data()
{
    QTest::addColumn<int>("tipi");
    QTest::addColumn<QString>("classes"); // D dispatch, I invoice, Q quick, O order, P purchase, S sale, R return
    QTest::addColumn<QString>("price");   // STOK column a line defaults to

    QTest::newRow("50") << 50 << "DP" << "ALIS_FIYAT";
    QTest::newRow("51") << 51 << "DPR" << "ALIS_FIYAT";
    QTest::newRow("53") << 53 << "DSR" << "SATIS_FIYAT";
    QTest::newRow("54") << 54 << "DS" << "SATIS_FIYAT";
    QTest::newRow("70") << 70 << "IP" << "ALIS_FIYAT";
    QTest::newRow("71") << 71 << "IPR" << "ALIS_FIYAT";
    QTest::newRow("72") << 72 << "IS" << "SATIS_FIYAT";
    QTest::newRow("74") << 74 << "IS" << "SATIS_FIYAT";
    QTest::newRow("75") << 75 << "ISR" << "SATIS_FIYAT";
    QTest::newRow("80") << 80 << "IQS" << "HIZLI_SATIS_FIYAT";
    QTest::newRow("81") << 81 << "IQSR" << "HIZLI_SATIS_FIYAT";
    QTest::newRow("100") << 100 << "OS" << "SATIS_FIYAT";
    QTest::newRow("101") << 101 << "OP" << "ALIS_FIYAT";
    QTest::newRow("stock receipt 1") << 1 << "" << "";
    QTest::newRow("cash 90") << 90 << "" << "";
}

// Letters are appended in the fixed order D I Q O P S R, so each expected string must follow that
// order. Kind 81 is invoice, quick sale, sale and return, hence "IQSR".
void TstCodes::tradeKindClasses()
{
    QFETCH(int, tipi);
    QFETCH(QString, classes);
    QFETCH(QString, price);

    QString got;
    if (isDispatchNote(tipi)) got += u'D';
    if (isInvoice(tipi)) got += u'I';
    if (isQuickSale(tipi)) got += u'Q';
    if (isOrder(tipi)) got += u'O';
    if (isPurchase(tipi)) got += u'P';
    if (isSale(tipi)) got += u'S';
    if (isReturn(tipi)) got += u'R';
    QCOMPARE(got, classes);

    // Kinds with no line price column, such as 1 and 90, must give an empty result and therefore
    // an empty price.
    const auto column = linePriceColumn(tipi);
    QCOMPARE(column ? QString(column->fiyat) : QString(), price);
    // The VAT-mode column is derived from the price column. chopped(6) drops "_FIYAT", so
    // HIZLI_SATIS_FIYAT becomes HIZLI_SATIS_KDV_DURUM, one of the STOK columns in the expected
    // schema.
    if (column)
        QCOMPARE(QString(column->kdvDurum), price.chopped(6) + QLatin1String("_KDV_DURUM"));
}

void TstCodes::dispatchToInvoice()
{
    // Every int from AlisIrsaliye to SatisIadeIrsaliye must map to the kind 20 above it and back,
    // with the same direction. For example, 51 maps to 71, and both have direction 2 in the
    // tradeKinds rows.
    for (int irs = Tipi::AlisIrsaliye; irs <= Tipi::SatisIadeIrsaliye; ++irs) {
        QCOMPARE(invoiceKindOf(irs), std::optional<int>(irs + 20));
        QCOMPARE(dispatchKindOf(irs + 20), std::optional<int>(irs));
        QCOMPARE(direction(irs), direction(irs + 20));
    }
    // Each mapping only accepts its own side: an invoice kind passed to invoiceKindOf gives
    // nullopt, and so does a quick sale passed to dispatchKindOf.
    QCOMPARE(invoiceKindOf(Tipi::AlisFatura), std::nullopt);
    QCOMPARE(dispatchKindOf(Tipi::HizliSatis), std::nullopt);

    // Receipts choose the price column by direction alone, and Yok gives no column at all.
    QCOMPARE(receiptPriceColumn(GirisCikis::Giris)->fiyat, QLatin1String("ALIS_FIYAT"));
    QCOMPARE(receiptPriceColumn(GirisCikis::Cikis)->fiyat, QLatin1String("SATIS_FIYAT"));
    QVERIFY(!receiptPriceColumn(GirisCikis::Yok));
}

void TstCodes::receiptKinds_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("tipi");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<int>("side");

    auto row = [](const char* table, int tipi, const char* menu, const char* upper, int side) {
        // Kind numbers repeat across tables (1 is a stock, account and cash code), so the table
        // name is part of each row name to keep the rows apart.
        QTest::addRow("%s %d", table, tipi) << QString::fromLatin1(table) << tipi << QString::fromUtf8(menu)
                                            << QString::fromUtf8(upper) << side;
    };
    row("STOK_FIS", 1, "Stok Giriş Fişi", "STOK GİRİŞ FİŞİ", 1);
    row("STOK_FIS", 2, "Stok Çıkış Fişi", "STOK ÇIKIŞ FİŞİ", 2);
    row("STOK_FIS", 3, "Sayım Fazlası", "SAYIM FAZLASI", 2);
    row("STOK_FIS", 4, "Sayım Eksiği", "SAYIM EKSİĞİ", 1);
    row("STOK_FIS", 5, "Fire Fişi", "FİRE FİŞİ", 2);
    row("STOK_FIS", 6, "Sarf Fişi", "SARF FİŞİ", 2);
    row("STOK_FIS", 7, "Üretimden Giriş", "ÜRETİMDEN GİRİŞ", 1);
    row("STOK_FIS", 8, "Stok Açılış Fişi", "STOK AÇILIŞ FİŞİ", 1);
    row("STOK_FIS", 9, "Stok Devir Fişi", "STOK DEVİR FİŞİ", 1);
    // Transfer kinds expect side 0, here and in the account and cash rows below. 11 gives empty
    // captions and side 0.
    row("STOK_FIS", 10, "Depo Transfer Fişi", "DEPO TRANSFER FİŞİ", 0);
    row("STOK_FIS", 11, "", "", 0);
    row("CARI_FIS", 1, "Borç Dekontu", "BORÇ DEKONTU", 1);
    row("CARI_FIS", 2, "Alacak Dekontu", "ALACAK DEKONTU", 2);
    row("CARI_FIS", 3, "Tahsilat", "TAHSİLAT", 2);
    row("CARI_FIS", 4, "Ödeme", "ÖDEME", 1);
    row("CARI_FIS", 5, "Açılış Borç", "AÇILIŞ BORÇ", 1);
    row("CARI_FIS", 6, "Açılış Alacak", "AÇILIŞ ALACAK", 2);
    row("CARI_FIS", 7, "Devir Borç", "DEVİR BORÇ", 1);
    // The menu caption keeps a trailing space that the upper-case caption lacks.
    row("CARI_FIS", 8, "Devir Alacak ", "DEVİR ALACAK", 2);
    row("CARI_FIS", 9, "Cari Virman", "CARİ VİRMAN", 0);
    row("CARI_FIS", 0, "", "", 0);
    row("KASA_FIS", 90, "Cariden Tahsilat", "CARİDEN TAHSİLAT", 1);
    row("KASA_FIS", 91, "Cariye Ödeme", "CARİYE ÖDEME", 2);
    row("KASA_FIS", 92, "Diğer Tahsilat", "DİĞER TAHSİLAT", 1);
    row("KASA_FIS", 93, "Diğer Ödeme", "DİĞER ÖDEME", 2);
    row("KASA_FIS", 94, "Devir Gelir", "DEVİR GELİR", 1);
    row("KASA_FIS", 95, "Devir Gider", "DEVİR GİDER", 2);
    row("KASA_FIS", 96, "Açılış Gelir", "AÇILIŞ GELİR", 1);
    row("KASA_FIS", 97, "Açılış Gider", "AÇILIŞ GİDER", 2);
    row("KASA_FIS", 98, "Kasa Virman", "KASA VİRMAN", 0);
    // 1 is not a cash kind, so the cash lookups must return empties for it.
    row("KASA_FIS", 1, "", "", 0);
}

// Any table name other than STOK_FIS or CARI_FIS goes to the cash lookups.
void TstCodes::receiptKinds()
{
    QFETCH(QString, table);
    QFETCH(int, tipi);
    QFETCH(QString, menu);
    QFETCH(QString, upper);
    QFETCH(int, side);

    if (table == QLatin1String("STOK_FIS")) {
        QCOMPARE(stokFisMenuCaption(tipi), menu);
        QCOMPARE(stokFisCaption(tipi), upper);
        QCOMPARE(stokFisDirection(tipi), side);
    } else if (table == QLatin1String("CARI_FIS")) {
        QCOMPARE(cariFisMenuCaption(tipi), menu);
        QCOMPARE(cariFisCaption(tipi), upper);
        QCOMPARE(cariFisBorcAlacak(tipi), side);
    } else {
        QCOMPARE(kasaFisMenuCaption(tipi), menu);
        QCOMPARE(kasaFisCaption(tipi), upper);
        QCOMPARE(kasaFisDirection(tipi), side);
    }
}

// Each kind is looked up in both grids. For 8 the account grid expects "Devir Alacak" without the
// trailing space that cariFisMenuCaption(8) has, so grid captions are separate text.
void TstCodes::movementCaptions_data()
{
    QTest::addColumn<int>("tipi");
    QTest::addColumn<QString>("stok"); // STOK_HAREKET grid
    QTest::addColumn<QString>("cari"); // CARI_HAREKET grid

    auto row = [](int tipi, const char* stok, const char* cari) {
        QTest::addRow("%d", tipi) << tipi << QString::fromUtf8(stok) << QString::fromUtf8(cari);
    };
    row(1, "STOK GİRİŞ FİŞİ", "Borç Dekontu");
    row(3, "SAYIM FAZLASI", "Tahsilat");
    row(8, "STOK AÇILIŞ FİŞİ", "Devir Alacak");
    row(9, "STOK DEVİR FİŞİ", "Cari Virman");
    row(10, "DEPO TRANSFER FİŞİ", "");
    row(50, "ALIŞ İRSALİYESİ", "");
    // Wholesale kinds give empty captions in both grids, as in the trade caption rows.
    row(52, "", "");
    row(53, "", "");
    row(55, "SATIŞ İADE İRSALİYESİ", "");
    row(70, "ALIŞ (FATURA-FİŞ)", "Alış (Fatura-Fiş)");
    row(72, "", "");
    row(73, "", "");
    row(80, "HIZLI SATIŞ", "Hızlı Satış");
    row(81, "HIZLI SATIŞ İADE", "Hızlı Satış İade");
    // 90 and 91 appear only in the account grid, and 92 has neither caption.
    row(90, "", "Cariden Tahsilat");
    row(91, "", "Cariye Ödeme");
    row(92, "", "");
}

void TstCodes::movementCaptions()
{
    QFETCH(int, tipi);
    QFETCH(QString, stok);
    QFETCH(QString, cari);
    QCOMPARE(stokHareketCaption(tipi), stok);
    QCOMPARE(cariHareketCaption(tipi), cari);
}

void TstCodes::movementFilters()
{
    const auto stok = stokHareketKinds();
    // The filter lists hold kind and label pairs; their sizes change whenever a kind is offered or
    // withdrawn.
    QCOMPARE(stok.size(), 20);
    QCOMPARE(stok.first(), std::make_pair(1, QStringLiteral("Stok Giriş Fişi")));
    QVERIFY(stok.contains(std::make_pair(54, QStringLiteral("Satış İrsaliye"))));
    QCOMPARE(stok.last(), std::make_pair(81, QStringLiteral("Hızlı Satış İade")));
    for (const auto& [tipi, name] : stok)
        QVERIFY2(!stokHareketCaption(tipi).isEmpty(), qPrintable(name)); // every offered kind has a grid name

    const auto cari = cariHareketKinds();
    QCOMPARE(cari.size(), 17);
    // The filter label for 70 is "Mal Alış (Fatura-Fiş)" while cariHareketCaption(70) is "Alış
    // (Fatura-Fiş)", so labels and grid captions are kept separately.
    QCOMPARE(cari.at(9), std::make_pair(70, QStringLiteral("Mal Alış (Fatura-Fiş)")));
    QCOMPARE(cari.last(), std::make_pair(91, QStringLiteral("Cariye Ödeme")));
    for (const auto& [tipi, name] : cari)
        QVERIFY2(!cariHareketCaption(tipi).isEmpty(), qPrintable(name));
}

// The lookups run while the rows are built, and only their results travel in the got column; a
// mismatch is reported under the row name.
void TstCodes::smallCodes_data()
{
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("expected");

    auto row = [](const char* name, const QString& got, const char* expected) {
        QTest::newRow(name) << got << QString::fromUtf8(expected);
    };
    row("stock origin 1", stokHareketOrigin(IslemYeri::Stok::StokFis), "SHF");
    row("stock origin 3", stokHareketOrigin(IslemYeri::Stok::Fatura), "FTR");
    row("account origin 2", cariHareketOrigin(IslemYeri::Cari::Fatura), "FTR");
    row("account origin 3", cariHareketOrigin(IslemYeri::Cari::KasaFis), "KH");
    // 0 is not an origin code and gives an empty string.
    row("account origin NULL", cariHareketOrigin(0), "");
    row("goods out", urunGirisCikisCaption(GirisCikis::Cikis), "Ürün Çıkış");
    row("goods in upper", girisCikisUpperCaption(GirisCikis::Giris), "GİRİŞ");
    row("cash out", gelirGiderCaption(GirisCikis::Gider), "Gider");
    row("credit", borcAlacakCaption(BorcAlacak::Alacak), "Alacak");
    row("transfer direction", girisCikisCaption(GirisCikis::Yok), "");
    row("vat included", kdvDurumUpperCaption(KdvDurum::Dahil), "DAHİL");
    row("vat button", kdvDurumButtonCaption(KdvDurum::Haric), "Fiyat Kdv Hariç");
    row("card", odemeTipiCaption(OdemeTipi::KrediKarti), "KKARTI");
    row("on account", odemeTipiCaption(OdemeTipi::Veresiye), "VERESİYE");
    row("delivered", siparisStatuCaption(SiparisStatu::TeslimEdildi), "Teslim Edildi");
    row("closed", siparisKapandiCaption(SiparisKapandi::Kapandi), "Kapandı");
    row("template group 0", sorguGrupCaption(SorguGrup::Standart), "Standart");
    row("template group 4", sorguGrupCaption(SorguGrup::Model), "Model");
    // Fiyat1 expects a plain capital I ("FIYAT 1") while Fiyat2 expects a dotted İ ("FİYAT 2"),
    // and both spellings are pinned.
    row("price choice 2", hizliFiyatCaption(HizliFiyat::Fiyat1), "FIYAT 1");
    row("price choice 3", hizliFiyatCaption(HizliFiyat::Fiyat2), "FİYAT 2");
    row("price column 1", QString(hizliFiyatColumn(HizliFiyat::HizliSatis)), "HIZLI_SATIS_FIYAT");
    row("price column 5", QString(hizliFiyatColumn(HizliFiyat::SatisFiyati)), "SATIS_FIYAT");
    row("price column 6", QString(hizliFiyatColumn(6)), "");
    // Lists are joined with '|' to fit the single string column, so order counts as well as
    // content.
    row("payment forms", islemSekilleri().join(u'|'), "NAKİT|ÇEK|SENET|BANKA|DİĞER");
    row("barcode prefixes", ozelBarkodIsaretKodlari().join(u'|'), "20|21|22|23|24|25|26|27|28|29");
}

void TstCodes::smallCodes()
{
    QFETCH(QString, got);
    QFETCH(QString, expected);
    QCOMPARE(got, expected);
}

void TstCodes::flags()
{
    // isTrue accepts only the exact text "True"; lower-case "true" and a null variant are false.
    QVERIFY(isTrue(QVariant(QStringLiteral("True"))));
    QVERIFY(!isTrue(QVariant(QStringLiteral("False"))));
    QVERIFY(!isTrue(QVariant(QStringLiteral("true"))));
    QVERIFY(!isTrue(QVariant()));
    // flag() produces values that read back as "True" and "False", the same text that isTrue
    // accepts.
    QCOMPARE(QVariant(flag(true)).toString(), QStringLiteral("True"));
    QCOMPARE(QVariant(flag(false)).toString(), QStringLiteral("False"));
}

// QTEST_MAIN supplies main(); the moc include that follows is needed because the Q_OBJECT test
// class is declared in this .cpp.
QTEST_MAIN(TstCodes)
#include "tst_codes.moc"
