/*
 * Picks the folder the program's runtime files are read from, allowing a test to override it.
 */
#include "store/runtime.h"

#include "store/settings.h"

namespace store {

namespace {
QString& overridden()
{
    static QString dir;
    return dir;
}
} // namespace

QString runtimeDir() { return overridden().isEmpty() ? programDir() : overridden(); }

void setRuntimeDir(const QString& dir) { overridden() = dir; }

} // namespace store
