#pragma once

#include "connectionsettings.h"
#include "rights.h"
#include "users.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTableWidget;

// The windows of the log-in component. Each shows what went wrong in its own message line
// (lbl_Message) and lets the user correct it.
namespace login {

class Login;

// The user name saved at the last good log-in.
QString lastUserName();

// frmLogin: user name and password, and the database in use with a way to choose another.
class LoginWindow : public QDialog
{
    Q_OBJECT
public:
    LoginWindow(Login& login, QWidget* parent);
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseDatabase();
    void showDatabase();

    Login& m_login;
    QLineEdit* m_userName;
    QLineEdit* m_password;
    QLabel* m_database;
    QLabel* m_message;
};

// frmConnection: an SQLite file or a PostgreSQL connection string (with a password only
// when the server asks; it is never kept). Connects on OK, making a new clinic database when
// the user asks for one. At the first start on a computer, which has no clinic database yet,
// it says so and offers both ways: the clinic's database made on this computer, or the
// clinic's database on a server.
class ConnectionWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Purpose
    {
        Correct,   // the saved settings lead to no database, or the user chooses another
        FirstStart // no clinic database yet
    };
    ConnectionWindow(Login& login, const QString& problem, QWidget* parent,
                     Purpose purpose = Purpose::Correct);
    void accept() override;

private:
    db::Connection open(const ConnectionSettings& settings);
    void updateEngine();

    Login& m_login;
    QRadioButton* m_sqlite;
    QRadioButton* m_postgres;
    QLineEdit* m_file;
    QLineEdit* m_conninfo;
    QLineEdit* m_password;
    QLabel* m_message;
};

// frmAdministrator: the administrator's password for a database that has no administrator
// yet (a new one), with the clinic's name and letterhead footer that its prints show. There
// is no built-in password, name or footer.
class AdministratorWindow : public QDialog
{
    Q_OBJECT
public:
    AdministratorWindow(db::Connection& connection, const QList<RightsObjectDefinition>& objects,
                        const QString& appTitle, QWidget* parent);
    void accept() override;

private:
    db::Connection& m_connection;
    QList<RightsObjectDefinition> m_objects;
    QLineEdit* m_password;
    QLineEdit* m_confirm;
    QLineEdit* m_clinicName;
    QLineEdit* m_footer;
    QLabel* m_message;
};

// frmChangePassword: the logged-in user's own password.
class ChangePasswordWindow : public QDialog
{
    Q_OBJECT
public:
    ChangePasswordWindow(Login& login, QWidget* parent);
    void accept() override;

private:
    Login& m_login;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_confirm;
    QLabel* m_message;
};

// grd_Rights: one rights letter per rights object, chosen from the letters A to Q. By keys the
// arrows move from object to object and a letter typed gives the object that letter; Tab and
// Shift+Tab leave the table.
class RightsEditor : public QWidget
{
    Q_OBJECT
public:
    explicit RightsEditor(QWidget* parent = nullptr);
    void setObjects(const QList<RightsObject>& objects);
    void setLetters(const QString& letters);
    // One letter per rights object position 1..n; positions not shown keep their letter.
    QString letters() const;
    QTableWidget* table() const { return m_table; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setAll(QChar letter);
    QComboBox* comboAt(int row) const;

    QTableWidget* m_table;
    QList<RightsObject> m_objects;
    QString m_letters;
};

// The frame the users and the groups windows share: the list on the left, the form above the
// rights on the right, and below them the message line and the New, Save, Delete and Close
// buttons.
class RightsHolderWindow : public QDialog
{
    Q_OBJECT
protected:
    RightsHolderWindow(Login& login, QWidget* parent, const QString& name, const QString& title,
                       const QString& listName);
    // Lays the frame out around the form at the window's first size, with the buttons after
    // the form's controls in the tab order, and reads the rights objects.
    void layOut(QFormLayout* form, const QSize& size);
    // Runs a change on the database; a failure is shown on the message line and gives false.
    bool change(const std::function<void(db::Connection&)>& step);
    // Asks a Yes/No question under the program's title.
    bool confirmed(const QString& question) const;

    virtual void newEntry() = 0;
    virtual void save() = 0;
    virtual void remove() = 0;

    Login& m_login;
    QListWidget* m_list;
    RightsEditor* m_rights = nullptr;
    QLabel* m_message = nullptr;
};

// frmUsers: users with their name, group, password and rights letters.
class UsersWindow : public RightsHolderWindow
{
    Q_OBJECT
public:
    UsersWindow(Login& login, QWidget* parent);

private:
    void reload(int selectCode);
    void showUser(int row);
    void newEntry() override;
    void save() override;
    void remove() override;
    void takeGroupRights();

    QList<User> m_users;
    QList<Group> m_groups;
    QLineEdit* m_code;
    QLineEdit* m_name;
    QComboBox* m_group;
    QLineEdit* m_password;
    QLineEdit* m_confirm;
};

// frmGroups: user groups, each with a rights string its users can be given.
class GroupsWindow : public RightsHolderWindow
{
    Q_OBJECT
public:
    GroupsWindow(Login& login, QWidget* parent);

private:
    void reload(int selectId);
    void showGroup(int row);
    void newEntry() override;
    void save() override;
    void remove() override;

    QList<Group> m_groups;
    int m_currentId = 0;
    QLineEdit* m_name;
};

} // namespace login
