#pragma once
#include "master/listwindow.h"
#include "ui/windows.h"

#include <functional>

class QLineEdit;
class QRadioButton;

namespace ui {
class LookupCombo;
}

#include "master/search.h"
#include "store/productsearch.h"

namespace master {
// The rows the stock list and the picker show: products with their group name and quantity
// on hand. The pictures and notes stay out: a list never shows them.
SearchSql stokSearch();
// The same rows of the products store::findProducts found ("stok.id in (:RZ_KEYS)", read a
// block of keys at a time by data::setKeys (data/datasetkeys.h)).
QString stokRowsSql();
} // namespace master

// "Ürünler" / "STOK KARTLARI": searches products and opens their cards.
class TFrm_Stok_Liste : public master::ListWindow {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Stok_Liste> instance;
    explicit TFrm_Stok_Liste(QWidget* parent = nullptr);
    // The menu command: the one list window, filling the desktop work area when created.
    static TFrm_Stok_Liste* open(QWidget* mainWindow);
    // The bulk tools, built after the lists, plug their windows in here; empty: the button does nothing.
    static inline std::function<void(TFrm_Stok_Liste*)> topluKdv, topluGrup, exceldenAktar;

public slots:
    void bt_sorgulaClick();
    void bt_urun_grubuClick();

protected:
    void openCard(master::CardMode mode, const QVariant& id) override;
    bool inUse(data::Transaction* tr, const QVariant& id) const override;
    QString table() const override { return QStringLiteral("stok"); }

private:
    data::DataSet* m_grup;
    QLineEdit *m_kodu, *m_barkod, *m_adi, *m_ureticiKodu, *m_marka, *m_model;
    ui::LookupCombo* m_grupBox;
    QRadioButton *m_koda, *m_ada;
};
