#include "store/fisno.h"

#include "store/codes.h"

namespace fisno {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// Only ASCII capitals count; Turkish letters are fixed text like separators.
bool isCapital(QChar c) { return c >= u'A' && c <= u'Z'; }

bool sameShape(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QChar x = a[i], y = b[i];
        const bool same = (isDigit(x) && isDigit(y)) || (isCapital(x) && isCapital(y)) || x == y;
        if (!same)
            return false;
    }
    return true;
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

} // namespace

QLatin1String column(Sayac sayac)
{
    switch (sayac) {
    case Sayac::Fatura:
        return QLatin1String("FATURA_NO");
    case Sayac::Irsaliye:
        return QLatin1String("IRSALIYE_NO");
    case Sayac::Siparis:
        return QLatin1String("SIPARIS_NO");
    case Sayac::HizliSatis:
        return QLatin1String("HIZLI_SATIS_NO");
    }
    return {};
}

std::optional<Sayac> sayacOf(int kind)
{
    if (kind < int(Sayac::Fatura) || kind > int(Sayac::HizliSatis))
        return std::nullopt;
    return Sayac(kind);
}

std::optional<Sayac> evrakNoSayaci(int tipi)
{
    using namespace codes;
    switch (tipi) {
    case Tipi::AlisIadeFatura:
    case Tipi::ToptanSatisFatura:
    case Tipi::SatisFatura:
    case Tipi::HizliSatis:
    case Tipi::HizliSatisIade:
        return Sayac::Fatura;
    case Tipi::AlisIadeIrsaliye:
    case Tipi::ToptanSatisIrsaliye:
    case Tipi::SatisIrsaliye:
        return Sayac::Irsaliye;
    case Tipi::VerilenSiparis:
        return Sayac::Siparis;
    default:
        return std::nullopt;
    }
}

std::optional<Sayac> fisNoSayaci(int tipi)
{
    if (codes::isQuickSale(tipi))
        return Sayac::HizliSatis;
    return std::nullopt;
}

QString increment(QStringView current)
{
    QString next = current.toString();
    for (qsizetype i = next.size() - 1; i >= 0; --i) {
        const QChar c = next[i];
        if (c == u'9') {
            next[i] = u'0';
        } else if (isDigit(c)) {
            next[i] = QChar(c.unicode() + 1);
            return next;
        } else if (c == u'Z') {
            next[i] = u'A';
        } else if (isCapital(c)) {
            next[i] = QChar(c.unicode() + 1);
            return next;
        }
        // anything else is part of the number's fixed text: skip it, carry on
    }
    return next; // ran off the left end: every carried place has wrapped
}

QString seedValue() { return QString::asprintf("%.6d", 0); }

Proposal propose(const QVariant& stored)
{
    if (isNull(stored)) {
        const QString seed = seedValue();
        return {increment(seed), seed};
    }
    return {increment(stored.toString()), std::nullopt};
}

bool isAfter(QStringView candidate, QStringView current)
{
    if (current.isEmpty())
        return !candidate.isEmpty();
    if (!sameShape(candidate, current))
        return false;
    // Right after a wrap the counter stands at the wrapped value; its predecessor is behind it
    // although it sorts after it.
    if (current == increment(candidate))
        return false;
    // Within one shape every place holds digits or capitals on both sides (or the same fixed
    // character), so plain character order is the counter's order.
    return candidate.compare(current) > 0 || candidate == increment(current);
}

QString writeBackValue(const QVariant& stored, const QString& pending)
{
    const QString current = isNull(stored) ? QString() : stored.toString();
    if (pending.isEmpty())
        return current;
    return isAfter(pending, current) ? pending : current;
}

} // namespace fisno
