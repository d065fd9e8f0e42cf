#pragma once

// A database of a benchmark's own on a PostgreSQL server, made for one run and dropped again
// when it goes (also when the run fails).
#include "platform/db/connection.h"

#include <QUuid>

namespace bench {

class ScratchPostgres
{
public:
    // server: a libpq connection string without a database name.
    explicit ScratchPostgres(const QString& server)
        : m_server(server),
          // The name is made here of letters and digits only.
          m_name(QStringLiteral("tibra_bench_") +
                 QUuid::createUuid().toString(QUuid::Id128).left(12))
    {
        db::Connection::openPostgres(m_server).execute("CREATE DATABASE " + m_name);
    }
    ~ScratchPostgres()
    {
        try {
            db::Connection::openPostgres(m_server).execute("DROP DATABASE IF EXISTS " + m_name +
                                                           " WITH (FORCE)");
        } catch (const db::Error&) {
            // Left behind; its name says whose it is.
        }
    }
    ScratchPostgres(const ScratchPostgres&) = delete;
    ScratchPostgres& operator=(const ScratchPostgres&) = delete;

    // What db::Connection::open() and login::createDatabase() take.
    QString target() const { return QStringLiteral("postgresql:") + conninfo(); }
    QString conninfo() const { return m_server + QStringLiteral(" dbname=") + m_name; }

private:
    QString m_server;
    QString m_name;
};

} // namespace bench
