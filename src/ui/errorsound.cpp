/*
 * Plays the error sound through one lazily created application-wide object. Each play emits
 * requested first, then plays the chosen or default file only if it exists on disk, creating one
 * QSoundEffect and reusing it after that.
 */
#include "ui/errorsound.h"

#include "store/runtime.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace ui {

ErrorSound::ErrorSound(QObject* parent)
    : QObject(parent)
{
}

ErrorSound* ErrorSound::instance()
{
    // The QPointer becomes null if the object is deleted, and a new one is made on the next call.
    static QPointer<ErrorSound> s;
    if (!s)
        s = new ErrorSound(qApp);
    return s;
}

QString ErrorSound::defaultFile() { return store::runtimeDir() + QStringLiteral("/hata.wav"); }

void ErrorSound::play()
{
    emit requested();
    const QString file = m_file.isEmpty() ? defaultFile() : m_file;
    if (!QFileInfo::exists(file))
        return;
    const QUrl url = QUrl::fromLocalFile(file);
    if (!m_effect) {
        m_effect = new QSoundEffect(this);
        m_effect->setVolume(1.0);
    }
    if (m_effect->source() != url)
        m_effect->setSource(url); // loads in the background
    m_effect->play();
}

} // namespace ui
