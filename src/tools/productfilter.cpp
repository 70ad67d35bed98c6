/*
 * Builds the product search strip of the price and label windows and turns its inputs into a
 * search statement. The constructor places a barcode box, a name box, a group combo, two sort
 * options and the query button on one grid. search() reads their values each time it is called, so
 * the same filter can be run again after every edit. What the button does is left to the window
 * that reaches it through sorgula().
 */
#include "tools/productfilter.h"

#include "data/dataset.h"
#include "master/fields.h"
#include "ui/lookupcombo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tools {

ProductFilter::ProductFilter(QWidget* parent) : QWidget(parent)
{
    auto* l = new QGridLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // The lengths 50 and 250 become the boxes' maxLength, which search() hands to
    // SearchSql::contains together with each text.
    m_barkod = master::lineEdit("ed_barkod", 50, this);
    m_adi = master::lineEdit("ed_stok_adi", 250, this);
    m_grup = master::groupCombo(master::openGroups(QStringLiteral("stok_grup"), this), this, this);
    auto* order = new QGroupBox(QStringLiteral("Sıralama"), this);
    m_barkodGore = new QRadioButton(QStringLiteral("Barkod Koduna  Göre"), order);
    m_barkodGore->setObjectName(QStringLiteral("rb_barkod_gore"));
    m_adaGore = new QRadioButton(QStringLiteral("Ürün Adına Göre"), order);
    m_adaGore->setObjectName(QStringLiteral("rb_ada_gore"));
    // Barcode order is the starting choice, so search() sorts by stok.barkod until the name option
    // is picked.
    m_barkodGore->setChecked(true);
    auto* ol = new QVBoxLayout(order);
    ol->addWidget(m_barkodGore);
    ol->addWidget(m_adaGore);
    m_sorgula = new QPushButton(QStringLiteral("Sorgula"), this);
    m_sorgula->setObjectName(QStringLiteral("bt_sorgula"));
    l->addWidget(new QLabel(QStringLiteral("Barkod"), this), 0, 0);
    l->addWidget(m_barkod, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Ürün Adı "), this), 1, 0);
    l->addWidget(m_adi, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("Kategori"), this), 2, 0);
    l->addWidget(m_grup, 2, 1);
    // The sort box and the button each span rows 0 to 2, in columns 2 and 3; only column 1, the
    // input column, stretches.
    l->addWidget(order, 0, 2, 3, 1);
    l->addWidget(m_sorgula, 0, 3, 3, 1);
    l->setColumnStretch(1, 1);
}

master::SearchSql ProductFilter::search(const QString& select) const
{
    // The left outer join keeps products that have no group; their stok_grup columns come back
    // null.
    master::SearchSql s(select + QStringLiteral(" from stok left outer join stok_grup on (stok.stok_grup_id = stok_grup.pr_id) "));
    s.contains(QStringLiteral("stok.barkod"), m_barkod->text(), m_barkod->maxLength());
    s.contains(QStringLiteral("stok.stok_adi"), m_adi->text(), m_adi->maxLength());
    s.equals(QStringLiteral("stok.stok_grup_id"), m_grup->key());
    // Only the name option is tested, so any other state sorts by barcode.
    s.setOrderBy(m_adaGore->isChecked() ? QStringLiteral("stok.stok_adi") : QStringLiteral("stok.barkod"));
    return s;
}

} // namespace tools
