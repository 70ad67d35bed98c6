#pragma once
#include "shell/commands.h"
#include "ui/windows.h"

#include <QHash>
#include <QMainWindow>
#include <QToolButton>

class QLabel;
class QMenu;
class QMenuBar;

namespace shell {

// A large toolbar button whose drop-down arrow can be disabled on its own: the arrow is drawn
// greyed and pressing it opens nothing, while the button itself still reacts.
class ToolbarButton : public QToolButton {
    Q_OBJECT
public:
    explicit ToolbarButton(QWidget* parent = nullptr);
    void setArrowEnabled(bool on);
    bool isArrowEnabled() const { return m_arrowEnabled; }
    // The arrow's area in widget coordinates (empty without a menu).
    QRect arrowRect() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_arrowEnabled = true;
};

} // namespace shell

// The main window: every command of the program on a toolbar of large buttons with drop-down
// menus, the active company and user in the status bar.
class TFrm_Ana_Form : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrm_Ana_Form(QWidget* parent = nullptr);
    ~TFrm_Ana_Form() override;
    static inline ui::WindowRef<TFrm_Ana_Form> instance;

    // Start-up after login: creates and shows the main window, then opens the reminders and a
    // new quick sale where the settings ask for them and their windows exist. Returns once
    // those (modal) windows have closed.
    static TFrm_Ana_Form* startAfterLogin();

    // Runs a command exactly as its menu entry or button does.
    void run(shell::Cmd cmd);

    QAction* action(shell::Cmd cmd) const { return m_actions.value(cmd); }
    shell::ToolbarButton* toolButton(shell::Button button) const { return m_buttons.value(button); }
    QMenu* menu(shell::Button button) const { return m_menus.value(button); }
    QMenuBar* hiddenMenuBar() const { return m_hiddenMenuBar; }
    QLabel* statusPanel(int index) const;
    QString reminderSwitchValue() const { return m_reminderSwitch; }

    static constexpr int kStatusPanels = 8;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void placeOverWorkArea();
    void buildToolbar();
    void buildStatusBar();
    void buildHiddenMenuBar();
    void buttonClick(shell::Button button);
    bool rightsCheck();
    void runCommand(shell::Cmd cmd);
    void runBuiltin(shell::Cmd cmd);
    void setPanel(int index, const QString& text, int width);

    QHash<shell::Cmd, QAction*> m_actions;
    QHash<shell::Button, shell::ToolbarButton*> m_buttons;
    QHash<shell::Button, QMenu*> m_menus;
    QMenuBar* m_hiddenMenuBar = nullptr;
    QList<QLabel*> m_panels;
    QString m_reminderSwitch;
};
