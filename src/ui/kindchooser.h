#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QToolButton>

#include <utility>

class QMenu;

namespace ui {

// The one multi-choice filter of kinds (invoice kinds, receipt kinds, report types, order
// states): a drop-down of check boxes that stays open while the user ticks. Nothing ticked means
// every kind and reads "Tümü"; one or two ticked read their names, more read their count
// (setCountCaption); the tooltip lists every ticked name.
//
//     auto* tipler = new ui::KindChooser({{1, "Borç Dekontu"}, {2, "Alacak Dekontu"}}, this);
//     tipler->setObjectName("cb_islem_tipi");
//     connect(tipler, &ui::KindChooser::chosenChanged, this, [](const QList<int>& codes) { ... });
class KindChooser : public QToolButton {
    Q_OBJECT
public:
    using Kinds = QList<std::pair<int, QString>>;
    explicit KindChooser(const Kinds& kinds, QWidget* parent = nullptr);

    // The ticked codes and names, in the list's order.
    QList<int> chosen() const;
    QStringList names() const;
    // Ticks exactly `codes`: chosenChanged and choiceTaken once each.
    void setChosen(const QList<int>& codes);
    // What three or more ticked kinds read; %1 is their number ("%1 işlem tipi").
    void setCountCaption(const QString& pattern);

signals:
    // At each tick.
    void chosenChanged(const QList<int>& codes);
    // When the list closes after a change, and at setChosen: the choice as the user left it.
    void choiceTaken(const QList<int>& codes);

private:
    void showChosen();

    QMenu* m_menu;
    QString m_countCaption;
    QList<int> m_taken;
};

} // namespace ui
