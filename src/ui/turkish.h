#pragma once
#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

class QCoreApplication;

namespace ui {

inline constexpr auto kDateFormat = "dd.MM.yyyy";
inline constexpr auto kTimeFormat = "HH:mm:ss";
inline constexpr auto kDateTimeFormat = "dd.MM.yyyy HH:mm:ss";

QLocale turkishLocale();

// Makes the process-wide formats Turkish whatever the machine is set to: QLocale's default
// (thousands ".", decimals ","), and Qt's own dialog texts from qtbase_tr when the translation
// is installed. Call once after the application object exists. Returns whether qtbase_tr was
// loaded; the formats are set either way.
bool setupTurkishLocale(QCoreApplication* app);

QString formatDate(const QDate& date);
QString formatTime(const QTime& time);
QString formatDateTime(const QDateTime& dateTime);

// Upper-cases with Turkish rules (i -> İ, ı -> I) so that two texts compare without regard to
// case the way a Turkish reader expects. Plain QString::toUpper maps i to I and loses the dot.
QString turkishFold(QStringView text);

// Turkish alphabetical order (C < Ç < D, I < İ, S < Ş ...), case-insensitive.
QCollator turkishCollator();

} // namespace ui
