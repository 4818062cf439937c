#pragma once
#include <QString>

namespace modista {

// Argon2id hash in libsodium's self-describing text form.
QString hashPassword(const QString &password);
bool verifyPassword(const QString &storedHash, const QString &password);
// A random password for a new administrator, printed once by the setup.
QString generatePassword(int length = 12);

} // namespace modista
