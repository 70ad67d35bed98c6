#pragma once
#include "data/dataset.h"
#include <QPointer>
#include <QVariant>
#include <QWidget>

class QButtonGroup;
class QGridLayout;
class QPushButton;
class QVBoxLayout;

namespace data {
class DataSet;
class DataSetModel;
} // namespace data

namespace ui {
class DataGrid;
}

namespace master {

// What the stock and account lists share: a heading, a filter panel, a row of buttons, a
// read-only grid over the list's result, Escape closes, "Excel'e Aktar >>".
class ListWindow : public QWidget {
    Q_OBJECT
public:
    ~ListWindow() override;

    data::DataSet* result() const { return m_ds; }
    ui::DataGrid* grid() const { return m_grid; }
    bool hasSearched() const { return m_searched; }
    // The key of the grid's current row; NULL without one.
    QVariant currentId() const;
    // Re-runs the last search, keeping the current row; nothing before the first search.
    void refreshResult();

public slots:
    void bt_excele_aktarClick();

protected:
    ListWindow(data::DataSet* result, const QString& heading, QWidget* parent);
    QPushButton* addButton(const char* name, const QString& text);
    QGridLayout* filterLayout() const { return m_filters; }
    // Runs a search statement on the result; rows arrive as the grid scrolls.
    void runSearch(const QString& sql, const QVariantMap& params);
    // "Before the first search nothing happens; with an empty result <message>": true when
    // there is a row to act on.
    bool haveRow(const QString& emptyMessage);
    void focusRow(const QVariant& id);

private:
    QPointer<data::DataSet> m_ds;
    data::DataSetModel* m_model;
    ui::DataGrid* m_grid;
    QGridLayout* m_filters;
    QWidget* m_buttons;
    bool m_searched = false;
};

} // namespace master
