/*
 * Issues a list of saved invoices one after another through a single Issuer and counts what came
 * of each. issueAll runs the loop and the tally, and after each invoice it asks an optional
 * callback whether to go on. issueInteractively wraps issueAll: it asks for a folder, shows a
 * cancellable progress dialog when there is more than one invoice, and ends with a message built
 * from the tally.
 */
#include "batch.h"

#include "ui/filedialogs.h"
#include "ui/messageservice.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>

namespace einvoice {

// Each IssueResult lands in exactly one counter: issued, already issued or refused. Only a refused
// invoice adds problem lines, and a single refused invoice may add several.
BatchResult issueAll(Issuer& issuer, const QList<int>& ids, const QString& folder, const std::function<bool(int)>& keepGoing)
{
    BatchResult r;
    for (int i = 0; i < ids.size(); ++i) {
        const IssueResult one = issuer.issue(ids[i], folder);
        if (one.issued)
            ++r.issued;
        else if (one.alreadyIssued)
            ++r.alreadyIssued;
        else {
            ++r.refused;
            r.problems << one.problems;
        }
        // The callback runs after every invoice, the last included, so the progress bar reaches
        // its end. A stop is recorded only while invoices remain: with 3 ids, cancelling after the
        // third leaves stopped false.
        if (keepGoing && !keepGoing(i + 1) && i + 1 < ids.size()) {
            r.stopped = true;
            break;
        }
    }
    return r;
}

BatchResult issueInteractively(data::Database* db, const QList<int>& ids, QWidget* parent)
{
    if (ids.isEmpty()) {
        ui::MessageService::info(QStringLiteral("e-Fatura / e-Arşiv oluşturulacak fatura yok."), parent);
        return {};
    }
    ui::FileRequest request;
    request.caption = QStringLiteral("e-Fatura / e-Arşiv Klasörü");
    request.directory = QDir::homePath();
    const QString folder = ui::FileDialogs::getExistingDirectory(request, parent);
    if (folder.isEmpty())
        return {};

    Issuer issuer(db, companyFromRegistry());
    BatchResult r;
    // A single invoice skips the dialog, and with no callback issueAll never stops early.
    if (ids.size() == 1) {
        r = issueAll(issuer, ids, folder);
    } else {
        QProgressDialog progress(QStringLiteral("e-Fatura / e-Arşiv oluşturuluyor..."), QStringLiteral("Durdur"), 0,
                                 int(ids.size()), parent);
        progress.setObjectName(QStringLiteral("dlg_efatura_ilerleme"));
        progress.setWindowTitle(QStringLiteral("e-Fatura / e-Arşiv Oluştur"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(300);
        // processEvents lets the dialog repaint and take the Durdur click between invoices. The
        // invoice in progress always finishes first.
        r = issueAll(issuer, ids, folder, [&](int done) {
            progress.setValue(done);
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
    }

    QStringList text;
    if (r.issued)
        text << QStringLiteral("%1 fatura oluşturuldu: %2").arg(r.issued).arg(QDir::toNativeSeparators(folder));
    if (r.alreadyIssued)
        text << QStringLiteral("%1 fatura zaten düzenlenmişti; değiştirilmedi.").arg(r.alreadyIssued);
    if (r.stopped)
        text << QStringLiteral("Durduruldu: kalan faturalar oluşturulmadı.");
    if (r.refused) {
        text << QStringLiteral("%1 fatura oluşturulamadı:").arg(r.refused);
        // Problem lines are capped at 15: with 20 problems, 15 are shown plus one line counting
        // the other 5.
        const int shown = 15;
        text << r.problems.mid(0, shown);
        if (r.problems.size() > shown)
            text << QStringLiteral("... ve %1 sorun daha.").arg(r.problems.size() - shown);
    }
    if (r.refused)
        ui::MessageService::warning(text.join(u'\n'), parent);
    else
        ui::MessageService::info(text.join(u'\n'), parent);
    return r;
}

} // namespace einvoice
