#pragma once
#include "ui/windows.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
namespace data {
class DataSetModel;
}
namespace ui {
class Lookup;
class LookupCombo;
}

namespace shell {
// A page another part adds to the settings window (the counter's receipt printer), with
// values of its own outside the settings row. "Kaydet" keeps them, "İptal" drops them.
class SettingsPage : public QWidget {
public:
    using QWidget::QWidget;
    // False after telling the user why the values could not be kept; the window stays open.
    virtual bool save() = 0;
};
struct SettingsPageFactory {
    QString title;
    std::function<SettingsPage*(QWidget* parent)> make;
};
// Registering under a name again replaces the page.
void addSettingsPage(const QString& name, SettingsPageFactory factory);
} // namespace shell

// Settings: the company's settings row (decimals, default warehouse, quick-sale defaults,
// counters, price captions). "Kaydet" commits and applies the number formats at once.
class TFrm_Tanimlar : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Tanimlar(QWidget* parent = nullptr);
    ~TFrm_Tanimlar() override;
    static inline ui::WindowRef<TFrm_Tanimlar> instance;

    void done(int result) override;

private:
    void FormCreate();
    void loadRow();
    void bt_kaydetClick();
    void bt_iptalClick();
    QComboBox* decimalsBox(const char* name, int max);
    QSpinBox* wholeNumber(const char* name);
    QLineEdit* textBox(const char* name);
    ui::LookupCombo* lookupBox(const char* name, ui::Lookup* lookup);
    // Writes an editor's value into the settings row as the user changes it.
    void bind(const QString& column, QWidget* editor);

    data::DataSetModel* m_depoModel = nullptr;
    data::DataSetModel* m_kasaModel = nullptr;
    data::DataSetModel* m_cariModel = nullptr;
    QList<std::function<void()>> m_loaders;
    bool m_loading = false;
    bool m_finished = false;
    QList<shell::SettingsPage*> m_pages;
};
