/*
 * Runs the three-page first-start wizard: company (own or demo), administrator, and database
 * folder. QWizard calls validateCurrentPage on Next and Finish. The first two pages only check
 * their fields, and the folder page's check does the real work in finish: it builds the folder or
 * adopts an existing one, then writes the settings. A failed build takes back what it created, so
 * a retry starts from the same folder. After success, the company code, user name and folder are
 * kept in members.
 */
#include "shell/ilk_kurulum.h"

#include "store/dbbuilder.h"
#include "store/install.h"
#include "store/settings.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWizardPage>

#include <algorithm>
#include <functional>

namespace {

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QLabel* note(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// Every file and folder below `dir`, so that a failed build can take back what it made.
QStringList entriesBelow(const QString& dir)
{
    QStringList out;
    // Hidden entries are listed too, so hidden files made by the build are also recognized as new.
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

} // namespace

TFrm_Ilk_Kurulum::TFrm_Ilk_Kurulum(QWidget* parent) : QWizard(parent)
{
    setObjectName(QStringLiteral("TFrm_Ilk_Kurulum"));
    setWindowTitle(QStringLiteral("Rozuza - İlk Kurulum"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    setButtonText(QWizard::BackButton, QStringLiteral("< &Geri"));
    setButtonText(QWizard::NextButton, QStringLiteral("&İleri >"));
    setButtonText(QWizard::FinishButton, QStringLiteral("&Bitir"));
    setButtonText(QWizard::CancelButton, QStringLiteral("İ&ptal"));
    button(QWizard::NextButton)->setObjectName(QStringLiteral("bt_ileri"));
    button(QWizard::BackButton)->setObjectName(QStringLiteral("bt_geri"));
    button(QWizard::FinishButton)->setObjectName(QStringLiteral("bt_bitir"));
    button(QWizard::CancelButton)->setObjectName(QStringLiteral("bt_iptal"));

    // 1. The company.
    auto* sirket = new QWizardPage(this);
    sirket->setTitle(QStringLiteral("1. Şirket"));
    sirket->setSubTitle(QStringLiteral("Kendi şirketinizi tanımlayın ya da programı tanıtım şirketiyle deneyin."));
    Rb_Yeni = new QRadioButton(QStringLiteral("&Yeni şirket"), sirket);
    Rb_Yeni->setObjectName(QStringLiteral("rb_yeni"));
    Rb_Demo = new QRadioButton(QStringLiteral("&Tanıtım şirketi (DEMO: örnek ürünler, cariler, faturalar ve satışlar)"), sirket);
    Rb_Demo->setObjectName(QStringLiteral("rb_demo"));
    Rb_Yeni->setChecked(true);
    Ed_Firma_Kodu = lineEdit(sirket, "ed_firma_kodu");
    Ed_Firma_Kodu->setMaxLength(50);
    Ed_Unvan = lineEdit(sirket, "ed_unvan");
    Ed_Unvan->setMaxLength(250);
    Ed_Vkn = lineEdit(sirket, "ed_vkn");
    // Eleven is the longer of the two tax-number lengths that checkCompany accepts.
    Ed_Vkn->setMaxLength(11);
    auto* companyForm = new QFormLayout;
    companyForm->addRow(QStringLiteral("Firma Kodu :"), Ed_Firma_Kodu);
    companyForm->addRow(QStringLiteral("Ünvanı :"), Ed_Unvan);
    companyForm->addRow(QStringLiteral("Vergi No (VKN/TCKN) :"), Ed_Vkn);
    auto* sirketLayout = new QVBoxLayout(sirket);
    sirketLayout->addWidget(Rb_Yeni);
    sirketLayout->addLayout(companyForm);
    sirketLayout->addSpacing(12);
    sirketLayout->addWidget(Rb_Demo);
    sirketLayout->addStretch();
    // Choosing the demo company disables the three company fields, and checkCompany then skips
    // them.
    connect(Rb_Yeni, &QRadioButton::toggled, this, [this](bool on) {
        for (QLineEdit* e : {Ed_Firma_Kodu, Ed_Unvan, Ed_Vkn})
            e->setEnabled(on);
    });

    // 2. The administrator.
    auto* yonetici = new QWizardPage(this);
    yonetici->setTitle(QStringLiteral("2. Yönetici"));
    yonetici->setSubTitle(QStringLiteral("Her işi yapabilecek ilk kullanıcı. Diğer kullanıcıları sonra "
                                         "\"Tanımlar\" menüsünden ekleyebilirsiniz."));
    Ed_Kullanici = lineEdit(yonetici, "ed_kullanici");
    Ed_Kullanici->setText(QStringLiteral("YONETICI"));
    Ed_Kullanici->setMaxLength(50);
    Ed_Sifre = lineEdit(yonetici, "ed_sifre");
    Ed_Sifre->setEchoMode(QLineEdit::Password);
    Ed_Sifre_Tekrar = lineEdit(yonetici, "ed_sifre_tekrar");
    Ed_Sifre_Tekrar->setEchoMode(QLineEdit::Password);
    auto* userForm = new QFormLayout(yonetici);
    userForm->addRow(QStringLiteral("Kullanıcı Adı :"), Ed_Kullanici);
    userForm->addRow(QStringLiteral("Şifre :"), Ed_Sifre);
    userForm->addRow(QStringLiteral("Şifre (tekrar) :"), Ed_Sifre_Tekrar);
    userForm->addRow(note(QStringLiteral("Kullanıcı adı ve şifrede büyük/küçük harf ayrımı vardır. "
                                         "Şifreyi unutursanız geri almanın yolu yoktur."),
                          yonetici));

    // 3. The folder.
    auto* klasor = new QWizardPage(this);
    klasor->setTitle(QStringLiteral("3. Veri Tabanı Klasörü"));
    klasor->setSubTitle(QStringLiteral("Şirketlerin veri tabanları bu klasörde durur. Yedeklerken bu klasörü yedekleyin."));
    Ed_Klasor = lineEdit(klasor, "ed_klasor");
    Ed_Klasor->setText(QDir::toNativeSeparators(store::defaultDatabaseFolder()));
    auto* klasorLayout = new QVBoxLayout(klasor);
    klasorLayout->addWidget(Ed_Klasor);
    klasorLayout->addWidget(note(QStringLiteral("Bu bilgisayarda birden çok kullanıcı aynı şirketle çalışacaksa ortak bir "
                                                "klasör seçin (kurulum belgesine bakın). Başka bir bilgisayardaki sunucuya "
                                                "bağlanmak için Db_Ayar.ini dosyasını kullanın."),
                                 klasor));
    klasorLayout->addStretch();

    setPage(SirketSayfasi, sirket);
    setPage(YoneticiSayfasi, yonetici);
    setPage(KlasorSayfasi, klasor);
    setStartId(SirketSayfasi);
    resize(560, 400);
}

// The wizard is needed exactly when the settings name no database folder.
bool TFrm_Ilk_Kurulum::needed() { return store::readDbSettings().folder.isEmpty(); }

bool TFrm_Ilk_Kurulum::validateCurrentPage()
{
    switch (currentId()) {
    case SirketSayfasi:
        // Next or Finish is refused while a page's check returns false, which keeps the user on
        // that page.
        return checkCompany();
    case YoneticiSayfasi:
        return checkAdministrator();
    case KlasorSayfasi:
        // The folder page is the last one, so its check runs on Finish and performs the whole
        // setup.
        return finish();
    }
    return true;
}

bool TFrm_Ilk_Kurulum::checkCompany()
{
    if (Rb_Demo->isChecked())
        return true;
    // Trimmed values are written back, so what is checked is what finish passes to the build.
    Ed_Firma_Kodu->setText(Ed_Firma_Kodu->text().trimmed());
    Ed_Unvan->setText(Ed_Unvan->text().trimmed());
    Ed_Vkn->setText(Ed_Vkn->text().trimmed());
    if (Ed_Firma_Kodu->text().isEmpty()) {
        ui::MessageService::warning(QStringLiteral("Firma kodunu yazın."), this);
        Ed_Firma_Kodu->setFocus();
        return false;
    }
    if (Ed_Unvan->text().isEmpty()) {
        ui::MessageService::warning(QStringLiteral("Şirketin ünvanını yazın."), this);
        Ed_Unvan->setFocus();
        return false;
    }
    // Empty is allowed; otherwise the number must be exactly 10 or 11 digits. "1234567890" passes,
    // while "12345" and "123456789a" fail.
    static const QRegularExpression taxNo(QStringLiteral("^([0-9]{10}|[0-9]{11})$"));
    if (!Ed_Vkn->text().isEmpty() && !taxNo.match(Ed_Vkn->text()).hasMatch()) {
        ui::MessageService::warning(QStringLiteral("Vergi numarası 10 haneli (VKN) ya da 11 haneli (TCKN) olmalıdır."), this);
        Ed_Vkn->setFocus();
        return false;
    }
    return true;
}

bool TFrm_Ilk_Kurulum::checkAdministrator()
{
    Ed_Kullanici->setText(Ed_Kullanici->text().trimmed());
    if (Ed_Kullanici->text().isEmpty()) {
        ui::MessageService::warning(QStringLiteral("Kullanıcı adını yazın."), this);
        Ed_Kullanici->setFocus();
        return false;
    }
    // The count is of QString characters, so "abc" is refused and "abcd" accepted.
    if (Ed_Sifre->text().size() < 4) {
        ui::MessageService::warning(QStringLiteral("Şifre en az 4 karakter olmalıdır."), this);
        Ed_Sifre->setFocus();
        return false;
    }
    if (Ed_Sifre->text() != Ed_Sifre_Tekrar->text()) {
        ui::MessageService::warning(QStringLiteral("İki şifre aynı değil. Şifreyi yeniden yazın."), this);
        // Only the repeat field is cleared, so the user retypes just that one.
        Ed_Sifre_Tekrar->clear();
        Ed_Sifre_Tekrar->setFocus();
        return false;
    }
    return true;
}

bool TFrm_Ilk_Kurulum::finish()
{
    const QString dir = QDir::cleanPath(QDir::fromNativeSeparators(Ed_Klasor->text().trimmed()));
    if (dir.isEmpty() || dir == QLatin1String(".") || QDir::isRelativePath(dir)) {
        ui::MessageService::warning(QStringLiteral("Veri tabanı klasörünü tam yoluyla yazın."), this);
        Ed_Klasor->setFocus();
        return false;
    }

    QString company;
    QString user = Ed_Kullanici->text();
    if (QFileInfo::exists(store::registryPath(dir))) {
        // A shop that is already set up (a second user, a reinstalled machine): only named.
        if (!ui::MessageService::question(QStringLiteral("Bu klasörde zaten bir Rozuza veri tabanı var:\n%1\n\n"
                                                         "Bu klasör kullanılsın mı? Yeni şirket ve yönetici eklenmez.")
                                              .arg(QDir::toNativeSeparators(dir)),
                                          this))
            return false;
        // No administrator is created when an existing registry is adopted, so no user name is
        // handed on, and the company stays empty too.
        user.clear();
    } else {
        // Only this branch creates anything. The build options carry the administrator and either
        // the demo data or the typed company.
        store::BuildOptions o;
        o.adminUser = user;
        o.adminPassword = Ed_Sifre->text();
        if (Rb_Demo->isChecked()) {
            o.demo = true;
            o.demoDocuments = true;
            company = QStringLiteral("DEMO");
        } else {
            o.companyCode = Ed_Firma_Kodu->text();
            o.companyName = Ed_Unvan->text();
            o.companyTaxNo = Ed_Vkn->text();
            company = o.companyCode;
        }
        // The folder's state before the build decides the cleanup. A new folder is deleted whole,
        // while an existing one loses only entries missing from this list.
        const bool existed = QFileInfo(dir).isDir();
        const QStringList before = existed ? entriesBelow(dir) : QStringList();
        // A wait cursor covers the build and is restored right after, whatever ui::guarded
        // returns.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool built = ui::guarded(this, QStringLiteral("Veri tabanı klasörü kurulamadı."), [&] { store::buildFolder(dir, o); });
        QApplication::restoreOverrideCursor();
        if (!built) {
            // Take back what this attempt made, so that the next one starts from the same folder.
            if (!existed) {
                QDir(dir).removeRecursively();
            } else {
                QStringList made = entriesBelow(dir);
                std::sort(made.begin(), made.end(), std::greater<>()); // files before their folders
                // Descending order puts "x/a" before "x", so new files go first. A path that is
                // not a file is then removed as an empty folder.
                for (const QString& p : std::as_const(made))
                    if (!before.contains(p) && !QFile::remove(p))
                        QDir().rmdir(p);
            }
            return false;
        }
    }
    // Settings are written last, so needed() stays true until the folder is ready. If writing
    // fails, the wizard stays on this page, and a retry finds the registry and only adopts the
    // folder.
    if (!store::writeDbSettings(dir)) {
        ui::MessageService::error(QStringLiteral("Ayar dosyası yazılamadı:\n%1")
                                      .arg(QDir::toNativeSeparators(store::settingsFile(QStringLiteral("Db_Ayar.ini")))),
                                  this);
        return false;
    }
    // The typed passwords are cleared from the fields once setup has succeeded.
    Ed_Sifre->clear();
    Ed_Sifre_Tekrar->clear();
    // An empty company and user here mean that an existing folder was adopted.
    m_companyCode = company;
    m_userName = user;
    m_folder = dir;
    return true;
}
