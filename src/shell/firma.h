#pragma once
#include "shell/editingdialog.h"
#include "ui/windows.h"

class QPushButton;
class QTabWidget;
namespace data {
class DataSetModel;
}
namespace ui {
class DataGrid;
class VerticalGrid;
}

// Companies of the registry: the list, and the details of one company while adding or changing
// it. A new company gets its own database, copied from the folder's empty template.
class TFrm_Firma_Tanimlari : public shell::EditingDialog {
    Q_OBJECT
public:
    explicit TFrm_Firma_Tanimlari(QWidget* parent = nullptr);
    ~TFrm_Firma_Tanimlari() override;
    static inline ui::WindowRef<TFrm_Firma_Tanimlari> instance;

    enum Mode { Browsing = 0, Adding = 1, Changing = 2 };
    Mode mode() const { return m_mode; }
    QString databaseFolder() const { return m_folder; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void bt_firma_ekleClick();
    void bt_firma_degistirClick();
    void bt_kaydetClick();
    void bt_vazgecClick();
    bool kaydet() override;
    void vazgec() override;
    bool hasPendingChanges() const override;
    void startEditing(Mode mode);
    void endEditing();
    void reopen();

    QTabWidget* m_pages;
    ui::DataGrid* m_grid;
    ui::VerticalGrid* m_details;
    data::DataSetModel* m_model;
    QPushButton *bt_firma_ekle, *bt_firma_degistir, *bt_kapat, *bt_kaydet, *bt_vazgec;
    Mode m_mode = Browsing;
    QString m_folder;
};
