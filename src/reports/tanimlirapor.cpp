/*
 * Lets the user browse drives and folders for ".fr3" report templates and then either design or
 * preview the selected one. Picking a drive or activating a folder item goes through setFolder,
 * which settles on a folder that exists and rebuilds both the folder list and the file list from
 * m_folder. Both buttons go through output. It writes back and reloads the label queue, then
 * passes the template and the data bindings to the report module.
 */
#include "reports/tanimlirapor.h"

#include "data/dataset.h"
#include "reports/datamodul_rapor.h"
#include "store/datamodule.h"
#include "ui/turkish.h"

#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Folder items display an indented name, so the full path they stand for is kept under this role.
constexpr int PathRole = Qt::UserRole;

// Runs of digits compare by value, so "2.fr3" comes before "10.fr3"; the rest in Turkish order.
bool naturalLess(const QString& a, const QString& b)
{
    static const QCollator text = ui::turkishCollator();
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = a[i].isDigit(), db = b[j].isDigit();
        qsizetype ei = i, ej = j;
        while (ei < a.size() && a[ei].isDigit() == da)
            ++ei;
        while (ej < b.size() && b[ej].isDigit() == db)
            ++ej;
        const QStringView ra = QStringView(a).mid(i, ei - i), rb = QStringView(b).mid(j, ej - j);
        if (da && db) {
            const qulonglong na = ra.toULongLong(), nb = rb.toULongLong();
            if (na != nb)
                return na < nb;
        } else if (const int c = text.compare(ra, rb); c != 0) {
            return c < 0;
        }
        i = ei;
        j = ej;
    }
    // When all runs so far are equal, the string with fewer characters left sorts first. For
    // example, "a" comes before "a1" because 0 < 1.
    return a.size() - i < b.size() - j;
}

// The folder itself when it exists, else its nearest existing parent.
QString existingFolder(QString path)
{
    QDir dir(path);
    // The whole walk is in the condition. It stops at an existing folder, at the root, or when
    // cdUp fails.
    while (!dir.exists() && !dir.isRoot() && dir.cdUp()) {
    }
    return dir.absolutePath();
}

} // namespace

TFRMTANIMLIRAPOR::TFRMTANIMLIRAPOR(Mode mode, QWidget* parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("TFRMTANIMLIRAPOR"));
    setWindowTitle(QStringLiteral("Çıktı Tasarla"));
    resize(520, 420);

    cb_surucu = new QComboBox(this);
    cb_surucu->setObjectName(QStringLiteral("cb_surucu"));
    // Each drive shows native separators, and its data keeps the path that setFolder and the
    // findData call in fillFolders use.
    for (const QFileInfo& drive : QDir::drives())
        cb_surucu->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()), drive.absoluteFilePath());

    lb_klasor = new QListWidget(this);
    lb_klasor->setObjectName(QStringLiteral("lb_klasor"));
    lb_dosya = new QListWidget(this);
    lb_dosya->setObjectName(QStringLiteral("lb_dosya"));

    lbl_not = new QLabel(QStringLiteral("Çıktı tasarımları ve yeni  etiket tasarımları için iletişim kurunuz."), this);
    lbl_not->setObjectName(QStringLiteral("lbl_not"));
    lbl_not->setWordWrap(true);

    bt_tasarla = new QPushButton(QStringLiteral(" &Tasarla"), this);
    bt_tasarla->setObjectName(QStringLiteral("bt_tasarla"));
    bt_yazdir = new QPushButton(QStringLiteral("&Yazdır"), this);
    bt_yazdir->setObjectName(QStringLiteral("bt_yazdir"));
    bt_kapat = new QPushButton(QStringLiteral("&Kapat"), this);
    bt_kapat->setObjectName(QStringLiteral("bt_kapat"));
    // Auto-default buttons in a QDialog take the Enter key. Turning that off lets Enter reach the
    // lists, where it activates an item.
    for (QPushButton* b : {bt_tasarla, bt_yazdir, bt_kapat})
        b->setAutoDefault(false);

    // activated fires only on a user choice, not on the setCurrentIndex in fillFolders, so
    // refilling cannot call back into setFolder.
    connect(cb_surucu, &QComboBox::activated, this, [this](int index) { setFolder(cb_surucu->itemData(index).toString()); });
    connect(lb_klasor, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setFolder(item->data(PathRole).toString()); });
    connect(bt_tasarla, &QPushButton::clicked, this, &TFRMTANIMLIRAPOR::bt_tasarlaClick);
    connect(bt_yazdir, &QPushButton::clicked, this, &TFRMTANIMLIRAPOR::bt_yazdirClick);
    connect(bt_kapat, &QPushButton::clicked, this, &QDialog::reject);

    auto* lists = new QGridLayout;
    lists->addWidget(cb_surucu, 0, 0);
    lists->addWidget(lb_klasor, 1, 0);
    // The file list spans both rows, next to the drive box and the folder list.
    lists->addWidget(lb_dosya, 0, 1, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bt_tasarla);
    buttons->addWidget(bt_yazdir);
    buttons->addWidget(bt_kapat);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(lbl_not);
    layout->addLayout(buttons);

    TFrm_DataModule_Rapor* rp = TFrm_DataModule_Rapor::instance();
    // The starting folder comes from the report module when one exists, else from the working
    // directory.
    setFolder(rp ? rp->labelFolder() : QDir::currentPath());
}

