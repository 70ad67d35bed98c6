/*
 * Renders report templates through Engine, both to in-memory Document pages and to PDF files, and
 * checks layout rules on the result. These cover master/detail grouping, repeated captions, page
 * totals, keep-together, label columns, receipt roll height, load errors, binding lifetime,
 * printer output and barcode symbology. bindFixture fills two sources, accounts R1 and lines R2,
 * linked by ID and CARI_ID, and returns the expected city and grand totals; listTemplate lays out
 * bands over them. Text is read back with pdftotext, so initTestCase skips every test when that
 * tool is missing.
 */
#include "report/engine.h"

#include <QtTest>

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace report;

// Renders fixtures to real PDFs and reads them back with pdftotext, the way a user
// would copy text out of a printout.
class TstRender : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void masterDetailGroupsAndPages();
    void keepTogetherMovesWholeGroup();
    void invoiceTemplate();
    void labelSheetCopiesAndColumns();
    void receiptRollGrowsWithContent();
    void missingTemplatePrintsNothing();
    void bindingsDoNotLeakIntoNextPrintout();
    void printerPathWritesPages();
    void barcodes_data();
    void barcodes();

private:
    QString pdfText(const QString& pdf, int page = 0) const; // 0 = all pages
    QString out(const QString& name) const;
    QTemporaryDir tmp_;
    QString keep_; // REPORT_KEEP_OUTPUT: folder where the PDFs stay for looking at them
};

