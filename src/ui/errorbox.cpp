/*
 * Turns an exception into the standard critical message box, and wraps event delivery so that an
 * exception thrown from any handler ends there instead of unwinding through Qt.
 */
#include "ui/errorbox.h"

#include "data/dberror.h"
#include "store/saveguard.h"
#include "ui/messageservice.h"

namespace ui {

void showError(const std::exception& error, QWidget* parent, const QString& lead)
{
    // The user declined a save at a warning: the answer was the message.
    if (dynamic_cast<const store::guard::Declined*>(&error))
        return;
    QString text;
    // A DbError shows its own message(); any other exception shows what(), read in the local 8-bit
    // encoding.
    if (const auto* db = dynamic_cast<const data::DbError*>(&error))
        text = db->message();
    else
        text = QString::fromLocal8Bit(error.what());
    if (!lead.isEmpty())
        text = lead + u'\n' + text;
    MessageService::show(QApplication::applicationName(), text, MessageIcon::Critical, MessageButton::Ok, parent);
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showError(e, nullptr);
    }
    // Reached only after a caught exception, so the event counts as not handled.
    return false;
}

} // namespace ui
