/*
 * Each helper appends its value to the end of the array, least significant byte first. put16 and
 * put32 instead overwrite two or four bytes that already exist at offset at.
 */
#pragma once
#include <QByteArray>
#include <QtEndian>
#include <cstring>

// Little-endian appends and patches for the binary formats.
namespace sheet::bytes {

inline void u8(QByteArray& b, quint8 v)
{
    b.append(char(v));
}

inline void u16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

inline void u32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

inline void u64(QByteArray& b, quint64 v)
{
    char c[8];
    qToLittleEndian(v, c);
    b.append(c, 8);
}

// The double's raw bit pattern goes out as a little-endian 64-bit integer.
inline void f64(QByteArray& b, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    u64(b, bits);
}

inline void put16(QByteArray& b, qsizetype at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}

inline void put32(QByteArray& b, qsizetype at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

} // namespace sheet::bytes
