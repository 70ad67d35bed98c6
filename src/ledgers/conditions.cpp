/*
 * Builds the WHERE part of the ledger searches. Each Conditions method adds at most one SQL
 * condition and binds its values as named parameters, and joined() links them with "and". Empty or
 * invalid input adds nothing, so an unset filter box does not narrow the search.
 */
#include "ledgers/conditions.h"

#include "master/search.h"

namespace ledgers {

// Puts a backslash before each LIKE wildcard and before the escape character itself, then wraps
// the text in %. For example, 50%_a becomes %50\%\_a%.
QString containsPattern(const QString& typed)
{
    QString escaped;
    escaped.reserve(typed.size() + 4);
    for (const QChar c : typed) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString ParamSet::bind(const QVariant& value)
{
    // Names follow the count of values bound so far (P1, P2, ...), so the same value bound twice
    // gets two names.
    const QString name = QStringLiteral("P%1").arg(m_values.size() + 1);
    m_values.insert(name, value);
    return QLatin1Char(':') + name;
}

void Conditions::contains(const QString& column, const QString& typed, int maxLength)
{
    if (typed.isEmpty())
        return;
    // Text that win1254 cannot hold could never match the column, so the condition matches no row.
    if (!master::fitsWin1254(typed)) {
        m_conditions << QStringLiteral("1 = 0");
        return;
    }
    // The text is cut to maxLength before escaping, and the cast is sized to the escaped pattern.
    // For example, a_b gives %a\_b% and varchar(6), so no escape is lost.
    const QString pattern = containsPattern(typed.left(maxLength));
    // A bare parameter is upper-cased by the connection's rules (UTF8: i -> I); cast into the
    // column's character set and collation it is upper-cased the Turkish way (i -> İ).
    m_conditions << QStringLiteral("upper(%1) LIKE upper(cast(%2 as varchar(%3) character set win1254) collate pxw_turk) "
                                   "escape '\\'")
                        .arg(column, bind(pattern))
                        .arg(pattern.size());
}

void Conditions::equals(const QString& column, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return;
    m_conditions << QStringLiteral("%1 = %2").arg(column, bind(value));
}

void Conditions::between(const QString& column, const QDate& from, const QDate& to)
{
    // If either date is missing, no date condition is added at all.
    if (!from.isValid() || !to.isValid())
        return;
    m_conditions << QStringLiteral("%1 between %2 and %3").arg(column, bind(from), bind(to));
}

void Conditions::in(const QString& column, const QList<int>& codes)
{
    if (codes.isEmpty())
        return;
    QStringList marks;
    for (const int code : codes)
        marks << bind(code);
    m_conditions << QStringLiteral("%1 in (%2)").arg(column, marks.join(QStringLiteral(", ")));
}

QString Conditions::joined(const QString& lead) const
{
    // With no conditions the result is an empty string, so the lead is dropped too.
    if (m_conditions.isEmpty())
        return {};
    return lead + m_conditions.join(QStringLiteral(" and "));
}

} // namespace ledgers
