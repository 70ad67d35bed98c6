/*
 * Checks the report template's XML form through Template's save, load, toXml and fromXml, and
 * through Engine's load for files that must be refused. sample() builds one rich template, which
 * is saved to disk, loaded back and compared both as XML text and with operator==. Other cases use
 * hand-written XML. A blank template with one band and one item must store only values that differ
 * from their defaults. Unknown elements and attributes must be skipped without error, and a newer
 * version, a foreign root, broken XML or an empty file must fail with a message. Templates shipped
 * in the source tree must load and render without warnings.
 */
#include "report/engine.h"

#include <QtTest>

#include <QDirIterator>
#include <QTemporaryDir>

using namespace report;

// The template file: what is stored, what is tolerated, what is refused.
class TstTemplate : public QObject {
    Q_OBJECT
private slots:
    void roundTripKeepsEverything();
    void onlyNonDefaultsAreStored();
    void tolerantOfUnknownParts();
    void refused_data();
    void refused();
    void shippedTemplatesLoadAndParse();
};

// Sets many fields away from their defaults, so the round trip fails if one of them is lost: a
// custom landscape page, a group header with conditions, text, line, picture and barcode items,
// master and detail bands, and a summary.
static Template sample()
{
    Template t;
    t.title = QStringLiteral("Fatura – Çıktı");
    Page p;
    p.paper = Paper::Custom;
    p.width = 241.3;
    p.height = 139.7;
    p.landscape = true;
    p.marginLeft = 4.25;
    Band title;
    title.type = BandType::GroupHeader;
    title.group = QStringLiteral("[R1.SEHIR]");
    title.repeat = true;
    title.keepTogether = true;
    title.newPage = QStringLiteral("[Sayfa_Atla] = 'True'");
    title.printIf = QStringLiteral("R1.ID > 0");
    Item text;
    text.name = QStringLiteral("unvan");
    // A newline, leading and trailing blanks, XML special characters and quotes, all of which must
    // come back unchanged.
    text.text = QStringLiteral("Sayın [R1.UNVANI]\n  iki satır <&> \"tırnak\"  ");
    text.font = {QStringLiteral("DejaVu Serif"), 12.5, true, true, true};
    text.halign = HAlign::Justify;
    text.valign = VAlign::Bottom;
    text.format = QStringLiteral("money");
    text.wordWrap = false;
    text.canGrow = true;
    text.hideZero = true;
    text.color = QColor("#123456");
    text.fill = QColor("#fedcba");
    text.frame = FrameLeft | FrameBottom;
    text.lineWidth = 0.5;
    title.items.append(text);
    Item line;
    line.type = ItemType::Line;
    line.lineStyle = LineStyle::Dot;
    line.height = 0;
    title.items.append(line);
    Item pic;
    pic.type = ItemType::Picture;
    pic.file = QStringLiteral("logo.png");
    pic.field = QStringLiteral("R1.RESIM");
    pic.keepAspect = false;
    title.items.append(pic);
    Item bar;
    bar.type = ItemType::Barcode;
    bar.barcode = BarcodeType::Code128;
    bar.data = QStringLiteral("[Fr_FU.BARKOD]");
    bar.showText = false;
    title.items.append(bar);
    p.bands.append(title);
    Band data;
    data.type = BandType::MasterData;
    data.source = QStringLiteral("Fr_FU");
    data.columns = 3;
    data.columnGap = 2.5;
    data.copies = QStringLiteral("[Fr_FU.BASIM_ADEDI]");
    p.bands.append(data);
    Band detail;
    detail.type = BandType::DetailData;
    detail.source = QStringLiteral("R2");
    detail.masterField = QStringLiteral("ID");
    detail.detailField = QStringLiteral("FATURA_ID");
    p.bands.append(detail);
    Band summary;
    summary.type = BandType::Summary;
    summary.atBottom = true;
    p.bands.append(summary);
    t.pages.append(p);
    // A second page left at its defaults, so an empty page must survive the round trip too.
    t.pages.append(Page{});
    return t;
}

void TstTemplate::roundTripKeepsEverything()
{
    QTemporaryDir dir;
    // The template goes to a file two folders down; mkpath makes those folders before saving.
    const QString path = dir.filePath("Rapor/Barkod/1.fr3");
    QVERIFY(QDir().mkpath(dir.filePath("Rapor/Barkod")));
    const Template t = sample();
    QString error;
    QVERIFY2(t.save(path, &error), qPrintable(error));
    Template back;
    QVERIFY2(back.load(path, &error), qPrintable(error));
    // The XML is compared first so that a failure prints the differing text; operator== then
    // checks the loaded structure itself.
    QCOMPARE(back.toXml(), t.toXml());
    QVERIFY(back == t);
}

