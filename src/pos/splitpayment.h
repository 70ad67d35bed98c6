#pragma once
#include "pos/quicksale.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace pos {

// One amount box of the split payment with its drop-down: a NULL box (no POS or cash box
// chosen) pays nothing, whatever its amount says.
struct SplitEntry {
    QVariant kasaId;
    double amount = 0;
};

struct SplitRequest {
    double total = 0;
    SplitEntry pos1, pos2, cash;
    bool hasAccount = false; // whatever the boxes leave over goes on the sale's account
};

struct SplitResult {
    // Where the window puts the focus after a refusal.
    enum Field { None, Pos1Amount, Pos2Amount, CashAmount, Pos1Box, Account };
    QList<PaymentPart> parts; // cash, POS 1, POS 2, then the account's share
    QString refusal;          // empty when the payment may go ahead
    Field focus = None;
    bool accepted() const { return refusal.isEmpty(); }
};

// What the boxes leave over, in ten-thousandths of the currency: computed in whole units so
// that 0.1 + 0.2 leaves exactly nothing of 0.3.
qint64 splitRemainderUnits(const SplitRequest& request);

// The split payment's rule: the parts to write, or the text telling why not.
SplitResult splitPayment(const SplitRequest& request);

} // namespace pos
