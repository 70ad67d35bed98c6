#pragma once
#include "report/document.h"
#include "report/export.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace report {

class PageView;

// Modal preview of a laid-out report: paging, zoom, printing, PDF, spreadsheet, CSV and
// HTML export, and the PDF handed to the mail program.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(Document document, QWidget* parent = nullptr);

    int currentPage() const { return page_; }
    void setPage(int index);
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    const Document& document() const { return doc_; }

    // Where print and export failures go; by default a warning box. The program's
    // message service plugs in here.
    void setErrorHandler(std::function<void(const QString&)> handler) { onError_ = std::move(handler); }
    // Called after the document went to a printer without error (a document's "printed" flag).
    void setPrintedHandler(std::function<void()> handler) { onPrinted_ = std::move(handler); }

    // Without a dialog, for tests and scripted use.
    bool exportPdf(const QString& path, QString* error = nullptr) const;
    bool exportTo(const QString& path, ExportFormat format, QString* error = nullptr) const;

public slots:
    void printWithDialog();
    void exportWithDialog();
    void exportWithDialog(report::ExportFormat format);
    // "E-posta": a new mail in the desktop's mail program with the report's PDF attached.
    void mailDocument();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateState();
    void applyZoomChoice(int index);

    Document doc_;
    std::function<void(const QString&)> onError_;
    std::function<void()> onPrinted_;
    int page_ = 0;
    double zoom_ = 1.0;
    PageView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QToolButton *first_ = nullptr, *prev_ = nullptr, *next_ = nullptr, *last_ = nullptr;
};

} // namespace report
