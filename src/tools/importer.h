#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace data {
class Database;
}
namespace sheet {
class Reader;
}

// Product and account imports from the first worksheet of a workbook. The windows collect
// the column numbers and the rows; these functions write, in a transaction of their own
// that is committed only when every row has been dealt with.
namespace tools {

// One database column an import can fill. Numbers are read from number cells as they are
// and from text cells with a decimal comma ("12,50", "1.234,50") or point ("12.5").
struct ImportField {
    const char* column;
    QString caption; // as the window labels the field, without " Kolon No :"
    bool numeric = false;
};

// STOK columns in the order the product window shows them.
const QList<ImportField>& productFields();
// CARI columns in the order the account window shows them.
const QList<ImportField>& accountFields();

struct ImportSkip {
    int row = 0; // worksheet row, 1-based
    QString reason;
};

struct ImportResult {
    enum class Outcome { Done, Stopped, Failed };
    Outcome outcome = Outcome::Done;
    int read = 0;    // rows with something in a mapped column
    int created = 0;
    int updated = 0;
    int empty = 0;   // rows with nothing in any mapped column: nothing is created for them
    QList<ImportSkip> skipped;
    QString error;   // Failed: what the database refused, with the row
    int errorRow = 0;

    // What the window tells the user: the counts, every skipped row with its reason,
    // and for a stop or a failure that nothing was written.
    QString report() const;
};

// Called between rows with the rows done and the rows in the range; returning false stops
// the import, which then writes nothing.
using ImportProgress = std::function<bool(int done, int total)>;

struct ImportOptions {
    // Column number (1-based) per database column; missing or -1: not imported.
    QHash<QString, int> columns;
    int firstRow = 1; // worksheet rows, 1-based, both inclusive
    int lastRow = 1;
    QVariant groupId; // STOK_GRUP_ID / CARI_GRUP_ID of new rows; NULL: none
    // Products only: find the row's product by its code (first) or its barcode and update it
    // instead of creating one.
    bool matchByCode = false;
    bool matchByBarcode = false;
};

// Creates or updates products (table STOK). A barcode that another product has is refused
// for that row; a cell that is no number for a numeric column skips its row. Any other
// database error rolls the whole import back.
ImportResult importProducts(data::Database* db, const sheet::Reader& sheet, const ImportOptions& options,
                            const ImportProgress& progress = {});
// Creates accounts (table CARI); accounts are never matched.
ImportResult importAccounts(data::Database* db, const sheet::Reader& sheet, const ImportOptions& options,
                            const ImportProgress& progress = {});

// A number as a person types it in Turkey or as a program writes it; nullopt for anything
// else. Empty text is no number either.
std::optional<double> parseNumber(const QString& text);

} // namespace tools
