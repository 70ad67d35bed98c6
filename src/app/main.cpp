#include "documents/registration.h"
#include "ledgers/registration.h"
#include "master/registration.h"
#include "tools/registration.h"
#include "pos/raporkayit.h"
#include "shell/giris.h"
#include "shell/ilk_kurulum.h"
#include "shell/mainform.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "store/install.h"
#include "store/settings.h"
#include "pos/registration.h"
#include "shell/shutdown.h"
#include "reports/datamodul_rapor.h"
#include "reports/registration.h"
#include "ui/errorbox.h"
#include "ui/turkish.h"

int main(int argc, char** argv)
{
    ui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZELKA Rozuza  3.0.2.9.e"));
    // Qt's own dialog texts in Turkish, Turkish number and date formats from the start.
    ui::setupTurkishLocale(&app);
    // Before the first database is opened: a user outside the engine's lock folder group.
    store::prepareEngineLockFolder();

    // Created in this order and kept to the end of the run.
    TFrm_DataModule_Firma firma;
    TFrm_DataModule company;
    TFrm_DataModule_Rapor reports;

    // Told to stop (shutdown, logout, lost display): open documents are dropped, connections
    // rolled back and detached, status 0. Each library registers how to drop its documents.
    shell::installShutdown();
    for (QObject* m : std::initializer_list<QObject*>{&firma, &company, &reports})
        shell::watchConnections(m);

    // The windows of the other subsystems register their factories here as they are built
    // (see docs/shell.md); a command whose window is not registered does nothing.
    master::registerWindows();
    pos::registerWindows();
    pos::registerReportWindows();
    documents::registerWindows();
    ledgers::registerWindows();
    tools::registerWindows();
    reports::registerWindows();

    QString suggestedCompany, suggestedUser;
    if (TFrm_Ilk_Kurulum::needed()) {
        // First run: nothing to log into yet. Cancelling it ends the program.
        TFrm_Ilk_Kurulum first;
        if (first.exec() != QDialog::Accepted)
            return shell::shutdownRequested() ? shell::finishShutdown() : 0;
        suggestedCompany = first.companyCode();
        suggestedUser = first.userName();
    }
    {
        TFrm_Giris login;
        login.suggest(suggestedCompany, suggestedUser);
        login.exec();
    }
    // Connected now: the signals are ours again (see installShutdown).
    shell::installShutdown();
    // A cancelled login made no main window: the program ends here.
    if (!TFrm_Ana_Form::instance)
        return shell::finishShutdown();
    const int rc = shell::shutdownRequested() ? 0 : app.exec();
    if (shell::shutdownRequested())
        shell::finishShutdown();
    delete TFrm_Ana_Form::instance.get();
    return shell::shutdownRequested() ? 0 : rc;
}
