#pragma once
#include <QString>

namespace store {

// Documents of the demonstration company, written as the windows write them so that the
// database derives every movement: a stock opening, a purchase and a sales invoice, account
// and cash receipts, and a day of counter sales. Needs the demo products and accounts.
void addDemoDocuments(const QString& companyPath);

} // namespace store
