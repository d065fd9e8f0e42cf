// tibra-db: sets up a clinic database from the command line.
//
//   tibra-db init <database>
//
// <database> is an SQLite file path (or "sqlite:<path>") or "postgresql:<connection string>",
// e.g. "postgresql:host=db.clinic port=5432 dbname=tibra user=clinic". The password of a
// PostgreSQL server comes from the standard password file (~/.pgpass); it is never taken
// from the command line.
#include "databasesetup.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 3 || args[1] != QLatin1String("init")) {
        err << "usage: tibra-db init <sqlite file | sqlite:<file> | postgresql:<connection "
               "string>>\n";
        return 2;
    }
    try {
        const db::Connection connection = login::createDatabase(args[2]);
        out << "Created a new clinic database: " << connection.databaseName() << " on "
            << connection.serverName() << "\n";
        return 0;
    } catch (const db::Error& e) {
        err << "tibra-db: " << e.message() << "\n";
        return 1;
    }
}
