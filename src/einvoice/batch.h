#pragma once
#include "einvoice/issuer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace einvoice {

struct BatchResult {
    int issued = 0;
    int alreadyIssued = 0;
    int refused = 0;
    bool stopped = false;
    QStringList problems;
};

// Issues the invoices in order into folder. keepGoing is asked after each invoice with the count done;
// false stops there: what was issued stays issued, and the numbers stay gapless since each invoice
// is its own transaction.
BatchResult issueAll(Issuer& issuer, const QList<int>& ids, const QString& folder,
                     const std::function<bool(int done)>& keepGoing = {});

// "e-Fatura / e-Arşiv Oluştur": asks for the folder, issues with a progress bar and "Durdur", then
// says what came of it. The company is the logged-in one (Şirket Bilgilerim). Database errors go
// to the caller (the window's error edge). Returns what happened; nothing when the folder was not chosen.
BatchResult issueInteractively(data::Database* db, const QList<int>& ids, QWidget* parent);

} // namespace einvoice