void TFRMTANIMLIRAPOR::setFolder(const QString& folder)
{
    // m_folder has to be set first, because both fill methods read it.
    m_folder = existingFolder(folder);
    fillFolders();
    fillFiles();
}

void TFRMTANIMLIRAPOR::fillFolders()
{
    // The way down from the root to the folder, then the folder's own subfolders.
    lb_klasor->clear();
    QStringList chain;
    // Prepending puts the root first. For example, C:/A/B gives [C:/, C:/A, C:/A/B].
    for (QDir dir(m_folder);; dir.cdUp()) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot())
            break;
    }
    int depth = 0;
    QListWidgetItem* current = nullptr;
    for (const QString& path : std::as_const(chain)) {
        const QString name = QDir(path).isRoot() ? QDir::toNativeSeparators(path) : QFileInfo(path).fileName();
        // Each level is indented two more spaces, so subfolders sit one step below the folder
        // itself.
        auto* item = new QListWidgetItem(QString(depth * 2, u' ') + name, lb_klasor);
        item->setData(PathRole, path);
        // After the loop this is the last chain item, the folder itself, which is selected below.
        current = item;
        ++depth;
    }
    QStringList subfolders = QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(subfolders.begin(), subfolders.end(), naturalLess);
    for (const QString& sub : std::as_const(subfolders)) {
        auto* item = new QListWidgetItem(QString(depth * 2, u' ') + sub, lb_klasor);
        item->setData(PathRole, QDir(m_folder).filePath(sub));
    }
    lb_klasor->setCurrentItem(current);
    // The first chain entry is the root. If no drive matches it, findData returns -1 and the box
    // is left as it was.
    const int drive = cb_surucu->findData(chain.value(0));
    if (drive >= 0)
        cb_surucu->setCurrentIndex(drive);
}

void TFRMTANIMLIRAPOR::fillFiles()
{
    // Filter "Rapor Tasarim (*.fr3)"; numbered label templates in their numeric order.
    lb_dosya->clear();
    // Only this folder is listed, not its subfolders.
    QStringList files = QDir(m_folder).entryList({QStringLiteral("*.fr3")}, QDir::Files);
    std::sort(files.begin(), files.end(), naturalLess);
    lb_dosya->addItems(files);
    // Selecting the first row keeps selectedFile non-empty whenever the folder has a template.
    if (lb_dosya->count() > 0)
        lb_dosya->setCurrentRow(0);
}

QString TFRMTANIMLIRAPOR::selectedFile() const
{
    const QListWidgetItem* item = lb_dosya->currentItem();
    return item ? QDir(m_folder).filePath(item->text()) : QString();
}

void TFRMTANIMLIRAPOR::bt_tasarlaClick() { output(Output::Design); }

void TFRMTANIMLIRAPOR::bt_yazdirClick() { output(Output::Preview); }

void TFRMTANIMLIRAPOR::output(Output what)
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    TFrm_DataModule_Rapor* rp = TFrm_DataModule_Rapor::instance();
    const QString file = selectedFile();
    // Nothing happens if either module is missing or no template is selected.
    if (!dm || !rp || file.isEmpty())
        return;
    // Label mode: the queue as it stands in the database now, and the settings row.
    data::DataSet* queue = dm->Tbl_Barkod;
    // A pending edit is saved first, so the reload below does not drop it.
    if (queue->isEditing())
        queue->post();
    if (queue->isOpen())
        queue->refresh();
    else
        queue->open();
    // The queue is bound under its name, together with the report module's settings row.
    const TFrm_DataModule_Rapor::Bindings sources{{QStringLiteral("Fr_FU"), queue}, rp->settingsRow()};
    if (what == Output::Design)
        rp->design(file, sources, this);
    else
        rp->preview(file, sources, this);
}
