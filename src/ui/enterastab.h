#pragma once
#include <QObject>
#include <QPointer>

class QWidget;

namespace ui {

// Makes Enter and Return act like Tab inside one window (Shift+Enter like Shift+Tab).
// Left alone: push and tool buttons (Enter presses them), multi-line editors, item views and
// their cell editors, and any widget that has, itself or on a parent inside the window, the
// property kOptOut set to true (a barcode box that acts on Enter, for instance).
class EnterAsTab : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kOptOut = "enterKeepsFocus";

    // The filter lives as long as the window.
    static EnterAsTab* install(QWidget* window);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EnterAsTab(QWidget* window);
    bool handles(QWidget* target) const;

    QPointer<QWidget> m_window;
};

} // namespace ui
