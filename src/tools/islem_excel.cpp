/*
 * Imports document lines from a worksheet. importLines walks the chosen row range, reads the key,
 * the quantity and optionally a unit price on each row, looks up the product by code or barcode,
 * and passes each product it finds to LineTarget::appendLine, recording skipped and interpreted
 * rows. All appends happen inside a savepoint of the target's transaction, so a stop or a database
 * error rolls back only this import. LineImportWindow collects the column and row numbers from
 * spin boxes, checks them and the target, makes sure a file is loaded, and runs importLines under
 * ImportWindow::running so that its progress callback drives the bar and "Durdur". The two TFrm_
 * classes differ only in the key kind.
 */
#include "tools/islem_excel.h"

#include "data/dberror.h"
#include "data/query.h"
#include "data/savepoint.h"
#include "data/transaction.h"
#include "sheet/reader.h"
#include "sheet/xlsreader.h"
#include "tools/linetarget.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

namespace tools {

// Reuses ImportResult::report by copying the fields across, with `added` going into `created`. It
// then relabels the created count and removes the updated-record line, because this result has no
// updated count.
QString LineImportResult::report() const
{
    ImportResult r;
    r.outcome = outcome;
    r.read = read;
    r.created = added;
    r.empty = empty;
    r.skipped = skipped;
    r.interpreted = interpreted;
    r.error = error;
    r.errorRow = errorRow;
    QString text = r.report();
    text.replace(QStringLiteral("Yeni kayıt : "), QStringLiteral("Eklenen satır : "));
    text.remove(QRegularExpression(QStringLiteral("\nGüncellenen kayıt : \\d+")));
    return text;
}

LineImportResult importLines(LineTarget& target, const sheet::Reader& sheet, const LineImportOptions& o,
                             const ImportProgress& progress)
{
    LineImportResult result;
    data::Database* db = target.database();
    data::Transaction* tr = target.transaction();
    // Text cells are turned into numbers under Turkish rules, so a comma is the decimal separator.
    const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    const QString keyField = o.key == LineKey::Code ? QStringLiteral("stok_kodu") : QStringLiteral("barkod");
    const QString keyName = o.key == LineKey::Code ? QStringLiteral("Ürün kodu") : QStringLiteral("Barkod");
    // Codes are not unique: the first product with the code, as a look-up by code finds it.
    data::Query find(db, tr, QStringLiteral("select first 1 id from stok where %1 = :K order by id").arg(keyField));
    data::Savepoint sp(db, tr, "RZ_SATIR_AKTAR");
    // Holds the sheet row being processed so that a database error can be reported against it.
    int current = 0;
    // Rolls back to the savepoint, then refreshes the target so its view drops the lines appended
    // by this run.
    auto undo = [&] {
        sp.rollback();
        target.refresh();
    };
    try {
        // total counts the requested range; for example, firstRow 5 and lastRow 104 give 100. When
        // lastRow is below firstRow, qMax keeps total at 0 and the loop does not run.
        const int total = qMax(0, o.lastRow - o.firstRow + 1);
        for (int r = qMax(1, o.firstRow); r <= o.lastRow; ++r) {
            current = r;
            // Progress is checked when r-firstRow is 0, 200, 400 and so on, so the first check
            // comes before the first row is read. A stop at any check undoes every line added so
            // far.
            if (progress && (r - o.firstRow) % 200 == 0 && !progress(r - o.firstRow, total)) {
                undo();
                result.outcome = ImportResult::Outcome::Stopped;
                return result;
            }
            // The options use 1-based rows and columns, while the reader is 0-based, hence the -1
            // on each index.
            const QVariant qtyCell = sheet.value(r - 1, o.quantityColumn - 1);
            const QString key = sheet::XlsReader::toText(sheet.value(r - 1, o.keyColumn - 1), locale).trimmed();
            const QString qtyText = sheet::XlsReader::toText(qtyCell, locale).trimmed();
            // A row with neither a key nor a quantity counts as empty: it is not counted as read
            // and is not reported as skipped.
            if (key.isEmpty() && qtyText.isEmpty()) {
                ++result.empty;
                continue;
            }
            ++result.read;
            // A number cell as it is; a date is never a quantity; a text by the Turkish rules.
            const CellNumber quantity = readNumber(sheet, r - 1, o.quantityColumn - 1, QStringLiteral("Miktar"));
            const std::optional<double> qty = quantity.value;
            if (!qty) {
                // An empty quantity cell gets its own message; otherwise the reason comes from
                // readNumber.
                result.skipped.append({r, qtyText.isEmpty() ? QStringLiteral("Miktar boş.") : quantity.problem});
                continue;
            }
            if (*qty == 0) {
                result.skipped.append({r, QStringLiteral("Miktar 0.")});
                continue;
            }
            // Written as a negated comparison so that NaN and infinity also fail, because any
            // comparison with NaN is false.
            if (!(std::fabs(*qty) < 1e12)) {
                result.skipped.append({r, QStringLiteral("Miktar çok büyük: %1").arg(qtyText)});
                continue;
            }
            // The key is checked after the quantity, so a row holding only a quantity is reported
            // under the key's name (Ürün kodu or Barkod).
            if (key.isEmpty()) {
                result.skipped.append({r, QStringLiteral("%1 boş.").arg(keyName)});
                continue;
            }
            QVariant price;
            CellNumber unitPrice;
            // The price column is optional. An empty price cell leaves `price` as a null QVariant,
            // while a price that cannot be read, or whose absolute value is not below 9.2e12,
            // causes the row to be skipped.
            if (o.priceColumn >= 1) {
                const QVariant cell = sheet.value(r - 1, o.priceColumn - 1);
                const QString text = sheet::XlsReader::toText(cell, locale).trimmed();
                if (!text.isEmpty()) {
                    unitPrice = readNumber(sheet, r - 1, o.priceColumn - 1, QStringLiteral("Birim fiyat"));
                    if (!unitPrice.value || !(std::fabs(*unitPrice.value) < 9.2e12)) {
                        result.skipped.append({r, unitPrice.problem.isEmpty()
                                                      ? QStringLiteral("Birim fiyat bir sayı değil: \"%1\"").arg(text)
                                                      : unitPrice.problem});
                        continue;
                    }
                    price = *unitPrice.value;
                }
            }
            // One prepared query serves every row. It is closed after each lookup so the next exec
            // starts fresh, and no result row gives a null id.
            find.setParam(QStringLiteral("K"), key);
            find.exec();
            const QVariant id = find.next() ? find.value(0) : QVariant();
            find.close();
            if (id.isNull()) {
                result.skipped.append({r, QStringLiteral("Ürün bulunamadı: %1 %2").arg(keyName, key)});
                continue;
            }
            target.appendLine(id, *qty, price);
            ++result.added;
            // Notes from reading the quantity and the price are recorded only for rows that were
            // actually added.
            for (const QString& note : {quantity.note, unitPrice.note})
                if (!note.isEmpty())
                    result.interpreted.append({r, note});
        }
        // The final call fills the bar. Its return value is not checked, so a stop pressed at this
        // point undoes nothing.
        if (progress)
            progress(total, total);
        // Releasing the savepoint keeps the appended lines inside the enclosing transaction
        // without committing it.
        sp.release();
        target.refresh();
    } catch (const data::DbError& e) {
        undo();
        result.outcome = ImportResult::Outcome::Failed;
        result.error = e.message();
        result.errorRow = current;
    }
    return result;
}

namespace {

// Spin boxes for column and row numbers, capped at 1048576.
QSpinBox* columnBox(const char* name, int minimum, int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, 1048576);
    box->setValue(value);
    return box;
}

} // namespace

