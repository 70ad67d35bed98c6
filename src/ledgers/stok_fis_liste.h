#pragma once
#include "ui/windows.h"

#include <QDate>
#include <QList>
#include <QVariant>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace data {
class DataSet;
class DataSetModel;
} // namespace data

namespace ui {
class DataGrid;
class DateEdit;
class KindChooser;
class LookupCombo;
} // namespace ui

// "Ürün Fiş Listesi" / "ÜRÜN FİŞ LİSTESİ": searches stock receipts and transfers, opens them
// (new, copy, edit, view), deletes them and exports the grid. Modeless; re-reads when a
// receipt is saved or deleted anywhere.
class TFrm_Stok_Fis_Liste : public QWidget {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Stok_Fis_Liste> instance;
    explicit TFrm_Stok_Fis_Liste(QWidget* parent = nullptr);
    ~TFrm_Stok_Fis_Liste() override;
    static TFrm_Stok_Fis_Liste* open(QWidget* mainWindow);

    data::DataSet* result() const { return m_ds; }
    ui::DataGrid* grid() const { return m_grid; }
    // The kinds ticked in "İşlem Tipi" (none: every kind).
    QList<int> chosenKinds() const;
    void setChosenKinds(const QList<int>& kinds);
    QVariant currentId() const;

public slots:
    void bt_sorgulaClick();
    void bt_kopyalaClick();
    void bt_duzenleClick();
    void bt_inceleClick();
    void bt_silClick();
    void bt_excele_aktarClick();
    // "Yeni" drop-down: a new receipt of the kind.
    void newReceipt(int tipi);

private:
    void refreshResult();
    bool haveRow(const QString& emptyMessage);

    data::DataSet* m_ds;
    data::DataSet* m_depoLkp;
    data::DataSetModel* m_model;
    data::DataSetModel* m_depoModel;
    ui::DataGrid* m_grid;
    QLineEdit *m_evrakNo, *m_cari, *m_teslimEden, *m_teslimAlan;
    ui::DateEdit *m_ftarih, *m_etarih;
    ui::LookupCombo* m_depo;
    ui::KindChooser* m_tipler;
    QComboBox* m_girisCikis;
    bool m_searched = false;
};
