/*
 * Runs the quick-sale till window: a full-screen layout with barcode and quantity entry, the
 * sale's line grid, an account strip, touch panels for product groups and products, and a bar of
 * payment buttons. Every sale action goes to a pos::QuickSale, whose data module holds the invoice
 * header (Tbl_Fatura) and line (Tbl_Fatura_Satir) datasets. Signals from those datasets drive
 * showHeader and updateButtons, so labels, the total and which buttons are enabled follow the
 * data. The grid's current row and the line dataset's current row are kept in step in both
 * directions. Function keys reach the same handlers through previewKey. After a payment or hold
 * dialog, saleChanged resets the entry fields, and nearly every handler ends by putting focus back
 * on the barcode field for the next scan.
 */
#include "hizli_satis.h"

#include "bekleyen.h"
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "fatura_baslik.h"
#include "fiyat_analiz.h"
#include "fiyat_degistir.h"
#include "fiyatgiris.h"
#include "indirim.h"
#include "kkarti_satis.h"
#include "master/cari_kart.h"
#include "master/stok_fiyat.h"
#include "master/stok_kart.h"
#include "master/stok_sec.h"
#include "miktargiris.h"
#include "nakit_satis.h"
#include "parcali_odeme.h"
#include "pos/keypreview.h"
#include "pos/musteri_ekrani.h"
#include "pos/quicksale.h"
#include "pos/receiptprinter.h"
#include "shell/commands.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "store/numberformat.h"
#include "store/runtime.h"
#include "ui/datagrid.h"
#include "ui/errorbox.h"
#include "ui/errorsound.h"
#include "ui/fonts.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"
#include "ui/turkish.h"
#include "veresiye_satis.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QTableView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace pos {

// Breaks text at spaces, tabs and hyphens into lines of at most width characters where it can,
// joined with CRLF. A word keeps its trailing separator, and a single word longer than width stays
// whole on its own line. Example with width 4 and "ab cd-ef": the words are "ab ", "cd-" and "ef";
// 3+3 > 4 pushes "ab", and 3+2 > 4 pushes "cd-", so the result is "ab\r\ncd-\r\nef".
QString wrapText(const QString& text, int width)
{
    QStringList lines;
    QString line;
    QString word;
    auto flushWord = [&] {
        if (word.isEmpty())
            return;
        // The non-empty check keeps an over-long first word from pushing an empty line ahead of
        // it.
        if (!line.isEmpty() && line.size() + word.size() > width) {
            // Trimming drops the separator that ended the line's last word.
            lines << line.trimmed();
            line.clear();
        }
        line += word;
        word.clear();
    };
    for (const QChar c : text) {
        word += c;
        if (c == u' ' || c == u'\t' || c == u'-')
            flushWord();
    }
    // The last word has no separator after it, so it is flushed here.
    flushWord();
    // Empty or all-blank input yields an empty string, not a blank line.
    if (!line.trimmed().isEmpty())
        lines << line.trimmed();
    return lines.join(QStringLiteral("\r\n"));
}

TouchPanel::TouchPanel(const QVariant& tag, QWidget* parent)
    : QFrame(parent)
    , m_tag(tag)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setCursor(Qt::PointingHandCursor);
    // The object name is "_" followed by the tag's text, so each panel's name carries its record
    // id.
    setObjectName(QStringLiteral("_") + tag.toString());
}

void TouchPanel::mousePressEvent(QMouseEvent* e)
{
    // The panel looks pressed for any button; mouseReleaseEvent raises it again.
    setFrameShadow(QFrame::Sunken);
    if (e->button() == Qt::RightButton)
        emit rightPressed(m_tag);
    e->accept();
}

void TouchPanel::mouseReleaseEvent(QMouseEvent* e)
{
    setFrameShadow(QFrame::Raised);
    // A click counts only when the left button is released inside the panel, so sliding a finger
    // off the panel cancels the touch.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked(m_tag);
    e->accept();
}

} // namespace pos

namespace {

const QString kTotalPattern = QStringLiteral(",0.00 ;-,0.00 ");
// Product buttons: room for two lines of 15 letters under the picture.
constexpr int kUrunW = 132, kUrunH = 140, kAdH = 46;

// Buttons never take keyboard focus, so touching one leaves the barcode field ready for the next
// scan. They also never act as the Enter default.
QPushButton* makeButton(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(46);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    return b;
}

QString userName()
{
    // Returns an empty name when there is no firm module or its users table is closed.
    TFrm_DataModule_Firma* firma = TFrm_DataModule_Firma::instance();
    return firma && firma->Tbl_Kullanicilar->isOpen() ? firma->userFullName() : QString();
}

bool isAdministrator()
{
    // Without an open users table, nobody counts as administrator, so the guarded buttons refuse.
    TFrm_DataModule_Firma* firma = TFrm_DataModule_Firma::instance();
    return firma && firma->Tbl_Kullanicilar->isOpen() && firma->isAdministrator();
}

} // namespace

// The window gets a title bar through the customize hint but no system buttons, which leaves KAPAT
// (F5) as the intended way out.
TFrm_Hizli_Satis::TFrm_Hizli_Satis(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_sale(std::make_unique<pos::QuickSale>(TFrm_DataModule::instance()))
{
    setObjectName(QStringLiteral("TFrm_Hizli_Satis"));
    setWindowTitle(QStringLiteral("Hızlı Satış Ekranı"));
    // The user is fixed once when the window is built. showHeader only echoes it.
    m_sale->setUser(userName());
    buildUi();
    if (QScreen* s = screen())
        setGeometry(s->availableGeometry());

    TFrm_DataModule* dm = m_sale->dataModule();
    data::DataSet* h = dm->Tbl_Fatura;
    data::DataSet* l = dm->Tbl_Fatura_Satir;
    // Any change to the header row, a reset or a move of its current row repaints the user,
    // receipt number, total and account.
    connect(h, &data::DataSet::rowChanged, this, &TFrm_Hizli_Satis::showHeader);
    connect(h, &data::DataSet::reset, this, &TFrm_Hizli_Satis::showHeader);
    connect(h, &data::DataSet::currentChanged, this, &TFrm_Hizli_Satis::showHeader);
    // Line count changes decide which buttons work, so resets, inserts and removals all re-check
    // them.
    connect(l, &data::DataSet::reset, this, &TFrm_Hizli_Satis::updateButtons);
    connect(l, &data::DataSet::rowInserted, this, &TFrm_Hizli_Satis::updateButtons);
    connect(l, &data::DataSet::rowRemoved, this, &TFrm_Hizli_Satis::updateButtons);
    // Moves the grid to the dataset's current line. The row is mapped through the grid's
    // source/view mapping, and the inequality check stops the two handlers from feeding each
    // other.
    connect(l, &data::DataSet::currentChanged, this, [this](int row) {
        if (row >= 0 && grid_satir->currentSourceRow() != row)
            grid_satir->setCurrentRow(grid_satir->rowOfSource(row));
        updateButtons();
    });
    // Moves the dataset to the clicked line, but not while a line is being edited, so a pending
    // edit is not moved away from.
    connect(grid_satir, &ui::DataGrid::currentRowChanged, this, [this, l](int sourceRow) {
        if (sourceRow >= 0 && sourceRow != l->currentRow() && !l->isEditing())
            l->setCurrentRow(sourceRow);
    });

    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &TFrm_Hizli_Satis::tick);
    m_clock->start();
    // The first tick runs right away, so the date label is filled before the first second passes.
    tick();

    // previewKey sees key presses first; a true result means the key was handled.
    pos::KeyPreview::install(this, [this](QKeyEvent* e) { return previewKey(e); });
    showHeader();
    updateButtons();
}

