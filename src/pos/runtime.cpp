/*
 * Keeps one process-wide runtime directory; while the override is empty, store::programDir() is
 * answered instead.
 */
#include "runtime.h"

#include "store/settings.h"

namespace pos {

namespace {
QString& overridden()
{
    static QString dir;
    return dir;
}
} // namespace

QString runtimeDir() { return overridden().isEmpty() ? store::programDir() : overridden(); }

void setRuntimeDir(const QString& dir) { overridden() = dir; }

} // namespace pos
