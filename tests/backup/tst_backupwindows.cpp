// The backup and restore windows as the user drives them, on both engines.
#include "core/backup/backupwindow.h"
#include "core/backup/passworddialog.h"
#include "core/backup/restorewindow.h"
#include "core/screenregistry.h"
#include "fixture.h"
#include "platform/ui/messagebox.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using testdb::TestDatabase;

class TestBackupWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QList<ui::Message> m_messages;
    QStringList m_dialogs; // the media password dialogs that were shown
    const QString m_password = QStringLiteral("clinic's media");

    static backup::ProgramConnection programOf(TestDatabase& t)
    {
        return {[&t] { return t.connection(); }, {}};
    }

    // Answers the next media password dialog: each pair is typed and Ok pressed, so a pair
    // that does not match leaves the dialog open for the next one. Cancels after the pairs.
    void answerPasswordDialog(QList<QPair<QString, QString>> attempts, int tries = 200)
    {
        QTimer::singleShot(10, this, [this, attempts, tries] {
            auto* dialog =
                qobject_cast<backup::MediaPasswordDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (tries > 0)
                    answerPasswordDialog(attempts, tries - 1);
                return;
            }
            m_dialogs << dialog->windowTitle();
            for (const auto& [password, confirmation] : attempts) {
                dialog->findChild<QLineEdit*>("txt_MediaPassword")->setText(password);
                dialog->findChild<QLineEdit*>("txt_ConfirmPassword")->setText(confirmation);
                QTest::mouseClick(dialog->findChild<QPushButton*>("cmd_Ok"), Qt::LeftButton);
                if (!dialog->isVisible())
                    return;
            }
            dialog->reject();
        });
    }

    void click(QWidget* window, const char* button)
    {
        auto* b = window->findChild<QPushButton*>(button);
        QVERIFY2(b, button);
        QVERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }

    static void verifyOpen(db::Connection& c)
    {
        QVERIFY(c.isOpen());
        QCOMPARE(c.commandTimeout(), backup::kNormalTimeout);
        QVERIFY(!c.execute("SELECT * FROM DoctorInfo").isEmpty());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        fixture::isolateUserFolders(m_home);
        ui::setMessageHandler([this](const ui::Message& m) {
            m_messages << m;
            return ui::firstButton(m.buttons);
        });
    }
    void init()
    {
        m_messages.clear();
        m_dialogs.clear();
        backup::clearMediaPassword();
    }

    void registered()
    {
        TestDatabase t("sqlite");
        backup::registerScreens(programOf(t));
        for (const char* name : {"frm_BackUpDB", "frm_RestoreDB"}) {
            std::unique_ptr<QWidget> screen(core::createScreen(name));
            QVERIFY(screen);
            QCOMPARE(screen->objectName(), QString(name));
        }
    }

    // The device shown, the media password asked once with confirmation, the backup taken
    // and the window closed.
    void backUp_data() { testdb::addEngineRows(); }
    void backUp()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fixture::fill(c);
        backup::BackupWindow window(programOf(t));
        window.show();
        QCOMPARE(window.windowTitle(), " Back Up DataBase");
        QCOMPARE(window.findChild<QLabel*>("lbl_Caption")->text(), "Back Up DataBase");
        auto* device = window.findChild<QComboBox*>("Cbo_BackUpDevice");
        QVERIFY(!device->isEnabled());
        QCOMPARE(device->currentText(), "TibraBk");
        QCOMPARE(window.statusText(), "Please Select The One of Backup Option.");

        // The settings changed meanwhile: the next activation shows the new device.
        c.execute("INSERT INTO AppConfig (BackUpAlias) VALUES (?)", {"Clinic's Bk"});
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&window, &activate);
        QCOMPARE(device->currentText(), "Clinic's Bk");

        answerPasswordDialog({{m_password, "typo"}, {m_password, m_password}});
        click(&window, "cmd_Ok");
        QCOMPARE(m_dialogs.size(), 1);
        QCOMPARE(m_messages.size(), 2);
        QVERIFY(m_messages[0].text.contains("not the same"));
        QCOMPARE(m_messages[1].text, "Backup of Accounts Data Base Completed Successfully");
        QCOMPARE(m_messages[1].title, "ZK_Tibra");
        QCOMPARE(m_messages[1].icon, ui::Icon::Information);
        QVERIFY(!window.isVisible());
        QCOMPARE(backup::mediaPassword(), m_password);
        const QString file = backup::devicePath(c, "Clinic's Bk");
        QVERIFY(QFileInfo(file).isFile());
        const auto cleanup = qScopeGuard([&] { QFile::remove(file); });
        QCOMPARE(c.commandTimeout(), backup::kNormalTimeout);

        // The password is kept: a second backup asks nothing.
        m_messages.clear();
        window.show();
        click(&window, "cmd_Ok");
        QCOMPARE(m_dialogs.size(), 1);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, "Backup of Accounts Data Base Completed Successfully");
    }

    void backUpRefused_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("message");
        QTest::newRow("path") << "../../outside"
                              << "cannot be used as a file name";
        QTest::newRow("drive") << "C:Bk"
                               << "cannot be used as a file name";
    }
    void backUpRefused()
    {
        QFETCH(QString, alias);
        QFETCH(QString, message);
        TestDatabase t("sqlite");
        t.connection().execute("INSERT INTO AppConfig (BackUpAlias) VALUES (?)", {alias});
        backup::BackupWindow window(programOf(t));
        window.show();
        click(&window, "cmd_Ok");
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].text.contains(message), qPrintable(m_messages[0].text));
        QVERIFY(window.isVisible());
        QVERIFY(m_dialogs.isEmpty());
    }

    // A backup that cannot be written is reported; the window stays open for another try.
    void backUpFails_data() { testdb::addEngineRows(); }
    void backUpFails()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        backup::setMediaPassword(m_password);
        const QString file = backup::devicePath(t.connection(), "TibraBk");
        QVERIFY(QDir().mkpath(file)); // a folder holds the device's name
        const auto cleanup = qScopeGuard([&] { QDir(file).removeRecursively(); });
        backup::BackupWindow window(programOf(t));
        window.show();
        click(&window, "cmd_Ok");
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, "Error occured");
        QCOMPARE(m_messages[0].icon, ui::Icon::Critical);
        QVERIFY(m_messages[0].text.startsWith("The backup was not taken."));
        QVERIFY(!m_messages[0].text.contains(m_password));
        QVERIFY(window.isVisible());
        QVERIFY(window.findChild<QPushButton*>("cmd_Ok")->isEnabled());
        QCOMPARE(window.statusText(), "Please Select The One of Backup Option.");
        QCOMPARE(t.connection().commandTimeout(), backup::kNormalTimeout);
        QCOMPARE(QDir(QFileInfo(file).absolutePath())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"TibraBk.bak"});
    }

    // The lists, the pattern box, and a restore from a chosen file.
    void restore_data() { testdb::addEngineRows(); }
    void restore()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fixture::fill(c);
        const QStringList before = fixture::snapshot(c);
        QTemporaryDir place;
        const QString folder = place.filePath("Dr's backups");
        QVERIFY(QDir().mkpath(folder + "/older ones"));
        backup::backUpDatabase(c, folder + "/Monday copy.BAK", m_password);
        for (const char* other : {"notes.txt", "old.bak1"})
            QVERIFY(QFile::copy(folder + "/Monday copy.BAK", folder + "/" + other));
        fixture::change(c);

        backup::RestoreWindow window(programOf(t));
        window.show();
        QCOMPARE(window.windowTitle(), "* Restore Database Utility *");
        QCOMPARE(window.folder(), QDir::cleanPath(QDir::currentPath()));
        auto* pattern = window.findChild<QLineEdit*>("txt_extension");
        auto* files = window.findChild<QListWidget*>("File");
        auto* folders = window.findChild<QListWidget*>("Dir");
        QCOMPARE(pattern->text(), "*.Bak*");
        QVERIFY(window.findChild<QComboBox*>("Drive")->count() >= 1);

        // Opening a folder in the folder list, as the user does with a double click.
        window.setFolder(place.path());
        const auto found = folders->findItems("Dr's backups", Qt::MatchEndsWith);
        QCOMPARE(found.size(), 1);
        const QPoint at = folders->visualItemRect(found[0]).center();
        QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(window.folder(), QDir::cleanPath(folder));
        auto names = [files] {
            QStringList list;
            for (int i = 0; i < files->count(); ++i)
                list << files->item(i)->text();
            return list;
        };
        QCOMPARE(names(), (QStringList{"Monday copy.BAK", "old.bak1"}));
        QVERIFY(!folders->findItems("older ones", Qt::MatchEndsWith).isEmpty());
        pattern->setText("*.TXT");
        QCOMPARE(names(), QStringList{"notes.txt"});
        pattern->setText("*.Bak*");

        click(&window, "cmd_Restore");
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, "Please Select Backup File to Restore.");
        QCOMPARE(m_messages[0].title, "Backup Validation");
        QCOMPARE(m_messages[0].icon, ui::Icon::Information);

        m_messages.clear();
        files->setCurrentRow(0);
        QCOMPARE(window.backupPath(), folder + "/Monday copy.BAK");
        answerPasswordDialog({{m_password, m_password}});
        click(&window, "cmd_Restore");
        QCOMPARE(m_dialogs.size(), 1);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, "Restore Operation was Successful");
        QCOMPARE(m_messages[0].title, "Restore Database");
        QVERIFY(!window.isVisible());
        QCOMPARE(fixture::snapshot(c), before);
        verifyOpen(c);
    }

    // A refused restore reports its number and reason; the window stays open and the
    // database is as it was.
    void restoreRefused_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        for (const QString& e : testdb::engines()) {
            const QByteArray p = e.toLatin1() + ' ';
            QTest::newRow(p + "wrong password") << e << "backup"
                                                << "Error# 4\n\nThe media password";
            QTest::newRow(p + "no backup") << e << "text"
                                           << "Error# 3\n\nThe file";
        }
    }
    void restoreRefused()
    {
        QFETCH(QString, engine);
        QFETCH(QString, file);
        QFETCH(QString, expected);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fixture::fill(c);
        QTemporaryDir place;
        const QString path = place.filePath("TibraBk.bak");
        if (file == "backup") {
            backup::backUpDatabase(c, path, m_password + "-other");
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a backup");
        }
        fixture::change(c);
        const QStringList changed = fixture::snapshot(c);
        backup::setMediaPassword(m_password);

        backup::RestoreWindow window(programOf(t));
        window.show();
        window.setFolder(place.path());
        window.findChild<QListWidget*>("File")->setCurrentRow(0);
        click(&window, "cmd_Restore");
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].text.startsWith(expected), qPrintable(m_messages[0].text));
        QCOMPARE(m_messages[0].title, "Restore Error");
        QCOMPARE(m_messages[0].icon, ui::Icon::Critical);
        QVERIFY(!m_messages[0].text.contains(m_password));
        QVERIFY(window.isVisible());
        QVERIFY(window.findChild<QPushButton*>("cmd_Restore")->isEnabled());
        QCOMPARE(fixture::snapshot(c), changed);
        verifyOpen(c);

        // Closing the window leaves the connection on the program's database.
        click(&window, "cmd_Close");
        QVERIFY(!window.isVisible());
        verifyOpen(c);
    }

    // Cancelling the password question starts nothing.
    void passwordCancelled()
    {
        TestDatabase t("sqlite");
        backup::BackupWindow window(programOf(t));
        window.show();
        answerPasswordDialog({});
        click(&window, "cmd_Ok");
        QCOMPARE(m_dialogs.size(), 1);
        QVERIFY(m_messages.isEmpty());
        QVERIFY(window.isVisible());
        QVERIFY(!backup::hasMediaPassword());
        QVERIFY(!QFileInfo::exists(backup::devicePath(t.connection(), "TibraBk")));
    }
};

QTEST_MAIN(TestBackupWindows)
#include "tst_backupwindows.moc"
