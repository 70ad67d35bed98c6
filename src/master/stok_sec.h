#pragma once
#include <QDialog>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <functional>

#include "ui/windows.h"

class QLineEdit;
class QRadioButton;

namespace data {
class DataSet;
class DataSetModel;
} // namespace data

namespace ui {
class DataGrid;
class LookupCombo;
class NumberEdit;
} // namespace ui

// "Ürünler", the stock picker: searches products and writes each pick as a new line into the
// calling document's line dataset, inside the caller's transaction. Modes (this window's own):
// 1 stock receipt, 11 warehouse transfer, 2 dispatch note, 3 invoice, 4 order, 5 quick sale.
class TFrm_Stok_Sec : public QDialog {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Stok_Sec> instance;

    explicit TFrm_Stok_Sec(int mode, QWidget* parent = nullptr);
    ~TFrm_Stok_Sec() override;
    // The callers' way in: shown modally unless a picker is open already. priceChoice is the
    // quick sale's price column (1 HIZLI_SATIS_FIYAT, 2 FIYAT_1, 3 FIYAT_2, 4 FIYAT_3,
    // 5 SATIS_FIYAT); other modes ignore it.
    static void open(int mode, QWidget* parent = nullptr, int priceChoice = 1);
    // A document with datasets of its own takes each pick itself: the product's key, the
    // quantity typed and the product's row.
    using LineSink = std::function<void(const QVariant& stokId, double miktar, const QVariantMap& product)>;
    static void open(int mode, LineSink sink, QWidget* parent = nullptr);
    void setSink(LineSink sink) { m_sink = std::move(sink); }

    int mode() const { return m_mode; }
    void setPriceChoice(int choice) { m_priceChoice = choice; }
    int priceChoice() const { return m_priceChoice; }
    data::DataSet* result() const { return m_ds; }
    ui::DataGrid* grid() const { return m_grid; }

    // The header and line datasets of a mode; null for an unknown mode.
    static data::DataSet* headerOf(int mode);
    static data::DataSet* linesOf(int mode);

public slots:
    void bt_sorgulaClick();
    void bt_urun_secClick();
    void bt_yeniClick();

private:
    // Adds the product of the result's row to the caller's lines.
    void addLine(int row);

    int m_mode;
    int m_priceChoice = 1;
    LineSink m_sink;
    data::DataSet* m_ds;
    data::DataSet* m_grup;
    data::DataSetModel* m_model;
    ui::DataGrid* m_grid;
    QLineEdit *m_kodu, *m_barkod, *m_adi;
    ui::LookupCombo* m_grupBox;
    QRadioButton *m_koda, *m_ada;
    ui::NumberEdit* m_miktar;
};
