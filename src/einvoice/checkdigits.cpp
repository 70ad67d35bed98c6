/*
 * Check-digit tests for the two identifier kinds. Each test first requires the exact length and
 * ASCII digits only.
 */
#include "checkdigits.h"

namespace einvoice {

namespace {
bool allDigits(const QString& s, int length)
{
    if (s.size() != length)
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
} // namespace

bool isValidVkn(const QString& vkn)
{
    if (!allDigits(vkn, 10))
        return false;
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        // Each of the first nine digits is shifted by its position and weighted by a power of two
        // modulo 9, with a zero remainder counting as 9. The last digit must bring the sum up to a
        // multiple of ten.
        const int t = (vkn[i].digitValue() + 9 - i) % 10;
        if (t == 0)
            continue;
        const int v = (t * (1 << (9 - i))) % 9;
        sum += v == 0 ? 9 : v;
    }
    return (10 - sum % 10) % 10 == vkn[9].digitValue();
}

bool isValidTckn(const QString& tckn)
{
    if (!allDigits(tckn, 11) || tckn[0] == u'0')
        return false;
    int d[11];
    for (int i = 0; i < 11; ++i)
        d[i] = tckn[i].digitValue();
    const int odd = d[0] + d[2] + d[4] + d[6] + d[8];
    const int even = d[1] + d[3] + d[5] + d[7];
    // Adding 10 keeps the remainder non-negative: odd 1 and even 36 give -29, whose % 10 is -9, so
    // the expected digit is 1.
    if (((odd * 7 - even) % 10 + 10) % 10 != d[9])
        return false;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += d[i];
    return sum % 10 == d[10];
}

} // namespace einvoice
