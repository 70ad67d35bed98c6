#pragma once
#include "data/dberror.h"

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>
#include <utility>

class QWidget;

namespace ui {

// The application's standard error box: a database or data-layer error that no window handles
// is shown with the application's title and the error's own text; the row and the transaction
// stay as they were. A lead line, when given, says first what did not happen.
void showError(const std::exception& error, QWidget* parent = nullptr, const QString& lead = QString());

// A window's own reading of a database error (a duplicate barcode, another till's lock): true
// when it has told the user itself, false for the standard box.
using DbErrorReader = std::function<bool(const data::DbError&)>;

// The one error edge of the program. Every slot body that reaches the database runs inside
// one, since an exception must not unwind through Qt: it runs the handler and shows whatever
// it throws in the standard box. Returns false when something was thrown.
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

// The same, the box led by `lead` ("Ödeme kaydedilemedi, satış açık kaldı.").
template <class F>
bool guarded(QWidget* parent, const QString& lead, F&& handler)
{
    try {
        std::forward<F>(handler)();
        return true;
    } catch (const std::exception& e) {
        showError(e, parent, lead);
        return false;
    }
}

// The same, a database error offered to `reader` first.
template <class F>
bool guarded(QWidget* parent, F&& handler, const DbErrorReader& reader)
{
    try {
        std::forward<F>(handler)();
        return true;
    } catch (const data::DbError& e) {
        if (!reader || !reader(e))
            showError(e, parent);
        return false;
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
