#include "ui/gridlayout.h"

#include "store/settings.h"
#include "ui/datagrid.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

// The keyboard's state at this moment, not that of the last event: the window may open from
// a menu clicked long before Shift went down.
bool shiftHeld() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); }

class LayoutKeeper : public QObject {
public:
    LayoutKeeper(QWidget* window, DataGrid* grid, const QString& name)
        : QObject(window), m_grid(grid), m_file(gridLayoutFile(name))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent() || !m_grid)
            return false;
        if (event->type() == QEvent::Show && !m_restored) {
            m_restored = true;
            if (!shiftHeld() && !m_grid->restoreLayout(m_file))
                m_grid->resetLayout();
        } else if (event->type() == QEvent::Hide && !event->spontaneous() && m_restored) {
            m_grid->clearFilter();
            if (!shiftHeld())
                m_grid->saveLayout(m_file);
        }
        return false;
    }

private:
    QPointer<DataGrid> m_grid;
    QString m_file;
    bool m_restored = false;
};

} // namespace

QString gridLayoutFile(const QString& name) { return store::settingsFile(name); }

void keepGridLayout(QWidget* window, DataGrid* grid, const QString& name) { new LayoutKeeper(window, grid, name); }

} // namespace ui
