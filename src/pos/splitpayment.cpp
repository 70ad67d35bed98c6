/*
 * Checks the split payment's boxes against the total and turns them into payment parts; amounts
 * are compared in ten-thousandths so that rounding cannot leave a false remainder.
 */
#include "splitpayment.h"

#include "store/codes.h"

#include <cmath>

namespace pos {

namespace {

// Rounds to the nearest ten-thousandth: 12.345 becomes 123450.
qint64 units(double v) { return qint64(std::llround(v * 10000.0)); }

SplitResult refuse(const char* text, SplitResult::Field focus)
{
    SplitResult r;
    r.refusal = QString::fromUtf8(text);
    r.focus = focus;
    return r;
}

} // namespace

qint64 splitRemainderUnits(const SplitRequest& request)
{
    qint64 k = units(request.total);
    for (const SplitEntry* e : {&request.pos1, &request.pos2, &request.cash})
        if (!e->kasaId.isNull())
            k -= units(e->amount);
    return k;
}

SplitResult splitPayment(const SplitRequest& request)
{
    const QList<QPair<const SplitEntry*, SplitResult::Field>> amounts{
        {&request.pos1, SplitResult::Pos1Amount}, {&request.pos2, SplitResult::Pos2Amount}, {&request.cash, SplitResult::CashAmount}};
    for (const auto& [entry, field] : amounts)
        if (entry->amount < 0)
            return refuse("Ödeme tutarları sıfırdan küçük olamaz !", field);
    // The checks run in this order, so a negative amount is reported before a missing account, and
    // a missing account before an overpayment.
    const qint64 k = splitRemainderUnits(request);
    if (k > 0 && !request.hasAccount)
        return refuse("Veresiye için cari hesap seçiniz !", SplitResult::Account);
    if (k < 0)
        return refuse("Fazla ödeme tutarları kontrol ediniz !", SplitResult::Pos1Amount);
    // No box pays anything; with a total of 0 this refuses too, since the remainder then equals 0.
    if (k == units(request.total))
        return refuse("Ödeme şekli seçiniz !", SplitResult::Pos1Box);

    SplitResult r;
    // Cash comes first whatever its position on screen; a chosen box holding zero still gives no
    // part.
    const QList<QPair<const SplitEntry*, int>> paying{
        {&request.cash, codes::OdemeTipi::Nakit}, {&request.pos1, codes::OdemeTipi::KrediKarti}, {&request.pos2, codes::OdemeTipi::KrediKarti}};
    for (const auto& [entry, tipi] : paying)
        if (!entry->kasaId.isNull() && entry->amount > 0)
            r.parts.append(PaymentPart{tipi, entry->kasaId, entry->amount});
    // The account takes the remainder: a total of 100 with 30 in cash leaves 700000 units, a part
    // of 70.
    if (request.hasAccount && k > 0)
        r.parts.append(PaymentPart{codes::OdemeTipi::Veresiye, QVariant(), double(k) / 10000.0});
    return r;
}

} // namespace pos
