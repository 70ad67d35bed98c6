/*
 * Adapts a document to the line-adding calls used by the barcode and Excel dialogs, and registers
 * the editor hooks that open those dialogs. DocumentLines forwards to the document it wraps, and
 * ReceiptLines overrides the two adding calls for stock receipts. Each hook builds its adapter as
 * a local for the one open call it makes.
 */
#include "tools/documentlines.h"

#include "documents/document.h"
#include "documents/editor.h"
#include "documents/fatura.h"
#include "ledgers/stok_fis_document.h"
#include "ledgers/stok_fis_editor.h"
#include "store/datamodule.h"
#include "tools/barkod_okut.h"
#include "tools/islem_excel.h"

namespace tools {

data::Database* DocumentLines::database() const
{
    return m_doc->dataModule()->IBDatabase;
}

data::Transaction* DocumentLines::transaction() const
{
    return m_doc->transaction();
}

QString DocumentLines::refusal() const
{
    // An empty text means lines may be added; a view-only or closed document gets the refusal
    // text.
    return m_doc->isViewOnly() || !m_doc->isOpen() ? QStringLiteral("Belge yalnızca incelenebilir; satır eklenemez.") : QString();
}

void DocumentLines::appendLine(const QVariant& stokId, double quantity, const QVariant& price)
{
    QVariantMap values;
    // A missing or NULL price leaves FIYAT out of the line's values.
    if (price.isValid() && !price.isNull())
        values.insert(QStringLiteral("FIYAT"), price);
    m_doc->addLine({stokId, quantity, values});
}

void DocumentLines::addScanned(const QVariant& stokId, double quantity)
{
    // Orders keep one line per scan; the other documents add to the product's line.
    if (m_doc->table() == store::DocumentTable::Siparis)
        m_doc->addLine({stokId, quantity, {}});
    else
        m_doc->addOrMerge(stokId, quantity);
}

void DocumentLines::refresh()
{
    m_doc->refresh();
}

namespace {

// A stock receipt prices a product by the direction of its kind.
class ReceiptLines : public DocumentLines {
public:
    explicit ReceiptLines(ledgers::StockReceipt* receipt) : DocumentLines(receipt), m_receipt(receipt) {}
    // A given price goes through the generic path; without one, the receipt's addProduct sets it.
    void appendLine(const QVariant& stokId, double quantity, const QVariant& price) override
    {
        if (price.isValid() && !price.isNull())
            DocumentLines::appendLine(stokId, quantity, price);
        else
            m_receipt->addProduct(stokId, quantity);
    }
    void addScanned(const QVariant& stokId, double quantity) override { m_receipt->addOrMergeProduct(stokId, quantity); }

private:
    ledgers::StockReceipt* m_receipt;
};

} // namespace

void registerEditorHooks()
{
    ledgers::ReceiptEditor::setImportHook([](ledgers::ReceiptEditor* editor, bool byBarcode) {
        // The adapter is a local, so it lives only while open runs.
        ReceiptLines lines(editor->document());
        if (byBarcode)
            TFrm_BarkodIslem_Excel::open(&lines, editor);
        else
            TFrm_Islem_Excel::open(&lines, editor);
    });
    ledgers::ReceiptEditor::setBarcodeHook([](ledgers::ReceiptEditor* editor) {
        ReceiptLines lines(editor->document());
        TFrm_Barkod_Okut::open(&lines, editor);
    });
    TFrm_Fatura::setImportHook([](TFrm_Fatura* editor, bool byBarcode) {
        DocumentLines lines(editor->document());
        if (byBarcode)
            TFrm_BarkodIslem_Excel::open(&lines, editor);
        else
            TFrm_Islem_Excel::open(&lines, editor);
    });
    documents::DocumentEditor::setBarcodeDialog([](documents::DocumentEditor* editor) {
        DocumentLines lines(editor->document());
        TFrm_Barkod_Okut::open(&lines, editor);
    });
}

} // namespace tools
