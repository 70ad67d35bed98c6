/*
 * Drives the customer-facing display. A frameless window, moved to the second listed screen and
 * scaled by the first screen's width, shows a welcome strip, the sale's total, the sale's lines
 * and a footer. CustomerLinesModel turns each row of the line table into two view rows, a name row
 * and a quantity-times-price row, and forwards the table's signals only while shown. follow() ties
 * the window to a counter window and its sale. showSale() then checks the header table for that
 * open sale with a nonzero total and shows or hides the total and lines.
 */
#include "musteri_ekrani.h"

#include "data/dataset.h"
#include "pos/quicksale.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "store/numberformat.h"
#include "ui/fonts.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace pos {

namespace {

ScreenSource& screenSource()
{
    // One source for the whole process. While it is empty, Qt's own screens are listed.
    static ScreenSource source;
    return source;
}

// Shared by the line totals and the big total, so both are formatted alike.
const QString kTotalPattern = QStringLiteral(",0.00 ;-,0.00 ");

} // namespace

// Replaces the screen list; screenGeometries() calls the set source each time it runs.
void setScreenSource(ScreenSource source) { screenSource() = std::move(source); }

QList<QRect> screenGeometries()
{
    if (screenSource())
        return screenSource()();
    QList<QRect> r;
    // Qt lists the primary screen first.
    for (const QScreen* s : QGuiApplication::screens())
        r << s->geometry();
    return r;
}

// Background of every other sale line; the remaining lines are white.
const QColor CustomerLinesModel::kTint(241, 243, 244);

CustomerLinesModel::CustomerLinesModel(data::DataSet* lines, QObject* parent)
    : QAbstractTableModel(parent)
    , m_lines(lines)
{
    using data::DataSet;
    // A table reset is mirrored only while shown. m_resetting records that beginResetModel was
    // sent, so only then does the matching reset signal end it.
    connect(lines, &DataSet::aboutToReset, this, [this] {
        if (!m_shown)
            return;
        m_resetting = true;
        beginResetModel();
    });
    connect(lines, &DataSet::reset, this, [this] {
        if (!m_resetting)
            return;
        m_resetting = false;
        endResetModel();
    });
    connect(lines, &DataSet::rowsFetched, this, [this](int first, int last) {
        if (!m_shown)
            return;
        beginInsertRows({}, 2 * first, 2 * last + 1);
        endInsertRows();
    });
    connect(lines, &DataSet::aboutToInsertRow, this, [this](int row) {
        if (m_shown)
            beginInsertRows({}, 2 * row, 2 * row + 1);
    });
    connect(lines, &DataSet::rowInserted, this, [this](int row) {
        if (!m_shown)
            return;
        endInsertRows();
        // The tint goes by line; every line after a new one changes colour.
        emit dataChanged(index(2 * row, 0), index(rowCount() - 1, 0), {Qt::BackgroundRole});
    });
    connect(lines, &DataSet::aboutToRemoveRow, this, [this](int row) {
        if (m_shown)
            beginRemoveRows({}, 2 * row, 2 * row + 1);
    });
    connect(lines, &DataSet::rowRemoved, this, [this](int row) {
        if (!m_shown)
            return;
        endRemoveRows();
        // Removing the last line leaves no later line to recolour.
        if (2 * row < rowCount())
            emit dataChanged(index(2 * row, 0), index(rowCount() - 1, 0), {Qt::BackgroundRole});
    });
    connect(lines, &DataSet::rowChanged, this, [this](int row) {
        // A changed line repaints both its rows. Rows beyond the view's count are ignored.
        if (m_shown && row >= 0 && 2 * row + 1 < rowCount())
            emit dataChanged(index(2 * row, 0), index(2 * row + 1, 0));
    });
    // A change of money or quantity format redraws every text.
    connect(store::NumberFormat::money(), &store::NumberFormat::changed, this, &CustomerLinesModel::repaintAll);
    connect(store::NumberFormat::quantity(), &store::NumberFormat::changed, this, &CustomerLinesModel::repaintAll);
}

