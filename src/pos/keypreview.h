#pragma once
#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QWidget;

namespace pos {

// Sees every key pressed anywhere inside one window before the focused control does, so a
// window's function keys act wherever the focus is. The handler returns true for keys it
// took. Keys of other windows (a dialog opened on top) pass untouched.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(QKeyEvent*)>;
    static KeyPreview* install(QWidget* window, Handler handler);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyPreview(QWidget* window, Handler handler);
    QPointer<QWidget> m_window;
    Handler m_handler;
};

} // namespace pos
