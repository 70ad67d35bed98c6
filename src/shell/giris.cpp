/*
 * Runs the login window. It appears first, and only after its first paint loads the company list
 * and the remembered login. It then checks the typed company, user and password against the
 * registry. A run of wrong passwords earns a wait, which login looks up through store::signin and
 * which showWait and tick count down in a label. On success it records the sign-in, upgrades an
 * unhashed password, opens the company's database, starts the main window, saves the remembered
 * fields and accepts.
 */
#include "shell/giris.h"
#include "data/session.h"
#include "shell/shutdown.h"

#include "shell/acilis.h"
#include "shell/mainform.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "store/password.h"
#include "store/settings.h"
#include "store/signin.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TFrm_Giris::TFrm_Giris(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrm_Giris"));
    setWindowTitle(QStringLiteral("ZELKA Yazılım - Rozuza Hızlı Satış -Sürüm 3.0.2.9.e"));
    // The customize hint with only the title hint gives a title bar with no close, minimize or
    // maximize buttons. The dialog then ends through İptal, Escape or a successful login.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Cmb_Firma = new QComboBox(this);
    Cmb_Firma->setObjectName(QStringLiteral("cb_firma"));
    Cmb_Firma->setEditable(true);
    // Typed codes are not added to the list. login looks up whatever text the box holds.
    Cmb_Firma->setInsertPolicy(QComboBox::NoInsert);
    Ed_Kullanici = new QLineEdit(this);
    Ed_Kullanici->setObjectName(QStringLiteral("ed_kullanici"));
    Ed_Sifre = new QLineEdit(this);
    Ed_Sifre->setObjectName(QStringLiteral("ed_sifre"));
    Ed_Sifre->setEchoMode(QLineEdit::Password);
    Chk_Animsa = new QCheckBox(QStringLiteral("Kullanıcı Bilgilerini Anımsa "), this);
    Chk_Animsa->setObjectName(QStringLiteral("chk_animsa"));
    bt_iptal = new QPushButton(QStringLiteral("İ&ptal"), this);
    bt_iptal->setObjectName(QStringLiteral("bt_iptal"));
    bt_tamam = new QPushButton(QStringLiteral("&Tamam"), this);
    bt_tamam->setObjectName(QStringLiteral("bt_tamam"));
    // Enter is handled per control below, never by a default button.
    bt_iptal->setAutoDefault(false);
    bt_tamam->setAutoDefault(false);

    auto* form = new QGridLayout;
    const QList<QPair<QString, QWidget*>> rows = {{QStringLiteral("Firma Kodu :"), Cmb_Firma},
                                                  {QStringLiteral("Kullanıcı Adı:"), Ed_Kullanici},
                                                  {QStringLiteral("Şifre           :"), Ed_Sifre}};
    for (int r = 0; r < rows.size(); ++r) {
        auto* l = new QLabel(rows[r].first, this);
        l->setBuddy(rows[r].second);
        form->addWidget(l, r, 0);
        form->addWidget(rows[r].second, r, 1);
    }
    form->addWidget(Chk_Animsa, 3, 1);
    lb_bekleme = new QLabel(this);
    lb_bekleme->setObjectName(QStringLiteral("lb_bekleme"));
    lb_bekleme->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    // Room for the wait from the start: the window has a fixed size.
    lb_bekleme->setMinimumHeight(lb_bekleme->fontMetrics().height());
    form->addWidget(lb_bekleme, 4, 0, 1, 2);
    m_waitTimer = new QTimer(this);
    m_waitTimer->setInterval(1000);
    connect(m_waitTimer, &QTimer::timeout, this, &TFrm_Giris::tick);
    form->setColumnMinimumWidth(1, 220);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bt_iptal);
    buttons->addWidget(bt_tamam);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    setTabOrder(Cmb_Firma, Ed_Kullanici);
    setTabOrder(Ed_Kullanici, Ed_Sifre);
    setTabOrder(Ed_Sifre, Chk_Animsa);
    setTabOrder(Chk_Animsa, bt_iptal);
    setTabOrder(bt_iptal, bt_tamam);
    // eventFilter handles Enter and the arrow keys on these four widgets.
    for (QWidget* w : {static_cast<QWidget*>(Cmb_Firma), static_cast<QWidget*>(Ed_Kullanici),
                       static_cast<QWidget*>(Ed_Sifre), static_cast<QWidget*>(bt_tamam)})
        w->installEventFilter(this);

    connect(bt_tamam, &QPushButton::clicked, this, &TFrm_Giris::bt_tamamClick);
    connect(bt_iptal, &QPushButton::clicked, this, &QDialog::reject);

    Cmb_Firma->setFocus();
    adjustSize();
    setFixedSize(sizeHint());
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TFrm_Giris::suggest(const QString& company, const QString& user)
{
    m_suggestedCompany = company;
    m_suggestedUser = user;
}

