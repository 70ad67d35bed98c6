// The split payment's rule: which parts a set of boxes pays, and which sets it refuses.
#include "pos/splitpayment.h"
#include "store/codes.h"

#include <QtTest>

using pos::SplitRequest;
using pos::SplitResult;

Q_DECLARE_METATYPE(SplitRequest)
Q_DECLARE_METATYPE(SplitResult::Field)

namespace {

// The payment types each part is written with: cash box, POS boxes, and the account part.
constexpr int Nakit = codes::OdemeTipi::Nakit;
constexpr int Kart = codes::OdemeTipi::KrediKarti;
constexpr int Veresiye = codes::OdemeTipi::Veresiye;

// POS 1 is box 11, POS 2 box 12, cash box 20; a NULL key leaves the box unchosen.
SplitRequest split(double total, QVariant pos1, double a1, QVariant pos2, double a2, QVariant cash, double a3, bool account)
{
    // The three boxes go in as key and amount pairs in POS 1, POS 2, cash order, then the flag for
    // whether an account is chosen.
    return SplitRequest{total, {pos1, a1}, {pos2, a2}, {cash, a3}, account};
}

// A default QVariant is null, so passing it means no box was picked.
const QVariant none;

// "tipi:box:amount" per part, box "-" for the account.
QString describe(const QList<pos::PaymentPart>& parts)
{
    QStringList out;
    for (const pos::PaymentPart& p : parts)
        out << QStringLiteral("%1:%2:%3").arg(p.tipi).arg(p.kasaId.isNull() ? QStringLiteral("-") : p.kasaId.toString()).arg(p.tutar.value_or(-1));
    return out.join(u' ');
}

} // namespace

class TstSplitPayment : public QObject {
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
};

void TstSplitPayment::rule_data()
{
    QTest::addColumn<SplitRequest>("request");
    QTest::addColumn<QString>("parts");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<SplitResult::Field>("focus");

    const QString negative = QStringLiteral("Ödeme tutarları sıfırdan küçük olamaz !");
    const QString noAccount = QStringLiteral("Veresiye için cari hesap seçiniz !");
    const QString over = QStringLiteral("Fazla ödeme tutarları kontrol ediniz !");
    const QString nothing = QStringLiteral("Ödeme şekli seçiniz !");
    using F = SplitResult;

    // Paid in full by the boxes: cash first, then the two POS, nothing on the account.
    QTest::newRow("three boxes cover it") << split(100, 11, 30, 12, 20, 20, 50, false)
                                          << QString("%1:20:50 %2:11:30 %2:12:20").arg(Nakit).arg(Kart) << QString() << F::None;
    QTest::newRow("one POS pays it all") << split(100, 11, 100, none, 0, none, 0, false) << QString("%1:11:100").arg(Kart) << QString() << F::None;
    // The account takes what is left, exactly.
    QTest::newRow("rest on the account") << split(100, 11, 40, none, 0, 20, 25.5, true)
                                         << QString("%1:20:25.5 %2:11:40 %3:-:34.5").arg(Nakit).arg(Kart).arg(Veresiye) << QString() << F::None;
    // 0.1 + 0.2 is not exactly 0.3 in floating point, yet it is accepted as a full payment.
    QTest::newRow("cents add up exactly") << split(0.3, 11, 0.1, 12, 0.2, none, 0, false)
                                          << QString("%1:11:0.1 %1:12:0.2").arg(Kart) << QString() << F::None;
    // A zero box writes no row; an amount in a box without its drop-down pays nothing.
    QTest::newRow("zero box writes no row") << split(50, 11, 50, 12, 0, 20, 0, false) << QString("%1:11:50").arg(Kart) << QString() << F::None;
    // POS 2's 40 is ignored without its box, so 100 − 60 = 40 falls to the account.
    QTest::newRow("amount without its box") << split(100, 11, 60, none, 40, none, 0, true)
                                            << QString("%1:11:60 %2:-:40").arg(Kart).arg(Veresiye) << QString() << F::None;

    QTest::newRow("negative POS 2") << split(100, 11, 100, 12, -1, none, 0, true) << QString() << negative << F::Pos2Amount;
    // A negative amount is refused even when its box is not chosen, and the focus names that
    // amount's field.
    QTest::newRow("negative without its box") << split(100, 11, 100, none, 0, none, -5, false) << QString() << negative << F::CashAmount;
    QTest::newRow("left over, no account") << split(100, 11, 60, none, 0, none, 0, false) << QString() << noAccount << F::Account;
    // A remainder of one cent is still refused without an account, so no small gap is let through.
    QTest::newRow("one cent left, no account") << split(100, 11, 99.99, none, 0, none, 0, false) << QString() << noAccount << F::Account;
    // 60 + 50 = 110 is over 100; the refusal is given even with an account chosen and puts the
    // focus on POS 1's amount.
    QTest::newRow("paid too much") << split(100, 11, 60, none, 0, 20, 50, true) << QString() << over << F::Pos1Amount;
    QTest::newRow("nothing chosen") << split(100, none, 0, none, 0, none, 0, true) << QString() << nothing << F::Pos1Box;
    QTest::newRow("boxes chosen, all zero") << split(100, 11, 0, 12, 0, 20, 0, true) << QString() << nothing << F::Pos1Box;
    // A total of 0 counts as nothing to pay and is refused like an empty selection.
    QTest::newRow("empty sale") << split(0, 11, 0, none, 0, none, 0, false) << QString() << nothing << F::Pos1Box;
}

void TstSplitPayment::rule()
{
    QFETCH(SplitRequest, request);
    QFETCH(QString, parts);
    QFETCH(QString, refusal);
    QFETCH(SplitResult::Field, focus);
    const SplitResult r = pos::splitPayment(request);
    QCOMPARE(r.refusal, refusal);
    QCOMPARE(r.focus, focus);
    QCOMPARE(r.accepted(), refusal.isEmpty());
    QCOMPARE(describe(r.parts), parts);
    if (r.accepted()) {
        double sum = 0;
        for (const pos::PaymentPart& p : r.parts)
            sum += *p.tutar;
        // The sum is compared at four decimals, so floating-point error in adding the parts cannot
        // fail an exact split.
        QCOMPARE(qRound64(sum * 10000), qRound64(request.total * 10000));
    }
}

QTEST_GUILESS_MAIN(TstSplitPayment)
#include "tst_splitpayment.moc"
