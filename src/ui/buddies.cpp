/*
 * Pairs each caption label with the control laid out after it by walking the layouts.
 * linkCaptions() visits every QLabel under root and skips labels that already have a buddy, have
 * blank text or sit in a widget without a layout. following() searches the parent's layout tree
 * for the label and looks at the next grid cell or the next box item. firstInput() then digs into
 * that item for the first widget that takes Tab focus.
 */
#include "ui/buddies.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace ui {

namespace {

bool takesInput(const QWidget* w)
{
    // Labels never count, even focusable ones; a control with only click focus or no focus does
    // not count either.
    return w && !qobject_cast<const QLabel*>(w) && (w->focusPolicy() & Qt::TabFocus);
}

// The first control that takes input inside a layout item, in layout order.
QWidget* firstInput(QLayoutItem* item)
{
    if (!item)
        return nullptr;
    // A widget that takes no input but has a layout, such as a container frame, is searched inside
    // for its first control.
    if (QWidget* w = item->widget()) {
        if (takesInput(w))
            return w;
        if (w->layout())
            return firstInput(w->layout());
        return nullptr;
    }
    if (QLayout* l = item->layout()) {
        // In a nested layout the first control in item order wins.
        for (int i = 0; i < l->count(); ++i)
            if (QWidget* w = firstInput(l->itemAt(i)))
                return w;
    }
    return nullptr;
}

QWidget* following(QLayout* layout, QLabel* label)
{
    // indexOf finds only direct items; -1 means the label sits deeper, and the nested layouts
    // below are searched.
    const int at = layout->indexOf(label);
    if (at >= 0) {
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            int row = 0, col = 0, rs = 0, cs = 0;
            grid->getItemPosition(at, &row, &col, &rs, &cs);
            // The cell just right of the label's span, e.g. a label at row 2, column 0, spanning 1
            // gives cell (2, 1). Past the last column there is no item, so there is no buddy.
            return firstInput(grid->itemAtPosition(row, col + cs));
        }
        if (qobject_cast<QBoxLayout*>(layout))
            return firstInput(layout->itemAt(at + 1));
        // Other layout kinds give no buddy.
        return nullptr;
    }
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = layout->itemAt(i)->layout())
            if (QWidget* w = following(inner, label))
                return w;
    return nullptr;
}

} // namespace

void linkCaptions(QWidget* root)
{
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->buddy() || label->text().trimmed().isEmpty() || !label->parentWidget() || !label->parentWidget()->layout())
            continue;
        if (QWidget* w = following(label->parentWidget()->layout(), label))
            label->setBuddy(w);
    }
}

} // namespace ui
