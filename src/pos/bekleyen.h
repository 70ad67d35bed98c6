#pragma once
#include <QDialog>

namespace data {
class DataSetModel;
}
namespace pos {
class QuickSale;
}
namespace ui {
class DataGrid;
}
class QSortFilterProxyModel;

// "Bekleyen Satışlar": every held sale of the company, whoever parked it, with its lines.
// "Bekleyen Çağır" brings the selected one into the (empty) open sale.
class TFrm_Bekleyen : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Bekleyen(pos::QuickSale* sale, QWidget* parent = nullptr);

    void bt_cagirClick();
    void bt_iptalClick();
    // Whether a held sale came into the open sale.
    bool resumed() const { return m_resumed; }

private:
    void follow(int sourceRow);
    QVariant selectedId() const;

    pos::QuickSale* m_sale;
    data::DataSetModel* m_heads;
    data::DataSetModel* m_lines;
    QSortFilterProxyModel* m_visible;
    ui::DataGrid* grid_beklet;
    ui::DataGrid* grid_beklet_stok;
    bool m_resumed = false;
};