namespace {

// Same item shape as the export tests, but the alignment parameter comes before the format.
Item text(double x, double w, const QString& t, HAlign align = HAlign::Left, const QString& format = {})
{
    Item it;
    it.x = x;
    it.width = w;
    it.height = 6;
    it.text = t;
    it.halign = align;
    it.format = format;
    return it;
}

Band band(BandType type, double height, QList<Item> items, const QString& source = {})
{
    // Sets no repeat flag; listTemplate turns it on for the captions band itself.
    Band b;
    b.type = type;
    b.height = height;
    b.items = items;
    b.source = source;
    return b;
}

// Accounts are assigned two per city, in this order.
const QStringList kCities = {"İstanbul", "Çanakkale", "Muğla"};
const QStringList kProducts = {"Çiğ Köfte", "Şeker Ğ", "Üzüm Ö", "Iğdır Kayısısı", "İnce Bulgur"};

// Six accounts in three cities, twenty lines each: 120 detail rows.
void bindFixture(Engine& e, QMap<QString, double>* citySums, double* total)
{
    // Both sources start empty and are filled row by row. citySums and total are built from the
    // same amounts as they are appended, so they are the expected totals. total is reset here, but
    // citySums is only added to, so callers pass an empty map.
    auto accounts = std::make_shared<MemorySource>(QStringList{"ID", "UNVANI", "SEHIR"}, QList<QVariantList>{});
    auto lines = std::make_shared<MemorySource>(QStringList{"CARI_ID", "KOD", "STOK_ADI", "MIKTAR", "TUTAR"},
                                                QList<QVariantList>{});
    int n = 0;
    *total = 0;
    for (int a = 0; a < 6; ++a) {
        const QString city = kCities[a / 2];
        accounts->appendRow({a + 1, QStringLiteral("Müşteri %1 Ltd. Şti.").arg(a + 1), city});
        for (int l = 0; l < 20; ++l, ++n) {
            // Amount for running line number n: n = 0 gives 1000.25, and n = 8 gives 1000.25·2 + 4
            // = 2004.5.
            const double amount = 1000.25 * (n % 7 + 1) + n * 0.5;
            // Codes are zero-padded to three digits, KOD-001 to KOD-120, so each line is unique in
            // the PDF text; MIKTAR restarts at 1 for every account.
            lines->appendRow({a + 1, QStringLiteral("KOD-%1").arg(n + 1, 3, 10, QLatin1Char('0')),
                              kProducts[n % kProducts.size()], double(l + 1), amount});
            (*citySums)[city] += amount;
            *total += amount;
        }
    }
    e.bind("R1", accounts);
    e.bind("R2", lines);
}

Template listTemplate(bool keepGroups, double lineHeight = 6)
{
    // Band order: a centred title, the page header, repeating captions, a group header keyed on
    // R1.SEHIR, and accounts over R1. Then come lines over R2 joined on ID and CARI_ID, footers
    // summing R2.TUTAR per account and per city, a summary, and a page footer. keepGroups sets
    // keepTogether on the group header, and lineHeight lets a test shrink the detail lines.
    Template t = Template::blank();
    t.title = QStringLiteral("Müşteri Satırları");
    auto& bands = t.pages[0].bands;
    bands.append(band(BandType::ReportTitle, 10, {text(0, 190, "Satış Dökümü - Şubat", HAlign::Center)}));
    bands.append(band(BandType::PageHeader, 8, {text(0, 190, "ÖZKAYA TİCARET", HAlign::Left)}));
    Band caps = band(BandType::DataHeader, 7,
                     {text(0, 30, "Kod"), text(30, 80, "Ürün Adı"), text(110, 30, "Miktar", HAlign::Right),
                      text(140, 50, "Tutar", HAlign::Right)});
    caps.repeat = true;
    bands.append(caps);
    Band group = band(BandType::GroupHeader, 8, {text(0, 190, "Şehir: [R1.SEHIR]")});
    group.group = QStringLiteral("R1.SEHIR");
    group.keepTogether = keepGroups;
    bands.append(group);
    bands.append(band(BandType::MasterData, 7, {text(0, 190, "Cari: [R1.UNVANI]")}, "R1"));
    Band detail = band(BandType::DetailData, 6,
                       {text(0, 30, "[R2.KOD]"), text(30, 80, "[R2.STOK_ADI]"),
                        text(110, 30, "[R2.MIKTAR]", HAlign::Right, "qty"),
                        text(140, 50, "[R2.TUTAR]", HAlign::Right, "money")},
                       "R2");
    detail.height = lineHeight;
    detail.masterField = QStringLiteral("ID");
    detail.detailField = QStringLiteral("CARI_ID");
    bands.append(detail);
    bands.append(band(BandType::DetailFooter, 7,
                      {text(0, 140, "Cari toplamı [R1.UNVANI]"), text(140, 50, "[SUM(R2.TUTAR)]", HAlign::Right, "money")}));
    bands.append(band(BandType::GroupFooter, 8,
                      {text(0, 140, "Şehir toplamı [R1.SEHIR]"), text(140, 50, "[SUM(R2.TUTAR)]", HAlign::Right, "money")}));
    bands.append(band(BandType::Summary, 8,
                      {text(0, 140, "Genel toplam ([COUNT(R2)] satır)"),
                       text(140, 50, "[SUM(R2.TUTAR)]", HAlign::Right, "money")}));
    bands.append(band(BandType::PageFooter, 12,
                      {text(0, 140, "Sayfa toplamı"), text(140, 50, "[SUM(R2.TUTAR)]", HAlign::Right, "money"),
                       [] {
                           // The page-number item sits 6 below the page total inside the 12-high
                           // footer, so both lines print.
                           Item it = text(0, 190, "Sayfa [Page] / [Pages]", HAlign::Right);
                           it.y = 6;
                           return it;
                       }()}));
    return t;
}

double parseMoney(QString s)
{
    // Reads printed money back: "12.345,67" loses its grouping dot, becomes "12345.67" and then
    // 12345.67.
    s.remove(QLatin1Char('.'));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s.toDouble();
}

} // namespace

void TstRender::initTestCase()
{
    QVERIFY(tmp_.isValid());
    // When this variable is empty, out() keeps PDFs in tmp_.
    keep_ = qEnvironmentVariable("REPORT_KEEP_OUTPUT");
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
}

