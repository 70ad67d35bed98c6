#pragma once
#include "pos/quicksale.h"

#include <QDialog>
#include <QVariantMap>

class QCheckBox;
class QLineEdit;
class QVBoxLayout;

namespace data {
class DataSetModel;
}
namespace ui {
class LookupCombo;
}

namespace pos {

// What the four payment windows share: the bottom bar ("Tamam", "İptal", "FİŞ", "FATURA" and
// the two designer buttons) with F2, F5, F6 and F7, the print preference kept in
// Ayarlar/FYazdir.ini, and the completion: the sale is committed first and printed after, so
// no receipt ever exists for a sale that did not commit.
class PaymentWindow : public QDialog {
    Q_OBJECT
public:
    void bt_tamamClick();
    void bt_fisClick();
    void bt_faturaClick();
    void bt_tasarla_faturaClick();
    void bt_tasarla_fisClick();

    bool paid() const { return m_paid; }
    QString receiptNumber() const { return m_fisNo; }
    static QString printSettingsFile();

protected:
    PaymentWindow(QuickSale* sale, const QString& title, QWidget* parent);
    // The payment rows, or false after telling the user why not.
    virtual bool collect(QList<PaymentPart>& parts) = 0;
    // What the receipt shows of the payment (Odeme_Sekli, Alinan_Para, Para_Ustu).
    virtual QVariantMap receiptVariables() const = 0;

    QVBoxLayout* content() const { return m_content; }
    QLineEdit* makeTotalBox(const char* name = "ed_toplam");
    ui::LookupCombo* makeKasaCombo(const char* name, const QVariant& key);
    ui::LookupCombo* makeCariCombo(const char* name);
    double total() const;
    void accountChanged(const QVariant& cariId);
    void cariBilgiClick();
    void cariEkleClick();

    void showEvent(QShowEvent* e) override;
    void done(int r) override;

    QuickSale* m_sale;

private:
    QVBoxLayout* m_content;
    QCheckBox* cb_yazdir;
    data::DataSetModel* m_kasaModel = nullptr;
    data::DataSetModel* m_cariModel = nullptr;
    bool m_settingsRead = false;
    bool m_paid = false;
    QString m_fisNo;
};

} // namespace pos
