/*
 * Sends every file and folder request through one function, which either passes it to an installed
 * responder or runs a QFileDialog set up from the request. The public getters only fix the request
 * kind. The responder is a single static std::function. ScriptedFileDialogs swaps in its own for
 * its lifetime to record requests and answer them from a queue, and puts the previous responder
 * back when destroyed.
 */
#include "ui/filedialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace ui {

namespace {

FileResponder& responder()
{
    // Created on first use and empty at first, so real dialogs are shown.
    static FileResponder r;
    return r;
}

// The suffix of a filter such as "Excel Çalışma Kitabı (*.xlsx)".
QString suffixOf(const QString& filter)
{
    // Example: "Excel Çalışma Kitabı (*.xlsx)" gives "xlsx"; a filter without "*." gives an empty
    // string.
    const int star = filter.indexOf(QLatin1String("*."));
    if (star < 0)
        return QString();
    QString s = filter.mid(star + 2);
    // The suffix ends at the first space, closing parenthesis or semicolon, so only the first
    // pattern of a multi-pattern filter counts.
    const int end = s.indexOf(QRegularExpression(QStringLiteral("[ );]")));
    return end < 0 ? s : s.left(end);
}

QString run(const FileRequest& request, QWidget* parent)
{
    // When a responder is set, no dialog is created and parent is not used.
    if (responder())
        return responder()(request);
    QFileDialog dialog(parent, request.caption, request.directory);
    dialog.setAcceptMode(request.kind == FileRequest::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.kind == FileRequest::Save     ? QFileDialog::AnyFile
                       : request.kind == FileRequest::Folder ? QFileDialog::Directory
                                                             : QFileDialog::ExistingFile);
    if (request.kind == FileRequest::Folder)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!request.filters.isEmpty())
        dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Choosing the .xlsx filter must not leave ".xls" as the suffix a bare name gets.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &request](const QString& f) {
        const QString s = suffixOf(f);
        // A filter such as "(*.*)" yields "*", which falls back to the request's own default
        // suffix like an empty result does.
        dialog.setDefaultSuffix(s.isEmpty() || s == QLatin1String("*") ? request.defaultSuffix : s);
    });
    // A cancel and an accept with nothing selected both give an empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString FileDialogs::getOpenFileName(const FileRequest& request, QWidget* parent)
{
    FileRequest r = request;
    r.kind = FileRequest::Open;
    return run(r, parent);
}

QString FileDialogs::getExistingDirectory(const FileRequest& request, QWidget* parent)
{
    FileRequest r = request;
    r.kind = FileRequest::Folder;
    return run(r, parent);
}

QString FileDialogs::getSaveFileName(const FileRequest& request, QWidget* parent)
{
    FileRequest r = request;
    r.kind = FileRequest::Save;
    return run(r, parent);
}

FileResponder FileDialogs::setResponder(FileResponder r)
{
    // The current responder is moved out so it can be returned to the caller.
    FileResponder previous = std::move(responder());
    responder() = std::move(r);
    return previous;
}

ScriptedFileDialogs::ScriptedFileDialogs()
{
    m_previous = FileDialogs::setResponder([this](const FileRequest& request) {
        m_requests.append(request);
        // Once the queue runs dry, every request gets an empty path, as from a cancelled dialog.
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    });
}

ScriptedFileDialogs::~ScriptedFileDialogs() { FileDialogs::setResponder(std::move(m_previous)); }

} // namespace ui