QString TstRender::out(const QString& name) const
{
    // Returns a path in keep_ when it is set, so the PDFs outlive the run; otherwise the path is
    // in tmp_.
    return keep_.isEmpty() ? tmp_.filePath(name) : QDir(keep_).filePath(name);
}

QString TstRender::pdfText(const QString& pdf, int page) const
{
    QProcess p;
    // -layout keeps columns on their printed lines, which the captions pattern and the
    // right-alignment check rely on. -f/-l limit output to one page, and "-" sends the text to
    // stdout. A timeout or non-zero exit returns an empty string, so every contains check fails.
    QStringList args{"-layout", "-enc", "UTF-8"};
    if (page > 0)
        args << "-f" << QString::number(page) << "-l" << QString::number(page);
    args << pdf << "-";
    p.start("pdftotext", args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

void TstRender::masterDetailGroupsAndPages()
{
    Engine e;
    e.setMoneyDecimals(2);
    QMap<QString, double> citySums;
    double total = 0;
    bindFixture(e, &citySums, &total);
    e.setTemplate(listTemplate(false));
    const QString pdf = out("liste.pdf");
    QVERIFY2(e.exportPdf(pdf), qPrintable(e.lastError()));
    QVERIFY(e.warnings().isEmpty());

    const QString all = pdfText(pdf);
    // pdftotext ends every page with a form feed, so counting form feeds gives the page count.
    const int pages = all.count(QChar('\f'));
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));

    // Every line exactly once, so page breaks neither drop nor repeat rows.
    for (int n = 1; n <= 120; ++n)
        QCOMPARE(all.count(QStringLiteral("KOD-%1").arg(n, 3, 10, QLatin1Char('0'))), 1);
    for (const QString& word : kProducts)
        QVERIFY2(all.contains(word), qPrintable(word));

    // Each page footer must total only that page's lines. The sum over all pages matching the
    // grand total within 0.01 shows that no line is counted twice or missed.
    double pageSumTotal = 0;
    for (int p = 1; p <= pages; ++p) {
        const QString t = pdfText(pdf, p);
        QVERIFY2(t.contains(QStringLiteral("Sayfa %1 / %2").arg(p).arg(pages)), qPrintable(t.right(300)));
        QVERIFY(t.contains(QStringLiteral("ÖZKAYA TİCARET")));
        // Column captions come back on every page that continues the list.
        QVERIFY2(t.contains(QRegularExpression(QStringLiteral("Kod\\s+Ürün Adı\\s+Miktar\\s+Tutar"))), qPrintable(QString::number(p)));
        const auto m = QRegularExpression(QStringLiteral("Sayfa toplamı\\s+([\\d.]+,\\d\\d)")).match(t);
        QVERIFY(m.hasMatch());
        pageSumTotal += parseMoney(m.captured(1));
    }
    // The title band prints on page 1 only.
    QCOMPARE(pdfText(pdf, 1).count(QStringLiteral("Satış Dökümü - Şubat")), 1);
    QVERIFY(!pdfText(pdf, 2).contains(QStringLiteral("Satış Dökümü")));
    QVERIFY(qAbs(pageSumTotal - total) < 0.01);

    for (auto it = citySums.cbegin(); it != citySums.cend(); ++it) {
        const QString line = QStringLiteral("Şehir toplamı %1").arg(it.key());
        // Takes the first non-space token after each city footer's label and compares it with
        // formatNumber at two decimals.
        const auto m = QRegularExpression(QRegularExpression::escape(line) + QStringLiteral("\\s+(\\S+)")).match(all);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        QCOMPARE(m.captured(1), formatNumber(it.value(), 2));
    }
    QVERIFY(QRegularExpression(QStringLiteral("Genel toplam \\(120 satır\\)\\s+") +
                               QRegularExpression::escape(formatNumber(total, 2)))
                .match(all)
                .hasMatch());
    // Values rendered right-aligned end at the same column.
    const QStringList amountLines = all.split('\n').filter(QRegularExpression(QStringLiteral("KOD-0[0-2]\\d")));
    // Samples lines KOD-001 to KOD-029. After trailing spaces are trimmed, each line's length
    // marks where its amount ends, and at most two distinct end columns are accepted.
    QVERIFY(amountLines.size() > 10);
    QSet<qsizetype> ends;
    for (QString l : amountLines) {
        while (l.endsWith(' '))
            l.chop(1);
        ends.insert(l.size());
    }
    QVERIFY2(ends.size() <= 2, qPrintable(amountLines.mid(0, 3).join('\n')));
}

