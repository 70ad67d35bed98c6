#pragma once
#include <QList>
#include <QString>
#include <QToolButton>
#include <utility>

class QMenu;

namespace ledgers {

// The lists' multi-choice kind filter: a drop-down of checkable kind names that stays open
// while the user ticks. Nothing ticked means every kind and reads "Tümü".
class KindChooser : public QToolButton {
    Q_OBJECT
public:
    KindChooser(const QList<std::pair<int, QString>>& kinds, QWidget* parent = nullptr);

    // The ticked codes, in the list's order.
    QList<int> chosen() const;
    void setChosen(const QList<int>& codes);
    QStringList names() const;

signals:
    void chosenChanged();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void showChosen();

    QMenu* m_menu;
};

} // namespace ledgers
