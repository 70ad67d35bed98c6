#pragma once
#include "writer.h"

namespace sheet {

// Excel 97-2003 workbook (BIFF8 in a compound file), written by the program itself.
// Texts go to the shared string table, so the whole table of distinct texts stays in
// memory until finish(); cells are kept as their encoded records (10-14 bytes each).
class XlsWriter final : public Writer {
public:
    XlsWriter();
    ~XlsWriter() override;

    int maxRowsPerSheet() const override { return 65536; }
    int maxColumns() const override { return 256; }

protected:
    bool openTarget(const QString& path) override;
    bool addSheet(const QString& name) override;
    bool writeRow(int row, const QVariantList& cells, bool header) override;
    bool commitTarget() override;
    void discardTarget() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace sheet
