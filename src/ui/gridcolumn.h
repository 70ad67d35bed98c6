#pragma once
#include <QPointer>
#include <QString>
#include <QStyledItemDelegate>
#include <QVariant>
#include <functional>

#include "store/numberformat.h"
#include "ui/lookup.h"

namespace ui {

// Password shows a fixed row of asterisks for any value (nothing about its length) and edits in a
// masked box that starts empty; leaving it empty keeps the stored value.
enum class ColumnFormat { Plain, Int, Money, Quantity, Date, Time, DateTime, Password };

// One column of a DataGrid or one row of a VerticalGrid:
//     GridColumn("TUTAR", "Tutar", ColumnFormat::Money).withWidth(90)
struct GridColumn {
    GridColumn() = default;
    GridColumn(const QString& field, const QString& caption, ColumnFormat format = ColumnFormat::Plain)
        : field(field)
        , caption(caption)
        , format(format)
    {
    }

    QString field;
    QString caption;
    ColumnFormat format = ColumnFormat::Plain;
    Qt::Alignment alignment = {}; // empty: numbers right, the rest left
    bool visible = true;
    int width = 0;                // pixels; 0 fits the caption
    bool readOnly = false;
    bool sortable = true;
    // A fixed pattern such as ",0.0000 ;-,0.0000 " instead of the shared format's.
    QString pattern;
    // Money and Quantity follow this format, or the shared one of their kind when null.
    store::NumberFormat* numberFormat = nullptr;
    // The cell holds a key; the lookup's name is shown (and edited through a LookupCombo).
    QPointer<Lookup> lookup;

    GridColumn& hidden() { visible = false; return *this; }
    GridColumn& locked() { readOnly = true; return *this; }
    GridColumn& unsortable() { sortable = false; return *this; }
    GridColumn& withWidth(int pixels) { width = pixels; return *this; }
    GridColumn& withAlignment(Qt::Alignment a) { alignment = a; return *this; }
    GridColumn& withPattern(const QString& p) { pattern = p; return *this; }
    GridColumn& withNumberFormat(store::NumberFormat* f) { numberFormat = f; return *this; }
    GridColumn& withLookup(Lookup* l) { lookup = l; return *this; }
};

// Null for columns that are not money or quantity.
store::NumberFormat* numberFormatOf(const GridColumn& column);
QString cellText(const GridColumn& column, const QVariant& value);
Qt::Alignment cellAlignment(const GridColumn& column);
bool isNumeric(const GridColumn& column);

// Editors by column: NumberEdit for money and quantity, DateEdit for dates, LookupCombo for
// look-up columns, a line edit otherwise. Values go to the model through Qt::EditRole.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using ColumnOf = std::function<const GridColumn*(const QModelIndex&)>;
    GridDelegate(ColumnOf columnOf, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    ColumnOf m_columnOf;
};

} // namespace ui
