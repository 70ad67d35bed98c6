/*
 * Builds the shared import dialog and runs long imports inside it. finishLayout adds the file row,
 * a tab widget with a read-only preview grid and a three-column plan grid, a hidden progress row
 * with the stop button, and the button row, then records the widgets to lock. loadFile opens a
 * workbook, keeps the new reader only on success, clears the plan, fills the preview and calls the
 * fileLoaded hook. begin, step and end bracket a run: begin locks the recorded widgets and shows
 * progress, step updates the bar and pumps events so "Durdur" and Escape still reach
 * bt_durdurClick, and end restores everything. While m_running is set, reject and closeEvent
 * become a stop request instead of closing.
 */
#include "tools/importwindow.h"

#include "sheet/reader.h"
#include "ui/enterastab.h"
#include "ui/filedialogs.h"
#include "ui/messageservice.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tools {

namespace {
// The preview grid shows at most the first 200 rows and 60 columns of the sheet, however large it
// is.
constexpr int PreviewRows = 200;
constexpr int PreviewColumns = 60;

// Turns a 0-based column index into sheet letters in bijective base 26: c starts at column+1, and
// each pass prepends the letter for (c-1)%26 and moves on to (c-1)/26. Example: column 27 gives
// c=28, which prepends 'B' (27%26=1); then c=27/26=1 prepends 'A' (0%26=0); then c=0 ends the
// loop, giving "AB". Column 0 gives "A".
QString columnLetters(int column)
{
    QString s;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}
} // namespace

// No widgets are made here; the members stay null until the subclass calls finishLayout, which is
// why loadFile, showPreview, clearPlan and showPlan test them first.
ImportWindow::ImportWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Excel'den Veri Al"));
    ui::EnterAsTab::install(this);
}

ImportWindow::~ImportWindow() = default;

// `aktar` is the subclass's own action button. It is placed before "Kapat", and together with the
// file button and "Kapat" it forms the set that begin disables.
void ImportWindow::finishLayout(QVBoxLayout* right, QPushButton* aktar)
{
    auto* fileRow = new QHBoxLayout;
    auto* dosya = new QPushButton(QStringLiteral("Dosya Seç..."), this);
    dosya->setObjectName(QStringLiteral("bt_dosya"));
    connect(dosya, &QPushButton::clicked, this, &ImportWindow::bt_dosyaClick);
    m_file = new QLabel(QStringLiteral("Dosya seçilmedi."), this);
    m_file->setObjectName(QStringLiteral("lbl_dosya"));
    fileRow->addWidget(dosya);
    fileRow->addWidget(m_file, 1);
    right->addLayout(fileRow);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("tab_sayfalar"));
    m_preview = new QTableWidget(this);
    m_preview->setObjectName(QStringLiteral("grid_onizleme"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setMinimumHeight(140);
    m_preview->verticalHeader()->setDefaultSectionSize(20);
    m_plan = new QTableWidget(this);
    m_plan->setObjectName(QStringLiteral("grid_plan"));
    m_plan->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_plan->verticalHeader()->setVisible(false);
    m_plan->verticalHeader()->setDefaultSectionSize(20);
    m_plan->setColumnCount(3);
    m_plan->setHorizontalHeaderLabels({QStringLiteral("Satır"), QStringLiteral("İşlem"), QStringLiteral("Ayrıntı")});
    m_plan->horizontalHeader()->setStretchLastSection(true);
    m_pages->addTab(m_preview, QStringLiteral("Dosya"));
    m_pages->addTab(m_plan, QStringLiteral("Yapılacaklar"));
    right->addWidget(m_pages, 1);

    auto* progressRow = new QHBoxLayout;
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pb_aktarim"));
    // The progress bar and "Durdur" stay hidden until begin shows them and end hides them again.
    m_progress->setVisible(false);
    m_durdur = new QPushButton(QStringLiteral("Durdur"), this);
    m_durdur->setObjectName(QStringLiteral("bt_durdur"));
    m_durdur->setVisible(false);
    connect(m_durdur, &QPushButton::clicked, this, &ImportWindow::bt_durdurClick);
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_durdur);
    right->addLayout(progressRow);

    auto* buttons = new QHBoxLayout;
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("bt_kapat"));
    // reject is virtual, so this reaches ImportWindow::reject, which refuses to close while a run
    // is in progress.
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch(1);
    buttons->addWidget(aktar);
    buttons->addWidget(kapat);
    right->addLayout(buttons);
    // This is an assignment, not an append, so any widget passed to lockWhileRunning before this
    // call is dropped; lockWhileRunning has to come after finishLayout.
    m_locked = {dosya, aktar, kapat};
}

