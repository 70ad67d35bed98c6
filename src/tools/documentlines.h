#pragma once
#include "tools/linetarget.h"

namespace documents {
class Document;
}

namespace tools {

// The line import's and the barcode dialog's way into an editor's open documents::Document:
// lookups and lines in the document's own transaction, lines written as the editor writes them.
class DocumentLines : public LineTarget {
public:
    explicit DocumentLines(documents::Document* doc) : m_doc(doc) {}

    data::Database* database() const override;
    data::Transaction* transaction() const override;
    QString refusal() const override;
    void appendLine(const QVariant& stokId, double quantity, const QVariant& price) override;
    void addScanned(const QVariant& stokId, double quantity) override;
    void refresh() override;

private:
    documents::Document* m_doc;
};

// Wires the editors' "Excel'den Aktar" and "Barkod Okut" to the tools' windows.
void registerEditorHooks();

} // namespace tools