void CustomerLinesModel::setShown(bool shown)
{
    // A change of state resets the view, because rowCount depends on m_shown.
    if (shown == m_shown)
        return;
    if (m_resetting) {
        // Inside the lines' own reset: its end picks the new state up.
        m_shown = shown;
        return;
    }
    beginResetModel();
    m_shown = shown;
    endResetModel();
}

// A hidden model or a closed table gives no rows, which the view sees after setShown(false).
int CustomerLinesModel::lineCount() const { return m_shown && m_lines->isOpen() ? m_lines->rowCount() : 0; }

int CustomerLinesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2 * lineCount(); }

int CustomerLinesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant CustomerLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int line = index.row() / 2;
    const bool nameRow = index.row() % 2 == 0;
    switch (role) {
    case Qt::DisplayRole: {
        if (nameRow)
            return m_lines->value(line, QStringLiteral("STOK_ADI")).toString();
        const QString miktar = store::NumberFormat::quantity()->format(m_lines->value(line, QStringLiteral("MIKTAR")).toDouble()).trimmed();
        const QString fiyat = store::NumberFormat::money()->format(m_lines->value(line, QStringLiteral("FIYAT")).toDouble()).trimmed();
        const QString tutar =
            store::NumberFormat::formatPattern(m_lines->value(line, QStringLiteral("TUTAR")).toDouble(), kTotalPattern).trimmed();
        // The detail row joins quantity, unit, X, price, = and total with single spaces. A blank
        // unit is left out rather than leaving a double space.
        QStringList parts{miktar};
        const QString birim = m_lines->value(line, QStringLiteral("BIRIM")).toString().trimmed();
        if (!birim.isEmpty())
            parts << birim;
        parts << QStringLiteral("X") << fiyat << QStringLiteral("=") << tutar;
        return parts.join(u' ');
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (nameRow ? Qt::AlignLeft : Qt::AlignRight));
    case Qt::BackgroundRole:
        return line % 2 ? QVariant(kTint) : QVariant(QColor(Qt::white));
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    default:
        return {};
    }
}

void CustomerLinesModel::repaintAll()
{
    // An empty model has no index range to report.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DisplayRole});
}

} // namespace pos

namespace {

// Base sizes for an 800-pixel-wide primary screen.
constexpr int kMargin = 20, kStrip = 50, kWelcomePx = 13, kTotalPx = 35, kLinesPx = 16, kFooterPx = 13, kInset = 5;

// The white content panel with round corners.
class RoundedPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Paints only the rounded white shape, so the window's blue background shows in the corners
    // outside it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 10, 10); // 20-pixel corner ellipses
        p.fillPath(path, Qt::white);
    }
};

} // namespace

