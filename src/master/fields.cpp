/*
 * Shared editors and helpers for master cards and lists: named line edits, group-table datasets
 * with their combo, a combo that stores text, a VAT-state combo, a JPEG picture box, and
 * FieldBinder, which moves values between a card's widgets and its dataset's current row. The
 * custom widgets expose their value through a USER property, which FieldBinder reads and writes
 * when it has no special case for the widget type. Empty strings and empty byte arrays are read as
 * null, and store() compares with the value recorded at load() so unchanged columns are skipped.
 */
#include "master/fields.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "master/grup.h"
#include "store/datamodule.h"
#include "ui/errorbox.h"
#include "ui/filedialogs.h"
#include "ui/lookupcombo.h"
#include "ui/turkish.h"

#include <QBuffer>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QPainter>
#include <QPlainTextEdit>

namespace master {

namespace {

// Empty text and empty bytes become null, so a blank edit writes NULL rather than an empty value
// and compares equal to a null column.
QVariant normalized(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
        return QVariant();
    if (v.typeId() == QMetaType::QByteArray && v.toByteArray().isEmpty())
        return QVariant();
    return v;
}

// Two nulls are the same; a null and a non-null never are, even when the other is 0, so a column
// going from NULL to 0 counts as a change. Other values compare with QVariant equality.
bool same(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

QLineEdit* lineEdit(const char* name, int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

data::DataSet* openGroups(const QString& table, QObject* owner)
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    auto* ds = new data::DataSet(dm->IBDatabase, dm->Tr_List, owner);
    // The table name is pasted into the SQL text, not bound; collate pxw_turk gives the Turkish
    // name order.
    ds->setSelectSql(QStringLiteral("select pr_id, pr_name from %1 order by pr_name collate pxw_turk").arg(table));
    ds->setReadOnly(true);
    ds->open();
    // A group added from a card (or anywhere else) shows in the filter at once.
    QObject::connect(GroupTrees::instance(), &GroupTrees::saved, ds, [ds, table, owner](const QString& saved) {
        if (saved.compare(table, Qt::CaseInsensitive) == 0 && ds->isOpen())
            ui::guarded(qobject_cast<QWidget*>(owner), [ds] { ds->refresh(); });
    });
    return ds;
}

ui::LookupCombo* groupCombo(data::DataSet* groups, QWidget* parent, QObject* modelOwner)
{
    auto* box = new ui::LookupCombo(parent);
    box->setObjectName(QStringLiteral("cb_grup"));
    box->setClearable(true);
    // The model belongs to modelOwner, not the combo; PR_ID is the stored key and PR_NAME the
    // shown text.
    box->setLookupModel(new data::DataSetModel(groups, modelOwner), QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));
    return box;
}

// ---------------------------------------------------------------------------------------------

TextLookupCombo::TextLookupCombo(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    // Item 0 is the blank "no choice" entry; value(), setValue() and reload() rely on it being
    // first.
    addItem(QString());
}

void TextLookupCombo::setSource(data::DataSet* ds, const QString& field)
{
    // The previous source's signals are dropped so its later resets no longer rebuild this combo.
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    m_field = field;
    if (ds) {
        // Resets, row removals and posts of the source all rebuild the list.
        connect(ds, &data::DataSet::reset, this, &TextLookupCombo::reload);
        connect(ds, &data::DataSet::rowRemoved, this, &TextLookupCombo::reload);
        connect(ds, &data::DataSet::afterPost, this, &TextLookupCombo::reload);
    }
    reload();
}

void TextLookupCombo::reload()
{
    // The current choice is read before the rebuild and restored after it.
    const QVariant keep = value();
    QStringList names;
    if (m_ds && m_ds->isOpen()) {
        for (int r = 0; r < m_ds->rowCount(); ++r) {
            const QString n = m_ds->value(r, m_field).toString();
            // Empty and repeated texts are dropped: rows "KG", "ADET", "KG", "" give KG and ADET,
            // which are then sorted in Turkish order.
            if (!n.isEmpty() && !names.contains(n))
                names << n;
        }
    }
    const QCollator collator = ui::turkishCollator();
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    // Signals are blocked so the clear, refill and restore are not reported as changes of the
    // choice.
    const QSignalBlocker block(this);
    clear();
    addItem(QString());
    addItems(names);
    // A kept text that is no longer in the source is appended again by setValue.
    setValue(keep);
}

QVariant TextLookupCombo::value() const
{
    // The blank entry, or any entry with empty text, reads as null.
    return currentIndex() <= 0 || currentText().isEmpty() ? QVariant() : QVariant(currentText());
}

void TextLookupCombo::setValue(const QVariant& v)
{
    const QString text = v.toString();
    if (text.isEmpty()) {
        setCurrentIndex(0);
        return;
    }
    // The match is exact and case-sensitive; a text not in the list is appended and selected, so a
    // stored value that is no longer a definition still shows.
    int i = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) {
        addItem(text);
        i = count() - 1;
    }
    setCurrentIndex(i);
}

void TextLookupCombo::keyPressEvent(QKeyEvent* event)
{
    // In read-only mode every key is swallowed, Delete included.
    if (m_readOnly)
        return;
    if (event->key() == Qt::Key_Delete) {
        setCurrentIndex(0);
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TextLookupCombo::showPopup()
{
    if (!m_readOnly)
        QComboBox::showPopup();
}

// ---------------------------------------------------------------------------------------------

KdvDurumCombo::KdvDurumCombo(QWidget* parent)
    : QComboBox(parent)
{
    // Each item's index equals its code (1 at index 1, 2 at index 2); setValue depends on this.
    addItem(QString(), QVariant());
    addItem(QStringLiteral("HARİÇ"), 1);
    addItem(QStringLiteral("DAHİL"), 2);
}

QVariant KdvDurumCombo::value() const
{
    return currentIndex() <= 0 ? QVariant() : itemData(currentIndex());
}

void KdvDurumCombo::setValue(const QVariant& v)
{
    bool ok = false;
    const int code = v.toInt(&ok);
    // Example: "2" selects index 2 (DAHİL); 3, "x" or null select the blank entry.
    setCurrentIndex(!v.isNull() && ok && (code == 1 || code == 2) ? code : 0);
}

// ---------------------------------------------------------------------------------------------

PictureBox::PictureBox(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(80, 80);
    // Ignored size policy keeps the pixmap from driving the label's size; the picture is scaled to
    // the box instead.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setWordWrap(true);
}

void PictureBox::setHint(const QString& hint)
{
    m_hint = hint;
    showPicture();
}

void PictureBox::setValue(const QVariant& v)
{
    // The bytes are kept as given; if they do not decode, the pixmap stays null and the hint
    // shows, while value() still returns the bytes.
    m_jpeg = v.toByteArray();
    m_pixmap = QPixmap();
    if (!m_jpeg.isEmpty())
        m_pixmap.loadFromData(m_jpeg);
    showPicture();
}

bool PictureBox::loadFile(const QString& path)
{
    QImageReader reader(path);
    const QByteArray format = reader.format();
    QImage image = reader.read();
    // A file Qt cannot read as an image returns false before anything changes.
    if (image.isNull())
        return false;
    QByteArray bytes;
    // JPEG files are stored byte for byte, without re-encoding.
    if (format == "jpeg" || format == "jpg") {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        bytes = f.readAll();
    } else {
        // JPEG has no transparency: transparent parts become white rather than black.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, image);
        p.end();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The other formats are encoded as JPEG at quality 90; if encoding fails, false is
        // returned and the old picture stays.
        if (!flat.save(&buffer, "JPG", 90))
            return false;
    }
    setValue(bytes);
    // setValue() emits nothing; only loadFile() and clearPicture() emit pictureChanged, so the
    // signal marks the user's changes, not loads.
    emit pictureChanged();
    return true;
}

void PictureBox::clearPicture()
{
    setValue(QVariant());
    emit pictureChanged();
}

void PictureBox::chooseFile()
{
    ui::FileRequest request;
    request.caption = QStringLiteral("Resim Seç");
    request.filters = {QStringLiteral("Resimler (*.jpg *.jpeg *.png *.bmp *.gif)"), QStringLiteral("Tüm Dosyalar (*)")};
    const QString path = ui::FileDialogs::getOpenFileName(request, this);
    // A cancelled dialog gives an empty path and nothing happens; a file that does not load is
    // ignored without a message.
    if (!path.isEmpty())
        loadFile(path);
}

void PictureBox::showPicture()
{
    if (m_pixmap.isNull()) {
        setPixmap(QPixmap());
        setText(m_hint);
        return;
    }
    setText(QString());
    // The picture is fitted to the contents rectangle with its aspect ratio kept.
    setPixmap(m_pixmap.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // Only a picture needs rescaling; the hint text reflows by itself.
    if (!m_pixmap.isNull())
        showPicture();
}

void PictureBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* load = menu.addAction(loadText());
    QAction* clear = menu.addAction(clearText());
    // In read-only mode both entries show but are disabled; clearing is also disabled while the
    // box is empty.
    load->setEnabled(!m_readOnly);
    clear->setEnabled(!m_readOnly && !m_jpeg.isEmpty());
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == load)
        chooseFile();
    else if (chosen == clear)
        clearPicture();
}

// ---------------------------------------------------------------------------------------------

void FieldBinder::bind(QWidget* editor, const QString& field)
{
    // shown starts null and is set by load().
    m_bindings.append(Binding{editor, field, {}, {}, {}});
}

void FieldBinder::bindCheck(QCheckBox* box, const QString& field, const QString& on, const QString& off)
{
    m_bindings.append(Binding{box, field, on, off, {}});
}

QVariant FieldBinder::read(const Binding& b) const
{
    QWidget* w = b.editor;
    if (!w)
        return QVariant();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return normalized(memo->toPlainText());
    if (auto* box = qobject_cast<QCheckBox*>(w))
        return box->isChecked() ? b.on : b.off;
    const QMetaProperty p = w->metaObject()->userProperty();
    // A widget without a USER property reads as null.
    return p.isValid() ? normalized(p.read(w)) : QVariant();
}

void FieldBinder::write(Binding& b, const QVariant& v)
{
    QWidget* w = b.editor;
    if (!w)
        return;
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        memo->setPlainText(v.toString());
        return;
    }
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        // Any value other than the on text unchecks, null included.
        box->setChecked(v.toString() == b.on);
        return;
    }
    // A QLineEdit takes this path only when its USER property is "text", so a subclass with
    // another USER property goes through that property below. The cursor is set to the start so
    // long text shows from its beginning.
    if (auto* line = qobject_cast<QLineEdit*>(w); line && w->metaObject()->userProperty().name() == QByteArray("text")) {
        line->setText(v.toString());
        line->setCursorPosition(0);
        return;
    }
    const QMetaProperty p = w->metaObject()->userProperty();
    if (p.isValid())
        p.write(w, v);
}

