#pragma once
#include "ui/windows.h"

#include <QDialog>

class QTreeWidget;

// About: the maker's data in a read-only list; "Kapat" or Escape closes it.
class TFRMHAKKINDA : public QDialog {
    Q_OBJECT
public:
    explicit TFRMHAKKINDA(QWidget* parent = nullptr);
    static inline ui::WindowRef<TFRMHAKKINDA> instance;

    QTreeWidget* list() const { return m_list; }

private:
    QTreeWidget* m_list;
};
