/*
 * Builds and runs the program's main window: a fixed toolbar of drawn badge buttons, a menu bar
 * that is never shown, and a row of status panels. Each toolbar button either runs one command or
 * pops up a menu of command actions. Buttons and actions all lead to run, which checks
 * administrator rights. It then either handles a built-in command or looks up the window factory,
 * starts the document, quick-sale or card row the window needs, and opens it through openWindow.
 * ToolbarButton lets non-administrators press a menu button while keeping its arrow greyed and
 * inert. startAfterLogin shows the form and may open the reminders and the quick-sale window.
 */
#include "shell/mainform.h"

#include "shell/acilis.h"
#include "shell/capslock.h"
#include "shell/maker.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "store/startedrow.h"
#include "store/signin.h"
#include "data/dataset.h"
#include "store/settings.h"
#include "ui/enterastab.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"
#include "ui/turkish.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolBar>
#include <QUrl>
#include <QUrlQuery>
#include <QWindow>

using namespace shell;

namespace shell {

ToolbarButton::ToolbarButton(QWidget* parent) : QToolButton(parent) {}

// Repaints only on a real change, because paintEvent draws the arrow differently depending on this
// flag.
void ToolbarButton::setArrowEnabled(bool on)
{
    if (m_arrowEnabled == on)
        return;
    m_arrowEnabled = on;
    update();
}

// Returns an empty rect unless the button has a menu in split MenuButtonPopup mode. Otherwise the
// style supplies the arrow area, so the area follows the current style's geometry. An empty rect
// contains no point, so mousePressEvent then passes every press through.
QRect ToolbarButton::arrowRect() const
{
    if (!menu() || popupMode() != MenuButtonPopup)
        return {};
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    return style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButtonMenu, this);
}

void ToolbarButton::mousePressEvent(QMouseEvent* event)
{
    // While the arrow is disabled, a press inside it is swallowed so the menu never drops down.
    // Presses on the main part still reach QToolButton and emit clicked, which buttonClick
    // handles.
    if (!m_arrowEnabled && arrowRect().contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    QToolButton::mousePressEvent(event);
}

void ToolbarButton::paintEvent(QPaintEvent* event)
{
    // The stock painting is used whenever the arrow is enabled or there is no arrow to grey.
    if (m_arrowEnabled || arrowRect().isEmpty()) {
        QToolButton::paintEvent(event);
        return;
    }
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // Clearing the arrow from the active sub-controls and dropping the sunken state keeps a press
    // from drawing the arrow half pressed.
    opt.activeSubControls &= ~QStyle::SC_ToolButtonMenu;
    opt.state &= ~QStyle::State_Sunken;
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
    // Grey the arrow over what the style drew.
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = arrowRect().adjusted(2, 2, -2, -2);
    arrow.state &= ~QStyle::State_Enabled;
    arrow.palette.setCurrentColorGroup(QPalette::Disabled);
    // The arrow area, inset by 1 px, is first covered with the button brush to hide the style's
    // arrow. A down arrow inset by 2 px is then drawn with the disabled colour group.
    p.fillRect(arrowRect().adjusted(1, 1, -1, -1), palette().button());
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
}

} // namespace shell

