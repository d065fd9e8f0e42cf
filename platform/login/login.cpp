#include "login.h"

#include "databasecheck.h"
#include "forms.h"
#include "users.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QSettings>
#include <QThread>
#include <algorithm>

namespace login {

namespace {
const QString kLastUserKey = QStringLiteral("Connection/LastUser");

// Shows the window maximised on the screen (the window's own when none is given). It is given
// the screen's free area first, so it fills the screen also where no window manager maximises
// it.
void showFullScreenArea(QWidget* window, QScreen* screen)
{
    if (!screen)
        screen = window->screen();
    if (screen)
        window->setGeometry(screen->availableGeometry());
    window->showMaximized();
}

template <typename Window, typename... Args>
QDialog* openWindow(QPointer<QDialog>& slot, Args&&... args)
{
    if (!slot) {
        slot = new Window(std::forward<Args>(args)...);
        slot->setAttribute(Qt::WA_DeleteOnClose);
    }
    return slot;
}

// What tells one database from another: the file itself, or the server's address and port
// with the database's name (two servers on one host are two databases).
QString databaseIdentity(const db::Connection& c)
{
    if (c.engine() == db::Engine::SQLite)
        return QFileInfo(c.filePath()).canonicalFilePath();
    const db::Recordset rs = c.execute(
        QStringLiteral("SELECT COALESCE(host(inet_server_addr()), '') AS addr, "
                       "COALESCE(inet_server_port(), 0) AS port, current_database() AS db"));
    return QStringLiteral("%1|%2|%3|%4")
        .arg(c.serverName(), rs.text(QStringLiteral("addr")), rs.text(QStringLiteral("port")),
             rs.text(QStringLiteral("db")));
}
} // namespace

Login::Login(QObject* parent) : QObject(parent) {}

Login::~Login()
{
    for (QDialog* d :
         {m_loginForm.data(), m_changePasswordForm.data(), m_usersForm.data(), m_groupsForm.data()})
        delete d;
}

QDialog* Login::LoginForm()
{
    return openWindow<LoginWindow>(m_loginForm, *this, m_reLogin ? m_mainForm.data() : nullptr);
}

QDialog* Login::ChangePasswordForm()
{
    return openWindow<ChangePasswordWindow>(m_changePasswordForm, *this, m_mainForm.data());
}

QDialog* Login::UsersForm()
{
    return openWindow<UsersWindow>(m_usersForm, *this, m_mainForm.data());
}

QDialog* Login::GroupsForm()
{
    return openWindow<GroupsWindow>(m_groupsForm, *this, m_mainForm.data());
}

bool Login::Connected()
{
    if (m_connection.isOpen())
        return true;
    if (m_connectTried)
        return false;
    m_connectTried = true;
    // The settings name the database and the last user: kept from other users' eyes.
    protectSettingsFile();
    // The first start on a computer: its own database is not made before the user says that
    // the clinic's database is not on a server.
    if (ConnectionSettings::load().makesDefaultFile()) {
        ConnectionWindow window(*this, QString(), nullptr, ConnectionWindow::Purpose::FirstStart);
        window.exec();
        return m_connection.isOpen();
    }
    QString problem;
    showSplash(true);
    const bool ok = connectFromSettings(&problem);
    showSplash(false);
    if (ok)
        return true;
    // The saved settings do not lead to a database: let the user correct them.
    ConnectionWindow window(*this, problem, nullptr);
    window.exec();
    return m_connection.isOpen();
}

QString Login::ServerName() const
{
    return m_connection.isOpen() ? m_connection.serverName() : QString();
}

bool Login::connectFromSettings(QString* error)
{
    try {
        if (useConnection(openDatabase(ConnectionSettings::load())))
            return true;
        *error = m_refusal;
        return false;
    } catch (const db::Error& e) {
        *error = e.message();
        return false;
    }
}

bool Login::useConnection(const db::Connection& connection)
{
    db::Connection c = connection;
    m_refusal.clear();
    checkDatabase(c);
    if (m_switchGuard && m_connection.isOpen() &&
        databaseIdentity(m_connection) != databaseIdentity(c) && !m_switchGuard()) {
        m_refusal = QStringLiteral("The database was not changed: a screen that is still open "
                                   "has to be closed first.");
        return false;
    }
    if (!hasAdministrator(c)) {
        showSplash(false);
        AdministratorWindow window(c, m_rightsObjects, m_appTitle, nullptr);
        if (window.exec() != QDialog::Accepted) {
            m_refusal = QStringLiteral("The database has no administrator yet; it can be used "
                                       "once the administrator's password is set. A database "
                                       "made just now is not kept without one.");
            return false;
        }
    }
    m_connection = c;
    return true;
}

bool Login::logIn(const QString& name, const QString& password, QString* error)
{
    if (name.trimmed().isEmpty()) {
        *error = QStringLiteral("Please enter your user name.");
        return false;
    }
    if (!m_connection.isOpen()) {
        *error = QStringLiteral("No database is open. Choose one with \"Database...\".");
        return false;
    }
    std::optional<int> code;
    try {
        code = authenticate(m_connection, name, password);
    } catch (const db::Error& e) {
        *error = QStringLiteral("The database cannot be reached: %1").arg(e.message());
        return false;
    }
    if (!code) {
        const auto wait = waitAfterFailures(++m_failures);
        if (m_wait)
            m_wait(wait);
        else
            QThread::msleep(ulong(wait.count()));
        *error = QStringLiteral("The user name or the password is not right. Please try again.");
        return false;
    }
    m_failures = 0;
    if (const QString problem = offerUpgrade(m_connection, *code, m_appTitle); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    QSettings().setValue(kLastUserKey, name.trimmed());
    m_userCode = *code;
    m_loginCancelled = false;
    const bool firstLogIn = !m_reLogin;
    if (firstLogIn && m_mainForm) {
        showSplash(false);
        showFullScreenArea(m_mainForm, m_loginForm ? m_loginForm->screen() : nullptr);
    }
    Q_EMIT loggedIn(m_userCode);
    return true;
}

std::chrono::milliseconds Login::waitAfterFailures(int failures)
{
    return std::chrono::milliseconds(500 * std::clamp(failures, 0, 10));
}

void Login::cancelLogIn()
{
    m_loginCancelled = true;
    // An abandoned first log-in ends the program; at a re-login the program decides.
    if (!m_reLogin)
        QCoreApplication::exit(0);
}

void Login::showSplash(bool show)
{
    if (!m_splashForm)
        return;
    m_splashForm->setVisible(show);
    if (show)
        QApplication::processEvents();
}

QString lastUserName()
{
    return QSettings().value(kLastUserKey).toString();
}

} // namespace login
