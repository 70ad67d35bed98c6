#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace data {
class Database;
}
namespace sheet {
class Reader;
}

// Product and account imports from the first visible worksheet of a workbook or from a CSV
// file. An import is planned first (a dry run that writes nothing and says what each row
// will do) and then written exactly as planned, in a transaction of its own that is
// committed only when every row has been dealt with.
namespace tools {

// One database column an import can fill. Numbers are read from number cells as they are
// and from texts by Turkish rules (see parseNumber).
struct ImportField {
    const char* column;
    QString caption; // as the window labels the field, without " Kolon No :"
    bool numeric = false;
    bool rate = false; // a percentage: a cell shown as "20%" (0.2) and the text "%20" mean 20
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
    // Rows whose number was written as text and read by the Turkish rules ("1.250" → 1250).
    QList<ImportSkip> interpreted;
    QString error;   // Failed: what the database refused, with the row
    int errorRow = 0;

    // What the window tells the user: the counts, every skipped row with its reason, the
    // numbers read from texts, and for a stop or a failure that nothing was written.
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
    // instead of creating one. An empty or unreadable cell never overwrites a stored value.
    bool matchByCode = false;
    bool matchByBarcode = false;
};

// What one row of the sheet will do.
struct PlannedRow {
    enum class Action { Create, Update, Skip };
    int row = 0; // worksheet row, 1-based
    Action action = Action::Create;
    // Update: the product's ID, or -(n + 1) for the product row n of this plan creates.
    int id = 0;
    QVariantList values; // one per mapped column; invalid for an empty cell
    QString reason;      // Skip: why
    // Create: "Ürün Kodu: U001", one per filled column; Update: "Satış Fiyatı: 99 → 27", one
    // per column whose value changes.
    QStringList changes;
};

// The dry run: every non-empty row of the range with what it will do. Nothing is written.
struct ImportPlan {
    enum class Kind { Products, Accounts };
    Kind kind = Kind::Products;
    ImportOptions options;
    QList<ImportField> fields; // the mapped ones, in the window's order
    QList<int> columns;        // their 0-based sheet columns
    QList<PlannedRow> rows;
    int empty = 0;
    QList<ImportSkip> interpreted;
    ImportResult::Outcome outcome = ImportResult::Outcome::Done; // Stopped: not finished

    int count(PlannedRow::Action action) const;
    // "Yeni kayıt", "Güncellenecek", "Atlanacak" and the row's details, as the window lists it.
    static QString actionText(PlannedRow::Action action);
    // The result the plan would give if written as it stands.
    ImportResult preview() const;
};

ImportPlan planProducts(data::Database* db, const sheet::Reader& sheet, const ImportOptions& options,
                        const ImportProgress& progress = {});
ImportPlan planAccounts(data::Database* db, const sheet::Reader& sheet, const ImportOptions& options,
                        const ImportProgress& progress = {});

// Writes a finished plan exactly as it stands, in one transaction. A barcode another seat
// took meanwhile skips its row; any other database error rolls the whole import back.
ImportResult writePlan(data::Database* db, const ImportPlan& plan, const ImportProgress& progress = {});

// Plan and write in one go. Creates or updates products (table STOK): a barcode another
// product has (or an earlier row of the file takes) is refused for that row; a cell that is
// no number (a date, a formula error, a text that is no number) for a numeric column skips
// its row.
ImportResult importProducts(data::Database* db, const sheet::Reader& sheet, const ImportOptions& options,
                            const ImportProgress& progress = {});
// Creates accounts (table CARI); accounts are never matched.
ImportResult importAccounts(data::Database* db, const sheet::Reader& sheet, const ImportOptions& options,
                            const ImportProgress& progress = {});

// A number as a person types it in Turkey: "." groups thousands and "," is the decimal sign
// ("1.250" is 1250, "1.250.000" 1250000, "1.234,50" 1234.5); a single "." followed by
// other than three digits, or after a leading 0, is a decimal point ("12.5", "0.125"); an
// exponent as programs write it ("1,5E-03") is read too. nullopt for anything else,
// including empty text and thousands groups that are not of three digits.
std::optional<double> parseNumber(const QString& text);

// One cell read for a number column.
struct CellNumber {
    std::optional<double> value; // nullopt: empty, or no number (problem says why)
    QString problem;             // "Alış Fiyatı hücresinde sayı yerine tarih var: 12.05.2024"
    QString note;                // for a text read as a number: "Fiyat 1 \"1.250\" 1250 olarak okundu."
};
CellNumber readNumber(const sheet::Reader& sheet, int row, int column, const QString& caption, bool rate = false);

} // namespace tools
