/*
 * Keeps one process-wide environment that setEnvironment() replaces and environment() and
 * connection() read; connection() throws db::Error while no connection function is set.
 */
#include "environment.h"

namespace registers {

namespace {

RegisterEnvironment& current()
{
    static RegisterEnvironment env;
    return env;
}

} // namespace

const RegisterEnvironment& environment()
{
    return current();
}

void setEnvironment(RegisterEnvironment environment)
{
    current() = std::move(environment);
}

db::Connection connection()
{
    if (!current().connection)
        throw db::Error(QStringLiteral("The register screens have no database connection."));
    return current().connection();
}

} // namespace registers
