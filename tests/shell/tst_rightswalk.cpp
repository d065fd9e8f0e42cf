// The groups and users windows worked with the keyboard alone, as the administrator works
// them: a group added with one right given, saved, renamed; a user added into it with the
// group's rights and one right more, saved, renamed, deleted; the group deleted. On every
// engine.
#include "platform/login/users.h"
#include "program.h"
#include "support/keywalk.h"

#include <QDialog>
#include <QLabel>
#include <QTableWidget>

using keywalk::walk;

namespace {

QDialog* shown(QDialog* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

// The rights object of a row of the rights table, by its number.
int objectOfRow(const QDialog* window, int row)
{
    return window->findChild<QTableWidget*>("grd_Rights")->item(row, 0)->text().toInt();
}

// Every rights letter "N" (nothing), but those given.
QString lettersWith(const QString& given, const QMap<int, QChar>& rights)
{
    QString letters = given;
    letters.fill(QLatin1Char('N'));
    for (auto it = rights.cbegin(); it != rights.cend(); ++it)
        letters[it.key() - 1] = it.value();
    return letters;
}

} // namespace

class TestRightsWalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupAndUserByKeys_data() { testdb::addEngineRows(); }
    void groupAndUserByKeys()
    {
        QFETCH(QString, engine);
        programtest::Program program({1280, 1000}, engine);
        db::Connection& c = program.database.connection();
        QStringList trail;

        // A group: its name, Tab into the rights, the second object given "B" (allowed, add
        // new), Tab out of the table, saved; then renamed and saved again.
        QDialog* groupsWindow = shown(program.component.GroupsForm());
        QVERIFY(groupsWindow);
        walk({"Alt+N", "@txt_GroupName", "=Nurses", "Tab", "@grd_Rights", "Down", "b", "Tab",
              "@cmd_AllRights", "Alt+S"},
             &trail);
        QVERIFY2(!QTest::currentTestFailed(), qPrintable(trail.join(" ")));
        const int secondObject = objectOfRow(groupsWindow, 1);
        QCOMPARE(login::groups(c).size(), 1);
        const login::Group nurses = login::groups(c).first();
        QCOMPARE(nurses.name, QString("Nurses"));
        QCOMPARE(nurses.letters, lettersWith(nurses.letters, {{secondObject, 'B'}}));
        walk({"Alt+G", "@txt_GroupName", "=Night Nurses", "Alt+S"}, &trail);
        QVERIFY2(!QTest::currentTestFailed(), qPrintable(trail.join(" ")));
        QCOMPARE(login::groups(c).size(), 1);
        QCOMPARE(login::groups(c).first().name, QString("Night Nurses"));
        QCOMPARE(login::groups(c).first().id, nurses.id);
        groupsWindow->hide();

        // A user in that group: the name, the group chosen with the arrow, its rights taken,
        // the password twice, the third object given "Q" (every right), saved.
        QDialog* usersWindow = shown(program.component.UsersForm());
        QVERIFY(usersWindow);
        walk({"Alt+N",         "@txt_UserName",
              "=Sister Amna",  "Tab",
              "@Cbo_Group",    "Down",
              "Tab",           "@cmd_GroupRights",
              "Space",         "Tab",
              "@txt_Password", "=amna-pass",
              "Tab",           "@txt_ConfirmPassword",
              "=amna-pass",    "Tab",
              "@grd_Rights",   "Down",
              "Down",          "q",
              "Alt+S"},
             &trail);
        QVERIFY2(!QTest::currentTestFailed(), qPrintable(trail.join(" ")));
        const int thirdObject = objectOfRow(usersWindow, 2);
        QCOMPARE(login::users(c).size(), 2);
        const login::User amna = login::users(c).last();
        QCOMPARE(amna.name, QString("Sister Amna"));
        QCOMPARE(amna.groupId, nurses.id);
        QCOMPARE(amna.letters,
                 lettersWith(amna.letters, {{secondObject, 'B'}, {thirdObject, 'Q'}}));
        QCOMPARE(login::authenticate(c, "sister amna", "amna-pass"), std::optional(amna.code));

        // Renamed, the password kept; then deleted, which asks first.
        walk({"Alt+U", "@txt_UserName", "=Sister Amna Khan", "Alt+S"}, &trail);
        QVERIFY2(!QTest::currentTestFailed(), qPrintable(trail.join(" ")));
        QCOMPARE(login::users(c).last().name, QString("Sister Amna Khan"));
        QCOMPARE(login::users(c).last().code, amna.code);
        QCOMPARE(login::authenticate(c, "Sister Amna Khan", "amna-pass"), std::optional(amna.code));
        program.messages.clear();
        walk({"Alt+D"}, &trail);
        QCOMPARE(program.messages.size(), 1);
        QCOMPARE(program.messages.first().text, QString("Delete the user \"Sister Amna Khan\"?"));
        QCOMPARE(login::users(c).size(), 1);
        usersWindow->hide();

        // The group deleted from its window.
        QVERIFY(shown(groupsWindow));
        walk({"Alt+D"}, &trail);
        QVERIFY2(!QTest::currentTestFailed(), qPrintable(trail.join(" ")));
        QCOMPARE(login::groups(c).size(), 0);
    }

    // In both windows Tab and Shift+Tab leave the rights table however many objects it
    // lists, from its first row as from its last.
    void tabLeavesRights_data()
    {
        QTest::addColumn<bool>("users");
        QTest::addColumn<bool>("lastRow");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("reached");
        for (const bool users : {true, false})
            for (const bool lastRow : {false, true}) {
                const QString window = users ? "users" : "groups";
                const QString row = lastRow ? " last row" : " first row";
                QTest::newRow(qPrintable(window + row + " Tab")) << users << lastRow << "Tab"
                                                                 << "cmd_AllRights";
                QTest::newRow(qPrintable(window + row + " Shift+Tab"))
                    << users << lastRow << "Shift+Tab"
                    << (users ? "txt_ConfirmPassword" : "txt_GroupName");
            }
    }
    void tabLeavesRights()
    {
        QFETCH(bool, users);
        QFETCH(bool, lastRow);
        QFETCH(QString, key);
        QFETCH(QString, reached);
        programtest::Program program;
        QDialog* window =
            shown(users ? program.component.UsersForm() : program.component.GroupsForm());
        QVERIFY(window);
        auto* table = window->findChild<QTableWidget*>("grd_Rights");
        QVERIFY(table->rowCount() > 2);
        table->setFocus(Qt::TabFocusReason);
        QStringList trail;
        walk({"@grd_Rights", lastRow ? "Ctrl+End" : "Ctrl+Home", key, "@" + reached}, &trail);
        QVERIFY2(!QTest::currentTestFailed(), qPrintable(trail.join(" ")));
        window->hide();
    }
};

QTEST_MAIN(TestRightsWalk)
#include "tst_rightswalk.moc"
