#pragma once
#include "ui/windows.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;

namespace data {
class DataSetModel;
}
namespace ui {
class DataGrid;
class LookupCombo;
class QuantityEdit;
} // namespace ui

namespace pos {

class QuickSale;

// Word-wraps at `width` columns, breaking at tabs, blanks and hyphens; lines joined with CR LF.
QString wrapText(const QString& text, int width = 15);

// A group or product button of the counter. A click anywhere on it (its labels and picture
// included) counts; the bevel goes down while the mouse button is held.
class TouchPanel : public QFrame {
    Q_OBJECT
public:
    TouchPanel(const QVariant& tag, QWidget* parent = nullptr);
    QVariant tag() const { return m_tag; }

signals:
    void clicked(const QVariant& tag);
    void rightPressed(const QVariant& tag);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QVariant m_tag;
};

} // namespace pos

// The shop counter: the open sale's lines, the scanner's barcode box, touch buttons and the
// keys that lead to payment, holding and the line dialogs.
class TFrm_Hizli_Satis : public QWidget {
    Q_OBJECT
public:
    // The main window's commands open it through pos::registerWindows().
    static inline ui::WindowRef<TFrm_Hizli_Satis> instance;

    explicit TFrm_Hizli_Satis(QWidget* parent = nullptr);
    ~TFrm_Hizli_Satis() override;

    pos::QuickSale* sale() const { return m_sale.get(); }
    // 1..5: which STOK price new lines take.
    int priceChoice() const;

    // Actions of the buttons and keys.
    void Ed_BarkodKeyPress();
    void bt_nakitClick();
    void bt_kkartiClick();
    void bt_veresiyeClick();
    void bt_parcaliClick();
    void bt_kapatClick();
    void bt_urun_iptalClick();
    void bt_miktarClick();
    void bt_urun_secClick();
    void bt_fiyatClick();
    void bt_fiyat_gorClick();
    void bt_fiyat_secClick();
    void bt_indirimClick();
    void bt_bekletClick();
    void bt_bekleyenClick();
    void bt_satis_iptalClick();
    void bt_iadeClick();
    void bt_alinan_urunlerClick();
    void bt_urun_ekleClick();
    void bt_cari_bilgiClick();
    void bt_cari_ekleClick();
    void bt_fatura_bilgiClick();
    void productClicked(const QVariant& stokId);
    void groupClicked(const QVariant& prId);
    // Loads the group buttons and the products of the first group.
    void loadGroups();

    // After a payment, a held sale resumed or a sale restarted: banner, caption, focus.
    void saleChanged();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool previewKey(QKeyEvent* e);
    void buildUi();
    void showHeader();
    void updateButtons();
    void syncReturnBanner();
    void focusBarcode();
    void tick();
    void loadProducts(const QVariant& prId);
    void clearPanels(QList<QPointer<pos::TouchPanel>>& panels);
    void arrangePanels();
    void sizeAmountColumns();
    void priceUpdatePopup(const QVariant& stokId);

    std::unique_ptr<pos::QuickSale> m_sale;
    QLabel *lb_kullanici = nullptr, *lb_fis_no = nullptr, *lb_tarih = nullptr, *lb_iade = nullptr;
    QLineEdit* Ed_Barkod = nullptr;
    ui::QuantityEdit* Ed_Miktar = nullptr;
    QLineEdit* Ed_Toplam = nullptr;
    ui::LookupCombo* cb_cari = nullptr;
    QComboBox* cb_fiyat = nullptr;
    ui::DataGrid* grid_satir = nullptr;
    data::DataSetModel* m_lines = nullptr;
    data::DataSetModel* m_accounts = nullptr;
    QPushButton *bt_urun_sec, *bt_urun_ekle, *bt_iade, *bt_cari_bilgi, *bt_cari_ekle, *bt_fatura_bilgi, *bt_urun_iptal,
        *bt_miktar, *bt_fiyat, *bt_fiyat_sec, *bt_indirim, *bt_fiyat_gor, *bt_alinan_urunler, *bt_nakit, *bt_kkarti,
        *bt_veresiye, *bt_parcali, *bt_beklet, *bt_bekleyen, *bt_satis_iptal, *bt_kapat;
    QScrollArea *sc_grup = nullptr, *sc_urun = nullptr;
    QList<QPointer<pos::TouchPanel>> m_groupPanels;
    QList<QPointer<pos::TouchPanel>> m_productPanels;
    QVariant m_menuStok; // product whose button was right-clicked
    QTimer* m_clock = nullptr;
    bool m_settingAccount = false;
    bool m_closing = false;
};
