#pragma once
// How long payments hold the settings row's lock (the receipt number's), for the soak.

namespace pos {

// The last payment of this process: from the moment takeReceiptNumber had the lock until its
// commit was done, in ms; negative before the first payment.
double lastReceiptLockHoldMs();

} // namespace pos
