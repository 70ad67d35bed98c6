#pragma once
#include "documents/document.h"
#include "ui/buttonexitdialog.h"
#include "ui/gridcolumn.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace data {
class DataSet;
class DataSetModel;
} // namespace data

namespace store {
class NumberFormat;
}

namespace ui {
class DataGrid;
class LookupCombo;
class NumberEdit;
} // namespace ui

namespace documents {

class HeaderBinder;
class LinesModel;

// What every document editor window shares: its Document, the header binder, the account box
// with its two card buttons, the barcode box, the line grid, the line panel's common commands and
// the way out ("Kaydet" or "İptal" only: no close box, no Escape). Subclasses lay out their own
// fields and add what their kind needs.
class DocumentEditor : public ui::ButtonExitDialog {
    Q_OBJECT
public:
    ~DocumentEditor() override;

    Document* document() const { return m_doc; }
    HeaderBinder* binder() const { return m_binder; }
    QTabWidget* tabs() const { return m_tabs; }
    ui::DataGrid* lineGrid() const { return m_grid; }

    // Requires an account ("Cari Hesap Seçiniz."); true when one is chosen.
    bool requireAccount();
    // Adds a line by barcode or product code; false when no product matches.
    bool addByCode(const QString& code, double miktar = 1);
    void applyAccountLock(bool locked);
    // Re-reads what the editor shows.
    void refreshAll();

    // Tabs other parts of the program add to every editor of a table (orders to deliver, say):
    // each hook runs once the editor's document is open.
    using EditorHook = std::function<void(DocumentEditor*)>;
    static void addEditorHook(store::DocumentTable table, EditorHook hook);
    // "Barkod Okut" of every editor: the barcode dialog; without one the barcode box takes the focus.
    static void setBarcodeDialog(EditorHook dialog);

public slots:
    void bt_kaydetClick();
    void bt_iptalClick();
    void bt_urun_ekleClick();
    void bt_urun_silClick();
    void bt_stok_kartClick();
    void bt_cari_kartClick();
    void bt_yeni_cariClick();
    void Ed_BarkodReturn();
    void bt_barkod_okutClick();

protected:
    DocumentEditor(store::DocumentTable table, const char* objectName, const QString& title, QWidget* parent);

    // Building blocks, each bound to its header column.
    static QPushButton* button(const QString& text, const char* name, QWidget* parent);
    static QLineEdit* textBox(const char* name, int maxLength, QWidget* parent);
    static QLabel* caption(const QString& text, QWidget* parent);
    // Right-aligned number box of `format`; `width` 0 leaves the width to the layout.
    static ui::NumberEdit* numberBox(const char* name, store::NumberFormat* format, QWidget* parent, int width = 0);
    // The read-only kind box: code -> caption; kinds without an entry show empty.
    QComboBox* kindBox(const QList<QPair<int, QString>>& kinds);
    // "Cari Hesap :" box, "+" (new account) and "Cari Kart".
    QLayout* accountRow(QWidget* page);
    // Evrak No, Evrak Tarihi with its time.
    void addNumberAndDate(QGridLayout* grid, int row, QWidget* page);
    // The "Detay Bilgiler" address and delivery fields shared by invoices and dispatch notes.
    QLayout* detailsForm(QWidget* page, bool withExtra);
    QLineEdit* barcodeBox(QWidget* page);
    // "Toplam", "İskonto Toplam", "Kdv Toplam", "Genel Toplam": the database's totals, read only.
    QGridLayout* totalsForm(const char* prefix, QWidget* page);
    void setupLines(QWidget* page, const QList<ui::GridColumn>& columns, const QStringList& editable,
                    const QString& lockedBy = {}, const QStringList& lockedFields = {});
    // Kaydet / İptal at the right of the bottom row; `left` goes first.
    QLayout* bottomRow(const QList<QWidget*>& left);
    // Puts the first tab up, binds values, switches controls for view mode.
    virtual void afterOpen();
    // The account lock as it is recomputed at open and after a line was deleted.
    virtual bool accountLockedNow() const { return m_doc->accountLocked(); }
    // Whether the line may go ("Ürün Sil" after the question); the editor explains a refusal.
    virtual bool canRemoveLine(int) { return true; }
    // The stock picker's mode for this document.
    virtual int pickerMode() const = 0;
    // Controls that view mode turns off besides the bound editors.
    QList<QWidget*> m_editOnly;

    // Shows an editor modally and frees it once closed, so the next opener finds none.
    static void runModal(DocumentEditor* editor);

    Document* m_doc;
    HeaderBinder* m_binder;
    LinesModel* m_linesModel = nullptr;
    data::DataSet *m_cariLkp, *m_depoLkp;
    data::DataSetModel *m_cariModel, *m_depoModel;
    QComboBox* m_kind = nullptr;
    QTabWidget* m_tabs;
    ui::DataGrid* m_grid = nullptr;
    ui::LookupCombo* m_cari = nullptr;
    QLineEdit* m_barkod = nullptr;
    QPushButton *m_kaydet, *m_iptal;
    QPushButton* m_yeniCari = nullptr;
};

} // namespace documents
