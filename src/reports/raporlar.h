#pragma once
#include "ui/windows.h"

#include <QDate>
#include <QDialog>
#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The report catalogue: report groups and their reports; a report opens its criteria window
// in the report's mode.
class TFrm_Raporlar : public QDialog {
    Q_OBJECT
public:
    enum class ReportWindow { Cari, Stok, Irsaliye, Fatura, Kasa };
    // Sets the window's mode, creates it and shows it modally.
    using Opener = std::function<void(int mode, QWidget* parent)>;
    // The criteria windows register themselves here; the entries of a window without an
    // opener do nothing.
    static void setOpener(ReportWindow window, Opener opener);

    explicit TFrm_Raporlar(QWidget* parent = nullptr);
    static inline ui::WindowRef<TFrm_Raporlar> instance;

    // "Kdv İcmal": the monthly VAT summary of the year of `today`.
    static void Kdv_Icmal(QWidget* parent, const QDate& today = QDate::currentDate());

    // Runs the selected report (a group stands for its first report).
    void bt_raporlaClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void selectGroup(QTreeWidgetItem* group);
    void runReport(QTreeWidgetItem* item);

    QTreeWidget* tl_raporlar;
    QPushButton* bt_raporla;
    QPushButton* bt_kapat;
};
