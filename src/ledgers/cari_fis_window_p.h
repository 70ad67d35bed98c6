#pragma once
#include "ui/buttonexitdialog.h"
#include "documents/opener.h"
#include "ledgers/cari_fis_kit.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace data {
class DataSet;
class DataSetModel;
} // namespace data

namespace documents {
class HeaderBinder;
}

namespace ui {
class LookupCombo;
}

namespace ledgers {

// What the account and cash receipt windows share: the disabled kind box and the "Yeni"
// drop-down above, the receipt's tabs, "Yazdır", "Çıktı Tasarla", "Kaydet" and "İptal" below;
// no close box and no Escape. The window collects values through a HeaderBinder and shows
// them; its Receipt writes, checks and saves.
class ReceiptWindow : public ui::ButtonExitDialog {
    Q_OBJECT
public:
    ~ReceiptWindow() override;

    Receipt* receipt() const { return m_receipt.get(); }
    documents::Document* document() const { return m_receipt->document(); }
    documents::HeaderBinder* binder() const { return m_binder; }
    QTabWidget* tabs() const { return m_tabs; }

public slots:
    void bt_kaydetClick();
    void bt_iptalClick();
    void bt_yazdirClick();
    void bt_cikti_tasarlaClick();
    // The "Yeni" drop-down: the receipt on screen is checked and saved as "Kaydet" saves it
    // (or, if the user says so, dropped), then a new one of `tipi` starts.
    void yeniClick(int tipi);

public:
    // Each way in: false (and a box shown) when there is nothing to show.
    bool startNew(int tipi);
    bool openId(const QVariant& id, documents::OpenMode mode);
    bool startCopy(const QVariant& id);

    // Creates W unless one is open, lets `start` open its receipt, shows it modally and frees
    // it when it closes.
    template <class W, class Start>
    static void show(QWidget* parent, Start&& start)
    {
        if (W::instance)
            return;
        auto* w = new W(parent);
        W::instance.open([w] { return w; });
        if (!start(w)) {
            delete w;
            return;
        }
        runModal(w);
    }

protected:
    ReceiptWindow(store::DocumentTable table, const QString& objectName, const QString& caption, QWidget* parent);
    static void runModal(ReceiptWindow* w);

    // The kind's fields: labels, visible rows. Called whenever a receipt is (re)opened.
    virtual void showKind(int tipi) = 0;
    // The receipt's selectors after a write; the account window reads its totals here.
    virtual void headerShown() {}

    QFormLayout* form() const { return m_form; }
    QWidget* formPage() const { return m_page; }
    QPushButton* printButton() const { return m_yazdir; }
    QPushButton* designButton() const { return m_tasarla; }
    data::DataSet* lookupSet(const QString& sql);
    ui::LookupCombo* lookupBox(const char* name, data::DataSet* set, const QString& nameField);
    QPushButton* smallButton(const char* name, const QString& tip);
    // A row of the form: label (which may change by kind) and editor(s).
    QLabel* addRow(const char* labelName, const QString& label, QWidget* field);

    bool trySave();
    void afterOpen();

private:
    void print(bool design);

    std::unique_ptr<Receipt> m_receipt;
    documents::HeaderBinder* m_binder = nullptr;
    QComboBox* m_kind = nullptr;
    QToolButton* m_yeni = nullptr;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_page = nullptr;
    QFormLayout* m_form = nullptr;
    QPushButton *m_kaydet = nullptr, *m_iptal = nullptr, *m_yazdir = nullptr, *m_tasarla = nullptr;
};

} // namespace ledgers
