#pragma once

#include <QString>
#include <functional>
#include <optional>

// The desktop's keyring (the Secret Service, KWallet, the Windows credential store, the macOS
// keychain), where one secret of this user is kept under the program's name and a key.
namespace backup::keyring {

// How the program reaches a keyring. read gives the secret kept under key, an empty text when
// the keyring keeps none, and nothing when no keyring answers; write and remove are false
// when no keyring answers or it refuses.
struct Access
{
    std::function<std::optional<QString>(const QString& key)> read;
    std::function<bool(const QString& key, const QString& secret)> write;
    std::function<bool(const QString& key)> remove;
};

// The keyring in use: the desktop's, unless a test has put another in its place.
const Access& current();

// A seam for the tests: a keyring of their own; an empty Access brings back the desktop's.
void setAccess(Access access);

} // namespace backup::keyring