void FieldBinder::load(const data::DataSet* ds)
{
    for (Binding& b : m_bindings) {
        // With no dataset or no current row, every editor is set to null.
        const QVariant v = ds && ds->currentRow() >= 0 ? ds->value(b.field) : QVariant();
        write(b, v);
        // shown records what the editor reads back, not the raw column, so an empty column becomes
        // null here and store() compares like with like.
        b.shown = read(b);
    }
}

// Example: a column loaded as "ABC" and edited to "ABD" is written once, and shown becomes "ABD",
// so a second store() writes nothing.
void FieldBinder::store(data::DataSet* ds)
{
    for (Binding& b : m_bindings) {
        const QVariant v = read(b);
        if (same(v, b.shown))
            continue;
        ds->setValue(b.field, v);
        b.shown = v;
    }
}

void FieldBinder::setReadOnly(bool on)
{
    for (const Binding& b : m_bindings) {
        QWidget* w = b.editor;
        if (!w)
            continue;
        // Each type gets its own read-only switch; a TextLookupCombo is also disabled, and any
        // other widget, such as a check box or KdvDurumCombo, is only disabled.
        if (auto* line = qobject_cast<QLineEdit*>(w))
            line->setReadOnly(on);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
            memo->setReadOnly(on);
        else if (auto* lookup = qobject_cast<ui::LookupCombo*>(w))
            lookup->setReadOnly(on);
        else if (auto* text = qobject_cast<TextLookupCombo*>(w)) {
            text->setReadOnly(on);
            text->setEnabled(!on);
        } else if (auto* pic = qobject_cast<PictureBox*>(w))
            pic->setReadOnly(on);
        else
            w->setEnabled(!on);
    }
}

QWidget* FieldBinder::editorOf(const QString& field) const
{
    for (const Binding& b : m_bindings) {
        // The match is case-insensitive; the first binding of the field wins, and null is returned
        // when none matches.
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            return b.editor;
    }
    return nullptr;
}

} // namespace master
