#pragma once
#include "master/listwindow.h"
#include "ui/windows.h"

#include <functional>

class QLineEdit;
class QRadioButton;

namespace ui {
class LookupCombo;
}

// "Cari Hesaplar" / "CARİ HESAPLAR": searches accounts with their balances and opens their
// cards. The result is the data module's Tbl_Cari_Liste.
class TFrm_Cari_Liste : public master::ListWindow {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Cari_Liste> instance;
    explicit TFrm_Cari_Liste(QWidget* parent = nullptr);
    static TFrm_Cari_Liste* open(QWidget* mainWindow);
    // The account import of the bulk tools plugs in here; empty: the button does nothing.
    static inline std::function<void(TFrm_Cari_Liste*)> exceldenAktar;

    // The fixed select part: accounts, their group's name and balance.
    static QString searchSelect();

public slots:
    void bt_sorgulaClick();

protected:
    void openCard(master::CardMode mode, const QVariant& id) override;
    bool inUse(data::Transaction* tr, const QVariant& id) const override;
    QString table() const override { return QStringLiteral("CARI"); }

private:
    data::DataSet* m_grup;
    QLineEdit *m_kodu, *m_unvani;
    ui::LookupCombo* m_grupBox;
    QRadioButton *m_koda, *m_unvana;
};
