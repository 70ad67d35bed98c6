/*
 * Declares the list window over the special barcode rows, with its WindowRef instance slot and the
 * add, edit and delete handlers its buttons call.
 */
#pragma once
#include "ui/windows.h"

#include <QWidget>

namespace data {
class DataSetModel;
}
namespace ui {
class DataGrid;
}

// "Özel Barkod Tanımları": the layouts of scale and label-printer barcodes.
class TFrm_Ozel_Barkod : public QWidget {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Ozel_Barkod> instance;
    explicit TFrm_Ozel_Barkod(QWidget* parent = nullptr);

    void bt_ekleClick();
    void bt_duzenleClick();
    void bt_silClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void openCard();
    data::DataSetModel* m_model;
    ui::DataGrid* grid_ozel_barkod;
};
