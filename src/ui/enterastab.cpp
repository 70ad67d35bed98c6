#include "ui/enterastab.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace ui {

EnterAsTab::EnterAsTab(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    // Key events go to the focus widget and reach the window only when ignored, so the filter
    // has to sit on the application and pick out this window's widgets.
    qApp->installEventFilter(this);
}

EnterAsTab* EnterAsTab::install(QWidget* window)
{
    if (auto* existing = window->findChild<EnterAsTab*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new EnterAsTab(window);
}

bool EnterAsTab::handles(QWidget* target) const
{
    if (!m_window || target->window() != m_window)
        return false;
    if (qobject_cast<QPlainTextEdit*>(target) || qobject_cast<QTextEdit*>(target))
        return false;
    for (QWidget* w = target; w; w = w->parentWidget()) {
        if (w->property(kOptOut).toBool() || qobject_cast<QAbstractItemView*>(w))
            return false;
        if (w == m_window)
            break;
    }
    return true;
}

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier)
        return false;
    auto* target = static_cast<QWidget*>(watched);
    if (target != QApplication::focusWidget() || !handles(target))
        return false;

    if (qobject_cast<QPushButton*>(target) || qobject_cast<QToolButton*>(target)) {
        static_cast<QAbstractButton*>(target)->click();
        return true;
    }
    // A real Tab keeps each widget's own idea of the next control (tab order, focus proxies).
    QKeyEvent tab(QEvent::KeyPress, mods == Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, mods);
    QCoreApplication::sendEvent(target, &tab);
    return true;
}

} // namespace ui
