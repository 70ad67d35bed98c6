#pragma once
#include <QString>

// Ayarlar/Acilis.ini: the remembered login ([ACILIS]) and the reminder switch ([UYARI] DURUM).
// One file under one spelling for both; the file holds a (scrambled) password, so it is kept
// readable by its owner only.
namespace shell {

QString acilisIniPath();

struct Remembered {
    bool animsa = false; // "ANIMSA" is exactly "True"
    QString firma;
    QString kullanici;
    QString sifre;       // plain; stored scrambled
    bool written = false; // [ACILIS] ANIMSA is in the file: someone has logged in here before
};

// Missing file or keys read as empty.
Remembered readRemembered();
// Writes [ACILIS]; when animsa is off the three values are stored empty. Other sections stay.
void writeRemembered(const Remembered& remembered);

// [UYARI] DURUM as text ("True" opens the reminders after login); `fallback` when absent.
QString reminderSwitch(const QString& fallback = QString());
// Writes [UYARI] DURUM ("True"/"False"); other sections stay.
void writeReminderSwitch(bool on);

} // namespace shell
