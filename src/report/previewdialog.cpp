/*
 * Shows a laid-out Document in a modal dialog and sends it to the printer, to PDF, to other export
 * formats or to the mail program. The dialog owns the Document, and PageView only keeps a
 * reference to it and paints one page at the dialog's zoom. Every paging or zoom change goes
 * through setPage or setZoom, which clamp the value and call updateState. updateState refreshes
 * the label and buttons and resizes the view, so the scroll area follows. Print, export and mail
 * failures reach onError_, which shows a warning box unless it is replaced.
 */
#include "report/previewdialog.h"

#include "ui/filedialogs.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

// Paints one page of the document as white paper with a drop shadow on a dark surround; show sets
// its size, not a layout.
class PageView : public QWidget {
public:
    PageView(const Document& doc, QWidget* parent) : QWidget(parent), doc_(doc) {}

    // Resizes the widget to the page at this zoom plus a 16 px border on each side. At zoom 1 and
    // 96 dpi an A4 page is 794 by 1123 px, so the widget becomes 826 by 1155.
    void show(int page, double zoom)
    {
        page_ = page;
        zoom_ = zoom;
        const QSizeF mm = doc_.pageSizeMm(page);
        resize(QSize(qCeil(mm.width() * pxPerMm()) + 2 * kMargin, qCeil(mm.height() * pxPerMm()) + 2 * kMargin));
        update();
    }
    // Screen pixels per millimetre, using 25.4 mm per inch; zoom 1 at 96 dpi gives about 3.78.
    double pxPerMm() const { return zoom_ * logicalDpiX() / 25.4; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        const QSizeF mm = doc_.pageSizeMm(page_);
        const QRectF paper(kMargin, kMargin, mm.width() * pxPerMm(), mm.height() * pxPerMm());
        // The shadow is the paper rectangle shifted 3 px right and down in translucent black. It
        // is painted first, so only its edge shows past the paper.
        p.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 60));
        p.fillRect(paper, Qt::white);
        // After the translation the document paints in page coordinates, scaled by pxPerMm.
        p.translate(paper.topLeft());
        doc_.paintPage(p, page_, pxPerMm());
    }

private:
    static constexpr int kMargin = 16;
    // Refers to the dialog's doc_; the view never owns the document.
    const Document& doc_;
    int page_ = 0;
    double zoom_ = 1;
};

