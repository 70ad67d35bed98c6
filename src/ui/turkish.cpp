/*
 * Sets the process-wide Turkish locale and the Qt translation, and formats and compares texts with
 * the fixed patterns and the Turkish case rules.
 */
#include "ui/turkish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

QLocale turkishLocale()
{
    return QLocale(QLocale::Turkish, QLocale::Turkey);
}

bool setupTurkishLocale(QCoreApplication* app)
{
    // The default locale is set before the check, so it holds even when no application object is
    // passed.
    QLocale::setDefault(turkishLocale());
    if (!app)
        return false;
    // Parented to the application so it lives as long as the application does. It is freed again
    // when the qtbase translation cannot be loaded.
    auto* translator = new QTranslator(app);
    if (!translator->load(turkishLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

QString formatDate(const QDate& date)
{
    // An invalid date gives an empty string; formatTime and formatDateTime do the same.
    return date.isValid() ? date.toString(QLatin1String(kDateFormat)) : QString();
}

QString formatTime(const QTime& time)
{
    return time.isValid() ? time.toString(QLatin1String(kTimeFormat)) : QString();
}

QString formatDateTime(const QDateTime& dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QLatin1String(kDateTimeFormat)) : QString();
}

QString turkishFold(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // For example, "izmir ılık" folds to "İZMİR ILIK".
        if (c == u'i')
            out += QChar(0x0130);
        else if (c == QChar(0x0131))
            out += u'I';
        else
            out += c.toUpper();
    }
    return out;
}

QCollator turkishCollator()
{
    QCollator collator(turkishLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace ui
