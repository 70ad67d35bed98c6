/*
 * Turns rows of a worksheet into product (STOK) or account (CARI) records in two passes. makePlan
 * reads each row of the chosen range and converts numeric cells through readNumber and
 * parseNumber. For products it also matches rows to stored products by code or barcode, and it
 * updates its lookup tables as each row is planned, so later rows see the codes and barcodes that
 * earlier rows assign. The resulting ImportPlan writes nothing; writePlan then replays it inside
 * one transaction, taking new keys from a generator in blocks and resolving updates that point at
 * products created earlier in the same plan. importProducts and importAccounts chain the two
 * passes, and ImportResult::report turns the counts and skipped rows into the text shown to the
 * user.
 */
#include "tools/importer.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/query.h"
#include "data/transaction.h"
#include "sheet/reader.h"
#include "sheet/xlsreader.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace tools {

// The list is built once, on the first call, and returned by reference. Its order fixes the order
// of plan.fields and therefore of the V0, V1… parameters in writePlan. A third initialiser of true
// marks a field as numeric, and only KDV also has rate set.
const QList<ImportField>& productFields()
{
    static const QList<ImportField> fields = {
        {"STOK_KODU", QStringLiteral("Ürün Kodu")},
        {"STOK_ADI", QStringLiteral("Ürün Adı")},
        {"BARKOD", QStringLiteral("Barkod Kodu")},
        {"URETICI_KODU", QStringLiteral("Üretici Kodu")},
        {"URETICI", QStringLiteral("Üretici")},
        {"STOK_TIPI", QStringLiteral("Ürün Tipi")},
        {"MARKA", QStringLiteral("Marka")},
        {"MODEL", QStringLiteral("Model")},
        {"BIRIM", QStringLiteral("Birim")},
        {"KDV", QStringLiteral("Kdv Oranı"), true, true},
        {"ALIS_FIYAT", QStringLiteral("Alış Fiyatı"), true},
        {"SATIS_FIYAT", QStringLiteral("Satış Fiyatı"), true},
        {"OZELKOD1", QStringLiteral("Özel Alan 1")},
        {"OZELKOD2", QStringLiteral("Özel Alan 2")},
        {"OZELKOD3", QStringLiteral("Özel Alan 3")},
        {"AGIRLIK", QStringLiteral("Ağırlık"), true},
        {"RAF", QStringLiteral("Raf")},
        {"GOZ", QStringLiteral("Göz")},
        {"MINIMUM", QStringLiteral("Minimum"), true},
        {"MAKSIMUM", QStringLiteral("Maksimum"), true},
        {"FIYAT_1", QStringLiteral("Fiyat 1"), true},
        {"FIYAT_2", QStringLiteral("Fiyat 2"), true},
        {"FIYAT_3", QStringLiteral("Fiyat 3"), true},
        {"HIZLI_SATIS_FIYAT", QStringLiteral("Hizli Satış Fiyat"), true},
    };
    return fields;
}

// None of these fields is numeric, so every account column goes through the text path of makePlan.
// Captions repeat ("Adres", "Telefon 1"), so only the column string identifies a field.
const QList<ImportField>& accountFields()
{
    static const QList<ImportField> fields = {
        {"UNVANI", QStringLiteral("Cari Ünvanı")},
        {"KODU", QStringLiteral("Cari Kodu")},
        {"ACIKLAMA", QStringLiteral("Açıklama")},
        {"ADRES", QStringLiteral("Adres")},
        {"ADRES_DEVAMI", QStringLiteral("Adres Devamı")},
        {"TELEFON_1", QStringLiteral("Telefon 1")},
        {"TELEFON_2", QStringLiteral("Telefon 2")},
        {"VERGI_DAIRESI", QStringLiteral("Vergi Dairesi")},
        {"VERGI_NO", QStringLiteral("Vergi No")},
        {"I_ISIM", QStringLiteral("İletişim İsim")},
        {"I_ADRES", QStringLiteral("Adres")},
        {"I_TELEFON_1", QStringLiteral("Telefon 1")},
        {"I_TELEFON_2", QStringLiteral("Telefon 2")},
        {"I_FAKS", QStringLiteral("Faks No")},
        {"I_EPOSTA", QStringLiteral("E-Mail")},
        {"I_WEB", QStringLiteral("Web")},
    };
    return fields;
}