void TstRender::keepTogetherMovesWholeGroup()
{
    for (bool keep : {false, true}) {
        Engine e;
        QMap<QString, double> sums;
        double total = 0;
        bindFixture(e, &sums, &total);
        // Short lines: a whole group fits on a page, two do not.
        e.setTemplate(listTemplate(keep, 4));
        const std::optional<Document> doc = e.render();
        QVERIFY(doc);
        // Page of every group header and group footer, in order.
        QList<int> headers, footers;
        // Records the page index of each city header and footer. Three cities give three entries
        // in each list, in group order, so headers[g] and footers[g] belong to the same group.
        for (int p = 0; p < doc->pageCount(); ++p)
            for (const Op& op : doc->page(p).ops) {
                if (op.text.startsWith(QStringLiteral("Şehir: ")))
                    headers << p;
                if (op.text.startsWith(QStringLiteral("Şehir toplamı")))
                    footers << p;
            }
        QCOMPARE(headers.size(), 3);
        QCOMPARE(footers.size(), 3);
        bool split = false;
        for (int g = 0; g < 3; ++g)
            split = split || headers[g] != footers[g];
        // Unkept, at least one group is cut by a page break; kept, none is.
        QCOMPARE(split, !keep);
    }
}

void TstRender::invoiceTemplate()
{
    Engine e;
    e.setMoneyDecimals(2);
    e.setQuantityDecimals(2);
    // load returns false and sets lastError when the template cannot be read; the sources below
    // are bound under the names F1, R1, R2 and R3.
    QVERIFY2(e.load(QStringLiteral(ROZUZA_SOURCE_DIR "/resources/runtime/Rapor/RpF3.fr3")), qPrintable(e.lastError()));
    e.bind("F1", MemorySource::fromMaps({{{"UNVANI", "Güneşli Çiçekçilik Ltd. Şti."},
                                          {"ADRES_1", "Atatürk Cad. No: 12"},
                                          {"ILCE", "Kadıköy"},
                                          {"IL", "İstanbul"},
                                          {"VERGI_DAIRESI", "Göztepe"},
                                          {"VERGI_NO", "1234567890"}}}));
    e.bind("R1", MemorySource::fromMaps({{{"EVRAK_NO", "A-000042"},
                                          {"TARIH", QDate(2025, 2, 14)},
                                          {"UNVANI", "Işıklar Gıda Sanayi ve Ticaret A.Ş."},
                                          {"ADRES", "Çarşı Mah. Öğretmenler Sk. 5"},
                                          {"TOPLAM", 12345.6},
                                          {"ISKONTO_TOPLAM", 0.0},
                                          {"MATRAH", 12345.6},
                                          {"KDV_TOPLAM", 1234.56},
                                          {"GENEL_TOPLAM", 13580.16}}}));
    QList<QVariantMap> lines;
    for (int i = 0; i < 12; ++i)
        lines.append({{"STOK_KODU", QStringLiteral("STK%1").arg(i)},
                      {"STOK_ADI", i == 3 ? QStringLiteral("Çok uzun adlı ürün: Şanlıurfa isotu, ığdır kayısısı ve "
                                                           "Gümüşhane pestili karışık hediye paketi")
                                          : QStringLiteral("Ürün İĞÜŞÖÇ %1").arg(i)},
                      {"MIKTAR", 1.5 * (i + 1)},
                      {"BIRIM", "Adet"},
                      {"FIYAT", 1000.0 + i},
                      {"KDV_ORANI", i % 2 ? 10.0 : 20.0},
                      {"TUTAR", 1.5 * (i + 1) * (1000.0 + i)}});
    e.bind("R2", MemorySource::fromMaps(lines));
    // The two rows add up to R1's figures: 6000 + 6345.6 = 12345.6 and 600 + 634.56 = 1234.56.
    e.bind("R3", MemorySource::fromMaps({{{"KDV_ORANI", 10.0}, {"MATRAH", 6000.0}, {"KDVTUTAR", 600.0}},
                                         {{"KDV_ORANI", 20.0}, {"MATRAH", 6345.6}, {"KDVTUTAR", 634.56}}}));
    // Only Fatura_Yazi, in any case, resolves; the printout must show its text after "Yalnız:".
    e.setVariableResolver([](const QString& name) -> QVariant {
        return name.compare("Fatura_Yazi", Qt::CaseInsensitive) == 0 ? QVariant("ONÜÇBİNBEŞYÜZSEKSEN.TL / ONALTI.Kr ")
                                                                      : QVariant();
    });
    const QString pdf = out("fatura.pdf");
    QVERIFY2(e.exportPdf(pdf), qPrintable(e.lastError()));
    QVERIFY2(e.warnings().isEmpty(), qPrintable(e.warnings().join('\n')));
    const QString t = pdfText(pdf);
    for (const char* expected : {"Güneşli Çiçekçilik Ltd. Şti.", "Işıklar Gıda Sanayi ve Ticaret A.Ş.", "A-000042",
                                 "14.02.2025", "Ürün İĞÜŞÖÇ 11", "13.580,16", "Yalnız: ONÜÇBİNBEŞYÜZSEKSEN.TL / ONALTI.Kr",
                                 "%20", "634,56", "Sayfa 1 / 1", "18,00", "Gümüşhane"})
        QVERIFY2(t.contains(QString::fromUtf8(expected)), expected);
    // The long name wrapped instead of being cut off.
    QVERIFY(t.contains(QStringLiteral("hediye paketi")));
}