void TstTemplate::onlyNonDefaultsAreStored()
{
    Template t = Template::blank();
    Band b;
    b.type = BandType::PageHeader;
    Item it;
    it.x = 12.5;
    it.text = QStringLiteral("[Page]");
    b.items.append(it);
    t.pages[0].bands.append(b);
    // The expected fragments carry no other attributes: the band has only its type, the item only
    // x, and the page and the report only the version. So width, font and other defaults must not
    // be written.
    const QString xml = QString::fromUtf8(t.toXml());
    QVERIFY2(xml.contains(QStringLiteral("<band type=\"pageHeader\">")), qPrintable(xml));
    QVERIFY2(xml.contains(QStringLiteral("<text x=\"12.5\">[Page]</text>")), qPrintable(xml));
    QVERIFY(xml.contains(QStringLiteral("<page>")));
    QVERIFY(xml.contains(QStringLiteral("<report version=\"1\">")));
}

void TstTemplate::tolerantOfUnknownParts()
{
    // Unknown attributes (creator, gutter, paper2, shade, glow, an align value), unknown elements
    // (meta, hologram, extra) and an unknown band type appear beside known ones; parsing must
    // still succeed.
    const QByteArray xml = R"(<?xml version="1.0"?>
<report version="1" creator="başka">
 <meta><author>x</author></meta>
 <page paper="a5" gutter="3" paper2="a3">
  <band type="masterData" source="R1" shade="3">
   <text x="5" glow="1" align="diagonal">[R1.A]<extra/> sonu</text>
   <hologram x="1"/>
  </band>
  <band type="sideBand" height="4"/>
 </page>
</report>)";
    Template t;
    QString error;
    QVERIFY2(t.fromXml(xml, &error), qPrintable(error));
    QCOMPARE(t.pages.size(), 1);
    QCOMPARE(t.pages[0].paper, Paper::A5);
    // The band of the unknown type sideBand is still kept, so the page has two bands.
    QCOMPARE(t.pages[0].bands.size(), 2);
    const Band& b = t.pages[0].bands[0];
    QCOMPARE(b.source, QStringLiteral("R1"));
    // The unknown hologram element yields no item; only the text remains.
    QCOMPARE(b.items.size(), 1);
    QCOMPARE(b.items[0].x, 5.0);
    QCOMPARE(b.items[0].halign, HAlign::Left); // unknown value keeps the default
    // The unknown extra element inside the text is dropped and the text around it is joined:
    // "[R1.A]" and " sonu" give "[R1.A] sonu".
    QCOMPARE(b.items[0].text, QStringLiteral("[R1.A] sonu"));
}

void TstTemplate::refused_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");
    QTest::newRow("newer version") << QByteArray("<report version=\"2\"><page/></report>") << "sürümü 2";
    QTest::newRow("other root") << QByteArray("<TfrxReport Version=\"6\"/>") << "rapor şablonu değil";
    QTest::newRow("broken xml") << QByteArray("<report version=\"1\"><page>\n<band></page></report>") << "satır 2";
    QTest::newRow("empty file") << QByteArray() << "satır 1";
}

void TstTemplate::refused()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("bozuk.fr3");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(xml);
    f.close();
    Engine e;
    QVERIFY(!e.load(path));
    // Whatever the cause, the engine's error starts with the same prefix, and the engine stays
    // unloaded.
    QVERIFY2(e.lastError().startsWith(QStringLiteral("Rapor şablonu okunamadı: ")), qPrintable(e.lastError()));
    QVERIFY2(e.lastError().contains(message), qPrintable(e.lastError()));
    QVERIFY(!e.isLoaded());
}

void TstTemplate::shippedTemplatesLoadAndParse()
{
    // Walks the shipped template folder and its subfolders for .fr3 files; each must load, render
    // and leave no warnings.
    QDirIterator it(QStringLiteral(ROZUZA_SOURCE_DIR "/resources/runtime/Rapor"), {"*.fr3"}, QDir::Files,
                    QDirIterator::Subdirectories);
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        Engine e;
        QVERIFY2(e.load(path), qPrintable(e.lastError()));
        QVERIFY(e.render());
        QVERIFY2(e.warnings().isEmpty(), qPrintable(path + ": " + e.warnings().join("; ")));
        ++count;
    }
    // At least four templates must be found, so an empty or moved folder cannot pass unnoticed.
    QVERIFY(count >= 4);
}

QTEST_MAIN(TstTemplate)
#include "tst_template.moc"