TFrm_Hizli_Satis::~TFrm_Hizli_Satis() = default;

void TFrm_Hizli_Satis::buildUi()
{
    TFrm_DataModule* dm = m_sale->dataModule();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    // Info strip.
    auto* info = new QFrame(this);
    info->setObjectName(QStringLiteral("pn_bilgi"));
    // The style is scoped to the strip by its object name, so only these labels turn white and
    // bold.
    info->setStyleSheet(QStringLiteral("#pn_bilgi { background: rgb(40,60,90); } #pn_bilgi QLabel { color: white; font-weight: bold; }"));
    auto* infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(8, 3, 8, 3);
    auto infoLabel = [info](const QString& text) { return new QLabel(text, info); };
    lb_kullanici = infoLabel(QString());
    lb_kullanici->setObjectName(QStringLiteral("lb_kullanici"));
    lb_fis_no = infoLabel(QString());
    lb_fis_no->setObjectName(QStringLiteral("lb_fis_no"));
    lb_tarih = infoLabel(QString());
    lb_tarih->setObjectName(QStringLiteral("lb_tarih"));
    infoRow->addWidget(infoLabel(QStringLiteral("KULLANICI :")));
    infoRow->addWidget(lb_kullanici);
    infoRow->addSpacing(30);
    infoRow->addWidget(infoLabel(QStringLiteral("FİŞ NO :")));
    infoRow->addWidget(lb_fis_no);
    infoRow->addStretch();
    infoRow->addWidget(infoLabel(QStringLiteral("TARİH :")));
    infoRow->addWidget(lb_tarih);
    root->addWidget(info);

    auto* main = new QHBoxLayout;
    main->setSpacing(6);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);

    // Barcode, quantity, product buttons, return toggle and the total.
    QFont labelFont = ui::screenFont(QStringLiteral("Tahoma"));
    labelFont.setPixelSize(15);
    labelFont.setBold(true);
    auto* lbBarkod = new QLabel(QStringLiteral(" BARKOD OKUT :(F6)"), this);
    lbBarkod->setFont(labelFont);
    Ed_Barkod = new QLineEdit(this);
    Ed_Barkod->setObjectName(QStringLiteral("Ed_Barkod"));
    QFont entryFont = Ed_Barkod->font();
    entryFont.setPixelSize(22);
    entryFont.setBold(true);
    Ed_Barkod->setFont(entryFont);
    Ed_Barkod->setMinimumHeight(38);
    auto* lbMiktar = new QLabel(QStringLiteral(" MİKTAR :(F7)"), this);
    lbMiktar->setFont(labelFont);
    Ed_Miktar = new ui::QuantityEdit(this);
    Ed_Miktar->setObjectName(QStringLiteral("Ed_Miktar"));
    Ed_Miktar->setFont(entryFont);
    Ed_Miktar->setMinimumHeight(38);
    // Quantity starts at 1, and is reset to 1 after every line that is added.
    Ed_Miktar->setNumber(1);
    Ed_Miktar->setAlignment(Qt::AlignRight);
    auto* entry = new QGridLayout;
    entry->setVerticalSpacing(1);
    entry->addWidget(lbBarkod, 0, 0);
    entry->addWidget(Ed_Barkod, 1, 0);
    entry->addWidget(lbMiktar, 0, 1);
    entry->addWidget(Ed_Miktar, 1, 1);
    // The barcode field gets three parts of the width for every one part the quantity field gets.
    entry->setColumnStretch(0, 3);
    entry->setColumnStretch(1, 1);

    bt_urun_sec = makeButton(QStringLiteral("ÜRÜN SEÇ\n(F10)"), "bt_urun_sec", this);
    bt_urun_ekle = makeButton(QStringLiteral("ÜRÜN\nEKLE"), "bt_urun_ekle", this);
    bt_iade = makeButton(QStringLiteral("İADE"), "bt_iade", this);
    for (QPushButton* b : {bt_urun_sec, bt_urun_ekle, bt_iade})
        b->setMinimumSize(78, 62);
    Ed_Toplam = new QLineEdit(this);
    Ed_Toplam->setObjectName(QStringLiteral("Ed_Toplam"));
    Ed_Toplam->setReadOnly(true);
    Ed_Toplam->setFocusPolicy(Qt::NoFocus);
    Ed_Toplam->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont totalFont = ui::screenFont(QStringLiteral("Impact"));
    totalFont.setPixelSize(32);
    totalFont.setBold(true);
    Ed_Toplam->setFont(totalFont);
    Ed_Toplam->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: rgb(210,0,0); border: none; }"));
    Ed_Toplam->setMinimumSize(200, 62);
    auto* top = new QHBoxLayout;
    top->addLayout(entry, 1);
    top->addWidget(bt_urun_sec);
    top->addWidget(bt_urun_ekle);
    top->addWidget(bt_iade);
    top->addWidget(Ed_Toplam, 1);
    left->addLayout(top);

    // Account strip.
    if (!dm->Tbl_Cari_Lkp->isOpen())
        dm->Tbl_Cari_Lkp->open();
    m_accounts = new data::DataSetModel(dm->Tbl_Cari_Lkp, this);
    cb_cari = new ui::LookupCombo(this);
    cb_cari->setObjectName(QStringLiteral("cb_cari"));
    cb_cari->setLookupModel(m_accounts, QStringLiteral("ID"), QStringLiteral("UNVANI"));
    cb_cari->setClearable(true);
    cb_cari->setMinimumHeight(34);
    cb_fiyat = new QComboBox(this);
    cb_fiyat->setObjectName(QStringLiteral("cb_fiyat"));
    // Each item's data holds its code, which priceChoice reads back. The loop assumes the codes
    // run without gaps from HizliSatis to SatisFiyati.
    for (int c = codes::HizliFiyat::HizliSatis; c <= codes::HizliFiyat::SatisFiyati; ++c)
        cb_fiyat->addItem(codes::hizliFiyatCaption(c), c);
    cb_fiyat->setMinimumHeight(34);
    // Click focus only, so the keyboard never tabs into the combo and away from the barcode field.
    cb_fiyat->setFocusPolicy(Qt::ClickFocus);
    bt_cari_bilgi = makeButton(QStringLiteral("Cari Kart\nBilgisi"), "bt_cari_bilgi", this);
    bt_cari_ekle = makeButton(QStringLiteral("Cari Kart\nEkle"), "bt_cari_ekle", this);
    bt_fatura_bilgi = makeButton(QStringLiteral("Fatura\nBilgisi"), "bt_fatura_bilgi", this);
    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(cb_cari, 3);
    accountRow->addWidget(cb_fiyat, 1);
    accountRow->addWidget(bt_cari_bilgi);
    accountRow->addWidget(bt_cari_ekle);
    accountRow->addWidget(bt_fatura_bilgi);
    left->addLayout(accountRow);

    lb_iade = new QLabel(QStringLiteral("ÜRÜN İADE İŞLEMİ"), this);
    lb_iade->setObjectName(QStringLiteral("lb_iade"));
    lb_iade->setAlignment(Qt::AlignCenter);
    lb_iade->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgb(200,0,0); font-weight: bold; font-size: 22px; padding: 4px; }"));
    // Hidden until return mode is switched on; syncReturnBanner controls it.
    lb_iade->hide();
    left->addWidget(lb_iade);

    // Line buttons beside the grid.
    bt_urun_iptal = makeButton(QStringLiteral("ÜRÜN İPTAL\n(F8)"), "bt_urun_iptal", this);
    bt_miktar = makeButton(QStringLiteral("MİKTAR\n(F9)"), "bt_miktar", this);
    bt_fiyat = makeButton(QStringLiteral("FİYAT\n(F11)"), "bt_fiyat", this);
    bt_fiyat_sec = makeButton(QStringLiteral("FİYAT SEÇ\n(ALT+F)"), "bt_fiyat_sec", this);
    bt_indirim = makeButton(QStringLiteral("İNDİRİM\n(ALT+D)"), "bt_indirim", this);
    bt_fiyat_gor = makeButton(QStringLiteral("FİYAT GÖR\n(F12)"), "bt_fiyat_gor", this);
    bt_alinan_urunler = makeButton(QStringLiteral("ALINAN\nÜRÜNLER"), "bt_alinan_urunler", this);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {bt_urun_iptal, bt_miktar, bt_fiyat, bt_fiyat_sec, bt_indirim, bt_fiyat_gor, bt_alinan_urunler}) {
        b->setMinimumSize(110, 54);
        side->addWidget(b);
    }
    side->addStretch();

    m_lines = new data::DataSetModel(dm->Tbl_Fatura_Satir, this);
    grid_satir = new ui::DataGrid(this);
    grid_satir->setObjectName(QStringLiteral("grid_satir"));
    // Sorting is off on every column, so the grid keeps the lines in the order they were rung up.
    // The amount column has a blank caption.
    grid_satir->setColumns({ui::GridColumn(QStringLiteral("STOK_ADI"), QStringLiteral("STOK ADI")).unsortable().withWidth(330),
                            ui::GridColumn(QStringLiteral("MIKTAR"), QStringLiteral("MİKTAR"), ui::ColumnFormat::Quantity).unsortable().withWidth(90),
                            ui::GridColumn(QStringLiteral("FIYAT"), QStringLiteral("FİYAT"), ui::ColumnFormat::Money).unsortable().withWidth(100),
                            ui::GridColumn(QStringLiteral("TUTAR"), QStringLiteral(" "), ui::ColumnFormat::Money).unsortable().withWidth(110)});
    grid_satir->setModel(m_lines);
    grid_satir->setSortingEnabled(false);
    grid_satir->setFilterRowVisible(false);
    grid_satir->setIncrementalSearchEnabled(false);
    // Footer summaries: a line count under the product name and the sum of the amounts under
    // TUTAR.
    grid_satir->addSummary(QStringLiteral("STOK_ADI"), ui::DataGrid::SummaryKind::Count, QStringLiteral("Satır :, 0"));
    grid_satir->addSummary(QStringLiteral("TUTAR"), ui::DataGrid::SummaryKind::Sum);
    // The product name takes whatever width the amounts leave.
    grid_satir->setStretchField(QStringLiteral("STOK_ADI"));
    // The scroll bar's length changes with every new line; the plain style draws it in a
    // fraction of the time the default's gradients take.
    if (QStyle* plain = QStyleFactory::create(QStringLiteral("Windows"))) {
        // Parenting the style to the grid ties its lifetime to the grid.
        plain->setParent(grid_satir);
        grid_satir->view()->verticalScrollBar()->setStyle(plain);
    }
    auto* linesRow = new QHBoxLayout;
    linesRow->addLayout(side);
    linesRow->addWidget(grid_satir, 1);
    left->addLayout(linesRow, 1);

    // Touch buttons.
    auto* right = new QVBoxLayout;
    sc_grup = new QScrollArea(this);
    sc_grup->setObjectName(QStringLiteral("sc_grup"));
    sc_urun = new QScrollArea(this);
    sc_urun->setObjectName(QStringLiteral("sc_urun"));
    for (QScrollArea* a : {sc_grup, sc_urun}) {
        // The inner widget is not resized by the scroll area; arrangePanels sets its size to fit
        // the panels.
        a->setWidgetResizable(false);
        a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* inner = new QWidget(a);
        inner->setObjectName(a->objectName() + QStringLiteral("_ic"));
        a->setWidget(inner);
        // Viewport resizes come through eventFilter, so panels flow again when the touch area
        // changes width.
        a->viewport()->installEventFilter(this);
    }
    // Starting height for one row of group panels. loadGroups sets the height again once it knows
    // how many groups there are.
    sc_grup->setFixedHeight(70);
    right->addWidget(sc_grup);
    right->addWidget(sc_urun, 1);

    // Entry and lines take three parts of the width; the touch panels take two.
    main->addLayout(left, 3);
    main->addLayout(right, 2);
    root->addLayout(main, 1);

    // Bottom bar.
    bt_nakit = makeButton(QStringLiteral("NAKİT\n(F2)"), "bt_nakit", this);
    bt_kkarti = makeButton(QStringLiteral("KREDİ KARTI\n(F3)"), "bt_kkarti", this);
    bt_veresiye = makeButton(QStringLiteral("VERESİYE\n(F4)"), "bt_veresiye", this);
    bt_parcali = makeButton(QStringLiteral("PARÇALI ÖDEME\n(ALT+P)"), "bt_parcali", this);
    bt_beklet = makeButton(QStringLiteral("BEKLET\n(CTRL+F10)"), "bt_beklet", this);
    bt_bekleyen = makeButton(QStringLiteral("BEKLEYEN\n(CTRL+F11)"), "bt_bekleyen", this);
    bt_satis_iptal = makeButton(QStringLiteral("SATIŞ\nİPTAL"), "bt_satis_iptal", this);
    bt_kapat = makeButton(QStringLiteral("KAPAT\n(F5)"), "bt_kapat", this);
    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : {bt_nakit, bt_kkarti, bt_veresiye, bt_parcali, bt_beklet, bt_bekleyen, bt_satis_iptal, bt_kapat}) {
        b->setMinimumHeight(58);
        bottom->addWidget(b);
    }
    // The receipt printer's own commands, only at a till that has one (docs/receipt-printers.md).
    if (pos::PrinterSettings::load().configured()) {
        QPushButton* sonFis = makeButton(QStringLiteral("SON FİŞİ\nYAZDIR"), "bt_son_fis", this);
        QPushButton* cekmece = makeButton(QStringLiteral("ÇEKMECE\nAÇ"), "bt_cekmece", this);
        for (QPushButton* b : {sonFis, cekmece}) {
            b->setMinimumHeight(58);
            bottom->addWidget(b);
        }
        connect(sonFis, &QPushButton::clicked, this, [this] {
            pos::ReceiptPrinter::reprintLast(this);
            focusBarcode();
        });
        connect(cekmece, &QPushButton::clicked, this, [this] {
            pos::ReceiptPrinter::openDrawer(this);
            focusBarcode();
        });
    }
    // Styled only while enabled, so with no lines the cash button looks like the rest.
    bt_nakit->setStyleSheet(QStringLiteral("QPushButton:enabled { background: rgb(0,140,60); color: white; }"));
    root->addLayout(bottom);

    // Wiring.
    Ed_Barkod->setProperty("enterKeepsFocus", true);
    connect(Ed_Barkod, &QLineEdit::returnPressed, this, &TFrm_Hizli_Satis::Ed_BarkodKeyPress);
    connect(Ed_Miktar, &QLineEdit::returnPressed, this, &TFrm_Hizli_Satis::focusBarcode);
    // Ignores changes made by showHeader (m_settingAccount) and keys the header already has, so
    // only a real user choice reaches setAccount.
    connect(cb_cari, &ui::LookupCombo::keyChanged, this, [this](const QVariant& key) {
        if (m_settingAccount || key == m_sale->dataModule()->Tbl_Fatura->value(QStringLiteral("CARI_ID")))
            return;
        ui::guarded(this, [&] { m_sale->setAccount(key); });
    });
    // Each button paired with its handler, connected in the loop below.
    const QList<QPair<QPushButton*, void (TFrm_Hizli_Satis::*)()>> actions{
        {bt_urun_sec, &TFrm_Hizli_Satis::bt_urun_secClick},
        {bt_urun_ekle, &TFrm_Hizli_Satis::bt_urun_ekleClick},
        {bt_iade, &TFrm_Hizli_Satis::bt_iadeClick},
        {bt_cari_bilgi, &TFrm_Hizli_Satis::bt_cari_bilgiClick},
        {bt_cari_ekle, &TFrm_Hizli_Satis::bt_cari_ekleClick},
        {bt_fatura_bilgi, &TFrm_Hizli_Satis::bt_fatura_bilgiClick},
        {bt_urun_iptal, &TFrm_Hizli_Satis::bt_urun_iptalClick},
        {bt_miktar, &TFrm_Hizli_Satis::bt_miktarClick},
        {bt_fiyat, &TFrm_Hizli_Satis::bt_fiyatClick},
        {bt_fiyat_sec, &TFrm_Hizli_Satis::bt_fiyat_secClick},
        {bt_indirim, &TFrm_Hizli_Satis::bt_indirimClick},
        {bt_fiyat_gor, &TFrm_Hizli_Satis::bt_fiyat_gorClick},
        {bt_alinan_urunler, &TFrm_Hizli_Satis::bt_alinan_urunlerClick},
        {bt_nakit, &TFrm_Hizli_Satis::bt_nakitClick},
        {bt_kkarti, &TFrm_Hizli_Satis::bt_kkartiClick},
        {bt_veresiye, &TFrm_Hizli_Satis::bt_veresiyeClick},
        {bt_parcali, &TFrm_Hizli_Satis::bt_parcaliClick},
        {bt_beklet, &TFrm_Hizli_Satis::bt_bekletClick},
        {bt_bekleyen, &TFrm_Hizli_Satis::bt_bekleyenClick},
        {bt_satis_iptal, &TFrm_Hizli_Satis::bt_satis_iptalClick},
        {bt_kapat, &TFrm_Hizli_Satis::bt_kapatClick},
    };
    for (const auto& [button, action] : actions) {
        // The member pointer is copied into a local because a structured binding cannot be
        // captured by a lambda before C++20.
        auto a = action;
        connect(button, &QPushButton::clicked, this, [this, a] { (this->*a)(); });
    }
}

