#pragma once
#include <QDate>
#include <QDialog>

class QPushButton;

namespace ui {
class DateEdit;
}

// "Sorgulama": the date range with which the reminders search due dates. The window only
// collects the two dates; whoever opened it runs the query when "Sorgula" accepts it.
class TFrm_Tarih_Sorgu : public QDialog {
    Q_OBJECT
public:
    // 1 account due dates, 2 cash due dates.
    enum Mode { Cari = 1, Kasa = 2 };

    explicit TFrm_Tarih_Sorgu(Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    // Null when left empty: the query then finds nothing.
    QDate from() const;
    QDate to() const;
    void setRange(const QDate& from, const QDate& to);

public slots:
    void bt_sorgulaClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Mode m_mode;
    ui::DateEdit* m_from;
    ui::DateEdit* m_to;
    QPushButton* m_sorgula;
};