void TstRender::labelSheetCopiesAndColumns()
{
    Engine e;
    QVERIFY2(e.load(QStringLiteral(ROZUZA_SOURCE_DIR "/resources/runtime/Rapor/Barkod/1.fr3")), qPrintable(e.lastError()));
    QList<QVariantMap> queue;
    const QStringList codes = {"8690504012345", "869123456789", "4006381333931", "1234"};
    int copies = 0;
    // Each row asks for BASIM_ADEDI copies, from 2 to 5, so 2 + 3 + 4 + 5 = 14 labels are
    // expected, each with one price ending in " TL" and one barcode.
    for (int i = 0; i < codes.size(); ++i) {
        queue.append({{"STOK_ADI", QStringLiteral("Ülker Çikolatalı Gofret %1").arg(i)},
                      {"BARKOD", codes[i]},
                      {"SATIS_FIYAT", 12.5 + i},
                      {"BASIM_ADEDI", i + 2},
                      {"OZELALAN1", "Raf 3"}});
        copies += i + 2;
    }
    e.bind("Fr_FU", MemorySource::fromMaps(queue));
    const std::optional<Document> doc = e.render();
    QVERIFY(doc);
    int barcodes = 0, prices = 0;
    QSet<int> columns;
    for (const Op& op : doc->page(0).ops) {
        if (op.kind == Op::Barcode) {
            ++barcodes;
            // Barcode x positions are rounded to integers; three distinct values show that the
            // labels are laid out in three columns.
            columns.insert(qRound(op.rect.x()));
        }
        if (op.text.endsWith(" TL"))
            ++prices;
    }
    // "8690504012345" has a wrong check digit and "1234" is no retail code: both print as
    // Code 128, which scans back as themselves; every label has its symbol.
    QCOMPARE(prices, copies);
    QCOMPARE(barcodes, copies);
    QCOMPARE(columns.size(), 3);
    // The Document writes its own PDF without going back through Engine, and 12.5 must print as
    // "12,50 TL".
    QVERIFY(doc->writePdf(out("etiket.pdf")));
    const QString t = pdfText(out("etiket.pdf"));
    QVERIFY(t.contains(QStringLiteral("Ülker Çikolatalı")));
    QVERIFY(t.contains(QStringLiteral("12,50 TL")));
}

