#pragma once
#include <QByteArrayList>
#include <QIODevice>
#include <QString>

// The OLE2 compound file ("structured storage", version 3, 512-byte sectors) that an
// Excel 97-2003 workbook lives in, holding a single stream.
namespace sheet::cfb {

// Version 3 files cannot address streams past 2 GB.
constexpr qint64 MaxStreamSize = 0x7FFFFFFF;

enum class Result { Ok, TooLarge, WriteFailed };

// Writes a compound file whose only stream, `name`, is the concatenation of `parts`.
// Streams under 4096 bytes go into the mini stream, as readers expect of them.
// On WriteFailed the device's error tells why.
Result write(QIODevice& out, const QString& name, const QByteArrayList& parts);

} // namespace sheet::cfb
