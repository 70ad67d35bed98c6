#pragma once
#include "tools/importer.h"
#include "tools/importwindow.h"
#include "ui/windows.h"

class QSpinBox;

namespace tools {

class LineTarget;

// What a line import did, as the window reports it.
struct LineImportResult {
    ImportResult::Outcome outcome = ImportResult::Outcome::Done;
    int read = 0, added = 0, empty = 0;
    QList<ImportSkip> skipped;
    QList<ImportSkip> interpreted; // numbers read from texts by the Turkish rules
    QString error;
    int errorRow = 0;
    QString report() const;
};

enum class LineKey { Code, Barcode };

struct LineImportOptions {
    LineKey key = LineKey::Code;
    int keyColumn = 1;      // 1-based
    int quantityColumn = 2;
    int priceColumn = -1;   // -1: the database's default price
    int firstRow = 1, lastRow = 100;
};

// Adds one line per row whose product is found, in a savepoint of the document's transaction:
// a database error or a stop undoes every line of this import and nothing else of the document.
LineImportResult importLines(LineTarget& target, const sheet::Reader& sheet, const LineImportOptions& options,
                             const ImportProgress& progress = {});

// "Excel'den Veri Aktar": lines of the open document from a worksheet, the product found by
// its code or its barcode.
class LineImportWindow : public ImportWindow {
    Q_OBJECT
public:
    LineImportWindow(LineKey key, LineTarget* target, QWidget* parent);
    const LineImportResult& lastResult() const { return m_result; }

public slots:
    void bt_aktarClick();

private:
    LineKey m_key;
    LineTarget* m_target;
    QSpinBox *m_keyColumn, *m_quantity, *m_price, *m_first, *m_last;
    LineImportResult m_result;
};

} // namespace tools

class TFrm_Islem_Excel : public tools::LineImportWindow {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Islem_Excel> instance;
    TFrm_Islem_Excel(tools::LineTarget* target, QWidget* parent = nullptr);
    // Modal over the editor that hands its document.
    static void open(tools::LineTarget* target, QWidget* editor);
};

class TFrm_BarkodIslem_Excel : public tools::LineImportWindow {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_BarkodIslem_Excel> instance;
    TFrm_BarkodIslem_Excel(tools::LineTarget* target, QWidget* parent = nullptr);
    static void open(tools::LineTarget* target, QWidget* editor);
};
