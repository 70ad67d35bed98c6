#pragma once
#include "data/dataset.h"
#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QVariant>

class QCheckBox;
class QLineEdit;

namespace data {
class DataSet;
}

namespace ui {
class LookupCombo;
}

namespace master {

QLineEdit* lineEdit(const char* name, int maxLength, QWidget* parent);

// The rows of a group table (stok_grup, cari_grup) by name in Turkish order, read-only in the
// list transaction, open; for a filter's group choice.
data::DataSet* openGroups(const QString& table, QObject* owner);
// The filters' clearable "cb_grup" over openGroups() rows.
ui::LookupCombo* groupCombo(data::DataSet* groups, QWidget* parent, QObject* modelOwner);

// A drop-down that stores a definition's text (unit, brand, shelf ...) rather than its key.
// The list comes from one column of a definitions dataset; a stored text that is no longer in
// the list (renamed or deleted meanwhile) still shows. Delete clears the choice.
class TextLookupCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue USER true)
public:
    explicit TextLookupCombo(QWidget* parent = nullptr);
    void setSource(data::DataSet* ds, const QString& field);
    void reload();
    QVariant value() const;
    void setValue(const QVariant& value);
    void setReadOnly(bool on) { m_readOnly = on; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showPopup() override;

private:
    QPointer<data::DataSet> m_ds;
    QString m_field;
    bool m_readOnly = false;
};

// "HARİÇ" (1) or "DAHİL" (2): the VAT state of a price.
class KdvDurumCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue USER true)
public:
    explicit KdvDurumCombo(QWidget* parent = nullptr);
    QVariant value() const;
    void setValue(const QVariant& value);
};

// A picture held as JPEG bytes, shown scaled to the box. Pictures are loaded and cleared from
// its context menu; any picture Qt reads is accepted and stored as JPEG.
class PictureBox : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue USER true)
public:
    explicit PictureBox(QWidget* parent = nullptr);
    QVariant value() const { return m_jpeg.isEmpty() ? QVariant() : QVariant(m_jpeg); }
    void setValue(const QVariant& value);
    // False (and no change) when the file is not a picture.
    bool loadFile(const QString& path);
    void clearPicture();
    void setReadOnly(bool on) { m_readOnly = on; }
    bool isReadOnly() const { return m_readOnly; }
    // The hint shown while the box is empty.
    void setHint(const QString& hint);

    // Context menu entries.
    static QString loadText() { return QStringLiteral("Resim Yükle..."); }
    static QString clearText() { return QStringLiteral("Resmi Temizle"); }
    // What the context menu's load entry does: asks for a file and loads it.
    void chooseFile();

signals:
    void pictureChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void showPicture();

    QByteArray m_jpeg;
    QPixmap m_pixmap;
    QString m_hint;
    bool m_readOnly = false;
};

// Binds editors of a card to the columns of its dataset's current row. load() shows the row;
// store() writes back only the columns whose editor the user changed since the last load(), so
// a save never touches a column the card did not change.
class FieldBinder {
public:
    // Any widget whose USER property holds the value (QLineEdit, NumberEdit, LookupCombo, the
    // combos and picture box above, QPlainTextEdit by its text). A check box stores the given
    // texts for checked and unchecked.
    void bind(QWidget* editor, const QString& field);
    void bindCheck(QCheckBox* box, const QString& field, const QString& on, const QString& off);

    void load(const data::DataSet* ds);
    void store(data::DataSet* ds);
    void setReadOnly(bool on);
    QWidget* editorOf(const QString& field) const;

private:
    struct Binding {
        QPointer<QWidget> editor;
        QString field;
        QString on, off;
        QVariant shown;
    };
    QVariant read(const Binding& b) const;
    void write(Binding& b, const QVariant& v);

    QList<Binding> m_bindings;
};

} // namespace master
