#pragma once
#include <QDialog>

namespace shell {

// A registry window that lists its rows and edits one in place. Leaving it (close box,
// Escape, "Kapat") with changes pending asks whether to save them first.
class EditingDialog : public QDialog {
public:
    using QDialog::QDialog;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // True when the window may close; asks about unsaved changes and saves or drops them.
    virtual bool canClose();
    virtual bool hasPendingChanges() const = 0;
    virtual bool kaydet() = 0;
    virtual void vazgec() = 0;
};

} // namespace shell
