// The log-in component: the scramble pair and rights letters, password hashes, users and
// groups, the log-in and connection windows, the checks of a database being opened (its
// schema version, a sound and writable file), and the set-up tool's administrator step.
#include "core/menutree.h"
#include "platform/login/connectionsettings.h"
#include "platform/login/databasecheck.h"
#include "platform/login/forms.h"
#include "platform/login/login.h"
#include "platform/login/rights.h"
#include "platform/login/users.h"
#include "platform/ui/messagebox.h"
#include "support/firststart.h"
#include "support/messagelog.h"
#include "support/modal.h"
#include "support/pgserver.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QUuid>
#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>

using testdb::fileBytes;
using testdb::TestDatabase;

namespace {

// Used for the administrator in most tests below. It has to pass passwordProblem, and
// usersAndGroups searches every stored column for it, so it should stay a text that cannot turn up
// in the tables by chance.
const QString kPassword = QStringLiteral("s3cret-Pass");

// The position in this list matters: an entry's place gives its ObjectId and the place of its
// letter in a user's rights letters. The separator counts too, so Stock In has ObjectId 4 and a
// full set of rights is the four letters "QQQQ". Reordering or inserting entries breaks the fixed
// indexes used in usersAndGroups and usersAndGroupsWindows.
const QList<login::RightsObjectDefinition> kObjects = {{"General", "mnu_General"},
                                                       {"Doses", "mnuDoseInfo"},
                                                       {"", "line"},
                                                       {"Stock In", "mnuStockInVoucher"}};

using testmodal::onNextModal;

// The log-in, connection, administrator, groups and users windows all show their outcome in a
// label of this name. The label has to exist, as findChild returns null otherwise and the result
// is used unchecked.
QString messageOf(QWidget* window)
{
    return window->findChild<QLabel*>("lbl_Message")->text();
}

// Both boxes are cleared first because keyClicks adds to what a box already holds, and the name
// box may come filled with the last user's name. The click runs the window's handler before it
// returns, so callers can read the message and the user code straight afterwards.
void logInThrough(QWidget* window, const QString& name, const QString& password)
{
    auto* user = window->findChild<QLineEdit*>("txt_UserName");
    user->clear();
    QTest::keyClicks(user, name);
    auto* pass = window->findChild<QLineEdit*>("txt_Password");
    pass->clear();
    QTest::keyClicks(pass, password);
    window->findChild<QPushButton*>("cmd_OK")->click();
}

// Holds when group and others have no bit at all and the owner's bits are exactly those given, not
// merely at least those. A file of mode 0600 passes for read and write, while 0700 or 0640 does
// not.
bool ownerOnly(const QString& path, QFile::Permissions owner)
{
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // QFile::permissions also reports ReadUser, WriteUser and ExeUser for the current user.
    // Comparing through the two masks leaves those bits out, where comparing the whole value would
    // fail on a correct file.
    const QFile::Permissions p = QFile::permissions(path);
    return (p & others) == 0 &&
           (p & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) == owner;
}

// Points the settings at the file and connects; returns what the connection window says
// about it, the window then given up.
QString connectionProblem(const QString& file)
{
    login::ConnectionSettings settings;
    settings.sqliteFile = file;
    settings.save();
    login::Login component;
    // This text and "(connected)" below are results of their own. Neither begins like a message
    // that unusableDatabaseFile expects, so a missing window or an unexpected connection fails
    // there with a readable reason.
    QString problem = "(no connection window)";
    // The handler has to be in place before Connected() is called, since that call opens the
    // connection window and returns only when the window has closed. The message is read first,
    // then Cancel ends the window.
    onNextModal([&](QWidget* window) {
        problem = messageOf(window);
        window->findChild<QPushButton*>("cmd_Cancel")->click();
    });
    if (component.Connected())
        return "(connected)";
    return problem;
}

// A PostgreSQL server of the test's own, on its own socket, that asks one role for its
// password: the shared test server trusts every connection and must not be changed under
// the other tests.
class PasswordServer
{
public:
    // The name goes unquoted into CREATE ROLE, so it must stay a plain lower-case identifier. The
    // rows of connectionFailureNamed spell it out in the messages they expect and have to change
    // with it.
    static constexpr char kRole[] = "tibra_asks";
    // Given to the server when the role is made and not used to log in: the tests give either no
    // password or a different one.
    static constexpr char kRolePassword[] = "right-Pass 1";

    // Prepares the server entirely through SQL as its administrator: makes the role, puts a rule
    // for it in front of the access rules, has the server read them again and waits until they
    // work. If the server is not running, it returns at once and isReady() stays false, which the
    // tests check before they use the connection string.
    PasswordServer()
    {
        if (!m_server.isRunning())
            return;
        db::Connection admin = db::Connection::openPostgres(m_server.connectionString());
        // A DO block takes no parameters, so the password travels in a session setting that the
        // block reads back. The last argument, false, keeps the setting for the session; with true
        // it would be gone by the next statement. In the block, arg() replaces %1 alone, as %L has
        // no digit after it, and %L is left for the server's format(), which quotes the password
        // as a literal.
        admin.execute("SELECT set_config('tibra.role_password', ?, false)", {kRolePassword});
        admin.execute(QString("DO $$ BEGIN EXECUTE format('CREATE ROLE %1 LOGIN PASSWORD %L', "
                              "current_setting('tibra.role_password')); END $$")
                          .arg(kRole));
        // The present rules are read through the server, which knows where its file lies. They are
        // needed whole because the new rule is put in front of them: PostgreSQL uses the first
        // line that matches, so a rule added at the end would come after one that already lets the
        // role in without a password.
        const QByteArray rules =
            admin.execute("SELECT pg_read_binary_file(current_setting('hba_file'))")
                .value(0)
                .toByteArray();
        // A large object is the way to write a file on the server's side with SQL. lo_from_bytea
        // with 0 picks a free number and returns it, lo_export then writes the content over the
        // rules file, and lo_unlink removes the object. The word "local" limits the new rule to
        // connections over the Unix socket.
        const QVariant object =
            admin
                .execute("SELECT lo_from_bytea(0, ?)",
                         {"local all " + QByteArray(kRole) + " scram-sha-256\n" + rules})
                .value(0);
        admin.execute("SELECT lo_export(?, current_setting('hba_file'))", {object});
        admin.execute("SELECT lo_unlink(?)", {object});
        // This only signals the server and returns before the new rules are in force, hence the
        // loop that follows.
        admin.execute("SELECT pg_reload_conf()");
        admin.close();
        // Ready once the server has read its new rules: the role needs its password.
        for (int i = 0; i < 200 && !m_ready; ++i) {
            // The attempt gives no password. While the old rules hold it succeeds and is repeated
            // after 50 ms; once the new rules hold it throws, and the error is the sign awaited.
            // After 200 successful attempts, at least 10 seconds, the loop gives up with m_ready
            // still false.
            try {
                db::Connection::openPostgres(connectionString()).close();
                QTest::qWait(50);
            } catch (const db::Error&) {
                m_ready = true;
            }
        }
    }
    bool isReady() const { return m_ready; }
    QString connectionString() const
    {
        // Takes the administrator's string, on a copy, and changes the user alone. It relies on
        // the text "user=postgres" being in it: without it the string would still be the
        // administrator's, who is asked for no password, and the loop in the constructor would
        // never see a refusal.
        return QString(m_server.connectionString())
            .replace("user=postgres", "user=" + QString(kRole));
    }

private:
    testdb::PrivateServer m_server;
    // Set when the role was refused without its password. It stays false if the server did not run
    // or its new rules did not take effect in time.
    bool m_ready = false;
};

} // namespace

// Qt Test runs the private slots as tests, a slot ending in _data supplying the rows for the one
// it is named after. Tests work on databases of their own, but they share the settings, the
// default SQLite file and m_passwordServer. The settings are emptied before every test; a test
// that uses the default file has to remove it itself.
class TestLogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<PasswordServer> m_passwordServer; // made by the first test that needs it

