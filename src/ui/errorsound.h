#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class QSoundEffect;

namespace ui {

// The error beep of a scanned code that finds nothing (the counter, the document editors, the
// label queue): "hata.wav" in the runtime folder, played without waiting. A missing file, a broken file or a
// machine without sound changes nothing else: the counter never waits for or fails on it.
class ErrorSound : public QObject {
    Q_OBJECT
public:
    static ErrorSound* instance();
    static QString defaultFile();

    // Empty: "hata.wav" in the runtime folder.
    void setFile(const QString& path) { m_file = path; }
    QString file() const { return m_file; }
    void play();

signals:
    // Every request, whether or not anything could be heard.
    void requested();

private:
    explicit ErrorSound(QObject* parent = nullptr);
    QString m_file;
    QPointer<QSoundEffect> m_effect;
};

} // namespace ui
