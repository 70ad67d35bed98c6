#pragma once
#include "documents/print.h"

#include <QDialog>
#include <QVariant>

class QComboBox;
class QLabel;
class QLineEdit;

namespace data {
class DataSetModel;
}
namespace ui {
class DataGrid;
}

// "Yazdır": the templates of one document type (1 invoice, 2 dispatch note), printing the
// document with the chosen one, designing it, and keeping the template rows. Designing and
// changing templates need the administrator right.
class TFrm_Sablon : public QDialog {
    Q_OBJECT
public:
    TFrm_Sablon(int place, const QVariant& documentId, const documents::PrintAction& action, QWidget* parent = nullptr);
    ~TFrm_Sablon() override;

    int place() const { return m_place; }
    // DOSYA_YOLU of the chosen row; with no rows the shipped template.
    QString chosenTemplate() const;
    static QString layoutFile();

public slots:
    void bt_yazdirClick();
    void bt_tasarlaClick();
    void bt_ekleClick();
    void bt_duzenleClick();
    void bt_kopyalaClick();
    void bt_silClick();

protected:
    void done(int r) override;

private:
    enum class Edit { New, Change, Copy };
    void editTemplate(Edit how);
    void reload(const QVariant& focusId = {});
    void showPath();
    bool haveRow() const;

    int m_place;
    QVariant m_documentId;
    documents::PrintAction m_action;
    data::DataSetModel* m_model;
    ui::DataGrid* m_grid;
    QLabel* m_path;
};

// "Şablon Kayıt": name, file and query grouping of one template. Nothing is written before
// "Kaydet"; "Vazgeç" leaves the table as it was.
class TFrm_Sablon_Kayit : public QDialog {
    Q_OBJECT
public:
    struct Values {
        QVariant id; // NULL: a new row
        QString aciklama;
        QString dosyaYolu;
        int sorguGrup = 0;
        int islemYeri = 0;
    };
    TFrm_Sablon_Kayit(const Values& values, QWidget* parent = nullptr);
    // The written row's key after "Kaydet".
    QVariant savedId() const { return m_values.id; }

public slots:
    void bt_gozatClick();
    void bt_kaydetClick();

private:
    Values m_values;
    QLineEdit *m_adi, *m_yol;
    QComboBox* m_sorguGrup;
};
