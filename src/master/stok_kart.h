#pragma once
#include "master/cardwindow.h"

#include <QRandomGenerator>

class QLabel;
class QPushButton;

namespace ui {
class LookupCombo;
}

namespace master {
// EAN-13 check digit of the first twelve digits.
int ean13CheckDigit(QStringView twelveDigits);
// "869", nine digits drawn from 0 to 8, and the check digit.
QString generateBarcode(QRandomGenerator* rng = QRandomGenerator::global());
} // namespace master

// "Ürün Kartı": one product of STOK on the data module's Tbl_Stok_Kart, in Tr_Edit1.
class TFrm_Stok_Kart : public master::CardWindow {
    Q_OBJECT
public:
    // The caller prepares the dataset (prepare()) and then shows the card.
    explicit TFrm_Stok_Kart(master::CardMode mode, QWidget* parent = nullptr);
    ~TFrm_Stok_Kart() override;

    // Prepares Tbl_Stok_Kart for the mode and shows the card modally. A copy keeps the
    // original's barcode as an unsaved change, so saving it unchanged is refused.
    static QVariant prepare(master::CardMode mode, const QVariant& id = {});
    static int open(master::CardMode mode, const QVariant& id = {}, QWidget* parent = nullptr);

    QLabel* priceLabel(int i) const { return m_fiyatLabels.value(i); }

public slots:
    void bt_otomatik_barkodClick();

protected:
    bool checkBeforeCommit() override;
    bool explainPostError(const data::DbError& e) override;
    void afterCommit() override;

private:
    void showDuplicateBarcode();
    void openDefinitions(int which);

    QWidget* m_barkod = nullptr;
    QList<QLabel*> m_fiyatLabels;
    QList<data::DataSet*> m_opened;
};
