/*
 * Builds a tool button whose drop-down holds one checkable action per kind, with the code kept in
 * the action's data. Every toggle relabels the button and emits chosenChanged. Closing the menu
 * emits choiceTaken only when the ticked set differs from m_taken, the last set reported.
 * setChosen ticks silently, then emits both signals once.
 */
#include "ui/kindchooser.h"

#include "ui/stayopenmenu.h"

namespace ui {

KindChooser::KindChooser(const Kinds& kinds, QWidget* parent)
    : QToolButton(parent)
    , m_menu(new StayOpenMenu(this))
    , m_countCaption(QStringLiteral("%1 tip seçili"))
{
    for (const auto& [code, name] : kinds) {
        QAction* a = m_menu->addAction(name);
        a->setCheckable(true);
        a->setData(code);
        // Fires for each action, so ticking three boxes in one menu visit gives three
        // chosenChanged but at most one choiceTaken.
        connect(a, &QAction::toggled, this, [this] {
            showChosen();
            emit chosenChanged(chosen());
        });
    }
    connect(m_menu, &QMenu::aboutToHide, this, [this] {
        if (chosen() != m_taken) {
            m_taken = chosen();
            emit choiceTaken(m_taken);
        }
    });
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
        // Blocked so the toggled lambda above does not emit once per box; the two signals follow
        // once, below.
        const QSignalBlocker block(a);
        a->setChecked(codes.contains(a->data().toInt()));
    }
    showChosen();
    m_taken = chosen();
    emit chosenChanged(m_taken);
    emit choiceTaken(m_taken);
}

void KindChooser::setCountCaption(const QString& pattern)
{
    m_countCaption = pattern;
    showChosen();
}

void KindChooser::showChosen()
{
    const QStringList n = names();
    // More than two names would widen the filter panel; the tooltip lists them all.
    setText(n.isEmpty() ? QStringLiteral("Tümü") : n.size() <= 2 ? n.join(QStringLiteral(", ")) : m_countCaption.arg(n.size()));
    setToolTip(n.join(u'\n'));
}

} // namespace ui
