#pragma once
#include "einvoice/ubl.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace data {
class Database;
class Query;
class Transaction;
} // namespace data

namespace einvoice {

// The issuing company: its party and the two number prefixes (three capitals or digits each).
struct Company {
    Party party;
    QString efaturaPrefix;
    QString earsivPrefix;
};
// The logged-in company's row of the registry (Şirket Bilgilerim).
Company companyFromRegistry();

// Sales, quick sales and their returns.
bool isIssuableKind(int tipi);

struct IssueResult {
    bool issued = false;
    bool alreadyIssued = false;
    QString number;
    QString ettn;
    QString file;
    QStringList problems; // why nothing was written
};

// Turns saved invoices into UBL-TR files. One invoice per transaction of its own: the invoice row is
// locked, the figures read and checked, the next number of the prefix and the invoice's year taken
// under the counter row's lock, the file written, the invoice marked issued, and then committed; a
// failure anywhere leaves no file, no number used and the invoice as it was.
class Issuer {
public:
    Issuer(data::Database* db, Company company);
    ~Issuer();

    // The invoice as it would be issued now (number and ETTN as stored); nullopt when there is none.
    std::optional<Invoice> load(int faturaId, data::Transaction* tr) const;
    IssueResult issue(int faturaId, const QString& folder);

private:
    struct Statements;
    Invoice read(data::Query& head, data::Query& lines, int faturaId, bool* found) const;
    QString nextNumber(const QString& prefix, int year);
    data::Database* m_db;
    Company m_company;
    // One transaction object and statements prepared once, reused invoice after invoice.
    std::unique_ptr<Statements> m_st;
};

} // namespace einvoice
