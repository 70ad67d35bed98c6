/*
 * Drives the writing of one table through begin, addRow and finish (or cancel), and leaves the
 * format-specific steps to the subclass hooks openTarget, addSheet, writeRow, commitTarget and
 * discardTarget. The base class counts rows on the current sheet, moves on to a new sheet with the
 * header row repeated when one fills up, builds the sheet names, and turns failures into the
 * Turkish message in m_error. m_open is true only between a successful begin and finish or cancel.
 * m_failed keeps a later "not opened" call from overwriting the first error.
 */
#include "writer.h"
#include "xls.h"
#include "xlsx.h"

#include <QDir>
#include <QFileInfo>

namespace sheet {

namespace {

constexpr int MaxSheetName = 31;

// Example: "'Satış: A*B'" becomes "Satış_ A_B". Trimming runs before the apostrophes are stripped,
// so spaces inside them stay.
QString cleanSheetName(QString name)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    for (QChar& c : name) {
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            c = u'_';
    }
    name = name.trimmed();
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    return name.left(MaxSheetName);
}

} // namespace

Writer::~Writer() = default;

std::unique_ptr<Writer> Writer::forPath(const QString& path, QString* error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"xls")
        return std::make_unique<XlsWriter>();
    if (suffix == u"xlsx")
        return std::make_unique<XlsxWriter>();
    if (error) {
        *error = QStringLiteral("Desteklenmeyen dosya türü: %1\r\nDosya adı .xls ya da .xlsx ile bitmelidir.")
                     .arg(QDir::toNativeSeparators(path));
    }
    return nullptr;
}

bool Writer::begin(const QString& path, const QList<Column>& columns, const QString& sheetName)
{
    // Calling begin on a writer that is still open drops its earlier target before the new one is
    // opened.
    if (m_open)
        cancel();
    m_path = path;
    m_columns = columns;
    m_baseName = cleanSheetName(sheetName);
    m_error.clear();
    m_sheetIndex = 0;
    m_row = 0;
    m_failed = false;

    // This check comes before openTarget, so no temporary file is created for a table that is too
    // wide.
    if (columns.size() > maxColumns()) {
        return fail(QStringLiteral("Bu dosya türünde bir sayfa en çok %1 sütun alır; tabloda %2 sütun var.")
                        .arg(maxColumns())
                        .arg(columns.size()));
    }
    // The hook reports its own failure through fail(). m_open is set only afterwards, so cancel()
    // never discards a target that was never opened.
    if (!openTarget(path))
        return false;
    m_open = true;
    if (!startSheet()) {
        cancel();
        return false;
    }
    return true;
}

bool Writer::addRow(const QVariantList& cells)
{
    if (!m_open) {
        // After any failure the writer is closed, and later calls return false while the first
        // message stays in place.
        if (!m_failed)
            fail(QStringLiteral("Dosya yazmaya açılmadı."));
        return false;
    }
    if (cells.size() > maxColumns()) {
        fail(QStringLiteral("Bu dosya türünde bir sayfa en çok %1 sütun alır; satırda %2 hücre var.")
                 .arg(maxColumns())
                 .arg(cells.size()));
        cancel();
        return false;
    }
    // m_row includes the header row. Example: with a limit of 65536 rows and a header, 65535 data
    // rows fill a sheet; the next row starts sheet 2 with its header at row 0 and the data at row
    // 1.
    if (m_row >= maxRowsPerSheet()) {
        ++m_sheetIndex;
        if (!startSheet()) {
            cancel();
            return false;
        }
    }
    if (!writeRow(m_row, cells, false)) {
        cancel();
        return false;
    }
    ++m_row;
    return true;
}

bool Writer::finish()
{
    if (!m_open) {
        if (!m_failed)
            fail(QStringLiteral("Dosya yazmaya açılmadı."));
        return false;
    }
    // m_open is cleared before committing, so a later cancel() does nothing; on failure the target
    // is discarded here instead.
    m_open = false;
    if (!commitTarget()) {
        discardTarget();
        return false;
    }
    return true;
}

void Writer::cancel()
{
    if (m_open)
        discardTarget();
    m_open = false;
}

bool Writer::fail(const QString& reason)
{
    m_failed = true;
    m_error = QStringLiteral("Dosya yazılamadı: %1\r\n%2").arg(QDir::toNativeSeparators(m_path), reason);
    return false;
}

QString Writer::fileError(const QFileDevice& f)
{
    const QString system = f.errorString();
    switch (f.error()) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return QStringLiteral("Dosya oluşturulamadı (%1).").arg(system);
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError:
        return QStringLiteral("Yazma hatası; disk dolmuş olabilir (%1).").arg(system);
    case QFileDevice::RenameError:
        return QStringLiteral("Yazılan dosya yerine konamadı (%1).").arg(system);
    default:
        return system;
    }
}

QString Writer::whyNotCreated(const QString& path, const QString& fallback)
{
    // The checks run in order (the folder is missing, it is not a folder, the target is itself a
    // folder, the folder is not writable), and the first one that holds gives the reason.
    const QFileInfo target(path);
    const QFileInfo dir(target.absolutePath());
    const QString dirName = QDir::toNativeSeparators(dir.filePath());
    if (!dir.exists())
        return QStringLiteral("Klasör bulunamadı: %1").arg(dirName);
    if (!dir.isDir())
        return QStringLiteral("%1 bir klasör değil.").arg(dirName);
    if (target.isDir())
        return QStringLiteral("Bu adda bir klasör var.");
    if (!dir.isWritable())
        return QStringLiteral("Klasöre yazma izni yok: %1").arg(dirName);
    return fallback;
}

bool Writer::startSheet()
{
    if (!addSheet(sheetName(m_sheetIndex)))
        return false;
    m_row = 0;
    if (m_columns.isEmpty())
        return true;
    QVariantList captions;
    captions.reserve(m_columns.size());
    for (const Column& c : m_columns)
        captions << c.caption;
    if (!writeRow(0, captions, true))
        return false;
    m_row = 1;
    return true;
}

QString Writer::sheetName(int index) const
{
    // Example: with an empty base name the sheets are "Sayfa1", "Sayfa2", and so on. With "Satış"
    // they are "Satış", "Satış (2)", and so on. The suffix " (12)" takes 5 characters, so the base
    // is cut to 26 to keep the name within 31.
    if (m_baseName.isEmpty())
        return QStringLiteral("Sayfa%1").arg(index + 1);
    if (index == 0)
        return m_baseName;
    const QString suffix = QStringLiteral(" (%1)").arg(index + 1);
    return m_baseName.left(MaxSheetName - suffix.size()) + suffix;
}

bool exportTable(const QString& path, const Table& table, QString* error)
{
    // forPath already puts the message in *error for an unsupported name. Every later failure
    // copies errorString(), and a failed begin or addRow has already cancelled, so no file is
    // left.
    auto writer = Writer::forPath(path, error);
    if (!writer)
        return false;
    bool ok = writer->begin(path, table.columns, table.sheetName);
    for (qsizetype i = 0; ok && i < table.rows.size(); ++i)
        ok = writer->addRow(table.rows.at(i));
    if (ok)
        ok = writer->finish();
    if (!ok && error)
        *error = writer->errorString();
    return ok;
}

} // namespace sheet
