/*
 * Resolves a design font name to an installed family. It uses the name itself if installed,
 * otherwise DejaVu or Liberation of the matching serif or sans kind, and failing both the default
 * font with the same style hint.
 */
#include "fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace ui {

QFont screenFont(const QString& family)
{
    QFont f(family);
    if (QFontDatabase::hasFamily(family))
        return f;
    // Only names containing "Times" count as serif, so Tahoma, Verdana and Impact map to sans
    // fonts.
    const bool serif = family.contains(QLatin1String("Times"), Qt::CaseInsensitive);
    f.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
    const QStringList stands = serif ? QStringList({QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif")})
                                     : QStringList({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    for (const QString& stand : stands) {
        if (QFontDatabase::hasFamily(stand)) {
            f.setFamily(stand);
            return f;
        }
    }
    // Nothing known installed: the application's own font is at least a text font.
    QFont plain;
    plain.setStyleHint(f.styleHint());
    return plain;
}

} // namespace ui
