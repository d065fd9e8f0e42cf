// Switching databases at a log-off: the open screens hold the records and keys of the
// database they were opened on, so they are closed (each through its own close guard) before
// another database is used; the same database again keeps them.
#include "app/screens.h"
#include "core/mainwindow.h"
#include "core/security.h"
#include "core/session.h"
#include "platform/login/users.h"
#include "support/testdb.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>

using testdb::TestDatabase;

namespace {

const QString kPassword = QStringLiteral("admin-pass");

// Runs a step on the modal window of that name once it is the active one.
void onModal(const QString& name, std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == name) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

// A clinic database with the administrator and one voucher for one patient; both
// databases of a test get key 1 for their voucher.
struct Clinic
{
    TestDatabase database;
    explicit Clinic(const QString& engine, const QString& patient) : database(engine)
    {
        db::Connection& c = database.connection();
        login::setUpAdministrator(c, kPassword, core::rightsObjects());
        c.execute(QStringLiteral("INSERT INTO PatientsInfo (PatientID, PatientName, Age, Gender, "
                                 "NICNo, PhoneNo, Address, LoginID) "
                                 "VALUES (1, ?, 40, 1, 'N-1', '0300', 'Street 1', 1)"),
                  {patient});
        c.execute(QStringLiteral("INSERT INTO Voucher (VoucherNo, VoucherDate, VoucherType, "
                                 "AddressID, PatientID, Amount, Revisit, PanelCase, "
                                 "PhysioCharges, POPCharges, DressingCharges, Remarks, DoctorID) "
                                 "VALUES ('OA-1', ?, 'OA', 1, 1, 100, 7, 0, 0, 0, 0, '', 1)"),
                  {QDate(2024, 1, 5)});
    }
    qint64 count(const QString& table)
    {
        return database.connection()
            .execute(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table))
            .value(0)
            .toLongLong();
    }
};

// In the connection window: the other database's file or connection string, then OK.
void chooseDatabase(QWidget* window, const QString& target)
{
    const QString pg = QStringLiteral("postgresql:");
    if (target.startsWith(pg)) {
        window->findChild<QRadioButton*>(QStringLiteral("opt_PostgreSQL"))->setChecked(true);
        window->findChild<QLineEdit*>(QStringLiteral("txt_ConnectionString"))
            ->setText(target.mid(pg.size()));
    } else {
        window->findChild<QRadioButton*>(QStringLiteral("opt_SQLite"))->setChecked(true);
        window->findChild<QLineEdit*>(QStringLiteral("txt_DatabaseFile"))->setText(target);
    }
    window->findChild<QPushButton*>(QStringLiteral("cmd_OK"))->click();
}

// A log-off that goes through "Database..." to target before logging in as the
// administrator again. What the connection window says last is kept in refusal.
void logOffTo(core::MainWindow& main, const QString& target, QString* refusal)
{
    onModal(QStringLiteral("frmLogin"), [target, refusal](QWidget* login) {
        onModal(QStringLiteral("frmConnection"), [target, refusal](QWidget* window) {
            chooseDatabase(window, target);
            if (window->isVisible()) { // the database was not changed
                *refusal = window->findChild<QLabel*>(QStringLiteral("lbl_Message"))->text();
                window->findChild<QPushButton*>(QStringLiteral("cmd_Cancel"))->click();
            }
        });
        login->findChild<QPushButton*>(QStringLiteral("cmd_Database"))->click();
        login->findChild<QLineEdit*>(QStringLiteral("txt_UserName"))->setText("admin");
        login->findChild<QLineEdit*>(QStringLiteral("txt_Password"))->setText(kPassword);
        login->findChild<QPushButton*>(QStringLiteral("cmd_OK"))->click();
    });
    main.logOff();
}

} // namespace

class TestDatabaseSwitch : public QObject
{
    Q_OBJECT

    QStringList m_messages;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName("TibraTest");
        QCoreApplication::setApplicationName("TibraSwitchTest");
        app::registerAllScreens();
        core::setEndProgramHandler([] {});
        ui::setMessageHandler([this](const ui::Message& m) {
            m_messages << m.text;
            return m.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
        });
    }
    void init()
    {
        QSettings().clear();
        m_messages.clear();
    }

    void switchClosesScreens_data() { testdb::addEngineRows(); }
    void switchClosesScreens()
    {
        QFETCH(QString, engine);
        Clinic first(engine, QStringLiteral("Ali"));
        Clinic second(engine, QStringLiteral("Bano"));
        login::Login component;
        component.setReLogin(true);
        QVERIFY(component.useConnection(first.database.connection()));
        QString error;
        QVERIFY2(component.logIn("admin", kPassword, &error), qPrintable(error));
        component.setReLogin(false);
        core::gLogin = &component;
        core::gConnection = first.database.connection();

        core::MainWindow main;
        main.show();
        QTRY_VERIFY(main.firstActivationDone());
        QWidget* voucher = main.openScreen(QStringLiteral("frm_OAVoucher"));
        QVERIFY(voucher);
        QVERIFY(main.openScreen(QStringLiteral("frm_DepartmentInfo")));
        const auto patientName = [&main] {
            return main.screen(QStringLiteral("frm_OAVoucher"))
                ->findChild<QWidget*>(QStringLiteral("dbc_Patient"))
                ->property("currentText")
                .toString();
        };
        QCOMPARE(patientName(), QStringLiteral("Ali"));

        // An entry in progress refuses to close: the switch is abandoned and the screen keeps
        // the first database.
        QTest::mouseClick(voucher->findChild<QPushButton*>(QStringLiteral("cmd_Edit")),
                          Qt::LeftButton);
        QString refusal;
        logOffTo(main, second.database.target(), &refusal);
        QVERIFY(m_messages.contains(QStringLiteral("Current Entry Must be Save or Cancel ? ")));
        QVERIFY2(refusal.contains(QStringLiteral("not changed")), qPrintable(refusal));
        QCOMPARE(main.screen(QStringLiteral("frm_OAVoucher")), voucher);
        QCOMPARE(component.Connection().databaseName(), first.database.connection().databaseName());

        // Choosing the same database again keeps the screens.
        refusal.clear();
        logOffTo(main, first.database.target(), &refusal);
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        QCOMPARE(main.screen(QStringLiteral("frm_OAVoucher")), voucher);

        // Once the entry is cancelled ("&Cancel" on the Close button) the switch closes every
        // screen; reopened, they show the second database, whose rows nothing touched.
        QTest::mouseClick(voucher->findChild<QPushButton*>(QStringLiteral("cmd_Close")),
                          Qt::LeftButton);
        logOffTo(main, second.database.target(), &refusal);
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        QTRY_VERIFY(main.openScreens().isEmpty());
        QCOMPARE(core::gConnection.databaseName(), second.database.connection().databaseName());
        QVERIFY(main.windowTitle().contains(second.database.connection().databaseName()));
        QVERIFY(main.openScreen(QStringLiteral("frm_OAVoucher")));
        QCOMPARE(patientName(), QStringLiteral("Bano"));
        QCOMPARE(second.count(QStringLiteral("Voucher")), 1);
        QCOMPARE(first.count(QStringLiteral("Voucher")), 1);

        main.mdiArea()->closeAllSubWindows();
        core::gLogin = nullptr;
        core::gConnection = db::Connection();
    }
};

QTEST_MAIN(TestDatabaseSwitch)
#include "tst_databaseswitch.moc"
