/*
 * Shows the report catalogue as a two-level tree of groups and their reports, and runs the chosen
 * report. Each report item stores a kind and a mode in item data roles. runReport looks up the
 * kind in a process-wide table of openers filled by setOpener and calls the opener with the mode.
 * The VAT summary is the exception and goes straight to Kdv_Icmal. Choosing a group collapses the
 * others and makes its first report current. Return, Enter, the Raporla button and a double click
 * all run the current report.
 */
#include "reports/raporlar.h"

#include "data/dataset.h"
#include "reports/datamodul_rapor.h"
#include "store/datamodule.h"
#include "ui/messageservice.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum Role { KindRole = Qt::UserRole, ModeRole };
// The kind stored on group items. −1 is not one of the ReportWindow values 0 to 4, so isGroup
// cannot mistake a report for a group.
constexpr int kGroup = -1;
// Like kGroup, this lies outside the ReportWindow values, so it can never match a registered
// opener.
constexpr int kKdvIcmal = 100;

struct Entry {
    const char* caption;
    int mode;
};
struct Group {
    const char* caption;
    int kind; // a ReportWindow
    QList<Entry> entries;
};

const QList<Group>& catalogue()
{
    using W = TFrm_Raporlar::ReportWindow;
    // Built once, on first call. Modes are numbered per window and need not follow list order: in
    // Cari Hesap, Bakiye Listesi is mode 5 and comes after mode 7.
    static const QList<Group> groups{
        {"Cari Hesap",
         int(W::Cari),
         {{"Cari Hesap Listesi", 1},
          {"Cari Fiş Listesi", 2},
          {"Cari Hareket Listesi", 3},
          {"Cari Hesap Ekstresi", 4},
          {"Cari Hesap Ekstresi(Stoklu)", 7},
          {"Bakiye Listesi", 5},
          {"Cari Mutabakat Mektubu", 6},
          {"Cari Hesap Özeti", 8}}},
        {"Ürün",
         int(W::Stok),
         {{"Stok Listesi", 1},
          {"Stok Fiş Listesi", 2},
          {"Stok Hareket-1", 3},
          {"Stok Hareket-2", 4},
          {"Stok Ektresi", 5},
          {"Stok Bakiye-1", 6},
          {"Stok Bakiye-2", 7},
          {"Stok Değer ", 8},
          {"Stok Fiyat Listesi", 9},
          {"Stok Sayım Listesi", 10}}},
        {"İrsaliye", int(W::Irsaliye), {{"İrsaliye Listesi", 1}, {"İrsaliye Listesi (Detaylı)", 2}}},
        {"Fatura",
         int(W::Fatura),
         {{"Fatura Listesi", 1},
          {"Fatura Listesi (Detaylı)", 2},
          {"Kdv Raporu -1", 3},
          {"Kdv Raporu -2", 4},
          {"Kdv İcmal", 74}}},
        {"Kasa", int(W::Kasa), {{"Kasa Hareket", 1}, {"Kasa Ekstresi", 2}, {"Kasa Bakiye", 3}}},
    };
    return groups;
}

QHash<int, TFrm_Raporlar::Opener>& openers()
{
    // A function-local static, so registration can happen before any dialog exists; it is keyed by
    // int(ReportWindow).
    static QHash<int, TFrm_Raporlar::Opener> map;
    return map;
}

bool isGroup(const QTreeWidgetItem* item) { return item && item->data(0, KindRole).toInt() == kGroup; }

} // namespace

void TFrm_Raporlar::setOpener(ReportWindow window, Opener opener)
{
    // An empty opener removes the entry, and that window's reports then do nothing.
    if (opener)
        openers().insert(int(window), std::move(opener));
    else
        openers().remove(int(window));
}

