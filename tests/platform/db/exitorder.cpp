// A program that keeps its database connection past its application object, as a program
// with the connection in a global does: it must still end with status 0.
//
// tibra-exit-order <case> <target>, the target as db::Connection::open() takes it. Cases:
//   global      the connection in a global, used once
//   closed      the same, closed on purpose before the end
//   recordset   only a recordset of the connection kept in a global
//   two         two connections to the same database in globals
//   transaction a global connection left inside an open transaction
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

db::Connection gFirst;
db::Connection gSecond;
db::Recordset gRows;

bool keep(const QString& kind, const QString& target)
{
    db::Connection connection = db::Connection::open(target);
    connection.execute(QStringLiteral("SELECT 1"));
    if (kind == u"global") {
        gFirst = connection;
    } else if (kind == u"closed") {
        gFirst = connection;
        gFirst.close();
    } else if (kind == u"recordset") {
        gRows = connection.execute(QStringLiteral("SELECT 2 AS two"));
    } else if (kind == u"two") {
        gFirst = connection;
        gSecond = db::Connection::open(target);
        gSecond.execute(QStringLiteral("SELECT 3"));
    } else if (kind == u"transaction") {
        gFirst = connection;
        gFirst.begin();
        gFirst.execute(QStringLiteral("SELECT 4"));
    } else {
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tibra-exit-order <case> <target>\n");
        return 2;
    }
    {
        QCoreApplication app(argc, argv);
        try {
            if (!keep(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]))) {
                std::fprintf(stderr, "unknown case %s\n", argv[1]);
                return 2;
            }
        } catch (const db::Error& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 3;
        }
    }
    std::printf("application gone\n");
    std::fflush(stdout);
    return 0;
}
