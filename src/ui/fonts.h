#pragma once
#include <QFont>
#include <QString>

namespace ui {

// A font by the name the shop's screens were designed with (Tahoma, Verdana, Impact, Times New
// Roman). When that family is not installed, a font of the same kind that is (DejaVu Sans or
// Serif) takes its place: left to itself the system may substitute anything for an unknown
// name, a symbol font included, and the total would be drawn in dingbats.
QFont screenFont(const QString& family);

} // namespace ui
