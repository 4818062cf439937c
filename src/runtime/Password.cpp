/*
 * Wraps libsodium for password storage. Each entry point first makes sure the library is
 * initialised. hashPassword produces the text form that verifyPassword later checks, and
 * generatePassword draws random characters.
 */
#include "Password.h"

#include <sodium.h>
#include <stdexcept>

namespace modista {

static void ensureSodium()
{
    // The static makes sodium_init run once per process; a failure is remembered and thrown again
    // on every later call.
    static const int rc = sodium_init();
    if (rc < 0)
        throw std::runtime_error("libsodium failed to initialise");
}

QString hashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &storedHash, const QString &password)
{
    ensureSodium();
    const QByteArray h = storedHash.trimmed().toLatin1();
    // Values that are not Argon2 strings, empty ones included, are refused without reaching
    // libsodium.
    if (!h.startsWith("$argon2"))
        return false;
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), pw.size()) == 0;
}

QString generatePassword(int length)
{
    ensureSodium();
    // no look-alikes (0/O, 1/l/I) so it can be read off a terminal
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]);
    return out;
}

} // namespace modista
