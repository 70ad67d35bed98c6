#pragma once
#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>

#include "ui/gridcolumn.h"

namespace ui {

// One row of a model turned on its side: a row per field, caption left, value right.
class VerticalGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit VerticalGridModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model);
    QAbstractItemModel* sourceModel() const { return m_source; }
    void setFields(const QList<GridColumn>& fields);
    const QList<GridColumn>& fields() const { return m_fields; }
    const GridColumn* field(int row) const;
    int rowOfField(const QString& field) const;
    void setSourceRow(int row);
    int sourceRow() const { return m_row; }
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QModelIndex sourceIndex(int row) const;
    void refresh();

    QPointer<QAbstractItemModel> m_source;
    QList<GridColumn> m_fields;
    QList<int> m_sourceColumn;
    int m_row = 0;
    bool m_readOnly = false;
    QList<QMetaObject::Connection> m_connections;
    QList<QMetaObject::Connection> m_formatConnections;
};

// The property grid of cards and header dialogs.
class VerticalGrid : public QTableView {
    Q_OBJECT
public:
    explicit VerticalGrid(QWidget* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) { m_model->setSourceModel(model); }
    // The rows shown, in order; a field's readOnly locks its value.
    void setFields(const QList<GridColumn>& fields);
    void setSourceRow(int row) { m_model->setSourceRow(row); }
    int sourceRow() const { return m_model->sourceRow(); }
    void setReadOnly(bool on) { m_model->setReadOnly(on); }

    VerticalGridModel* gridModel() const { return m_model; }
    QVariant value(const QString& field) const;
    bool setValue(const QString& field, const QVariant& value);
    QString displayText(const QString& field) const;
    // Opens the value editor of a field.
    void editField(const QString& field);

private:
    VerticalGridModel* m_model;
};

} // namespace ui