namespace {

// An empty view returns false, so callers can treat an empty group as invalid. Only ASCII 0–9
// count as digits.
bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// "1.250.000" → "1250000" when every group after the first is three digits and the first
// one to three digits; empty otherwise.
QString ungrouped(QStringView s)
{
    // split always yields at least one element, so first() is valid even for empty input. Example:
    // "12.34" gives the groups "12" and "34"; "34" is not three digits, so the result is empty.
    const QList<QStringView> groups = s.split(u'.');
    if (groups.first().size() < 1 || groups.first().size() > 3 || !allDigits(groups.first()))
        return {};
    QString out = groups.first().toString();
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups.at(i).size() != 3 || !allDigits(groups.at(i)))
            return {};
        out += groups.at(i);
    }
    return out;
}

// The C locale reads '.' as the decimal point and has no grouping. It therefore parses the
// normalised "1234.5e-3" form built by parseNumber whatever the user's locale is.
const QLocale& cLocale()
{
    static const QLocale c = QLocale::c();
    return c;
}

// Used for both notes and change lists. 'g' with 15 significant digits drops trailing zeros, so
// 1250.0 shows as "1250", while very large or small values switch to exponent form.
QString shown(double d)
{
    // Plain digits with a decimal comma and no grouping: "1250", "12,5", "0,0125".
    static const QLocale tr = [] {
        QLocale l(QLocale::Turkish, QLocale::Turkey);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return tr.toString(d, 'g', 15);
}

// Covers spreadsheet error literals in English and Turkish spellings. The text is upper-cased
// before the lookup, so "#n/a" matches too. The '#' test rejects most texts before hashing.
bool isErrorText(const QString& t)
{
    static const QSet<QString> errors{QStringLiteral("#NULL!"), QStringLiteral("#DIV/0!"), QStringLiteral("#VALUE!"),
                                      QStringLiteral("#REF!"),  QStringLiteral("#NAME?"),  QStringLiteral("#NUM!"),
                                      QStringLiteral("#N/A"),   QStringLiteral("#HATA!"),  QStringLiteral("#SAYI/0!"),
                                      QStringLiteral("#DEĞER!"), QStringLiteral("#BAŞV!"), QStringLiteral("#AD?"),
                                      QStringLiteral("#SAYI!"), QStringLiteral("#YOK"),   QStringLiteral("#BOŞ!")};
    return t.startsWith(u'#') && errors.contains(t.toUpper());
}

// Matches a one- or two-digit day and month and a two- or four-digit year, separated by '.', '/'
// or '-', with an optional time. It only chooses the wording of a problem message and never
// parses. "12.05.2024" matches; "12.5" does not.
bool looksLikeDate(const QString& t)
{
    static const QRegularExpression date(QStringLiteral("^\\d{1,2}[./-]\\d{1,2}[./-](\\d{2}|\\d{4})( \\d{1,2}:\\d{2}(:\\d{2})?)?$"));
    return date.match(t).hasMatch();
}

} // namespace

