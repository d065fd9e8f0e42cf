// The backup and restore windows as the user drives them, on both engines.
#include "core/backup/backupwindow.h"
#include "core/backup/engines.h"
#include "core/backup/passworddialog.h"
#include "core/backup/restorewindow.h"
#include "core/configwindow.h"
#include "core/mainwindow.h"
#include "core/screenregistry.h"
#include "core/session.h"
#include "fixture.h"
#include "platform/ui/messagebox.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using testdb::TestDatabase;

// Opens the backup, restore and settings windows on a test database, works them with simulated
// mouse and keyboard, then checks messages, files and data. Message boxes never block: the handler
// set in initTestCase() records each one and answers it at once. The media password dialogs are
// modal, so a test schedules their answers with answerPasswordDialogs() before the click that
// opens them and reads m_dialogs after that click has returned. init() empties these records and
// the keyring before each data row, so one row's password or messages do not reach the next.
class TestBackupWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Messages other than Yes/No questions, in the order they were shown. The handler answers them
    // with their first button.
    QList<ui::Message> m_messages;
    QList<ui::Message> m_questions; // the Yes/No questions, answered with m_answer
    // Read at the moment a question is shown, so a test that wants No must set it before the click
    // that asks.
    ui::Answer m_answer = ui::Answer::Yes;
    // Takes the place of the workstation's keyring. With answers set to false it plays a
    // workstation that has none; secrets holds what has been kept in it.
    fixture::Keyring m_keyring;
    QStringList m_dialogs; // the media password dialogs that were shown, by their explanation
    int m_test = 0;        // answers scheduled for one test never reach the next
    const QString m_password = QStringLiteral("clinic's media");

    // The returned object refers to t and does not own it, so t must outlive the windows built
    // from it. The tests declare the database before the window for this reason, as locals are
    // destroyed in reverse order.
    static backup::ProgramConnection programOf(TestDatabase& t)
    {
        return {[&t] { return t.connection(); }, {}};
    }

    // Answers the next media password dialogs, one list of attempts each: each attempt is
    // typed (the password, and its confirmation where the dialog asks for one) and Enter
    // pressed, so an attempt that is refused leaves the dialog open for the next. A dialog
    // still open after its attempts is cancelled.
    using Attempts = QList<QPair<QString, QString>>;
    void answerPasswordDialogs(QList<Attempts> dialogs, QPointer<QWidget> answered = nullptr,
                               int tries = 3000)
    {
        // Ends the chain. An answered dialog hands on the list without its first entry, so two
        // dialogs take two answering passes and the third call stops here.
        if (dialogs.isEmpty())
            return;
        // The timer fires inside the event loop that the modal dialog runs, while the test is
        // still waiting in its click. By then this call has returned, so the lambda holds copies
        // of its arguments. It also holds the test number, by which a leftover timer sees that
        // init() has moved on and gives up.
        QTimer::singleShot(10, this, [this, dialogs, answered, tries, test = m_test] {
            if (test != m_test)
                return;
            auto* dialog =
                qobject_cast<backup::MediaPasswordDialog*>(QApplication::activeModalWidget());
            // Either no password dialog is up yet, or the one already answered is still closing.
            // Both cases look again after 10 ms with one try fewer: 3000 tries wait about 30
            // seconds or more, then the polling ends without a failure of its own, and the test's
            // count of m_dialogs shows what is missing.
            if (!dialog || dialog == answered) {
                if (tries > 0)
                    answerPasswordDialogs(dialogs, answered, tries - 1);
                return;
            }
            // The first label found holds the explanation, which noKeyringAsksEachTime() reads.
            // One entry is added per dialog, not per attempt, so a refused attempt does not raise
            // the count.
            m_dialogs << dialog->findChild<QLabel*>()->text();
            // A QPointer turns null when the dialog is deleted, so a later dialog that happens to
            // get the same address is not taken for this one.
            const QPointer<QWidget> thisOne = dialog;
            // Scheduled before the typing starts, because the loop below returns as soon as the
            // dialog has gone and would leave the remaining dialogs without an answer. The new
            // call starts again with the full number of tries.
            answerPasswordDialogs(dialogs.mid(1), thisOne);
            for (const auto& [password, confirmation] : dialogs.first()) {
                auto* box = dialog->findChild<QLineEdit*>("txt_MediaPassword");
                auto* confirm = dialog->findChild<QLineEdit*>("txt_ConfirmPassword");
                // The boxes are not cleared here. A second attempt gives the right text only
                // because the dialog lets new typing replace what it refused; if it kept the old
                // text, the two attempts would run together.
                QTest::keyClicks(box, password);
                if (confirm)
                    QTest::keyClicks(confirm, confirmation);
                // Enter goes to the last box in use: the confirmation where there is one,
                // otherwise the password. A refusal shows its message through the handler, which
                // returns at once, so the loop can go straight on to the next attempt.
                QTest::keyClick(confirm ? confirm : box, Qt::Key_Return);
                if (!dialog->isVisible())
                    return;
            }
            // Reached when the attempts ran out with the dialog still open, or when there were
            // none. An empty list of attempts is therefore the way to ask for a cancel.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    }
    // Wraps the attempts as a list of one dialog. Passing {} here means one dialog that is
    // cancelled, while an empty list given to answerPasswordDialogs() schedules nothing at all.
    void answerPasswordDialog(const Attempts& attempts) { answerPasswordDialogs({attempts}); }

    // Returns after the window has finished its work, including the dialogs it opened on the way,
    // so callers can check the result on the next line. The button must be enabled: a click on a
    // disabled one would do nothing and hide the cause of a later failure.
    void click(QWidget* window, const char* button)
    {
        auto* b = window->findChild<QPushButton*>(button);
        QVERIFY2(b, button);
        QVERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Types a path into the restore window's path box and presses Enter.
    static void typePath(QWidget* window, const QString& path)
    {
        auto* box = window->findChild<QLineEdit*>("txt_Path");
        // Selects the text already in the box, so that the typed path replaces it and is not added
        // to it.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, path);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Trims the entries, so callers compare bare names whatever blanks the list puts around them.
    static QStringList texts(const QListWidget* list)
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text().trimmed();
        return names;
    }

    // Checks that a restore, finished or refused, has left the connection usable: open, back at
    // the normal timeout, and able to run a query. DoctorInfo must hold at least one row, so
    // callers fill the database first.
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
        // Comes ahead of the tests so that the settings and files they write land below m_home and
        // not in the folders of the user who runs them.
        fixture::isolateUserFolders(m_home);
        // Each backup at the program's cost takes a second and 256 MiB.
        backup::setKeyCostOfNewFiles(backup::kLeastKeyCost);
        // Without a handler a message box would wait for a user and stop the run. Yes/No questions
        // get the test's m_answer; the other boxes get their first button, which closes them.
        ui::setMessageHandler([this](const ui::Message& m) {
            if (m.buttons == ui::Buttons::YesNo) {
                m_questions << m;
                return m_answer;
            }
            m_messages << m;
            return ui::firstButton(m.buttons);
        });
        m_keyring.install();
    }
    // QTest runs this before each test function and before each of its data rows.
    void init()
    {
        // Makes every answer timer still pending from the previous row give up.
        // restoreQuestionNo(), for example, schedules an answer that is not used.
        ++m_test;
        m_messages.clear();
        m_questions.clear();
        m_answer = ui::Answer::Yes;
        m_dialogs.clear();
        // Undoes what noKeyringAsksEachTime() sets. Emptying the secrets forgets the kept media
        // password, so a test that wants one must call backup::setMediaPassword() or have it
        // typed; passwordCancelled() counts on there being none.
        m_keyring.answers = true;
        m_keyring.secrets.clear();
    }

    void registered()
    {
        TestDatabase t("sqlite");
        backup::registerScreens(programOf(t));
        for (const char* name : {"frm_BackUpDB", "frm_RestoreDB"}) {
            // The caller owns the created screen, so the unique_ptr deletes it at the end of each
            // pass, before the database it was registered with goes.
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
        // The device name shown while the settings hold no other. Several tests below build their
        // file names from it.
        QCOMPARE(device->currentText(), "TibraBk");
        QCOMPARE(window.statusText(), "Please Select The One of Backup Option.");

        // The settings changed meanwhile: the next activation shows the new device.
        c.execute("INSERT INTO AppConfig (BackUpAlias) VALUES (?)", {"Clinic's Bk"});
        QEvent activate(QEvent::WindowActivate);
        // Sent by hand because a test run cannot count on the window system to activate the
        // window. The window reads the device name again when this event arrives.
        QApplication::sendEvent(&window, &activate);
        QCOMPARE(device->currentText(), "Clinic's Bk");

        // Both attempts go to the same dialog. The first is refused because "typo" does not match,
        // the second is accepted: one dialog, but two messages, the refusal and then the success.
        answerPasswordDialog({{m_password, "typo"}, {m_password, m_password}});
        click(&window, "cmd_Ok");
        QCOMPARE(m_dialogs.size(), 1);
        QCOMPARE(m_messages.size(), 2);
        QVERIFY(m_messages[0].text.contains("not the same"));
        const QString file = backup::devicePath(c, "Clinic's Bk");
        // The message names the file written.
        QCOMPARE(m_messages[1].text, "Backup of Accounts Data Base Completed Successfully\n\n"
                                     "The backup was written to \"" +
                                         QDir::toNativeSeparators(file) + "\".");
        QCOMPARE(m_messages[1].title, "ZK_Tibra");
        QCOMPARE(m_messages[1].icon, ui::Icon::Information);
        QVERIFY(!window.isVisible());
        QCOMPARE(backup::mediaPassword(), m_password);
        QVERIFY(QFileInfo(file).isFile());
        // The guard also removes the file when a later check fails, since a failing QCOMPARE or
        // QVERIFY returns from the test at that point.
        const auto cleanup = qScopeGuard([&] { QFile::remove(file); });
        QCOMPARE(c.commandTimeout(), backup::kNormalTimeout);

        // The password is kept: a second backup asks nothing.
        m_messages.clear();
        // The successful backup closed the window but did not destroy it, so the same object can
        // be shown again.
        window.show();
        click(&window, "cmd_Ok");
        // m_dialogs was not emptied with the messages, so a count still at 1 means that the second
        // backup opened no dialog.
        QCOMPARE(m_dialogs.size(), 1);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(
            m_messages[0].text.startsWith("Backup of Accounts Data Base Completed Successfully"));
    }

    void backUpRefused_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("message");
        // The device name becomes a file name in the backup folder. "../../outside" would lead out
        // of that folder and "C:Bk" carries a drive, so both are refused.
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
        // The name is checked before the password is asked for. No answer is scheduled in this
        // test, so a dialog would stay open and hold up the run.
        QVERIFY(m_dialogs.isEmpty());
    }

    // A backup that cannot be written is reported; the window stays open for another try.
    void backUpFails_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reason");
        for (const QString& e : testdb::engines()) {
            const QByteArray p = e.toLatin1() + ' ';
            QTest::newRow(p + "device name taken by a folder") << e << "folder"
                                                               << "it is a folder";
            QTest::newRow(p + "disk full") << e << "disk full"
                                           << "The disk is full: ";
        }
    }
    void backUpFails()
    {
        QFETCH(QString, engine);
        QFETCH(QString, cause);
        QFETCH(QString, reason);
        TestDatabase t(engine);
        // Kept beforehand so that the backup asks nothing and goes straight on to the failure
        // under test.
        backup::setMediaPassword(m_password);
        const QString file = backup::devicePath(t.connection(), "TibraBk");
        // The stage hook stays set after the test unless it is cleared, and it refers to the local
        // variable filled, so it must not last into the next row. The backup folder is removed
        // with it, including a folder planted under the device's name.
        const auto cleanup = qScopeGuard([&] {
            backup::setStageHook(nullptr);
            QDir(QFileInfo(file).absolutePath()).removeRecursively();
        });
        // Starts as true so that the "folder" rows, which set no hook, are not skipped below.
        bool filled = true;
        if (cause == "folder") {
            QVERIFY(QDir().mkpath(file)); // a folder holds the device's name
        } else {
            // The backup folder's disk is full from the backup file's first chunk on.
            backup::setStageHook([&filled](backup::Stage stage, const QString& workFile) {
                // Acts once the backup has reached its encrypting stage. Earlier stages therefore
                // run normally, and the error comes from writing the backup file itself.
                if (stage == backup::Stage::Encrypting)
                    filled = fixture::fillDiskUnder(workFile);
            });
        }
        backup::BackupWindow window(programOf(t));
        window.show();
        click(&window, "cmd_Ok");
        // Asked after the click because the hook runs during it. Where the full disk could not be
        // set up, the backup did not meet the failure this row is about, so the row is skipped and
        // not judged.
        if (!filled)
            QSKIP("the backup file cannot be pointed at a full device here");
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, "Error occured");
        QCOMPARE(m_messages[0].icon, ui::Icon::Critical);
        QVERIFY(m_messages[0].text.startsWith("The backup was not taken.\n\n"));
        QVERIFY2(m_messages[0].text.contains(reason), qPrintable(m_messages[0].text));
        QVERIFY2(!m_messages[0].text.contains("Unknown error"), qPrintable(m_messages[0].text));
        QVERIFY(!m_messages[0].text.contains(m_password));
        QVERIFY(window.isVisible());
        QVERIFY(window.findChild<QPushButton*>("cmd_Ok")->isEnabled());
        QCOMPARE(window.statusText(), "Please Select The One of Backup Option.");
        QCOMPARE(t.connection().commandTimeout(), backup::kNormalTimeout);
        // A failed backup leaves no partial file behind. The "folder" rows find just the folder
        // planted by the test, TibraBk.bak; the "disk full" rows find nothing, hidden files
        // included.
        QCOMPARE(QDir(QFileInfo(file).absolutePath())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 cause == "folder" ? QStringList{"TibraBk.bak"} : QStringList());
        QCOMPARE(fixture::workFolders(), QStringList());
    }

    // The lists, the pattern box, and a restore from a chosen file.
    void restore_data() { testdb::addEngineRows(); }
    void restore()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fixture::fill(c);
        // Two states are noted: before is what the backup holds, changed is what the restore
        // replaces. The restore must bring back the first, and restoring the safety copy the
        // second.
        const QStringList before = fixture::snapshot(c);
        QTemporaryDir place;
        const QString folder = place.filePath("Dr's backups");
        QVERIFY(QDir().mkpath(folder + "/older ones"));
        backup::backUpDatabase(c, folder + "/Monday copy.BAK", m_password);
        // Copies under other names give the pattern box something to sort out: one name that
        // "*.Bak*" matches by its longer ending and one that it does not match.
        for (const char* other : {"notes.txt", "old.bak1"})
            QVERIFY(QFile::copy(folder + "/Monday copy.BAK", folder + "/" + other));
        fixture::change(c);
        const QStringList changed = fixture::snapshot(c);
        // Starts with an empty backup folder, so that the one "Before restore" file found later is
        // certain to come from this restore.
        QDir(backup::backupFolder(c)).removeRecursively();
        QVERIFY(QDir().mkpath(backup::backupFolder(c)));

        int checks = 0; // the shell checks the restored database as at a log-in
        backup::ProgramConnection program = programOf(t);
        program.restored = [&checks] { ++checks; };
        backup::RestoreWindow window(program);
        window.show();
        QCOMPARE(window.windowTitle(), "* Restore Database Utility *");
        QCOMPARE(window.folder(), QDir::cleanPath(backup::backupFolder(c)));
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
        // Mouse events of a list go to its viewport, and visualItemRect() gives positions in the
        // viewport's coordinates. The item's centre is a point sure to hit it.
        QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(window.folder(), QDir::cleanPath(folder));
        auto names = [files] {
            QStringList list;
            for (int i = 0; i < files->count(); ++i)
                list << files->item(i)->text();
            return list;
        };
        // Upper and lower case do not matter to the pattern: "*.Bak*" finds both "Monday copy.BAK"
        // and "old.bak1" and leaves out notes.txt. The order counts too, as row 0 is chosen
        // further down.
        QCOMPARE(names(), (QStringList{"Monday copy.BAK", "old.bak1"}));
        QVERIFY(!folders->findItems("older ones", Qt::MatchEndsWith).isEmpty());
        // Setting the text is enough to filter the list again; Enter is not needed.
        pattern->setText("*.TXT");
        QCOMPARE(names(), QStringList{"notes.txt"});
        pattern->setText("*.Bak*");

        // No file is chosen yet, so a message is all that comes. The later check for exactly one
        // question also proves that none was asked here, as m_questions is not emptied in between.
        click(&window, "cmd_Restore");
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, "Please Select Backup File to Restore.");
        QCOMPARE(m_messages[0].title, "Backup Validation");
        QCOMPARE(m_messages[0].icon, ui::Icon::Information);

        m_messages.clear();
        files->setCurrentRow(0);
        QCOMPARE(window.backupPath(), folder + "/Monday copy.BAK");
        {
            // Gives the file a fixed date so that the question's text can be compared word for
            // word. It is set after the file was chosen, so the window must read the date when
            // Restore is pressed. Qt changes a file's time only while the file is open.
            QFile chosen(window.backupPath());
            QVERIFY(chosen.open(QIODevice::ReadWrite));
            QVERIFY(chosen.setFileTime(QDateTime(QDate(2024, 2, 29), QTime(9, 5)),
                                       QFileDevice::FileModificationTime));
        }
        // The password given to backUpDatabase() above was not kept, so the window has to ask for
        // it once.
        answerPasswordDialog({{m_password, m_password}});
        click(&window, "cmd_Restore");
        // Asked first, naming the file and its date; No is the default.
        QCOMPARE(m_questions.size(), 1);
        const ui::Message question = m_questions[0];
        QVERIFY2(question.text.startsWith("Restore the backup \"" +
                                          QDir::toNativeSeparators(folder + "/Monday copy.BAK") +
                                          "\" of 29-Feb-2024 09:05?"),
                 qPrintable(question.text));
        QVERIFY(question.text.contains("The current data will be replaced"));
        QCOMPARE(question.title, "Restore Database");
        QCOMPARE(question.icon, ui::Icon::Question);
        QCOMPARE(question.defaultButton, ui::Answer::No);
        QCOMPARE(m_dialogs.size(), 1);
        QCOMPARE(m_messages.size(), 1);
        // The replaced data is saved in the program's own backup folder, not beside the file that
        // was restored. Its name is made during the restore, so the test finds it by pattern.
        const QStringList kept = QDir(backup::backupFolder(c)).entryList({"Before restore *.bak"});
        QCOMPARE(kept.size(), 1);
        const QString safety = QDir(backup::backupFolder(c)).filePath(kept[0]);
        QCOMPARE(m_messages[0].text, "Restore Operation was Successful\n\nThe data it replaced was "
                                     "kept in \"" +
                                         QDir::toNativeSeparators(safety) +
                                         "\"; restoring that file undoes this restore.");
        QCOMPARE(m_messages[0].title, "Restore Database");
        QVERIFY(!window.isVisible());
        QCOMPARE(backup::mediaPassword(), m_password); // kept: it opened the backup
        QCOMPARE(fixture::snapshot(c), before);
        verifyOpen(c);
        QCOMPARE(checks, 1);

        // The wrong restore undone: the safety copy restored in a new window.
        m_messages.clear();
        backup::RestoreWindow undo(program);
        undo.show();
        // The new window opens in the backup folder, where the safety copy is the single file
        // listed. No password answer is scheduled: the password kept by the first restore opens
        // this file too.
        QCOMPARE(texts(undo.findChild<QListWidget*>("File")), kept);
        undo.findChild<QListWidget*>("File")->setCurrentRow(0);
        click(&undo, "cmd_Restore");
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].text.startsWith("Restore Operation was Successful"));
        QCOMPARE(fixture::snapshot(c), changed);
        QDir(backup::backupFolder(c)).removeRecursively();
    }

    // No to the question, or Enter on it: nothing is asked, kept or changed.
    void restoreQuestionNo_data() { testdb::addEngineRows(); }
    void restoreQuestionNo()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fixture::fill(c);
        QTemporaryDir place;
        backup::backUpDatabase(c, place.filePath("TibraBk.bak"), m_password);
        fixture::change(c);
        const QStringList changed = fixture::snapshot(c);
        const QString folder = backup::backupFolder(c);
        // With the backup folder gone, its absence after the click proves that no safety copy was
        // written.
        QDir(folder).removeRecursively();

        backup::RestoreWindow window(programOf(t));
        window.show();
        window.setFolder(place.path());
        window.findChild<QListWidget*>("File")->setCurrentRow(0);
        m_answer = ui::Answer::No;
        // Were the dialog opened by mistake, this answer would let the run go on to a plain
        // failure below and not hang.
        answerPasswordDialog({{m_password, m_password}}); // would restore, if it were asked
        click(&window, "cmd_Restore");
        QCOMPARE(m_questions.size(), 1);
        QCOMPARE(m_dialogs, QStringList());
        QCOMPARE(m_messages.size(), 0);
        QCOMPARE(fixture::snapshot(c), changed);
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(window.isVisible());
        verifyOpen(c);
    }

    // Where no keyring answers, the media password is kept nowhere: each backup and restore
    // asks for it and says why, the settings file never holds it, and the settings window
    // says that it cannot be kept.
    void noKeyringAsksEachTime()
    {
        m_keyring.answers = false;
        TestDatabase t("sqlite");
        db::Connection& c = t.connection();
        fixture::fill(c);
        const QString file = backup::devicePath(c, "TibraBk");
        const auto cleanup =
            qScopeGuard([&] { QDir(QFileInfo(file).absolutePath()).removeRecursively(); });
        backup::BackupWindow window(programOf(t));
        // The window closes after each backup and is shown again. The dialog count follows the
        // loop, 1 and then 2, because without a keyring the password typed for the first backup is
        // not there for the second.
        for (int backup = 1; backup <= 2; ++backup) {
            window.show();
            answerPasswordDialog({{m_password, m_password}});
            click(&window, "cmd_Ok");
            QCOMPARE(m_dialogs.size(), backup);
            QVERIFY(!window.isVisible());
        }
        fixture::change(c);
        backup::RestoreWindow restore(programOf(t));
        restore.show();
        restore.setFolder(QFileInfo(file).absolutePath());
        restore.findChild<QListWidget*>("File")->setCurrentRow(0);
        answerPasswordDialog({{m_password, m_password}});
        click(&restore, "cmd_Restore");
        // Two backups and one restore, each with a dialog of its own.
        QCOMPARE(m_dialogs.size(), 3);
        for (const QString& explanation : m_dialogs)
            QVERIFY2(explanation.contains("No keyring answers on this workstation"),
                     qPrintable(explanation));
        QVERIFY(m_messages.last().text.startsWith("Restore Operation was Successful"));
        // Neither the name of the entry nor the password itself may stand in the settings file: a
        // missing keyring must not make the program fall back on writing it there.
        QVERIFY(!fixture::settingsFileBytes().contains("BackupMediaPassword"));
        QVERIFY(!fixture::settingsFileBytes().contains(m_password.toUtf8()));
        QVERIFY(m_keyring.secrets.isEmpty());

        m_messages.clear();
        core::ApplicationConfigurationWindow settings;
        settings.show();
        click(&settings, "cmd_MediaPassword");
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].text.startsWith("No keyring answers on this workstation"));
        // Still 3: the settings window tells the user at once and does not ask for a password it
        // could not keep.
        QCOMPARE(m_dialogs.size(), 3);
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
            // The wrong password gives number 4 and a file that is no backup gives number 3. The
            // expected text is the start of the message, so both the number and the first words of
            // the reason are checked.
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
            // A genuine backup made with another password than the one kept below, so the file is
            // recognised but cannot be opened.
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
        answerPasswordDialog({}); // the password is asked again after Error# 4: cancelled
        click(&window, "cmd_Restore");
        // A file that is no backup is refused without asking, as no password could help. The
        // answer scheduled above then goes unused and lapses when the next row begins.
        QCOMPARE(m_dialogs.size(), file == "backup" ? 1 : 0);
        // A cancelled dialog leaves the kept password in place, though it did not open this file.
        QCOMPARE(backup::mediaPassword(), m_password);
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

    // The lists open in the folder where the program writes its backups, hidden folders
    // included, and the path box shows it.
    void startFolder_data() { testdb::addEngineRows(); }
    void startFolder()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        const QString folder = QDir::cleanPath(backup::backupFolder(c));
        QDir(folder).removeRecursively();
        const auto cleanup = qScopeGuard([&] { QDir(folder).removeRecursively(); });
        // Checked on sqlite alone, where the connection has a file path to compare with: with no
        // backup folder there yet, the window opens in the folder that holds the database file.
        if (engine == "sqlite") { // no backup yet: the folder it will be made in
            backup::RestoreWindow before(programOf(t));
            QCOMPARE(before.folder(), QFileInfo(c.filePath()).absolutePath());
        }
        backup::backUpDatabase(c, backup::devicePath(c, "TibraBk"), m_password);
        // A leading dot hides a folder on Unix, so finding it in the list shows that hidden
        // folders are listed.
        QVERIFY(QDir().mkpath(folder + "/.older"));

        backup::RestoreWindow window(programOf(t));
        window.show();
        QCOMPARE(window.folder(), folder);
        QCOMPARE(window.findChild<QLineEdit*>("txt_Path")->text(),
                 QDir::toNativeSeparators(folder));
        QCOMPARE(texts(window.findChild<QListWidget*>("File")), QStringList{"TibraBk.bak"});
        QVERIFY(texts(window.findChild<QListWidget*>("Dir")).contains(".older"));
    }

    // A typed folder is opened, a typed file chosen; a path that names nothing, or a file the
    // filter hides, is told and changes nothing.
    void typedPath_data()
    {
        // Paths below a throw-away place; a relative one is typed as it stands, from the
        // folder "Dr's backups".
        QTest::addColumn<QString>("typed");
        // A relative path is resolved from the folder the window shows. With "Dr's backups" open,
        // typing "older" must open "Dr's backups/older".
        QTest::addColumn<bool>("relative");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder") << "Dr's backups/older" << false << "Dr's backups/older"
                                << ""
                                << "";
        QTest::newRow("file") << "Dr's backups/Monday.BAK" << false << "Dr's backups"
                              << "Monday.BAK"
                              << "";
        QTest::newRow("relative") << "older" << true << "Dr's backups/older"
                                  << ""
                                  << "";
        // The expected folder is the one already open, with nothing chosen: a refused path moves
        // neither the folder nor the choice.
        QTest::newRow("missing") << "Dr's backups/nothing.bak" << false << "Dr's backups"
                                 << ""
                                 << "cannot be found";
        QTest::newRow("hidden by the filter") << "Dr's backups/notes.txt" << false << "Dr's backups"
                                              << ""
                                              << "does not match the filter";
    }
    void typedPath()
    {
        QFETCH(QString, typed);
        QFETCH(bool, relative);
        QFETCH(QString, folder);
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        TestDatabase t("sqlite");
        QTemporaryDir place;
        QVERIFY(QDir().mkpath(place.filePath("Dr's backups/older")));
        for (const char* name : {"Monday.BAK", "notes.txt"}) {
            // Opening for writing creates the file. It stays empty, which is enough here because
            // nothing is restored.
            QFile f(place.filePath(QString("Dr's backups/") + name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        backup::RestoreWindow window(programOf(t));
        window.show();
        window.setFolder(place.filePath("Dr's backups"));
        // Absolute paths are typed with the platform's own separators, as a user would type them;
        // folder() is compared in Qt's form, with forward slashes.
        typePath(&window, relative ? typed : QDir::toNativeSeparators(place.filePath(typed)));
        QCOMPARE(window.folder(), QDir::cleanPath(place.filePath(folder)));
        QCOMPARE(window.backupPath(),
                 chosen.isEmpty() ? QString() : QDir(window.folder()).filePath(chosen));
        QCOMPARE(m_messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(m_messages[0].text.contains(message), qPrintable(m_messages[0].text));
    }

    // When the kept media password does not open a backup (Error# 4), the password is asked
    // again; one that opens the backup is kept, a wrong one never is. The file is chosen by
    // typing its path.
    void retypedPassword_data()
    {
        QTest::addColumn<QString>("engine");
        // "wrong" followed by an empty entry means two dialogs: a password that fails, then a
        // cancel.
        QTest::addColumn<QStringList>("typed"); // one per dialog; empty cancels
        QTest::addColumn<bool>("restored");
        for (const QString& e : testdb::engines()) {
            const QByteArray p = e.toLatin1() + ' ';
            QTest::newRow(p + "the right one") << e << QStringList{"old one"} << true;
            QTest::newRow(p + "a wrong one, then cancelled")
                << e << QStringList{"wrong", ""} << false;
            QTest::newRow(p + "a wrong one, then the right one")
                << e << QStringList{"wrong", "old one"} << true;
        }
    }
    void retypedPassword()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, typed);
        QFETCH(bool, restored);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fixture::fill(c);
        const QStringList before = fixture::snapshot(c);
        QTemporaryDir place;
        const QString file = place.filePath("old.bak");
        backup::backUpDatabase(c, file, "old one");
        fixture::change(c);
        const QStringList changed = fixture::snapshot(c);
        backup::setMediaPassword(m_password);

        backup::RestoreWindow window(programOf(t));
        window.show();
        typePath(&window, QDir::toNativeSeparators(file));
        QCOMPARE(window.backupPath(), file);
        QList<Attempts> dialogs;
        // Each entry becomes a dialog of its own, unlike several attempts in one dialog. The
        // password is typed to the end each time and the dialog closes; it is the restore that
        // fails and leads to a new dialog.
        for (const QString& password : typed)
            dialogs << (password.isEmpty() ? Attempts{} : Attempts{{password, password}});
        answerPasswordDialogs(dialogs);
        click(&window, "cmd_Restore");

        QCOMPARE(m_dialogs.size(), typed.size());
        QStringList shown;
        // The first line alone tells an error number from a success; the rest of the text depends
        // on the file.
        for (const ui::Message& m : m_messages)
            shown << m.text.section('\n', 0, 0);
        // The kept password's try, then one for each password typed.
        QStringList expected(1 + typed.size() - typed.count(""), "Error# 4");
        if (restored)
            expected.last() = "Restore Operation was Successful";
        QCOMPARE(shown, expected);
        // No message may repeat a password. As "wrong" is one of those typed, the messages in
        // those rows may not contain that word in small letters either.
        for (const ui::Message& m : m_messages)
            for (const QString& password : typed + QStringList{m_password})
                QVERIFY(password.isEmpty() || !m.text.contains(password));
        // A password replaces the kept one after it has opened the backup, not when it is typed.
        // After a cancel the earlier password is still there.
        QCOMPARE(backup::mediaPassword(), restored ? QString("old one") : m_password);
        QCOMPARE(fixture::snapshot(c), restored ? before : changed);
        QCOMPARE(window.isVisible(), !restored);
        verifyOpen(c);
    }

    // The settings window changes the media password: asked twice, a mismatch refused.
    void settingsChangePassword_data()
    {
        // This is the type that Attempts names, written out in full, so QFETCH(Attempts, attempts)
        // finds a column of the same type.
        QTest::addColumn<QList<QPair<QString, QString>>>("attempts");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("asked twice") << Attempts{{"new one", "new one"}} << "new one"
                                     << QStringList{"The media password has been changed."};
        QTest::newRow("a mismatch refused, then typed again")
            << Attempts{{"new one", "new 1"}, {"new one", "new one"}} << "new one"
            << QStringList{"The password and its confirmation are not the same. Please type "
                           "them again.",
                           "The media password has been changed."};
        // One attempt is given and refused, so the dialog is still open when the attempts run out
        // and is cancelled with Escape. The password kept at the start remains.
        QTest::newRow("a mismatch refused, then cancelled")
            << Attempts{{"new one", "new 1"}} << m_password
            << QStringList{"The password and its confirmation are not the same. Please type "
                           "them again."};
    }
    void settingsChangePassword()
    {
        QFETCH(Attempts, attempts);
        QFETCH(QString, kept);
        QFETCH(QStringList, messages);
        backup::setMediaPassword(m_password);
        core::ApplicationConfigurationWindow window;
        window.show();
        auto* change = window.findChild<QPushButton*>("cmd_MediaPassword");
        QVERIFY(change);
        answerPasswordDialog(attempts);
        // Space presses the button that has the focus, so the dialog is opened here by keyboard
        // and not by mouse.
        change->setFocus();
        QTest::keyClick(change, Qt::Key_Space);
        QCOMPARE(m_dialogs.size(), 1);
        QStringList shown;
        for (const ui::Message& m : m_messages)
            shown << m.text;
        QCOMPARE(shown, messages);
        QCOMPARE(backup::mediaPassword(), kept);
    }

    // Both windows have no minimise or maximise box in the main window.
    void noMinimiseOrMaximiseBox()
    {
        TestDatabase t("sqlite");
        core::gConnection = t.connection();
        // Declared between the database and the main window, so the window is destroyed first,
        // then the global connection is reset, and the test database goes last. The next test then
        // finds no connection to a database that has gone.
        const auto cleanup = qScopeGuard([] { core::gConnection = db::Connection(); });
        backup::registerScreens(programOf(t));
        core::MainWindow main;
        main.show();
        for (const char* name : {"frm_BackUpDB", "frm_RestoreDB"}) {
            QWidget* screen = main.openScreen(name);
            QVERIFY2(screen, name);
            // The main window puts each screen into a sub-window, and the title bar buttons belong
            // to that frame and not to the screen itself.
            auto* frame = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
            QVERIFY(frame);
            QCOMPARE(frame->windowFlags() & Qt::WindowMinMaxButtonsHint, Qt::WindowFlags());
            // The window must still have its close box; taking away the other two must not remove
            // it as well.
            QVERIFY(frame->windowFlags() & Qt::WindowCloseButtonHint);
        }
    }

    // Cancelling the password question starts nothing.
    void passwordCancelled()
    {
        TestDatabase t("sqlite");
        backup::BackupWindow window(programOf(t));
        window.show();
        // No attempts, so the dialog is cancelled as soon as it is found.
        answerPasswordDialog({});
        click(&window, "cmd_Ok");
        QCOMPARE(m_dialogs.size(), 1);
        QVERIFY(m_messages.isEmpty());
        QVERIFY(window.isVisible());
        QVERIFY(!backup::hasMediaPassword());
        // Together with the empty message list this shows that the backup did not start: no file,
        // no report, and the window still open for another try.
        QVERIFY(!QFileInfo::exists(backup::devicePath(t.connection(), "TibraBk")));
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc file is included at the end
// because a class with Q_OBJECT defined in a .cpp file needs its generated code compiled after the
// class itself.
QTEST_MAIN(TestBackupWindows)
#include "tst_backupwindows.moc"