void TstRender::receiptRollGrowsWithContent()
{
    QList<double> heights;
    // The same template is rendered with 3 and then 30 lines; it must stay one page 80 wide and
    // only grow in height.
    for (int rows : {3, 30}) {
        Engine e;
        QVERIFY(e.load(QStringLiteral(ROZUZA_SOURCE_DIR "/resources/runtime/Rapor/Satis_Fisi.fr3")));
        QList<QVariantMap> lines;
        for (int i = 0; i < rows; ++i)
            lines.append({{"STOK_ADI", "Şalgam"}, {"MIKTAR", 1.0}, {"FIYAT", 5.0}, {"TUTAR", 5.0}});
        e.bind("R2", MemorySource::fromMaps(lines));
        const std::optional<Document> doc = e.render();
        QVERIFY(doc);
        QCOMPARE(doc->pageCount(), 1);
        QCOMPARE(doc->pageSizeMm(0).width(), 80.0);
        heights << doc->pageSizeMm(0).height();
    }
    // The 27 extra lines must add exactly 27 · 8 = 216 to the height, so each line adds 8 and
    // nothing else changes.
    QVERIFY2(qAbs(heights[1] - heights[0] - 27 * 8) < 0.01, qPrintable(QString::number(heights[1] - heights[0])));
}

void TstRender::missingTemplatePrintsNothing()
{
    Engine e;
    QVERIFY(e.load(QStringLiteral(ROZUZA_SOURCE_DIR "/resources/runtime/Rapor/Liste.fr3")));
    // The folder under tmp_ does not exist, so loading must fail; the error names the path with
    // native separators.
    const QString path = tmp_.filePath("Rapor/Yok.fr3");
    QVERIFY(!e.load(path));
    QCOMPARE(e.lastError(), QStringLiteral("Rapor şablonu bulunamadı: %1").arg(QDir::toNativeSeparators(path)));
    // The previously loaded template is gone too: nothing prints.
    const QString pdf = tmp_.filePath("yok.pdf");
    // exportPdf must not create the target file when nothing can be rendered.
    QVERIFY(!e.exportPdf(pdf));
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(!e.print());
    QVERIFY(!e.lastError().isEmpty());
}

void TstRender::bindingsDoNotLeakIntoNextPrintout()
{
    Engine e;
    QVERIFY(e.load(QStringLiteral(ROZUZA_SOURCE_DIR "/resources/runtime/Rapor/Liste.fr3")));
    e.bind("R1", MemorySource::fromMaps({{{"KODU", "ESKI-1"}, {"ADI", "Eski Ürün"}}}));
    std::optional<Document> first = e.render();
    QVERIFY(first);
    const auto texts = [](const Document& d) {
        QStringList all;
        for (const Op& op : d.page(0).ops)
            all << op.text;
        return all.join('|');
    };
    QVERIFY(texts(*first).contains("ESKI-1"));
    // The second render has no binding at all. R1 from the first printout must be gone, so the
    // list is empty and the footer counts 0 records.
    std::optional<Document> second = e.render();
    QVERIFY(second);
    QVERIFY(!texts(*second).contains("ESKI-1"));
    QVERIFY(texts(*second).contains("Toplam (0 kayıt)"));
}