// Rewrites the text as "[sign]digits[.fraction][exponent]" and lets the C locale parse it. Spaces
// are removed anywhere, so "1 250" reads as 1250. Trace of "1.234,50": the comma is at index 5,
// the whole part "1.234" ungroups to "1234", the fraction is "50", and "1234.50" gives 1234.5.
std::optional<double> parseNumber(const QString& typed)
{
    QString t = typed.trimmed();
    t.remove(u' ');
    t.remove(QChar(0x00A0)); // no-break and narrow no-break spaces group thousands too
    t.remove(QChar(0x202F));
    if (t.isEmpty())
        return std::nullopt;
    // The sign is split off so the grouping checks below see only digits and separators. Only one
    // leading sign is taken; a second one makes allDigits fail.
    QString sign;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        sign = t.left(1);
        t.remove(0, 1);
    }
    QString mantissa = t, exponent;
    static const QRegularExpression exponentAtEnd(QStringLiteral("[eE][+-]?\\d+$"));
    // The exponent must end the text, and e > 0 requires something before it, so "E5" alone stays
    // in the mantissa and later fails. "1,5E-03" splits into "1,5" and "E-03".
    if (const qsizetype e = t.indexOf(exponentAtEnd); e > 0) {
        mantissa = t.left(e);
        exponent = t.mid(e);
    }
    QString plain;
    const qsizetype comma = mantissa.indexOf(u',');
    if (comma >= 0) {
        // "1.234,50": the comma is the decimal sign, dots before it group thousands
        if (mantissa.indexOf(u',', comma + 1) >= 0)
            return std::nullopt;
        const QStringView whole = QStringView(mantissa).left(comma), fraction = QStringView(mantissa).mid(comma + 1);
        if (!fraction.isEmpty() && !allDigits(fraction))
            return std::nullopt;
        // "," alone is refused. ",5" uses "0" as the whole part and reads as 0.5; "12," reads as
        // 12.
        if (whole.isEmpty() && fraction.isEmpty())
            return std::nullopt;
        QString digits = QStringLiteral("0");
        if (!whole.isEmpty()) {
            // A whole part with dots must be valid thousands groups. ungrouped returns empty on
            // bad grouping, and allDigits then refuses it, so "1.23,4" gives nullopt.
            digits = whole.contains(u'.') ? ungrouped(whole) : whole.toString();
            if (!allDigits(digits))
                return std::nullopt;
        }
        plain = digits;
        if (!fraction.isEmpty())
            plain += u'.' + fraction.toString();
    } else if (const qsizetype dots = mantissa.count(u'.'); dots == 0) {
        if (!allDigits(mantissa))
            return std::nullopt;
        plain = mantissa;
    } else if (dots == 1) {
        const qsizetype dot = mantissa.indexOf(u'.');
        const QStringView whole = QStringView(mantissa).left(dot), fraction = QStringView(mantissa).mid(dot + 1);
        // A single dot counts as a thousands separator only when it could be one: no exponent,
        // exactly three digits after it, one to three before it, and no leading zero. So "1.250"
        // is 1250, but "0.125", "12.5" and "1234.567" are decimals, and "1.250E3" is read as 1.25
        // × 10³.
        const bool thousands = exponent.isEmpty() && fraction.size() == 3 && whole.size() >= 1 && whole.size() <= 3
                               && whole.at(0) != u'0' && allDigits(whole) && allDigits(fraction);
        if (thousands) {
            plain = whole.toString() + fraction.toString();
        } else {
            // ".5" becomes "0.5". "5." has an empty fraction, which allDigits rejects, so it is
            // refused.
            if ((!whole.isEmpty() && !allDigits(whole)) || !allDigits(fraction))
                return std::nullopt;
            plain = (whole.isEmpty() ? QStringLiteral("0") : whole.toString()) + u'.' + fraction.toString();
        }
    } else {
        // Two or more dots and no comma must form a full thousands grouping: "1.250.000" gives
        // "1250000", while "1.25.000" is refused.
        plain = ungrouped(mantissa);
        if (plain.isEmpty())
            return std::nullopt;
    }
    bool ok = false;
    const double d = cLocale().toDouble(sign + plain + exponent, &ok);
    // The finiteness test means a caller only ever receives finite values.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// Dispatches on the variant type the reader returns. Number cells are taken as they are, date and