// The default columns depend on the key: by code, key 1 and quantity 2; by barcode, key 2 and
// quantity 4.
LineImportWindow::LineImportWindow(LineKey key, LineTarget* target, QWidget* parent)
    : ImportWindow(parent), m_key(key), m_target(target)
{
    setWindowTitle(QStringLiteral("Excel'den Veri Aktar"));
    const bool byCode = key == LineKey::Code;
    auto* right = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_keyColumn = columnBox("ed_kod_kolon", 1, byCode ? 1 : 2, this);
    m_quantity = columnBox("ed_miktar_kolon", 1, byCode ? 2 : 4, this);
    m_price = columnBox("ed_fiyat_kolon", -1, -1, this);
    m_price->setMinimum(-16384); // no minimum, as the field always had; -1 means no price
    m_first = columnBox("ed_baslangic", 1, 1, this);
    // This value is used as lastRow, the last sheet row read, inclusive.
    m_last = columnBox("ed_bitis", 1, 100, this);
    form->addRow(byCode ? QStringLiteral("Stok Kodu Kolon No") : QStringLiteral("Barkod Kodu Kolon No"), m_keyColumn);
    form->addRow(QStringLiteral("Miktar Kolon No"), m_quantity);
    form->addRow(QStringLiteral("Birim Fiyat Kolon No"), m_price);
    form->addRow(QStringLiteral("Aktarıma Başlanacak Satır No"), m_first);
    form->addRow(QStringLiteral("Aktarım Yapılacak Kayıt Sayısı :"), m_last);
    right->addLayout(form);
    auto* aktar = new QPushButton(QStringLiteral("Excel'den Aktar"), this);
    aktar->setObjectName(QStringLiteral("bt_aktar"));
    connect(aktar, &QPushButton::clicked, this, &LineImportWindow::bt_aktarClick);
    finishLayout(right, aktar);
    resize(640, 520);
}

