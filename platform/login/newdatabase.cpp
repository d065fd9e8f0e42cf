/*
 * Asks on the command line for the administrator's password and the clinic's two profile lines,
 * and makes the database only when all three can be stored. The answers are read in a fixed order
 * through one line reader, which can switch the terminal's echo off. At a terminal a bad answer is
 * asked again; piped input is read once, and its faults surface in the final check.
 */
#include "newdatabase.h"

#include "core/menutree.h"
#include "databasesetup.h"
#include "users.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace login {

namespace {

// Reads up to the next line end. At the end of the input the result is an empty text, which the
// callers' loops take as giving up, so they cannot spin on closed input.
std::string readLine(bool echo)
{
    termios saved{};
    // The settings must have been read successfully, because the same copy is written back
    // afterwards.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal && !echo) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also drops what was typed ahead, while it was still being echoed.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal && !echo) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The user's Enter was not echoed either, so the cursor is moved to a new line here.
        std::fputs("\n", stderr);
    }
    // getline removes only the line feed: piped "secret\r\n" arrives as "secret\r" and would
    // otherwise become a different password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// The administrator's password, or an empty text when none was given.
QString askAdministratorPassword(QTextStream& err)
{
    // Piped input has no second copy to compare and no one to ask again, so the line is returned
    // unchecked; initialiseFromInput checks it.
    if (!isatty(STDIN_FILENO))
        return QString::fromStdString(readLine(true));
    for (;;) {
        err << "Administrator's password (user \"" << kAdministratorName << "\"): " << Qt::flush;
        const QString first = QString::fromStdString(readLine(false));
        if (first.isEmpty())
            return {};
        const QString problem = passwordProblem(first);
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
        // Without a terminal even an unusable line is returned, since asking again would take the
        // next input line as the answer.
        if (!terminal || text.isEmpty() || problem.isEmpty())
            return text;
        err << problem << "\n";
    }
}

} // namespace

std::optional<db::Connection> initialiseFromInput(const QString& target, QTextStream& err,
                                                  const QString& tool)
{
    const QString password = askAdministratorPassword(err);
    QString problem = passwordProblem(password);
    ClinicProfile profile;
    // After an unusable password the profile is not asked for, and the password's problem is the
    // one reported.
    if (problem.isEmpty()) {
        profile.name = askProfileLine(
            err, "The clinic's name, at the head of every print: ", clinicNameProblem);
        profile.footer = askProfileLine(
            err, "The letterhead's footer (address, telephone): ", letterHeadFooterProblem);
        // Needed although each line was checked when asked: piped lines come back with their
        // problems unreported.
        problem = clinicProfileProblem(profile);
    }
    if (!problem.isEmpty()) {
        err << tool << ": no database was made. " << problem << "\n";
        return std::nullopt;
    }
    // From here on failures leave as db::Error, not as an empty result; the command line's main
    // catches them.
    db::Connection connection = createDatabase(target);
    setUpAdministrator(connection, password, core::rightsObjects(), profile);
    return connection;
}

} // namespace login
