#include "xlsreader.h"
#include "xlscheck_p.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <freexl.h>

namespace sheet {

namespace {

// FreeXL turns a date serial into text on a calendar where every fourth year is a leap
// year, so from March 2100 on its dates drift by a day a century. Counting the days back
// on that same calendar gives the serial, which QDate then places correctly.
qint64 daysOnFourYearCalendar(int y, int m, int d)
{
    static constexpr int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    qint64 n = 365LL * y + (y + 3) / 4 + before[m - 1] + d;
    if (m > 2 && y % 4 == 0)
        ++n;
    return n;
}

QDate freexlDate(QStringView text, bool mode1904)
{
    // "YYYY-MM-DD", possibly a day QDate rejects such as 2100-02-29
    if (text.size() < 10 || text.at(4) != u'-' || text.at(7) != u'-')
        return {};
    bool ok1, ok2, ok3;
    const int y = text.mid(0, 4).toInt(&ok1), m = text.mid(5, 2).toInt(&ok2), d = text.mid(8, 2).toInt(&ok3);
    if (!ok1 || !ok2 || !ok3 || m < 1 || m > 12)
        return {};
    if (mode1904) // FreeXL starts that system at 1904-01-02 for serial 1
        return QDate(1904, 1, 1).addDays(daysOnFourYearCalendar(y, m, d) - daysOnFourYearCalendar(1904, 1, 1));
    const qint64 serial = daysOnFourYearCalendar(y, m, d) - daysOnFourYearCalendar(1900, 1, 1) + 1;
    // Serial 60 is the 29 February 1900 of the 1900 system, a day that never was.
    return serial < 61 ? QDate(1899, 12, 31).addDays(serial) : QDate(1899, 12, 30).addDays(serial);
}

} // namespace

XlsReader::XlsReader() : m_book(std::make_unique<xlscheck::Workbook>()) {}

XlsReader::~XlsReader()
{
    close();
}

bool XlsReader::open(const QString& path)
{
    close();
    m_path = path;
    m_error.clear();
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("Dosya bulunamadı."));
    if (!info.isFile() || !info.isReadable())
        return fail(QStringLiteral("Dosya okunamıyor."));

    if (const QString problem = xlscheck::problem(path, m_book.get()); !problem.isEmpty())
        return fail(problem);
    const int rc = freexl_open(QFile::encodeName(path).constData(), &m_handle);
    if (rc != FREEXL_OK) {
        close();
        if (rc == FREEXL_INSUFFICIENT_MEMORY)
            return fail(QStringLiteral("Bellek yetersiz."));
        return fail(QStringLiteral("Dosya bir Excel 97-2003 çalışma kitabı (.xls) değil ya da bozuk (FreeXL: %1).")
                        .arg(rc));
    }
    unsigned int password = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        close();
        return fail(QStringLiteral("Dosya parola korumalı."));
    }
    unsigned int dateMode = 0;
    m_mode1904 = freexl_get_info(m_handle, FREEXL_BIFF_DATEMODE, &dateMode) == FREEXL_OK
                 && dateMode == FREEXL_BIFF_DATEMODE_1904;
    int first = 0;
    for (int i = 0; i < sheetCount(); ++i)
        if (isSheetVisible(i)) {
            first = i;
            break;
        }
    if (sheetCount() < 1 || !selectSheet(first)) {
        close();
        return fail(QStringLiteral("Çalışma kitabında sayfa yok."));
    }
    return true;
}

void XlsReader::close()
{
    if (m_handle)
        freexl_close(m_handle);
    m_handle = nullptr;
    m_sheet = -1;
    m_extras = nullptr;
    m_rows = 0;
    m_columns = 0;
}

int XlsReader::sheetCount() const
{
    unsigned int count = 0;
    if (!m_handle || freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        return 0;
    return int(count);
}

QString XlsReader::sheetName(int index) const
{
    const char* name = nullptr;
    if (!m_handle || index < 0 || freexl_get_worksheet_name(m_handle, quint16(index), &name) != FREEXL_OK || !name)
        return QString();
    return QString::fromUtf8(name);
}

const xlscheck::Sheet* XlsReader::extrasOf(int index) const
{
    if (!m_handle || index < 0)
        return nullptr;
    const QString name = sheetName(index);
    for (const xlscheck::Sheet& s : m_book->sheets)
        if (s.name == name)
            return &s;
    return nullptr;
}

bool XlsReader::isSheetVisible(int index) const
{
    const xlscheck::Sheet* info = extrasOf(index);
    return !info || (info->visible && info->worksheet);
}

bool XlsReader::selectSheet(int index)
{
    if (!m_handle || index < 0 || index >= sheetCount())
        return false;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(m_handle, quint16(index)) != FREEXL_OK
        || freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK)
        return false;
    m_sheet = index;
    m_extras = extrasOf(index);
    m_rows = int(rows);
    m_columns = int(columns);
    return true;
}

QVariant XlsReader::value(int row, int column) const
{
    if (!m_handle || row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return {};
    if (const xlscheck::Sheet* sheet = extras(); sheet && !sheet->formulas.isEmpty()) {
        const auto it = sheet->formulas.constFind(xlscheck::Workbook::key(row, column));
        if (it != sheet->formulas.cend())
            return *it;
    }
    FreeXL_CellValue v;
    if (freexl_get_cell_value(m_handle, unsigned(row), quint16(column), &v) != FREEXL_OK)
        return {};
    switch (v.type) {
    case FREEXL_CELL_INT:
        return double(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return v.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DATE:
        return freexlDate(QString::fromLatin1(v.value.text_value), m_mode1904);
    case FREEXL_CELL_DATETIME: {
        const QString text = QString::fromLatin1(v.value.text_value);
        return QDateTime(freexlDate(text, m_mode1904), QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss")));
    }
    case FREEXL_CELL_TIME:
        return QTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("HH:mm:ss"));
    default:
        return {};
    }
}

bool XlsReader::isPercent(int row, int column) const
{
    const xlscheck::Sheet* sheet = extras();
    return sheet && row >= 0 && column >= 0 && sheet->percent.contains(xlscheck::Workbook::key(row, column));
}

QString XlsReader::text(int row, int column, const QLocale& locale) const
{
    return toText(value(row, column), locale);
}

QString XlsReader::toText(const QVariant& value, const QLocale& locale)
{
    switch (value.metaType().id()) {
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(d, 'G', 15);
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return value.toString();
    }
}

bool XlsReader::fail(const QString& reason)
{
    m_error = QStringLiteral("Dosya okunamadı: %1\r\n%2").arg(QDir::toNativeSeparators(m_path), reason);
    return false;
}

} // namespace sheet
