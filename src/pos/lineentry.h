#pragma once
#include "pos/quicksale.h"

#include <QDialog>
#include <QVariant>

class QLabel;
class QPushButton;

namespace store {
class NumberFormat;
}
namespace ui {
class NumberEdit;
}

namespace pos {

// The focused line's barcode and name above one number box for one value of the line:
// "Tamam" has the sale write it, "İptal" leaves the line as it was found.
class LineEntryDialog : public QDialog {
    Q_OBJECT
public:
    void bt_tamamClick();
    void bt_iptalClick();
    ui::NumberEdit* editor() const { return m_edit; }

protected:
    LineEntryDialog(QuickSale* sale, QuickSale::LineField field, store::NumberFormat* format, const QString& title,
                    const QString& caption, QWidget* parent);
    // Runs when the dialog is cancelled, after the line got its old value back.
    virtual void cancelled() {}
    QuickSale* m_sale;
    QuickSale::LineField m_field;
    QVariant m_remembered;

private:
    ui::NumberEdit* m_edit;
};

} // namespace pos
