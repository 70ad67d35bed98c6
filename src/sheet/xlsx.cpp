/*
 * Writes sheets to an .xlsx workbook through libxlsxwriter, driven by the Writer base through
 * openTarget, addSheet, writeRow and then either commitTarget or discardTarget. openTarget builds
 * the private state: a QSaveFile on the target, a temporary file whose name libxlsxwriter writes
 * the zip to, and the formats every sheet shares. writeRow writes into the sheet added last and
 * records the widest displayed value per column. commitTarget turns those widths into column
 * widths, closes the workbook and copies the built zip into the save file, committing it only when
 * every step succeeded.
 */
#include "xlsx.h"
#include "cell.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <xlsxwriter.h>

namespace sheet {

namespace {

// Per-sheet state: the library's worksheet and, per column index, the largest display width
// written to it, grown by writeRow and read by commitTarget.
struct SheetState {
    lxw_worksheet* sheet = nullptr;
    QList<int> widths;
};

} // namespace

struct XlsxWriter::Private {
    // libxlsxwriter builds the zip under a name of its own; the result is then copied
    // into the save file, which renames it over the target only when all went well.
    std::unique_ptr<QSaveFile> file;
    // QTemporaryFile replaces the XXXXXX with a unique part and by default removes the file when
    // Private is destroyed, so both commit and discard leave no scratch file behind.
    QTemporaryFile scratch{QDir::tempPath() + QStringLiteral("/rozuza-XXXXXX.xlsx")};
    lxw_workbook* book = nullptr;
    lxw_format* header = nullptr;
    lxw_format* date = nullptr;
    lxw_format* dateTime = nullptr;
    lxw_format* time = nullptr;
    // One entry per column from columns(), in the same order; null where the column asks for no
    // number format.
    QList<lxw_format*> columnFormat;
    QList<SheetState> sheets;

    // Frees a workbook that was never closed; commitTarget sets book to null after workbook_close
    // so it is not freed twice.
    ~Private()
    {
        if (book)
            lxw_workbook_free(book);
    }

    // Each call adds a new format to the workbook, so openTarget calls it once per code and the
    // result is reused for every cell.
    lxw_format* numberFormat(const QString& code)
    {
        lxw_format* f = workbook_add_format(book);
        format_set_num_format(f, code.toUtf8().constData());
        return f;
    }
};

namespace {

QString libraryError(lxw_error e)
{
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("Bellek yetersiz.");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("Geçici dosya yazılamadı (%1).").arg(QDir::toNativeSeparators(QDir::tempPath()));
    default:
        return QStringLiteral("Excel dosyası oluşturulamadı: %1").arg(QString::fromUtf8(lxw_strerror(e)));
    }
}

} // namespace

XlsxWriter::XlsxWriter() = default;
XlsxWriter::~XlsxWriter() = default;

bool XlsxWriter::openTarget(const QString& path)
{
    // Any earlier state is dropped first; every failure path below resets d, so after a false
    // return no save file, scratch file or workbook is kept.
    d = std::make_unique<Private>();
    d->file = std::make_unique<QSaveFile>(path);
    if (!d->file->open(QIODevice::WriteOnly)) {
        const QString reason = whyNotCreated(path, fileError(*d->file));
        d.reset();
        return fail(reason);
    }
    if (!d->scratch.open()) {
        d.reset();
        return fail(libraryError(LXW_ERROR_CREATING_TMPFILE));
    }
    d->scratch.close(); // the name stays ours until the object goes

    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    d->book = workbook_new_opt(QFile::encodeName(d->scratch.fileName()).constData(), &options);
    // workbook_new_opt reports no lxw_error, so a null result is reported as a memory failure.
    if (!d->book) {
        d.reset();
        return fail(libraryError(LXW_ERROR_MEMORY_MALLOC_FAILED));
    }
    d->header = workbook_add_format(d->book);
    format_set_bold(d->header);
    d->date = d->numberFormat(QStringLiteral("dd.mm.yyyy"));
    d->dateTime = d->numberFormat(QStringLiteral("dd.mm.yyyy hh:mm:ss"));
    d->time = d->numberFormat(QStringLiteral("hh:mm:ss"));
    for (const Column& c : columns())
        d->columnFormat << (c.numberFormat.isEmpty() ? nullptr : d->numberFormat(c.numberFormat));
    return true;
}