// On failure, the reader's error message is shown, and the previously loaded workbook, path and
// preview are left as they were. On success, the move destroys the old reader.
bool ImportWindow::loadFile(const QString& path)
{
    QString error;
    std::unique_ptr<sheet::Reader> reader = sheet::openWorkbook(path, &error);
    if (!reader) {
        ui::MessageService::warning(error, this);
        return false;
    }
    m_sheet = std::move(reader);
    m_path = path;
    if (m_file) {
        const QString sheetName = m_sheet->sheetName();
        // The label shows the file name and the row count, plus the sheet name when the reader
        // reports a non-empty one.
        m_file->setText(sheetName.isEmpty()
                            ? QStringLiteral("%1 (%2 satır)").arg(QFileInfo(path).fileName()).arg(m_sheet->rowCount())
                            : QStringLiteral("%1, sayfa \"%2\" (%3 satır)")
                                  .arg(QFileInfo(path).fileName(), sheetName)
                                  .arg(m_sheet->rowCount()));
    }
    // The old file's plan is cleared and the preview tab brought to the front before the
    // subclass's fileLoaded hook sees the new sheet.
    clearPlan();
    showPreview();
    fileLoaded();
    return true;
}

// An empty path means the dialog was cancelled, and nothing is changed.
void ImportWindow::bt_dosyaClick()
{
    ui::FileRequest request;
    request.caption = QStringLiteral("Excel Dosyası Seçiniz");
    request.filters = {QStringLiteral("Excel ve CSV Dosyaları (*.xls *.xlsx *.csv)"), QStringLiteral("Tüm Dosyalar (*)")};
    request.defaultSuffix = QStringLiteral("xls");
    const QString path = ui::FileDialogs::getOpenFileName(request, this);
    if (!path.isEmpty())
        loadFile(path);
}

// Returns true when a workbook was already loaded or the dialog just loaded one. A cancelled
// dialog or a file that fails to open both give false.
bool ImportWindow::ensureFile()
{
    if (!m_sheet)
        bt_dosyaClick();
    return bool(m_sheet);
}

// Requires m_sheet to be set; it is called only from loadFile, after the new reader has been
// stored.
void ImportWindow::showPreview()
{
    if (!m_preview)
        return;
    const int rows = qMin(m_sheet->rowCount(), PreviewRows);
    const int columns = qMin(m_sheet->columnCount(), PreviewColumns);
    // clear() drops both the items and the header labels of the previous file before the grid is
    // resized.
    m_preview->clear();
    m_preview->setRowCount(rows);
    m_preview->setColumnCount(columns);
    QStringList headers;
    for (int c = 0; c < columns; ++c)
        headers << QStringLiteral("%1 (%2)").arg(columnLetters(c)).arg(c + 1);
    m_preview->setHorizontalHeaderLabels(headers);
    const QLocale locale;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QString text = m_sheet->text(r, c, locale);
            // Empty cells get no item at all, and each non-empty text is cut to 200 characters.
            if (!text.isEmpty())
                m_preview->setItem(r, c, new QTableWidgetItem(text.left(200)));
        }
}

void ImportWindow::clearPlan()
{
    if (!m_plan)
        return;
    m_plan->setRowCount(0);
    m_pages->setCurrentWidget(m_preview);
}

// Only the first three entries of each line are used, and a shorter line leaves its remaining
// cells empty. Repaints are held off during the fill, and the plan tab is brought to the front
// afterwards.
void ImportWindow::showPlan(const QList<QStringList>& lines)
{
    if (!m_plan)
        return;
    m_plan->setUpdatesEnabled(false);
    m_plan->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r)
        for (int c = 0; c < 3 && c < lines.at(r).size(); ++c)
            m_plan->setItem(r, c, new QTableWidgetItem(lines.at(r).at(c)));
    m_plan->resizeColumnToContents(0);
    m_plan->resizeColumnToContents(1);
    m_plan->setUpdatesEnabled(true);
    m_pages->setCurrentWidget(m_plan);
}

// Clearing m_stop makes sure a stop from the previous run does not end this one. The override
// cursor set here must be paired with the restore in end, which running() guarantees through its
// guard destructor even if the work throws.
void ImportWindow::begin()
{
    m_running = true;
    m_stop = false;
    for (QWidget* w : m_locked)
        w->setEnabled(false);
    m_progress->setValue(0);
    m_progress->setVisible(true);
    m_durdur->setVisible(true);
    m_durdur->setEnabled(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void ImportWindow::end()
{
    QApplication::restoreOverrideCursor();
    m_running = false;
    for (QWidget* w : m_locked)
        w->setEnabled(true);
    m_progress->setVisible(false);
    m_durdur->setVisible(false);
}

bool ImportWindow::step(int done, int total)
{
    // The maximum is kept at 1 or more, so a total of 0 does not leave min and max both 0, which
    // QProgressBar shows as a busy indicator. The value is clamped to that maximum.
    m_progress->setMaximum(qMax(1, total));
    m_progress->setValue(qMin(done, qMax(1, total)));
    // Pumping events here is what lets a "Durdur" click or an Escape press be handled in the
    // middle of a run.
    QApplication::processEvents();
    return !m_stop;
}

void ImportWindow::bt_durdurClick()
{
    // The work sees this at its next step call. Disabling the button keeps a repeated click from
    // doing anything further.
    m_stop = true;
    m_durdur->setEnabled(false);
}

void ImportWindow::reject()
{
    if (m_running) { // Escape while rows are written means stop, not leave half-way
        bt_durdurClick();
        return;
    }
    QDialog::reject();
}

// Closing from the window frame while rows are being processed turns into a stop request, and the
// ignored event keeps the window open.
void ImportWindow::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        bt_durdurClick();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace tools