// The document is moved into doc_, so the dialog holds its own Document while it is open.
PreviewDialog::PreviewDialog(Document document, QWidget* parent) : QDialog(parent), doc_(std::move(document))
{
    setObjectName(QStringLiteral("Frm_Onizleme"));
    setWindowTitle(doc_.title().isEmpty() ? QStringLiteral("Önizleme")
                                          : QStringLiteral("Önizleme - %1").arg(doc_.title()));
    setModal(true);
    // Default error sink; setErrorHandler can replace it.
    onError_ = [this](const QString& text) { ui::MessageService::warning(text, this); };

    auto* bar = new QHBoxLayout;
    const auto tool = [this, bar](const char* name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    auto* print = new QPushButton(QStringLiteral("Yazdır"), this);
    print->setObjectName(QStringLiteral("bt_yazdir"));
    auto* pdf = new QPushButton(QStringLiteral("PDF'e Aktar"), this);
    pdf->setObjectName(QStringLiteral("bt_pdf"));
    auto* other = new QToolButton(this);
    other->setObjectName(QStringLiteral("bt_disa_aktar"));
    other->setText(QStringLiteral("Dışa Aktar"));
    other->setPopupMode(QToolButton::InstantPopup);
    other->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(other);
    // Each menu entry runs exportWithDialog with its own format, which the lambda captures by
    // value.
    const auto exportAction = [this, menu](const char* name, const QString& text, ExportFormat format) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, format] { exportWithDialog(format); });
    };
    exportAction("ac_xlsx", QStringLiteral("Excel (.xlsx)"), ExportFormat::Xlsx);
    exportAction("ac_xls", QStringLiteral("Excel 97-2003 (.xls)"), ExportFormat::Xls);
    exportAction("ac_csv", QStringLiteral("CSV (.csv)"), ExportFormat::Csv);
    exportAction("ac_html", QStringLiteral("HTML (.html)"), ExportFormat::Html);
    other->setMenu(menu);
    auto* mail = new QPushButton(QStringLiteral("E-posta"), this);
    mail->setObjectName(QStringLiteral("bt_eposta"));
    mail->setToolTip(QStringLiteral("Raporu PDF olarak e-posta programına ekler"));
    bar->addWidget(print);
    bar->addWidget(pdf);
    bar->addWidget(other);
    bar->addWidget(mail);
    bar->addSpacing(12);
    first_ = tool("bt_ilk", QStringLiteral("|◀"), QStringLiteral("İlk Sayfa"));
    prev_ = tool("bt_onceki", QStringLiteral("◀"), QStringLiteral("Önceki Sayfa"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("lb_sayfa"));
    bar->addWidget(pageLabel_);
    next_ = tool("bt_sonraki", QStringLiteral("▶"), QStringLiteral("Sonraki Sayfa"));
    last_ = tool("bt_son", QStringLiteral("▶|"), QStringLiteral("Son Sayfa"));
    bar->addSpacing(12);
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("cb_yakinlastir"));
    // Item data holds the zoom factor, so 125 is stored as 1.25. The two fit choices below carry
    // -1 and -2, which applyZoomChoice reads as markers.
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        zoomBox_->addItem(QStringLiteral("%%1").arg(z), z / 100.0);
    zoomBox_->addItem(QStringLiteral("Sayfa Genişliği"), -1.0);
    zoomBox_->addItem(QStringLiteral("Tüm Sayfa"), -2.0);
    // Index 2 is the 100% entry, which matches the initial zoom_ of 1.0.
    zoomBox_->setCurrentIndex(2);
    bar->addWidget(zoomBox_);
    bar->addStretch();
    auto* close = new QPushButton(QStringLiteral("Kapat"), this);
    close->setObjectName(QStringLiteral("bt_kapat"));
    bar->addWidget(close);

    view_ = new PageView(doc_, this);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(view_);
    // Centres a page narrower than the viewport and keeps it at the top.
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(first_, &QToolButton::clicked, this, [this] { setPage(0); });
    connect(prev_, &QToolButton::clicked, this, [this] { setPage(page_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { setPage(page_ + 1); });
    connect(last_, &QToolButton::clicked, this, [this] { setPage(doc_.pageCount() - 1); });
    // activated fires only on a user choice, so setting the index in code does not change the
    // zoom.
    connect(zoomBox_, &QComboBox::activated, this, &PreviewDialog::applyZoomChoice);
    connect(print, &QPushButton::clicked, this, &PreviewDialog::printWithDialog);
    connect(pdf, &QPushButton::clicked, this, qOverload<>(&PreviewDialog::exportWithDialog));
    connect(mail, &QPushButton::clicked, this, &PreviewDialog::mailDocument);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // Starts at 80% of the screen's available area; without a screen the dialog keeps its default
    // size.
    if (const QScreen* screen = this->screen())
        resize(screen->availableSize() * 0.8);
    // Sizes the view and fills the page label once before the dialog is shown.
    updateState();
}

void PreviewDialog::setPage(int index)
{
    // With no pages the range collapses to 0, so any index gives page 0. With 5 pages, 7 becomes 4
    // and -1 becomes 0.
    page_ = std::clamp(index, 0, std::max(0, doc_.pageCount() - 1));
    updateState();
    // A newly chosen page is shown from its top, not at the old scroll position.
    scroll_->verticalScrollBar()->setValue(0);
}

void PreviewDialog::setZoom(double zoom)
{
    // Keeps the zoom between 10% and 800%, whether it comes from the box or from a fit
    // computation.
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    updateState();
}

void PreviewDialog::applyZoomChoice(int index)
{
    // Positive data is a direct factor; -1 means fit the page width and -2 means fit the whole
    // page.
    const double choice = zoomBox_->itemData(index).toDouble();
    if (choice > 0) {
        setZoom(choice);
        return;
    }
    const QSizeF mm = doc_.pageSizeMm(page_);
    // An empty page size leaves the zoom unchanged instead of dividing by zero.
    if (mm.isEmpty())
        return;
    const double base = logicalDpiX() / 25.4;
    // 40 px are kept free for the view's 16 px border on both sides, plus some slack.
    const QSize room = scroll_->viewport()->size() - QSize(40, 40);
    // Example: a room 760 px wide and a 210 mm page at 96 dpi give 760 / (210 × 3.78) ≈ 0.96.
    double z = room.width() / (mm.width() * base);
    // Only -2 is below -1.5, so the whole-page choice also fits the height and takes the smaller
    // of the two factors.
    if (choice < -1.5)
        z = std::min(z, room.height() / (mm.height() * base));
    setZoom(z);
}

void PreviewDialog::updateState()
{
    const int n = doc_.pageCount();
    // With no pages the label reads 0 / 0 rather than 1 / 0.
    pageLabel_->setText(QStringLiteral("Sayfa %1 / %2").arg(n ? page_ + 1 : 0).arg(n));
    first_->setEnabled(page_ > 0);
    prev_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < n);
    last_->setEnabled(page_ + 1 < n);
    // Passes page and zoom to the view, which resizes itself and repaints.
    view_->show(page_, zoom_);
}

void PreviewDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // Page Up and Page Down always turn pages. Home and End do so only with Ctrl; without it they
    // go on to QDialog.
    case Qt::Key_PageDown: setPage(page_ + 1); return;
    case Qt::Key_PageUp: setPage(page_ - 1); return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            setPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            setPage(doc_.pageCount() - 1);
            return;
        }
        break;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

bool PreviewDialog::exportPdf(const QString& path, QString* error) const
{
    return doc_.writePdf(path, error);
}

bool PreviewDialog::exportTo(const QString& path, ExportFormat format, QString* error) const
{
    return exportDocument(doc_, path, format, error);
}

void PreviewDialog::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Yazdır"));
    // The dialog's page range runs from 1 to the page count, and is at least 1 even for an empty
    // document.
    dialog.setMinMax(1, std::max(1, doc_.pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    // onPrinted_ is optional and runs only after a print without error.
    if (!doc_.print(printer, &error))
        onError_(error);
    else if (onPrinted_)
        onPrinted_();
}

void PreviewDialog::exportWithDialog()
{
    // Suggests the report title as the file name, or "rapor" when the report has no title.
    QString name = doc_.title().isEmpty() ? QStringLiteral("rapor") : doc_.title();
    ui::FileRequest request;
    request.caption = QStringLiteral("PDF'e Aktar");
    request.directory = name + QStringLiteral(".pdf");
    request.filters = QStringList{QStringLiteral("PDF Belgesi (*.pdf)")};
    const QString path = ui::FileDialogs::getSaveFileName(request, this);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    QString error;
    if (!doc_.writePdf(path, &error))
        onError_(error);
}

void PreviewDialog::exportWithDialog(ExportFormat format)
{
    const QString suffix = exportSuffix(format);
    ui::FileRequest request;
    request.kind = ui::FileRequest::Save;
    request.caption = QStringLiteral("Dışa Aktar");
    // The suggested name carries the format's suffix; an untitled report exported as CSV is
    // offered as "rapor.csv".
    request.directory = (doc_.title().isEmpty() ? QStringLiteral("rapor") : doc_.title()) + QLatin1Char('.') + suffix;
    request.filters = QStringList{exportFilter(format)};
    request.defaultSuffix = suffix;
    QString path = ui::FileDialogs::getSaveFileName(request, this);
    if (path.isEmpty())
        return;
    // The format is the one chosen from the menu, whatever name was typed.
    if (exportFormatForPath(path) != format)
        path += QLatin1Char('.') + suffix;
    // Example: with CSV chosen, a typed "liste.txt" that does not map to Csv was extended above to
    // "liste.txt.csv".
    QString error;
    if (!exportDocument(doc_, path, format, &error))
        onError_(error);
}

void PreviewDialog::mailDocument()
{
    QString error;
    // Handing the PDF to the mail program is done by report::mailDocument; this only reports its
    // failure.
    if (!report::mailDocument(doc_, &error))
        onError_(error);
}

} // namespace report
