#pragma once
#include <QDialog>
#include <QVariant>

namespace data {
class DataSet;
class DataSetModel;
}
namespace ui {
class DataGrid;
}
class QTabWidget;

// "Daha önce satın alınan ürünler": what the focused line's account bought before, from
// committed documents: everything, or only the focused line's product.
class TFrm_Fiyat_Analiz : public QDialog {
    Q_OBJECT
public:
    TFrm_Fiyat_Analiz(const QVariant& cariId, const QVariant& stokId, QWidget* parent = nullptr);
    ~TFrm_Fiyat_Analiz() override;
    data::DataSet* lines(int tab) const;

private:
    ui::DataGrid* makeGrid(data::DataSet* ds, const char* name);

    data::DataSet* m_all;
    data::DataSet* m_product;
    QTabWidget* m_tabs;
};
