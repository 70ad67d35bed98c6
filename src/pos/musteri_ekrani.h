#pragma once
#include "ui/windows.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <functional>

class QLabel;
class QTableView;
class TFrm_DataModule;

namespace data {
class DataSet;
}

namespace pos {

class QuickSale;

// The monitors' geometries, primary first. QGuiApplication::screens() unless a test has set a
// list of its own (an offscreen test run has one screen and cannot plug in a second).
using ScreenSource = std::function<QList<QRect>()>;
void setScreenSource(ScreenSource source); // an empty function restores the system's list
QList<QRect> screenGeometries();

// The open sale's lines for the customer: two rows per line (name; quantity, unit, price and
// amount), nothing at all while `setShown(false)`.
class CustomerLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CustomerLinesModel(data::DataSet* lines, QObject* parent = nullptr);

    void setShown(bool shown);
    bool isShown() const { return m_shown; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    static const QColor kTint;

private:
    int lineCount() const;
    void repaintAll();

    data::DataSet* m_lines;
    bool m_shown = false;
    bool m_resetting = false;
};

} // namespace pos

// The customer's screen on the second monitor: the shop's welcome, the open quick sale's total
// and its lines. It shows the quick sale it follows and nothing else: the datasets it reads are
// shared with every invoice window.
class TFrm_Musteri_Ekrani : public QWidget {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Musteri_Ekrani> instance;

    explicit TFrm_Musteri_Ekrani(TFrm_DataModule* dm, QWidget* parent = nullptr);

    // The counter whose sale is shown; nullptr (or the counter going away) leaves only the welcome.
    void follow(QWidget* counter, const pos::QuickSale* sale);
    // Whether the total and the lines are on the screen.
    bool showsSale() const { return m_showing; }
    double scale() const { return m_scale; }
    pos::CustomerLinesModel* linesModel() const { return m_model; }

    static QString welcomeText();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showSale();
    void showCurrentLine();
    bool followsOpenSale() const;
    void applyScale(double factor);
    void moveToSecondMonitor();

    QPointer<TFrm_DataModule> m_dm;
    QPointer<QWidget> m_counter;
    const pos::QuickSale* m_sale = nullptr;
    QWidget* pn_panel = nullptr;
    QLabel *lb_hosgeldiniz = nullptr, *lb_tutar = nullptr, *lb_alt = nullptr;
    QTableView* grid_satir = nullptr;
    pos::CustomerLinesModel* m_model = nullptr;
    double m_scale = 1.0;
    bool m_showing = false;
};
