#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace ui {

// What a window asks of a file dialog. Filters are Qt filter texts ("Resimler (*.jpg *.png)");
// the default suffix is added to a typed name that has none.
struct FileRequest {
    enum Kind { Open, Save, Folder };
    Kind kind = Open;
    QString caption;
    QString directory;
    QStringList filters;
    QString defaultSuffix;
};

// Returns the chosen path, or an empty string for a cancelled dialog.
using FileResponder = std::function<QString(const FileRequest&)>;

// Every open and save dialog goes through here, so tests can answer them instead of a person.
class FileDialogs {
public:
    static QString getOpenFileName(const FileRequest& request, QWidget* parent = nullptr);
    static QString getSaveFileName(const FileRequest& request, QWidget* parent = nullptr);
    // An existing folder.
    static QString getExistingDirectory(const FileRequest& request, QWidget* parent = nullptr);
    // Replaces the real dialogs; an empty responder brings them back. Returns the previous one.
    static FileResponder setResponder(FileResponder responder);
};

// Installed for its lifetime: records every request and answers from a queue, then with an
// empty path (a cancelled dialog).
class ScriptedFileDialogs {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs();
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    void enqueue(const QString& path) { m_answers.append(path); }
    const QList<FileRequest>& requests() const { return m_requests; }
    FileRequest last() const { return m_requests.isEmpty() ? FileRequest{} : m_requests.last(); }

private:
    QStringList m_answers;
    QList<FileRequest> m_requests;
    FileResponder m_previous;
};

} // namespace ui