namespace {

// Gizli and any value the switch does not name fall through to grey.
QColor buttonColour(Button b)
{
    switch (b) {
    case Button::Cariler: return QColor(0x2e, 0x6d, 0xb4);
    case Button::Urunler: return QColor(0x3a, 0x8f, 0x3c);
    case Button::Irsaliye: return QColor(0x7b, 0x5a, 0xa6);
    case Button::Fatura: return QColor(0xc0, 0x6a, 0x16);
    case Button::HizliSatis: return QColor(0xc6, 0x28, 0x28);
    case Button::Kasa: return QColor(0x00, 0x83, 0x8f);
    case Button::Siparis: return QColor(0x6d, 0x4c, 0x41);
    case Button::Raporlar: return QColor(0x45, 0x5a, 0x64);
    case Button::Hatirlatici: return QColor(0xf9, 0xa8, 0x25);
    case Button::Ayarlar: return QColor(0x54, 0x6e, 0x7a);
    case Button::Tanimlar: return QColor(0x5c, 0x6b, 0xc0);
    case Button::Yardim: return QColor(0x00, 0x89, 0x7b);
    case Button::Cikis: return QColor(0x8e, 0x24, 0x24);
    case Button::Gizli: break;
    }
    return Qt::gray;
}

// Gizli gets no glyph, so its badge is a plain rounded square.
QString buttonGlyph(Button b)
{
    switch (b) {
    case Button::Cariler: return QStringLiteral("C");
    case Button::Urunler: return QStringLiteral("Ü");
    case Button::Irsaliye: return QStringLiteral("İ");
    case Button::Fatura: return QStringLiteral("F");
    case Button::HizliSatis: return QStringLiteral("HS");
    case Button::Kasa: return QStringLiteral("K");
    case Button::Siparis: return QStringLiteral("S");
    case Button::Raporlar: return QStringLiteral("R");
    case Button::Hatirlatici: return QStringLiteral("!");
    case Button::Ayarlar: return QStringLiteral("A");
    case Button::Tanimlar: return QStringLiteral("T");
    case Button::Yardim: return QStringLiteral("?");
    case Button::Cikis: return QStringLiteral("X");
    case Button::Gizli: break;
    }
    return QString();
}

// Plain drawn badges: the program ships no picture files for the toolbar.
QIcon buttonIcon(Button b, int size)
{
    // The transparent pixmap shows only the rounded square and the glyph. At size 40 the square
    // spans 1..39 with corner radius 8. A two-character glyph such as "HS" is drawn at 16 px, a
    // single character at 24 px.
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(buttonColour(b));
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 5.0, size / 5.0);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(buttonGlyph(b).size() > 1 ? size * 2 / 5 : size * 3 / 5);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, buttonGlyph(b));
    return QIcon(pm);
}

// Shows the window of a command. A window that failed to come up must not leave the new row
// it was given behind.
void openWindow(const WindowFactory& factory, const CommandContext& ctx)
{
    // The guard drops the row only when leaving early, that is when factory.open throws, and only
    // if the window does not report itself open. Rows passed to a window that opened, or to a
    // factory without isOpen, are left alone once open returns normally.
    auto dropRow = qScopeGuard([&] {
        if (factory.isOpen && factory.isOpen())
            return;
        if (ctx.document)
            store::dropStartedRow(ctx.document->header, ctx.document->id);
        else if (ctx.card)
            store::dropStartedRow(ctx.card->dataSet, ctx.card->id);
    });
    factory.open(ctx);
    // Reached only when open returned normally. From here the window owns the row.
    dropRow.dismiss();
}

// The reminders show account and cash movements, stock and dispatch notes: after login they
// open only for a user who may run them and every list they stand for, without a refusal box.
bool mayOpenRemindersAtLogin()
{
    // Without a company data module nobody counts as administrator. Then any listed command that
    // needs one blocks the reminders at login.
    auto* firma = TFrm_DataModule_Firma::instance();
    const bool admin = firma && firma->isAdministrator();
    for (const Cmd c : {Cmd::Hatirlatici, Cmd::CariHareketListesi, Cmd::KasaHareketListesi, Cmd::UrunDurumListesi,
                        Cmd::IrsaliyeListesi}) {
        if (needsAdministrator(c) && !admin)
            return false;
    }
    return true;
}

} // namespace

TFrm_Ana_Form::TFrm_Ana_Form(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TFrm_Ana_Form"));
    setWindowTitle(QStringLiteral("ZELKA Yazılım - Rozuza - Sürüm 3.0.2.9.e"));
    // A custom hint set with no maximize button. The geometry is set from the work area by
    // placeOverWorkArea instead.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    m_reminderSwitch = shell::reminderSwitch(m_reminderSwitch);
    // Every window and report formats with Turkish separators whatever the machine says.
    QLocale::setDefault(ui::turkishLocale());

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("pnl_client"));
    setCentralWidget(client);
    // Order matters here. buildHiddenMenuBar reuses the actions created in buildToolbar, and
    // setPanel needs the labels that buildStatusBar creates.
    buildToolbar();
    buildHiddenMenuBar();
    buildStatusBar();
    ui::EnterAsTab::install(this);

    // The frame margins may not be known before the window is shown, so showEvent places the
    // window again.
    placeOverWorkArea();
    shell::switchCapsLockOn();
}

TFrm_Ana_Form::~TFrm_Ana_Form() = default;

