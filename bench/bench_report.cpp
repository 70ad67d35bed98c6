// Renders a 10,000-row list report to PDF: time to the first page and for the whole file.
#include "report/document.h"

#include "timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace report;

namespace {

using bench::median;

// Every cell is 5.5 high with a size-9 font, matching the data band height so one row fills one
// band.
Item cell(double x, double w, const QString& text, HAlign align = HAlign::Left, const QString& format = {})
{
    Item it;
    it.x = x;
    it.width = w;
    it.height = 5.5;
    it.text = text;
    it.halign = align;
    it.format = format;
    it.font.size = 9;
    return it;
}

Template listTemplate()
{
    Template t = Template::blank();
    t.title = QStringLiteral("Stok Listesi");
    auto& bands = t.pages[0].bands;
    Band title;
    title.type = BandType::ReportTitle;
    title.height = 12;
    // Bracketed text is filled from the bound sources at render time: F1 supplies the company
    // name, and R1 supplies the rows, COUNT and SUM.
    title.items = {cell(0, 190, "[F1.UNVANI] - Stok Listesi", HAlign::Center)};
    Band header;
    header.type = BandType::PageHeader;
    header.height = 7;
    header.items = {cell(0, 30, "Stok Kodu"), cell(30, 90, "Ürün Adı"), cell(120, 30, "Miktar", HAlign::Right),
                    cell(150, 40, "Tutar", HAlign::Right)};
    Band data;
    data.type = BandType::MasterData;
    data.source = QStringLiteral("R1");
    data.height = 5.5;
    data.items = {cell(0, 30, "[R1.STOK_KODU]"), cell(30, 90, "[R1.STOK_ADI]"),
                  cell(120, 30, "[R1.MIKTAR]", HAlign::Right, "qty"),
                  cell(150, 40, "[R1.TUTAR]", HAlign::Right, "money")};
    Band summary;
    summary.type = BandType::Summary;
    summary.height = 8;
    summary.items = {cell(0, 150, "Toplam [COUNT(R1)] kayıt"), cell(150, 40, "[SUM(R1.TUTAR)]", HAlign::Right, "money")};
    Band footer;
    footer.type = BandType::PageFooter;
    footer.height = 6;
    footer.items = {cell(0, 190, "Sayfa [Page] / [Pages]", HAlign::Right)};
    bands << title << header << data << summary << footer;
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rows = 10000;
    SourceRegistry sources;
    // The source starts with four named columns and no rows; the loop below appends the 10,000
    // rows.
    auto r1 = std::make_shared<MemorySource>(QStringList{"STOK_KODU", "STOK_ADI", "MIKTAR", "TUTAR"},
                                             QList<QVariantList>{});
    for (int i = 0; i < rows; ++i)
        r1->appendRow({QStringLiteral("STK%1").arg(i, 6, 10, QLatin1Char('0')),
                       QStringLiteral("Ürün İğne Şişe Çay Göz Ölçü %1").arg(i), double(i % 97) + 0.25,
                       1234.5 + i * 1.01});
    sources.bind("R1", r1);
    sources.bind("F1", MemorySource::fromMaps({{{"UNVANI", "Özkaya Ticaret"}}}));
    const Template tpl = listTemplate();
    RenderOptions options;
    options.numbers = {2, 2};

    QTemporaryDir dir;
    const QString pdf = dir.filePath("liste.pdf");
    std::vector<double> first, layout, whole;
    int pages = 0;
    qint64 bytes = 0;
    // At least one run is made, even for a zero or non-numeric argument.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    for (int run = 0; run < runs; ++run) {
        // First page: what a preview waits for before it can show anything.
        QElapsedTimer t;
        t.start();
        Document doc = render(tpl, sources, options);
        // The timer keeps running, so the first-page figure below includes this layout time plus
        // rasterising page 0 at 96 dpi.
        layout.push_back(t.nsecsElapsed() / 1e6);
        QImage img = doc.pageImage(0, 96);
        first.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        // The PDF run lays out afresh instead of reusing doc, so the whole-file time includes its
        // own layout.
        Document doc2 = render(tpl, sources, options);
        if (!doc2.writePdf(pdf))
            return 1;
        whole.push_back(t.nsecsElapsed() / 1e6);
        // Page count and file size come from the last run only.
        pages = doc2.pageCount();
        bytes = QFileInfo(pdf).size();
    }
    const double wholeMs = median(whole);
    std::printf("rows %d, pages %d, pdf %lld KiB, runs %d\n", rows, pages, bytes / 1024, runs);
    std::printf("layout median %.1f ms\n", median(layout));
    std::printf("time to first page (layout + page 1 on screen) median %.1f ms (target < 300)\n", median(first));
    // Pages per second is derived from the median whole-PDF time, for example 200 pages in 2000 ms
    // gives 100 pages/s.
    std::printf("whole PDF median %.1f ms (target < 3000), %.0f pages/s\n", wholeMs, pages / (wholeMs / 1000));
    return 0;
}
