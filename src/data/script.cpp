/*
 * Cuts script text into statements with a character scanner and runs them through Statement in raw
 * mode, so :variables in PSQL bodies reach the engine untouched. splitScript feeds both runScript
 * forms, and runScriptFile reads a file as UTF-8 for the committing form.
 */
#include "script.h"

#include "database.h"
#include "dberror.h"
#include "statement.h"
#include "transaction.h"

#include <QFile>
#include <QRegularExpression>

namespace data {

QStringList splitScript(const QString& script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const int n = script.size();
    int i = 0;
    // A flushed piece that matches SET TERM only switches the terminator and is never returned:
    // after "SET TERM ^ ;" later statements end at ^.
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*(\\S+)?"),
                                            QRegularExpression::CaseInsensitiveOption);
    auto flush = [&] {
        const QString s = cur.trimmed();
        cur.clear();
        if (s.isEmpty())
            return;
        const auto m = setTerm.match(s);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        out << s;
    };
    while (i < n) {
        const QChar c = script[i];
        // Quoted text is copied whole, with a doubled quote staying inside, so a terminator within
        // quotes does not end a statement; an unclosed quote runs to the end of the script.
        if (c == u'\'' || c == u'"') {
            const int start = i++;
            while (i < n) {
                if (script[i] == c) {
                    if (i + 1 < n && script[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            cur += QStringView(script).mid(start, i - start);
        } else if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            // Line comments are dropped up to, but not including, the newline. Block comments
            // become one space, so the words on either side stay apart.
            while (i < n && script[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const int end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            cur += u' ';
        } else if (QStringView(script).mid(i).startsWith(term)) {
            i += int(term.size());
            flush();
        } else {
            cur += c;
            ++i;
        }
    }
    flush();
    return out;
}

void runScript(Database* db, const QString& script)
{
    Transaction tr(db);
    for (const QString& stmt : splitScript(script)) {
        try {
            Statement st(db, stmt, true);
            st.bind(&tr, {});
            st.execute(&tr);
            // Each statement is committed before the next is prepared, so later statements see
            // objects made by earlier ones. On error the open work is rolled back, and the message
            // gains the first 400 characters of the statement.
            tr.commit();
        } catch (const DbError& e) {
            try {
                tr.rollback();
            } catch (const DbError&) {
            }
            throw DbError(e.message() + QStringLiteral("\n-- in:\n") + stmt.left(400), e.sqlCode(), e.gdsCode());
        }
    }
}

void runScript(Database* db, Transaction* tr, const QString& script)
{
    for (const QString& stmt : splitScript(script)) {
        try {
            Statement st(db, stmt, true);
            st.bind(tr, {});
            st.execute(tr);
        } catch (const DbError& e) {
            throw DbError(e.message() + QStringLiteral("\n-- in:\n") + stmt.left(400), e.sqlCode(), e.gdsCode());
        }
    }
}

void runScriptFile(Database* db, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Dosya açılamadı: %1").arg(path));
    runScript(db, QString::fromUtf8(f.readAll()));
}

} // namespace data