private Q_SLOTS:
    void initTestCase()
    {
        // The organization and application names choose the file that QSettings() opens, so that
        // init() empties settings belonging to this test. Test mode does the same for the
        // QStandardPaths locations. Both have to be in place before a test touches settings or
        // data files.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName("TibraTest");
        QCoreApplication::setApplicationName("TibraLoginTest");
    }
    // Runs before every test and again before every data row. Without it a connection or a last
    // user name saved by one test would be found by the next, and the first-start tests would not
    // meet a first start.
    void init() { QSettings().clear(); }

    // The length is the size of the scrambled text, shorter texts being filled up to it and longer
    // ones cut. In the "cut" row a text of 45 characters is scrambled to 40, so the last five,
    // "gName", are lost and the plain text ends in "WithLon".
    void scrambleRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("plain");
        QTest::newRow("short") << "abc" << 20 << "abc";
        QTest::newRow("exact") << "ABCDE" << 5 << "ABCDE";
        QTest::newRow("cut") << "mnuRptProductCurrentBalanceReportWithLongName" << 40
                             << "mnuRptProductCurrentBalanceReportWithLon";
        QTest::newRow("empty") << "" << 15 << "";
        QTest::newRow("every printable") << QString::fromLatin1(" !\"#$%&'()*+,-./0123456789:;<=>?@"
                                                                "AZaz[\\]^_`{|}~")
                                         << 60
                                         << QString::fromLatin1(" !\"#$%&'()*+,-./0123456789:;<=>?@"
                                                                "AZaz[\\]^_`{|}~");
    }
    // The scrambled text has to have exactly the length asked for, yet must read back without its
    // filler: "abc" scrambled to 20 carries 17 characters of filler, and unscrambleText has to
    // find where the text ends.
    void scrambleRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, plain);
        const QString scrambled = login::scrambleText(text, length);
        QCOMPARE(scrambled.size(), length);
        QCOMPARE(login::unscrambleText(scrambled), plain);
        // An empty text is left out because startsWith with an empty string is true whatever the
        // scrambled text is, which would fail the row for no reason.
        if (!text.isEmpty())
            QVERIFY(!scrambled.startsWith(text.left(3)));
        for (QChar c : scrambled)
            QVERIFY2(c.unicode() != 0, "no zero character reaches the database");
    }

    // The characters that carry the text must be scrambled alike in two calls, so the first two of
    // each result are compared. The other 18 are filler and are not compared; both results still
    // have to read back as "NA" and nothing more.
    void scrambleFillerChangesMaskDoesNot()
    {
        const QString a = login::scrambleText("NA", 20);
        const QString b = login::scrambleText("NA", 20);
        QCOMPARE(a.left(2), b.left(2));
        QCOMPARE(login::unscrambleText(a), QString("NA"));
        QCOMPARE(login::unscrambleText(b), QString("NA"));
    }

    // A letter stands for one combination of rights, and the text names them in the fixed order
    // add, edit, delete, print. The last rows settle the doubtful input: a lower-case "q" counts
    // as "Q", while a letter without a meaning, a digit and the null character all give no rights.
    void rightsLetters_data()
    {
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<QString>("text");
        QTest::newRow("A") << QChar('A') << "ALLOWED";
        QTest::newRow("B") << QChar('B') << "ALLOWED, ADD NEW";
        QTest::newRow("F") << QChar('F') << "ALLOWED, ADD NEW, EDIT";
        QTest::newRow("K") << QChar('K') << "ALLOWED, DELETE, PRINT";
        QTest::newRow("M") << QChar('M') << "ALLOWED, ADD NEW, EDIT, PRINT";
        QTest::newRow("N") << QChar('N') << "NOTHING";
        QTest::newRow("O") << QChar('O') << "ALLOWED, ADD NEW, DELETE, PRINT";
        QTest::newRow("P") << QChar('P') << "ALLOWED, EDIT, DELETE, PRINT";
        QTest::newRow("Q") << QChar('Q') << "ALLOWED, ADD NEW, EDIT, DELETE, PRINT";
        QTest::newRow("q") << QChar('q') << "ALLOWED, ADD NEW, EDIT, DELETE, PRINT";
        QTest::newRow("Z") << QChar('Z') << "NOTHING";
        QTest::newRow("digit") << QChar('7') << "NOTHING";
        QTest::newRow("none") << QChar() << "NOTHING";
    }
    void rightsLetters()
    {
        QFETCH(QChar, letter);
        QFETCH(QString, text);
        QCOMPARE(login::rightsText(letter), text);
    }

    void passwordHashes()
    {
        // The hash comes first and the password second in verifyPassword; both are strings, so
        // swapping them would compile.
        const QString hash = login::hashPassword(kPassword);
        QVERIFY(hash.startsWith("$argon2id$"));
        QVERIFY(!hash.contains(kPassword));
        QVERIFY(login::verifyPassword(hash, kPassword));
        QVERIFY(!login::verifyPassword(hash, kPassword + "x"));
        QVERIFY(!login::verifyPassword(hash, QString()));
        // A stored text that is not a hash counts as a wrong password and raises no error. A null
        // password is refused the same way in the line before.
        QVERIFY(!login::verifyPassword("not a hash", kPassword));
        QVERIFY(login::hashPassword(kPassword) != hash); // salted
        QVERIFY(!login::passwordProblem("short").isEmpty());
        QVERIFY(login::passwordProblem(kPassword).isEmpty());
    }

    void usersAndGroups_data() { testdb::addEngineRows(); }
    // Goes through the life of a user and a group on the storage functions alone, without windows:
    // the administrator is made, a group and a nurse are saved, changed, looked up and deleted.
    // The steps build on each other, since the codes, the list positions and the group number come
    // from earlier ones.
    void usersAndGroups()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        QVERIFY(!login::hasAdministrator(c));
        login::setUpAdministrator(c, kPassword, kObjects);
        QVERIFY(login::hasAdministrator(c));
        QCOMPARE(login::readRightsObjects(c).size(), kObjects.size());
        QCOMPARE(login::readRightsObjects(c)[1].key, QString("mnuDoseInfo"));
        // The fourth entry of kObjects keeps number 4, which shows that the separator before it
        // was stored and numbered too.
        QCOMPARE(
            c.execute("SELECT MenuName FROM RightsObjects WHERE ObjectId = 4").text("MenuName"),
            QString("mnuStockInVoucher"));
        QCOMPARE(login::users(c).value(0).letters, QString("QQQQ"));

        // The name is compared without regard to case. An unknown name and a wrong password both
        // give nullopt, so a caller cannot tell one from the other.
        QCOMPARE(login::authenticate(c, "ADMIN", kPassword), std::optional<int>(1));
        QCOMPARE(login::authenticate(c, "admin", "wrong-password"), std::nullopt);
        QCOMPARE(login::authenticate(c, "nobody", kPassword), std::nullopt);

        // Number 0 means a new group; the number it receives is returned and used for the nurse
        // below. Saving "reception" as another new group must fail, as names that differ in case
        // alone count as the same.
        const int groupId = login::saveGroup(c, {0, "Reception", "ANBN"});
        QVERIFY_THROWS_EXCEPTION(db::Error, login::saveGroup(c, {0, "reception", "A"}));
        // Every letter compares case-blind, not only A to Z.
        login::saveGroup(c, {0, "Écoles", "A"});
        QVERIFY_THROWS_EXCEPTION(db::Error, login::saveGroup(c, {0, "éCOLES", "A"}));
        login::User nurse{login::nextUserCode(c), "Nurse", groupId, "BNAN"};
        QCOMPARE(nurse.code, 2);
        // Without a password argument saveUser keeps the stored one, which a new user does not
        // have, so the call is refused. The same call further down succeeds because the nurse
        // exists by then.
        QVERIFY_THROWS_EXCEPTION(db::Error, login::saveUser(c, nurse)); // a new user needs one
        login::saveUser(c, nurse, "nurse-pass");
        QCOMPARE(login::authenticate(c, "nurse", "nurse-pass"), std::optional<int>(2));
        // Code 3 is free and a password is given, so the name, which differs from "Nurse" in case
        // alone, is what is left to refuse.
        QVERIFY_THROWS_EXCEPTION(db::Error, login::saveUser(c, {3, "NURSE", 0, ""}, "other-pass"));
        nurse.letters = "QNNN";
        login::saveUser(c, nurse); // keeps the password
        QCOMPARE(login::authenticate(c, "nurse", "nurse-pass"), std::optional<int>(2));
        QCOMPARE(login::users(c).value(1).letters, QString("QNNN"));
        QCOMPARE(login::users(c).value(1).groupId, groupId);

        // Not a clear password anywhere, and the letters are kept scrambled.
        for (const char* sql : {"SELECT * FROM LoginInfo", "SELECT * FROM UserGroupInfo"}) {
            // Goes through the columns by number instead of by name, so a column added to either
            // table later is searched as well. "QNNN" is what the nurse's letters were just
            // changed to, and it must not be readable in the table although users() returns it.
            db::Recordset rs = c.execute(sql);
            for (; !rs.eof(); rs.moveNext())
                for (int i = 0; i < rs.fieldCount(); ++i) {
                    const QString value = rs.value(i).toString();
                    QVERIFY(!value.contains(kPassword));
                    QVERIFY(!value.contains("nurse-pass"));
                    QVERIFY(!value.contains("QNNN"));
                }
        }
        // A user outlives the group: the nurse stays, with group number 0, which stands for no
        // group. Deleting user 1, the administrator, is refused, while the nurse can be removed.
        login::deleteGroup(c, groupId);
        QCOMPARE(login::users(c).value(1).groupId, 0);
        QVERIFY_THROWS_EXCEPTION(db::Error, login::deleteUser(c, 1));
        login::deleteUser(c, 2);
        QCOMPARE(login::users(c).size(), 1);
    }

    // The groups and users windows: a group made and its rights given to a new user, whose
    // password must be typed twice alike; deleting asks first.
    void usersAndGroupsWindows_data() { testdb::addEngineRows(); }
    // Drives the two windows through their controls and checks the result in the database after
    // each save. The group has to come first, since the user is given its number and its rights.
    // The windows belong to one logged-in component, which is why the administrator logs in before
    // they are fetched.
    void usersAndGroupsWindows()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        login::setUpAdministrator(c, kPassword, kObjects);
        login::Login component;
        component.setReLogin(true);
        QVERIFY(component.useConnection(c));
        QString error;
        QVERIFY(component.logIn("admin", kPassword, &error));
        QStringList questions;
        // Answers Yes in place of a message box, which would otherwise wait for a click, and keeps
        // the questions so that their wording can be checked.
        ui::setMessageHandler([&](const ui::Message& m) {
            questions << m.text;
            return ui::Answer::Yes;
        });
        auto click = [](QWidget* window, const char* name) {
            window->findChild<QPushButton*>(name)->click();
        };

        QDialog* groupsWindow = component.GroupsForm();
        click(groupsWindow, "cmd_New");
        groupsWindow->findChild<QLineEdit*>("txt_GroupName")->setText("Reception");
        // Rows of the rights table: General, Doses, Stock In (the separator has none).
        auto* table = groupsWindow->findChild<QTableWidget*>();
        // Column 2 holds the choice of rights and row 1 is Doses. The letter is chosen by its data
        // and not by its place in the list.
        auto* doses = static_cast<QComboBox*>(table->cellWidget(1, 2));
        doses->setCurrentIndex(doses->findData(QChar('B')));
        click(groupsWindow, "cmd_Save");
        QCOMPARE(messageOf(groupsWindow), QString("The group \"Reception\" is saved."));
        QCOMPARE(login::groups(c).size(), 1);
        const login::Group reception = login::groups(c).first();
        // Row and letter share the index 1 here because the separator comes later in kObjects. For
        // Stock In they would differ: table row 2, but letter index 3.
        QCOMPARE(reception.letters.mid(1, 1), QString("B"));

        QDialog* usersWindow = component.UsersForm();
        click(usersWindow, "cmd_New");
        // The window proposes the next free code by itself, 2 after the administrator's 1.
        QCOMPARE(usersWindow->findChild<QLineEdit*>("txt_UserCode")->text(), QString("2"));
        usersWindow->findChild<QLineEdit*>("txt_UserName")->setText("Nurse");
        auto* group = usersWindow->findChild<QComboBox*>("Cbo_Group");
        group->setCurrentIndex(group->findData(reception.id));
        // Copies the chosen group's letters to the user, so it has to come after the group is
        // selected. The comparison of the letters after the save shows that they arrived.
        click(usersWindow, "cmd_GroupRights");
        usersWindow->findChild<QLineEdit*>("txt_Password")->setText("nurse-pass");
        // One character short on purpose: the save is refused with a message and the number of
        // users stays 1. Correcting just this box is then enough for the next save.
        usersWindow->findChild<QLineEdit*>("txt_ConfirmPassword")->setText("nurse-pas");
        click(usersWindow, "cmd_Save");
        QCOMPARE(messageOf(usersWindow), QString("The password and its repetition differ."));
        QCOMPARE(login::users(c).size(), 1);
        usersWindow->findChild<QLineEdit*>("txt_ConfirmPassword")->setText("nurse-pass");
        click(usersWindow, "cmd_Save");
        QCOMPARE(messageOf(usersWindow), QString("The user \"Nurse\" is saved."));
        QCOMPARE(login::authenticate(c, "nurse", "nurse-pass"), std::optional<int>(2));
        QCOMPARE(login::users(c).value(1).groupId, reception.id);
        QCOMPARE(login::users(c).value(1).letters, reception.letters);

        // The saved user is the one chosen; Delete asks and removes it.
        click(usersWindow, "cmd_Delete");
        QCOMPARE(questions.last(), QString("Delete the user \"Nurse\"?"));
        QCOMPARE(login::users(c).size(), 1);
        // The groups window still has Reception chosen from its own save, so Delete applies to it
        // without a new selection.
        click(groupsWindow, "cmd_Delete");
        QVERIFY(questions.last().startsWith("Delete the group \"Reception\"?"));
        QVERIFY(login::groups(c).isEmpty());
        // The handler refers to the local list of questions, so it has to be taken off before that
        // list is gone.
        ui::setMessageHandler(nullptr);
    }

    // A wrong pair, an empty name: a clear message and another try in the same window.
    void logInWindow()
    {
        TestDatabase t("sqlite");
        login::setUpAdministrator(t.connection(), kPassword, kObjects);
        login::Login component;
        component.setReLogin(true); // no main window to show
        QVERIFY(component.useConnection(t.connection()));
        // The window is shown without waiting for it to close, so the test can try several pairs
        // in a row and look at the window between them.
        QDialog* window = component.LoginForm();
        window->show();
        logInThrough(window, "", kPassword);
        QCOMPARE(messageOf(window), QString("Please enter your user name."));
        QVERIFY(window->isVisible());
        logInThrough(window, "admin", "wrong-password");
        QVERIFY(messageOf(window).contains("not right"));
        // After a refused try the password box is emptied, and user code 0 says that nobody is
        // logged in.
        QVERIFY(window->findChild<QLineEdit*>("txt_Password")->text().isEmpty());
        QCOMPARE(component.UserCode(), 0);
        logInThrough(window, "Admin", kPassword);
        QVERIFY(!window->isVisible());
        QCOMPARE(component.UserCode(), 1);
        QVERIFY(!component.LoginCancelled());
        // The name is kept as it was typed, "Admin" here and "admin" in settingsFileOwnerOnly, and
        // the next log-in window starts with it.
        QCOMPARE(login::lastUserName(), QString("Admin"));

        QDialog* again = component.LoginForm();
        again->show();
        QCOMPARE(again->findChild<QLineEdit*>("txt_UserName")->text(), QString("Admin"));
        again->findChild<QPushButton*>("cmd_Cancel")->click();
        QVERIFY(component.LoginCancelled());
    }

    // A database path too long for one line wraps, and its row is as tall as its lines.
    void logInWindowShowsTheWholeDatabasePath()
    {
        login::ConnectionSettings settings;
        // The 60 letters in a row are one long word in the path. Neither folder nor file has to
        // exist, since the log-in window shows the path without a connection being opened in this
        // test.
        settings.sqliteFile = "/home/reception/clinic data/" + QString(60, 'x') + "/clinic.sqlite";
        settings.save();
        login::Login component;
        component.setReLogin(true);
        QDialog* window = component.LoginForm();
        window->show();
        // Sizes mean something only after the window has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* database = window->findChild<QLabel*>("lbl_Database");
        QCOMPARE(database->text(), settings.description());
        const int oneLine = database->fontMetrics().lineSpacing();
        QVERIFY(database->height() >= database->heightForWidth(database->width()));
        // The check before this one would also pass for a text that fits on one line. Asking for
        // two lines shows that the path did wrap; the last check then makes sure that the label's
        // lower right corner lies within the window.
        QVERIFY(database->height() >= 2 * oneLine);
        QVERIFY(window->rect().contains(database->mapTo(window, database->rect().bottomRight())));
    }

    // A database file that cannot be opened: the connection window says so and the user
    // points it at a good database without restarting.
    void connectionCanBeCorrected()
    {
        TestDatabase good("sqlite");
        login::setUpAdministrator(good.connection(), kPassword, kObjects);
        QTemporaryDir dir;
        const QString broken = dir.filePath("broken.sqlite");
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An SQLite file starts with a fixed signature. This text stands where it should be, so
        // the file is refused as no database when it is opened.
        f.write("this is no database at all, only some text that fills a page header");
        f.close();
        login::ConnectionSettings settings;
        settings.sqliteFile = broken;
        settings.save();

        login::Login component;
        QString firstMessage;
        // Plays the user within Connected(): notes the message, types the path of the good
        // database and confirms. Because the correction happens in the same window, that one call
        // to Connected() ends with a connection.
        onNextModal([&](QWidget* window) {
            QCOMPARE(window->objectName(), QString("frmConnection"));
            firstMessage = messageOf(window);
            auto* file = window->findChild<QLineEdit*>("txt_DatabaseFile");
            file->setText(good.target());
            window->findChild<QPushButton*>("cmd_OK")->click();
        });
        QVERIFY(component.Connected());
        QVERIFY(firstMessage.contains("not a database"));
        // The corrected path replaced the broken one in the settings, so the next start would not
        // ask again. The search in the next line leaves out the first letter to find a key with
        // "Password" as well as one with "password".
        QCOMPARE(login::ConnectionSettings::load().sqlitePath(), good.target());
        QVERIFY(!QSettings().allKeys().join(' ').contains("assword"));

        // Given up: not connected, and not asked again.
        settings.save();
        login::Login other;
        onNextModal(
            [](QWidget* window) { window->findChild<QPushButton*>("cmd_Cancel")->click(); });
        // The first call opens the window, which the handler cancels. The second must answer from
        // that result: one handler was set up, for one window.
        QVERIFY(!other.Connected());
        QVERIFY(!other.Connected());
    }

    // A database of an older schema version, at a log-in and after a restore: the
    // administrator is asked and the upgrade runs; declined or failed, the database keeps its
    // version and cannot be used; other users are told the administrator must upgrade it.
    void olderDatabase_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("afterRestore");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("agree");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("usable");
        for (const QString& e : testdb::engines())
            for (const bool restore : {false, true}) {
                const QString p = e + (restore ? " restore " : " log-in ");
                QTest::newRow(qPrintable(p + "admin upgrades"))
                    << e << restore << "admin" << true << false << true;
                QTest::newRow(qPrintable(p + "admin declines"))
                    << e << restore << "admin" << false << false << false;
                QTest::newRow(qPrintable(p + "upgrade refused"))
                    << e << restore << "admin" << true << true << false;
                QTest::newRow(qPrintable(p + "other user"))
                    << e << restore << "nurse" << true << false << false;
            }
    }
    // Builds a database one version behind, brings the user to it by log-in or by restore, and
    // compares what was asked, what was told and what state the database is left in. With the test
    // steps the first one alone gives version 2 and the whole list gives version 3.
    void olderDatabase()
    {
        QFETCH(QString, engine);
        QFETCH(bool, afterRestore);
        QFETCH(QString, user);
        QFETCH(bool, agree);
        QFETCH(bool, refused);
        QFETCH(bool, usable);
        const QString refusal = "these voucher numbers are stored twice: OA-1";
        QList<schema::Step> steps = testdb::testSteps();
        // Makes the second step's check report a problem, so the upgrade starts after the
        // administrator's consent and is then refused. This has to be done before the list is
        // handed to StepsOverride.
        if (refused)
            steps[1].check = [&](const db::Connection&) { return refusal; };
        // While this object is in scope the changed list counts as the program's own steps. It
        // therefore has to outlive the log-in or restore below, which compares the database with
        // it.
        const schema::StepsOverride program(steps);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        // Installs the first step only, which is what makes the database older than the program.
        schema::install(c, steps.mid(0, 1));
        login::setUpAdministrator(c, kPassword, kObjects);
        login::saveUser(c, {2, "nurse", 0, "QQQQ"}, "nurse-pass");
        const QString password = user == "admin" ? kPassword : "nurse-pass";
        // Taken after the users are saved and before anyone logs in, so that a difference later
        // can only come from an upgrade.
        const QStringList before = testdb::describeSchema(c);

        QList<ui::Message> boxes;
        // Records every box and answers it at once. Questions with Yes and No get the row's
        // answer, plain messages are acknowledged.
        ui::setMessageHandler([&](const ui::Message& m) {
            boxes << m;
            return m.buttons == ui::Buttons::YesNo ? (agree ? ui::Answer::Yes : ui::Answer::No)
                                                   : ui::Answer::Ok;
        });
        login::Login component;
        component.setReLogin(true);
        // An older database is accepted here; the question of the upgrade waits until it is known
        // who logs in. A newer one is refused at this very call, as newerDatabaseRefused shows.
        QVERIFY(component.useConnection(c));
        QString told;
        // The two ways report differently. After a restore there is no log-in window, so the
        // explanation is in the last message box; at a log-in it is in the window, which stays
        // open when the database cannot be used.
        if (afterRestore) {
            const int code = user == "admin" ? 1 : 2;
            QCOMPARE(login::checkRestoredDatabase(c, code, "Restore Database"), usable);
            if (!usable)
                told = boxes.last().text;
        } else {
            QDialog* window = component.LoginForm();
            window->show();
            logInThrough(window, user, password);
            QCOMPARE(component.UserCode() != 0, usable);
            QCOMPARE(window->isVisible(), !usable);
            told = messageOf(window);
        }
        ui::setMessageHandler(nullptr);

        const bool asked = std::any_of(boxes.begin(), boxes.end(), [](const ui::Message& m) {
            return m.buttons == ui::Buttons::YesNo;
        });
        // The administrator is asked even in the row where he declines, while the nurse must not
        // see the question at all.
        QCOMPARE(asked, user == "admin");
        // Version 3 is reached only by a completed upgrade. In the other rows the version and the
        // whole description of the schema must be as before, so nothing is left half upgraded.
        QCOMPARE(schema::version(c), usable ? 3 : 2);
        if (!usable) {
            QVERIFY2(told.contains("older"), qPrintable(told));
            QCOMPARE(testdb::describeSchema(c), before);
        }
        if (user != "admin")
            QVERIFY2(told.contains("administrator must"), qPrintable(told));
        if (refused) {
            // The refusal comes in a box of its own, which need not be the last one shown, so it
            // is looked for by its title. The title has to be spelled exactly as the program
            // spells it.
            const auto error = std::find_if(boxes.begin(), boxes.end(), [](const ui::Message& m) {
                return m.title == "Error occured";
            });
            QVERIFY(error != boxes.end());
            QCOMPARE(error->icon, ui::Icon::Critical);
            QVERIFY(error->text.contains(refusal));
        }
    }

    // A database newer than the program is refused before anyone logs in, and left as it is.
    void newerDatabaseRefused_data() { testdb::addEngineRows(); }
    void newerDatabaseRefused()
    {
        QFETCH(QString, engine);
        // The program is given the first step alone and so knows version 2, while the database
        // gets all the steps and is at version 3.
        const schema::StepsOverride program(testdb::testSteps().mid(0, 1));
        TestDatabase t(engine, TestDatabase::Content::Empty);
        schema::install(t.connection(), testdb::testSteps());
        login::setUpAdministrator(t.connection(), kPassword, kObjects);
        const QStringList before = testdb::describeSchema(t.connection());
        login::Login component;
        // useConnection reports the newer database by throwing, so the line after it is reached
        // only if the database was accepted. The component must not hold the connection
        // afterwards, while the test's own connection stays usable for the checks that follow.
        try {
            component.useConnection(t.connection());
            QFAIL("a newer database was taken");
        } catch (const db::Error& e) {
            QVERIFY2(e.message().contains("newer version of the program"), qPrintable(e.message()));
        }
        QVERIFY(!component.Connection().isOpen());
        QCOMPARE(schema::version(t.connection()), 3);
        QCOMPARE(testdb::describeSchema(t.connection()), before);
    }

    // Files that cannot serve as the clinic database are told as such when they are opened,
    // and left as they were.
    void unusableDatabaseFile_data()
    {
        // The expected texts hold %1 for the path, which the test fills in, because the temporary
        // folder is known only then.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");
        QTest::newRow("another program's database") << "foreign"
                                                    << "%1 is not a clinic database.";
        QTest::newRow("damaged") << "damaged"
                                 << "The database file %1 is damaged";
        QTest::newRow("read-only file") << "read-only file"
                                        << "The database file %1 cannot be written";
        QTest::newRow("read-only folder") << "read-only folder"
                                          << "The database file %1 cannot be written";
    }
    void unusableDatabaseFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        if (kind.startsWith("read-only") && geteuid() == 0)
            QSKIP("File modes do not keep the superuser from writing; this case needs an "
                  "ordinary user.");
        QTemporaryDir dir;
        const QString file = dir.filePath("clinic.sqlite");
        {
            // The braces end this connection before the file is damaged, has its access rights
            // changed or is read byte by byte.
            db::Connection c = db::Connection::openSqlite(file, db::Connection::OpenMode::Create);
            if (kind == "foreign") {
                c.execute("CREATE TABLE Notes (Id INTEGER PRIMARY KEY, Body TEXT)");
                c.execute("INSERT INTO Notes (Body) VALUES (?)", {QString(3000, 'n')});
            } else {
                schema::install(c);
                login::setUpAdministrator(c, kPassword, kObjects);
            }
        }
        if (kind == "damaged") {
            // Some pages after the first, where the tables' roots lie, overwritten.
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Page size 4096 puts the damage at bytes 12288 to 28671, and the size check above
            // 32768 makes sure that this lies inside the file. The first page with SQLite's
            // signature stays whole, so the file is still recognized as a database and has to be
            // reported as damaged.
            const qint64 pageSize = 4096;
            QVERIFY(f.size() > 8 * pageSize);
            f.seek(3 * pageSize);
            f.write(QByteArray(4 * pageSize, char(0xA5)));
            f.close();
        }
        if (kind == "read-only file")
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
        // SQLite keeps its journal beside the database, so a folder without write access is enough
        // to prevent writing even though the file itself allows it.
        if (kind == "read-only folder")
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        // Read after the damage and the change of access rights, so that the comparison at the end
        // shows only what the attempt to connect did.
        const QByteArray bytes = fileBytes(file);
        const QString problem = connectionProblem(file);
        QVERIFY2(problem.startsWith(told.arg(QDir::toNativeSeparators(file))), qPrintable(problem));
        QCOMPARE(fileBytes(file), bytes);
        // Gives the folder its write access back, without which the temporary folder could not be
        // cleared away.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Given up at the first start, the administrator's password leaves no database behind, and
    // the first start's window says why.
    void firstStartGivenUp()
    {
        const QString file = login::ConnectionSettings::defaultSqliteFile();
        // A database left at the default place would mean that this is no first start. The
        // settings are already empty through init().
        QFile::remove(file);
        login::Login component;
        component.setRightsObjects(kObjects);
        QStringList windows;
        QString told;
        // Two windows are nested here. The inner handler must be set before chooseClinicDatabase,
        // because that call opens the administrator window and returns only after Escape has
        // closed it. Control then comes back to the connection window, which shows the reason and
        // is cancelled so that Connected() can return.
        onNextModal([&](QWidget* connection) {
            windows << connection->objectName();
            onNextModal([&](QWidget* administrator) {
                windows << administrator->objectName();
                QTest::keyClick(administrator, Qt::Key_Escape);
            });
            testsupport::chooseClinicDatabase(connection);
            told = messageOf(connection);
            connection->findChild<QPushButton*>("cmd_Cancel")->click();
        });
        QVERIFY(!component.Connected());
        // The order shows that the choice of the database comes before the administrator's
        // password.
        QCOMPARE(windows, (QStringList{"frmConnection", "frmAdministrator"}));
        QVERIFY2(told.contains("no administrator"), qPrintable(told));
        QVERIFY(!QFile::exists(file));
    }

    // A password inside a PostgreSQL connection string is taken out of it.
    void splitPassword_data()
    {
        QTest::addColumn<QString>("conninfo");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("password");
        QTest::newRow("keyword") << "host=db dbname=tibra user=clinic password=s3cret"
                                 << "host=db dbname=tibra user=clinic"
                                 << "s3cret";
        QTest::newRow("spaced, first") << "password = s3cret host=db"
                                       << "host=db"
                                       << "s3cret";
        QTest::newRow("quoted") << R"(host=db password='it\'s secret' dbname=t)"
                                << "host=db dbname=t"
                                << "it's secret";
        QTest::newRow("upper case key") << "PASSWORD=s3cret host=db"
                                        << "host=db"
                                        << "s3cret";
        QTest::newRow("none") << "host=db passfile=/home/c/.pgpass dbname=t"
                              << "host=db passfile=/home/c/.pgpass dbname=t"
                              << "";
        QTest::newRow("uri user info") << "postgresql://clinic:s3cret@db/tibra"
                                       << "postgresql://clinic@db/tibra"
                                       << "s3cret";
        QTest::newRow("uri query") << "postgresql://db/tibra?user=clinic&password=s3cret"
                                   << "postgresql://db/tibra?user=clinic"
                                   << "s3cret";
    }
    void splitPassword()
    {
        QFETCH(QString, conninfo);
        QFETCH(QString, kept);
        QFETCH(QString, password);
        const login::SplitConnection split = login::splitPassword(conninfo);
        QCOMPARE(split.connection, kept);
        QCOMPARE(split.password, password);
    }

    // A password typed into the connection string is neither kept in the settings nor shown;
    // it serves this session only. The set-up tool refuses one on its command line.
    void connectionPasswordNeverKept_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("no server") << "host=127.0.0.1 port=1 connect_timeout=2" << false;
        if (testdb::engines().contains("postgresql"))
            QTest::newRow("server") << qEnvironmentVariable("TIBRA_TEST_PG") << true;
    }
    void connectionPasswordNeverKept()
    {
        QFETCH(QString, server);
        QFETCH(bool, reachable);
        const QString secret = "Zq-s3cret-77";
        std::unique_ptr<TestDatabase> t;
        if (reachable) {
            t = std::make_unique<TestDatabase>("postgresql");
            login::setUpAdministrator(t->connection(), kPassword, kObjects);
            // The target carries the engine as a prefix, which the connection box does not take,
            // so it is cut off.
            server = t->target().mid(QString("postgresql:").size());
        }
        login::Login component;
        component.setReLogin(true);
        // The window is made directly and shown, not opened through Connected(), so the test can
        // look at its boxes after the attempt.
        login::ConnectionWindow window(component, QString(), nullptr);
        window.show();
        window.findChild<QRadioButton*>("opt_PostgreSQL")->setChecked(true);
        auto* conninfo = window.findChild<QLineEdit*>("txt_ConnectionString");
        conninfo->clear();
        // Typed key by key and confirmed with Return, as a user would do it. After that the box
        // itself must no longer contain the password.
        QTest::keyClicks(conninfo, server + " password=" + secret);
        QTest::keyClick(conninfo, Qt::Key_Return);
        QVERIFY(!conninfo->text().contains(secret));
        QVERIFY(!messageOf(&window).contains(secret));
        QCOMPARE(component.Connection().isOpen(), reachable);
        if (reachable) {
            // The open connection still knows the password for this session, while the saved
            // string is exactly the one without it.
            QCOMPARE(component.Connection().sessionPassword(), secret);
            QCOMPARE(login::ConnectionSettings::load().postgresConnection, server);
        }
        // QSettings may hold changes back, so they are written out before the file is read as raw
        // bytes. In the row without a server the file may not exist, which also counts as not
        // containing the password.
        QSettings().sync();
        QFile file(QSettings().fileName());
        QVERIFY(!file.open(QIODevice::ReadOnly) || !file.readAll().contains(secret.toUtf8()));
        QVERIFY(!login::ConnectionSettings::load().description().contains(secret));
        if (reachable)
            component.Connection().close();

        QProcess tool;
        tool.start(TIBRA_DB_TOOL, {"upgrade", "postgresql:" + server + " password=" + secret});
        QVERIFY(tool.waitForFinished(60000));
        // Exit code 2 marks a command line that the tool does not accept, unlike the 1 it returns
        // in connectionFailureNamed when connecting fails. The message directs the user to a
        // password file.
        QCOMPARE(tool.exitCode(), 2);
        QVERIFY(tool.readAllStandardError().contains("password file"));
    }

    // The per-user settings name the database and the last user: readable by their owner
    // only, from the start on and after the settings are written again.
    void settingsFileOwnerOnly()
    {
        // Checks two moments: connecting has to narrow the rights of a settings file that already
        // exists, and they must stay narrow after the connection and the last user name have been
        // written again. The first sync() is needed so that there is a file whose rights can be
        // widened.
        TestDatabase t("sqlite");
        login::setUpAdministrator(t.connection(), kPassword, kObjects);
        login::ConnectionSettings settings;
        settings.sqliteFile = t.target();
        settings.save();
        QSettings().sync();
        // A settings file that others could read, as an earlier version left it.
        QVERIFY(QFile::setPermissions(QSettings().fileName(), QFile::ReadOwner | QFile::WriteOwner |
                                                                  QFile::ReadGroup |
                                                                  QFile::ReadOther));
        login::Login component;
        component.setReLogin(true);
        QVERIFY(component.Connected());
        QVERIFY(ownerOnly(QSettings().fileName(), QFile::ReadOwner | QFile::WriteOwner));
        settings.save();
        QString error;
        QVERIFY(component.logIn("admin", kPassword, &error));
        QSettings().sync();
        QCOMPARE(login::lastUserName(), QString("admin"));
        QVERIFY(ownerOnly(QSettings().fileName(), QFile::ReadOwner | QFile::WriteOwner));
    }

    // An unknown user name is refused after the same work as a wrong password: one key derived
    // from the password typed, at the costs of a stored password, so that the time does not
    // tell which names exist.
    void unknownNameTakesAsLong_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a user's wrong password") << "admin";
        QTest::newRow("an unknown name") << "nobody";
        QTest::newRow("a user without a password") << "clerk";
    }
    void unknownNameTakesAsLong()
    {
        QFETCH(QString, name);
        TestDatabase t("sqlite");
        db::Connection& c = t.connection();
        login::setUpAdministrator(c, kPassword, kObjects);
        // Written straight into the table, because saveUser does not accept a new user without a
        // password.
        c.execute("INSERT INTO LoginInfo (EmployeeCode, UserName, PasswordHash) VALUES (?, ?, ?)",
                  {7, "clerk", ""});
        const QString stored =
            c.execute("SELECT PasswordHash FROM LoginInfo WHERE EmployeeCode = 1")
                .value(0)
                .toString();
        QStringList checked;
        // The observer is told the hash that a password is checked against, which lets the test
        // compare the work done without measuring time.
        login::setPasswordCheckObserver([&](const QString& hash) { checked << hash; });
        // Takes the observer off at every way out of the function, including a failed check that
        // returns early. The observer refers to a local list that would be gone by then.
        const auto stopWatching = qScopeGuard([] { login::setPasswordCheckObserver(nullptr); });

        QCOMPARE(login::authenticate(c, name, "wrong-password"), std::nullopt);
        QCOMPARE(checked.size(), 1);
        // "$argon2id$v=19$m=...,t=...,p=...$salt$key": all but the salt and the key.
        const auto costs = [](const QString& hash) { return hash.section('$', 1, 3); };
        QVERIFY2(costs(stored).startsWith("argon2id$"), qPrintable(stored));
        // For a name without a stored hash the check still has to run against one of equal costs.
        // Whoever raises the costs of stored passwords has to raise them there too, or this
        // comparison fails.
        QCOMPARE(costs(checked.first()), costs(stored));
    }

    // Each wrong name or password in a row waits longer than the one before; a good log-in
    // starts the count again.
    void waitGrowsAfterFailures()
    {
        TestDatabase t("sqlite");
        login::setUpAdministrator(t.connection(), kPassword, kObjects);
        login::Login component;
        component.setReLogin(true);
        QList<qint64> waits;
        // Replaces the real waiting by a list of the times asked for, so the test does not spend
        // them.
        component.setWait([&](std::chrono::milliseconds wait) { waits << wait.count(); });
        QVERIFY(component.useConnection(t.connection()));
        QDialog* window = component.LoginForm();
        window->show();
        logInThrough(window, "admin", "wrong-password");
        // An unknown name counts as a failure just like a wrong password, so the count goes on
        // across different names.
        logInThrough(window, "nobody", kPassword);
        logInThrough(window, "admin", "wrong-again");
        logInThrough(window, "", kPassword); // no name: nothing was tried
        QCOMPARE(waits.size(), 3);
        QVERIFY(waits[0] > 0 && waits[0] < waits[1] && waits[1] < waits[2]);
        logInThrough(window, "admin", kPassword);
        QCOMPARE(component.UserCode(), 1);
        QString error;
        // The log-in before this one succeeded, so this failure is the first of a new row and must
        // wait as long as the very first did. The component is called directly here, which shows
        // that the waiting is not tied to the window.
        QVERIFY(!component.logIn("admin", "wrong-password", &error));
        QCOMPARE(waits.last(), waits.first());
        // The wait stops growing by the tenth failure at the latest: a thousand failures wait no
        // longer than ten.
        QCOMPARE(login::Login::waitAfterFailures(1000), login::Login::waitAfterFailures(10));
    }

    // The first start makes no database before the user chooses one of its two ways: the
    // clinic's database made on this computer (readable by its owner only, as its folder
    // becomes), with the administrator's password and the clinic's name and letterhead
    // footer; or the clinic's database on a server, used as it is, or, when it is empty and the
    // user agrees, set up the same way.
    void firstStart_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("made on this computer") << "computer";
        if (testdb::engines().contains("postgresql")) {
            QTest::newRow("a clinic database on a server") << "server";
            QTest::newRow("an empty database on a server, set up") << "empty server";
        }
    }
    // Runs a whole first start through its windows and then checks what was made, where, with
    // which access rights and what was saved for the next start. The expected windows, refusals
    // and questions differ by way, and the lists collected in the handlers are compared at the
    // end.
    void firstStart()
    {
        QFETCH(QString, way);
        const QString file = login::ConnectionSettings::defaultSqliteFile();
        // The program's data folder as another program might have made it, open to all.
        const QString folder = QFileInfo(file).path();
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        // Starts from a folder with mode 0705, readable by others, so that the later check proves
        // a change and does not merely find what was there.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther));
        std::unique_ptr<TestDatabase> server;
        QString conninfo;
        login::ClinicProfile expected{"Shifa Clinic", "Mall Road, Lahore - Phone: 042-1234567"};
        if (way != "computer") {
            server = std::make_unique<TestDatabase>("postgresql",
                                                    way == "server" ? TestDatabase::Content::Schema
                                                                    : TestDatabase::Content::Empty);
            conninfo = server->target().mid(QString("postgresql:").size());
        }
        if (way == "server") {
            // A different name and address, so that the values read back at the end can only come
            // from the database on the server.
            expected = {"Server Clinic", "Server Road"};
            login::setUpAdministrator(server->connection(), "first-pass", kObjects, expected);
        }

        testsupport::MessageLog boxes;
        login::Login component;
        component.setRightsObjects(kObjects);
        QStringList windows;
        QString welcome;
        // Starts as true so that the test fails if the connection window's handler does not run at
        // all.
        bool madeBeforeChoice = true;
        QStringList refusals;
        // Makes two mistakes before the correct entry. First the name is blank and the passwords
        // differ: the name is complained about and gets the focus. With the name corrected, the
        // untouched passwords bring the second complaint, which also shows that they were not
        // cleared. The last call then fills in everything correctly.
        const auto setUpClinic = [&](QWidget* administrator) {
            windows << administrator->objectName();
            using testsupport::typeInto;
            typeInto(administrator, "txt_Password", "first-pass");
            typeInto(administrator, "txt_ConfirmPassword", "other-pass");
            typeInto(administrator, "txt_CompanyName", "  ");
            typeInto(administrator, "txt_ReportFooter", expected.footer);
            administrator->findChild<QPushButton*>("cmd_OK")->click();
            refusals << messageOf(administrator);
            QCOMPARE(administrator->focusWidget(),
                     administrator->findChild<QWidget*>("txt_CompanyName"));
            // The passwords typed stay for the box at fault to be corrected.
            typeInto(administrator, "txt_CompanyName", "  " + expected.name + " ");
            administrator->findChild<QPushButton*>("cmd_OK")->click();
            refusals << messageOf(administrator);
            // The footer has blanks at its end, as the name had around it above. The profile read
            // back is compared with the texts without them, so the blanks must have been taken off
            // before storing.
            testsupport::setUpNewClinic(administrator, "first-pass", expected.name,
                                        expected.footer + "  ");
        };
        onNextModal([&](QWidget* connection) {
            windows << connection->objectName();
            welcome = connection->findChild<QLabel*>("lbl_FirstStart")->text();
            // Looked up while the window is open and before a way is chosen, the one moment at
            // which the file must not be there yet.
            madeBeforeChoice = QFile::exists(file);
            // A clinic database on a server is used as it is; nothing more is asked.
            if (way != "server")
                onNextModal(setUpClinic);
            testsupport::chooseClinicDatabase(connection, conninfo);
        });
        QVERIFY(component.Connected());
        QVERIFY(!madeBeforeChoice);
        QVERIFY2(welcome.contains("no clinic database yet") && welcome.contains("server") &&
                     welcome.contains("on this computer"),
                 qPrintable(welcome));
        db::Connection c = component.Connection();
        QCOMPARE(login::authenticate(c, "admin", "first-pass"), std::optional<int>(1));
        QCOMPARE(login::clinicProfile(c).name, expected.name);
        QCOMPARE(login::clinicProfile(c).footer, expected.footer);
        const login::ConnectionSettings saved = login::ConnectionSettings::load();
        if (way == "computer") {
            // The order of the refusals shows that the missing name is reported before the
            // differing passwords.
            QCOMPARE(windows, (QStringList{"frmConnection", "frmAdministrator"}));
            QCOMPARE(refusals, (QStringList{"Company Name is missing...",
                                            "The two passwords differ. Please type them again."}));
            QCOMPARE(c.filePath(), QFileInfo(file).absoluteFilePath());
            QVERIFY(ownerOnly(file, QFile::ReadOwner | QFile::WriteOwner));
            QVERIFY(ownerOnly(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QVERIFY(boxes.messages.isEmpty());
        } else {
            // The settings have to lead to the server at the next start, and no local file may
            // have been made on the way.
            QCOMPARE(saved.engine, login::ConnectionSettings::Engine::PostgreSQL);
            QCOMPARE(saved.postgresConnection, conninfo);
            QVERIFY(!QFile::exists(file));
            const bool setUp = way == "empty server";
            QCOMPARE(windows, (setUp ? QStringList{"frmConnection", "frmAdministrator"}
                                     : QStringList{"frmConnection"}));
            // The empty database is set up only after a question, so exactly one box is expected
            // for it and none for a database already in use.
            QCOMPARE(boxes.messages.size(), setUp ? 1 : 0);
            if (setUp)
                QVERIFY(
                    boxes.messages.first().text.contains("Set it up as a new clinic database?"));
        }
        c.close();
        // The file lies at the default place shared with other tests, where it would be taken for
        // the clinic's database.
        QFile::remove(file);
    }

    // The set-up tool takes the administrator's password from standard input, never from the
    // command line, numbers the rights objects from the menu tree and makes the file and its new
    // folder readable by their owner only.
    void setUpTool()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("clinic data/clinic.sqlite");
        QProcess tool;
        tool.start(TIBRA_DB_TOOL, {"init", file});
        // One line each for the password, the clinic's name and the footer. Closing the channel
        // tells the tool that nothing more follows.
        tool.write("tool-password\nShifa Clinic\nMall Road\n");
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        db::Connection made = db::Connection::openSqlite(file);
        QCOMPARE(login::authenticate(made, "admin", "tool-password"), std::optional<int>(1));
        // The file and the folder made for it are readable by their owner only.
        QVERIFY(ownerOnly(file, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(ownerOnly(dir.filePath("clinic data"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const auto objects = login::readRightsObjects(made);
        // The numbering comes from the menu tree and not from kObjects. The first and the last key
        // show that the list was stored in order and to its end.
        QCOMPARE(objects.size(), core::rightsObjects().size());
        QCOMPARE(objects.first().key, QString("mnu_General"));
        QCOMPARE(objects.last().key, QString("mnuPatientInfo"));
        made.close();

        // The password "abc" is refused with exit code 1, and the file named must not exist
        // afterwards, not even empty.
        QProcess weak;
        weak.start(TIBRA_DB_TOOL, {"init", dir.filePath("other.sqlite")});
        weak.write("abc\nShifa Clinic\nMall Road\n");
        weak.closeWriteChannel();
        QVERIFY(weak.waitForFinished(60000));
        QCOMPARE(weak.exitCode(), 1);
        QVERIFY(!QFile::exists(dir.filePath("other.sqlite")));
    }

    // The set-up tool stores the clinic's name and letterhead footer, read after the
    // administrator's password, without surrounding blanks; without both no database is made.
    void setUpToolStoresTheClinicProfile_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("name"); // empty: no database made
        QTest::addColumn<QString>("told");
        // A missing line and a name over the limit, 61 characters where 60 are allowed, all have
        // to end without a database. In the good row the blanks around the name are left out of
        // the expected value.
        for (const QString& e : testdb::engines()) {
            QTest::newRow(qPrintable(e + " name and footer"))
                << e << "tool-password\n  Shifa Clinic \nMall Road - Phone: 042-1234567\n"
                << "Shifa Clinic"
                << "Created a new clinic database";
            QTest::newRow(qPrintable(e + " no footer"))
                << e << "tool-password\nShifa Clinic\n"
                << ""
                << "Company address or Report Footer is missing...";
            QTest::newRow(qPrintable(e + " password only")) << e << "tool-password\n"
                                                            << ""
                                                            << "Company Name is missing...";
            QTest::newRow(qPrintable(e + " name too long"))
                << e << "tool-password\n" + QString(61, 'N') + "\nMall Road\n"
                << ""
                << "at most 60 characters";
        }
    }
    void setUpToolStoresTheClinicProfile()
    {
        QFETCH(QString, engine);
        QFETCH(QString, input);
        QFETCH(QString, name);
        QFETCH(QString, told);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        QProcess tool;
        tool.start(TIBRA_DB_TOOL, {"init", t.target()});
        tool.write(input.toUtf8());
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished(60000));
        // Success and refusal are both looked for in the two outputs together, so a row need not
        // say which one carries its text.
        const QString said = tool.readAllStandardOutput() + tool.readAllStandardError();
        QVERIFY2(said.contains(told), qPrintable(said));
        QCOMPARE(tool.exitCode(), name.isEmpty() ? 1 : 0);
        if (name.isEmpty()) {
            // A refused setup must leave no table behind in the database that was there and empty
            // before.
            QVERIFY(schema::isEmpty(t.connection()));
            return;
        }
        QCOMPARE(login::clinicProfile(t.connection()).name, name);
        QCOMPARE(login::clinicProfile(t.connection()).footer,
                 QString("Mall Road - Phone: 042-1234567"));
        QCOMPARE(login::authenticate(t.connection(), "admin", "tool-password"),
                 std::optional<int>(1));
    }

    // What keeps a connection from being made is named the same by the set-up tool and the
    // connection window: a mistyped option, a password the server asks for and was not given,
    // a password it does not take; only a server that does not answer "cannot be reached".
    void connectionFailureNamed_data()
    {
        QTest::addColumn<QString>("server"); // "own": the test's server that asks for passwords
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("told");
        QTest::newRow("an unknown option")
            << "hots=127.0.0.1 dbname=postgres connect_timeout=2"
            << ""
            << "The connection string is not right: invalid connection option \"hots\"";
        QTest::newRow("a keyword without its value") << "host=127.0.0.1 dbname"
                                                     << ""
                                                     << "The connection string is not right";
        QTest::newRow("no server") << "host=127.0.0.1 port=1 connect_timeout=2"
                                   << ""
                                   << "The database server cannot be reached";
        QTest::newRow("a password needed") << "own"
                                           << ""
                                           << "The database server asks for the password of the "
                                              "user \"tibra_asks\", and none was given.";
        QTest::newRow("a wrong password")
            << "own"
            << "wrong-Pass 2"
            << "The database server did not accept the password given for the user \"tibra_asks\"";
    }
    void connectionFailureNamed()
    {
        QFETCH(QString, server);
        QFETCH(QString, password);
        QFETCH(QString, told);
        if (server == "own") {
            if (!testdb::engines().contains("postgresql"))
                QSKIP("no PostgreSQL server for this run");
            // Starting a server is slow, so it is made by the first row that needs it and kept for
            // later rows and for firstStartNamesThePasswordNeeded.
            if (!m_passwordServer)
                m_passwordServer = std::make_unique<PasswordServer>();
            QVERIFY2(m_passwordServer->isReady(), "the test's own server did not start");
            server = m_passwordServer->connectionString();
        }
        // The PostgreSQL library takes a password from this variable when none is given, which
        // would turn the row without a password into one with a password.
        qunsetenv("PGPASSWORD");

        // The set-up tool, its password from the password file.
        QTemporaryDir home;
        const QString passwordFile = home.filePath("pgpass");
        {
            // The file is made even when it stays empty, so that the tool does not go on to the
            // user's own password file. The four stars match whatever host, port, database and
            // user are asked for.
            QFile file(passwordFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (!password.isEmpty())
                file.write("*:*:*:*:" + password.toUtf8() + "\n");
        }
        // The PostgreSQL library ignores a password file that group or others can read.
        QVERIFY(QFile::setPermissions(passwordFile, QFile::ReadOwner | QFile::WriteOwner));
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PGPASSFILE", passwordFile);
        environment.remove("PGPASSWORD");
        tool.setProcessEnvironment(environment);
        tool.start(TIBRA_DB_TOOL, {"upgrade", "postgresql:" + server});
        QVERIFY(tool.waitForFinished(60000));
        const QString said = QString::fromUtf8(tool.readAllStandardError());
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY2(said.contains(told), qPrintable(said));
        // Only the row without a server may speak of a server that cannot be reached. In the
        // others that phrase would send the user looking in the wrong place.
        if (!told.contains("cannot be reached"))
            QVERIFY2(!said.contains("cannot be reached"), qPrintable(said));

        // The connection window, the password typed into its box.
        login::Login component;
        component.setReLogin(true);
        login::ConnectionWindow window(component, QString(), nullptr);
        window.show();
        window.findChild<QRadioButton*>("opt_PostgreSQL")->setChecked(true);
        testsupport::typeInto(&window, "txt_ConnectionString", server);
        testsupport::typeInto(&window, "txt_ServerPassword", password);
        window.findChild<QPushButton*>("cmd_OK")->click();
        QVERIFY(!component.Connection().isOpen());
        QVERIFY2(messageOf(&window).contains(told), qPrintable(messageOf(&window)));
        // An empty password is left out, since every text contains the empty string.
        if (!password.isEmpty())
            QVERIFY(!messageOf(&window).contains(password));
    }

    // At the first start, a server that asks for a password none was given for is named so,
    // and the window grows to show the whole of the explanation, none of it cut off.
    void firstStartNamesThePasswordNeeded()
    {
        if (!testdb::engines().contains("postgresql"))
            QSKIP("no PostgreSQL server for this run");
        if (!m_passwordServer)
            m_passwordServer = std::make_unique<PasswordServer>();
        QVERIFY2(m_passwordServer->isReady(), "the test's own server did not start");
        qunsetenv("PGPASSWORD");
        login::Login component;
        component.setRightsObjects(kObjects);
        // The purpose decides that the window shows the first start's explanation, which needs
        // room in addition to the message.
        login::ConnectionWindow window(component, QString(), nullptr,
                                       login::ConnectionWindow::Purpose::FirstStart);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        testsupport::chooseClinicDatabase(&window, m_passwordServer->connectionString());
        auto* message = window.findChild<QLabel*>("lbl_Message");
        QVERIFY2(message->text().contains("asks for the password"), qPrintable(message->text()));
        QVERIFY(!message->text().contains("cannot be reached"));
        // Every text shows whole, the explanation above as well as the message: each as high
        // as it needs at its width, inside the window.
        const auto cut = [&window] {
            // Returns a line for each visible wrapping label that is lower than its text needs at
            // its width or that reaches outside the window. An empty list means that nothing is
            // cut off; otherwise the entries show the label with its present and its needed
            // height.
            QStringList found;
            for (QLabel* label : window.findChildren<QLabel*>()) {
                const QRect shown(label->mapTo(&window, QPoint(0, 0)), label->size());
                if (label->isVisible() && label->wordWrap() &&
                    (label->height() < label->heightForWidth(label->width()) ||
                     !window.rect().contains(shown)))
                    found << QString("%1 %2 of %3 high")
                                 .arg(label->objectName())
                                 .arg(label->height())
                                 .arg(label->heightForWidth(label->width()));
            }
            return found;
        };
        // The window may take a few rounds of layout to grow after the message is set, so the
        // comparison is repeated until it holds or the time limit is reached.
        QTRY_COMPARE(cut(), QStringList());
    }

    // The set-up tool refuses what cannot become a new database and names it (a folder as a
    // folder), leaving it exactly as it was: its access rights, its bytes, its time.
    void setUpToolLeavesRefusedAsItWas_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");
        QTest::newRow("a folder") << "folder"
                                  << "is a folder, not a database file";
        QTest::newRow("another program's database") << "foreign"
                                                    << "already holds tables";
        QTest::newRow("a clinic database") << "clinic"
                                           << "already holds tables";
        QTest::newRow("a text file") << "text"
                                     << "is not a database";
    }
    // Puts something at the path that the tool must refuse, records its rights, time, content and
    // neighbours, runs the tool and compares. The order of the preparation matters: the content
    // comes first, then the rights, then the time, since writing would change the time again.
    void setUpToolLeavesRefusedAsItWas()
    {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        QTemporaryDir dir;
        const QString path = dir.filePath("clinic.sqlite");
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
            QFile inside(path + "/notes.txt");
            QVERIFY(inside.open(QIODevice::WriteOnly));
            inside.write("kept");
        } else if (kind == "text") {
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("A letter, not a database.\n");
        } else {
            db::Connection c = db::Connection::openSqlite(path, db::Connection::OpenMode::Create);
            if (kind == "foreign")
                c.execute("CREATE TABLE Notes (Id INTEGER PRIMARY KEY, Body TEXT)");
            else
                schema::install(c);
            c.close();
        }
        // Readable by group and others on purpose. A database the tool makes is readable by its
        // owner only, so narrowing the rights before refusing would show up here. A folder also
        // needs the execute bit to be entered.
        const QFile::Permissions shared =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther |
            (kind == "folder" ? QFile::ExeOwner : QFile::Permissions());
        QVERIFY(QFile::setPermissions(path, shared));
        const std::filesystem::path native(QFile::encodeName(path).toStdString());
        // Sets the time 400 days back, so even a write within the same second is noticed. It is
        // then read back, because the file system may store it less exactly than it was given.
        const auto longAgo =
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
        std::filesystem::last_write_time(native, longAgo);
        const auto timeBefore = std::filesystem::last_write_time(native);
        const QByteArray bytes = kind == "folder" ? QByteArray() : fileBytes(path);
        // Hidden entries are included, so that a journal or another file left beside the path is
        // noticed too.
        const QStringList entries =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        QProcess tool;
        tool.start(TIBRA_DB_TOOL, {"init", path});
        tool.write("tool-password\nShifa Clinic\nMall Road\n");
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished(60000));
        const QString said = QString::fromUtf8(tool.readAllStandardError());
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY2(said.contains(told), qPrintable(said));
        QVERIFY2(said.contains(QDir::toNativeSeparators(path)), qPrintable(said));
        QVERIFY2(!said.contains("does not exist"), qPrintable(said));

        // The rights for the current user, which Qt reports in addition, are taken out before
        // comparing with the set given above.
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 shared);
        QVERIFY(std::filesystem::last_write_time(native) == timeBefore);
        if (kind != "folder")
            QCOMPARE(fileBytes(path), bytes);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 entries);
    }

    // A server that answers but has no database of the name given: the tool says that the
    // database is missing and how to make it, not that the server cannot be reached, and
    // makes nothing.
    void setUpToolNamesMissingDatabase()
    {
        if (!testdb::engines().contains("postgresql"))
            QSKIP("no PostgreSQL server for this run");
        const QString server = qEnvironmentVariable("TIBRA_TEST_PG");
        // Twelve random digits make it practically certain that the server has no database of this
        // name.
        const QString name = "tibra_missing_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
        QProcess tool;
        tool.start(TIBRA_DB_TOOL, {"init", "postgresql:" + server + " dbname=" + name});
        tool.write("tool-password\nShifa Clinic\nMall Road\n");
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 1);
        const QString said = QString::fromUtf8(tool.readAllStandardError());
        QVERIFY2(said.contains("answered, but it has no database \"" + name + "\""),
                 qPrintable(said));
        // The advice has to contain the createdb command and end with the database's name, so that
        // the user gets the command for the name asked for.
        QVERIFY2(said.contains(" createdb "), qPrintable(said));
        QVERIFY2(said.trimmed().endsWith(" " + name), qPrintable(said));
        QVERIFY2(!said.contains("cannot be reached"), qPrintable(said));
        // Asks the server itself whether the database exists, since the tool's message alone would
        // not show that nothing was made.
        db::Connection admin = db::Connection::openPostgres(server);
        QCOMPARE(admin.execute("SELECT COUNT(*) FROM pg_database WHERE datname = ?", {name})
                     .value(0)
                     .toInt(),
                 0);
    }
};

// Provides the main function, with the application object that the windows need, and runs the
// class's slots. The include after it brings in moc's output, which is required because the class
// with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