// Reads the price code stored as item data in the price combo.
int TFrm_Hizli_Satis::priceChoice() const { return cb_fiyat->currentData().toInt(); }

bool TFrm_Hizli_Satis::previewKey(QKeyEvent* e)
{
    // Only Ctrl, Alt and Shift count, and the match is exact, so for example Shift+F2 is not
    // treated as F2.
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    const int key = e->key();
    // Runs the action only when its button is enabled, but still reports the key as handled. A
    // disabled shortcut is swallowed rather than passed to the focused field.
    auto when = [](QPushButton* b, void (TFrm_Hizli_Satis::*action)(), TFrm_Hizli_Satis* self) {
        if (b->isEnabled())
            (self->*action)();
        return true;
    };
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_F2:
            return when(bt_nakit, &TFrm_Hizli_Satis::bt_nakitClick, this);
        case Qt::Key_F3:
            return when(bt_kkarti, &TFrm_Hizli_Satis::bt_kkartiClick, this);
        case Qt::Key_F4:
            return when(bt_veresiye, &TFrm_Hizli_Satis::bt_veresiyeClick, this);
        // F5, F10 and F12 run whatever the button state is.
        case Qt::Key_F5:
            bt_kapatClick();
            return true;
        case Qt::Key_F6:
            focusBarcode();
            return true;
        case Qt::Key_F7:
            Ed_Miktar->setFocus();
            Ed_Miktar->selectAll();
            return true;
        case Qt::Key_F8:
            return when(bt_urun_iptal, &TFrm_Hizli_Satis::bt_urun_iptalClick, this);
        case Qt::Key_F9:
            return when(bt_miktar, &TFrm_Hizli_Satis::bt_miktarClick, this);
        case Qt::Key_F10:
            bt_urun_secClick();
            return true;
        case Qt::Key_F11:
            // F11 checks the line count itself instead of the button's enabled state.
            if (m_sale->lineCount() > 0)
                bt_fiyatClick();
            return true;
        case Qt::Key_F12:
            bt_fiyat_gorClick();
            return true;
        default:
            return false;
        }
    }
    if (mods == Qt::AltModifier) {
        switch (key) {
        case Qt::Key_P:
            return when(bt_parcali, &TFrm_Hizli_Satis::bt_parcaliClick, this);
        case Qt::Key_F:
            return when(bt_fiyat_sec, &TFrm_Hizli_Satis::bt_fiyat_secClick, this);
        case Qt::Key_D:
            bt_indirimClick(); // also while the button is disabled
            return true;
        default:
            return false;
        }
    }
    if (mods == Qt::ControlModifier) {
        if (key == Qt::Key_F10)
            return when(bt_beklet, &TFrm_Hizli_Satis::bt_bekletClick, this);
        if (key == Qt::Key_F11)
            return when(bt_bekleyen, &TFrm_Hizli_Satis::bt_bekleyenClick, this);
    }
    // Unhandled keys go on to the focused widget.
    return false;
}

