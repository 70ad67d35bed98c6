#pragma once
#include "master/search.h"
#include <QWidget>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class LookupCombo;
}

namespace tools {

// "Barkod", "Ürün Adı ", "Kategori", "Sıralama" and "Sorgula" of the price and label
// windows: products with their group name, ordered by barcode or name.
class ProductFilter : public QWidget {
    Q_OBJECT
public:
    explicit ProductFilter(QWidget* parent = nullptr);
    // `select` is the select list, e.g. "select stok.id, stok.barkod, ..., stok_grup.pr_name".
    master::SearchSql search(const QString& select) const;
    QPushButton* sorgula() const { return m_sorgula; }

private:
    QLineEdit *m_barkod, *m_adi;
    ui::LookupCombo* m_grup;
    QRadioButton *m_barkodGore, *m_adaGore;
    QPushButton* m_sorgula;
};

} // namespace tools
