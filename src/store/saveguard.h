#pragma once
#include "data/dberror.h"
#include "store/newdocument.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>

namespace data {
class Database;
class Transaction;
} // namespace data

// The checks a document meets at the moment it is saved: a warehouse taken below zero, an
// account pushed past its risk limit, a supplier's invoice number entered twice. Each is a
// setting of the settings row (İzin ver / Uyar / Engelle). They run inside the saving
// transaction after the document's rows are written, and lock the product or account row
// first, so a second till saving at the same moment waits and then counts the first one's rows.
namespace store::guard {

enum class Mode { Allow = 0, Warn = 1, Block = 2 };
enum class Rule { Stock, Risk, DuplicateNumber };

// The settings row's column of a rule.
QString settingColumn(Rule rule);
// What the settings row says, read in `tr` (empty and unknown values allow).
Mode mode(data::Database* db, data::Transaction* tr, Rule rule);

struct Finding {
    Rule rule;
    Mode mode;
    QString text; // names the product, account or number and the figures
};

// Waits before the next try at a row another till holds; false gives up.
using RetryWait = std::function<bool(int attempt)>;

// Checks the document `id` of `table` as its transaction `tr` has it now. Rules set to allow are
// not looked at (and lock nothing). A lock another till keeps past `wait` ends in its DbError.
QList<Finding> check(data::Database* db, data::Transaction* tr, DocumentTable table, const QVariant& id,
                     const RetryWait& wait);

// A save refused by an "Engelle" rule; the text names what and the figures.
class Refused : public data::DbError {
public:
    explicit Refused(const QString& text) : data::DbError(text) {}
};

// The user answered "Hayır" to a warning: nothing to show, the save simply did not happen.
// The error edge (ui::guarded) shows no box for it.
class Declined : public std::exception {
public:
    const char* what() const noexcept override { return "declined"; }
};

// Asks a yes/no question; true on yes.
using Ask = std::function<bool(const QString& text)>;

// check(), then: any blocking finding throws Refused; warnings are asked in one question and a
// "no" throws Declined. The caller undoes what it wrote when either is thrown.
void enforce(data::Database* db, data::Transaction* tr, DocumentTable table, const QVariant& id,
             const RetryWait& wait, const Ask& ask);

// The texts enforce() shows, for the windows' tests.
QString refusalText(const QList<Finding>& blocking);
QString questionText(const QList<Finding>& warnings);

} // namespace store::guard