TFrm_Musteri_Ekrani::TFrm_Musteri_Ekrani(TFrm_DataModule* dm, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("TFrm_Musteri_Ekrani"));
    setWindowTitle(QStringLiteral("Müşteri Ekranı"));
    // Shown without activating and never taking focus, so the cashier's window keeps the keyboard
    // while this one updates.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(32, 72, 120));
    setPalette(pal);

    auto* outer = new QVBoxLayout(this);
    pn_panel = new RoundedPanel(this);
    pn_panel->setObjectName(QStringLiteral("pn_panel"));
    outer->addWidget(pn_panel);

    lb_hosgeldiniz = new QLabel(pn_panel);
    lb_hosgeldiniz->setObjectName(QStringLiteral("lb_hosgeldiniz"));
    lb_hosgeldiniz->setAlignment(Qt::AlignCenter);
    lb_hosgeldiniz->setWordWrap(true);
    lb_hosgeldiniz->setAutoFillBackground(true);
    QPalette tip = lb_hosgeldiniz->palette();
    // The welcome strip takes the platform's tooltip colours.
    tip.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::ToolTipBase));
    tip.setColor(QPalette::WindowText, QGuiApplication::palette().color(QPalette::ToolTipText));
    lb_hosgeldiniz->setPalette(tip);

    lb_tutar = new QLabel(pn_panel);
    lb_tutar->setObjectName(QStringLiteral("lb_tutar"));
    lb_tutar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_model = new pos::CustomerLinesModel(dm->Tbl_Fatura_Satir, this);
    grid_satir = new QTableView(pn_panel);
    grid_satir->setObjectName(QStringLiteral("grid_satir"));
    grid_satir->setModel(m_model);
    grid_satir->horizontalHeader()->hide();
    grid_satir->verticalHeader()->hide();
    grid_satir->horizontalHeader()->setStretchLastSection(true);
    // Fixed row heights, set from the line font in applyScale.
    grid_satir->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_satir->setShowGrid(false);
    grid_satir->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No scrollbars: showCurrentLine scrolls the view to the current line instead.
    grid_satir->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_satir->setSelectionMode(QAbstractItemView::NoSelection);
    grid_satir->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_satir->setFocusPolicy(Qt::NoFocus);
    grid_satir->setFrameShape(QFrame::NoFrame);
    grid_satir->setWordWrap(false);
    grid_satir->setTextElideMode(Qt::ElideRight);

    lb_alt = new QLabel(QStringLiteral("Bizi tercih ettiğiniz için teşekkür ederiz. İyi günler dileriz."), pn_panel);
    lb_alt->setObjectName(QStringLiteral("lb_alt"));
    lb_alt->setAlignment(Qt::AlignCenter);

    auto* inner = new QVBoxLayout(pn_panel);
    inner->setSpacing(0);
    inner->addWidget(lb_hosgeldiniz);
    inner->addWidget(lb_tutar);
    inner->addWidget(grid_satir, 1);
    inner->addStretch(); // keeps the footer at the bottom while the lines are hidden
    inner->addWidget(lb_alt);

    // Base sizes for a start; showEvent rescales for the real screen.
    applyScale(1.0);
    resize(800, 600);

    data::DataSet* h = dm->Tbl_Fatura;
    data::DataSet* l = dm->Tbl_Fatura_Satir;
    // Header changes, a move to another header, or a reload of either table re-decide what is
    // shown. Moving within the lines only scrolls.
    connect(h, &data::DataSet::reset, this, &TFrm_Musteri_Ekrani::showSale);
    connect(h, &data::DataSet::rowChanged, this, &TFrm_Musteri_Ekrani::showSale);
    connect(h, &data::DataSet::currentChanged, this, &TFrm_Musteri_Ekrani::showSale);
    connect(l, &data::DataSet::reset, this, &TFrm_Musteri_Ekrani::showSale);
    connect(l, &data::DataSet::currentChanged, this, &TFrm_Musteri_Ekrani::showCurrentLine);
    showSale();
}

QString TFrm_Musteri_Ekrani::welcomeText()
{
    QString unvani;
    // Without the company module or a current company row, the first line is empty and only the
    // greeting remains.
    if (TFrm_DataModule_Firma* firma = TFrm_DataModule_Firma::instance();
        firma && firma->Tbl_Firmalar->isOpen() && firma->Tbl_Firmalar->currentRow() >= 0)
        unvani = firma->Tbl_Firmalar->value(QStringLiteral("UNVANI")).toString();
    return unvani + QStringLiteral("\r\n") + QStringLiteral("HOŞGELDİNİZ");
}

void TFrm_Musteri_Ekrani::follow(QWidget* counter, const pos::QuickSale* sale)
{
    // Signals from a previous counter are cut, so its destruction no longer clears this window. A
    // new counter's destruction drops the sale and refreshes the display.
    if (m_counter != counter) {
        if (m_counter)
            disconnect(m_counter, nullptr, this, nullptr);
        m_counter = counter;
        if (counter)
            connect(counter, &QObject::destroyed, this, [this] {
                m_sale = nullptr;
                showSale();
            });
    }
    // No counter means no sale, whatever was passed.
    m_sale = counter ? sale : nullptr;
    showSale();
}

bool TFrm_Musteri_Ekrani::followsOpenSale() const
{
    // Each check below must hold before the sale is shown. It needs a counter and a sale, a
    // current header row whose ID is the sale's own, a quick-sale or quick-sale return type, and
    // lines loaded for that ID.
    if (!m_dm || !m_counter || !m_sale)
        return false;
    const data::DataSet* h = m_dm->Tbl_Fatura;
    const data::DataSet* l = m_dm->Tbl_Fatura_Satir;
    if (!h->isOpen() || h->currentRow() < 0)
        return false;
    const QVariant own = m_sale->ownHeaderId();
    if (own.isNull() || h->value(QStringLiteral("ID")) != own)
        return false;
    const int tipi = h->value(QStringLiteral("TIPI")).toInt();
    if (tipi != codes::Tipi::HizliSatis && tipi != codes::Tipi::HizliSatisIade)
        return false;
    // The lines must be that header's, not left over from another document.
    return l->isOpen() && l->param(QStringLiteral("FATURA_ID")) == own;
}

