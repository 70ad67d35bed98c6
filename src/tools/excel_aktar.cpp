/*
 * Builds the modal window that imports products or accounts from a loaded sheet into the database.
 * The constructor lays out a group tree, one column-number box per import field, a row range and,
 * for products only, match-by-code and match-by-barcode checks. Both buttons first go through
 * readyToRun, which checks the inputs and makes sure a file is loaded. They then go through
 * makePlan, which runs planProducts or planAccounts under progress and lists every row's action.
 * Only bt_aktarClick then asks for confirmation and hands that same plan to writePlan; m_plan and
 * m_result carry the last dry run and the last outcome between these steps.
 */
#include "tools/excel_aktar.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "master/cari_liste.h"
#include "master/stok_liste.h"
#include "sheet/reader.h"
#include "store/datamodule.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"
#include "ui/treelist.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace tools {

namespace {

// Builds one spin box for a column or row number; the upper limit is fixed here and callers raise
// it where rows need more. Column boxes start at -1, the value that leaves a field out of the
// import.
QSpinBox* numberBox(const QString& name, int minimum, int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(minimum, 16384);
    box->setValue(value);
    box->setFixedWidth(70);
    return box;
}

} // namespace

MasterImportWindow::MasterImportWindow(Kind kind, QWidget* parent) : ImportWindow(parent), m_kind(kind)
{
    const bool stok = kind == Kind::Stok;
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    // The group list is read through the shared list transaction and kept read-only, since it only
    // feeds the tree.
    m_groups = new data::DataSet(dm->IBDatabase, dm->Tr_List, this);
    m_groups->setSelectSql(stok ? QStringLiteral("select pr_id, pr_parent, pr_name from stok_grup order by pr_id")
                                : QStringLiteral("select pr_id, pr_parent, pr_name from cari_grup order by pr_id"));
    m_groups->setReadOnly(true);
    m_groups->open();

    auto* outer = new QHBoxLayout(this);
    m_tree = new ui::TreeList(this);
    m_tree->setObjectName(QStringLiteral("tree_grup"));
    m_tree->setSourceModel(new data::DataSetModel(m_groups, this), QStringLiteral("PR_ID"), QStringLiteral("PR_PARENT"),
                           QStringLiteral("PR_NAME"));
    m_tree->setCaption(stok ? QStringLiteral("Aktarım yapılacak ürün grubunu seçiniz.")
                            : QStringLiteral("Aktarım yapılacak cari grubu seçiniz."));
    m_tree->setFixedWidth(260);
    // With no node chosen, the first group counts; showing it chosen says so.
    if (m_groups->rowCount() > 0)
        m_tree->setCurrentKey(m_groups->value(0, QStringLiteral("PR_ID")));
    outer->addWidget(m_tree);

    auto* right = new QVBoxLayout;
    outer->addLayout(right, 1);
    right->addWidget(new QLabel(stok ? QStringLiteral("Aktarım yapılacak alanların excel'deki kolon numaralarını giriniz.")
                                     : QStringLiteral("Aktarım yapılacak alanların Excel'deki  Kolon numaralarını giriniz :"),
                                this));

    auto* grid = new QGridLayout;
    const QList<ImportField>& fields = stok ? productFields() : accountFields();
    // Products in three columns of eight; accounts as nine and the seven contact fields.
    for (int i = 0; i < fields.size(); ++i) {
        const ImportField& f = fields.at(i);
        const QString column = QString::fromLatin1(f.column);
        // Each box is keyed in m_columns by the field's column name exactly as given, while its
        // object name is that name in lower case with an ed_ prefix, so STOK_KODU becomes
        // ed_stok_kodu.
        QSpinBox* box = numberBox(QStringLiteral("ed_") + column.toLower(), -1, -1, this);
        m_columns.insert(column, box);
        // Grid position: for products, field 10 lands in row 10 % 8 = 2 of side 10 / 8 = 1; for
        // accounts, field 11 lands in row 11 - 9 = 2 of side 1. Each side takes two grid columns,
        // label then box.
        const int at = stok ? i % 8 : (i < 9 ? i : i - 9);
        const int side = stok ? i / 8 : (i < 9 ? 0 : 1);
        auto* label = new QLabel(f.caption + QStringLiteral(" Kolon No :"), this);
        label->setBuddy(box);
        grid->addWidget(label, at, side * 2, Qt::AlignRight);
        grid->addWidget(box, at, side * 2 + 1);
    }
    right->addLayout(grid);

    auto* rows = new QHBoxLayout;
    rows->addWidget(new QLabel(QStringLiteral("Aktarım Yapılacak"), this));
    m_first = numberBox(QStringLiteral("ed_baslangic"), 1, 1, this);
    m_first->setMaximum(1048576);
    m_last = numberBox(QStringLiteral("ed_bitis"), 1, 1, this);
    m_last->setMaximum(1048576);
    m_first->setFixedWidth(90);
    m_last->setFixedWidth(90);
    // Any change of the last row, whether typed or set in code, marks it as touched; fileLoaded
    // clears the mark again after its own change.
    connect(m_last, &QSpinBox::valueChanged, this, [this] { m_lastTouched = true; });
    rows->addWidget(new QLabel(QStringLiteral("Başlanğıç Satır No :"), this));
    rows->addWidget(m_first);
    rows->addWidget(new QLabel(QStringLiteral("Bitiş Satır No :"), this));
    rows->addWidget(m_last);
    rows->addStretch(1);
    right->addLayout(rows);

    if (stok) {
        m_byCode = new QCheckBox(QStringLiteral("Stok Kodu Kontrolü Yapılacak."), this);
        m_byCode->setObjectName(QStringLiteral("cb_stok_kodu_kontrol"));
        m_byBarcode = new QCheckBox(QStringLiteral("Barkod Kodu Kontrolü Yapılacak."), this);
        m_byBarcode->setObjectName(QStringLiteral("cb_barkod_kontrol"));
        auto* checks = new QHBoxLayout;
        checks->addWidget(m_byCode);
        checks->addWidget(m_byBarcode);
        checks->addStretch(1);
        right->addLayout(checks);
    }
    auto* note = new QLabel(QStringLiteral("Not : Aktarım yapılmayacak kolonları -1 olarak değiştiriniz."), this);
    note->setObjectName(QStringLiteral("lbl_not"));
    right->addWidget(note);

    auto* onizle = new QPushButton(QStringLiteral("Önizle"), this);
    onizle->setObjectName(QStringLiteral("bt_onizle"));
    onizle->setToolTip(QStringLiteral("Hiçbir şey yazmadan her satırın ne olacağını listeler."));
    connect(onizle, &QPushButton::clicked, this, &MasterImportWindow::bt_onizleClick);
    auto* onizleRow = new QHBoxLayout;
    onizleRow->addStretch(1);
    onizleRow->addWidget(onizle);
    right->addLayout(onizleRow);

    auto* aktar = new QPushButton(stok ? QStringLiteral("&Excel'den Aktar") : QStringLiteral("Excel'den Aktar"), this);
    aktar->setObjectName(QStringLiteral("bt_aktar"));
    connect(aktar, &QPushButton::clicked, this, &MasterImportWindow::bt_aktarClick);
    finishLayout(right, aktar);
    lockWhileRunning(onizle);
    resize(stok ? 1000 : 900, 640);
}

