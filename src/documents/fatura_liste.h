#pragma once
#include "master/listwindow.h"
#include "shell/commands.h"
#include "ui/windows.h"

#include <QToolButton>

class QComboBox;
class QLineEdit;
class QMenu;

namespace ui {
class DateEdit;
class LookupCombo;
} // namespace ui

namespace documents {

struct FaturaFilter;
struct SatirFilter;

// "Tipi": a drop-down of kinds to tick; shows the ticked names, or "Tümü" with none ticked.
class KindPicker : public QToolButton {
    Q_OBJECT
public:
    KindPicker(const QList<std::pair<int, QString>>& kinds, QWidget* parent = nullptr);
    QList<int> checkedCodes() const;
    void setCheckedCodes(const QList<int>& codes);

private:
    void showChoice();
    QMenu* m_menu;
};

// What the two invoice lists share: dates, account, kinds and direction filters, and
// re-reading when an invoice was saved or deleted elsewhere.
class InvoiceListBase : public master::ListWindow {
    Q_OBJECT
protected:
    InvoiceListBase(const QString& heading, QWidget* parent);
    // Adds the shared filters at their places in the filter grid.
    void addDateFilter(int row, int column);
    void addDirectionFilter(int row, int column);
    int girisCikis() const;
    // "Yeni": a drop-down of the main window's own commands (rights, the new header and its
    // number, the editor); hidden items stay in the menu but are not shown.
    struct NewItem {
        const char* name;
        shell::Cmd cmd;
        bool shown;
    };
    void addNewMenu(const QList<NewItem>& items);
    // "Geçmiş": the change log of the current row's document.
    void addHistoryButton(store::DocumentTable table);

    // Not used: the invoice lists open the invoice editor instead of a card.
    void openCard(master::CardMode, const QVariant&) override {}
    bool inUse(const QVariant&) const override { return false; }
    QString table() const override { return QStringLiteral("FATURA"); }

    QLineEdit *m_evrakNo = nullptr, *m_cari = nullptr;
    ui::DateEdit *m_ftarih = nullptr, *m_etarih = nullptr;
    QComboBox* m_girisCikis = nullptr;
    KindPicker* m_tipi = nullptr;
};

} // namespace documents

// "Fatura-Fiş Listesi": invoices, receipts and quick sales by number, date, account, kind and
// direction; opens, starts, deletes and exports them.
class TFrm_Fatura_Liste : public documents::InvoiceListBase {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Fatura_Liste> instance;
    explicit TFrm_Fatura_Liste(QWidget* parent = nullptr);
    static TFrm_Fatura_Liste* open(QWidget* mainWindow);

    documents::FaturaFilter filter() const;

public slots:
    void bt_sorgulaClick();
    void bt_duzenleClick();
    void bt_inceleClick();
    void bt_silClick();
    // "e-Fatura / e-Arşiv Oluştur": the selected rows, or every row the current search found.
    void issueEInvoices(bool allRows);

private:
    void openInvoice(bool edit);
    QLineEdit *m_teslimEden, *m_teslimAlan;
    QComboBox* m_efatura = nullptr;
};

// "Fatura Satır Listesi": invoice lines across documents, by product, product group and
// account group as well.
class TFrm_Fatura_Liste_Stok : public documents::InvoiceListBase {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Fatura_Liste_Stok> instance;
    explicit TFrm_Fatura_Liste_Stok(QWidget* parent = nullptr);
    static TFrm_Fatura_Liste_Stok* open(QWidget* mainWindow);

    documents::SatirFilter filter() const;

public slots:
    void bt_sorgulaClick();

private:
    data::DataSet *m_stokGrup, *m_cariGrup;
    QLineEdit *m_stok, *m_urunKodu;
    ui::LookupCombo *m_stokGrupBox, *m_cariGrupBox;
};
