// The program's own start and Shut Down end the process cleanly on both engines: the log-in
// window, the main window, Ctrl+W and Yes, and then exit status 0, with every database
// connection closed before the database layer goes. Each run is a process of its own (this
// executable again), since a fault at the very end shows only in the exit status.
#include "app/program.h"
#include "core/mainwindow.h"
#include "core/security.h"
#include "core/session.h"
#include "platform/login/users.h"
#include "platform/ui/messagebox.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

const char* const kRunProgram = "TIBRA_TEST_RUN_PROGRAM";
const QString kPassword = QStringLiteral("admin-pass");

void say(const QString& line)
{
    std::fputs(qPrintable(line + '\n'), stdout);
    std::fflush(stdout);
}

// As a user at the program: the log-in window, once it is the active window, filled in and
// OK clicked, then, once the main window has come up, Ctrl+W and Yes to the exit question. Runs as
// the program's application object is made, so that it waits on the program's own event loop.
void useTheProgram()
{
    ui::setMessageHandler([](const ui::Message& m) {
        say(QStringLiteral("message: ") + m.text);
        return m.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::firstButton(m.buttons);
    });
    auto* steps = new QTimer;
    steps->setInterval(50);
    QObject::connect(steps, &QTimer::timeout, [steps] {
        static int ticks = 0;
        static bool loggedIn = false;
        if (++ticks > 600) { // 30 seconds: give up with a status of our own
            steps->stop();
            say(QStringLiteral("gave up"));
            QCoreApplication::exit(3);
            return;
        }
        if (!loggedIn) {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() != QLatin1String("frmLogin") || !window->isActiveWindow())
                    continue;
                window->findChild<QLineEdit*>(QStringLiteral("txt_UserName"))->setText("admin");
                window->findChild<QLineEdit*>(QStringLiteral("txt_Password"))->setText(kPassword);
                loggedIn = true;
                say(QStringLiteral("logging in"));
                QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmd_OK")),
                                  Qt::LeftButton);
                return;
            }
            return;
        }
        core::MainWindow* main = core::mainWindow();
        if (!main || !main->isVisible() || !main->firstActivationDone())
            return;
        steps->stop();
        say(QStringLiteral("shutting down"));
        QApplication::setActiveWindow(main);
        QTest::keyClick(main, Qt::Key_W, Qt::ControlModifier);
    });
    QTimer::singleShot(0, steps, [steps] { steps->start(); });
}

} // namespace

class TestProgramExit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startAndShutDown_data() { testdb::addEngineRows(); }
    void startAndShutDown()
    {
        QFETCH(QString, engine);
        testdb::TestDatabase database(engine);
        login::setUpAdministrator(database.connection(), kPassword, core::rightsObjects());

        // The program's settings name the database, in a home of this run's own.
        QTemporaryDir home;
        QSettings settings(home.filePath(".config/Tibra/Tibra.conf"), QSettings::IniFormat);
        const QString target = database.target();
        const QString pg = QStringLiteral("postgresql:");
        settings.beginGroup("Connection");
        if (target.startsWith(pg)) {
            settings.setValue("Engine", "postgresql");
            settings.setValue("PostgresConnection", target.mid(pg.size()));
        } else {
            settings.setValue("Engine", "sqlite");
            settings.setValue("SqliteFile", database.connection().filePath());
        }
        settings.endGroup();
        settings.sync();

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kRunProgram, "1");
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(program.waitForStarted());
        const bool finished = program.waitForFinished(120000);
        const QString output =
            QString::fromLocal8Bit(program.readAll()) + QStringLiteral("(exit status %1, code %2)")
                                                            .arg(int(program.exitStatus()))
                                                            .arg(program.exitCode());
        QVERIFY2(finished, qPrintable(output));
        QVERIFY2(output.contains("shutting down"), qPrintable(output));
        QVERIFY2(program.exitStatus() == QProcess::NormalExit, qPrintable(output));
        QVERIFY2(program.exitCode() == 0, qPrintable(output));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kRunProgram)) {
        qAddPreRoutine(useTheProgram);
        return app::run(argc, argv);
    }
    QApplication application(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TestProgramExit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programexit.moc"
