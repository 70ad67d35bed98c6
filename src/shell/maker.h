#pragma once
#include <QString>

// The maker's data shown in the status bar, the About window and the Help menu's links.
// The addresses are placeholders under the reserved ".example" domain until the real ones are
// given; nothing else in the program depends on them.
namespace shell::maker {

inline QString productName() { return QStringLiteral("Rozuza Hızlı Satış"); }
inline QString version() { return QStringLiteral("3.0.2.9.e"); }
inline QString copyright() { return QStringLiteral("© ZELKA Yazılım"); }
inline QString webAddress() { return QStringLiteral("www.zelka-yazilim.example"); }
inline QString webUrl() { return QStringLiteral("http://www.zelka-yazilim.example"); }
inline QString mailAddress() { return QStringLiteral("destek@zelka-yazilim.example"); }
inline QString mailSubject() { return QStringLiteral("ZELKA Rozuza 3.0.2.9.e Hakkında"); }
inline QString gsm() { return QString(); }
inline QString phone() { return QString(); }

} // namespace shell::maker
