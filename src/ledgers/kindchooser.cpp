/*
 * A tool button whose stay-open menu holds one checkable action per kind, with the kind's code as
 * data. The checked flags are the only state. chosen and names read them in menu order, and
 * showChosen rewrites the text after each toggle, setChosen and resize.
 */
#include "ledgers/kindchooser.h"

#include "ui/stayopenmenu.h"

namespace ledgers {

using ui::StayOpenMenu;

KindChooser::KindChooser(const QList<std::pair<int, QString>>& kinds, QWidget* parent)
    : QToolButton(parent)
    , m_menu(new StayOpenMenu(this))
{
    for (const auto& [code, name] : kinds) {
        QAction* a = m_menu->addAction(name);
        a->setCheckable(true);
        a->setData(code);
        // Each single tick updates the text and emits chosenChanged once.
        connect(a, &QAction::toggled, this, [this] {
            showChosen();
            emit chosenChanged();
        });
    }
    setMenu(m_menu);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    showChosen();
}

QList<int> KindChooser::chosen() const
{
    QList<int> codes;
    for (const QAction* a : m_menu->actions())
        if (a->isChecked())
            codes << a->data().toInt();
    return codes;
}

QStringList KindChooser::names() const
{
    QStringList out;
    for (const QAction* a : m_menu->actions())
        if (a->isChecked())
            out << a->text();
    return out;
}

void KindChooser::setChosen(const QList<int>& codes)
{
    for (QAction* a : m_menu->actions()) {
        // Blocking signals per action stops each toggle from emitting; one chosenChanged follows
        // at the end, even if nothing changed. Codes not in the menu are ignored.
        const QSignalBlocker blockAction(a);
        a->setChecked(codes.contains(a->data().toInt()));
    }
    showChosen();
    emit chosenChanged();
}

void KindChooser::resizeEvent(QResizeEvent* e)
{
    QToolButton::resizeEvent(e);
    showChosen();
}

void KindChooser::showChosen()
{
    const QStringList n = names();
    const QString text = n.isEmpty() ? QStringLiteral("Tümü") : n.join(QStringLiteral(", "));
    // Elided to the width less 24 pixels, but never below 60: a 100-pixel button gives 76, a
    // 50-pixel one gives 60.
    setText(fontMetrics().elidedText(text, Qt::ElideRight, std::max(60, width() - 24)));
    setToolTip(n.isEmpty() ? QString() : n.join(u'\n'));
}

} // namespace ledgers
