#include "tools/importer.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/query.h"
#include "data/transaction.h"
#include "sheet/reader.h"
#include "sheet/xlsreader.h"

#include <QElapsedTimer>
#include <QLocale>
#include <cmath>

namespace tools {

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
        {"KDV", QStringLiteral("Kdv Oranı"), true},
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

std::optional<double> parseNumber(const QString& typed)
{
    QString t = typed.trimmed();
    t.remove(u' ');
    if (t.isEmpty())
        return std::nullopt;
    if (t.contains(u',')) { // Turkish: "." groups thousands, "," is the decimal sign
        t.remove(u'.');
        t.replace(u',', u'.');
    } else if (t.count(u'.') > 1) {
        t.remove(u'.');
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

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
    return lines.join(u'\n');
}

namespace {

struct Mapped {
    ImportField field;
    int column; // 0-based
};

QString quoted(const char* column)
{
    // MINIMUM is a reserved word in Firebird.
    return qstrcmp(column, "MINIMUM") == 0 ? QStringLiteral("\"MINIMUM\"") : QString::fromLatin1(column);
}

// Keys handed out in blocks: one generator call per block instead of one per row.
class KeyBlock {
public:
    KeyBlock(data::Database* db, data::Transaction* tr, const char* generator)
        : m_query(db, tr, QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(QLatin1String(generator)).arg(Size))
    {
    }
    int next()
    {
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
    static constexpr int Size = 256;
    data::Query m_query;
    qint64 m_next = 1, m_last = 0;
};

enum class Kind { Products, Accounts };

// Rows between two looks at the window (and its "Durdur").
constexpr int ProgressEvery = 200;

ImportResult runImport(Kind kind, data::Database* db, const sheet::Reader& sheet, const ImportOptions& options,
                       const ImportProgress& progress)
{
    ImportResult result;
    const QList<ImportField>& fields = kind == Kind::Products ? productFields() : accountFields();
    const QString table = kind == Kind::Products ? QStringLiteral("STOK") : QStringLiteral("CARI");
    const QString groupColumn = kind == Kind::Products ? QStringLiteral("STOK_GRUP_ID") : QStringLiteral("CARI_GRUP_ID");

    QList<Mapped> mapped;
    for (const ImportField& f : fields) {
        const int c = options.columns.value(QString::fromLatin1(f.column), -1);
        if (c >= 1)
            mapped.append({f, c - 1});
    }
    auto indexOf = [&](const char* column) {
        for (int i = 0; i < mapped.size(); ++i)
            if (qstrcmp(mapped.at(i).field.column, column) == 0)
                return i;
        return -1;
    };
    const int codeAt = indexOf("STOK_KODU");
    const int barcodeAt = kind == Kind::Products ? indexOf("BARKOD") : -1;
    const bool byCode = kind == Kind::Products && options.matchByCode && codeAt >= 0;
    const bool byBarcode = kind == Kind::Products && !byCode && options.matchByBarcode && barcodeAt >= 0;

    data::Transaction tr(db);
    QHash<QString, int> codes, barcodes;
    const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    int currentRow = 0;
    try {
        if (kind == Kind::Products) {
            // Every existing barcode is needed for the duplicate check; codes when matched by them.
            data::Query q(db, &tr, QStringLiteral("select id, stok_kodu, barkod from stok order by id"));
            q.exec();
            while (q.next()) {
                const int id = q.value(0).toInt();
                const QString code = q.value(1).toString();
                const QString barcode = q.value(2).toString();
                if (!code.isEmpty() && !codes.contains(code))
                    codes.insert(code, id);
                if (!barcode.isEmpty())
                    barcodes.insert(barcode, id);
            }
        }

        QStringList cols{QStringLiteral("ID"), groupColumn}, marks{QStringLiteral(":ID"), QStringLiteral(":GRUP")}, sets, names;
        for (int i = 0; i < mapped.size(); ++i) {
            cols << quoted(mapped.at(i).field.column);
            marks << QStringLiteral(":V%1").arg(i);
            sets << QStringLiteral("%1 = :V%2").arg(quoted(mapped.at(i).field.column)).arg(i);
            names << QStringLiteral("V%1").arg(i);
        }
        data::Query insert(db, &tr, QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(u','), marks.join(u',')));
        data::Query update(db, &tr);
        if (!sets.isEmpty())
            update.setSql(QStringLiteral("update stok set %1 where id = :ID").arg(sets.join(u',')));
        KeyBlock keys(db, &tr, kind == Kind::Products ? "GEN_STOK_ID" : "GEN_CARI_ID");

        const int first = qMax(1, options.firstRow);
        const int last = qMin(options.lastRow, qMax(first - 1, sheet.rowCount()));
        const int total = qMax(0, options.lastRow - first + 1);
        QVariantList values(mapped.size());

        for (int r = first; r <= options.lastRow; ++r) {
            currentRow = r;
            if (progress && (r - first) % ProgressEvery == 0) {
                if (!progress(r - first, total)) {
                    tr.rollback();
                    result.outcome = ImportResult::Outcome::Stopped;
                    return result;
                }
            }
            if (r > last) { // past the sheet's last row everything is empty
                result.empty += options.lastRow - r + 1;
                break;
            }
            bool any = false;
            QString skip;
            for (int i = 0; i < mapped.size(); ++i) {
                const QVariant cell = sheet.value(r - 1, mapped.at(i).column);
                QVariant v;
                if (mapped.at(i).field.numeric && cell.typeId() == QMetaType::Double) {
                    v = cell;
                } else {
                    const QString text = sheet::XlsReader::toText(cell, locale).trimmed();
                    if (!text.isEmpty()) {
                        if (mapped.at(i).field.numeric) {
                            const std::optional<double> n = parseNumber(text);
                            if (n)
                                v = *n;
                            else if (skip.isEmpty())
                                skip = QStringLiteral("%1 bir sayı değil: \"%2\"").arg(mapped.at(i).field.caption, text);
                        } else {
                            v = text;
                        }
                    }
                }
                any = any || !cell.isNull() && !(cell.typeId() == QMetaType::QString && cell.toString().trimmed().isEmpty());
                // The numeric columns hold ±9.2e12; a larger bound value would not be refused but
                // stored as some other number.
                if (v.typeId() == QMetaType::Double && !(std::fabs(v.toDouble()) < 9.2e12)) {
                    if (skip.isEmpty())
                        skip = QStringLiteral("%1 çok büyük: %2").arg(mapped.at(i).field.caption, QString::number(v.toDouble(), 'g', 15));
                    v = QVariant();
                }
                values[i] = v;
            }
            if (!any) {
                ++result.empty;
                continue;
            }
            ++result.read;
            if (!skip.isEmpty()) {
                result.skipped.append({r, skip});
                continue;
            }

            int id = 0;
            if (byCode)
                id = codes.value(values.at(codeAt).toString(), 0);
            else if (byBarcode)
                id = barcodes.value(values.at(barcodeAt).toString(), 0);

            QString barcode;
            if (barcodeAt >= 0) {
                barcode = values.at(barcodeAt).toString();
                const int owner = barcode.isEmpty() ? 0 : barcodes.value(barcode, 0);
                if (owner != 0 && owner != id) {
                    result.skipped.append({r, QStringLiteral("Barkod %1 başka bir üründe kayıtlı.").arg(barcode)});
                    continue;
                }
            }

            data::Query& q = id ? update : insert;
            const bool isNew = id == 0;
            if (isNew) {
                id = keys.next();
                q.setParam(QStringLiteral("GRUP"), options.groupId);
            }
            q.setParam(QStringLiteral("ID"), id);
            for (int i = 0; i < mapped.size(); ++i)
                q.setParam(names.at(i), values.at(i));
            try {
                if (isNew || !sets.isEmpty())
                    q.exec();
            } catch (const data::DbError& e) {
                if (!e.isUniqueViolation())
                    throw;
                // Another seat took the barcode since the list was read.
                result.skipped.append({r, QStringLiteral("Barkod %1 başka bir üründe kayıtlı.").arg(barcode)});
                continue;
            }
            if (isNew)
                ++result.created;
            else
                ++result.updated;
            if (codeAt >= 0 && kind == Kind::Products) {
                const QString code = values.at(codeAt).toString();
                if (!code.isEmpty() && !codes.contains(code))
                    codes.insert(code, id);
            }
            if (!barcode.isEmpty())
                barcodes.insert(barcode, id);
        }
        if (progress)
            progress(total, total);
        tr.commit();
    } catch (const data::DbError& e) {
        if (tr.isActive())
            tr.rollback();
        result.outcome = ImportResult::Outcome::Failed;
        result.errorRow = currentRow;
        result.error = e.message();
    }
    return result;
}

} // namespace

ImportResult importProducts(data::Database* db, const sheet::Reader& sheet, const ImportOptions& options,
                            const ImportProgress& progress)
{
    return runImport(Kind::Products, db, sheet, options, progress);
}

ImportResult importAccounts(data::Database* db, const sheet::Reader& sheet, const ImportOptions& options,
                            const ImportProgress& progress)
{
    return runImport(Kind::Accounts, db, sheet, options, progress);
}

} // namespace tools
