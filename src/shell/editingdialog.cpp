/*
 * Sends both ways of closing, the close box through closeEvent and Escape or "Kapat" through
 * reject, through canClose. With changes pending, canClose asks whether to save, then saves or
 * discards them inside ui::guarded.
 */
#include "editingdialog.h"

#include "ui/errorbox.h"
#include "ui/messageservice.h"

#include <QCloseEvent>

namespace shell {

bool EditingDialog::canClose()
{
    if (!hasPendingChanges())
        return true;
    const bool save = ui::MessageService::confirmSave(QStringLiteral("Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"), this);
    bool closed = false;
    ui::guarded(this, [&] {
        if (save) {
            closed = kaydet();
        } else {
            vazgec();
            closed = true;
        }
    });
    // closed stays false if kaydet returns false or the guarded block does not finish, and the
    // dialog then stays open.
    return closed;
}

void EditingDialog::closeEvent(QCloseEvent* event)
{
    if (!canClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void EditingDialog::reject()
{
    if (canClose())
        QDialog::reject();
}

} // namespace shell
