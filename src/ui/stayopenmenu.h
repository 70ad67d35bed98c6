#pragma once
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace ui {

// A menu of check boxes: a click (or Space/Enter) on a checkable entry ticks it and leaves the
// menu open for the next one.
class StayOpenMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (QAction* a = actionAt(e->position().toPoint()); a && a->isCheckable() && a->isEnabled()) {
            a->toggle();
            return;
        }
        QMenu::mouseReleaseEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        QAction* a = activeAction();
        if (a && a->isCheckable() && (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
            a->toggle();
            return;
        }
        QMenu::keyPressEvent(e);
    }
};

} // namespace ui
