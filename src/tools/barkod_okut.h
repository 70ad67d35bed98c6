#pragma once
#include "ui/windows.h"
#include <QDialog>

class QLineEdit;

namespace ui {
class NumberEdit;
}
namespace tools {
class LineTarget;
}

// "Barkod Okut": a scanned barcode adds its product with the quantity to the document that
// opened the dialog, and to no other.
class TFrm_Barkod_Okut : public QDialog {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Barkod_Okut> instance;
    TFrm_Barkod_Okut(tools::LineTarget* target, QWidget* parent = nullptr);
    // Modal over the editor.
    static void open(tools::LineTarget* target, QWidget* editor);

    QLineEdit* barcodeBox() const { return m_barkod; }
    ui::NumberEdit* quantityBox() const { return m_miktar; }

public slots:
    // Enter in the barcode box, or the button beside it.
    void Ed_BarkodKeyPress();

private:
    tools::LineTarget* m_target;
    QLineEdit* m_barkod;
    ui::NumberEdit* m_miktar;
};