void TFrm_Hizli_Satis::focusBarcode()
{
    if (Ed_Barkod)
        Ed_Barkod->setFocus();
}

void TFrm_Hizli_Satis::tick() { lb_tarih->setText(ui::formatDateTime(QDateTime::currentDateTime())); }

void TFrm_Hizli_Satis::showHeader()
{
    const data::DataSet* h = m_sale->dataModule()->Tbl_Fatura;
    lb_kullanici->setText(m_sale->user());
    lb_fis_no->setText(h->value(QStringLiteral("FIS_NO")).toString());
    Ed_Toplam->setText(store::NumberFormat::formatPattern(h->value(QStringLiteral("GENEL_TOPLAM")).toDouble(), kTotalPattern));
    const QVariant cari = h->value(QStringLiteral("CARI_ID"));
    // Only a real change is pushed into the combo. The flag around it marks the change as coming
    // from code, so the combo's keyChanged handler ignores it.
    if (cb_cari->key() != cari) {
        m_settingAccount = true;
        cb_cari->setKey(cari);
        m_settingAccount = false;
    }
}

// Line, payment and hold buttons need at least one line, while return mode and recalling a held
// sale need an empty sale. For example, after the first scan, İADE and BEKLEYEN turn off and NAKİT
// turns on.
void TFrm_Hizli_Satis::updateButtons()
{
    const bool lines = m_sale->lineCount() > 0;
    for (QPushButton* b : {bt_miktar, bt_fiyat, bt_urun_iptal, bt_nakit, bt_kkarti, bt_veresiye, bt_fiyat_sec, bt_parcali,
                           bt_indirim, bt_beklet, bt_alinan_urunler, bt_satis_iptal})
        b->setEnabled(lines);
    bt_iade->setEnabled(!lines);
    bt_bekleyen->setEnabled(!lines);
}

