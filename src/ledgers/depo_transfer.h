#pragma once
#include "ledgers/stok_fis_editor.h"
#include "ui/windows.h"

// "Depo Transfer Fişi": goods out of one warehouse ("Çıkış Depo") into another ("Giriş Depo").
class TFrm_Depo_Transfer : public ledgers::ReceiptEditor {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Depo_Transfer> instance;

    // The ways in; each does nothing while a transfer window is open.
    static void openNew(QWidget* parent);
    static void openExisting(const QVariant& id, documents::OpenMode mode, QWidget* parent);
    static void openCopy(const QVariant& sourceId, QWidget* parent);

    explicit TFrm_Depo_Transfer(QWidget* parent = nullptr);
};
