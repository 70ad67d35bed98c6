#pragma once
#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

// Document numbers: the pure half of Fis_No. The data module reads and writes the counters
// of the settings row; everything that decides what goes into them lives here.
namespace fisno {

// The four counters of TANIMLAR; the values are the kinds callers pass to Fis_No.
enum class Sayac : int {
    Fatura = 1,     // FATURA.EVRAK_NO
    Irsaliye = 2,   // IRSALIYE.EVRAK_NO
    Siparis = 3,    // SIPARIS.EVRAK_NO
    HizliSatis = 4, // FATURA.FIS_NO, the receipt number of a quick sale
};

// The TANIMLAR column that holds the counter.
QLatin1String column(Sayac sayac);
// Fis_No takes the counter kind as an integer; nullopt outside 1..4.
std::optional<Sayac> sayacOf(int kind);

// Counter that numbers EVRAK_NO of a new document of the kind; nullopt for kinds whose number
// is typed or left empty. A quick sale started from the menu takes its EVRAK_NO from the
// invoice counter (without ever writing it back).
std::optional<Sayac> evrakNoSayaci(int tipi);
// Counter that numbers FIS_NO of the kind: only quick sales have one.
std::optional<Sayac> fisNoSayaci(int tipi);

// Next number after `current`, same length and shape: digits and capitals count up with
// carry, everything else stays put; all nines and Zs wrap to zeros and As.
QString increment(QStringView current);

// What a NULL counter is set to before its first increment.
QString seedValue(); // "000000"

struct Proposal {
    QString number;              // the proposed number; also the pending number of the kind
    std::optional<QString> seed; // when set, store it in the counter first (it was NULL)
};
// Proposes the next number from the counter's stored value (an invalid or null QVariant is SQL NULL).
// An empty counter proposes an empty number, which is never written back.
Proposal propose(const QVariant& stored);

// True when `candidate` comes after `current` in the counter's own order: a later number of the
// same shape, or the wrap-around successor of `current`. Numbers of another shape (the counter
// was retyped by hand meanwhile) are never after it.
bool isAfter(QStringView candidate, QStringView current);

// Value to write into the counter when a document numbered `pending` is saved, given what the
// counter holds now: `pending`, unless another till (or a hand edit) moved the counter past it
// or onto another shape, in which case the stored value stays.
QString writeBackValue(const QVariant& stored, const QString& pending);

} // namespace fisno
