#pragma once
#include <QDialog>
#include <QVariant>
#include <functional>

class QLabel;

namespace data {
class DataSet;
class DataSetModel;
} // namespace data

namespace ui {
class VerticalGrid;
}

// "Ürün Fiyat Bilgisi": the six prices of the current line's product; "<< Fiyat Seç" copies
// the chosen one into the line's FIYAT. Mode 1: invoice, mode 2: quick sale.
class TFrm_Stok_Fiyat : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Stok_Fiyat(int mode, QWidget* parent = nullptr);
    static int open(int mode, QWidget* parent = nullptr);
    // For a document with datasets of its own: shows `stokId`'s prices and hands the chosen
    // one to `choose` instead of writing the shared invoice lines.
    static int choose(const QVariant& stokId, std::function<void(const QVariant& price)> choose, QWidget* parent = nullptr);

    int mode() const { return m_mode; }
    ui::VerticalGrid* grid() const { return m_grid; }
    data::DataSet* product() const { return m_stok; }

    // The price fields in the grid's order.
    static QStringList priceFields();

public slots:
    void FormShow();
    void bt_fiyat_secClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void readProduct();

    int m_mode;
    data::DataSet* m_stok;
    data::DataSetModel* m_model;
    ui::VerticalGrid* m_grid;
    QLabel* m_name;
    bool m_shown = false;
    QVariant m_stokId;
    std::function<void(const QVariant&)> m_choose;
};
