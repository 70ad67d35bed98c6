#pragma once
#include "documents/editor.h"
#include "ui/windows.h"

class QCheckBox;
class TFrm_Fatura;

// "İrsaliye İşlemler": dispatch notes of every kind over a documents::Document with a
// transaction of its own. Goods, quantities and warehouses only; no prices.
class TFrm_Irsaliye : public documents::DocumentEditor {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Irsaliye> instance;

    // A new note of kind 50..55; does nothing while a dispatch note editor is open.
    static void openNew(int tipi, QWidget* parent);
    // "Düzenle" (refused for an invoiced note) or "İncele".
    static void openExisting(const QVariant& id, documents::OpenMode mode, QWidget* parent);
    // "Kopyala": a new note with the chosen one's header and goods, never its links to orders
    // or invoices; an outgoing note gets a new number.
    static void openCopy(const QVariant& id, QWidget* parent);

    explicit TFrm_Irsaliye(QWidget* parent = nullptr);

public slots:
    // "Yazdır": the template window for dispatch notes.
    void bt_yazdirClick();

protected:
    void afterOpen() override;
    bool accountLockedNow() const override;
    int pickerMode() const override { return 2; }
};

namespace documents {
// The invoice editor's two dispatch-note tabs: "Faturalandırılacak İrsaliyeler" (open notes of
// the invoice's account and matching kind, transferred one or all at once) and "Bağlı
// İrsaliyeler" (the notes already in the invoice).
void addDispatchTabs(TFrm_Fatura* editor);
} // namespace documents