// The checks run in order: a positive last row, no refusal from the target, then a loaded file (a
// file dialog opens if none is loaded). Any failure shows a message and leaves the window open.
void LineImportWindow::bt_aktarClick()
{
    ui::guarded(this, [&] {
        if (m_last->value() <= 0) {
            ui::MessageService::show(QString(), QStringLiteral("Aktarım Yapılacak Kayıt Sayısını Seçiniz !"),
                                     ui::MessageIcon::Warning, ui::MessageButton::Ok, this);
            return;
        }
        if (const QString why = m_target->refusal(); !why.isEmpty()) {
            ui::MessageService::warning(why, this);
            return;
        }
        if (!ensureFile())
            return;
        LineImportOptions o;
        o.key = m_key;
        o.keyColumn = m_keyColumn->value();
        o.quantityColumn = m_quantity->value();
        // Any price column below 1, from -16384 up to 0, becomes -1, which means no price column.
        o.priceColumn = m_price->value() >= 1 ? m_price->value() : -1;
        o.firstRow = m_first->value();
        o.lastRow = m_last->value();
        // The result is kept so lastResult stays available after the window is accepted.
        m_result = running([&](const ImportProgress& progress) { return importLines(*m_target, *sheet(), o, progress); });
        // If the import was stopped or failed, the report is shown as a warning and the window
        // stays open for another try.
        if (m_result.outcome != ImportResult::Outcome::Done) {
            ui::MessageService::warning(m_result.report(), this);
            return;
        }
        // A completed run is accepted whether or not rows were skipped; skipped rows only turn the
        // report into a warning.
        if (m_result.skipped.isEmpty())
            ui::MessageService::info(m_result.report(), this);
        else
            ui::MessageService::warning(m_result.report(), this);
        accept();
    });
}

} // namespace tools

// Fixes the key as product code; the barcode variant below differs only in its key and object
// name.
TFrm_Islem_Excel::TFrm_Islem_Excel(tools::LineTarget* target, QWidget* parent)
    : LineImportWindow(tools::LineKey::Code, target, parent)
{
    setObjectName(QStringLiteral("TFrm_Islem_Excel"));
}

void TFrm_Islem_Excel::open(tools::LineTarget* target, QWidget* editor)
{
    ui::execModal(instance.open([&] { return new TFrm_Islem_Excel(target, editor); }));
}

TFrm_BarkodIslem_Excel::TFrm_BarkodIslem_Excel(tools::LineTarget* target, QWidget* parent)
    : LineImportWindow(tools::LineKey::Barcode, target, parent)
{
    setObjectName(QStringLiteral("TFrm_BarkodIslem_Excel"));
}

void TFrm_BarkodIslem_Excel::open(tools::LineTarget* target, QWidget* editor)
{
    ui::execModal(instance.open([&] { return new TFrm_BarkodIslem_Excel(target, editor); }));
}