void TFrm_Ana_Form::buildToolbar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tb_ana"));
    bar->setMovable(false);
    bar->setFloatable(false);
    // With no move, float or toggle, the toolbar cannot be dragged off or hidden.
    bar->toggleViewAction()->setEnabled(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    bar->setIconSize(QSize(40, 40));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QFont f = bar->font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    f.setBold(true);
    bar->setFont(f);
    addToolBar(Qt::TopToolBarArea, bar);

    for (const ButtonDef& def : buttonTable()) {
        // The expanding spacer before Cikis pushes it and any later buttons to the far end of the
        // toolbar.
        if (def.button == Button::Cikis) {
            auto* spacer = new QWidget(bar);
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            bar->addWidget(spacer);
        }
        auto* b = new ToolbarButton(bar);
        b->setObjectName(QString::fromLatin1(def.objectName));
        b->setText(def.caption);
        b->setIcon(buttonIcon(def.button, 40));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(40, 40));
        b->setMinimumWidth(86);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        if (def.hasMenu) {
            auto* m = new QMenu(b);
            // The menu name drops the first three characters of the button name. A button named
            // bt_kasa, for example, gets the menu mnu_kasa.
            m->setObjectName(QStringLiteral("mnu_") + QString::fromLatin1(def.objectName).mid(3));
            b->setMenu(m);
            b->setPopupMode(QToolButton::MenuButtonPopup);
            m_menus.insert(def.button, m);
        }
        // clicked fires only for the main part of a split button. The arrow opens the menu through
        // QToolButton itself, so it bypasses buttonClick's rights check.
        connect(b, &QToolButton::clicked, this, [this, which = def.button] { buttonClick(which); });
        bar->addWidget(b);
        m_buttons.insert(def.button, b);
    }

    // Every command gets exactly one action owned by the form. It appears in a toolbar menu only
    // when its button has one, because m_menus.value yields null otherwise.
    for (const CommandDef& def : commandTable()) {
        auto* a = new QAction(def.caption, this);
        a->setObjectName(QString::fromLatin1(def.objectName));
        connect(a, &QAction::triggered, this, [this, cmd = def.cmd] { run(cmd); });
        m_actions.insert(def.cmd, a);
        if (QMenu* m = m_menus.value(def.button)) {
            if (def.separatorBefore)
                m->addSeparator();
            m->addAction(a);
        }
    }
}

void TFrm_Ana_Form::buildHiddenMenuBar()
{
    // Defined, never shown: the only home of the four wholesale commands.
    m_hiddenMenuBar = new QMenuBar(this);
    m_hiddenMenuBar->setObjectName(QStringLiteral("mnu_gizli"));
    m_hiddenMenuBar->setNativeMenuBar(false);
    m_hiddenMenuBar->hide();
    QHash<Button, QMenu*> menus;
    for (const ButtonDef& def : buttonTable()) {
        if (def.hasMenu)
            menus.insert(def.button, m_hiddenMenuBar->addMenu(def.caption));
    }
    for (const CommandDef& def : commandTable()) {
        // Commands are grouped here by homeButton, not def.button. A command whose home has no
        // menu becomes a top-level action of the hidden bar. Both places hold the same QAction, so
        // triggering it anywhere runs the same command.
        if (QMenu* m = menus.value(homeButton(def)))
            m->addAction(m_actions.value(def.cmd));
        else
            m_hiddenMenuBar->addAction(m_actions.value(def.cmd));
    }
}

void TFrm_Ana_Form::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sb_ana"));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < kStatusPanels; ++i) {
        auto* l = new QLabel(bar);
        l->setObjectName(QStringLiteral("pnl_%1").arg(i));
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(4, 0, 4, 0);
        // The last panel is permanent, so it stays right-aligned at the far end of the status bar.
        if (i == kStatusPanels - 1) {
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            bar->addPermanentWidget(l);
        } else {
            bar->addWidget(l);
        }
        m_panels.append(l);
    }
    setPanel(0, QStringLiteral("ZELKA Yazılım - Rozuza 3.0.2.9"), 150);
    setPanel(1, maker::webAddress(), 120);
    setPanel(2, maker::mailAddress(), 120);
    setPanel(3, QString(), 10);
    setPanel(4, QString(), 100);
    setPanel(5, QString(), 100);
    setPanel(6, QString(), 250);
    setPanel(7, QString(), 50);
}

QLabel* TFrm_Ana_Form::statusPanel(int index) const { return m_panels.value(index); }