void MasterImportWindow::fileLoaded()
{
    // A last row left at its default follows the chosen file, for the next run.
    if (!m_lastTouched && sheet()) {
        // A file with no rows still yields 1, the box's minimum. Resetting the flag afterwards
        // undoes the mark that the valueChanged connection just set, so the next file loaded can
        // move the last row again.
        m_last->setValue(qMax(1, sheet()->rowCount()));
        m_lastTouched = false;
    }
}

ImportOptions MasterImportWindow::options() const
{
    ImportOptions o;
    // Every box is copied, including those at -1; readyToRun counts only values of 1 or more as
    // imported columns.
    for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it)
        o.columns.insert(it.key(), it.value()->value());
    o.firstRow = m_first->value();
    o.lastRow = m_last->value();
    o.groupId = m_tree->currentKey();
    // Without a current tree node the first group in pr_id order is used, the same node the
    // constructor shows as chosen.
    if (o.groupId.isNull() && m_groups->rowCount() > 0)
        o.groupId = m_groups->value(0, QStringLiteral("PR_ID"));
    // The checks exist only for products, so for accounts both null pointers read as false.
    o.matchByCode = m_byCode && m_byCode->isChecked();
    o.matchByBarcode = m_byBarcode && m_byBarcode->isChecked();
    return o;
}

bool MasterImportWindow::readyToRun(ImportOptions* o)
{
    if (m_first->value() <= 0) {
        ui::MessageService::show(QString(), QStringLiteral("Aktarım Yapılacak Kayıt Sayısını Seçiniz !"),
                                 ui::MessageIcon::Warning, ui::MessageButton::Ok, this);
        return false;
    }
    *o = options();
    bool anyColumn = false;
    // With every box left at its default of -1, or set to 0, no column is imported and the run is
    // refused.
    for (int c : o->columns)
        anyColumn = anyColumn || c >= 1;
    if (!anyColumn) {
        ui::MessageService::warning(QStringLiteral("Aktarılacak en az bir kolonun numarasını giriniz."), this);
        return false;
    }
    // A check on a column that is not imported would compare every row with nothing.
    if (o->matchByCode && o->columns.value(QStringLiteral("STOK_KODU")) < 1) {
        ui::MessageService::warning(QStringLiteral("Stok kodu kontrolü için Ürün Kodu kolon numarasını giriniz."), this);
        return false;
    }
    // The barcode column is required only when code matching is off; with both checks on, only the
    // product code column is demanded.
    if (o->matchByBarcode && !o->matchByCode && o->columns.value(QStringLiteral("BARKOD")) < 1) {
        ui::MessageService::warning(QStringLiteral("Barkod kontrolü için Barkod Kodu kolon numarasını giriniz."), this);
        return false;
    }
    if (!ensureFile())
        return false;
    // Chosen just now, the file may have set the last row: read the fields again.
    *o = options();
    return true;
}