bool XlsxWriter::addSheet(const QString& name)
{
    lxw_worksheet* ws = workbook_add_worksheet(d->book, name.toUtf8().constData());
    if (!ws)
        return fail(QStringLiteral("Sayfa eklenemedi: %1").arg(name));
    // When columns are defined, the first row stays in view while scrolling.
    if (!columns().isEmpty())
        worksheet_freeze_panes(ws, 1, 0);
    d->sheets.append(SheetState{ws, {}});
    return true;
}

bool XlsxWriter::writeRow(int row, const QVariantList& cells, bool header)
{
    // Rows always go to the sheet added last, so addSheet must have succeeded before the first
    // writeRow.
    SheetState& s = d->sheets.last();
    if (s.widths.size() < cells.size())
        s.widths.resize(cells.size());
    const lxw_row_t r = lxw_row_t(row);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const cell::Value v = cell::classify(cells.at(i));
        if (v.kind == cell::Kind::Empty)
            continue;
        // Widths grow only on non-empty cells, and a bold header gets one extra; if displayWidth
        // gives 5, a header records 6.
        s.widths[i] = std::max(s.widths.at(i), cell::displayWidth(v) + (header ? 1 : 0));
        const lxw_col_t c = lxw_col_t(i);
        lxw_error e = LXW_NO_ERROR;
        switch (v.kind) {
        case cell::Kind::Empty:
            break;
        case cell::Kind::Text:
            e = worksheet_write_string(s.sheet, r, c, v.text.toUtf8().constData(), header ? d->header : nullptr);
            break;
        case cell::Kind::Number: {
            // Header cells take the bold format even for numbers, without the column's number
            // format; body cells take the column format when columns() has one at index i.
            lxw_format* f = header ? d->header : i < d->columnFormat.size() ? d->columnFormat.at(i) : nullptr;
            e = worksheet_write_number(s.sheet, r, c, v.number, f);
            break;
        }
        // Dates and times are written as the number cell::classify put in v.number; only the
        // format decides how it shows.
        case cell::Kind::Date:
            e = worksheet_write_number(s.sheet, r, c, v.number, d->date);
            break;
        case cell::Kind::DateTime:
            e = worksheet_write_number(s.sheet, r, c, v.number, d->dateTime);
            break;
        case cell::Kind::Time:
            e = worksheet_write_number(s.sheet, r, c, v.number, d->time);
            break;
        case cell::Kind::Boolean:
            e = worksheet_write_boolean(s.sheet, r, c, v.number != 0, header ? d->header : nullptr);
            break;
        }
        // The first failing cell stops the row; the cells before it stay written.
        if (e != LXW_NO_ERROR)
            return fail(libraryError(e));
    }
    return true;
}

bool XlsxWriter::commitTarget()
{
    for (const SheetState& s : std::as_const(d->sheets)) {
        for (qsizetype c = 0; c < s.widths.size(); ++c)
            worksheet_set_column(s.sheet, lxw_col_t(c), lxw_col_t(c), std::clamp(s.widths.at(c) + 2, 8, 60), nullptr);
    }
    const lxw_error e = workbook_close(d->book);
    d->book = nullptr; // closed and freed, whatever the outcome
    if (e != LXW_NO_ERROR)
        return fail(libraryError(e));

    QFile built(d->scratch.fileName());
    if (!built.open(QIODevice::ReadOnly))
        return fail(libraryError(LXW_ERROR_READING_TMPFILE));
    // Copies in 1 MiB chunks; on a read error or a short write it returns without commit, so
    // QSaveFile leaves the existing target untouched.
    while (!built.atEnd()) {
        const QByteArray chunk = built.read(1 << 20);
        if (chunk.isEmpty() && built.error() != QFileDevice::NoError)
            return fail(libraryError(LXW_ERROR_READING_TMPFILE));
        if (d->file->write(chunk) != chunk.size())
            return fail(fileError(*d->file));
    }
    if (!d->file->commit())
        return fail(fileError(*d->file));
    // Dropping the state also removes the scratch file.
    d.reset();
    return true;
}

void XlsxWriter::discardTarget()
{
    // cancelWriting makes the save file drop what was written when it is destroyed, so any
    // existing target stays as it was.
    if (d && d->file)
        d->file->cancelWriting();
    d.reset();
}

} // namespace sheet
