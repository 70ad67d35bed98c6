/*
 * Loads one worksheet of an .xlsx package into memory: open() unzips parts with minizip and parses
 * them with QXmlStreamReader in a fixed order. workbook.xml gives the date system and the relation
 * id of the first visible sheet, workbook.xml.rels maps that id to the sheet part's path,
 * styles.xml gives a number-format kind per cell style index, and sharedStrings.xml gives the
 * string table. The sheet itself is parsed last, because its cells refer to both tables. Values
 * are kept as ragged rows, percentage cells as keys in a set, and any failure empties both through
 * fail().
 */
#include "xlsxreader.h"
#include "numfmt_p.h"

#include <QDir>
#include <QHash>
#include <QXmlStreamReader>
#include <cmath>
#include <QFile>
#include <minizip/unzip.h>

namespace sheet {

namespace {

const QString kBroken = QStringLiteral("Dosya bozuk ya da eksik; bir Excel çalışma kitabı (.xlsx) olarak okunamadı.");

// "AB12" → column 27 (0-based 27), row 11 (0-based). False when it is no cell reference.
bool parseRef(QStringView ref, int* row, int* column)
{
    qsizetype i = 0;
    qint64 col = 0;
    // isLetter also accepts non-ASCII letters; the check after upper-casing refuses them.
    while (i < ref.size() && ref.at(i).isLetter()) {
        const char16_t c = ref.at(i).toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return false;
        // Letters count in bijective base 26: for "AB12", A gives 1, then B gives 1 × 26 + 2 = 28,
        // so column 27 once 0-based, and the number part 12 gives row 11.
        col = col * 26 + (c - u'A' + 1);
        // 16384 is the last column the format allows; checking inside the loop also stops col from
        // growing without bound on a long run of letters.
        if (col > 16384)
            return false;
        ++i;
    }
    if (i == 0)
        return false;
    bool ok = false;
    // The rest must be the whole row number: "A" or "A1B" fails conversion, and rows must lie
    // between 1 and 1048576.
    const qint64 r = ref.mid(i).toLongLong(&ok);
    if (!ok || r < 1 || r > 1048576)
        return false;
    *row = int(r - 1);
    *column = int(col - 1);
    return true;
}

QString attribute(const QXmlStreamReader& xml, QLatin1StringView name)
{
    return xml.attributes().value(name).toString();
}

// The open package; closed when it goes.
struct Package {
    unzFile zip = nullptr;
    // unzOpen64 gives null for a file that is not a readable zip; open() checks that before
    // reading any part.
    explicit Package(const QString& path) : zip(unzOpen64(QFile::encodeName(path).constData())) {}
    ~Package()
    {
        if (zip)
            unzClose(zip);
    }
};

// Reads one part of the package; false with the reason in *error, or *missing when the
// package has no such part.
bool readPart(Package& package, const QString& name, QByteArray* out, bool* missing, QString* error)
{
    *missing = false;
    out->clear();
    // Letter case is ignored when locating a part. A missing part is not an error here; each
    // caller decides whether the part is required.
    if (unzLocateFile(package.zip, name.toUtf8().constData(), 2 /* any letter case */) != UNZ_OK) {
        *missing = true;
        return false;
    }
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(package.zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        *error = kBroken;
        return false;
    }
    // Bit 0 of the zip entry's general-purpose flag marks an encrypted entry.
    if (info.flag & 1) {
        *error = QStringLiteral("Dosya parola korumalı.");
        return false;
    }
    // The declared size refuses a large part before any inflating; the loop below checks again
    // against the bytes actually read.
    if (info.uncompressed_size > quint64(XlsxReader::MaxPartSize)) {
        *error = QStringLiteral("Dosya okunamayacak kadar büyük.");
        return false;
    }
    if (unzOpenCurrentFile(package.zip) != UNZ_OK) {
        *error = kBroken;
        return false;
    }
    out->reserve(qsizetype(info.uncompressed_size));
    char buffer[65536];
    for (;;) {
        const int n = unzReadCurrentFile(package.zip, buffer, sizeof buffer);
        if (n < 0) {
            unzCloseCurrentFile(package.zip);
            *error = kBroken;
            return false;
        }
        if (n == 0)
            break;
        // The size in the header is the writer's word only; the data decides.
        if (out->size() + n > XlsxReader::MaxPartSize) {
            unzCloseCurrentFile(package.zip);
            *error = QStringLiteral("Dosya okunamayacak kadar büyük.");
            return false;
        }
        out->append(buffer, n);
    }
    if (unzCloseCurrentFile(package.zip) != UNZ_OK) { // a check sum that does not match: cut or altered
        *error = kBroken;
        return false;
    }
    return true;
}

// The text of an <si> or <is> element: its <t> parts, phonetic runs left out.
QString stringItem(QXmlStreamReader& xml)
{
    QString text;
    // The opening element's name is copied because the view from name() does not stay valid past
    // the next readNext; the loop ends at the matching end tag.
    const QStringView end = xml.name();
    const QString endName = end.toString();
    // Nesting depth of rPh runs, so that <t> inside a phonetic run is left out of the text.
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // readElementText consumes everything up to the </t>, so a <t> never reaches the
            // end-element branch.
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == endName)
                break;
        }
    }
    return text;
}

} // namespace