// time cells get a problem, and everything else is read as text through parseNumber. An empty cell
// leaves both value and problem empty. row and column are 0-based; makePlan passes r - 1.
CellNumber readNumber(const sheet::Reader& sheet, int row, int column, const QString& caption, bool rate)
{
    CellNumber n;
    const QVariant cell = sheet.value(row, column);
    switch (cell.metaType().id()) {
    case QMetaType::UnknownType:
        return n;
    case QMetaType::Double: {
        double d = cell.toDouble();
        // Rounding to nine decimals removes floating-point noise: 0.07 × 100 is 7.000000000000001,
        // and rounding gives 7.
        if (rate && sheet.isPercent(row, column))
            d = std::round(d * 100.0 * 1e9) / 1e9; // 0.2 shown as "20%" is a rate of 20
        n.value = d;
        return n;
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        // A typed "12.5" that the spreadsheet took for 12 May: never a number.
        n.problem = QStringLiteral("%1 hücresinde sayı yerine tarih var: %2")
                        .arg(caption, sheet::XlsReader::toText(cell));
        return n;
    default:
        break;
    }
    // Text cells, and any variant type not handled above, are read through their string form.
    QString text = cell.toString().trimmed();
    if (text.isEmpty())
        return n;
    if (isErrorText(text)) {
        n.problem = QStringLiteral("%1 hücresinde formül hatası var: %2").arg(caption, text);
        return n;
    }
    QString digits = text;
    // Only rate fields accept a percent sign, and only one sign, at either end, is removed. "%18"
    // and "18%" both give 18, but "%18%" leaves "18%", which fails to parse.
    if (rate && (digits.startsWith(u'%') || digits.endsWith(u'%')))
        digits = digits.startsWith(u'%') ? digits.mid(1) : digits.chopped(1);
    n.value = parseNumber(digits);
    if (!n.value) {
        // A failed text shaped like a date (such as "12.05.2024") is reported as a date; any other
        // failed text is reported as not a number.
        n.problem = looksLikeDate(text) ? QStringLiteral("%1 hücresinde sayı yerine tarih var: %2").arg(caption, text)
                                        : QStringLiteral("%1 bir sayı değil: \"%2\"").arg(caption, text);
        return n;
    }
    // A note is kept only when a separator had to be interpreted. "1250" typed as text gives no
    // note, but "1.250" does, so the user can check the reading.
    if (text.contains(u'.') || text.contains(u','))
        n.note = QStringLiteral("%1 \"%2\" %3 olarak okundu.").arg(caption, text, shown(*n.value));
    return n;
}

// Created and updated counts are shown as 0 unless the outcome is Done, because a stopped or
// failed import writes nothing. Skipped rows and interpreted numbers are each listed up to 30
// entries, followed by a count of the rest.
QString ImportResult::report() const
{
    QStringList lines;
    switch (outcome) {
    case Outcome::Done:
        lines << (skipped.isEmpty() ? QStringLiteral("Aktarım İşlemi Tamamlandı.")
                                    : QStringLiteral("Aktarım tamamlandı, ancak %1 satır aktarılmadı.").arg(skipped.size()));
        break;
    case Outcome::Stopped:
        lines << QStringLiteral("Aktarım durduruldu. Hiçbir kayıt aktarılmadı.");
        break;
    case Outcome::Failed:
        lines << QStringLiteral("Aktarım %1. satırda hata verdi. Hiçbir kayıt aktarılmadı.").arg(errorRow) << error;
        break;
    }
    lines << QString()
          << QStringLiteral("Okunan satır : %1").arg(read)
          << QStringLiteral("Yeni kayıt : %1").arg(outcome == Outcome::Done ? created : 0)
          << QStringLiteral("Güncellenen kayıt : %1").arg(outcome == Outcome::Done ? updated : 0)
          << QStringLiteral("Atlanan satır : %1").arg(skipped.size());
    if (empty > 0)
        lines << QStringLiteral("Boş satır : %1").arg(empty);
    const int shown = 30;
    for (int i = 0; i < skipped.size() && i < shown; ++i)
        lines << QStringLiteral("  Satır %1: %2").arg(skipped.at(i).row).arg(skipped.at(i).reason);
    if (skipped.size() > shown)
        lines << QStringLiteral("  ... ve %1 satır daha").arg(skipped.size() - shown);
    if (!interpreted.isEmpty()) {
        lines << QStringLiteral("Metin olarak yazılmış sayılar : %1").arg(interpreted.size());
        for (int i = 0; i < interpreted.size() && i < shown; ++i)
            lines << QStringLiteral("  Satır %1: %2").arg(interpreted.at(i).row).arg(interpreted.at(i).reason);
        if (interpreted.size() > shown)
            lines << QStringLiteral("  ... ve %1 sayı daha").arg(interpreted.size() - shown);
    }
    return lines.join(u'\n');
}

// Each matching row adds its bool, which converts to 1.
int ImportPlan::count(PlannedRow::Action action) const
{
    int n = 0;
    for (const PlannedRow& r : rows)
        n += r.action == action;
    return n;
}

// Skip, and any value outside the enum, falls through to "Atlanacak".
QString ImportPlan::actionText(PlannedRow::Action action)
{
    switch (action) {
    case PlannedRow::Action::Create: return QStringLiteral("Yeni kayıt");
    case PlannedRow::Action::Update: return QStringLiteral("Güncellenecek");
    case PlannedRow::Action::Skip: break;
    }
    return QStringLiteral("Atlanacak");
}

// read is rows.size(), which leaves out empty rows because makePlan never appends them. writePlan
// starts from this preview and then recounts created, updated and skipped from what the database
// accepts.
ImportResult ImportPlan::preview() const
{
    ImportResult r;
    r.outcome = outcome;
    r.read = int(rows.size());
    r.empty = empty;
    r.interpreted = interpreted;
    for (const PlannedRow& p : rows) {
        if (p.action == PlannedRow::Action::Create)
            ++r.created;
        else if (p.action == PlannedRow::Action::Update)
            ++r.updated;
        else
            r.skipped.append({p.row, p.reason});
    }
    return r;
}

namespace {

// The returned name is used both in the select of makePlan and in the insert and update of
// writePlan, so both stay consistent.
QString quoted(const char* column)
{
    // MINIMUM is a reserved word in Firebird.
    return qstrcmp(column, "MINIMUM") == 0 ? QStringLiteral("\"MINIMUM\"") : QString::fromLatin1(column);
}

// Keys handed out in blocks: one generator call per block instead of one per row.
class KeyBlock {
public:
    // gen_id(g, n) advances the generator by n and returns the new value, so each execution
    // reserves the n keys ending at that value. The query runs in the caller's transaction.
    KeyBlock(data::Database* db, data::Transaction* tr, const char* generator)
        : m_query(db, tr, QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(QLatin1String(generator)).arg(Size))
    {
    }
    int next()
    {
        // The initial m_next = 1, m_last = 0 forces a fetch on the first call. Example: with the
        // generator at 1000, gen_id returns 1256, keys 1001 to 1256 are handed out, and the 257th
        // call fetches again. Keys left over in a block when the import ends are not handed back.
        if (m_next > m_last) {
            m_query.exec();
            m_query.next();
            m_last = m_query.value(0).toLongLong();
            m_query.close();
            m_next = m_last - Size + 1;
        }
        return int(m_next++);
    }

private:
    // The block size is also written into the SQL text when the query is built, so both uses stay
    // equal.
    static constexpr int Size = 256;
    data::Query m_query;
    qint64 m_next = 1, m_last = 0;
};

// Rows between two looks at the window (and its "Durdur").
constexpr int ProgressEvery = 200;

// Null or invalid values show as "boş". Numbers go through shown, so they match the format of the
// notes; texts are put in quotes.
QString valueText(const QVariant& v, bool numeric)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("boş");
    if (numeric)
        return shown(v.toDouble());
    return QStringLiteral("\"%1\"").arg(v.toString());
}

// Null and invalid count as the same on either side. Numbers are compared after rounding to a
// millionth, so 19.9999996 and 20 both become 20000000 and count as unchanged.
bool sameValue(const QVariant& stored, const QVariant& planned, bool numeric)
{
    if (stored.isNull() || !stored.isValid())
        return !planned.isValid() || planned.isNull();
    if (!planned.isValid() || planned.isNull())
        return false;
    if (numeric) // stored with six decimals
        return std::llround(stored.toDouble() * 1e6) == std::llround(planned.toDouble() * 1e6);
    return stored.toString() == planned.toString();
}

// Loads the existing products once in a short transaction, then walks the sheet range while
// keeping codes, barcodes and current values as each planned row would leave them. Returns early
// with outcome Stopped as soon as progress returns false.
ImportPlan makePlan(ImportPlan::Kind kind, data::Database* db, const sheet::Reader& sheet, const ImportOptions& options,
                    const ImportProgress& progress)
{
    ImportPlan plan;
    plan.kind = kind;
    plan.options = options;
    const bool products = kind == ImportPlan::Kind::Products;
    for (const ImportField& f : products ? productFields() : accountFields()) {
        // A column number below 1, including the -1 default for a missing key, leaves the field
        // out. Kept numbers are stored 0-based.
        const int c = options.columns.value(QString::fromLatin1(f.column), -1);
        if (c >= 1) {
            plan.fields.append(f);
            plan.columns.append(c - 1);
        }
    }
    auto indexOf = [&](const char* column) {
        for (int i = 0; i < plan.fields.size(); ++i)
            if (qstrcmp(plan.fields.at(i).column, column) == 0)
                return i;
        return -1;
    };
    const int codeAt = products ? indexOf("STOK_KODU") : -1;
    const int barcodeAt = products ? indexOf("BARKOD") : -1;
    const bool byCode = products && options.matchByCode && codeAt >= 0;
    // Code matching takes precedence. Barcode matching applies only when code matching is off or
    // the code column is not mapped, and accounts are never matched.
    const bool byBarcode = products && !byCode && options.matchByBarcode && barcodeAt >= 0;
    // mapped is also the length of each row's values list and of each entry in current.
    const int mapped = int(plan.fields.size());

    // The products as they stand, and as this plan leaves them: ID (negative for a product
    // the plan creates) → mapped column values.
    QHash<QString, int> codes, barcodes;
    QHash<int, QVariantList> current;
    QHash<int, QString> barcodeOf;
    if (products) {
        data::Transaction tr(db);
        QStringList cols{QStringLiteral("id"), QStringLiteral("stok_kodu"), QStringLiteral("barkod")};
        const bool needValues = byCode || byBarcode;
        // Stored values are read only when rows can become updates, because they are needed only
        // to list what changes.
        if (needValues)
            for (const ImportField& f : plan.fields)
                cols << QStringLiteral("stok.") + quoted(f.column);
        data::Query q(db, &tr, QStringLiteral("select %1 from stok order by id").arg(cols.join(u',')));
        q.exec();
        while (q.next()) {
            const int id = q.value(0).toInt();
            const QString code = q.value(1).toString();
            const QString barcode = q.value(2).toString();
            // For a duplicate code, the lowest ID wins: rows arrive ordered by id and the first
            // one seen is kept. For a duplicate barcode, later rows replace earlier ones, so the
            // highest ID wins.
            if (!code.isEmpty() && !codes.contains(code))
                codes.insert(code, id);
            if (!barcode.isEmpty()) {
                barcodes.insert(barcode, id);
                barcodeOf.insert(id, barcode);
            }
            if (needValues) {
                // q.value(3 + i) lines up with plan.fields because cols was extended in that same
                // order after its three leading columns.
                QVariantList values(mapped);
                for (int i = 0; i < mapped; ++i)
                    values[i] = q.value(3 + i);
                current.insert(id, values);
            }
        }
        q.close();
        tr.commit();
    }

    const int first = qMax(1, options.firstRow);
    // Example: first 2, lastRow 100 and a 40-row sheet give last 40, so rows 41 to 100 are counted
    // as empty. A sheet shorter than first gives last = first - 1, which counts the whole range as
    // empty.
    const int last = qMin(options.lastRow, qMax(first - 1, sheet.rowCount()));
    // total covers the range the user gave, including rows past the sheet, so the final progress
    // call reports a complete range.
    const int total = qMax(0, options.lastRow - first + 1);
    const QLocale locale(QLocale::Turkish, QLocale::Turkey);

    for (int r = first; r <= options.lastRow; ++r) {
        // The callback runs on the first row and then every 200 rows; its first argument counts
        // rows since first.
        if (progress && (r - first) % ProgressEvery == 0 && !progress(r - first, total)) {
            plan.outcome = ImportResult::Outcome::Stopped;
            return plan;
        }
        if (r > last) { // past the sheet's last row everything is empty
            plan.empty += options.lastRow - r + 1;
            break;
        }
        PlannedRow row;
        row.row = r;
        row.values = QVariantList(mapped);
        bool any = false;
        QStringList notes;
        for (int i = 0; i < mapped; ++i) {
            const ImportField& f = plan.fields.at(i);
            const QVariant cell = sheet.value(r - 1, plan.columns.at(i));
            // A cell is filled when it is valid, non-null and not whitespace-only text. A row with
            // no filled mapped cell is counted in empty and never planned.
            any = any || (cell.isValid() && !cell.isNull() && !(cell.typeId() == QMetaType::QString && cell.toString().trimmed().isEmpty()));
            if (f.numeric) {
                const CellNumber n = readNumber(sheet, r - 1, plan.columns.at(i), f.caption, f.rate);
                // Only the first problem in a row becomes its reason; later problems are dropped.
                // All notes are kept, including those of rows that end up skipped.
                if (!n.problem.isEmpty() && row.reason.isEmpty())
                    row.reason = n.problem;
                if (!n.note.isEmpty())
                    notes << n.note;
                // The numeric columns hold ±9.2e12; a larger bound value would not be refused but
                // stored as some other number.
                if (n.value && !(std::fabs(*n.value) < 9.2e12)) {
                    if (row.reason.isEmpty())
                        row.reason = QStringLiteral("%1 çok büyük: %2").arg(f.caption, QString::number(*n.value, 'g', 15));
                } else if (n.value) {
                    row.values[i] = *n.value;
                }
            } else {
                // Non-numeric cells are turned into text with the Turkish locale. Blank text
                // leaves the value invalid, which means "keep what is stored".
                const QString text = sheet::XlsReader::toText(cell, locale).trimmed();
                if (!text.isEmpty())
                    row.values[i] = text;
            }
        }
        if (!any) {
            ++plan.empty;
            continue;
        }
        for (const QString& n : notes)
            plan.interpreted.append({r, n});
        if (!row.reason.isEmpty()) {
            row.action = PlannedRow::Action::Skip;
            plan.rows.append(row);
            continue;
        }

        int id = 0;
        // An empty code or barcode never matches, because empty keys are never inserted into codes
        // or barcodes.
        if (byCode)
            id = codes.value(row.values.at(codeAt).toString(), 0);
        else if (byBarcode)
            id = barcodes.value(row.values.at(barcodeAt).toString(), 0);

        QString barcode;
        if (barcodeAt >= 0) {
            barcode = row.values.at(barcodeAt).toString();
            // A negative owner is a product this plan creates, and -owner - 1 is its index in
            // plan.rows: owner -3 names plan.rows[2]. An owner equal to id lets a matched product
            // keep its own barcode.
            const int owner = barcode.isEmpty() ? 0 : barcodes.value(barcode, 0);
            if (owner != 0 && owner != id) {
                row.action = PlannedRow::Action::Skip;
                row.reason = owner < 0 ? QStringLiteral("Barkod %1 dosyanın %2. satırındaki yeni ürüne verildi.")
                                             .arg(barcode)
                                             .arg(plan.rows.at(-owner - 1).row)
                                       : QStringLiteral("Barkod %1 başka bir üründe kayıtlı.").arg(barcode);
                plan.rows.append(row);
                continue;
            }
        }

        if (id == 0) {
            row.action = PlannedRow::Action::Create;
            // The row is about to be appended at index rows.size(), so the id is -(index + 1).
            // With 5 rows planned, -6 names rows[5]; writePlan reverses this with -id - 1. row.id
            // itself stays 0 for Create rows.
            id = -int(plan.rows.size()) - 1;
            for (int i = 0; i < mapped; ++i)
                if (row.values.at(i).isValid())
                    row.changes << QStringLiteral("%1: %2").arg(plan.fields.at(i).caption,
                                                                valueText(row.values.at(i), plan.fields.at(i).numeric));
            // Kept only when matching is on, so a later row that hits this new product lists its
            // changes against these values.
            if (byCode || byBarcode)
                current.insert(id, row.values);
        } else {
            row.action = PlannedRow::Action::Update;
            row.id = id;
            // Writing back into now means a later row that hits the same product compares against
            // this row's values, not against the database. resize guarantees mapped entries.
            QVariantList& now = current[id];
            now.resize(mapped);
            for (int i = 0; i < mapped; ++i) {
                const QVariant& v = row.values.at(i);
                if (!v.isValid()) // an empty cell keeps what is stored
                    continue;
                if (!sameValue(now.at(i), v, plan.fields.at(i).numeric))
                    row.changes << QStringLiteral("%1: %2 → %3").arg(plan.fields.at(i).caption,
                                                                     valueText(now.at(i), plan.fields.at(i).numeric),
                                                                     valueText(v, plan.fields.at(i).numeric));
                now[i] = v;
            }
        }
        // A new product's negative id goes in here too, so a later row with the same code updates
        // it instead of creating a second product.
        if (codeAt >= 0) {
            const QString code = row.values.at(codeAt).toString();
            if (!code.isEmpty() && !codes.contains(code))
                codes.insert(code, id);
        }
        if (!barcode.isEmpty()) {
            // A changed barcode frees the old one for the rows that follow.
            const QString old = barcodeOf.value(id);
            // The old barcode is removed only while it still points to this product. Example:
            // product 7 had "A" and this row gives it "B"; "A" is dropped and "B" maps to 7, so a
            // later row may use "A".
            if (!old.isEmpty() && old != barcode && barcodes.value(old) == id)
                barcodes.remove(old);
            barcodes.insert(barcode, id);
            barcodeOf.insert(id, barcode);
        }
        plan.rows.append(row);
    }
    if (progress)
        progress(total, total);
    return plan;
}

} // namespace