void TFrm_Ana_Form::setPanel(int index, const QString& text, int width)
{
    // index must name a panel made by buildStatusBar, because value() gives null for any other.
    QLabel* l = m_panels.value(index);
    l->setText(text);
    // A text wider than its panel in the current font widens the panel rather than being cut.
    l->setFixedWidth(text.isEmpty() ? width : qMax(width, l->sizeHint().width()));
}

void TFrm_Ana_Form::placeOverWorkArea()
{
    // Without a screen the current geometry is kept.
    QScreen* s = screen();
    if (!s)
        return;
    // The frame, title bar included, covers the work area once the frame's size is known.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // The client area shrinks by the frame so that the outer frame fills the work area. With a
    // 1920x1040 work area and a frame of 8, 31, 8, 8 (left, top, right, bottom), the client
    // becomes 1904x1001 at (8,31).
    setGeometry(s->availableGeometry().marginsRemoved(frame));
}

void TFrm_Ana_Form::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Shows the window system makes by itself, such as a restore from minimize, neither re-place
    // the window nor refresh the panels.
    if (event->spontaneous())
        return;
    placeOverWorkArea();
    ui::guarded(this, [this] { FormShow(); });
}

void TFrm_Ana_Form::FormShow()
{
    auto* firma = TFrm_DataModule_Firma::instance();
    auto* dm = TFrm_DataModule::instance();
    const bool admin = firma && firma->isAdministrator();
    // The menu arrows of these seven buttons work only for administrators. For others, the main
    // part of the button still calls buttonClick.
    for (const Button b : {Button::Cariler, Button::Urunler, Button::Irsaliye, Button::Fatura, Button::Kasa,
                           Button::Raporlar, Button::Tanimlar})
        m_buttons.value(b)->setArrowEnabled(admin);

    // Settings and decimal places are reloaded only when the database connection is open.
    if (dm && dm->IBDatabase->isOpen()) {
        dm->openSettings();
        dm->Para_Ondalik();
        dm->Miktar_Ondalik();
    }
    if (firma) {
        const QString kod = firma->Tbl_Firmalar->isOpen() ? firma->Tbl_Firmalar->value(QStringLiteral("FIRMA_KODU")).toString()
                                                          : QString();
        const QString ad = firma->Tbl_Kullanicilar->isOpen()
                               ? firma->Tbl_Kullanicilar->value(QStringLiteral("KULLANICI_ADI")).toString()
                               : QString();
        // Each panel's base width is 10 px per character plus 100. A five-character company code
        // gives 150, and setPanel may widen it further to fit the text.
        setPanel(4, QStringLiteral("Aktif Firma: ") + kod, 10 * int(kod.size()) + 100);
        setPanel(5, QStringLiteral("Kullanıcı: ") + ad, 10 * int(ad.size()) + 100);
        // Someone who finds a sign-in they did not make knows the password is out.
        setPanel(6, store::signin::describe(store::signin::previousSignIn()), 250);
    }
}

bool TFrm_Ana_Form::rightsCheck()
{
    auto* firma = TFrm_DataModule_Firma::instance();
    if (firma && firma->isAdministrator())
        return true;
    ui::MessageService::warning(QStringLiteral("Giriş Yetkiniz Yok !"), this);
    return false;
}

void TFrm_Ana_Form::buttonClick(Button which)
{
    const ButtonDef& def = button(which);
    // A button without a menu runs its single command, or does nothing when it has none. Only menu
    // buttons marked adminOnly ask for rights before popping up at the cursor.
    if (!def.hasMenu) {
        if (def.cmd)
            run(*def.cmd);
        return;
    }
    if (def.adminOnly && !rightsCheck())
        return;
    if (QMenu* m = m_menus.value(which))
        m->popup(QCursor::pos());
}

void TFrm_Ana_Form::run(Cmd cmd)
{
    ui::guarded(this, [&] { runCommand(cmd); });
}

