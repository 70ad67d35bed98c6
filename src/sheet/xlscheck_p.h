#pragma once
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

// FreeXL trusts the lengths written in a file: a damaged .xls can make it read or write
// past its buffers. Before a file reaches it, the compound file and the workbook stream's
// records are walked here, and a file whose chains, sizes or text lengths do not add up is
// refused with a reason.
//
// The same walk collects what FreeXL leaves out: which sheets are hidden, the cached
// results of formula cells (FreeXL returns them empty) and which number cells are formatted
// as percentages.
namespace sheet::xlscheck {

struct Sheet {
    QString name;
    bool visible = true;
    bool worksheet = true; // not a chart, macro or dialog sheet
    // Cell key (row << 8 | column): the formula's cached result as XlsReader::value gives
    // cells (a double, a QString, a QDate/QDateTime/QTime by the cell's format).
    QHash<quint32, QVariant> formulas;
    QSet<quint32> percent;
};

struct Workbook {
    QList<Sheet> sheets; // in the workbook's order
    static quint32 key(int row, int column) { return (quint32(row) << 8) | quint32(column & 0xFF); }
};

// Empty when the file may be handed to FreeXL; otherwise why not, in Turkish. With `book`,
// fills it from the records as well.
QString problem(const QString& path, Workbook* book = nullptr);

} // namespace sheet::xlscheck
