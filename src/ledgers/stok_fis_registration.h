#pragma once

namespace ledgers {

// The stock receipt and transfer editors, their opener and the receipt list.
void registerReceiptEditors();

} // namespace ledgers