void TFrm_Hizli_Satis::syncReturnBanner()
{
    const bool iade = m_sale->isReturn();
    lb_iade->setVisible(iade);
    // The button shows the mode that pressing it would switch to.
    bt_iade->setText(iade ? QStringLiteral("SATIŞ") : QStringLiteral("İADE"));
}

// Runs after any payment, hold or cancel whatever the dialog's outcome, because the sale may have
// been finished and a new one started.
void TFrm_Hizli_Satis::saleChanged()
{
    syncReturnBanner();
    showHeader();
    updateButtons();
    Ed_Barkod->clear();
    Ed_Miktar->setNumber(1);
    focusBarcode();
}

void TFrm_Hizli_Satis::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The customer's screen outlives this window (until the program ends or someone closes it);
    // it belongs to the main window, not to us.
    if (pos::screenGeometries().size() > 1 && !TFrm_Musteri_Ekrani::instance) {
        TFrm_Musteri_Ekrani* d = TFrm_Musteri_Ekrani::instance.open(
            [this] { return new TFrm_Musteri_Ekrani(m_sale->dataModule(), parentWidget()); });
        d->show();
    }
    if (TFrm_Musteri_Ekrani::instance)
        TFrm_Musteri_Ekrani::instance->follow(this, m_sale.get());
    // Each show starts with the first price choice.
    cb_fiyat->setCurrentIndex(0);
    syncReturnBanner();
    showHeader();
    updateButtons();
    // Rebuilds group and product panels on every show, so changes made elsewhere show up.
    ui::guarded(this, [this] { loadGroups(); });
    focusBarcode();
}

void TFrm_Hizli_Satis::closeEvent(QCloseEvent* e)
{
    // "KAPAT" is the way out; anything else closing the window still drops the open sale.
    if (!m_closing) {
        m_closing = true;
        ui::guarded(this, [this] { m_sale->discard(); });
    }
    m_clock->stop();
    // The shared datasets carry whatever document opens next; the customer must not see it.
    if (TFrm_Musteri_Ekrani::instance)
        TFrm_Musteri_Ekrani::instance->follow(nullptr, nullptr);
    TFrm_DataModule* dm = m_sale->dataModule();
    // These two datasets are closed on exit. The header and line datasets stay with the data
    // module.
    for (data::DataSet* ds : {dm->Tbl_Kdv_Toplam, dm->Tbl_Kasa_Lkp})
        ds->close();
    e->accept();
}

void TFrm_Hizli_Satis::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Lines read at arm's length on any screen: the type grows with the window.
    QFont f = grid_satir->font();
    // The pixel size is the window height divided by 46, clamped to 16–26. For example, 1080 gives
    // 23, 600 gives 16 and 1440 gives 26.
    const int px = std::clamp(height() / 46, 16, 26);
    // Fonts, row height and column widths are only reapplied when the size actually changes.
    if (f.pixelSize() != px) {
        f.setPixelSize(px);
        grid_satir->setFont(f);
        grid_satir->view()->setFont(f);
        const QFontMetrics fm(f);
        // Row height is the font's line height plus 8 pixels of padding.
        grid_satir->view()->verticalHeader()->setDefaultSectionSize(fm.height() + 8);
        sizeAmountColumns();
    }
    // Panels flow again on every resize, whether or not the font changed.
    arrangePanels();
}

