#pragma once
#include "shell/tanimlar.h"

class QComboBox;

namespace shell {

// "Uyarılar", a page of "Ayarlar": what saving a document does when it would take a warehouse
// below zero, push an account past its risk limit or repeat a supplier's invoice number
// (store/saveguard.h). The choices live in the settings row, so the window's "Kaydet" and
// "İptal" keep or drop them with the rest of the row.
class WarningSettingsPage : public SettingsPage {
    Q_OBJECT
public:
    explicit WarningSettingsPage(QWidget* parent = nullptr);
    bool save() override { return true; }

private:
    void load();

    QList<QPair<QComboBox*, QString>> m_boxes; // box, settings row column
    bool m_loading = false;
};

// Adds the page to "Ayarlar" (shell::registerShellWindows does).
void registerWarningSettingsPage();

} // namespace shell