ImportPlan planProducts(data::Database* db, const sheet::Reader& sheet, const ImportOptions& options,
                        const ImportProgress& progress)
{
    return makePlan(ImportPlan::Kind::Products, db, sheet, options, progress);
}

ImportPlan planAccounts(data::Database* db, const sheet::Reader& sheet, const ImportOptions& options,
                        const ImportProgress& progress)
{
    return makePlan(ImportPlan::Kind::Accounts, db, sheet, options, progress);
}

// Returns the preview unchanged for an unfinished plan. Otherwise it builds one insert and one
// update statement up front, with parameters V0…Vn in field order, where coalesce keeps the stored
// value when a parameter is null. Stopping through progress rolls back, and any DbError other than
// a unique violation rolls back the whole import.
ImportResult writePlan(data::Database* db, const ImportPlan& plan, const ImportProgress& progress)
{
    ImportResult result = plan.preview();
    if (plan.outcome != ImportResult::Outcome::Done)
        return result;
    // Reset so that the counts reflect what the database accepted rather than what was planned;
    // empty and interpreted stay from the preview.
    result.created = result.updated = 0;
    result.skipped.clear();
    const bool products = plan.kind == ImportPlan::Kind::Products;
    const QString table = products ? QStringLiteral("STOK") : QStringLiteral("CARI");
    const QString groupColumn = products ? QStringLiteral("STOK_GRUP_ID") : QStringLiteral("CARI_GRUP_ID");
    const int mapped = int(plan.fields.size());
    int barcodeAt = -1;
    for (int i = 0; i < mapped; ++i)
        if (products && qstrcmp(plan.fields.at(i).column, "BARKOD") == 0)
            barcodeAt = i;

    data::Transaction tr(db);
    int currentRow = 0;
    try {
        QStringList cols{QStringLiteral("ID"), groupColumn}, marks{QStringLiteral(":ID"), QStringLiteral(":GRUP")}, sets, names;
        for (int i = 0; i < mapped; ++i) {
            const QString column = quoted(plan.fields.at(i).column);
            cols << column;
            marks << QStringLiteral(":V%1").arg(i);
            // An empty cell keeps what is stored.
            sets << QStringLiteral("%1 = coalesce(:V%2, %1)").arg(column).arg(i);
            names << QStringLiteral("V%1").arg(i);
        }
        data::Query insert(db, &tr, QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(u','), marks.join(u',')));
        data::Query update(db, &tr);
        // With no mapped field there is nothing to set, and the check further down counts such
        // updates without running a statement.
        if (!sets.isEmpty())
            update.setSql(QStringLiteral("update stok set %1 where id = :ID").arg(sets.join(u',')));
        KeyBlock keys(db, &tr, products ? "GEN_STOK_ID" : "GEN_CARI_ID");
        // Filled only for inserts that succeed, so an update pointing at a refused insert finds 0
        // and is skipped.
        QHash<int, int> created; // plan row index → new key

        const int total = int(plan.rows.size());
        for (int n = 0; n < total; ++n) {
            const PlannedRow& row = plan.rows.at(n);
            currentRow = row.row;
            if (progress && n % ProgressEvery == 0 && !progress(n, total)) {
                tr.rollback();
                result.outcome = ImportResult::Outcome::Stopped;
                return result;
            }
            if (row.action == PlannedRow::Action::Skip) {
                result.skipped.append({row.row, row.reason});
                continue;
            }
            const bool isNew = row.action == PlannedRow::Action::Create;
            int id = row.id;
            // A negative id on an Update row names a product created by an earlier row of this
            // plan, found through its plan index.
            if (!isNew && id < 0) {
                id = created.value(-id - 1, 0);
                if (id == 0) { // the row that was to create it was refused
                    result.skipped.append({row.row, QStringLiteral("Ürün %1. satırda oluşturulamadı.").arg(plan.rows.at(-row.id - 1).row)});
                    continue;
                }
            }
            if (!isNew && sets.isEmpty()) {
                ++result.updated;
                continue;
            }
            data::Query& q = isNew ? insert : update;
            if (isNew) {
                id = keys.next();
                // GRUP is bound only for inserts because the update statement has no :GRUP
                // parameter.
                q.setParam(QStringLiteral("GRUP"), plan.options.groupId);
            }
            q.setParam(QStringLiteral("ID"), id);
            for (int i = 0; i < mapped; ++i)
                q.setParam(names.at(i), row.values.at(i));
            try {
                // A unique violation skips only this row and the transaction goes on. For an
                // insert, the key just taken stays unused, and nothing is recorded in created.
                q.exec();
            } catch (const data::DbError& e) {
                if (!e.isUniqueViolation())
                    throw;
                // Another seat took the barcode since the plan was made.
                const QString barcode = barcodeAt >= 0 ? row.values.at(barcodeAt).toString() : QString();
                result.skipped.append({row.row, QStringLiteral("Barkod %1 başka bir üründe kayıtlı.").arg(barcode)});
                continue;
            }
            if (isNew) {
                // Stored by plan index n, which is the index that the negative ids of later rows
                // encode.
                created.insert(n, id);
                ++result.created;
            } else {
                ++result.updated;
            }
        }
        if (progress)
            progress(total, total);
        tr.commit();
    } catch (const data::DbError& e) {
        // rollback runs only while the transaction is still active.
        if (tr.isActive())
            tr.rollback();
        result.outcome = ImportResult::Outcome::Failed;
        // currentRow is the sheet row being written when the error occurred, or 0 if the error
        // came before the first row.
        result.errorRow = currentRow;
        result.error = e.message();
    }
    return result;
}

// Both passes receive the same progress callback, so it sees two runs from 0 to total. Returning
// false in either pass writes nothing.
ImportResult importProducts(data::Database* db, const sheet::Reader& sheet, const ImportOptions& options,
                            const ImportProgress& progress)
{
    const ImportPlan plan = planProducts(db, sheet, options, progress);
    if (plan.outcome != ImportResult::Outcome::Done)
        return plan.preview();
    return writePlan(db, plan, progress);
}

// Accounts are never matched, so every non-skipped row is planned as a new record.
ImportResult importAccounts(data::Database* db, const sheet::Reader& sheet, const ImportOptions& options,
                            const ImportProgress& progress)
{
    const ImportPlan plan = planAccounts(db, sheet, options, progress);
    if (plan.outcome != ImportResult::Outcome::Done)
        return plan.preview();
    return writePlan(db, plan, progress);
}

} // namespace tools
