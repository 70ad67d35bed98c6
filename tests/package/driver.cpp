// Loaded into the packaged program as a Qt generic plugin (QT_QPA_GENERIC_PLUGINS), so the
// test drives the program as installed, through its windows' objectNames, without a line of
// test code in the program. It walks the first-run assistant, logs in with what the login
// window was given and reports each step on stderr; the test reads the report.
//
// ROZUZA_DRIVER_SIFRE: the administrator's password to type (never printed).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QWizard>

#include <cstdio>

namespace {

void report(const QString& line)
{
    std::fprintf(stderr, "SURUCU %s\n", qPrintable(line));
    std::fflush(stderr);
}

QWidget* shownWindow(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    return nullptr;
}

class Driver : public QObject {
public:
    Driver()
    {
        m_timer.setInterval(100);
        connect(&m_timer, &QTimer::timeout, this, &Driver::step);
        m_timer.start();
        // Whatever happens, the program does not outlive the test's patience.
        QTimer::singleShot(120000, this, [] {
            report(QStringLiteral("ZAMAN_ASIMI"));
            QApplication::exit(3);
        });
    }

private:
    void step()
    {
        const QString password = qEnvironmentVariable("ROZUZA_DRIVER_SIFRE");
        if (m_state == 0) {
            auto* wizard = qobject_cast<QWizard*>(shownWindow("TFrm_Ilk_Kurulum"));
            if (!wizard)
                return;
            report(QStringLiteral("ILK_KURULUM"));
            wizard->findChild<QRadioButton*>(QStringLiteral("rb_yeni"))->setChecked(true);
            wizard->findChild<QLineEdit*>(QStringLiteral("ed_firma_kodu"))->setText(QStringLiteral("BAKKAL"));
            wizard->findChild<QLineEdit*>(QStringLiteral("ed_unvan"))->setText(QStringLiteral("ÇİĞDEM BAKKALİYESİ"));
            wizard->findChild<QLineEdit*>(QStringLiteral("ed_vkn"))->setText(QStringLiteral("1234567890"));
            wizard->next();
            wizard->findChild<QLineEdit*>(QStringLiteral("ed_sifre"))->setText(password);
            wizard->findChild<QLineEdit*>(QStringLiteral("ed_sifre_tekrar"))->setText(password);
            wizard->next();
            report(QStringLiteral("KLASOR %1").arg(wizard->findChild<QLineEdit*>(QStringLiteral("ed_klasor"))->text()));
            m_state = 1;
            // The finish button builds the folder inside its click: let this tick end first.
            QTimer::singleShot(0, wizard, [wizard] { wizard->button(QWizard::FinishButton)->click(); });
            return;
        }
        if (m_state == 1) {
            QWidget* login = shownWindow("TFrm_Giris");
            if (!login)
                return;
            auto* tamam = login->findChild<QAbstractButton*>(QStringLiteral("bt_tamam"));
            if (!tamam->isEnabled())
                return;
            report(QStringLiteral("GIRIS %1 %2")
                       .arg(login->findChild<QComboBox*>(QStringLiteral("cb_firma"))->currentText(),
                            login->findChild<QLineEdit*>(QStringLiteral("ed_kullanici"))->text()));
            login->findChild<QLineEdit*>(QStringLiteral("ed_sifre"))->setText(password);
            m_state = 2;
            QTimer::singleShot(0, tamam, [tamam] { tamam->click(); });
            return;
        }
        if (m_state == 2) {
            QWidget* main = shownWindow("TFrm_Ana_Form");
            if (!main)
                return;
            report(QStringLiteral("ANA_FORM"));
            m_state = 3;
            m_timer.stop();
            main->close();
        }
    }

    QTimer m_timer;
    int m_state = 0;
};

} // namespace

class DriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "driver.json")
public:
    QObject* create(const QString& key, const QString&) override
    {
        return key.compare(QLatin1String("rozuzafirstrun"), Qt::CaseInsensitive) == 0 ? new Driver : nullptr;
    }
};

#include "driver.moc"
