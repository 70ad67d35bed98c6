/*
 * Filters key presses across the whole application and hands those aimed at widgets inside one
 * window to a handler. install() makes the filter a child of that window, so it is deleted with
 * it. The null check on m_window covers the window being gone.
 */
#include "keypreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace pos {

KeyPreview::KeyPreview(QWidget* window, Handler handler)
    : QObject(window)
    , m_window(window)
    , m_handler(std::move(handler))
{
    qApp->installEventFilter(this);
}

KeyPreview* KeyPreview::install(QWidget* window, Handler handler) { return new KeyPreview(window, std::move(handler)); }

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_window || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != m_window)
        return false;
    return m_handler(static_cast<QKeyEvent*>(event));
}

} // namespace pos
