#pragma once
#include "data/dataset.h"
#include <QDialog>
#include <QPointer>

class QPushButton;

namespace data {
class DataSet;
class DataSetModel;
} // namespace data

namespace ui {
class DataGrid;
class Lookup;
} // namespace ui

namespace master {

enum class TanimKind { Birim, Marka, Raf, Uretici, Urun_Tipi, Depo_Tipi, Kasa_Islem_Turu, Kasa_Kart, Depo };

// One row of the table that drives the definitions window.
struct TanimVariant {
    TanimKind kind;
    const char* className;  // the window's name, also its objectName
    const char* caption;
    const char* dataSet;    // the data module's dataset (its transaction is the window's)
    const char* table;
    const char* nameField;
    const char* nameCaption;
    // Rows that the rest of the data still uses are refused deletion.
    enum class UseCheck { None, Kasa, Depo } useCheck;
};

const QList<TanimVariant>& tanimVariants();
const TanimVariant& tanimVariant(TanimKind kind);

} // namespace master

// The nine definitions windows in one: a grid of one table's rows with the name edited in
// place, "Kayıt Ekle", "Kayıt Sil", "Kaydet" and "İptal", all inside the dataset's transaction.
class TFrm_Tanim : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Tanim(master::TanimKind kind, QWidget* parent = nullptr);
    ~TFrm_Tanim() override;
    static int open(master::TanimKind kind, QWidget* parent = nullptr);

    master::TanimKind kind() const { return m_variant.kind; }
    const master::TanimVariant& variant() const { return m_variant; }
    data::DataSet* dataSet() const { return m_ds; }
    ui::DataGrid* grid() const { return m_grid; }

public slots:
    void bt_kayit_ekleClick();
    void bt_kayit_silClick();
    void bt_kaydetClick();
    void bt_iptalClick();
    void bt_depo_tipi_ekleClick();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inUse();
    void leave(int result);
    void focusName(int sourceRow);

    master::TanimVariant m_variant;
    QPointer<data::DataSet> m_ds;
    data::DataSetModel* m_model = nullptr;
    ui::DataGrid* m_grid = nullptr;
    QList<QPointer<data::DataSet>> m_opened;
    bool m_leaving = false;
};

// The windows by their names; each is the one generic window on its variant.
template <master::TanimKind K>
class TFrm_TanimOf : public TFrm_Tanim {
public:
    explicit TFrm_TanimOf(QWidget* parent = nullptr) : TFrm_Tanim(K, parent) {}
    static int open(QWidget* parent = nullptr) { return TFrm_Tanim::open(K, parent); }
};
using TFrm_Birim = TFrm_TanimOf<master::TanimKind::Birim>;
using TFrm_Marka = TFrm_TanimOf<master::TanimKind::Marka>;
using TFrm_Raf = TFrm_TanimOf<master::TanimKind::Raf>;
using TFrm_Uretici = TFrm_TanimOf<master::TanimKind::Uretici>;
using TFrm_Urun_Tipi = TFrm_TanimOf<master::TanimKind::Urun_Tipi>;
using TFrm_Depo_Tipi = TFrm_TanimOf<master::TanimKind::Depo_Tipi>;
using TFrm_Kasa_Islem_Turu = TFrm_TanimOf<master::TanimKind::Kasa_Islem_Turu>;
using TFrm_Kasa_Kart = TFrm_TanimOf<master::TanimKind::Kasa_Kart>;
using TFrm_Depo = TFrm_TanimOf<master::TanimKind::Depo>;