bool MasterImportWindow::makePlan(const ImportOptions& o)
{
    data::Database* db = TFrm_DataModule::instance()->IBDatabase;
    // running calls the lambda with a progress object and returns its plan; the window's kind
    // picks the product or the account planner.
    m_plan = running([&](const ImportProgress& progress) {
        return m_kind == Kind::Stok ? planProducts(db, *sheet(), o, progress) : planAccounts(db, *sheet(), o, progress);
    });
    // Any outcome other than Done empties the plan and its list before returning false.
    if (m_plan.outcome != ImportResult::Outcome::Done) {
        clearPlan();
        return false;
    }
    // Interpretation notes are gathered per sheet row, so one row can carry several.
    QHash<int, QStringList> notes;
    for (const ImportSkip& n : m_plan.interpreted)
        notes[n.row] << n.reason;
    QList<QStringList> lines;
    lines.reserve(m_plan.rows.size());
    for (const PlannedRow& r : m_plan.rows) {
        // A skipped row shows its reason, a created or updated row without changes shows
        // "Değişiklik yok.", any other joins its changes with "; ". With changes A and B and one
        // note N the cell reads "A; B  [N]".
        QString details = r.action == PlannedRow::Action::Skip ? r.reason
                          : r.changes.isEmpty()                ? QStringLiteral("Değişiklik yok.")
                                                               : r.changes.join(QStringLiteral("; "));
        for (const QString& n : notes.value(r.row))
            details += QStringLiteral("  [%1]").arg(n);
        // Each list line has three cells: the sheet row number, the action's text and the details.
        lines << QStringList{QString::number(r.row), ImportPlan::actionText(r.action), details};
    }
    showPlan(lines);
    return true;
}

void MasterImportWindow::bt_onizleClick()
{
    ui::guarded(this, [&] {
        ImportOptions o;
        if (!readyToRun(&o))
            return;
        // On a failed plan the report built from the cleared plan is shown as a warning instead of
        // a list.
        if (!makePlan(o)) {
            m_result = m_plan.preview();
            ui::MessageService::warning(m_result.report(), this);
        }
    });
}

void MasterImportWindow::bt_aktarClick()
{
    ui::guarded(this, [&] {
        ImportOptions o;
        if (!readyToRun(&o))
            return;
        // The dry run first: nothing is written before the user has seen what will be.
        if (!makePlan(o)) {
            m_result = m_plan.preview();
            ui::MessageService::warning(m_result.report(), this);
            return;
        }
        // The counts come from the plan already listed, so the numbers the user confirms are those
        // of the plan writePlan receives.
        const QString question =
            QStringLiteral("Yapılacaklar listesindeki işlemler yapılsın mı?\n\nYeni kayıt : %1\nGüncellenecek kayıt : %2\n"
                           "Atlanacak satır : %3")
                .arg(m_plan.count(PlannedRow::Action::Create))
                .arg(m_plan.count(PlannedRow::Action::Update))
                .arg(m_plan.count(PlannedRow::Action::Skip));
        if (!ui::MessageService::question(question, this))
            return;
        data::Database* db = TFrm_DataModule::instance()->IBDatabase;
        // writePlan receives the plan the user just confirmed rather than planning again.
        m_result = running([&](const ImportProgress& progress) { return writePlan(db, m_plan, progress); });
        if (m_result.outcome != ImportResult::Outcome::Done) {
            ui::MessageService::warning(m_result.report(), this);
            return;
        }
        // A report with skipped rows is shown as a warning even though the run finished.
        if (m_result.skipped.isEmpty())
            ui::MessageService::info(m_result.report(), this);
        else
            ui::MessageService::warning(m_result.report(), this);
        // Only list windows that are open and have already searched are refreshed, so the new or
        // changed records show there.
        if (m_kind == Kind::Stok) {
            if (TFrm_Stok_Liste::instance && TFrm_Stok_Liste::instance->hasSearched())
                TFrm_Stok_Liste::instance->refreshResult();
        } else if (TFrm_Cari_Liste::instance && TFrm_Cari_Liste::instance->hasSearched()) {
            TFrm_Cari_Liste::instance->refreshResult();
        }
        // The window closes only after a finished write; every earlier return leaves it open for
        // another try.
        accept();
    });
}

} // namespace tools

void TFrm_Stok_Excel::open(QWidget* parent)
{
    // instance.open is given a factory that builds the product window with this parent.
    TFrm_Stok_Excel* w = instance.open([&] { return new TFrm_Stok_Excel(parent); });
    ui::execModal(w);
}

void TFrm_Cari_Excel::open(QWidget* parent)
{
    TFrm_Cari_Excel* w = instance.open([&] { return new TFrm_Cari_Excel(parent); });
    ui::execModal(w);
}