void TFrm_Giris::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Tamam stays disabled until load has read the registry.
    bt_tamam->setEnabled(false);
    // Normally the first paint starts the loading; this is for a window that is never painted.
    QTimer::singleShot(250, this, &TFrm_Giris::load);
}

void TFrm_Giris::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // Only the first paint after showing schedules the load. At 0 ms it runs once control is back
    // in the event loop, after the painted window is up.
    if (m_shown && !m_loadScheduled) {
        m_loadScheduled = true;
        QTimer::singleShot(0, this, &TFrm_Giris::load);
    }
}

void TFrm_Giris::load()
{
    // The paint timer and the 250 ms fallback can both fire, and this flag lets only the first one
    // load.
    if (m_loaded)
        return;
    m_loaded = true;
    // Without a registry there is nothing to log into.
    bt_tamam->setEnabled(ui::guarded(this, [this] { FormShow(); }));
    // A remembered login puts focus straight on Tamam. A suggested user name puts it in the
    // password. Otherwise focus stays on the company box.
    if (bt_tamam->isEnabled() && Chk_Animsa->isChecked())
        bt_tamam->setFocus();
    else if (bt_tamam->isEnabled() && m_prefilled && !Ed_Kullanici->text().isEmpty())
        Ed_Sifre->setFocus();
}

void TFrm_Giris::FormShow()
{
    auto* firma = TFrm_DataModule_Firma::instance();
    const store::DbSettings settings = store::readDbSettings();
    m_folder = settings.folder;
    firma->openRegistry(settings.folder, settings);
    // The first connection: the signals belong to the program, not to the database client.
    shell::rearmSignals();
    // Closed and reopened so the list reflects the registry just opened.
    firma->Tbl_Firmalar->close();
    firma->Tbl_Firmalar->open();
    Cmb_Firma->clear();
    for (int r = 0; r < firma->Tbl_Firmalar->rowCount(); ++r)
        Cmb_Firma->addItem(firma->Tbl_Firmalar->value(r, QStringLiteral("FIRMA_KODU")).toString());

    const shell::Remembered remembered = shell::readRemembered();
    Chk_Animsa->setChecked(remembered.animsa);
    Cmb_Firma->setEditText(remembered.firma);
    Ed_Kullanici->setText(remembered.kullanici);
    Ed_Sifre->setText(remembered.sifre);
    // Nobody has logged in here yet: a newcomer should not have to know the company's code.
    if (!remembered.written && Cmb_Firma->count() > 0) {
        // An unknown or empty suggestion gives -1 and falls back to the first code. With codes A
        // and B and the suggestion C, A is shown.
        const int i = Cmb_Firma->findText(m_suggestedCompany, Qt::MatchExactly);
        Cmb_Firma->setEditText(Cmb_Firma->itemText(i >= 0 ? i : 0));
        Ed_Kullanici->setText(m_suggestedUser);
        m_prefilled = true;
    }
}

