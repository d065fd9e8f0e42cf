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
#include "core/menutree.h"
#include "core/schema/schema.h"
#include "databasesetup.h"
#include "users.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

std::string readLine(bool echo)
{
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal && !echo) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal && !echo) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// The administrator's password, or an empty text when none was given.
QString askAdministratorPassword(QTextStream& err)
{
    if (!isatty(STDIN_FILENO))
        return QString::fromStdString(readLine(true));
    for (;;) {
        err << "Administrator's password (user \"" << login::kAdministratorName
            << "\"): " << Qt::flush;
        const QString first = QString::fromStdString(readLine(false));
        if (first.isEmpty())
            return {};
        const QString problem = login::passwordProblem(first);
        if (!problem.isEmpty()) {
            err << problem << "\n";
            continue;
        }
        err << "The same password again: " << Qt::flush;
        if (QString::fromStdString(readLine(false)) == first)
            return first;
        err << "The two passwords differ; please start again.\n";
    }
}

// A line of the clinic's profile. At the terminal it is asked until it can be stored or is
// left empty, which gives the set-up up.
QString askProfileLine(QTextStream& err, const char* prompt, QString (*problemOf)(const QString&))
{
    const bool terminal = isatty(STDIN_FILENO);
    for (;;) {
        if (terminal)
            err << prompt << Qt::flush;
        const QString text = QString::fromStdString(readLine(true)).trimmed();
        const QString problem = problemOf(text);
        if (!terminal || text.isEmpty() || problem.isEmpty())
            return text;
        err << problem << "\n";
    }
}

int initialise(const QString& target, QTextStream& out, QTextStream& err)
{
    const QString password = askAdministratorPassword(err);
    QString problem = login::passwordProblem(password);
    login::ClinicProfile profile;
    if (problem.isEmpty()) {
        profile.name = askProfileLine(
            err, "The clinic's name, at the head of every print: ", login::clinicNameProblem);
        profile.footer = askProfileLine(
            err, "The letterhead's footer (address, telephone): ", login::letterHeadFooterProblem);
        problem = login::clinicProfileProblem(profile);
    }
    if (!problem.isEmpty()) {
        err << "tibra-db: no database was made. " << problem << "\n";
        return 1;
    }
    db::Connection connection = login::createDatabase(target);
    login::setUpAdministrator(connection, password, core::rightsObjects(), profile);
    out << "Created a new clinic database: " << connection.databaseName() << " on "
        << connection.serverName() << "\nThe administrator logs in as \""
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