void TFrm_Musteri_Ekrani::showSale()
{
    bool show = followsOpenSale();
    double total = 0;
    if (show) {
        const QVariant v = m_dm->Tbl_Fatura->value(QStringLiteral("GENEL_TOPLAM"));
        total = v.toDouble();
        // A null or zero total counts as nothing to show, leaving only the welcome strip and
        // footer.
        show = !v.isNull() && total != 0;
    }
    m_showing = show;
    m_model->setShown(show);
    lb_tutar->setText(show ? QStringLiteral("Tutar : ") + store::NumberFormat::formatPattern(total, pos::kTotalPattern) : QString());
    lb_tutar->setVisible(show);
    grid_satir->setVisible(show);
    showCurrentLine();
}

void TFrm_Musteri_Ekrani::showCurrentLine()
{
    // The customer sees the line the cashier just scanned or changed.
    const int row = m_dm ? m_dm->Tbl_Fatura_Satir->currentRow() : -1;
    // Scrolling to both rows keeps the name and its detail row on screen together, with the detail
    // row last.
    if (m_model->isShown() && row >= 0 && 2 * row + 1 < m_model->rowCount()) {
        grid_satir->scrollTo(m_model->index(2 * row, 0));
        grid_satir->scrollTo(m_model->index(2 * row + 1, 0));
    }
}

void TFrm_Musteri_Ekrani::applyScale(double factor)
{
    m_scale = factor;
    // Each base size is scaled and rounded, never below one pixel. At 1920 pixels wide the factor
    // is 2.4, so the 35-pixel total becomes 84 and the 20-pixel margin becomes 48.
    auto px = [factor](int base) { return std::max(1, int(std::lround(base * factor))); };
    auto font = [&](const char* family, int base) {
        QFont f = ui::screenFont(QString::fromLatin1(family));
        f.setPixelSize(px(base));
        return f;
    };
    layout()->setContentsMargins(px(kMargin), px(kMargin), px(kMargin), px(kMargin));
    pn_panel->layout()->setContentsMargins(px(kInset), px(kInset), px(kInset), px(kInset));
    lb_hosgeldiniz->setFont(font("Verdana", kWelcomePx));
    lb_hosgeldiniz->setFixedHeight(px(kStrip));
    QFont total = font("Verdana", kTotalPx);
    total.setBold(true);
    lb_tutar->setFont(total);
    lb_tutar->setFixedHeight(px(kStrip));
    const QFont lines = font("Verdana", kLinesPx);
    grid_satir->setFont(lines);
    // Row height follows the scaled line font plus a gap of 6 scaled pixels.
    grid_satir->verticalHeader()->setDefaultSectionSize(QFontMetrics(lines).height() + px(6));
    const QFont footer = font("Verdana", kFooterPx);
    lb_alt->setFont(footer);
    // The footer is one text line high plus a small scaled gap.
    lb_alt->setFixedHeight(QFontMetrics(footer).height() + px(4));
}

void TFrm_Musteri_Ekrani::moveToSecondMonitor()
{
    // The window moves only when there is more than one screen. It then takes the whole of the
    // second entry, and is not moved again if it already covers it.
    const QList<QRect> screens = pos::screenGeometries();
    // The customer's monitor belongs to this window whole, whatever its shape.
    if (screens.size() > 1 && geometry() != screens.at(1))
        setGeometry(screens.at(1));
}

void TFrm_Musteri_Ekrani::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The move comes first, then the scale, taken from the first listed screen's width over 800
    // base pixels; a 1024-pixel screen gives 1.28.
    moveToSecondMonitor();
    const QList<QRect> screens = pos::screenGeometries();
    if (!screens.isEmpty())
        applyScale(screens.first().width() / 800.0);
    // The greeting is rebuilt on each show, so a company chosen later appears.
    lb_hosgeldiniz->setText(welcomeText());
    showSale();
}
