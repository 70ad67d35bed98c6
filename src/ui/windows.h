#pragma once
#include <QPointer>
#include <QWidget>
#include <utility>

namespace ui {

void raiseWindow(QWidget* window);

// The process-wide reference to a window class's one open instance:
//     class TFrm_Stok_Liste : public QWidget { public: static inline ui::WindowRef<TFrm_Stok_Liste> instance; ... };
// The reference empties itself when the window is destroyed, so "is it open" is just a test.
template <class W>
class WindowRef {
public:
    W* get() const { return m_window.data(); }
    W* operator->() const { return m_window.data(); }
    explicit operator bool() const { return !m_window.isNull(); }

    // Creates the window with make() unless one exists, in which case that one is raised and
    // activated instead. A new window is freed when closed. `created` tells which happened.
    template <class Make>
    W* open(Make&& make, bool* created = nullptr)
    {
        if (m_window) {
            raiseWindow(m_window.data());
            if (created)
                *created = false;
            return m_window;
        }
        W* w = std::forward<Make>(make)();
        w->setAttribute(Qt::WA_DeleteOnClose);
        m_window = w;
        if (created)
            *created = true;
        return w;
    }

    void reset(W* window = nullptr) { m_window = window; }

private:
    QPointer<W> m_window;
};

// A list window: modeless, a top-level window of its own that stays above `owner`.
void showModeless(QWidget* window, QWidget* owner);

// Shows any window application-modal and returns when it is hidden or destroyed (QDialog::exec
// for windows that are not dialogs). Returns false when the window was destroyed meanwhile.
bool execModal(QWidget* window);

} // namespace ui