bool TFrm_Giris::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter moves on to the user name, or presses Tamam when that field is disabled. The key is
    // always consumed so the combo box does not act on it.
    if (watched == Cmb_Firma && enter) {
        if (Ed_Kullanici->isEnabled())
            Ed_Kullanici->setFocus();
        else if (bt_tamam->isEnabled())
            bt_tamam->click();
        return true;
    }
    // Enter or Down and Up step between the three fields. Returning true keeps the key from the
    // line edit.
    if (watched == Ed_Kullanici && (enter || key == Qt::Key_Down)) {
        Ed_Sifre->setFocus();
        return true;
    }
    if (watched == Ed_Kullanici && key == Qt::Key_Up) {
        Cmb_Firma->setFocus();
        return true;
    }
    if (watched == Ed_Sifre && key == Qt::Key_Up) {
        Ed_Kullanici->setFocus();
        return true;
    }
    // Enter in the password logs in only once loading has enabled Tamam.
    if (watched == Ed_Sifre && enter) {
        if (bt_tamam->isEnabled())
            bt_tamam->click();
        return true;
    }
    // No button is auto-default, so Enter on Tamam is turned into a click here.
    if (watched == bt_tamam && enter) {
        bt_tamam->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_Giris::bt_tamamClick()
{
    ui::guarded(this, [this] { login(); });
}

void TFrm_Giris::login()
{
    auto* firma = TFrm_DataModule_Firma::instance();
    auto* dm = TFrm_DataModule::instance();
    // Both tables are reopened on every attempt, so companies, users and passwords changed since
    // the window opened are seen.
    firma->Tbl_Kullanicilar->close();
    firma->Tbl_Kullanicilar->open();
    firma->Tbl_Firmalar->close();
    firma->Tbl_Firmalar->open();

    // An unknown company or an empty user or password ends the attempt with no message and nothing
    // logged.
    if (!firma->Tbl_Firmalar->locate(QStringLiteral("FIRMA_KODU"), Cmb_Firma->currentText()))
        return;
    const QString user = Ed_Kullanici->text();
    const QString password = Ed_Sifre->text();
    if (user.isEmpty() || password.isEmpty())
        return;
    const QString till = store::signin::tillName();
    if (!firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), user)) {
        // The typed text is not kept: a password typed into the wrong box would be.
        store::signin::log(firma->IBDatabase, {}, QString(), store::signin::Event::UnknownUser, till);
        ui::MessageService::error(QStringLiteral("Yanlış Kullanıcı Adı"), this);
        Ed_Kullanici->setFocus();
        return;
    }
    // This ID keys the wait and the failure records for the user.
    const int userId = firma->Tbl_Kullanicilar->value(QStringLiteral("ID")).toInt();
    // While the wait runs no password is looked at, right or wrong.
    if (const int left = store::signin::secondsToWait(firma->IBDatabase, userId); left > 0) {
        store::signin::log(firma->IBDatabase, userId, user, store::signin::Event::RefusedWhileWaiting, till);
        showWait(left);
        ui::MessageService::error(
            QStringLiteral("Çok sayıda hatalı şifre girildi. %1 saniye sonra yeniden deneyin.").arg(left), this);
        Ed_Sifre->setFocus();
        return;
    }
    const store::PasswordCheck check =
        store::checkPassword(firma->Tbl_Kullanicilar->value(QStringLiteral("SIFRE")).toString(), password);
    if (!check.ok) {
        // recordFailure returns the seconds to wait, above zero once the run of failures is long
        // enough. The message then quotes kMaxFailures as that run's length.
        const int wait = store::signin::recordFailure(firma->IBDatabase, userId, user, till);
        if (wait > 0) {
            showWait(wait);
            ui::MessageService::error(
                QStringLiteral("Yanlış Şifre\n%1 kez üst üste hatalı şifre girildi. %2 saniye sonra yeniden deneyin.")
                    .arg(store::signin::kMaxFailures)
                    .arg(wait),
                this);
        } else {
            ui::MessageService::error(QStringLiteral("Yanlış Şifre"), this);
        }
        Ed_Sifre->setFocus();
        return;
    }
    // The record of this success goes to setPreviousSignIn, and any earlier wait's label and
    // countdown are cleared.
    store::signin::setPreviousSignIn(store::signin::recordSuccess(firma->IBDatabase, userId, user, till));
    lb_bekleme->clear();
    m_waitTimer->stop();
    if (check.needsRehash) {
        // A row from before hashing: it logs in this once and keeps only the hash from now on.
        firma->Tbl_Kullanicilar->setValue(QStringLiteral("SIFRE"), store::hashPassword(password));
        firma->Tbl_Kullanicilar->post();
        firma->IBTransaction->commitRetaining();
    }

    // Every connection of the session tells the database's change log who works on it.
    data::setSessionContext(QStringLiteral("ROZUZA_KULLANICI"), user);
    // The company database is opened with the registry's user and password. Only the file path,
    // DATA_YOL under the folder read in FormShow, depends on the company.
    const store::DbSettings credentials = firma->dbSettings();
    dm->openCompany({store::companyPath(m_folder, firma->Tbl_Firmalar->value(QStringLiteral("DATA_YOL")).toString()),
                     credentials.user, credentials.password, {}});

    // The main window starts before the remembered values are written and the dialog is accepted.
    TFrm_Ana_Form::startAfterLogin();

    shell::Remembered remembered;
    remembered.animsa = Chk_Animsa->isChecked();
    remembered.firma = Cmb_Firma->currentText();
    remembered.kullanici = user;
    remembered.sifre = password;
    shell::writeRemembered(remembered);
    accept();
}

void TFrm_Giris::showWait(int seconds)
{
    // For example, showWait(30) puts the end 30 s ahead. tick shows 30 at once instead of after a
    // second, and the timer then counts down.
    m_waitEnds = QDateTime::currentDateTime().addSecs(seconds);
    tick();
    m_waitTimer->start();
}

void TFrm_Giris::tick()
{
    const qint64 left = QDateTime::currentDateTime().secsTo(m_waitEnds);
    // At zero or below the label is emptied and the timer stops, so a wait that has ended leaves
    // no text behind.
    if (left <= 0) {
        m_waitTimer->stop();
        lb_bekleme->clear();
        return;
    }
    lb_bekleme->setText(QStringLiteral("Hatalı şifre: %1 saniye bekleyin.").arg(left));
}