TFrm_Raporlar::TFrm_Raporlar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrm_Raporlar"));
    setWindowTitle(QStringLiteral("Raporlar"));
    resize(380, 520);

    tl_raporlar = new QTreeWidget(this);
    tl_raporlar->setObjectName(QStringLiteral("tl_raporlar"));
    tl_raporlar->setHeaderHidden(true);
    tl_raporlar->setColumnCount(1);
    tl_raporlar->setExpandsOnDoubleClick(false);
    for (const Group& g : catalogue()) {
        auto* group = new QTreeWidgetItem(tl_raporlar, {QString::fromUtf8(g.caption)});
        group->setData(0, KindRole, kGroup);
        QFont bold = group->font(0);
        bold.setBold(true);
        group->setFont(0, bold);
        for (const Entry& e : g.entries) {
            auto* item = new QTreeWidgetItem(group, {QString::fromUtf8(e.caption)});
            // The Fatura entry with mode 74 gets kKdvIcmal instead of its group's kind, so
            // runReport sends it to Kdv_Icmal rather than the Fatura window.
            item->setData(0, KindRole, e.mode == 74 ? kKdvIcmal : g.kind);
            item->setData(0, ModeRole, e.mode);
        }
    }
    tl_raporlar->installEventFilter(this);
    // Queued: the view finishes its own mouse or key handling on the group first.
    connect(tl_raporlar, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (isGroup(current))
            QTimer::singleShot(0, this, [this, current] {
                // The current item may move on before the queued call runs, for example when arrow
                // keys pass over a group; only a group that is still current is expanded.
                if (tl_raporlar->currentItem() == current)
                    selectGroup(current);
            });
    });
    connect(tl_raporlar, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (!isGroup(item))
            runReport(item);
    });

    bt_raporla = new QPushButton(QStringLiteral("Raporla"), this);
    bt_raporla->setObjectName(QStringLiteral("bt_raporla"));
    bt_kapat = new QPushButton(QStringLiteral("Kapat"), this);
    bt_kapat->setObjectName(QStringLiteral("bt_kapat"));
    // Neither button is auto-default, so Return is left to the event filter, which runs the
    // report.
    bt_raporla->setAutoDefault(false);
    bt_kapat->setAutoDefault(false);
    connect(bt_raporla, &QPushButton::clicked, this, &TFrm_Raporlar::bt_raporlaClick);
    connect(bt_kapat, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bt_raporla);
    buttons->addWidget(bt_kapat);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tl_raporlar);
    layout->addLayout(buttons);
    tl_raporlar->setFocus();
}

void TFrm_Raporlar::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show from the program resets the tree; a show from the window system, such as
    // restoring, does not.
    if (!event->spontaneous())
        FormShow();
}

void TFrm_Raporlar::FormShow()
{
    tl_raporlar->expandAll();
    QTreeWidgetItem* first = tl_raporlar->topLevelItem(0);
    // Relies on the first catalogue group having at least one report, which the static list
    // provides.
    tl_raporlar->setCurrentItem(first->child(0));
    tl_raporlar->setFocus();
}

void TFrm_Raporlar::selectGroup(QTreeWidgetItem* group)
{
    tl_raporlar->collapseAll();
    group->setExpanded(true); // so that its first report can show as selected
    if (group->childCount() > 0)
        tl_raporlar->setCurrentItem(group->child(0));
}

bool TFrm_Raporlar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tl_raporlar && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key is consumed, so the tree does not also act on it.
            bt_raporlaClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_Raporlar::bt_raporlaClick()
{
    QTreeWidgetItem* item = tl_raporlar->currentItem();
    // A group runs its first report; an empty group, or no current item, runs nothing.
    if (isGroup(item))
        item = item->childCount() > 0 ? item->child(0) : nullptr;
    if (item)
        runReport(item);
}

void TFrm_Raporlar::runReport(QTreeWidgetItem* item)
{
    const int kind = item->data(0, KindRole).toInt();
    const int mode = item->data(0, ModeRole).toInt();
    if (kind == kKdvIcmal) {
        Kdv_Icmal(this);
        return;
    }
    const auto it = openers().constFind(kind);
    if (it != openers().cend())
        (*it)(mode, this);
}

void TFrm_Raporlar::Kdv_Icmal(QWidget* parent, const QDate& today)
{
    // Both data modules are needed; if either is missing, nothing happens and no message is shown.
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    TFrm_DataModule_Rapor* rp = TFrm_DataModule_Rapor::instance();
    if (!dm || !rp)
        return;
    data::DataSet result(dm->IBDatabase, dm->Tr_List);
    result.setObjectName(QStringLiteral("Tbl_Kdv_Icmal"));
    result.setReadOnly(true);
    result.setSelectSql(QStringLiteral("select * from AYLIKKDV(:TARIH)"));
    // Example: today 15 August gives 1 January of that year as the one value AYLIKKDV receives.
    result.setParam(QStringLiteral("TARIH"), QDate(today.year(), 1, 1));
    result.open();
    if (result.isEmpty()) {
        ui::MessageService::show(QStringLiteral("Uyarı"), QStringLiteral("Kayıt bulunamadı."),
                                 ui::MessageIcon::Information, ui::MessageButton::Ok, parent);
        return;
    }
    result.first();
    // The local dataset is passed by address as R1 next to the company data, and closed once
    // preview returns.
    rp->preview(QStringLiteral("Rp74.fr3"), {rp->company(), {QStringLiteral("R1"), &result}}, parent);
    result.close();
}
