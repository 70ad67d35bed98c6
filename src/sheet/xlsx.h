#pragma once
#include "writer.h"

namespace sheet {

// Office Open XML workbook through libxlsxwriter in its constant-memory mode: rows go to
// a temporary file as they come, and texts are stored inline in the sheet rather than in
// a shared string table.
class XlsxWriter final : public Writer {
public:
    XlsxWriter();
    ~XlsxWriter() override;

    int maxRowsPerSheet() const override { return 1048576; }
    int maxColumns() const override { return 16384; }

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
