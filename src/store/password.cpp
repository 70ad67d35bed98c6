/*
 * Hashes and checks user passwords with PBKDF2-SHA256, stored as a four-part "$"-joined string.
 * hashPassword draws a 16-byte salt from the system generator and stores the iteration count
 * beside it. checkPassword therefore re-derives with the stored count, salt and hash length rather
 * than the current constants. A stored value without the prefix is compared as plain text and
 * flagged needsRehash when it matches.
 */
#include "password.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace store {

namespace {
const QString kPrefix = QStringLiteral("pbkdf2-sha256");
constexpr int kIterations = 60000;
constexpr int kHashBytes = 32;

// Every byte is compared whatever the position of the first difference, so the running time
// depends only on the length.
bool equalConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

QString hashPassword(const QString& plain)
{
    QByteArray salt(16, Qt::Uninitialized);
    // fillRange writes 32-bit words, so the 16 bytes take four words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QByteArray hash = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, plain.toUtf8(), salt,
                                                               kIterations, kHashBytes);
    return QStringList{kPrefix, QString::number(kIterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(hash.toBase64())}
        .join(u'$');
}

bool isHashed(const QString& stored) { return stored.startsWith(kPrefix + u'$'); }

PasswordCheck checkPassword(const QString& stored, const QString& typed)
{
    PasswordCheck r;
    if (!isHashed(stored)) {
        // An empty stored value never matches, not even an empty typed password.
        r.ok = !stored.isEmpty() && stored == typed;
        r.needsRehash = r.ok;
        return r;
    }
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4)
        return r;
    bool okIter = false;
    const int iterations = parts[1].toInt(&okIter);
    // Malformed parts, a non-positive count or a count above ten million leave ok false.
    if (!okIter || iterations <= 0 || iterations > 10'000'000)
        return r;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray want = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray got = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, typed.toUtf8(), salt,
                                                              iterations, want.size());
    // An empty or undecodable stored hash always fails.
    r.ok = !want.isEmpty() && equalConstantTime(want, got);
    return r;
}

} // namespace store
