#pragma once
#include "documents/document.h"
#include "ui/windows.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace data {
class DataSet;
class DataSetModel;
} // namespace data

namespace ui {
class DataGrid;
class LookupCombo;
class MoneyEdit;
class NumberEdit;
} // namespace ui

namespace documents {
class HeaderBinder;
class LinesModel;
} // namespace documents

// "Fatura-Fiş İşlemler": purchase and sales invoices and receipts, their returns, and the quick
// sale's documents, over a documents::Document with a transaction of its own. The window only
// collects values and shows rows; the document writes, the database computes.
class TFrm_Fatura : public QDialog {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Fatura> instance;

    // The ways in; each does nothing while an invoice editor is open.
    // A new document of kind 70..75 (main window, invoice list "Yeni", orders, reminders).
    static void openNew(int tipi, QWidget* parent, const QVariant& cariId = {});
    // An existing document: "Düzenle" or "İncele".
    static void openExisting(const QVariant& id, documents::OpenMode mode, QWidget* parent);

    explicit TFrm_Fatura(QWidget* parent = nullptr);
    ~TFrm_Fatura() override;

    documents::Document* document() const { return m_doc; }
    QTabWidget* tabs() const { return m_tabs; }
    ui::DataGrid* lineGrid() const { return m_grid; }
    documents::HeaderBinder* binder() const { return m_binder; }

    // Tabs and buttons other parts of the program add to every new editor (dispatch notes and
    // orders to invoice, the line import): each hook runs once the editor's document is open.
    using Hook = std::function<void(TFrm_Fatura*)>;
    static void addHook(Hook hook);
    // "Excel'den Aktar": by barcode (true) or by product code (false); disabled until set.
    using ImportHook = std::function<void(TFrm_Fatura*, bool byBarcode)>;
    static void setImportHook(ImportHook hook);
    // "Barkod Okut": the barcode dialog; without one the barcode box takes the focus.
    static void setBarcodeHook(Hook hook);
    // "Yazdır": the template window for invoices; disabled until set.
    static void setPrintHook(Hook hook);

    // Requires an account ("Cari Hesap Seçiniz."); true when one is chosen.
    bool requireAccount();
    // Adds a line by barcode or product code (the barcode box); false when no product matches.
    bool addByCode(const QString& code, double miktar = 1);
    // Account lock: a line came from a dispatch note or an order.
    void applyAccountLock(bool locked);
    // Re-reads what the editor shows (after a tab transferred lines, say).
    void refreshAll();

public slots:
    void bt_kaydetClick();
    void bt_iptalClick();
    void bt_yazdirClick();
    void bt_urun_ekleClick();
    void bt_urun_silClick();
    void bt_barkod_okutClick();
    void bt_irsaliye_aktarClick();
    void bt_stok_kartClick();
    void bt_fiyat_kdv_dahilClick();
    void bt_fiyat_kdv_haricClick();
    void bt_fiyat_secClick();
    void bt_yeni_cariClick();
    void bt_cari_kartClick();
    void Ed_BarkodReturn();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    QWidget* buildGeneral();
    QWidget* buildDetails();
    void afterOpen();
    void showKasa();
    void showCounts();
    void leave(int result);

    documents::Document* m_doc;
    documents::HeaderBinder* m_binder = nullptr;
    documents::LinesModel* m_linesModel = nullptr;
    data::DataSet *m_cariLkp, *m_depoLkp, *m_kasaLkp;
    data::DataSetModel *m_cariModel, *m_depoModel, *m_kasaModel;
    data::DataSetModel* m_vatModel = nullptr;
    QComboBox* m_kind = nullptr;
    QTabWidget* m_tabs = nullptr;
    ui::DataGrid* m_grid = nullptr;
    ui::DataGrid* m_vatGrid = nullptr;
    ui::LookupCombo* m_cari = nullptr;
    ui::LookupCombo* m_kasa = nullptr;
    QCheckBox *m_kapali = nullptr, *m_yazdirildi = nullptr;
    QLineEdit* m_barkod = nullptr;
    QPushButton *m_kaydet = nullptr, *m_iptal = nullptr, *m_yazdir = nullptr;
    QToolButton* m_excel = nullptr;
    QPushButton *m_urunEkle = nullptr, *m_urunSil = nullptr, *m_barkodOkut = nullptr, *m_irsaliyeAktar = nullptr,
                *m_kdvDahil = nullptr, *m_kdvHaric = nullptr, *m_fiyatSec = nullptr, *m_yeniCari = nullptr;
    bool m_leaving = false;
};