void TFrm_Ana_Form::runCommand(Cmd cmd)
{
    const CommandDef& def = command(cmd);
    // Rights are checked before anything else, so a refused command starts no rows.
    if (needsAdministrator(cmd) && !rightsCheck())
        return;
    if (def.action == Action::Builtin) {
        runBuiltin(cmd);
        return;
    }
    // No window yet: nothing is shown and nothing is written.
    const WindowFactory* registered = windowFactory(def.window);
    if (!registered)
        return;
    // The factory is copied, so the later open calls do not depend on the registry entry.
    const WindowFactory factory = *registered;
    // With instanceCheck, a window that is already open makes the command a no-op before any row
    // is started.
    if (def.instanceCheck && factory.isOpen && factory.isOpen())
        return;

    CommandContext ctx;
    ctx.command = cmd;
    ctx.mainWindow = this;
    ctx.mode = def.mode;
    auto* dm = TFrm_DataModule::instance();
    auto* firma = TFrm_DataModule_Firma::instance();
    switch (def.action) {
    case Action::Document:
        // A window that starts its own document receives only the kind, so openWindow has no row
        // to drop for it.
        if (factory.startsOwnDocument)
            ctx.kind = def.document;
        else
            ctx.document = store::startDocument(*dm, *def.document);
        break;
    case Action::QuickSale:
        // A quick sale started from the menu records the user's full name, or an empty name when
        // there is no company data module.
        ctx.document = store::startQuickSale(*dm, def.iade, firma ? firma->userFullName() : QString(),
                                             store::QuickSaleStart::Menu);
        break;
    case Action::Card: ctx.card = store::startCard(*dm, def.card); break;
    case Action::OpenWindow:
    case Action::Builtin: break;
    }

    openWindow(factory, ctx);
}

void TFrm_Ana_Form::runBuiltin(Cmd cmd)
{
    switch (cmd) {
    case Cmd::WebSayfasi: QDesktopServices::openUrl(QUrl(maker::webUrl())); break;
    case Cmd::EMailGonder: {
        QUrl url(QStringLiteral("mailto:") + maker::mailAddress());
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("subject"), maker::mailSubject());
        // An empty body is added so that the mailto link carries only the subject.
        q.addQueryItem(QStringLiteral("body"), QString());
        url.setQuery(q);
        QDesktopServices::openUrl(url);
        break;
    }
    case Cmd::ProgramKlasoru: {
        // The folder is shown in native separators before the file manager is asked to open it.
        const QString dir = QDir::toNativeSeparators(store::programDir());
        ui::MessageService::info(QStringLiteral("Programın Çalıştığı Klasör :\n") + dir, this);
        QDesktopServices::openUrl(QUrl::fromLocalFile(store::programDir()));
        break;
    }
    case Cmd::Cikis:
        // The database is closed before the window only when the user confirms. Declining leaves
        // everything open.
        if (ui::MessageService::question(QStringLiteral("Programdan çıkmak istiyor musunuz?"), this)) {
            if (auto* dm = TFrm_DataModule::instance())
                dm->IBDatabase->close();
            close();
        }
        break;
    // Commands without a built-in case do nothing here.
    default: break;
    }
}

TFrm_Ana_Form* TFrm_Ana_Form::startAfterLogin()
{
    TFrm_Ana_Form* w = instance.open([] { return new TFrm_Ana_Form; });
    w->show();

    // The reminders are opened straight through the factory with atStartup set. No row is started
    // for them, so openWindow's guard is not needed.
    if (w->m_reminderSwitch == codes::True && mayOpenRemindersAtLogin()) {
        if (const WindowFactory* f = windowFactory(Window::Hatirlatici)) {
            const WindowFactory factory = *f;
            ui::guarded(w, [&] {
                CommandContext ctx;
                ctx.command = Cmd::Hatirlatici;
                ctx.mainWindow = w;
                ctx.atStartup = true;
                factory.open(ctx);
            });
        }
    }

    // Settings are reopened before ACILIS_HIZLISATIS is read. The quick-sale window opens after
    // the reminders, and only when it is not already open. It goes through openWindow so that a
    // window that fails drops the sale row started at login.
    ui::guarded(w, [&] {
        auto* dm = TFrm_DataModule::instance();
        dm->openSettings();
        if (!codes::isTrue(dm->Tbl_Tanimlar->value(QStringLiteral("ACILIS_HIZLISATIS"))))
            return;
        const WindowFactory* f = windowFactory(Window::HizliSatis);
        if (!f || (f->isOpen && f->isOpen()))
            return;
        const WindowFactory factory = *f;
        auto* firma = TFrm_DataModule_Firma::instance();
        CommandContext ctx;
        ctx.command = Cmd::HizliSatis;
        ctx.mainWindow = w;
        ctx.atStartup = true;
        ctx.document = store::startQuickSale(*dm, false, firma ? firma->userFullName() : QString(),
                                             store::QuickSaleStart::Login);
        openWindow(factory, ctx);
    });
    return w;
}
