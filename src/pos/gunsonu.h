#pragma once
#include <QDateTime>
#include <QDialog>
#include <QVariantMap>

namespace data {
class DataSet;
class DataSetModel;
} // namespace data
namespace ui {
class DataGrid;
class DateTimeEdit;
} // namespace ui
class QPushButton;

// End of day: what came in through each means of payment, per user and day and in all,
// from the payment rows of the quick sales.
class TFrm_GunSonu : public QDialog {
    Q_OBJECT
public:
    struct Statement {
        QString sql;
        QVariantMap params;
    };
    // An empty bound is no bound on its side.
    static Statement userStatement(const QDateTime& ilk, const QDateTime& son);
    static Statement totalStatement(const QDateTime& ilk, const QDateTime& son);

    explicit TFrm_GunSonu(QWidget* parent = nullptr);

    void bt_sorgulaClick();

    data::DataSet* Tbl_GunSonu_Kullanici;
    data::DataSet* Tbl_GunSonu_Genel;

private:
    ui::DateTimeEdit* ed_ilk_trh;
    ui::DateTimeEdit* ed_son_trh;
    ui::DataGrid* grid_kullanici;
    ui::DataGrid* grid_genel;
    data::DataSetModel* m_kullaniciModel;
    data::DataSetModel* m_genelModel;
    QPushButton* bt_sorgula;
    QPushButton* bt_kapat;
};
