/*
 * Makes a salted password hash with libsodium, ending the program on failure.
 */
#include "quickhash.h"

#include <QByteArray>
#include <sodium.h>

namespace testsupport {

QString quickPasswordHash(const QString& password)
{
    // Repeated calls are fine: an already initialised library returns 1, not a negative value.
    if (sodium_init() < 0)
        qFatal("libsodium cannot be used");
    const QByteArray clear = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, clear.constData(), quint64(clear.size()),
                          crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) != 0)
        qFatal("no password hash could be made");
    return QString::fromLatin1(hash);
}

} // namespace testsupport
