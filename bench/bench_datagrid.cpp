// DataGrid on 50,000 rows: the list windows' worst case. Prints the median of each step and,
// for sorting, the ratio against a bare QSortFilterProxyModel doing the same sort.
#include "ui/datagrid.h"
#include "ui/turkish.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <functional>

using store::NumberFormat;
using namespace ui;

namespace {

// Enough rows to show the grid's worst case. kRuns is odd, so the median below is one real sample:
// the third of five.
constexpr int kRows = 50000;
constexpr int kRuns = 5;

// Runs before untimed, then times step together with one processEvents, so queued layout and
// painting count too. before puts the grid back so that every run makes the same change, e.g.
// clearSort ahead of each sortBy. The five times are sorted and ms[2] is returned.
double median(std::function<void()> step, std::function<void()> before = {})
{
    QList<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        if (before)
            before();
        QElapsedTimer t;
        t.start();
        step();
        QCoreApplication::processEvents();
        ms << t.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return ms[kRuns / 2];
}

void fill(QStandardItemModel& model)
{
    // The field names go into the horizontal header under Qt::UserRole. They are the same names
    // the grid's columns, sortBy, setFilterText and summaryText use below.
    const QStringList fields = {"EVRAK_NO", "TARIH", "UNVANI", "TUTAR", "MIKTAR"};
    const QStringList names = {"Yılmaz", "Şahin", "İnce", "Çelik", "Öztürk", "Güneş", "Işık", "Ağaoğlu", "Demir"};
    model.setColumnCount(int(fields.size()));
    for (int c = 0; c < fields.size(); ++c)
        model.setHeaderData(c, Qt::Horizontal, fields[c], Qt::UserRole);
    for (int i = 0; i < kRows; ++i) {
        // 7919 shares no factor with 50000, so i * 7919 % kRows visits every number 0..49999 once,
        // in scattered order (i = 7 gives 55433 % 50000 = 5433). Names and amounts are therefore
        // unsorted against row order. Dates cycle over the 366 days of 2024, and quantities run
        // 0..99.
        const QVariant values[] = {QStringLiteral("F%1").arg(i, 6, 10, QLatin1Char('0')),
                                   QDate(2024, 1, 1).addDays(i % 366),
                                   names[i % names.size()] + QStringLiteral(" Ticaret ") + QString::number(i * 7919 % kRows),
                                   (i * 7919 % kRows) * 1.25, double(i % 100)};
        QList<QStandardItem*> row;
        for (const QVariant& v : values) {
            auto* item = new QStandardItem;
            item->setData(v, Qt::EditRole);
            row << item;
        }
        model.appendRow(row);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    setupTurkishLocale(&app);
    QStandardItemModel model;
    fill(model);

    DataGrid grid;
    grid.setColumns({GridColumn("EVRAK_NO", "Evrak No"), GridColumn("TARIH", "Tarih", ColumnFormat::Date),
                     GridColumn("UNVANI", "Cari Hesap"), GridColumn("TUTAR", "Tutar", ColumnFormat::Money),
                     GridColumn("MIKTAR", "Miktar", ColumnFormat::Quantity)});
    grid.addSummary("EVRAK_NO", DataGrid::SummaryKind::Count, QStringLiteral("Satır : ,0"));
    grid.addSummary("TUTAR", DataGrid::SummaryKind::Sum);
    grid.resize(900, 600);
    grid.show();

    // setModel(nullptr) runs before each run, so every run attaches the full model again. repaint
    // paints at once rather than on a later turn of the event loop.
    const double open = median([&] { grid.setModel(&model); grid.repaint(); }, [&] { grid.setModel(nullptr); });
    const double sortText = median([&] { grid.sortBy("UNVANI"); }, [&] { grid.clearSort(); });
    const double sortMoney = median([&] { grid.sortBy("TUTAR"); }, [&] { grid.clearSort(); });
    grid.clearSort();
    const double filter = median([&] { grid.setFilterText("UNVANI", QStringLiteral("şah")); },
                                 [&] { grid.clearFilter(); });
    // The filter is set again before each run, so that clearing it has rows to bring back.
    const double unfilter = median([&] { grid.clearFilter(); },
                                   [&] { grid.setFilterText("UNVANI", QStringLiteral("şah")); });
    // Each run follows an edit of row 0's TUTAR cell (column 3), so the summary text is read after
    // a change to the summed column.
    const double footer = median([&] { (void)grid.summaryText("TUTAR"); },
                                 [&] { model.item(0, 3)->setData(model.item(0, 3)->data(Qt::EditRole).toDouble() + 1, Qt::EditRole); });
    int decimals = 2;
    // before flips decimals between 2 and 3 ahead of every run, so each setDecimals is a real
    // change; the first run sets 3.
    const double format = median([&] { NumberFormat::money()->setDecimals(decimals); grid.repaint(); },
                                 [&] { decimals = decimals == 2 ? 3 : 2; });
    // setCurrentRow(0) before each run, so every search starts from the top.
    const double search = median([&] { grid.locateByPrefix("UNVANI", QStringLiteral("öztürk ticaret 4999")); },
                                 [&] { grid.setCurrentRow(0); });

    // The same sort by a bare proxy behind a bare view: what the grid adds on top.
    QSortFilterProxyModel plain;
    plain.setSourceModel(&model);
    plain.setSortLocaleAware(true);
    QTableView plainView;
    plainView.setModel(&plain);
    // Fixed row heights, so the bare view does not size rows by their content.
    plainView.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    plainView.resize(900, 600);
    plainView.show();
    // Column 2 is UNVANI, the same column as the grid's text sort. sort(-1) between runs returns
    // the proxy to source order.
    const double plainSort = median([&] { plain.sort(2); }, [&] { plain.sort(-1); });

    std::printf("rows %d, median of %d runs (ms)\n", kRows, kRuns);
    std::printf("open and paint        %8.1f\n", open);
    std::printf("sort by name          %8.1f  (plain proxy %.1f, ratio %.2f)\n", sortText, plainSort, sortText / plainSort);
    std::printf("sort by money         %8.1f\n", sortMoney);
    std::printf("filter name \"şah\"     %8.1f\n", filter);
    std::printf("clear filter          %8.1f\n", unfilter);
    std::printf("footer after an edit  %8.1f\n", footer);
    std::printf("money decimals change %8.1f\n", format);
    std::printf("locate by prefix      %8.1f\n", search);
    return 0;
}
