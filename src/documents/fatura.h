#pragma once
#include "documents/editor.h"
#include "ui/windows.h"

#include <functional>

class QCheckBox;
class QGridLayout;
class QToolButton;

namespace ui {
class DataGrid;
class LookupCombo;
} // namespace ui

// "Fatura-Fiş İşlemler": purchase and sales invoices and receipts, their returns, and the quick
// sale's documents, over a documents::Document with a transaction of its own. The window only
// collects values and shows rows; the document writes, the database computes.
class TFrm_Fatura : public documents::DocumentEditor {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Fatura> instance;

    // The ways in; each does nothing while an invoice editor is open.
    // A new document of kind 70..75 (main window, invoice list "Yeni", orders, reminders). With
    // `irsaliyeIds` those dispatch notes are taken in before the editor shows; if they cannot
    // be (another till took one), nothing is left and the editor does not open.
    static void openNew(int tipi, QWidget* parent, const QVariant& cariId = {}, const QList<QVariant>& irsaliyeIds = {});
    // An existing document: "Düzenle" or "İncele".
    static void openExisting(const QVariant& id, documents::OpenMode mode, QWidget* parent);

    explicit TFrm_Fatura(QWidget* parent = nullptr);
    ~TFrm_Fatura() override;

    // Tabs and buttons other parts of the program add to every new editor (dispatch notes and
    // orders to invoice): each hook runs once the editor's document is open.
    using Hook = std::function<void(TFrm_Fatura*)>;
    static void addHook(Hook hook);
    // "Excel'den Aktar": by barcode (true) or by product code (false); disabled until set.
    using ImportHook = std::function<void(TFrm_Fatura*, bool byBarcode)>;
    static void setImportHook(ImportHook hook);
    // "Barkod Okut": the barcode dialog; without one the barcode box takes the focus.
    static void setBarcodeHook(Hook hook);
    // "Yazdır": the template window for invoices; disabled until set.
    static void setPrintHook(Hook hook);

public slots:
    void bt_yazdirClick();
    void bt_barkod_okutClick();
    void bt_irsaliye_aktarClick();
    void bt_fiyat_kdv_dahilClick();
    void bt_fiyat_kdv_haricClick();
    void bt_fiyat_secClick();

protected:
    void afterOpen() override;
    int pickerMode() const override { return 3; }

private:
    QWidget* buildGeneral();
    QWidget* buildDetails();
    void showKasa();

    data::DataSet* m_kasaLkp;
    data::DataSetModel* m_kasaModel;
    data::DataSetModel* m_vatModel = nullptr;
    ui::DataGrid* m_vatGrid = nullptr;
    ui::LookupCombo* m_kasa = nullptr;
    QCheckBox *m_kapali = nullptr, *m_yazdirildi = nullptr;
    QPushButton* m_yazdir = nullptr;
    QToolButton* m_excel = nullptr;
};
