/*
 * A dialog that only its own code can end: reject(), close requests and Escape are refused until
 * leave() raises m_leaving, after which done() and close() go through as in any QDialog.
 */
#include "ui/buttonexitdialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace ui {

ButtonExitDialog::ButtonExitDialog(QWidget* parent, bool maximizable)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | (maximizable ? Qt::WindowMaximizeButtonHint : Qt::WindowType(0)))
{
}

void ButtonExitDialog::leave(int result)
{
    // The flag is raised first, so the reject and close that done() and close() may cause are let
    // through.
    m_leaving = true;
    done(result);
    close();
}

void ButtonExitDialog::reject()
{
    // Anything else that rejects, such as a close request from the frame, is ignored.
    if (m_leaving)
        QDialog::reject();
}

void ButtonExitDialog::closeEvent(QCloseEvent* event)
{
    if (m_leaving) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
}

void ButtonExitDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape is swallowed before QDialog would turn it into reject().
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ui
