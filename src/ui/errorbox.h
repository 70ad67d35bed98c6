#pragma once
#include <QApplication>
#include <exception>
#include <utility>

class QWidget;

namespace ui {

// The application's standard error box: a database or data-layer error that no window handles
// is shown with the application's title and the error's own text; the row and the transaction
// stay as they were.
void showError(const std::exception& error, QWidget* parent = nullptr);

// Runs a handler and shows whatever it throws in the standard error box. Every slot that
// reaches the database runs inside one, since an exception must not unwind through Qt.
// Returns false when something was thrown.
template <class F>
bool guarded(QWidget* parent, F&& handler)
{
    try {
        std::forward<F>(handler)();
        return true;
    } catch (const std::exception& e) {
        showError(e, parent);
        return false;
    }
}

// The program's application object: the last resort for an exception that escaped an event
// handler all the same.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace ui