void TFrm_Hizli_Satis::sizeAmountColumns()
{
    // Room for six-figure amounts and weighed quantities.
    QAbstractItemModel* m = grid_satir->view()->model();
    QHeaderView* header = grid_satir->view()->horizontalHeader();
    // Width of a six-figure amount in the grid's current font, plus 16 pixels of padding.
    const int amount = QFontMetrics(grid_satir->view()->font()).horizontalAdvance(QStringLiteral("999.999,99")) + 16;
    for (int c = 0; m && c < m->columnCount(); ++c) {
        // Columns are found by the field name the model supplies under UserRole, not by their
        // position.
        const QString field = m->headerData(c, Qt::Horizontal, Qt::UserRole).toString();
        if (field == QLatin1String("MIKTAR") || field == QLatin1String("FIYAT") || field == QLatin1String("TUTAR"))
            header->resizeSection(c, amount);
    }
}

bool TFrm_Hizli_Satis::eventFilter(QObject* watched, QEvent* event)
{
    // Only the two touch areas' viewports are watched; the event still goes on to the base filter.
    if (event->type() == QEvent::Resize && (watched == sc_grup->viewport() || watched == sc_urun->viewport()))
        arrangePanels();
    return QWidget::eventFilter(watched, event);
}

// --- barcode and touch buttons --------------------------------------------------------------

void TFrm_Hizli_Satis::Ed_BarkodKeyPress()
{
    // Enter on an empty or blank barcode does nothing.
    const QString text = Ed_Barkod->text();
    if (text.trimmed().isEmpty())
        return;
    pos::ScanOutcome out;
    // If the scan does not complete, the barcode stays in the field so it can be corrected.
    if (!ui::guarded(this, [&] { out = m_sale->scan(text, Ed_Miktar->value(), priceChoice()); })) {
        focusBarcode();
        return;
    }
    switch (out.kind) {
    // A barcode of the wrong length stays in the field for the cashier to see.
    case pos::ScanOutcome::WrongLength:
        ui::MessageService::info(QStringLiteral("Barkod bilgisi özel barkod tanımına uygun değil."), this);
        break;
    case pos::ScanOutcome::NotFound:
        if (out.errorSound)
            ui::ErrorSound::instance()->play();
        ui::MessageService::warning(QStringLiteral("Ürün Bulunamadı !"), this);
        Ed_Barkod->clear();
        break;
    // After a line is added or merged into an existing line, entry resets for the next item with
    // quantity 1.
    case pos::ScanOutcome::NewLine:
    case pos::ScanOutcome::Merged:
        Ed_Barkod->clear();
        Ed_Miktar->setNumber(1);
        break;
    case pos::ScanOutcome::Nothing:
        break;
    }
    focusBarcode();
}

void TFrm_Hizli_Satis::productClicked(const QVariant& stokId)
{
    bool added = false;
    // The quantity typed before the touch is used first; after a successful add, the quantity
    // dialog opens for the new line.
    ui::guarded(this, [&] { added = m_sale->addProductById(stokId, Ed_Miktar->value(), priceChoice()); });
    if (added) {
        Ed_Barkod->clear();
        Ed_Miktar->setNumber(1);
        TFrm_MiktarGiris dlg(m_sale.get(), TFrm_MiktarGiris::Mod::YeniSatir, this);
        dlg.exec();
    }
    focusBarcode();
}

void TFrm_Hizli_Satis::groupClicked(const QVariant& prId)
{
    ui::guarded(this, [&] { loadProducts(prId); });
    focusBarcode();
}

void TFrm_Hizli_Satis::clearPanels(QList<QPointer<pos::TouchPanel>>& panels)
{
    for (const QPointer<pos::TouchPanel>& p : std::as_const(panels))
        delete p.data();
    panels.clear();
}

void TFrm_Hizli_Satis::loadGroups()
{
    TFrm_DataModule* dm = m_sale->dataModule();
    data::DataSet* groups = dm->Tbl_Stok_Grup;
    // Re-queries an open group table, or opens it the first time.
    if (groups->isOpen())
        groups->refresh();
    else
        groups->open();
    // Hidden while being rebuilt, then shown again only if there are groups.
    sc_grup->hide();
    clearPanels(m_groupPanels);
    QWidget* inner = sc_grup->widget();
    for (int r = 0; r < groups->rowCount(); ++r) {
        const QVariant id = groups->value(r, QStringLiteral("PR_ID"));
        auto* p = new pos::TouchPanel(id, inner);
        // Wider than a finger needs, so a group name of 15 letters fits at a readable size.
        p->setFixedSize(120, 60);
        p->setStyleSheet(QStringLiteral("pos--TouchPanel, QFrame { background: rgb(230,248,2); }"));
        // Line breaks come from wrapText; the CR is removed so the label breaks on LF alone.
        auto* label = new QLabel(pos::wrapText(groups->value(r, QStringLiteral("PR_NAME")).toString()).remove(u'\r'), p);
        label->setObjectName(QStringLiteral("lb_grup"));
        label->setGeometry(2, 2, 116, 56);
        label->setAlignment(Qt::AlignCenter);
        QFont f = label->font();
        f.setPointSize(9);
        f.setBold(true);
        label->setFont(f);
        // Labels pass mouse events through, so a press anywhere on a panel reaches the panel.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(p, &pos::TouchPanel::clicked, this, &TFrm_Hizli_Satis::groupClicked);
        p->show();
        m_groupPanels.append(p);
    }
    // More than two groups get 136 pixels, room for two rows of 60-pixel panels with gaps.
    // Otherwise one row of 70.
    sc_grup->setFixedHeight(m_groupPanels.size() > 2 ? 136 : 70);
    sc_grup->setVisible(!m_groupPanels.isEmpty());
    // The first group's products; without groups, every product marked for the key pad.
    loadProducts(groups->rowCount() > 0 ? groups->value(0, QStringLiteral("PR_ID")) : QVariant());
    arrangePanels();
}

