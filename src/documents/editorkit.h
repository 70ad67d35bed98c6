#pragma once
#include "data/dataset.h"
#include "data/datasetmodel.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTimeEdit;
class QWidget;

namespace ui {
class DateEdit;
class LookupCombo;
class NumberEdit;
} // namespace ui

namespace documents {

class Document;

// What every document editor needs between its widgets and its Document: header editors that
// write their column through the document as soon as the user finishes with them, and a line
// model whose cell edits go through the document too. Errors stop at the widget kit's edge:
// the box shows and the editor shows the stored value again.
class HeaderBinder : public QObject {
    Q_OBJECT
public:
    HeaderBinder(Document* doc, QWidget* owner);

    enum class Write {
        Plain,  // setHeaderValue
        Amount, // setAmountValue: the lines are re-posted
    };
    void bind(QLineEdit* edit, const QString& field);
    // `maxLength` > 0: typing and pasting stop at the column's width.
    void bind(QPlainTextEdit* edit, const QString& field, int maxLength = 0);
    void bind(ui::NumberEdit* edit, const QString& field, Write write = Write::Plain);
    void bind(ui::DateEdit* edit, const QString& field);
    void bind(QTimeEdit* edit, const QString& field);
    void bind(ui::LookupCombo* box, const QString& field);
    // "True" / "False" texts.
    void bindCheck(QCheckBox* box, const QString& field);
    // Read-only figures the database computes (totals).
    void bindShown(ui::NumberEdit* edit, const QString& field);
    // A column whose write the editor does itself (e.g. the closed-invoice pair).
    void setWriter(const QString& field, std::function<void(const QVariant&)> writer);

    // Shows the header's current values.
    void load();
    void setReadOnly(bool on);
    QWidget* editorOf(const QString& field) const;

signals:
    // A column was written (and the header read back).
    void written(const QString& field);

private:
    struct Binding {
        QPointer<QWidget> editor;
        QString field;
        Write write = Write::Plain;
        bool shownOnly = false;
    };
    void commit(const QString& field, const QVariant& value);
    QVariant stored(const QString& field) const;
    void show(const Binding& b);

    Document* m_doc;
    QWidget* m_owner;
    QList<Binding> m_bindings;
    QHash<QString, std::function<void(const QVariant&)>> m_writers;
    bool m_loading = false;
};

// The lines of a document for a grid: cell edits are written through the document (and read
// back); only the named columns can be edited, and a row whose `lockedBy` column holds a key
// (a line taken from a dispatch note) keeps `lockedFields` as well and is drawn in red.
class LinesModel : public data::DataSetModel {
    Q_OBJECT
public:
    LinesModel(Document* doc, QWidget* owner);
    void setEditableFields(const QStringList& fields) { m_editable = QSet<QString>(fields.begin(), fields.end()); }
    void setLock(const QString& lockedBy, const QStringList& lockedFields);
    // Rows drawn in red besides the locked ones (an order line no longer waiting).
    void setHighlight(std::function<bool(const data::DataSet*, int row)> red) { m_red = std::move(red); }

    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    bool lockedRow(int row) const;
    QString fieldOf(const QModelIndex& index) const;

    Document* m_doc;
    QWidget* m_owner;
    QSet<QString> m_editable;
    QString m_lockedBy;
    QSet<QString> m_lockedFields;
    std::function<bool(const data::DataSet*, int)> m_red;
};

} // namespace documents
