#pragma once

#include <QString>

namespace testsupport {

// A password hash in the form the program stores, made with the least cost the hash allows:
// a fixture's user then logs in without the deliberately slow key derivation of a real one.
QString quickPasswordHash(const QString& password);

} // namespace testsupport
