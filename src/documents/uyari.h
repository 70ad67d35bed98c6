#pragma once
#include "store/newdocument.h"
#include "ui/windows.h"

#include <QDate>
#include <QDialog>
#include <QVariantMap>

class QCheckBox;
class QTabWidget;

namespace data {
class DataSet;
}
namespace ui {
class DataGrid;
}

// "Hatırlatıcı": what needs attention today. Account and cash movements that fall due, products
// that ran out or fell to their minimum, and outgoing dispatch notes still waiting for their
// invoice. The lists are read-only snapshots that change only when a button reloads them; the
// documents behind them open read-only in their own editors.
class TFrm_Uyari : public QDialog {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Uyari> instance;

    enum Tab { CariTab, KasaTab, StokTab, IrsaliyeTab };

    // Opens the window modally over `mainWindow` (once; an open one is raised) and returns when
    // it closes.
    static void run(QWidget* mainWindow);

    explicit TFrm_Uyari(QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }
    ui::DataGrid* grid(Tab tab) const { return m_grids[tab]; }
    data::DataSet* list(Tab tab) const { return m_lists[tab]; }

    // The account and cash lists between two dates (the date-range dialog's "Sorgula").
    void showDue(Tab tab, const QDate& from, const QDate& to);

public slots:
    void bt_cari_bugunClick() { dueToday(CariTab); }
    void bt_kasa_bugunClick() { dueToday(KasaTab); }
    void bt_cari_vadeClick() { askRange(CariTab); }
    void bt_kasa_vadeClick() { askRange(KasaTab); }
    void bt_cari_inceleClick();
    void bt_kasa_inceleClick();
    void bt_stok_minimumClick();
    void bt_stok_eksideClick();
    void bt_stok_sifirClick();
    void bt_irs_bekleyenClick();
    void bt_irs_yedi_gunClick();
    void bt_irs_faturalandirClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* buildTab(Tab tab, const QString& heading, const QList<QPair<QString, const char*>>& buttons);
    void FormShow();
    void dueToday(Tab tab);
    void askRange(Tab tab);
    void findRecord(Tab tab);
    void exportList(Tab tab);
    // Closes the list, clears the grid's filter and runs `sql` with `params`.
    void load(Tab tab, const QString& sql, const QVariantMap& params = {});
    void loadStock(const QString& condition);
    void loadDispatch(bool lastWeek);
    // Opens the document behind a row read-only, after checking that it is still there.
    void inspect(store::DocumentTable table, const QVariant& id);

    QTabWidget* m_tabs;
    QCheckBox* m_acilis;
    data::DataSet* m_lists[4];
    ui::DataGrid* m_grids[4];
    bool m_shown = false;
};
