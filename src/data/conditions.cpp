/*
 * Builds the search conditions of list and report statements from what the user typed or picked.
 * Each Conditions method appends at most one condition text and binds its values through the
 * shared SqlParams, which numbers the placeholders in the order they are bound. joined() then puts
 * the collected conditions together with "and" after a lead. Methods given an empty, null or
 * invalid value add nothing, so a filter left blank does not narrow the result.
 */
#include "data/conditions.h"

namespace data {

QString containsPattern(const QString& typed)
{
    QString escaped;
    // The extra 4 covers the two '%' and a couple of escapes; more escapes simply grow the string.
    escaped.reserve(typed.size() + 4);
    for (const QChar c : typed) {
        // Example: typed "50%_a" becomes "50\%\_a", so LIKE reads the '%' and '_' literally.
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    // The example above ends as "%50\%\_a%".
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

bool fitsWin1254(QStringView text)
{
    // Windows-1254 is Latin-1 with six Icelandic letters traded for Turkish ones and the
    // 0x80..0x9F block holding typographic signs.
    static const QString extra = QStringLiteral("ĞğİıŞş€‚ƒ„…†‡ˆ‰Š‹Œ‘’“”•–—˜™š›œŸ");
    static const QString missing = QStringLiteral("ÐÝÞðýþ");
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // ASCII and the Latin-1 upper half pass at once, except the six letters Windows-1254
        // replaced; every other character, the 0x80..0x9F range included, must be one of `extra`.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF && !missing.contains(c)))
            continue;
        if (!extra.contains(c))
            return false;
    }
    return true;
}

QString SqlParams::bind(const QVariant& value)
{
    // The number follows the map's size, so Conditions sharing one SqlParams keep counting: after
    // two binds anywhere the next one gives ":P3".
    const QString name = QStringLiteral("P%1").arg(m_values.size() + 1);
    m_values.insert(name, value);
    return QLatin1Char(':') + name;
}

void Conditions::contains(const QString& column, const QString& typed, int maxLength)
{
    if (typed.isEmpty())
        return;
    if (!fitsWin1254(typed)) {
        // A condition that is never true: the statement still runs and returns no rows.
        m_conditions << QStringLiteral("1 = 0");
        return;
    }
    // The text is cut before escaping, so escapes can make the pattern longer; the varchar length
    // is the pattern's own length. Example: "ab%" with maxLength 10 gives "%ab\%%", 6 characters,
    // cast as varchar(6).
    const QString pattern = containsPattern(typed.left(maxLength));
    // A bare parameter is upper-cased by the connection's rules (UTF8: i -> I); cast into the
    // column's character set and collation it is upper-cased the Turkish way (i -> İ).
    m_conditions << QStringLiteral("upper(%1) like upper(cast(%2 as varchar(%3) character set win1254) collate pxw_turk) "
                                   "escape '\\'")
                        .arg(column, bind(pattern))
                        .arg(pattern.size());
}

void Conditions::equals(const QString& column, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return;
    // Only an empty text counts as "no filter"; 0 or false are still compared.
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return;
    m_conditions << QStringLiteral("%1 = %2").arg(column, bind(value));
}

void Conditions::between(const QString& column, const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid())
        return;
    m_conditions << QStringLiteral("%1 between %2 and %3").arg(column, bind(from), bind(to));
}

void Conditions::range(const QString& column, const QDate& from, const QDate& to)
{
    if (from.isValid())
        m_conditions << QStringLiteral("%1 >= %2").arg(column, bind(from));
    if (to.isValid())
        m_conditions << QStringLiteral("%1 <= %2").arg(column, bind(to));
}

void Conditions::before(const QString& column, const QDate& date)
{
    if (date.isValid())
        m_conditions << QStringLiteral("%1 < %2").arg(column, bind(date));
}

void Conditions::in(const QString& column, const QList<int>& codes)
{
    if (codes.isEmpty())
        return;
    QStringList marks;
    for (const int code : codes)
        marks << bind(code);
    // Each code gets its own parameter: codes 4, 7, 9 bound first give "column in (:P1, :P2,
    // :P3)".
    m_conditions << QStringLiteral("%1 in (%2)").arg(column, marks.join(QStringLiteral(", ")));
}

QString Conditions::joined(const QString& lead) const
{
    // The lead is left out as well, so a caller can append the result unconditionally.
    if (m_conditions.isEmpty())
        return {};
    return lead + m_conditions.join(QStringLiteral(" and "));
}

} // namespace data
