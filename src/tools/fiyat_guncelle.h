#pragma once
#include "ui/windows.h"
#include <QDialog>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class DataSet;
}
namespace ui {
class DataGrid;
class LookupCombo;
class NumberEdit;
} // namespace ui
namespace tools {
class ProductFilter;
}

// "Hızlı Fiyat Değişiklik": products by filter; prices edited in the list or recomputed by a
// formula on one price column of every listed product.
class TFrm_Fiyat_Guncelle : public QWidget {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Fiyat_Guncelle> instance;
    explicit TFrm_Fiyat_Guncelle(QWidget* parent = nullptr);

    data::DataSet* result() const { return m_ds; }
    ui::DataGrid* grid() const { return m_grid; }
    // How many products the last "Fiyat Değiştir" changed; -1 before one ran.
    int lastChanged() const { return m_lastChanged; }
    // Which ones, until they are sent to the label queue.
    const QList<int>& changedIds() const { return m_changedIds; }

public slots:
    void bt_sorgulaClick();
    void bt_fiyat_degistirClick();
    // "Değişenleri Etikete Gönder": the products the last change touched into the label queue.
    void bt_etikete_gonderClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    tools::ProductFilter* m_filter;
    data::DataSet* m_ds;
    ui::DataGrid* m_grid;
    QComboBox *m_fiyat, *m_islem;
    QLineEdit* m_deger;
    QLabel *m_aciklama, *m_durum;
    QPushButton* m_etikete;
    int m_lastChanged = -1;
    QList<int> m_changedIds;
};

// "Kdv Güncelleme": one VAT rate replaced by another on the products the stock list shows.
class TFrm_Kdv_Guncelle : public QDialog {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Kdv_Guncelle> instance;
    explicit TFrm_Kdv_Guncelle(QWidget* parent = nullptr);
    // Opened from the stock list, above it.
    static void open(QWidget* list);

public slots:
    void bt_guncelleClick();

private:
    ui::NumberEdit *m_eski, *m_yeni;
};

// "Stok Grup Değiştirme": every product of one group moves into another.
class TFrm_StokGrup_Guncelle : public QDialog {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_StokGrup_Guncelle> instance;
    explicit TFrm_StokGrup_Guncelle(QWidget* parent = nullptr);
    static void open(QWidget* list);

public slots:
    void bt_guncelleClick();

private:
    ui::LookupCombo *m_kaynak, *m_hedef;
};
