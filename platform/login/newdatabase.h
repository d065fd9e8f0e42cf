#pragma once

#include "platform/db/connection.h"

#include <QString>
#include <QTextStream>
#include <optional>

namespace login {

// Makes a new clinic database (see createDatabase) with its administrator (user code 1) and the
// clinic's name and letterhead footer. The administrator's password is read from the terminal
// without echo, typed twice, then the name and the footer; or, when standard input is no
// terminal, the three as its first three lines. When an answer cannot be stored no database is
// made: the reason goes to err after the tool's name, and nothing is returned.
std::optional<db::Connection> initialiseFromInput(const QString& target, QTextStream& err,
                                                  const QString& tool);

} // namespace login
