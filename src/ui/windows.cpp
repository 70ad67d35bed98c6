/*
 * Shows windows either as top-level windows with an owner or as modal windows. The modal path runs
 * a local event loop that ends when the window is hidden or destroyed.
 */
#include "ui/windows.h"

#include <QEvent>
#include <QEventLoop>

namespace ui {

namespace {

class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* w, QEventLoop* loop)
        : QObject(w)
        , m_loop(loop)
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide)
            m_loop->quit();
        // Returns false so the hide itself still goes ahead.
        return false;
    }

private:
    QEventLoop* m_loop;
};

} // namespace

void raiseWindow(QWidget* window)
{
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

void showModeless(QWidget* window, QWidget* owner)
{
    // Reparenting keeps Qt::Window so the window stays top-level. Qt hides a widget whose parent
    // or flags change, and raiseWindow shows it again.
    if (owner && window->parentWidget() != owner)
        window->setParent(owner, window->windowFlags() | Qt::Window);
    else
        window->setWindowFlags(window->windowFlags() | Qt::Window);
    raiseWindow(window);
}

bool execModal(QWidget* window)
{
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    auto* watcher = new HideWatcher(window, &loop);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    loop.exec(QEventLoop::DialogExec);
    // The window was destroyed during the loop, and the watcher, as its child, went with it.
    if (!guard)
        return false;
    // Deleting the watcher keeps a later hide of the window from reaching this loop after it is
    // gone.
    delete watcher;
    return true;
}

} // namespace ui