void TstRender::printerPathWritesPages()
{
    Engine e;
    QMap<QString, double> sums;
    double total = 0;
    bindFixture(e, &sums, &total);
    e.setTemplate(listTemplate(false));
    // A HighResolution QPrinter with PDF output goes through print() as any printer would, and
    // leaves a file pdftotext can read.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = tmp_.filePath("printer.pdf");
    printer.setOutputFileName(pdf);
    QVERIFY2(e.print(printer), qPrintable(e.lastError()));
    const QString t = pdfText(pdf);
    QVERIFY(t.contains(QStringLiteral("Sayfa 1 / ")));
    // Only codes KOD-001 to KOD-099 start with "KOD-0", so 99 matches means each printed once
    // through the printer path.
    QCOMPARE(t.count(QStringLiteral("KOD-0")), 99);
}

void TstRender::barcodes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("symbology");
    // An EAN-13 element draws a valid EAN-13, UPC-A or EAN-8 as that symbol and anything else as
    // Code 128; Code 128 elements always draw Code 128. Only the empty row is invalid.
    const int ean13 = int(Symbology::Ean13), ean8 = int(Symbology::Ean8), upca = int(Symbology::UpcA), c128 = int(Symbology::Code128);
    // An EAN element prints what the code is; nothing is padded or given a computed check digit.
    QTest::newRow("ean13 full") << int(BarcodeType::Ean13) << "4006381333931" << true << ean13;
    QTest::newRow("12 digits: UPC-A") << int(BarcodeType::Ean13) << "036000291452" << true << upca;
    QTest::newRow("12 digits with a wrong check digit") << int(BarcodeType::Ean13) << "400638133393" << true << c128;
    QTest::newRow("ean13 wrong check digit") << int(BarcodeType::Ean13) << "4006381333932" << true << c128;
    QTest::newRow("ean13 letters") << int(BarcodeType::Ean13) << "40063813339A" << true << c128;
    QTest::newRow("ean13 too long") << int(BarcodeType::Ean13) << "40063813339311" << true << c128;
    QTest::newRow("ean8 full") << int(BarcodeType::Ean8) << "96385074" << true << ean8;
    QTest::newRow("EAN-8 in an EAN-13 element") << int(BarcodeType::Ean13) << "96385074" << true << ean8;
    QTest::newRow("in-house code") << int(BarcodeType::Ean13) << "1001" << true << c128;
    QTest::newRow("ean8 short") << int(BarcodeType::Ean8) << "12345" << true << c128;
    QTest::newRow("code128 text") << int(BarcodeType::Code128) << "RZ-0042/a" << true << c128;
    QTest::newRow("code128 of an EAN-13") << int(BarcodeType::Code128) << "4006381333931" << true << c128;
    QTest::newRow("empty") << int(BarcodeType::Code128) << "" << false << c128;
}

void TstRender::barcodes()
{
    QFETCH(int, type);
    QFETCH(QString, data);
    QFETCH(bool, valid);
    QFETCH(int, symbology);
    const auto shape = encodeBarcode(BarcodeType(type), data, true);
    QCOMPARE(shape->isValid(), valid);
    QCOMPARE(int(shape->symbology), symbology);
    // Across these rows, badCheckDigit is true for exactly the two codes with a wrong check digit.
    QCOMPARE(chooseSymbology(data).badCheckDigit, data == u"400638133393" || data == u"4006381333932");
    if (!valid)
        return;
    // The symbol is painted into a 380×180 rectangle on a white image. Counting dark pixels along
    // row 60 only checks that bars were drawn, not their widths.
    QImage img(400, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    paintBarcode(p, *shape, QRectF(10, 10, 380, 180));
    p.end();
    int dark = 0;
    for (int x = 0; x < img.width(); ++x)
        dark += qGray(img.pixel(x, 60)) < 128;
    QVERIFY2(dark > 60, qPrintable(QString::number(dark))); // bars across the middle row
}

QTEST_MAIN(TstRender)
#include "tst_render.moc"
