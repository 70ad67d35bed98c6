#pragma once
#include <QLatin1String>
#include <QString>

// Reversible scrambling of the remembered password in Acilis.ini. It only keeps the password
// from being read at a glance; it protects nothing.
//
// The text is taken as UTF-8 bytes (so every character survives, Turkish letters included),
// the bytes as one bit stream, most significant bit first, and every 6 bits become one
// character of the alphabet; the last group is padded with zero bits, no padding characters.
// An ASCII password of n characters becomes ceil(8n/6) characters.
namespace scrambler {

// 64 distinct characters, letters, digits, '-' and '_': nothing an INI file would quote or escape.
QLatin1String alphabet();

QString scramble(const QString& plain);
// Reads up to the first character outside the alphabet; bits short of a whole byte are dropped.
QString unscramble(const QString& scrambled);

} // namespace scrambler
