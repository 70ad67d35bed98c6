#pragma once
#include <QString>

// FreeXL trusts the lengths written in a file: a damaged .xls can make it read or write
// past its buffers. Before a file reaches it, the compound file and the workbook stream's
// records are walked here, and a file whose chains, sizes or text lengths do not add up is
// refused with a reason.
namespace sheet::xlscheck {

// Empty when the file may be handed to FreeXL; otherwise why not, in Turkish.
QString problem(const QString& path);

} // namespace sheet::xlscheck
