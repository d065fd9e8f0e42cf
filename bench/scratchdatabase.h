#pragma once

// A database of a benchmark's own on a PostgreSQL server, made for one run and dropped again
// when it goes (also when the run fails).
#include "platform/db/connection.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>

namespace bench {

// A libpq connection string without its database name: the server and the user.
inline QString serverOf(const QString& conninfo)
{
    return QString(conninfo).remove(QRegularExpression(QStringLiteral("dbname=\\S+")));
}

class ScratchPostgres
{
public:
    // server: a libpq connection string without a database name. With a template, the new
    // database is a copy of that one (which nobody may be connected to meanwhile).
    explicit ScratchPostgres(const QString& server, const QString& copyOf = {})
        : m_server(server),
          // The name is made here of letters and digits only.
          m_name(QStringLiteral("tibra_bench_") +
                 QUuid::createUuid().toString(QUuid::Id128).left(12))
    {
        QString create = "CREATE DATABASE " + m_name;
        if (!copyOf.isEmpty())
            create += " TEMPLATE \"" + QString(copyOf).replace('"', QStringLiteral("\"\"")) + '"';
        db::Connection::openPostgres(m_server).execute(create);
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

// A copy of a filled database ("sqlite:<file>", a bare file or "postgresql:<conninfo>") for a
// benchmark that saves: every run starts from the same clinic, and the one given is left as it
// was. The copy goes with this object.
class ScratchCopy
{
public:
    explicit ScratchCopy(const QString& target)
    {
        // Opened first, so that a database that is not there says so in the program's words.
        const QString name = db::Connection::open(target).databaseName();
        static const QString pg = QStringLiteral("postgresql:");
        if (target.startsWith(pg)) {
            m_postgres = std::make_unique<ScratchPostgres>(serverOf(target.mid(pg.size())), name);
            m_target = m_postgres->target();
            return;
        }
        const QString file = target.startsWith(QLatin1String("sqlite:"))
                                 ? target.mid(int(strlen("sqlite:")))
                                 : target;
        m_target = m_dir.filePath(QStringLiteral("copy.sqlite"));
        // The write-ahead log holds commits not yet in the file.
        for (const QString& suffix : {QString(), QStringLiteral("-wal")})
            if (QFile::exists(file + suffix) && !QFile::copy(file + suffix, m_target + suffix))
                throw db::Error(QStringLiteral("%1 could not be copied").arg(file + suffix));
    }

    QString target() const { return m_target; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ScratchPostgres> m_postgres;
    QString m_target;
};

} // namespace bench
