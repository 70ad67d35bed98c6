/*
 * Implements a dialog for editing report templates: a toolbar, a scrollable DesignCanvas that
 * draws the current page's bands and items, a property panel rebuilt for whatever is selected, and
 * a tree of data fields and variables to insert. Each edit builds a changed copy of the whole
 * Template and passes it to commit, which pushes a TemplateCommand; the undo stack's redo then
 * calls restoreState, which installs the copy, relays out the canvas and refreshes the panel.
 * During a mouse drag the canvas shows changes through restoreState alone and records one undo
 * step on release. The undo stack's clean state decides whether closing asks to save.
 */
#include "report/designer.h"

#include "report/barcode.h"
#include "report/previewdialog.h"
#include "ui/filedialogs.h"
#include "ui/messageservice.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QMouseEvent>

namespace report {

namespace {

// Height in pixels of the caption strip drawn above each band body; it does not scale with zoom.
constexpr double kCaptionPx = 16;
// Vertical pixel gap above the first band and after each band body.
constexpr double kGapPx = 4;
// Half the side of a square resize handle in pixels; handleAt also uses it as the hit tolerance,
// plus one pixel.
constexpr double kHandlePx = 4;
constexpr double kStep = 0.5;      // arrow key step, mm
constexpr double kFineStep = 0.1;  // with Ctrl
constexpr double kMinSize = 1;     // mm

// Undo step that holds two full template snapshots and the selection before and after, so undo and
// redo simply reinstall a snapshot through Designer::restoreState.
class TemplateCommand : public QUndoCommand {
public:
    TemplateCommand(Designer* d, Template before, Template after, Designer::Selection selBefore,
                    Designer::Selection selAfter, const QString& text, int id)
        : QUndoCommand(text), d_(d), before_(std::move(before)), after_(std::move(after)), selBefore_(selBefore),
          selAfter_(selAfter), id_(id)
    {
    }
    // Puts back the template and selection that were current when the command was created.
    void undo() override { d_->restoreState(before_, selBefore_); }
    // QUndoStack::push calls redo at once, so this is also the path by which each committed edit
    // first takes effect.
    void redo() override { d_->restoreState(after_, selAfter_); }
    // QUndoStack tries mergeWith only on consecutive commands with equal ids, which makes the
    // static_cast in mergeWith rely on every command on this stack being a TemplateCommand.
    int id() const override { return id_; }
    // Folds a following edit into this step: before_ stays, after_ and selAfter_ take the newer
    // values. Typing "ab" into a name field pushes two MergeText commands; the second merges, so
    // one undo returns to the text before either key.
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* o = static_cast<const TemplateCommand*>(other);
        // Merging needs the next edit to start from the selection this one ended on, so editing
        // another object or band starts a new undo step even with the same merge id.
        if (o->selBefore_ != selAfter_)
            return false;
        after_ = o->after_;
        selAfter_ = o->selAfter_;
        return true;
    }

private:
    Designer* d_;
    Template before_, after_;
    Designer::Selection selBefore_, selAfter_;
    int id_;
};

// Merge ids of the property panel: typing in one field stays one undo step.
enum MergeId { MergeText = 1, MergeGeometry, MergeStyle, MergeBand, MergePage, MergeKeys };

// Picks the text for a barcode preview on the canvas: the item's own data when it is a literal, or
// a fixed sample per barcode type when the data is blank or holds a bracketed field expression
// that only has a value at render time.
QString sampleBarcode(const Item& it)
{
    if (!it.data.contains(QLatin1Char('[')) && !it.data.trimmed().isEmpty())
        return it.data;
    switch (it.barcode) {
    case BarcodeType::Ean13: return QStringLiteral("8690000000012");
    case BarcodeType::Ean8: return QStringLiteral("96385074");
    case BarcodeType::Code128: return QStringLiteral("ROZUZA-128");
    }
    // Reached only for a BarcodeType not handled in the switch.
    return {};
}

// Creates a spin box for millimetre values with one decimal and a 0.5 mm step; the default range
// is -1000 to 2000 mm.
QDoubleSpinBox* mmBox(QWidget* parent, double value, double min = -1000, double max = 2000)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(min, max);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    // Without keyboard tracking, valueChanged fires when editing finishes or the arrows step, not
    // on every typed digit, so typing "12.5" makes one commit rather than one per character.
    box->setKeyboardTracking(false);
    return box;
}

} // namespace

// ---------------------------------------------------------------- Designer

