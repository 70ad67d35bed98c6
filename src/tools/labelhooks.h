#pragma once

namespace tools {

// "Etikete Gönder" on a saved purchase invoice and on a stock receipt: the document's goods
// into the label queue, each line with its quantity as copies (tools::labels::addDocumentLines).
void registerLabelHooks();

} // namespace tools
