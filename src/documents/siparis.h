#pragma once
#include "documents/editor.h"
#include "ui/windows.h"

namespace documents {
struct PrintAction;
}

// "Sipariş İşlemler": orders received and placed, over a documents::Document with a transaction
// of its own. Shown beside the other windows (not modal); one at a time.
class TFrm_Siparis : public documents::DocumentEditor {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Siparis> instance;

    // A new order of kind 100 or 101; does nothing while an order editor is open.
    static TFrm_Siparis* openNew(int tipi, QWidget* parent);
    // "Düzenle" (a closed order opens read-only) or "İncele".
    static TFrm_Siparis* openExisting(const QVariant& id, documents::OpenMode mode, QWidget* parent);

    explicit TFrm_Siparis(QWidget* parent = nullptr);

public slots:
    // "Yazdır": RpS1.fr3 in the preview; YAZDIRILDI only after a print that succeeded.
    void bt_yazdirClick();
    void bt_cikti_tasarlaClick();

protected:
    bool accountLockedNow() const override;
    bool canRemoveLine(int row) override;
    int pickerMode() const override { return 4; }

private:
    void print(const documents::PrintAction& action);
    static TFrm_Siparis* show(TFrm_Siparis* w, QWidget* parent);
};

namespace documents {
// The order tab of the invoice ("Faturalandırılacak Siparişler") and of the dispatch note
// ("İrsaliyelendirilecek Siparişler") editors: open order lines of the document's account and
// direction, one or all taken into the document.
void addOrderTab(DocumentEditor* editor);
} // namespace documents