Designer::Designer(QWidget* parent) : QDialog(parent)
{
    // Object names here and in the panel let other code look widgets up by name, as
    // DesignCanvas::mouseDoubleClickEvent does with "ed_metin".
    setObjectName(QStringLiteral("Frm_Tasarim"));
    setWindowTitle(QStringLiteral("Çıktı Tasarla"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    undo_ = new QUndoStack(this);
    // Starts from a blank template so page() has something to index before setTemplate is called.
    tpl_ = Template::blank();
    // confirmClose asks through this callable, so the question it shows can be replaced without
    // touching the close logic; it offers Yes, No and Cancel.
    askSave_ = [this](const QString& text) {
        return ui::MessageService::show(QStringLiteral("Onay"), text, ui::MessageIcon::Information,
                                        ui::MessageButton::Yes | ui::MessageButton::No | ui::MessageButton::Cancel, this);
    };
    // Built last because buildUi creates the canvas and panel that read tpl_ and the undo stack
    // set above.
    buildUi();
}

Designer::~Designer()
{
    // The stack outlives this object's own part of destruction and signals on the way out.
    undo_->disconnect(this);
}

void Designer::buildUi()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tb_tasarim"));
    // Adds a named toolbar action, gives it a shortcut only when one is passed, and connects it to
    // fn with this dialog as context.
    const auto action = [this, bar](const char* name, const QString& text, const QKeySequence& key, auto fn) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    action("ac_kaydet", QStringLiteral("Kaydet"), QKeySequence::Save, [this] { save(); });
    action("ac_farkli_kaydet", QStringLiteral("Farklı Kaydet"), QKeySequence(), [this] {
        ui::FileRequest request;
        request.caption = QStringLiteral("Farklı Kaydet");
        request.directory = path_;
        request.filters = QStringList{QStringLiteral("Rapor Tasarım (*.fr3)")};
        const QString p = ui::FileDialogs::getSaveFileName(request, this);
        if (!p.isEmpty())
            saveAs(p);
    });
    action("ac_onizleme", QStringLiteral("Önizleme"), QKeySequence(Qt::Key_F5), [this] { preview(); });
    bar->addSeparator();
    // The stack's own undo and redo actions enable or disable themselves and update their text as
    // the stack changes.
    QAction* undoAction = undo_->createUndoAction(this, QStringLiteral("Geri Al"));
    undoAction->setObjectName(QStringLiteral("ac_geri_al"));
    undoAction->setShortcut(QKeySequence::Undo);
    QAction* redoAction = undo_->createRedoAction(this, QStringLiteral("Yinele"));
    redoAction->setObjectName(QStringLiteral("ac_yinele"));
    redoAction->setShortcut(QKeySequence::Redo);
    bar->addAction(undoAction);
    bar->addAction(redoAction);
    bar->addSeparator();
    // Returns a slot that adds an item of the given type into the selected band, or into the first
    // band when none is selected; with no bands on the page it does nothing. New text items get a
    // placeholder text.
    const auto adder = [this](ItemType type) {
        return [this, type] {
            const int band = sel_.band >= 0 ? sel_.band : (page().bands.isEmpty() ? -1 : 0);
            if (band >= 0)
                addItem(type, band, QPointF(0, 0), type == ItemType::Text ? QStringLiteral("Metin") : QString());
        };
    };
    action("ac_metin", QStringLiteral("Metin"), QKeySequence(), adder(ItemType::Text));
    action("ac_cizgi", QStringLiteral("Çizgi"), QKeySequence(), adder(ItemType::Line));
    action("ac_dikdortgen", QStringLiteral("Dikdörtgen"), QKeySequence(), adder(ItemType::Rect));
    action("ac_resim", QStringLiteral("Resim"), QKeySequence(), adder(ItemType::Picture));
    action("ac_barkod", QStringLiteral("Barkod"), QKeySequence(), adder(ItemType::Barcode));
    action("ac_sil", QStringLiteral("Sil"), QKeySequence(), [this] { deleteSelection(); });
    bar->addSeparator();
    auto* bandButton = new QToolButton(this);
    bandButton->setObjectName(QStringLiteral("bt_bant_ekle"));
    bandButton->setText(QStringLiteral("Bant Ekle"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto* bandMenu = new QMenu(bandButton);
    // Walks BandType from ReportTitle to PageFooter by integer value, so every type between them
    // is expected to be a valid enumerator in that order.
    for (int t = int(BandType::ReportTitle); t <= int(BandType::PageFooter); ++t) {
        const auto type = BandType(t);
        bandMenu->addAction(bandTypeCaption(type), this, [this, type] { addBand(type); });
    }
    bandButton->setMenu(bandMenu);
    bar->addWidget(bandButton);
    action("ac_bant_yukari", QStringLiteral("Bant Yukarı"), QKeySequence(), [this] { moveBand(sel_.band, -1); });
    action("ac_bant_asagi", QStringLiteral("Bant Aşağı"), QKeySequence(), [this] { moveBand(sel_.band, +1); });
    action("ac_bant_sil", QStringLiteral("Bant Sil"), QKeySequence(), [this] { removeBand(sel_.band); });
    bar->addSeparator();
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("cb_yakinlastir"));
    // Each entry stores its zoom factor as item data: the "%150" entry carries 1.5, which the
    // activated handler passes to setZoom.
    for (int z : {50, 75, 100, 150, 200})
        zoomBox_->addItem(QStringLiteral("%%1").arg(z), z / 100.0);
    // Index 2 is the 100 % entry, matching the canvas's starting zoom.
    zoomBox_->setCurrentIndex(2);
    connect(zoomBox_, &QComboBox::activated, this,
            [this](int i) { canvas_->setZoom(zoomBox_->itemData(i).toDouble()); });
    bar->addWidget(zoomBox_);
    bar->addSeparator();
    action("ac_kapat", QStringLiteral("Kapat"), QKeySequence(), [this] { close(); });

    // The canvas keeps a pointer to this dialog and reads page() and selection() from it, so it is
    // created after tpl_ is set.
    canvas_ = new DesignCanvas(this);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(canvas_);
    scroll_->setBackgroundRole(QPalette::Dark);

    fields_ = new QTreeWidget(this);
    fields_->setObjectName(QStringLiteral("tv_alanlar"));
    fields_->setHeaderLabel(QStringLiteral("Alanlar"));
    fields_->setDragEnabled(true);
    fields_->setDragDropMode(QAbstractItemView::DragOnly);
    connect(fields_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString expr = item->data(0, Qt::UserRole).toString();
        if (!expr.isEmpty())
            insertField(expr);
    });

    panel_ = new QWidget(this);
    panelHost_ = new QVBoxLayout(panel_);
    panelHost_->setContentsMargins(0, 0, 0, 0);
    // The stretch keeps the property form at the top; rebuildPanel always swaps the widget at
    // index 0 and leaves the stretch after it.
    panelHost_->addStretch(1);
    auto* panelScroll = new QScrollArea(this);
    panelScroll->setWidget(panel_);
    panelScroll->setWidgetResizable(true);

    auto* side = new QSplitter(Qt::Vertical, this);
    side->addWidget(panelScroll);
    side->addWidget(fields_);
    side->setStretchFactor(0, 3);
    side->setStretchFactor(1, 2);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(scroll_);
    split->addWidget(side);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    split->setSizes({900, 380});
    side->setSizes({560, 260});

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lb_durum"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(bar);
    layout->addWidget(split, 1);
    layout->addWidget(status_);
    resize(1200, 800);

    // Marks the window title with " *" whenever the stack leaves its clean index and removes it
    // when undo or save returns there.
    connect(undo_, &QUndoStack::cleanChanged, this, [this] {
        setWindowTitle(QStringLiteral("Çıktı Tasarla - %1%2").arg(QFileInfo(path_).fileName(),
                                                                   isModified() ? QStringLiteral(" *") : QString()));
    });
    // Fills the panel with the page editors, since nothing is selected yet.
    rebuildPanel();
}

// Loads a template as the new starting point: page 0, nothing selected and an empty undo history,
// so the loaded state counts as unmodified.
void Designer::setTemplate(const Template& tpl, const QString& path)
{
    tpl_ = tpl;
    // page() indexes pages[page_], so a template with no pages gets one empty page before page_ is
    // reset to 0.
    if (tpl_.pages.isEmpty())
        tpl_.pages.append(Page{});
    path_ = path;
    page_ = 0;
    sel_ = {};
    // After clear the stack is clean, so isModified is false until the next edit.
    undo_->clear();
    saved_ = false;
    setWindowTitle(QStringLiteral("Çıktı Tasarla - %1").arg(QFileInfo(path).fileName()));
    // The new template may have different bands and page size, so the canvas geometry is
    // recomputed before the panel reads the selection.
    canvas_->relayout();
    rebuildPanel();
}

// Both setters keep the value and refill the field tree, which lists the sources' fields and the
// variable names together.
void Designer::setSources(const SourceRegistry& sources)
{
    sources_ = sources;
    rebuildFields();
}

void Designer::setVariableNames(const QStringList& names)
{
    variableNames_ = names;
    rebuildFields();
}

// Modified means the undo stack is away from its clean index, so undoing back to the last save
// also counts as unmodified.
bool Designer::isModified() const
{
    return !undo_->isClean();
}

// Normalises the request before storing it: a band out of range drops to the page selection
// {-1,-1}, an item out of range drops to the band alone. On a band with 3 items, select(2, 5)
// becomes {2,-1}.
void Designer::select(int band, int item)
{
    if (band < 0 || band >= page().bands.size())
        band = item = -1;
    else if (item >= page().bands[band].items.size())
        item = -1;
    const Selection s{band, item};
    // Returning early on an unchanged selection avoids rebuilding the panel, which would replace
    // the editor widgets and drop their focus.
    if (s == sel_)
        return;
    sel_ = s;
    canvas_->update();
    rebuildPanel();
    emit selectionChanged();
}

// Installs a template snapshot and selection without touching the undo stack; used by
// TemplateCommand and by the canvas for live drag feedback.
void Designer::restoreState(const Template& tpl, Selection sel)
{
    tpl_ = tpl;
    // Keeps the current page index inside the snapshot's page list in case it has fewer pages.
    page_ = std::clamp(page_, 0, int(tpl_.pages.size()) - 1);
    sel_ = sel;
    canvas_->relayout();
    // While a panel editor is writing its own change, the panel is left as it is so the widget
    // being typed into survives with its focus and cursor; the flag is set by the edit wrappers in
    // rebuildPanel.
    if (!panelBusy_)
        rebuildPanel();
    emit selectionChanged();
}

// Turns an edit into an undo step. Nothing is pushed when neither template nor selection changes,
// so a drag that ends where it started adds no step.
void Designer::commit(const Template& after, const QString& text, Selection selAfter, int mergeId)
{
    if (after == tpl_ && selAfter == sel_)
        return;
    // The command is built from the current tpl_ and sel_ as its before state; push then runs
    // redo, which installs after and selAfter.
    undo_->push(new TemplateCommand(this, tpl_, after, sel_, selAfter, text, mergeId));
}

// The replace helpers copy the whole template, change one item, band or the page, and commit; band
// and item indices are expected to be valid for the current page.
void Designer::replaceItem(int band, int item, const Item& value, int mergeId)
{
    Template t = tpl_;
    t.pages[page_].bands[band].items[item] = value;
    // An item edit ends with that item selected; a band edit selects the band and a page edit
    // keeps the selection.
    commit(t, QStringLiteral("Nesne değişikliği"), {band, item}, mergeId);
}

void Designer::replaceBand(int band, const Band& value, int mergeId)
{
    Template t = tpl_;
    t.pages[page_].bands[band] = value;
    commit(t, QStringLiteral("Bant değişikliği"), {band, -1}, mergeId);
}

void Designer::replacePage(const Page& value, int mergeId)
{
    Template t = tpl_;
    t.pages[page_] = value;
    commit(t, QStringLiteral("Sayfa değişikliği"), sel_, mergeId);
}

void Designer::setTitle(const QString& title)
{
    Template t = tpl_;
    t.title = title;
    // Shares MergePage with the page editors, so typing a title merges with the previous page edit
    // when the selection has not moved.
    commit(t, QStringLiteral("Başlık"), sel_, MergePage);
}

// Nudges the selected item from the keyboard; positions are floored at -500 mm. Repeated presses
// merge into one undo step through MergeKeys while the selection stays the same.
void Designer::moveSelection(double dx, double dy)
{
    if (sel_.item < 0)
        return;
    Item it = page().bands[sel_.band].items[sel_.item];
    it.x = std::max(-500.0, it.x + dx);
    it.y = std::max(-500.0, it.y + dy);
    replaceItem(sel_.band, sel_.item, it, MergeKeys);
}

void Designer::resizeSelection(double dw, double dh)
{
    if (sel_.item < 0)
        return;
    Item it = page().bands[sel_.band].items[sel_.item];
    // Lines may shrink to zero width or height, since a horizontal line has no height; other items
    // keep at least kMinSize.
    it.width = std::max(it.type == ItemType::Line ? 0.0 : kMinSize, it.width + dw);
    it.height = std::max(it.type == ItemType::Line ? 0.0 : kMinSize, it.height + dh);
    replaceItem(sel_.band, sel_.item, it, MergeKeys);
}

// Adds an item to a band and selects it, returning its new index, or -1 when the band does not
// exist. Negative drop positions are clamped to 0.
int Designer::addItem(ItemType type, int band, QPointF pos, const QString& text)
{
    if (band < 0 || band >= page().bands.size())
        return -1;
    Template t = tpl_;
    Band& b = t.pages[page_].bands[band];
    Item it;
    it.type = type;
    it.x = std::max(0.0, pos.x());
    it.y = std::max(0.0, pos.y());
    switch (type) {
    // Text items keep the default size of Item; the other types get a fixed starting size in
    // millimetres.
    case ItemType::Text: it.text = text; break;
    case ItemType::Line: it.width = 50; it.height = 0; break;
    case ItemType::Rect: it.width = 40; it.height = 10; break;
    case ItemType::Picture: it.width = 25; it.height = 25; break;
    case ItemType::Barcode: it.width = 40; it.height = 15; it.data = text; break;
    }
    // Pulls the item up so it fits inside the band where possible: in a 15 mm band a 10 mm high
    // rectangle dropped at y = 12 ends at y = 5; one taller than the band goes to y = 0.
    it.y = std::min(it.y, std::max(0.0, b.height - it.height));
    b.items.append(it);
    const int index = int(b.items.size()) - 1;
    commit(t, QStringLiteral("Nesne ekle"), {band, index});
    return index;
}

// Deletes the selected item, or the selected band when no item is selected; with nothing selected
// it does nothing.
void Designer::deleteSelection()
{
    if (sel_.band < 0)
        return;
    if (sel_.item < 0) {
        removeBand(sel_.band);
        return;
    }
    Template t = tpl_;
    t.pages[page_].bands[sel_.band].items.removeAt(sel_.item);
    // The band that held the item stays selected.
    commit(t, QStringLiteral("Nesne sil"), {sel_.band, -1});
}

// Inserts a new band and selects it, returning its index. Data bands start 6 mm high and the
// others 10 mm.
int Designer::addBand(BandType type)
{
    Template t = tpl_;
    QList<Band>& bands = t.pages[page_].bands;
    Band b;
    b.type = type;
    b.height = type == BandType::MasterData || type == BandType::DetailData ? 6 : 10;
    // After the selected band when there is one, else where the type belongs.
    int at = int(bands.size());
    // With a band selected, the new band goes right after it regardless of type.
    if (sel_.band >= 0) {
        at = sel_.band + 1;
    } else {
        // Otherwise it goes before the first band whose bandOrder is greater than the new type's,
        // or at the end when no such band exists, so bands of the same type keep their insertion
        // order.
        for (int i = 0; i < bands.size(); ++i)
            if (bandOrder(bands[i].type) > bandOrder(type)) {
                at = i;
                break;
            }
    }
    bands.insert(at, b);
    commit(t, QStringLiteral("Bant ekle"), {at, -1});
    return at;
}

void Designer::removeBand(int band)
{
    if (band < 0 || band >= page().bands.size())
        return;
    Template t = tpl_;
    t.pages[page_].bands.removeAt(band);
    // The selection resets to the page, since the removed band's index may now belong to another
    // band or be out of range.
    commit(t, QStringLiteral("Bant sil"), {});
}

// Swaps a band with its neighbour delta places away; out-of-range moves do nothing, and the
// selection follows the moved band.
void Designer::moveBand(int band, int delta)
{
    const int to = band + delta;
    if (band < 0 || to < 0 || to >= page().bands.size())
        return;
    Template t = tpl_;
    t.pages[page_].bands.swapItemsAt(band, to);
    commit(t, QStringLiteral("Bant taşı"), {to, -1});
}

// Saves to the current path; without one it only records the error in error_ and returns false,
// without showing it in the status line.
bool Designer::save()
{
    if (path_.isEmpty()) {
        error_ = QStringLiteral("Dosya adı yok.");
        return false;
    }
    return saveAs(path_);
}

bool Designer::saveAs(const QString& path)
{
    // On failure the path, the saved flag and the clean state stay as they were, and the error
    // text goes to the status line.
    if (!tpl_.save(path, &error_)) {
        status_->setText(error_);
        return false;
    }
    path_ = path;
    saved_ = true;
    // Marking the stack clean fires cleanChanged, which drops the " *" from the window title.
    undo_->setClean();
    status_->setText(QStringLiteral("Kaydedildi: %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

// Renders the current template, even when unsaved, with the registered sources and options, and
// shows it modally; render warnings are joined into the status line and an empty list clears it.
void Designer::preview()
{
    QStringList warnings;
    Document doc = report::render(tpl_, sources_, options_, &warnings);
    status_->setText(warnings.isEmpty() ? QString() : warnings.join(QStringLiteral("; ")));
    PreviewDialog dialog(std::move(doc), this);
    dialog.exec();
}

// Returns whether the dialog may close. An unmodified template closes without asking.
bool Designer::confirmClose()
{
    if (!isModified())
        return true;
    // Yes saves, No drops the changes, anything else stays in the designer.
    const ui::MessageButton answer = askSave_(QStringLiteral("Değişiklikler kaydedilsin mi?"));
    if (answer == ui::MessageButton::Yes)
        return save();
    return answer == ui::MessageButton::No;
}

// Closing the window and QDialog::reject, which Esc triggers, both go through confirmClose, so
// each way out asks about unsaved changes.
void Designer::closeEvent(QCloseEvent* event)
{
    if (confirmClose())
        event->accept();
    else
        event->ignore();
}

void Designer::reject()
{
    if (confirmClose())
        QDialog::reject();
}

// Rebuilds the tree from scratch: one node per source with its fields, then a variables node with
// the built-in names followed by the names from setVariableNames.
void Designer::rebuildFields()
{
    fields_->clear();
    for (const QString& name : sources_.names()) {
        auto* top = new QTreeWidgetItem(fields_, {name});
        // Group nodes are only enabled, not selectable or draggable, and carry no expression, so
        // double-clicking or dropping them inserts nothing.
        top->setFlags(Qt::ItemIsEnabled);
        if (const auto source = sources_.find(name))
            for (const QString& f : source->fieldNames()) {
                auto* child = new QTreeWidgetItem(top, {f});
                // Each field row stores the expression it inserts, in the form [source.field];
                // variables use [name].
                child->setData(0, Qt::UserRole, QStringLiteral("[%1.%2]").arg(name, f));
            }
    }
    auto* vars = new QTreeWidgetItem(fields_, {QStringLiteral("Değişkenler")});
    vars->setFlags(Qt::ItemIsEnabled);
    const QStringList builtins = {QStringLiteral("Page"), QStringLiteral("Pages"), QStringLiteral("Date"),
                                  QStringLiteral("Time"), QStringLiteral("Line")};
    for (const QString& v : builtins + variableNames_) {
        auto* child = new QTreeWidgetItem(vars, {v});
        child->setData(0, Qt::UserRole, QStringLiteral("[%1]").arg(v));
    }
    fields_->expandAll();
}

// Inserts a field expression: appended to the text of the selected text item, otherwise as a new
// text item at the top left of the selected band; with no band selected nothing happens.
void Designer::insertField(const QString& expression)
{
    if (sel_.item >= 0 && page().bands[sel_.band].items[sel_.item].type == ItemType::Text) {
        Item it = page().bands[sel_.band].items[sel_.item];
        it.text += expression;
        replaceItem(sel_.band, sel_.item, it);
        return;
    }
    if (sel_.band >= 0)
        addItem(ItemType::Text, sel_.band, QPointF(0, 0), expression);
}

// Builds the property editors for what is selected: an object, a band or the page.
void Designer::rebuildPanel()
{
    // The form host, when present, is the first entry of panelHost_, ahead of the stretch added in
    // buildUi.
    QWidget* old = panelHost_->count() ? panelHost_->itemAt(0)->widget() : nullptr;
    if (old) {
        panelHost_->removeWidget(old);
        // Hidden at once and freed later by the event loop, so the old widgets disappear now but
        // are not deleted while their events may still be in progress.
        old->hide();
        old->deleteLater();
    }
    auto* host = new QWidget(panel_);
    auto* form = new QFormLayout(host);
    panelHost_->insertWidget(0, host);

    // Every editor writes through one of these, so a change is one undo step.
    const int bandIndex = sel_.band, itemIndex = sel_.item;
    // Wraps a field change into a slot: it checks the captured indices still exist, copies the
    // item, applies change and commits with the given merge id. panelBusy_ stops restoreState from
    // rebuilding the panel under the editor that is still sending its signal.
    const auto editItem = [this, bandIndex, itemIndex](int merge, auto change) {
        return [this, bandIndex, itemIndex, merge, change](auto value) {
            if (bandIndex >= page().bands.size() || itemIndex >= page().bands[bandIndex].items.size())
                return;
            Item it = page().bands[bandIndex].items[itemIndex];
            change(it, value);
            panelBusy_ = true;
            replaceItem(bandIndex, itemIndex, it, merge);
            panelBusy_ = false;
            canvas_->update();
        };
    };
    // Same wrapper for the selected band; it relays out the canvas afterwards because a band
    // height change moves every band below it.
    const auto editBand = [this, bandIndex](auto change) {
        return [this, bandIndex, change](auto value) {
            if (bandIndex >= page().bands.size())
                return;
            Band b = page().bands[bandIndex];
            change(b, value);
            panelBusy_ = true;
            replaceBand(bandIndex, b, MergeBand);
            panelBusy_ = false;
            canvas_->relayout();
        };
    };
    // Same wrapper for the current page; paper, orientation and margins change the canvas width
    // and guides, hence the relayout.
    const auto editPage = [this](auto change) {
        return [this, change](auto value) {
            Page p = page();
            change(p, value);
            panelBusy_ = true;
            replacePage(p, MergePage);
            panelBusy_ = false;
            canvas_->relayout();
        };
    };
    const auto check = [host](const QString& text, bool value) {
        auto* c = new QCheckBox(text, host);
        c->setChecked(value);
        return c;
    };
    const auto line = [host](const QString& value, const char* name) {
        auto* e = new QLineEdit(value, host);
        e->setObjectName(QLatin1String(name));
        return e;
    };

    // Each editor below is given its current value before its signal is connected, and combo boxes
    // use activated, which fires only on user choices, so building the panel pushes no undo step.
    if (itemIndex >= 0) {
        const Item it = page().bands[bandIndex].items[itemIndex];
        // Indexed by int(it.type), so the order must match the ItemType values Text, Line, Rect,
        // Picture and Barcode.
        static const char* kinds[] = {"Metin", "Çizgi", "Dikdörtgen", "Resim", "Barkod"};
        form->addRow(new QLabel(QStringLiteral("<b>%1</b>").arg(QString::fromUtf8(kinds[int(it.type)])), host));
        auto* name = line(it.name, "ed_ad");
        connect(name, &QLineEdit::textEdited, host, editItem(MergeText, [](Item& i, const QString& v) { i.name = v; }));
        form->addRow(QStringLiteral("Ad :"), name);

        if (it.type == ItemType::Text) {
            auto* text = new QPlainTextEdit(it.text, host);
            text->setObjectName(QStringLiteral("ed_metin"));
            text->setMaximumHeight(80);
            // textChanged carries no argument, so the slot reads the whole text and hands it to
            // the wrapper.
            connect(text, &QPlainTextEdit::textChanged, host, [text, fn = editItem(MergeText, [](Item& i, const QString& v) {
                                                                 i.text = v;
                                                             })] { fn(text->toPlainText()); });
            form->addRow(QStringLiteral("Metin :"), text);

            auto* format = new QComboBox(host);
            format->setObjectName(QStringLiteral("cb_bicim"));
            const std::pair<QString, QString> formats[] = {
                {QStringLiteral("Yok"), QString()},          {QStringLiteral("Para"), QStringLiteral("money")},
                {QStringLiteral("Miktar"), QStringLiteral("qty")}, {QStringLiteral("Sayı (0 ondalık)"), QStringLiteral("n0")},
                {QStringLiteral("Sayı (1 ondalık)"), QStringLiteral("n1")}, {QStringLiteral("Sayı (2 ondalık)"), QStringLiteral("n2")},
                {QStringLiteral("Sayı (3 ondalık)"), QStringLiteral("n3")}, {QStringLiteral("Sayı (4 ondalık)"), QStringLiteral("n4")},
                {QStringLiteral("Tarih"), QStringLiteral("date")}, {QStringLiteral("Saat"), QStringLiteral("time")},
                {QStringLiteral("Tarih Saat"), QStringLiteral("datetime")}};
            for (const auto& [caption, key] : formats)
                format->addItem(caption, key);
            // A format key not in the list makes findData return -1, which falls back to index 0,
            // the entry with an empty key.
            format->setCurrentIndex(std::max(0, format->findData(it.format)));
            connect(format, &QComboBox::activated, host, [format, fn = editItem(MergeStyle, [](Item& i, const QString& v) {
                                                             i.format = v;
                                                         })](int index) { fn(format->itemData(index).toString()); });
            form->addRow(QStringLiteral("Biçim :"), format);

            auto* family = new QFontComboBox(host);
            family->setObjectName(QStringLiteral("cb_yazi_tipi"));
            family->setCurrentFont(QFont(it.font.family));
            connect(family, &QFontComboBox::currentFontChanged, host,
                    editItem(MergeStyle, [](Item& i, const QFont& f) { i.font.family = f.family(); }));
            form->addRow(QStringLiteral("Yazı Tipi :"), family);
            auto* size = new QDoubleSpinBox(host);
            size->setObjectName(QStringLiteral("ed_boyut"));
            size->setRange(3, 96);
            size->setDecimals(1);
            size->setValue(it.font.size);
            connect(size, &QDoubleSpinBox::valueChanged, host,
                    editItem(MergeStyle, [](Item& i, double v) { i.font.size = v; }));
            form->addRow(QStringLiteral("Boyut :"), size);
            auto* styles = new QHBoxLayout;
            auto* bold = check(QStringLiteral("Kalın"), it.font.bold);
            auto* italic = check(QStringLiteral("İtalik"), it.font.italic);
            auto* under = check(QStringLiteral("Altı Çizili"), it.font.underline);
            connect(bold, &QCheckBox::toggled, host, editItem(MergeStyle, [](Item& i, bool v) { i.font.bold = v; }));
            connect(italic, &QCheckBox::toggled, host, editItem(MergeStyle, [](Item& i, bool v) { i.font.italic = v; }));
            connect(under, &QCheckBox::toggled, host, editItem(MergeStyle, [](Item& i, bool v) { i.font.underline = v; }));
            styles->addWidget(bold);
            styles->addWidget(italic);
            styles->addWidget(under);
            form->addRow(styles);

            auto* halign = new QComboBox(host);
            halign->setObjectName(QStringLiteral("cb_yatay"));
            halign->addItems({QStringLiteral("Sol"), QStringLiteral("Orta"), QStringLiteral("Sağ"), QStringLiteral("İki Yana")});
            // The combo index is the HAlign value itself, so the entries follow the enum order;
            // the vertical, barcode and paper combos below work the same way.
            halign->setCurrentIndex(int(it.halign));
            connect(halign, &QComboBox::activated, host,
                    editItem(MergeStyle, [](Item& i, int v) { i.halign = HAlign(v); }));
            form->addRow(QStringLiteral("Yatay Hizalama :"), halign);
            auto* valign = new QComboBox(host);
            valign->setObjectName(QStringLiteral("cb_dikey"));
            valign->addItems({QStringLiteral("Üst"), QStringLiteral("Orta"), QStringLiteral("Alt")});
            valign->setCurrentIndex(int(it.valign));
            connect(valign, &QComboBox::activated, host,
                    editItem(MergeStyle, [](Item& i, int v) { i.valign = VAlign(v); }));
            form->addRow(QStringLiteral("Dikey Hizalama :"), valign);

            auto* frames = new QHBoxLayout;
            const std::pair<QString, int> sides[] = {{QStringLiteral("Sol"), FrameLeft},
                                                     {QStringLiteral("Üst"), FrameTop},
                                                     {QStringLiteral("Sağ"), FrameRight},
                                                     {QStringLiteral("Alt"), FrameBottom}};
            // Each side toggles one bit in the frame mask; with left and top set, unticking top
            // leaves only the left bit.
            for (const auto& [caption, bit] : sides) {
                auto* c = check(caption, it.frame & bit);
                connect(c, &QCheckBox::toggled, host, editItem(MergeStyle, [bit = bit](Item& i, bool v) {
                            i.frame = v ? (i.frame | bit) : (i.frame & ~bit);
                        }));
                frames->addWidget(c);
            }
            form->addRow(QStringLiteral("Çerçeve :"), frames);
            auto* wrap = check(QStringLiteral("Sözcük kaydır"), it.wordWrap);
            auto* grow = check(QStringLiteral("Metinle uzasın"), it.canGrow);
            auto* zero = check(QStringLiteral("Sıfırsa gizle"), it.hideZero);
            connect(wrap, &QCheckBox::toggled, host, editItem(MergeStyle, [](Item& i, bool v) { i.wordWrap = v; }));
            connect(grow, &QCheckBox::toggled, host, editItem(MergeStyle, [](Item& i, bool v) { i.canGrow = v; }));
            connect(zero, &QCheckBox::toggled, host, editItem(MergeStyle, [](Item& i, bool v) { i.hideZero = v; }));
            form->addRow(wrap);
            form->addRow(grow);
            form->addRow(zero);
        }
        if (it.type == ItemType::Picture) {
            auto* file = line(it.file, "ed_dosya");
            connect(file, &QLineEdit::textEdited, host, editItem(MergeText, [](Item& i, const QString& v) { i.file = v; }));
            form->addRow(QStringLiteral("Dosya :"), file);
            auto* field = line(it.field, "ed_alan");
            connect(field, &QLineEdit::textEdited, host, editItem(MergeText, [](Item& i, const QString& v) { i.field = v; }));
            form->addRow(QStringLiteral("Resim Alanı :"), field);
            auto* aspect = check(QStringLiteral("Oranı koru"), it.keepAspect);
            connect(aspect, &QCheckBox::toggled, host, editItem(MergeStyle, [](Item& i, bool v) { i.keepAspect = v; }));
            form->addRow(aspect);
        }
        if (it.type == ItemType::Barcode) {
            auto* kind = new QComboBox(host);
            kind->setObjectName(QStringLiteral("cb_barkod"));
            kind->addItems({QStringLiteral("EAN-13"), QStringLiteral("EAN-8"), QStringLiteral("Code 128")});
            kind->setCurrentIndex(int(it.barcode));
            connect(kind, &QComboBox::activated, host,
                    editItem(MergeStyle, [](Item& i, int v) { i.barcode = BarcodeType(v); }));
            form->addRow(QStringLiteral("Barkod Türü :"), kind);
            auto* data = line(it.data, "ed_veri");
            connect(data, &QLineEdit::textEdited, host, editItem(MergeText, [](Item& i, const QString& v) { i.data = v; }));
            form->addRow(QStringLiteral("Veri :"), data);
            auto* text = check(QStringLiteral("Altında yazı"), it.showText);
            connect(text, &QCheckBox::toggled, host, editItem(MergeStyle, [](Item& i, bool v) { i.showText = v; }));
            form->addRow(text);
        }
        // Line width applies to text, lines and rectangles; pictures and barcodes have no such
        // editor.
        if (it.type != ItemType::Picture && it.type != ItemType::Barcode) {
            auto* width = new QDoubleSpinBox(host);
            width->setRange(0, 10);
            width->setDecimals(2);
            width->setSingleStep(0.1);
            width->setSuffix(QStringLiteral(" mm"));
            width->setValue(it.lineWidth);
            connect(width, &QDoubleSpinBox::valueChanged, host,
                    editItem(MergeStyle, [](Item& i, double v) { i.lineWidth = v; }));
            form->addRow(QStringLiteral("Çizgi Kalınlığı :"), width);
        }
        // Pointers to members let one loop build the four geometry boxes; names holds their object
        // names in the same order.
        const std::pair<QString, double Item::*> geometry[] = {{QStringLiteral("X :"), &Item::x},
                                                               {QStringLiteral("Y :"), &Item::y},
                                                               {QStringLiteral("Genişlik :"), &Item::width},
                                                               {QStringLiteral("Yükseklik :"), &Item::height}};
        static const char* names[] = {"ed_x", "ed_y", "ed_genislik", "ed_yukseklik"};
        int n = 0;
        for (const auto& [caption, member] : geometry) {
            auto* box = mmBox(host, it.*member);
            box->setObjectName(QLatin1String(names[n++]));
            // Geometry edits share MergeGeometry, so changing X then Y on the same item merges
            // into one undo step.
            connect(box, &QDoubleSpinBox::valueChanged, host,
                    editItem(MergeGeometry, [member = member](Item& i, double v) { i.*member = v; }));
            form->addRow(caption, box);
        }
    } else if (bandIndex >= 0) {
        const Band b = page().bands[bandIndex];
        form->addRow(new QLabel(QStringLiteral("<b>%1</b>").arg(bandTypeCaption(b.type)), host));
        auto* height = mmBox(host, b.height, 0, 1000);
        height->setObjectName(QStringLiteral("ed_bant_yukseklik"));
        connect(height, &QDoubleSpinBox::valueChanged, host, editBand([](Band& x, double v) { x.height = v; }));
        form->addRow(QStringLiteral("Yükseklik :"), height);
        // Only data bands get a source, and the editable combo lets a source name be typed that is
        // not registered yet.
        if (isDataBand(b.type)) {
            auto* source = new QComboBox(host);
            source->setObjectName(QStringLiteral("cb_kaynak"));
            source->setEditable(true);
            source->addItems(sources_.names());
            source->setCurrentText(b.source);
            connect(source, &QComboBox::currentTextChanged, host,
                    editBand([](Band& x, const QString& v) { x.source = v; }));
            form->addRow(QStringLiteral("Veri Kaynağı :"), source);
        }
        if (b.type == BandType::DetailData) {
            auto* master = line(b.masterField, "ed_ana_alan");
            connect(master, &QLineEdit::textEdited, host, editBand([](Band& x, const QString& v) { x.masterField = v; }));
            form->addRow(QStringLiteral("Ana Alan :"), master);
            auto* detail = line(b.detailField, "ed_detay_alan");
            connect(detail, &QLineEdit::textEdited, host, editBand([](Band& x, const QString& v) { x.detailField = v; }));
            form->addRow(QStringLiteral("Detay Alan :"), detail);
        }
        if (b.type == BandType::GroupHeader) {
            auto* group = line(b.group, "ed_grup");
            connect(group, &QLineEdit::textEdited, host, editBand([](Band& x, const QString& v) { x.group = v; }));
            form->addRow(QStringLiteral("Grup İfadesi :"), group);
        }
        if (b.type == BandType::DataHeader || b.type == BandType::GroupHeader || b.type == BandType::DetailHeader) {
            auto* repeat = check(QStringLiteral("Her sayfada tekrarla"), b.repeat);
            connect(repeat, &QCheckBox::toggled, host, editBand([](Band& x, bool v) { x.repeat = v; }));
            form->addRow(repeat);
        }
        if (b.type == BandType::GroupHeader || b.type == BandType::MasterData) {
            auto* keep = check(QStringLiteral("Bir arada tut"), b.keepTogether);
            connect(keep, &QCheckBox::toggled, host, editBand([](Band& x, bool v) { x.keepTogether = v; }));
            form->addRow(keep);
        }
        // Columns use a spin box with no decimals and are stored as int; gap and copies only
        // appear for master data bands.
        if (b.type == BandType::MasterData) {
            auto* columns = new QDoubleSpinBox(host);
            columns->setObjectName(QStringLiteral("ed_sutun"));
            columns->setRange(1, 50);
            columns->setDecimals(0);
            columns->setValue(b.columns);
            connect(columns, &QDoubleSpinBox::valueChanged, host,
                    editBand([](Band& x, double v) { x.columns = int(v); }));
            form->addRow(QStringLiteral("Sütun Sayısı :"), columns);
            auto* gap = mmBox(host, b.columnGap, 0, 500);
            connect(gap, &QDoubleSpinBox::valueChanged, host, editBand([](Band& x, double v) { x.columnGap = v; }));
            form->addRow(QStringLiteral("Sütun Aralığı :"), gap);
            auto* copies = line(b.copies, "ed_kopya");
            copies->setPlaceholderText(QStringLiteral("ör. [Fr_FU.BASIM_ADEDI]"));
            connect(copies, &QLineEdit::textEdited, host, editBand([](Band& x, const QString& v) { x.copies = v; }));
            form->addRow(QStringLiteral("Kopya Sayısı :"), copies);
        }
        if (b.type == BandType::Summary) {
            auto* bottom = check(QStringLiteral("Sayfa altına yasla"), b.atBottom);
            connect(bottom, &QCheckBox::toggled, host, editBand([](Band& x, bool v) { x.atBottom = v; }));
            form->addRow(bottom);
        }
        // Every band type gets the new-page and print conditions, which are stored as typed
        // expressions.
        auto* newPage = line(b.newPage, "ed_yeni_sayfa");
        newPage->setPlaceholderText(QStringLiteral("ör. 1 ya da [Sayfa_Atla] = 'True'"));
        connect(newPage, &QLineEdit::textEdited, host, editBand([](Band& x, const QString& v) { x.newPage = v; }));
        form->addRow(QStringLiteral("Yeni Sayfa Koşulu :"), newPage);
        auto* printIf = line(b.printIf, "ed_kosul");
        connect(printIf, &QLineEdit::textEdited, host, editBand([](Band& x, const QString& v) { x.printIf = v; }));
        form->addRow(QStringLiteral("Yazdırma Koşulu :"), printIf);
    } else {
        const Page p = page();
        form->addRow(new QLabel(QStringLiteral("<b>Sayfa</b>"), host));
        auto* title = line(tpl_.title, "ed_baslik");
        // The title belongs to the template rather than the page, so it goes through setTitle but
        // sets panelBusy_ the same way the wrappers do.
        connect(title, &QLineEdit::textEdited, host, [this](const QString& v) {
            panelBusy_ = true;
            setTitle(v);
            panelBusy_ = false;
        });
        form->addRow(QStringLiteral("Rapor Adı :"), title);
        auto* paper = new QComboBox(host);
        paper->setObjectName(QStringLiteral("cb_kagit"));
        paper->addItems({QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("A3"), QStringLiteral("Letter"),
                         QStringLiteral("Özel"), QStringLiteral("Rulo 80 mm"), QStringLiteral("Rulo 58 mm")});
        paper->setCurrentIndex(int(p.paper));
        connect(paper, &QComboBox::activated, host, editPage([](Page& x, int v) { x.paper = Paper(v); }));
        form->addRow(QStringLiteral("Kağıt :"), paper);
        auto* landscape = check(QStringLiteral("Yatay"), p.landscape);
        connect(landscape, &QCheckBox::toggled, host, editPage([](Page& x, bool v) { x.landscape = v; }));
        form->addRow(landscape);
        // Width and height apply to custom paper; the four margins shift the guides and the item
        // origin on the canvas.
        const std::pair<QString, double Page::*> sizes[] = {{QStringLiteral("Genişlik (özel) :"), &Page::width},
                                                            {QStringLiteral("Yükseklik (özel) :"), &Page::height},
                                                            {QStringLiteral("Sol Boşluk :"), &Page::marginLeft},
                                                            {QStringLiteral("Üst Boşluk :"), &Page::marginTop},
                                                            {QStringLiteral("Sağ Boşluk :"), &Page::marginRight},
                                                            {QStringLiteral("Alt Boşluk :"), &Page::marginBottom}};
        for (const auto& [caption, member] : sizes) {
            auto* box = mmBox(host, p.*member, 0, 2000);
            connect(box, &QDoubleSpinBox::valueChanged, host,
                    editPage([member = member](Page& x, double v) { x.*member = v; }));
            form->addRow(caption, box);
        }
    }
}

// ---------------------------------------------------------------- canvas

DesignCanvas::DesignCanvas(Designer* designer) : QWidget(designer), d_(designer)
{
    setObjectName(QStringLiteral("tasarim_alani"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(true);
}

// Converts millimetres to screen pixels: at 96 dpi and zoom 1.5 that is 1.5 * 96 / 25.4, about
// 5.67 px per mm.
double DesignCanvas::pxPerMm() const
{
    return zoom_ * logicalDpiX() / 25.4;
}

void DesignCanvas::setZoom(double zoom)
{
    // Zoom is held between 0.25 and 8 before the layout is recomputed.
    zoom_ = std::clamp(zoom, 0.25, 8.0);
    relayout();
}

// Stacks the bands top to bottom, each as a caption strip then a body, and sizes the widget to
// fit. At 96 dpi and zoom 1, bands of 10 mm and 6 mm give caption 4–20, body 20–57.8, caption
// 61.8–77.8 and body 77.8–100.5, for a widget 104 px high.
void DesignCanvas::relayout()
{
    const Page& page = d_->page();
    const double s = pxPerMm();
    const double width = page.sizeMm().width() * s;
    captions_.clear();
    bodies_.clear();
    double y = kGapPx;
    for (const Band& b : page.bands) {
        // Every band spans the full page width; margins are drawn as guides inside the body rather
        // than narrowing it.
        captions_.emplace_back(0, y, width, kCaptionPx);
        y += kCaptionPx;
        bodies_.emplace_back(0, y, width, std::max(0.0, b.height) * s);
        y += bodies_.back().height() + kGapPx;
    }
    // The widget is at least 100 px high, so a page with no bands still has an area to click.
    resize(int(width) + 1, int(std::max(y, 100.0)));
    update();
}

// Uses the cached rectangles from relayout, so it reflects the layout as of the last relayout
// call; an unknown band gives an empty rectangle.
QRectF DesignCanvas::bandRect(int band) const
{
    return band >= 0 && size_t(band) < bodies_.size() ? bodies_[size_t(band)] : QRectF();
}

QRectF DesignCanvas::itemRect(int band, int item) const
{
    const Page& page = d_->page();
    if (band < 0 || band >= page.bands.size() || item < 0 || item >= page.bands[band].items.size())
        return {};
    const Item& it = page.bands[band].items[item];
    const double s = pxPerMm();
    const QRectF body = bandRect(band);
    // Item coordinates are measured in mm from the left margin and the band top; normalized keeps
    // the rectangle usable when a width or height is negative.
    QRectF r(body.left() + (page.marginLeft + it.x) * s, body.top() + it.y * s, it.width * s, it.height * s);
    return r.normalized();
}

// Inverse of itemRect's mapping. At about 3.78 px/mm with a 10 mm left margin, a point 75.6 px
// right of the body's left edge gives x = 20 - 10 = 10 mm.
QPointF DesignCanvas::toMm(int band, QPointF px) const
{
    const QRectF body = bandRect(band);
    const double s = pxPerMm();
    return {(px.x() - body.left()) / s - d_->page().marginLeft, (px.y() - body.top()) / s};
}

// Captions count as part of their band, but the gaps between bands return -1.
int DesignCanvas::bandAt(QPointF px) const
{
    for (size_t i = 0; i < bodies_.size(); ++i)
        if (bodies_[i].contains(px) || captions_[i].contains(px))
            return int(i);
    return -1;
}

// Rounds to the nearest 0.5 mm: 11.93 becomes 12.0 and 11.7 becomes 11.5.
double DesignCanvas::snap(double mm) const
{
    return std::round(mm / kStep) * kStep;
}

void DesignCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Dark));
    const Page& page = d_->page();
    const double s = pxPerMm();
    const Designer::Selection sel = d_->selection();
    for (int bi = 0; bi < page.bands.size(); ++bi) {
        const Band& b = page.bands[bi];
        // Indexes the cached rectangles by band, so they must match page.bands; restoreState
        // relays out before any repaint it causes.
        const QRectF cap = captions_[size_t(bi)];
        const QRectF body = bodies_[size_t(bi)];
        // A band's caption is highlighted only when the band itself is selected, not one of its
        // items.
        p.fillRect(cap, bi == sel.band && sel.item < 0 ? QColor(255, 214, 120) : QColor(210, 220, 235));
        p.setPen(Qt::black);
        QFont capFont = font();
        capFont.setPointSizeF(8);
        p.setFont(capFont);
        QString caption = bandTypeCaption(b.type);
        if (!b.source.isEmpty())
            caption += QStringLiteral(": ") + b.source;
        if (!b.group.isEmpty())
            caption += QStringLiteral(": ") + b.group;
        if (!b.name.isEmpty())
            caption += QStringLiteral(" (%1)").arg(b.name);
        p.drawText(cap.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
        p.fillRect(body, Qt::white);
        // margins as guides
        p.setPen(QPen(QColor(180, 180, 220), 0, Qt::DashLine));
        const double left = body.left() + page.marginLeft * s;
        const double right = body.right() - page.marginRight * s;
        p.drawLine(QPointF(left, body.top()), QPointF(left, body.bottom()));
        p.drawLine(QPointF(right, body.top()), QPointF(right, body.bottom()));

        // Items are drawn in a coordinate system that starts at the left margin and band top, and
        // are clipped to the band body so overflow stays hidden.
        p.save();
        p.setClipRect(body);
        p.translate(left, body.top());
        for (int ii = 0; ii < b.items.size(); ++ii) {
            const Item& it = b.items[ii];
            Op op;
            op.item = &it;
            op.rect = QRectF(it.x, it.y, it.width, it.height);
            switch (it.type) {
            case ItemType::Text: op.kind = Op::Text; op.text = it.text; break;
            case ItemType::Line: op.kind = Op::Line; break;
            case ItemType::Rect: op.kind = Op::Rect; break;
            case ItemType::Picture: op.kind = Op::Picture; break;
            case ItemType::Barcode:
                op.kind = Op::Barcode;
                // The preview barcode is encoded on every repaint from the sample text chosen by
                // sampleBarcode.
                op.barcode = encodeBarcode(it.barcode, sampleBarcode(it), it.showText);
                break;
            }
            // Pictures are drawn only as a labelled dashed box; other items go through paintOp
            // with the px/mm scale.
            if (it.type == ItemType::Picture) {
                const QRectF r(it.x * s, it.y * s, it.width * s, it.height * s);
                p.setPen(QPen(Qt::gray, 0, Qt::DashLine));
                p.drawRect(r);
                p.drawText(r, Qt::AlignCenter, QStringLiteral("Resim"));
            } else {
                paintOp(p, op, s, QStringLiteral("#"));
            }
            if (it.type == ItemType::Text && !it.frame) { // thin outline so empty boxes can be found
                p.setPen(QPen(QColor(200, 200, 200), 0, Qt::DotLine));
                p.drawRect(QRectF(it.x * s, it.y * s, it.width * s, it.height * s));
            }
        }
        p.restore();
        p.setPen(QPen(QColor(120, 120, 120), 0));
        p.drawLine(body.bottomLeft(), body.bottomRight());
    }
    // The selection outline and handles are drawn after all bands and outside the clip, so they
    // stay visible at band edges.
    if (sel.item >= 0) {
        const QRectF r = itemRect(sel.band, sel.item);
        p.setPen(QPen(QColor(0, 90, 200), 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        p.setBrush(QColor(0, 90, 200));
        p.setPen(Qt::NoPen);
        for (const QPointF& c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
            p.drawRect(QRectF(c.x() - kHandlePx, c.y() - kHandlePx, 2 * kHandlePx, 2 * kHandlePx));
    }
}

// Returns which corner handle of the selected item is under the point, as Left/Right combined with
// Top/Bottom, or None. The tolerance is kHandlePx + 1, i.e. 5 px either way; on a tiny item the
// corners are tested top-left first.
int DesignCanvas::handleAt(QPointF px) const
{
    const Designer::Selection sel = d_->selection();
    if (sel.item < 0)
        return None;
    const QRectF r = itemRect(sel.band, sel.item);
    const auto near = [px](QPointF c) { return std::abs(px.x() - c.x()) <= kHandlePx + 1 && std::abs(px.y() - c.y()) <= kHandlePx + 1; };
    if (near(r.topLeft())) return Left | Top;
    if (near(r.topRight())) return Right | Top;
    if (near(r.bottomLeft())) return Left | Bottom;
    if (near(r.bottomRight())) return Right | Bottom;
    return None;
}

// Starts a possible drag. The order is: a handle of the selected item, then an item under the
// cursor, then a band's bottom edge for resizing, else plain band or page selection.
void DesignCanvas::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF pos = e->position();
    pressPx_ = pos;
    // The template is captured before anything changes so mouseReleaseEvent can rewind to it and
    // commit the whole drag as one step.
    before_ = d_->reportTemplate();
    drag_ = handleAt(pos);
    if (drag_ == None) {
        // Topmost object first: the last drawn wins.
        const Page& page = d_->page();
        // Bands are searched front to back and items back to front; the outer loop condition stops
        // once an item has been hit.
        for (int bi = 0; bi < page.bands.size() && drag_ == None; ++bi)
            for (int ii = int(page.bands[bi].items.size()) - 1; ii >= 0; --ii) {
                QRectF r = itemRect(bi, ii);
                if (r.height() < 6)
                    r.adjust(0, -3, 0, 3); // lines are thin: give them a grip
                // The band check keeps a part of an item hanging outside its band, which is
                // clipped and invisible, from catching clicks.
                if (r.contains(pos) && bandRect(bi).contains(pos)) {
                    d_->select(bi, ii);
                    drag_ = Move;
                    break;
                }
            }
    }
    if (drag_ == None) {
        for (size_t bi = 0; bi < bodies_.size(); ++bi)
            if (std::abs(pos.y() - bodies_[bi].bottom()) <= 3) {
                d_->select(int(bi));
                drag_ = BandHeight;
                startBandHeight_ = d_->page().bands[int(bi)].height;
                return;
            }
        // Clicking a caption selects its band; clicking a gap or below the last band selects the
        // page.
        d_->select(bandAt(pos));
        return;
    }
    const Designer::Selection sel = d_->selection();
    // Only reached for Move or a handle drag, both of which have an item selected.
    startItem_ = d_->page().bands[sel.band].items[sel.item];
}

// Converts the cursor travel since the press to millimetres and applies it to the snapshot taken
// at press time, so snapping does not build up errors. At 3.78 px/mm, dragging 7.3 px right from x
// = 10 gives 11.93, snapped to 12.0.
void DesignCanvas::mouseMoveEvent(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton) || drag_ == None)
        return;
    const double s = pxPerMm();
    const double dx = (e->position().x() - pressPx_.x()) / s;
    const double dy = (e->position().y() - pressPx_.y()) / s;
    const Designer::Selection sel = d_->selection();
    Template t = d_->reportTemplate();
    Page& page = t.pages[d_->currentPage()];
    if (drag_ == BandHeight) {
        // Band height follows the vertical travel, snapped and kept at 0 or more.
        page.bands[sel.band].height = std::max(0.0, snap(startBandHeight_ + dy));
    } else {
        Item it = startItem_;
        const double minSize = it.type == ItemType::Line ? 0 : kMinSize;
        if (drag_ == Move) {
            it.x = snap(startItem_.x + dx);
            it.y = snap(startItem_.y + dy);
        }
        // A left handle moves x and shrinks the width by the same amount so the right edge stays
        // put: x 10 and width 40 dragged to x 8 give width 42. Top handles do the same for y and
        // height.
        if (drag_ & Left) {
            it.x = snap(startItem_.x + dx);
            it.width = std::max(minSize, startItem_.width - (it.x - startItem_.x));
        }
        if (drag_ & Right)
            it.width = std::max(minSize, snap(startItem_.width + dx));
        if (drag_ & Top) {
            it.y = snap(startItem_.y + dy);
            it.height = std::max(minSize, startItem_.height - (it.y - startItem_.y));
        }
        if (drag_ & Bottom)
            it.height = std::max(minSize, snap(startItem_.height + dy));
        page.bands[sel.band].items[sel.item] = it;
    }
    // Live feedback without an undo step per mouse move; release records one.
    d_->restoreState(t, sel);
}

// Ends a drag. A move whose item's top left lands over a different band transfers the item into
// that band.
void DesignCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || drag_ == None)
        return;
    const int kind = drag_;
    drag_ = None;
    Template after = d_->reportTemplate();
    Designer::Selection sel = d_->selection();
    if (kind == Move && sel.item >= 0) {
        // Dropped over another band: the object moves into it.
        const QRectF r = itemRect(sel.band, sel.item);
        // The point is taken 1 px below the top left corner so an item whose edge sits exactly on
        // a band's top still counts as being in that band.
        const int target = bandAt(r.topLeft() + QPointF(0, 1));
        if (target >= 0 && target != sel.band) {
            Page& page = after.pages[d_->currentPage()];
            Item it = page.bands[sel.band].items.takeAt(sel.item);
            // The new y is measured from the target band's top and floored at 0; x stays because
            // all bands share the same left edge.
            it.y = snap(std::max(0.0, toMm(target, r.topLeft()).y()));
            page.bands[target].items.append(it);
            sel = {target, int(page.bands[target].items.size()) - 1};
        }
    }
    // Back to the state before the drag, then one undoable step to where it ended.
    d_->restoreState(before_, d_->selection());
    // Because tpl_ was rewound to before_, commit compares the end state with the state before the
    // drag, and a click without movement adds no undo step.
    d_->commit(after, kind == BandHeight ? QStringLiteral("Bant yüksekliği") : QStringLiteral("Taşı"), sel);
}

// Selects what is under the cursor like a press, then cancels the drag so the release commits
// nothing, and moves focus to the text editor in the panel when the selection is a text item.
void DesignCanvas::mouseDoubleClickEvent(QMouseEvent* e)
{
    mousePressEvent(e);
    drag_ = None;
    if (auto* editor = d_->findChild<QPlainTextEdit*>(QStringLiteral("ed_metin")))
        editor->setFocus();
}

void DesignCanvas::keyPressEvent(QKeyEvent* e)
{
    // Ctrl picks the 0.1 mm step over 0.5 mm, and Shift makes the arrows change the size instead
    // of the position.
    const double step = (e->modifiers() & Qt::ControlModifier) ? kFineStep : kStep;
    const bool resize = e->modifiers() & Qt::ShiftModifier;
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    case Qt::Key_Delete: d_->deleteSelection(); return;
    // Keys other than the arrows and Delete go to QWidget so they still reach the dialog and its
    // shortcuts.
    default: QWidget::keyPressEvent(e); return;
    }
    if (resize)
        d_->resizeSelection(dx, dy);
    else
        d_->moveSelection(dx, dy);
}

// Only drags that start in the field tree are accepted, so drops of other data are refused.
void DesignCanvas::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->source() == d_->fieldTree())
        e->acceptProposedAction();
}

// The drop is allowed only over a band caption or body, not over the gaps.
void DesignCanvas::dragMoveEvent(QDragMoveEvent* e)
{
    if (bandAt(e->position()) >= 0)
        e->acceptProposedAction();
    else
        e->ignore();
}

// The dropped expression is read from the tree's current item rather than from the mime data.
void DesignCanvas::dropEvent(QDropEvent* e)
{
    const int band = bandAt(e->position());
    const QTreeWidgetItem* item = d_->fieldTree()->currentItem();
    if (band < 0 || !item)
        return;
    const QString expr = item->data(0, Qt::UserRole).toString();
    if (expr.isEmpty())
        return;
    const QPointF mm = toMm(band, e->position());
    // The drop point becomes the new text item's position in band millimetres, snapped to 0.5 mm;
    // addItem clamps negative values to 0 and keeps the item inside the band's height.
    d_->addItem(ItemType::Text, band, QPointF(snap(mm.x()), snap(mm.y())), expr);
    e->acceptProposedAction();
}

} // namespace report
