#pragma once
#include "ui/buttonexitdialog.h"
#include "documents/opener.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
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
} // namespace ui

namespace documents {
class HeaderBinder;
class LinesModel;
} // namespace documents

namespace ledgers {

class StockReceipt;

// What the stock receipt window and the transfer window share: a StockReceipt with a
// transaction of its own, the header editors bound to it, the line grid, adding lines by
// picker or barcode, printing, and the Kaydet/İptal close protocol (no close box, no Escape).
// The window only collects values and shows rows; the document writes.
class ReceiptEditor : public ui::ButtonExitDialog {
    Q_OBJECT
public:
    ~ReceiptEditor() override;

    StockReceipt* document() const { return m_doc; }
    ui::DataGrid* lineGrid() const { return m_grid; }
    QTabWidget* tabs() const { return m_tabs; }
    documents::HeaderBinder* binder() const { return m_binder; }

    // Adds a line by barcode or product code; false when no product matches.
    bool addByCode(const QString& code, double miktar = 1);
    // Shows the refusal of the document's own rules ("Depo Seçiniz." ...); true when there is none.
    bool checkRefusal();

    // "Excel'den Aktar" (by barcode: true) and "Barkod Okut", plugged in by the tools that
    // provide them; without one the import is disabled and the barcode box takes the focus.
    using Hook = std::function<void(ReceiptEditor*)>;
    using ImportHook = std::function<void(ReceiptEditor*, bool byBarcode)>;
    static void setImportHook(ImportHook hook);
    static void setBarcodeHook(Hook hook);
    // "Etikete Gönder": the saved receipt's goods into the label queue; hidden without one.
    static void setLabelHook(Hook hook);

public slots:
    void bt_kaydetClick();
    void bt_iptalClick();
    void bt_yazdirClick();
    void bt_cikti_tasarlaClick();
    void bt_urun_ekleClick();
    void bt_urun_silClick();
    void bt_barkod_okutClick();
    void bt_stok_kartiClick();
    void bt_cari_kartClick();
    void bt_yeni_cariClick();
    void bt_depoClick();
    void Ed_BarkodReturn();

protected:
    ReceiptEditor(bool transfer, QWidget* parent);
    // Writes the new document, or opens an existing one / a copy; false (and the reason shown)
    // when it could not.
    bool startNew(int tipi, QWidget* parent);
    bool openExisting(const QVariant& id, documents::OpenMode mode, QWidget* parent);
    bool startCopy(const QVariant& sourceId, QWidget* parent);
    void afterOpen();

private:
    void build();
    QWidget* buildGeneral();
    QWidget* buildDetails();
    void showKind();
    void focusWarehouse();
    bool print(bool design);

    bool m_transfer;
    StockReceipt* m_doc;
    documents::HeaderBinder* m_binder = nullptr;
    documents::LinesModel* m_linesModel = nullptr;
    data::DataSet *m_cariLkp, *m_depoLkp;
    data::DataSetModel *m_cariModel, *m_depoModel;
    QComboBox* m_kind = nullptr;
    QLabel* m_direction = nullptr;
    QTabWidget* m_tabs = nullptr;
    ui::DataGrid* m_grid = nullptr;
    ui::LookupCombo *m_cari = nullptr, *m_depo = nullptr, *m_transferDepo = nullptr;
    QLineEdit* m_barkod = nullptr;
    QPushButton *m_kaydet = nullptr, *m_iptal = nullptr, *m_yeni = nullptr, *m_yazdir = nullptr, *m_tasarla = nullptr;
    QPushButton *m_urunEkle = nullptr, *m_urunSil = nullptr, *m_barkodOkut = nullptr, *m_yeniCari = nullptr;
    QToolButton* m_excel = nullptr;
};

} // namespace ledgers
