/*
 * Holds the state the program's parts share (log-in component, database connection, main window)
 * and the helpers around it. The end handler and the window pointer sit in function-local statics,
 * which are built at first use and so do not depend on the order in which source files are
 * initialised.
 */
#include "session.h"

#include "mainwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace core {

login::Login* gLogin = nullptr;
db::Connection gConnection;

namespace {
std::function<void()>& endHandler()
{
    static std::function<void()> handler;
    return handler;
}
QPointer<MainWindow>& theMainWindow()
{
    // A QPointer turns null when the window is destroyed, so mainWindow() never hands out a dead
    // window.
    static QPointer<MainWindow> window;
    return window;
}
} // namespace

Version programVersion()
{
    return {TIBRA_VERSION_MAJOR, TIBRA_VERSION_MINOR, TIBRA_VERSION_PATCH};
}

QString versionText()
{
    const Version v = programVersion();
    return QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision);
}

QString programFolder()
{
    QString folder = QCoreApplication::applicationDirPath();
    // A lone "/" is kept, as cutting it would leave an empty path.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

bool FileExists(const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    // A folder of that name does not count, and an absolute path is used as it stands.
    return QFileInfo(QDir(programFolder()).filePath(fileName)).isFile();
}

void closeDatabase()
{
    // Copies of the handle (the log-in component's, the screens') share the one connection:
    // closing it closes them all.
    gConnection.close();
    if (gLogin)
        gLogin->Connection().close();
    gConnection = db::Connection();
}

int currentUserCode()
{
    return gLogin ? gLogin->UserCode() : 0;
}

void endProgram()
{
    if (endHandler()) {
        endHandler()();
        return;
    }
    // Queued, so that it also ends a program whose event loop has not started yet.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void setEndProgramHandler(std::function<void()> handler)
{
    // An empty function brings back the normal exit.
    endHandler() = std::move(handler);
}

MainWindow* mainWindow()
{
    return theMainWindow();
}
void setMainWindow(MainWindow* window)
{
    theMainWindow() = window;
}

void ShowError(const QString& message)
{
    ui::showMessage(message, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Error occured"));
}

} // namespace core