XlsxReader::XlsxReader() = default;
XlsxReader::~XlsxReader() = default;

bool XlsxReader::fail(const QString& reason)
{
    // Leaves the reader empty, so rowCount and value behave as for an empty sheet after a failed
    // open; the message gives the native path on one line and the reason on the next.
    m_rows.clear();
    m_percent.clear();
    m_sheetName.clear();
    m_columns = 0;
    m_error = QStringLiteral("Dosya okunamadı: %1\r\n%2").arg(QDir::toNativeSeparators(m_path), reason);
    return false;
}

bool XlsxReader::open(const QString& path)
{
    // open() may be called again on the same reader; everything from an earlier file is cleared
    // first.
    m_path = path;
    m_error.clear();
    m_rows.clear();
    m_percent.clear();
    m_sheetName.clear();
    m_columns = 0;

    Package zip(path);
    if (!zip.zip)
        return fail(QStringLiteral("Dosya bir Excel çalışma kitabı değil ya da bozuk."));

    QString error;
    bool missing = false;
    QByteArray bytes;

    // The workbook: date system and the first sheet's relation.
    if (!readPart(zip, QStringLiteral("xl/workbook.xml"), &bytes, &missing, &error))
        return fail(missing ? QStringLiteral("Dosya bir Excel çalışma kitabı değil.") : error);
    // Dates count from 1904 when workbookPr has date1904 set to 1 or true; otherwise the 1900
    // system applies.
    bool mode1904 = false;
    // The first sheet the user sees: a hidden one before it is passed over (all hidden: the first).
    QString firstSheetRel;
    bool firstVisible = false;
    {
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"workbookPr") {
                const QString v = attribute(xml, QLatin1StringView("date1904"));
                mode1904 = v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0;
            } else if (xml.name() == u"sheet" && !firstVisible) {
                const QString state = attribute(xml, QLatin1StringView("state"));
                const bool visible = state.isEmpty() || state == u"visible";
                if (!firstSheetRel.isEmpty() && !visible)
                    continue;
                // Matching the attribute's local name "id" finds the relation id whatever
                // namespace prefix it carries.
                for (const QXmlStreamAttribute& a : xml.attributes())
                    if (a.name() == u"id")
                        firstSheetRel = a.value().toString();
                m_sheetName = attribute(xml, QLatin1StringView("name"));
                firstVisible = visible;
            }
        }
        if (xml.hasError())
            return fail(kBroken);
    }

    // Kept when the workbook names no relation or the relationships part does not list it.
    QString sheetPath = QStringLiteral("xl/worksheets/sheet1.xml");
    // A missing relationships part leaves error empty, so the default path stays; any other read
    // failure ends open().
    if (!firstSheetRel.isEmpty() && readPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), &bytes, &missing, &error)) {
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship" && attribute(xml, QLatin1StringView("Id")) == firstSheetRel) {
                QString target = attribute(xml, QLatin1StringView("Target"));
                // A leading '/' makes the target package-absolute; otherwise it is relative to
                // xl/, and cleanPath folds "../", so "../xl/worksheets/sheet2.xml" becomes
                // "xl/worksheets/sheet2.xml".
                if (target.startsWith(u'/'))
                    sheetPath = target.mid(1);
                else if (!target.isEmpty())
                    sheetPath = QDir::cleanPath(QStringLiteral("xl/") + target);
                break;
            }
        }
    } else if (!error.isEmpty()) {
        return fail(error);
    }

    // Styles: which cell formats show dates or percentages.
    QList<numfmt::Kind> styleKinds;
    error.clear();
    if (readPart(zip, QStringLiteral("xl/styles.xml"), &bytes, &missing, &error)) {
        QHash<int, numfmt::Kind> custom;
        QXmlStreamReader xml(bytes);
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                // A custom code overrides the built-in meaning of its id, but only for xf elements
                // read after its numFmt, so numFmts must come before cellXfs in the part.
                if (xml.name() == u"numFmt")
                    custom.insert(attribute(xml, QLatin1StringView("numFmtId")).toInt(),
                                  numfmt::custom(attribute(xml, QLatin1StringView("formatCode"))));
                else if (xml.name() == u"cellXfs")
                    inCellXfs = true;
                else if (xml.name() == u"xf" && inCellXfs) {
                    const int id = attribute(xml, QLatin1StringView("numFmtId")).toInt();
                    styleKinds.append(custom.contains(id) ? custom.value(id) : numfmt::builtin(id));
                }
            } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
        if (xml.hasError())
            return fail(kBroken);
    } else if (!missing) {
        return fail(error);
    }

    QStringList shared;
    error.clear();
    if (readPart(zip, QStringLiteral("xl/sharedStrings.xml"), &bytes, &missing, &error)) {
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si")
                shared.append(stringItem(xml));
        }
        if (xml.hasError())
            return fail(kBroken);
    } else if (!missing) {
        return fail(error);
    }

    error.clear();
    if (!readPart(zip, sheetPath, &bytes, &missing, &error))
        return fail(missing ? QStringLiteral("Çalışma kitabında sayfa yok.") : error);

    QXmlStreamReader xml(bytes);
    // Index of the current row; a row without r follows the previous one, so the first such row is
    // 0.
    int row = -1;
    qint64 cells = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            const QString r = attribute(xml, QLatin1StringView("r"));
            bool ok = false;
            const int n = r.toInt(&ok);
            if (r.isEmpty())
                row = row + 1;
            else if (ok && n >= 1 && n <= 1048576)
                row = n - 1;
            else
                return fail(kBroken);
            continue;
        }
        if (xml.name() != u"c")
            continue;
        // A cell before any row element makes the sheet malformed.
        if (row < 0)
            return fail(kBroken);
        int cellRow = row, column = 0;
        const QXmlStreamAttributes attrs = xml.attributes();
        const QStringView ref = attrs.value(QLatin1StringView("r"));
        // Without r, the cell goes right after the row's last stored cell. Empty cells are never
        // stored, so with A and C stored the next such cell lands in column D.
        if (ref.isEmpty()) {
            column = (row < m_rows.size()) ? int(m_rows.at(row).size()) : 0;
        } else if (!parseRef(ref, &cellRow, &column) || cellRow != row) {
            return fail(kBroken);
        }
        const QString type = attrs.value(QLatin1StringView("t")).toString();
        // A missing or non-numeric s gives 0, the first cell format.
        const int style = attrs.value(QLatin1StringView("s")).toInt();

        // The value: <v> or, for inline strings, <is>.
        QString v;
        bool haveV = false, inlineText = false;
        // Reads up to the cell's end tag; <f> and other children are skipped, so a formula cell
        // keeps the result cached in its <v>.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == u"v") {
                    v = xml.readElementText(QXmlStreamReader::SkipChildElements);
                    haveV = true;
                } else if (xml.name() == u"is") {
                    v = stringItem(xml);
                    haveV = inlineText = true;
                } else {
                    xml.skipCurrentElement();
                }
            } else if (xml.isEndElement() && xml.name() == u"c") {
                break;
            }
        }
        // A parse error leaves the loop, and the check after the loop fails the open.
        if (xml.hasError())
            break;
        // Cells without a value, styled blanks among them, are not stored.
        if (!haveV)
            continue;

        QVariant value;
        if (type == u"s") {
            bool ok = false;
            // The index must fall inside the table; without a sharedStrings part the table is
            // empty and any s cell fails the open.
            const qsizetype i = v.trimmed().toLongLong(&ok);
            if (!ok || i < 0 || i >= shared.size())
                return fail(kBroken);
            value = shared.at(i);
        } else if (type == u"inlineStr" || inlineText || type == u"str" || type == u"e") {
            value = v;
        } else if (type == u"b") {
            // Booleans are stored as 1.0 or 0.0.
            value = v.trimmed() == u"1" || v.trimmed().compare(u"true", Qt::CaseInsensitive) == 0 ? 1.0 : 0.0;
        } else if (type == u"d") {
            // An ISO value with a midnight time gives a QDate, any other time a QDateTime; text
            // that does not parse is kept as text.
            const QDateTime dt = QDateTime::fromString(v.trimmed(), Qt::ISODate);
            if (dt.isValid())
                value = dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
            else
                value = v;
        } else {
            bool ok = false;
            const double d = v.trimmed().toDouble(&ok);
            if (!ok)
                value = v; // not a number after all; keep what the file says
            else {
                // An s index past the style table counts as plain.
                const numfmt::Kind kind = style >= 0 && style < styleKinds.size() ? styleKinds.at(style) : numfmt::Kind::Plain;
                // A percentage stays the plain fraction; only the set records that the cell shows
                // it as a percentage.
                if (kind == numfmt::Kind::Plain || kind == numfmt::Kind::Percent)
                    value = d;
                else
                    value = numfmt::fromSerial(d, kind, mode1904);
                if (kind == numfmt::Kind::Percent)
                    m_percent.insert(cellKey(row, column));
            }
        }
        // A string that ends up empty counts as an empty cell.
        if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
            continue;

        // Growth is charged to MaxCells as rows × widest row so far: with m_columns at 10 and 5
        // rows, a cell in row 99 adds 95 × 10 = 950, and widening a row then adds only its new
        // columns.
        if (m_rows.size() <= row) {
            cells += qint64(row + 1 - m_rows.size()) * qMax(1, m_columns);
            if (cells > MaxCells)
                return fail(QStringLiteral("Dosya okunamayacak kadar büyük."));
            m_rows.resize(row + 1);
        }
        QList<QVariant>& cellsOfRow = m_rows[row];
        if (cellsOfRow.size() <= column) {
            cells += column + 1 - cellsOfRow.size();
            if (cells > MaxCells)
                return fail(QStringLiteral("Dosya okunamayacak kadar büyük."));
            cellsOfRow.resize(column + 1);
        }
        cellsOfRow[column] = value;
        m_columns = qMax(m_columns, column + 1);
    }
    if (xml.hasError())
        return fail(kBroken);
    return true;
}

bool XlsxReader::isPercent(int row, int column) const
{
    // The empty-set check skips the hash lookup for sheets without any percentage.
    return !m_percent.isEmpty() && m_percent.contains(cellKey(row, column));
}

QVariant XlsxReader::value(int row, int column) const
{
    // Rows are ragged: anything past a row's stored end, or past the last row, reads as empty.
    if (row < 0 || column < 0 || row >= m_rows.size())
        return {};
    const QList<QVariant>& r = m_rows.at(row);
    return column < r.size() ? r.at(column) : QVariant();
}

} // namespace sheet
