#pragma once
#include "ledgers/stok_fis_editor.h"
#include "ui/windows.h"

// "Stok Fişi": the nine stock receipt kinds (goods in or out of one warehouse), with the kind's
// direction shown beside it.
class TFrm_Stok_Fis : public ledgers::ReceiptEditor {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Stok_Fis> instance;

    // The ways in; each does nothing while a receipt window is open.
    static void openNew(int tipi, QWidget* parent);
    static void openExisting(const QVariant& id, documents::OpenMode mode, QWidget* parent);
    static void openCopy(const QVariant& sourceId, QWidget* parent);

    explicit TFrm_Stok_Fis(QWidget* parent = nullptr);
};
