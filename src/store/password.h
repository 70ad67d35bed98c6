#pragma once
#include <QString>

namespace store {

// User passwords are kept as salted PBKDF2-SHA256 hashes:
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
QString hashPassword(const QString& plain);

struct PasswordCheck {
    bool ok = false;
    bool needsRehash = false; // a row still holding a plain password
};
PasswordCheck checkPassword(const QString& stored, const QString& typed);
bool isHashed(const QString& stored);

} // namespace store
