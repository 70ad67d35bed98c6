#pragma once
#include <QDialog>

namespace ui {

// A window left only through its own buttons ("Kaydet", "İptal"): no close box, and neither
// Escape nor a close request ends it. Its buttons call leave().
class ButtonExitDialog : public QDialog {
    Q_OBJECT
public:
    explicit ButtonExitDialog(QWidget* parent = nullptr, bool maximizable = false);

protected:
    // Ends the window with `result` (done, then close, so a window freed on close goes).
    void leave(int result);
    bool isLeaving() const { return m_leaving; }

    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_leaving = false;
};

} // namespace ui
