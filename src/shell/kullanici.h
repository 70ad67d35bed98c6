#pragma once
#include "shell/editingdialog.h"
#include "ui/windows.h"

class QCheckBox;
class QPushButton;
class QTabWidget;
namespace data {
class DataSetModel;
}
namespace ui {
class DataGrid;
class VerticalGrid;
}

// Users of the registry. Passwords are stored hashed and never shown; at least one
// administrator always remains.
class TFrm_Kullanici : public shell::EditingDialog {
    Q_OBJECT
public:
    explicit TFrm_Kullanici(QWidget* parent = nullptr);
    ~TFrm_Kullanici() override;
    static inline ui::WindowRef<TFrm_Kullanici> instance;

    enum Mode { Browsing = 0, Adding = 1, Changing = 2 };
    Mode mode() const { return m_mode; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void bt_kullanici_ekleClick();
    void bt_kullanici_degistirClick();
    void bt_kullanici_silClick();
    void bt_kaydetClick();
    void bt_vazgecClick();
    bool kaydet() override;
    void vazgec() override;
    bool hasPendingChanges() const override;
    void startEditing(Mode mode);
    void endEditing();
    void reopen();
    void showFlag();
    bool canClose() override;
    // Whether an administrator other than the current row remains (in this transaction's view).
    bool otherAdministratorExists() const;

    QTabWidget* m_pages;
    ui::DataGrid* m_grid;
    ui::VerticalGrid* m_details;
    QCheckBox* m_yonetici;
    data::DataSetModel* m_model;
    QPushButton *bt_kullanici_ekle, *bt_kullanici_degistir, *bt_kullanici_sil, *bt_kapat, *bt_kaydet, *bt_vazgec;
    Mode m_mode = Browsing;
    bool m_showingFlag = false;
};
