// tibra-db: sets up a clinic database from the command line.
//
//   tibra-db init <database>
//   tibra-db upgrade <database>
//
// <database> is an SQLite file path (or "sqlite:<path>") or "postgresql:<connection string>",
// e.g. "postgresql:host=db.clinic port=5432 dbname=tibra user=clinic". The password of a
// PostgreSQL server comes from the standard password file (~/.pgpass); it is never taken
// from the command line.
//
// The new database gets its administrator (user code 1, user name "admin") and the clinic's
// name and letterhead footer, which head and close every print. The administrator's password
// is read from the terminal without echo, typed twice, then the name and the footer; or, when
// standard input is no terminal, the three as its first three lines.
//
// upgrade runs, in one transaction, the schema steps that an existing clinic database lacks;
// a database that is current, or newer than this program, is left as it is.
#include "connectionsettings.h"
#include "core/schema/schema.h"
#include "newdatabase.h"
#include "users.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>

namespace {

int initialise(const QString& target, QTextStream& out, QTextStream& err)
{
    const std::optional<db::Connection> connection =
        login::initialiseFromInput(target, err, QStringLiteral("tibra-db"));
    if (!connection)
        return 1;
    out << "Created a new clinic database: " << connection->databaseName() << " on "
        << connection->serverName() << "\nThe administrator logs in as \""
        << login::kAdministratorName << "\".\n";
    return 0;
}

int upgrade(const QString& target, QTextStream& out)
{
    db::Connection connection = db::Connection::open(target);
    const int before = schema::version(connection);
    schema::upgrade(connection);
    const int after = schema::version(connection);
    if (after == before)
        out << "The database is already of schema version " << after << "; nothing was changed.\n";
    else
        out << "Upgraded the database from schema version " << before << " to " << after << ".\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const QString command = args.value(1);
    if (args.size() != 3 ||
        (command != QLatin1String("init") && command != QLatin1String("upgrade"))) {
        err << "usage: tibra-db init|upgrade <sqlite file | sqlite:<file> | "
               "postgresql:<connection string>>\n";
        return 2;
    }
    if (!login::splitPassword(QString(args[2]).remove(QRegularExpression("^postgresql:")))
             .password.isEmpty()) {
        err << "tibra-db: a password does not belong on the command line, where other users of "
               "the computer can read it; please keep it in the password file (~/.pgpass).\n";
        return 2;
    }
    try {
        return command == QLatin1String("init") ? initialise(args[2], out, err)
                                                : upgrade(args[2], out);
    } catch (const db::Error& e) {
        err << "tibra-db: " << e.message() << "\n";
        return 1;
    }
}
