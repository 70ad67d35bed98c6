#pragma once
#include <QString>

namespace einvoice {

// The tax administration's check digits: a VKN is 10 digits, a TCKN 11 digits not starting with 0.
bool isValidVkn(const QString& vkn);
bool isValidTckn(const QString& tckn);
// The identifier the administration accepts for a buyer who gave none (e-Arşiv only).
inline const QString kUnknownBuyerTckn = QStringLiteral("11111111111");

} // namespace einvoice
