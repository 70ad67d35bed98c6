#pragma once
#include "report/datasource.h"
#include "report/document.h"
#include "report/model.h"
#include "ui/messageservice.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;
class QTreeWidget;
class QUndoStack;
class QVBoxLayout;
class QWidget;

namespace report {

class DesignCanvas;

// Template designer: bands and objects at real size, moved with the mouse or the arrow
// keys, edited in the property panel; every change is undoable and "Kaydet" writes the file.
class Designer : public QDialog {
    Q_OBJECT
public:
    struct Selection {
        int band = -1;
        int item = -1;
        bool operator==(const Selection&) const = default;
    };

    explicit Designer(QWidget* parent = nullptr);
    ~Designer() override;

    void setTemplate(const Template& tpl, const QString& path);
    void setSources(const SourceRegistry& sources);
    void setRenderOptions(const RenderOptions& options) { options_ = options; }
    void setVariableNames(const QStringList& names);
    // Asked when closing with unsaved changes: Yes saves, No drops them, Cancel stays.
    void setSaveQuestion(std::function<ui::MessageButton(const QString& text)> ask) { askSave_ = std::move(ask); }

    const Template& reportTemplate() const { return tpl_; }
    QString path() const { return path_; }
    bool isModified() const;
    bool isSaved() const { return saved_; }
    QString lastError() const { return error_; }

    int currentPage() const { return page_; }
    Page& page() { return tpl_.pages[page_]; }
    Selection selection() const { return sel_; }
    void select(int band, int item = -1);

    // Edits; each is one undo step.
    void moveSelection(double dxMm, double dyMm);
    void resizeSelection(double dwMm, double dhMm);
    void replaceItem(int band, int item, const Item& value, int mergeId = -1);
    void replaceBand(int band, const Band& value, int mergeId = -1);
    void replacePage(const Page& value, int mergeId = -1);
    int addItem(ItemType type, int band, QPointF posMm, const QString& text = {});
    void deleteSelection();
    int addBand(BandType type);
    void removeBand(int band);
    void moveBand(int band, int delta);
    void setTitle(const QString& title);

    bool save();
    bool saveAs(const QString& path);
    void preview();

    QUndoStack* undoStack() const { return undo_; }
    DesignCanvas* canvas() const { return canvas_; }
    QTreeWidget* fieldTree() const { return fields_; }

    // Used by the undo commands.
    void restoreState(const Template& tpl, Selection sel);
    // One undoable step from the current template to `after`.
    void commit(const Template& after, const QString& text, Selection selAfter, int mergeId = -1);

signals:
    void selectionChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildUi();
    void rebuildPanel();
    void rebuildFields();
    void insertField(const QString& expression);
    bool confirmClose();

    Template tpl_;
    QString path_;
    int page_ = 0;
    Selection sel_;
    SourceRegistry sources_;
    RenderOptions options_;
    QStringList variableNames_;
    std::function<ui::MessageButton(const QString&)> askSave_;
    bool saved_ = false;
    bool panelBusy_ = false;
    QString error_;

    QUndoStack* undo_ = nullptr;
    DesignCanvas* canvas_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* panel_ = nullptr;
    QVBoxLayout* panelHost_ = nullptr;
    QTreeWidget* fields_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QLabel* status_ = nullptr;
};

// The drawing surface of the designer. Public geometry lets tests aim the mouse.
class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(Designer* designer);

    double pxPerMm() const;
    void setZoom(double zoom);
    double zoom() const { return zoom_; }
    void relayout();
    QRectF bandRect(int band) const;            // the band's body, in widget pixels
    QRectF itemRect(int band, int item) const;  // in widget pixels
    QPointF toMm(int band, QPointF px) const;   // widget pixels -> mm inside the band
    int bandAt(QPointF px) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    enum Edge { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, Move = 16, BandHeight = 32 };
    int handleAt(QPointF px) const;
    double snap(double mm) const;

    Designer* d_;
    double zoom_ = 1.0;
    std::vector<QRectF> captions_, bodies_;
    // drag state
    int drag_ = None;
    QPointF pressPx_;
    Template before_;
    Item startItem_;
    double startBandHeight_ = 0;
};

} // namespace report
