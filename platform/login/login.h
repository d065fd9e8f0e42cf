#pragma once

#include "connectionsettings.h"
#include "rights.h"

#include <QDialog>
#include <QMenuBar>
#include <QObject>
#include <QPointer>

namespace login {

// The log-in component: it opens and owns the database connection, conducts the log-in and
// offers the change-password, users and groups windows. The program creates one and uses
// only the members in the first block.
//
// Start-up: the program hands over its title, folder, main window, splash window and menu,
// asks Connected() (which connects, showing the splash window meanwhile, and lets the user
// correct the connection when it fails), then shows LoginForm(). After a good first log-in
// the component shows the main window. At a re-login (setReLogin(true)) the program shows
// LoginForm() modally and reads LoginCancelled() afterwards.
class Login : public QObject
{
    Q_OBJECT

public:
    explicit Login(QObject* parent = nullptr);
    ~Login() override;

    // Windows. Each call gives the window that is open, or a new one; a window deletes
    // itself when it closes.
    QDialog* ChangePasswordForm();
    QDialog* LoginForm();
    QDialog* UsersForm();
    QDialog* GroupsForm();

    void setAppTitle(const QString& title) { m_appTitle = title; }
    void setAppPath(const QString& path) { m_appPath = path; }
    void setMainForm(QWidget* window) { m_mainForm = window; }
    void setSplashForm(QWidget* window) { m_splashForm = window; }
    void setMainMenu(QMenuBar* menu) { m_mainMenu = menu; }

    // True when the database connection is open. The first time it is asked it connects
    // from the saved settings; when that fails it shows the connection window, where the
    // user can correct the settings or give up (false).
    bool Connected();
    QString ServerName() const;
    db::Connection Connection() const { return m_connection; }
    bool LoginCancelled() const { return m_loginCancelled; }
    void setReLogin(bool relogin) { m_reLogin = relogin; }
    void setStartUpMode(bool startUp) { m_startUpMode = startUp; }
    // The logged-in user's code; 0 before the first log-in.
    int UserCode() const { return m_userCode; }

    // ---- For the set-up and the component's own windows ----

    // The rights objects a new database is given (the menu tree in menu order and the
    // rights keys that are no menu items).
    void setRightsObjects(const QList<RightsObjectDefinition>& objects)
    {
        m_rightsObjects = objects;
    }
    const QList<RightsObjectDefinition>& rightsObjects() const { return m_rightsObjects; }
    QString appTitle() const { return m_appTitle; }
    QString appPath() const { return m_appPath; }
    QWidget* mainForm() const { return m_mainForm; }
    bool reLogin() const { return m_reLogin; }

    // Takes a connection that is already open (the connection window, tests). It is checked
    // first (checkDatabase: a clinic database of a version the program can use, a sound and
    // writable file); db::Error says what is wrong. A database without an administrator gets
    // one: the administrator window asks the password. Returns false, keeping the old
    // connection, when the user gives that up.
    bool useConnection(const db::Connection& connection);
    // Checks a user's name and password; on success the user is logged in. A database of an
    // older schema version is upgraded first when the administrator agrees (offerUpgrade);
    // other users are not logged in to it. Otherwise error says why, in words for the log-in
    // window.
    bool logIn(const QString& name, const QString& password, QString* error);
    // The log-in window was closed without a log-in.
    void cancelLogIn();

Q_SIGNALS:
    void loggedIn(int userCode);

private:
    bool connectFromSettings(QString* error);
    void showSplash(bool show);

    QString m_appTitle;
    QString m_appPath;
    QPointer<QWidget> m_mainForm;
    QPointer<QWidget> m_splashForm;
    QPointer<QMenuBar> m_mainMenu;
    QList<RightsObjectDefinition> m_rightsObjects;
    db::Connection m_connection;
    bool m_loginCancelled = false;
    bool m_reLogin = false;
    bool m_startUpMode = false;
    bool m_connectTried = false;
    int m_userCode = 0;
    QPointer<QDialog> m_loginForm;
    QPointer<QDialog> m_changePasswordForm;
    QPointer<QDialog> m_usersForm;
    QPointer<QDialog> m_groupsForm;
};

} // namespace login
