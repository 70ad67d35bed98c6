#pragma once
#include <QString>

#include <stdexcept>

namespace store {

// Builds the empty databases from the schema SQL and, on request, a demonstration company.
struct BuildOptions {
    bool demo = false;
    bool demoDocuments = false; // the demo company with a stock opening, invoices, receipts and a day of sales
    // A company of the shop's own (the first run): its code, name and tax number.
    QString companyCode;
    QString companyName;
    QString companyTaxNo;
    QString adminUser;
    QString adminPassword;
    int products = 0;   // generated products beyond the demo set
    int accounts = 0;   // generated accounts
    int movements = 0;  // generated stock movements
    QString schemaDir;  // default: <program>/schema
    bool forcedWrites = true; // tests switch synchronous writes off for speed
};

class BuildError : public std::runtime_error {
public:
    explicit BuildError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

QString defaultSchemaDir();
// Makes a database file from the schema files: "registry" or "company".
void buildDatabase(const QString& path, const QString& kind, const QString& schemaDir, bool forcedWrites = true);
// DIR/FIRMA.FDB, DIR/Bos_Data/DATA.FDB and, with demo, the DEMO company; with a company code,
// that company. Refuses an existing database.
void buildFolder(const QString& dir, const BuildOptions& options);
// Adds generated products, accounts and stock movements to a company database (benchmarks).
void fillCompany(const QString& companyPath, int products, int accounts, int movements);

} // namespace store