void TFrm_Hizli_Satis::loadProducts(const QVariant& prId)
{
    TFrm_DataModule* dm = m_sale->dataModule();
    data::DataSet* keys = dm->Tbl_StokTus;
    // The group id is bound as the query parameter. A null id comes from loadGroups when there are
    // no groups.
    keys->setParam(QStringLiteral("STOK_GRUP_ID"), prId);
    keys->open();
    sc_urun->hide();
    clearPanels(m_productPanels);
    QWidget* inner = sc_urun->widget();
    // Placeholder picture for products whose picture is missing or cannot be read.
    const QPixmap none(store::runtimeDir() + QStringLiteral("/Resim_Yok.png"));
    for (int r = 0; r < keys->rowCount(); ++r) {
        const QVariant id = keys->value(r, QStringLiteral("ID"));
        auto* p = new pos::TouchPanel(id, inner);
        p->setFixedSize(kUrunW, kUrunH);
        p->setStyleSheet(QStringLiteral("pos--TouchPanel { background: white; }"));
        auto* picture = new QLabel(p);
        picture->setObjectName(QStringLiteral("im_resim"));
        picture->setGeometry(2, 2, kUrunW - 4, kUrunH - kAdH - 4);
        QPixmap pix;
        const QByteArray jpeg = keys->value(r, QStringLiteral("RESIM")).toByteArray();
        // Falls back to the placeholder when the stored bytes are empty or fail to decode. If the
        // placeholder is missing too, the null pixmap is used as it is.
        if (jpeg.isEmpty() || !pix.loadFromData(jpeg))
            pix = none;
        // Stretched once here: a picture scaled at every repaint slows every scan down.
        picture->setPixmap(pix.isNull() ? pix : pix.scaled(picture->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        auto* name = new QLabel(pos::wrapText(keys->value(r, QStringLiteral("STOK_ADI")).toString()).remove(u'\r'), p);
        name->setObjectName(QStringLiteral("lb_stok_adi"));
        name->setGeometry(0, kUrunH - kAdH, kUrunW, kAdH);
        name->setAlignment(Qt::AlignCenter);
        name->setStyleSheet(QStringLiteral("QLabel { background: rgb(255,204,0); color: black; }"));
        QFont nf = name->font();
        nf.setPointSize(9);
        nf.setBold(true);
        name->setFont(nf);
        // Price badge in the top-left corner, raised above the picture and sized to its text.
        auto* price = new QLabel(QStringLiteral(" ") + store::NumberFormat::money()->format(keys->value(r, QStringLiteral("HIZLI_SATIS_FIYAT")).toDouble()).trimmed()
                                     + QStringLiteral(" "),
                                 p);
        price->setObjectName(QStringLiteral("lb_fiyat"));
        QFont pf = ui::screenFont(QStringLiteral("Verdana"));
        pf.setPointSize(12);
        pf.setBold(true);
        price->setFont(pf);
        price->setStyleSheet(QStringLiteral("QLabel { background: rgb(210,0,0); color: white; }"));
        price->adjustSize();
        price->move(0, 0);
        price->raise();
        for (QLabel* l : {picture, name, price}) {
            // Every label carries the stock id as its tag, like its panel.
            l->setProperty("tag", id);
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        connect(p, &pos::TouchPanel::clicked, this, &TFrm_Hizli_Satis::productClicked);
        // A right press remembers the product even if no menu follows.
        connect(p, &pos::TouchPanel::rightPressed, this, [this](const QVariant& tag) { m_menuStok = tag; });
        p->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(p, &QWidget::customContextMenuRequested, this, [this, p](const QPoint& at) {
            QMenu menu(this);
            QAction* a = menu.addAction(QStringLiteral("Stok Kartı Fiyat Güncelle"));
            // The context menu takes the product from the panel's own tag and offers a price
            // update for it.
            m_menuStok = p->tag();
            if (menu.exec(p->mapToGlobal(at)) == a)
                priceUpdatePopup(m_menuStok);
        });
        p->show();
        m_productPanels.append(p);
    }
    arrangePanels();
    sc_urun->show();
}

void TFrm_Hizli_Satis::arrangePanels()
{
    // Flows panels left to right and wraps when a second panel would not fit. Example: a viewport
    // 300 wide with 132-wide panels and a gap of 4 puts the first panel at 4; 300 ≥ 4+264+4, so
    // the next goes at 140; then 300 < 408, so the third moves 144 down. That gives two panels per
    // row.
    auto place = [](QScrollArea* area, const QList<QPointer<pos::TouchPanel>>& panels, int topStart, int gap) {
        const int width = area->viewport()->width();
        int left = 4, top = topStart, bottom = topStart;
        for (const QPointer<pos::TouchPanel>& p : panels) {
            if (!p)
                continue;
            p->move(left, top);
            bottom = top + p->height() + gap;
            // After the first row, rows start at gap rather than 4.
            if (width < left + 2 * p->width() + gap) {
                top += p->height() + gap;
                left = gap;
            } else {
                left += p->width() + gap;
            }
        }
        // The inner widget grows to the last row's bottom, but never below the viewport's height.
        area->widget()->resize(width, std::max(bottom, area->viewport()->height()));
    };
    // Each area is laid out only when its pointer is set.
    if (sc_grup)
        place(sc_grup, m_groupPanels, 3, 3);
    if (sc_urun)
        place(sc_urun, m_productPanels, 4, 4);
}

void TFrm_Hizli_Satis::priceUpdatePopup(const QVariant& stokId)
{
    if (stokId.isNull())
        return;
    TFrm_Fiyat_Degistir dlg(stokId, this);
    dlg.exec();
    if (dlg.updated())
        ui::guarded(this, [this] { loadProducts(m_sale->dataModule()->Tbl_StokTus->param(QStringLiteral("STOK_GRUP_ID"))); });
    focusBarcode();
}

// --- line actions ---------------------------------------------------------------------------

void TFrm_Hizli_Satis::bt_urun_iptalClick()
{
    // Asks for confirmation, then removes the grid's current line.
    if (m_sale->lineCount() > 0
        && ui::MessageService::show(QStringLiteral("Uyarı"), QStringLiteral("Seçili Ürünü İptal Etmek İstiyor musunuz ?"),
                                    ui::MessageIcon::Warning, ui::MessageButton::Yes | ui::MessageButton::No, this)
               == ui::MessageButton::Yes)
        ui::guarded(this, [this] { m_sale->removeCurrentLine(); });
    focusBarcode();
}

void TFrm_Hizli_Satis::bt_miktarClick()
{
    if (m_sale->lineCount() > 0) {
        ui::guarded(this, [&] {
            // Quantity dialog in existing-line mode, acting on the current line.
            TFrm_MiktarGiris dlg(m_sale.get(), TFrm_MiktarGiris::Mod::MevcutSatir, this);
            dlg.exec();
        });
    }
    focusBarcode();
}

void TFrm_Hizli_Satis::bt_fiyatClick()
{
    if (m_sale->lineCount() > 0) {
        ui::guarded(this, [&] {
            TFrm_FiyatGiris dlg(m_sale.get(), this);
            dlg.exec();
        });
    }
    focusBarcode();
}

void TFrm_Hizli_Satis::bt_indirimClick()
{
    // Runs without a line check, which is how Alt+D reaches it even when its button is disabled.
    ui::guarded(this, [&] {
        TFrm_Indirim dlg(m_sale.get(), this);
        dlg.exec();
    });
    focusBarcode();
}

void TFrm_Hizli_Satis::bt_fiyat_secClick()
{
    // Administrators only, and only when the sale has lines.
    if (!isAdministrator())
        ui::MessageService::warning(QStringLiteral("Yetkiniz Yok !"), this);
    else if (m_sale->lineCount() == 0)
        ui::MessageService::warning(QStringLiteral("Kayıt bulunamadı !"), this);
    else
        ui::guarded(this, [this] {
            TFrm_Stok_Fiyat::open(2, this);
            // The header is re-read because prices chosen in the dialog can change the totals.
            m_sale->refreshHeader();
        });
    focusBarcode();
}

void TFrm_Hizli_Satis::bt_urun_ekleClick()
{
    if (!isAdministrator())
        ui::MessageService::warning(QStringLiteral("Yetkiniz Yok !"), this);
    else
        ui::guarded(this, [this] { TFrm_Stok_Kart::open(master::CardMode::New, {}, this); });
    focusBarcode();
}

void TFrm_Hizli_Satis::bt_urun_secClick()
{
    ui::guarded(this, [this] {
        // Lines can be added from the selection window, so the header and buttons are refreshed
        // after it closes.
        TFrm_Stok_Sec::open(5, this, priceChoice());
        m_sale->refreshHeader();
        updateButtons();
    });
    focusBarcode();
}

void TFrm_Hizli_Satis::bt_fiyat_gorClick()
{
    // Opens the price lookup window only when its factory exists and either has no isOpen check or
    // reports that it is not open.
    if (const shell::WindowFactory* f = shell::windowFactory(shell::Window::FiyatGor); f && !(f->isOpen && f->isOpen())) {
        shell::CommandContext ctx;
        ctx.command = shell::Cmd::FiyatGor;
        ctx.mainWindow = this;
        ui::guarded(this, [&] { f->open(ctx); });
    }
    focusBarcode();
}

void TFrm_Hizli_Satis::bt_alinan_urunlerClick()
{
    if (m_sale->lineCount() == 0) {
        ui::MessageService::warning(QStringLiteral("Kayıt bulunamadı !"), this);
        focusBarcode();
        return;
    }
    const data::DataSet* l = m_sale->dataModule()->Tbl_Fatura_Satir;
    ui::guarded(this, [&] {
        // Uses the account and product of the line dataset's current line; the dialog opens at the
        // window's top-left corner.
        TFrm_Fiyat_Analiz dlg(l->value(QStringLiteral("CARI_ID")), l->value(QStringLiteral("STOK_ID")), this);
        dlg.move(mapToGlobal(QPoint(0, 0)));
        dlg.exec();
    });
    focusBarcode();
}

// --- account, invoice data, return ----------------------------------------------------------

void TFrm_Hizli_Satis::bt_cari_bilgiClick()
{
    const QVariant cari = m_sale->dataModule()->Tbl_Fatura->value(QStringLiteral("CARI_ID"));
    // A sale with no account has nothing to show.
    if (cari.isNull())
        ui::MessageService::info(QStringLiteral("Kayıt bulunumadı !"), this);
    else
        ui::guarded(this, [&] {
            TFrm_Cari_Kart::open(master::CardMode::Edit, cari, this);
            // The lookup is refreshed so an edited account name shows in the combo.
            m_sale->dataModule()->Tbl_Cari_Lkp->refresh();
        });
    focusBarcode();
}

void TFrm_Hizli_Satis::bt_cari_ekleClick()
{
    ui::guarded(this, [this] {
        TFrm_Cari_Kart::open(master::CardMode::New, {}, this);
        // The lookup is refreshed so the new account can be chosen in the combo.
        m_sale->dataModule()->Tbl_Cari_Lkp->refresh();
    });
    focusBarcode();
}

void TFrm_Hizli_Satis::bt_fatura_bilgiClick()
{
    // Pending changes are posted in their own guarded call, so the header dialog still opens if
    // posting fails.
    ui::guarded(this, [this] { m_sale->postPending(); });
    ui::guarded(this, [&] {
        TFrm_Fatura_Baslik dlg(m_sale.get(), TFrm_Fatura_Baslik::Duzenle, this);
        dlg.exec();
    });
    focusBarcode();
}

void TFrm_Hizli_Satis::bt_iadeClick()
{
    // The mode can only be switched on an empty sale, but the banner is synced either way.
    if (m_sale->lineCount() == 0)
        ui::guarded(this, [this] { m_sale->setReturnMode(!m_sale->isReturn()); });
    syncReturnBanner();
    focusBarcode();
}

// --- payment, hold, cancel, close -----------------------------------------------------------

void TFrm_Hizli_Satis::bt_nakitClick()
{
    // The payment dialog works on the sale itself; saleChanged runs whether it was paid or
    // cancelled.
    ui::guarded(this, [&] {
        TFrm_Nakit_Satis dlg(m_sale.get(), this);
        dlg.exec();
    });
    saleChanged();
}

void TFrm_Hizli_Satis::bt_kkartiClick()
{
    ui::guarded(this, [&] {
        TFrm_KKarti_Satis dlg(m_sale.get(), this);
        dlg.exec();
    });
    saleChanged();
}

void TFrm_Hizli_Satis::bt_veresiyeClick()
{
    ui::guarded(this, [&] {
        TFrm_Veresiye_Satis dlg(m_sale.get(), this);
        dlg.exec();
    });
    saleChanged();
}

void TFrm_Hizli_Satis::bt_parcaliClick()
{
    ui::guarded(this, [&] {
        TFrm_Parcali_Odeme dlg(m_sale.get(), this);
        dlg.exec();
    });
    saleChanged();
}

void TFrm_Hizli_Satis::bt_bekletClick()
{
    // Holds only a sale that has lines; with or without a hold, entry is reset.
    if (m_sale->lineCount() > 0)
        ui::guarded(this, [this] { m_sale->hold(); });
    saleChanged();
}

void TFrm_Hizli_Satis::bt_bekleyenClick()
{
    // A held sale can only be recalled into an empty sale.
    if (m_sale->lineCount() == 0) {
        ui::guarded(this, [&] {
            TFrm_Bekleyen dlg(m_sale.get(), this);
            dlg.exec();
        });
    }
    saleChanged();
}

void TFrm_Hizli_Satis::bt_satis_iptalClick()
{
    ui::guarded(this, [this] {
        // Drops the current sale and starts a new quick sale in its place.
        m_sale->discard();
        m_sale->start(codes::Tipi::HizliSatis, true);
    });
    saleChanged();
}

void TFrm_Hizli_Satis::bt_kapatClick()
{
    // Repeated presses do nothing once closing has begun.
    if (m_closing)
        return;
    // The flag is set before close() so closeEvent does not discard the sale a second time.
    m_closing = true;
    ui::guarded(this, [this] { m_sale->discard(); });
    close();
}
