#pragma once
#include "shell/tanimlar.h"

#include <QDate>

class QLabel;

namespace ui {
class DateEdit;
}

namespace shell {

// "Dönem Kilidi", a page of "Ayarlar": documents dated on or before the day can be neither
// written, changed nor deleted (the database refuses them, whoever writes). Kept in the
// settings row, so "Kaydet" commits it with the rest. Moving it back asks first; the
// database's change log keeps every move.
class DonemKilidiPage : public SettingsPage {
    Q_OBJECT
public:
    explicit DonemKilidiPage(QWidget* parent = nullptr);
    bool save() override;

private:
    ui::DateEdit* m_tarih;
    QDate m_stored;
};

} // namespace shell
