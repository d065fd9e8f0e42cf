// The application shell: start-up, log-off and shut-down, the main window's dispatch,
// settings, users' rights, the company profile and the small windows.
#include "core/childscreen.h"
#include "core/companywindow.h"
#include "core/configwindow.h"
#include "core/mainwindow.h"
#include "core/menutree.h"
#include "core/screenregistry.h"
#include "core/security.h"
#include "core/services/formservices.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/smallwindows.h"
#include "core/startup.h"
#include "platform/login/users.h"
#include "support/modal.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

using testdb::TestDatabase;

namespace {

// Clinic stores the two users with these passwords and logInThrough types them, so a test names
// the constant on both sides and the two can't drift apart.
const QString kAdminPassword = QStringLiteral("admin-pass");
const QString kNursePassword = QStringLiteral("nurse-pass");

// A stand-in for a screen another area provides: it counts its Loads and keeps the rights
// text of the stock-in key, as a voucher screen would.
class FakeScreen : public QWidget, public core::RightsAware
{
public:
    // Each construction counts as one load under the screen's name. A test tells a screen brought
    // to the front (count stays 1) from one built again (count 2) by this number. The rights text
    // is read at once, so a new screen starts with the rights of the user then logged in.
    explicit FakeScreen(const QString& name)
    {
        setObjectName(name);
        ++loads()[name];
        applyRights();
    }
    // The text is worked out only when this runs, so after a change of user it stays as it was
    // until the main window calls this again. logOffToAnotherUser relies on that: a changed text
    // proves that the call was made.
    void applyRights() override
    {
        rights = core::GetRights(QStringLiteral("mnuStockInVoucher"), core::currentUserCode());
    }
    // The counts live in a function-local static, shared by all FakeScreen objects and kept for
    // the whole run. The reference lets the constructor add to them and init() clear them; without
    // that clearing, the loads of one test row would be counted in the next.
    static QHash<QString, int>& loads()
    {
        static QHash<QString, int> counts;
        return counts;
    }
    QString rights;
    // Set by shutDownAndClose to play a screen that won't close, for instance one with an
    // unfinished entry.
    bool refuseClose = false;

protected:
    // A close event arrives already accepted, so doing nothing lets the screen close; only the
    // refusing case has to act on the event.
    void closeEvent(QCloseEvent* event) override
    {
        if (refuseClose)
            event->ignore();
    }
};

// Collects the screens named by Action::Screen commands at any depth of the menu tree and adds
// those reached in other ways. initTestCase gives each name that has no registered screen a
// FakeScreen, so a screen missing here would have nothing to open when its key is dispatched.
QStringList dispatchedScreens()
{
    QStringList names;
    // A std::function rather than a plain auto lambda, because the body calls itself by name and
    // captures that name by reference.
    std::function<void(const QList<core::MenuEntry>&)> walk =
        [&](const QList<core::MenuEntry>& es) {
            for (const core::MenuEntry& e : es) {
                if (e.command.action == core::Action::Screen)
                    names << e.command.screen;
                walk(e.entries);
            }
        };
    walk(core::menuTree());
    names << "frm_PatientEntryVoucher"
          << "frm_OAVoucher";
    // The prescription key picks one of these by gDefaultPrescriptionVoucher and not by a fixed
    // screen name: settings 1 to 5 lead to frm_OAVoucher2 to frm_OAVoucher6, as prescriptionLayout
    // checks.
    for (int i = 2; i <= 6; ++i)
        names << QStringLiteral("frm_OAVoucher%1").arg(i);
    names.removeDuplicates();
    return names;
}

using testmodal::onNextModal;

// Fills in the log-in window and presses OK. The click is handled before this returns, so the
// caller can check the outcome on its next line. It serves both the start-up window, which isn't
// modal, and the modal one at log-off, where it has to run from an onNextModal callback. The three
// children must exist, as they are used without a check.
void logInThrough(QWidget* window, const QString& name, const QString& password)
{
    auto* user = window->findChild<QLineEdit*>("txt_UserName");
    user->setText(name);
    window->findChild<QLineEdit*>("txt_Password")->setText(password);
    window->findChild<QPushButton*>("cmd_OK")->click();
}

// Records every message box and answers it.
struct Boxes
{
    // The boxes in the order they came. A test may clear the list between steps to show that a
    // step raised none.
    QList<ui::Message> shown;
    // One answer for all boxes until the test changes it. The default Ok suits plain notices and
    // is turned into Yes for a Yes/No question, so a test has to set No itself to refuse one.
    ui::Answer answer = ui::Answer::Ok;
    Boxes()
    {
        // The handler is a process-wide hook that keeps a pointer to this object. Only the latest
        // Boxes receives messages, so a test creates one and keeps it in scope while boxes may
        // appear.
        ui::setMessageHandler([this](const ui::Message& m) {
            shown.append(m);
            return m.buttons == ui::Buttons::YesNo && answer == ui::Answer::Ok ? ui::Answer::Yes
                                                                               : answer;
        });
    }
    // Takes the hook away together with the object; otherwise the next message box would write
    // into a list that no longer exists.
    ~Boxes() { ui::setMessageHandler(nullptr); }
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
};

// A clinic database with the administrator and a nurse (user 2) whose only right is
// "ALLOWED, PRINT" on the stock-in vouchers, and the log-in component on it.
struct Clinic
{
    // Declared before the component on purpose: members are destroyed in reverse order, so the
    // log-in component goes first, while the database it was connected to is still there.
    TestDatabase database;
    login::Login component;
    // Sets up the users first, then connects the component and logs the administrator in, and only
    // then publishes both through the core globals. A test that creates a Clinic therefore starts
    // as the administrator and needs no log-in window.
    explicit Clinic(const QString& engine) : database(engine)
    {
        db::Connection& c = database.connection();
        login::setUpAdministrator(c, kAdminPassword, core::rightsObjects());
        // One letter for each rights object, "N" meaning nothing. Positions count from 1 and
        // string indexes from 0, so an object at position 12 has its letter at index 11. "E" is
        // the letter that GetRights turns into "ALLOWED, PRINT".
        QString letters(core::rightsObjects().size(), 'N');
        letters[stockInPosition() - 1] = 'E';
        // The code 2 is fixed here because the tests refer to the nurse by it, in UserCode() after
        // a log-off and in the GetRights calls of rights().
        login::saveUser(c, {2, "nurse", 0, letters}, kNursePassword);
        component.setReLogin(true);
        component.useConnection(c);
        QString error;
        component.logIn("admin", kAdminPassword, &error);
        component.setReLogin(false);
        // Calls such as GetRights and LoadConfiguration are given no connection, so the globals
        // have to point at this clinic before a test uses them. There is one set of globals: two
        // Clinic objects alive at once would take them from each other.
        core::gLogin = &component;
        core::gConnection = c;
    }
    // The body of a destructor runs before its members are destroyed, so the globals let go of the
    // component and the connection while both still exist, and no later test finds a dangling
    // pointer.
    ~Clinic()
    {
        core::gLogin = nullptr;
        core::gConnection = db::Connection();
    }
    // The position counted from 1, as the rights letters are numbered, or 0 when the key isn't
    // found. The constructor subtracts 1 without testing for 0, so the key must stay in
    // rightsObjects().
    static int stockInPosition()
    {
        const auto objects = core::rightsObjects();
        for (int i = 0; i < objects.size(); ++i)
            if (objects[i].key == "mnuStockInVoucher")
                return i + 1;
        return 0;
    }
};

// Shows the window and waits until its first-activation work is done, since the toolbar and focus
// checks depend on it. The QVERIFY macros need a void function and return only from this helper:
// after a failure here the calling test still runs on.
void activate(core::MainWindow& main)
{
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QTRY_VERIFY(main.firstActivationDone());
}

} // namespace

// Tests the shell through its public keys and object names. Qt Test calls initTestCase once, then
// init() before each test function and each of its data rows. Registered screens, handlers,
// settings and the core globals are process-wide, so a test that replaces one either puts it back
// or relies on init() or ~Clinic to do so. Screens that registerScreens() doesn't provide are
// played by FakeScreen.
class TestShell : public QObject
{
    Q_OBJECT

    int m_ends = 0;
    QStringList m_searches; // the search windows opened, by name and mode

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode turns the QStandardPaths locations to separate test folders. The organization
        // and application names below decide where a default QSettings object stores its values,
        // so the clear() in init() empties the test's own store and not that of an installed
        // program.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName("TibraTest");
        QCoreApplication::setApplicationName("TibraShellTest");
        core::registerScreens();
        // Names the program has registered itself are left alone, so the settings, company and
        // small windows are tested as they are. The lambda keeps its own copy of the name, as the
        // loop variable is gone by the time a screen is opened.
        for (const QString& name : dispatchedScreens())
            if (!core::isScreenRegistered(name))
                core::registerScreen(name, [name] { return new FakeScreen(name); });
        // Where the program would end, the test only counts. Control returns to the caller, so a
        // test can go on and check both that an end was asked for and how often.
        core::setEndProgramHandler([this] { ++m_ends; });
        // A search window opens nothing here but leaves its name followed by its mode:
        // frm_SearchWindowProducts opened in mode 1 is noted as "frm_SearchWindowProducts1".
        for (const QString name : {"frm_SearchWindowProducts", "frm_SearchWindowSystem"})
            core::registerSearchWindow(
                name, [this, name](int mode) { m_searches << name + QString::number(mode); });
    }
    // Puts back what earlier rows may have changed. The prescription setting matters beyond its
    // own test: the mnuPatientPrescription and PI rows expect frm_OAVoucher, which is the screen
    // for setting 0.
    void init()
    {
        QSettings().clear();
        m_ends = 0;
        FakeScreen::loads().clear();
        core::gDefaultPrescriptionVoucher = 0;
    }

    // ---- Start-up ----

    void startUpConnected()
    {
        // Supplies an existing database only. Main() must find it through the saved settings and
        // build its own log-in component, which is why gLogin is cleared before the call.
        Clinic clinic("sqlite");
        login::ConnectionSettings settings;
        settings.sqliteFile = clinic.database.target();
        settings.save();
        core::setOption("ShowMyToolBar", "1");
        core::gLogin = nullptr;
        Boxes boxes;

        // Returns with the log-in window open but not modal, so no onNextModal callback is needed
        // and the test itself logs in afterwards. The main window already exists at this point and
        // stays hidden until the log-in succeeds.
        core::Main();
        QVERIFY(core::gLogin && core::gLogin != &clinic.component);
        core::MainWindow* main = core::mainWindow();
        QVERIFY(main && !main->isVisible());
        QWidget* loginWindow = core::gLogin->LoginForm();
        QVERIFY(loginWindow->isVisible());
        QVERIFY(!loginWindow->isModal());
        logInThrough(loginWindow, "admin", kAdminPassword);
        QVERIFY(main->isVisible());
        // The state flag alone doesn't prove the size, so that is compared too. QWidget::screen()
        // is named in full because MainWindow has its own screen(name), which hides the inherited
        // one.
        QVERIFY(main->isMaximized());
        // The whole screen, also where no window manager maximises it.
        QCOMPARE(main->size(), main->QWidget::screen()->availableGeometry().size());
        // Caption, menu and toolbar are checked only after the first activation has been reported
        // done; the wait runs the event loop until then.
        main->activateWindow();
        QTRY_VERIFY(main->firstActivationDone());
        QVERIFY(main->windowTitle().startsWith(
            QString("Clinidesk < Version : %1 > - < Server :  ").arg(core::versionText())));
        // The caption names the database file in use.
        QVERIFY(
            main->windowTitle().contains(QFileInfo(clinic.database.target()).fileName() + " > "));
        QVERIFY(main->SmartMenu()->isVisible() && main->SmartMenu()->isEnabled());
        QVERIFY(main->Toolbar1()->isVisible());
        // The date is formatted in English whatever the locale of the machine: 4 March 2021 would
        // read "Thursday, 04 March, 2021".
        QCOMPARE(main->panelText(2),
                 QLocale(QLocale::English).toString(QDate::currentDate(), "dddd, dd MMMM, yyyy"));
        QVERIFY(!main->panelText(1).isEmpty());
        QVERIFY(!main->showsMainJpg());
        QCOMPARE(core::gConnection.filePath(),
                 QFileInfo(clinic.database.target()).absoluteFilePath());

        // A later activation changes nothing.
        main->setWindowTitle("changed");
        // The toolbar option and the caption are altered before a second activation event is sent
        // by hand. If the first-activation work ran again it would write the caption anew, and the
        // comparison below would fail.
        core::gShowMyToolBar = 0;
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(main, &activate);
        QCOMPARE(main->windowTitle(), QString("changed"));
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(m_ends, 0);

        // Main() leaves the main window, the splash window and the log-in component behind, and
        // the test has to delete them so that later tests don't meet them. The earlier check that
        // gLogin isn't the clinic's component matters here: that one is a member of clinic and
        // must not be deleted.
        delete main;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmSplash")
                delete w;
        delete core::gLogin;
        core::gLogin = &clinic.component;
    }

    // The saved settings name a file that isn't there, so the connection fails and the connection
    // window comes up. Cancelling it must give one message and one request to end.
    void startUpWithoutConnection()
    {
        QTemporaryDir dir;
        login::ConnectionSettings settings;
        settings.sqliteFile = dir.filePath("missing.sqlite");
        settings.save();
        Boxes boxes;
        // Has to be set before Main(), which doesn't return while the modal connection window is
        // open; the callback is what closes it.
        onNextModal([](QWidget* window) {
            QCOMPARE(window->objectName(), QString("frmConnection"));
            window->findChild<QPushButton*>("cmd_Cancel")->click();
        });
        core::Main();
        QCOMPARE(boxes.lastText(), QString(" Connection Cann't Established with the DB Server."));
        QCOMPARE(boxes.shown.last().title, ui::kApplicationTitle);
        QCOMPARE(boxes.shown.last().icon, ui::Icon::None);
        // The end handler only counts and returns, so Main() comes back here with its objects
        // still alive, and they are deleted as in the connected case.
        QCOMPARE(m_ends, 1);
        delete core::mainWindow();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmSplash")
                delete w;
        delete core::gLogin;
        core::gLogin = nullptr;
    }

    // ---- Log-off ----

    void logOffToAnotherUser_data() { testdb::addEngineRows(); }
    // Follows one open screen through changes of user: administrator to nurse, back again, and
    // then a cancelled log-in. The screen has to survive the change and take over the new user's
    // rights.
    void logOffToAnotherUser()
    {
        QFETCH(QString, engine);
        Clinic clinic(engine);
        core::setOption("ShowMyToolBar", "1");
        core::MainWindow main;
        activate(main);
        QVERIFY(main.Toolbar1()->isVisible());
        main.dispatchMenuKey("mnuStockInVoucher");
        // The cast holds only while frm_StockInVoucher is played by a FakeScreen, that is, while
        // registerScreens() doesn't register a screen of that name.
        auto* screen = static_cast<FakeScreen*>(main.screen("frm_StockInVoucher"));
        QVERIFY(screen);
        QCOMPARE(screen->rights, QString("ALLOWED, ADD NEW, EDIT, DELETE, PRINT"));
        const QString caption = main.windowTitle();

        int changed = 0;
        connect(&main, &core::MainWindow::userChanged, this, [&] { ++changed; });
        // The log-off opens a modal log-in window and returns only after it closes, so the answer
        // is arranged beforehand. The same holds for the two log-offs further down.
        onNextModal([](QWidget* window) { logInThrough(window, "nurse", kNursePassword); });
        main.dispatchMenuKey("mnuGeneral_Logoff");
        QCOMPARE(clinic.component.UserCode(), 2);
        // The nurse's rights string has "E" for the stock-in vouchers and "N" for the rest. With
        // that the menu is hidden and disabled, while the toolbar stays.
        QVERIFY(!main.SmartMenu()->isVisible());
        QVERIFY(!main.SmartMenu()->isEnabled());
        QVERIFY(main.Toolbar1()->isVisible());
        // The same pointer and a load count of 1 show that the screen was neither closed nor
        // rebuilt. Its text still went from full rights to "ALLOWED, PRINT", which only a new
        // applyRights() call can do.
        QCOMPARE(main.screen("frm_StockInVoucher"), screen);
        QCOMPARE(screen->rights, QString("ALLOWED, PRINT"));
        QCOMPARE(FakeScreen::loads().value("frm_StockInVoucher"), 1);
        QCOMPARE(main.windowTitle(), caption);
        QCOMPARE(changed, 1);
        QCOMPARE(m_ends, 0);

        // The toolbar still opens screens for a user without the menu.
        main.dispatchToolbarKey("AP");
        QVERIFY(main.screen("frm_Product"));

        // Back to the administrator, then a cancelled log-in ends the program.
        onNextModal([](QWidget* window) { logInThrough(window, "admin", kAdminPassword); });
        main.logOff();
        QVERIFY(main.SmartMenu()->isVisible());
        // Cancelling the log-in after a log-off leaves nobody logged in, so the program must ask
        // to end, and just once.
        onNextModal(
            [](QWidget* window) { window->findChild<QPushButton*>("cmd_Cancel")->click(); });
        main.logOff();
        QCOMPARE(m_ends, 1);
    }

    // ---- Dispatch ----

    void menuKeysOpenTheirScreens_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("screen");
        // Makes one row for each menu entry that opens a screen, whatever its depth, so a new
        // entry is tested without any change here. Separators and other commands are passed over.
        std::function<void(const QList<core::MenuEntry>&)> walk =
            [&](const QList<core::MenuEntry>& es) {
                for (const core::MenuEntry& e : es) {
                    if (e.command.action == core::Action::Screen)
                        QTest::newRow(qPrintable(e.key)) << e.key << e.command.screen;
                    walk(e.entries);
                }
            };
        walk(core::menuTree());
        // Added by hand. The prescription key has no fixed screen: it opens frm_OAVoucher here
        // because init() has set gDefaultPrescriptionVoucher to 0.
        QTest::newRow("mnuUtil_Company") << "mnuUtil_Company"
                                         << "frmCompanyInfo";
        QTest::newRow("mnuPatientPrescription") << "mnuPatientPrescription"
                                                << "frm_OAVoucher";
    }
    void menuKeysOpenTheirScreens()
    {
        QFETCH(QString, key);
        QFETCH(QString, screen);
        Clinic clinic("sqlite");
        core::MainWindow main;
        Boxes boxes;
        main.dispatchMenuKey(key);
        QWidget* opened = main.screen(screen);
        QVERIFY2(opened, qPrintable(key));
        QCOMPARE(main.openScreens(), QStringList{screen});
        // Again: brought to the front, not loaded again.
        main.dispatchMenuKey(key);
        QCOMPARE(main.screen(screen), opened);
        if (FakeScreen::loads().contains(screen))
            QCOMPARE(FakeScreen::loads().value(screen), 1);
    }

    void toolbarKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("screen");
        for (const core::ToolbarButton& b : core::toolbarButtons())
            if (b.command.action == core::Action::Screen)
                QTest::newRow(qPrintable(b.key)) << b.key << b.command.screen;
        // PI follows the prescription setting just as the menu key does, so it too is listed by
        // hand with the screen for setting 0.
        QTest::newRow("PI") << "PI"
                            << "frm_OAVoucher";
    }
    void toolbarKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, screen);
        Clinic clinic("sqlite");
        core::MainWindow main;
        QCOMPARE(main.Toolbar1()->actions().size(), 8);
        // This window is never shown or activated, so its toolbar is still hidden. Dispatching a
        // key must work regardless, as the next lines show.
        QVERIFY(main.Toolbar1()->isHidden());
        main.dispatchToolbarKey(key);
        QVERIFY(main.screen(screen));
        QCOMPARE(main.openScreens().size(), 1);
    }

    void unknownKeysDoNothing_data()
    {
        QTest::addColumn<QString>("key");
        // Among these are a separator's key, a toolbar key given to the menu (COA), and a real
        // menu key in small letters. The last shows that dispatch compares keys by case, unlike
        // GetRights, which finds a key in capitals as well.
        for (const char* k : {"mnuGeneralline0", "mnuUtilSecurityManagement", "mnu_General",
                              "mnupatientprescription", "", "COA", "nothing"})
            QTest::newRow(k) << QString(k);
    }
    void unknownKeysDoNothing()
    {
        QFETCH(QString, key);
        Clinic clinic("sqlite");
        core::MainWindow main;
        Boxes boxes;
        main.dispatchMenuKey(key);
        // Changing to small letters turns COA, a real toolbar key, into "coa", which must be
        // unknown. The toolbar therefore compares by case too.
        main.dispatchToolbarKey(key.toLower());
        QVERIFY(main.openScreens().isEmpty());
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(m_ends, 0);
    }

    void prescriptionLayout_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QString>("screen");
        QTest::newRow("0") << 0 << "frm_OAVoucher";
        // Settings 1 to 5 open the layout numbered one higher, so 3 opens frm_OAVoucher4. The
        // values on either side, 6 and -1, fall back to the plain frm_OAVoucher, as 0 does.
        for (int i = 1; i <= 5; ++i)
            QTest::newRow(qPrintable(QString::number(i)))
                << i << QStringLiteral("frm_OAVoucher%1").arg(i + 1);
        QTest::newRow("6") << 6 << "frm_OAVoucher";
        QTest::newRow("-1") << -1 << "frm_OAVoucher";
    }
    void prescriptionLayout()
    {
        QFETCH(int, setting);
        QFETCH(QString, screen);
        Clinic clinic("sqlite");
        core::MainWindow main;
        core::gDefaultPrescriptionVoucher = setting;
        main.dispatchMenuKey("mnuPatientPrescription");
        QCOMPARE(main.openScreens(), QStringList{screen});
        // The toolbar key leads to the screen the menu key has already opened, so the list must
        // still hold a single name.
        main.dispatchToolbarKey("PI");
        QCOMPARE(main.openScreens(), QStringList{screen});
    }

    void closedScreenLoadsAgain()
    {
        Clinic clinic("sqlite");
        core::MainWindow main;
        main.dispatchMenuKey("mnuDoseInfo");
        // A QPointer becomes null when its object is deleted. The test can thus check two things
        // separately: that the main window no longer lists the screen, and that the widget itself
        // is gone. Both are awaited, because they may happen only once the event loop runs.
        QPointer<QWidget> first = main.screen("frm_DoseInfo");
        QMdiSubWindow* window = main.mdiArea()->subWindowList().value(0);
        QVERIFY(window);
        window->close();
        QTRY_VERIFY(!main.screen("frm_DoseInfo"));
        QTRY_VERIFY(!first);
        main.dispatchMenuKey("mnuDoseInfo");
        QVERIFY(main.screen("frm_DoseInfo"));
        // Two loads: the closed screen wasn't kept and shown again but built anew.
        QCOMPARE(FakeScreen::loads().value("frm_DoseInfo"), 2);
    }

    void errorsWhileOpening()
    {
        Clinic clinic("sqlite");
        core::MainWindow main;
        Boxes boxes;
        // Registering a name again replaces its factory, which lets the test make an ordinary
        // screen fail. From the menu, the text of the database error itself is shown in a critical
        // box.
        core::registerScreen("frm_GroupInfo",
                             []() -> QWidget* { throw db::Error("no such table: GroupInfo"); });
        main.dispatchMenuKey("mnuGenralGroupInfo");
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].title, QString("Error occured"));
        QCOMPARE(boxes.shown[0].icon, ui::Icon::Critical);
        QCOMPARE(boxes.shown[0].text, QString("no such table: GroupInfo"));
        // From the toolbar, a failure gives a fixed text and title in an information box; the
        // exception's own text "x" must not appear.
        core::registerScreen("frm_SegmentsInfo",
                             []() -> QWidget* { throw std::runtime_error("x"); });
        main.dispatchToolbarKey("COA");
        QCOMPARE(boxes.shown.size(), 2);
        QCOMPARE(boxes.shown[1].text, QString(" Error Found in Main Form Tool Bar Buttons...."));
        QCOMPARE(boxes.shown[1].title, QString("Main Tool Bar Error"));
        QCOMPARE(boxes.shown[1].icon, ui::Icon::Information);
        QVERIFY(main.openScreens().isEmpty());
        core::registerScreen("frm_GroupInfo", [] { return new FakeScreen("frm_GroupInfo"); });
        core::registerScreen("frm_SegmentsInfo", [] { return new FakeScreen("frm_SegmentsInfo"); });
        QCOMPARE(m_ends, 0);
    }

    void windowCommands()
    {
        Clinic clinic("sqlite");
        core::MainWindow main;
        main.resize(1000, 700);
        main.show();
        Boxes boxes;
        main.dispatchMenuKey("mnuWinNew");
        QCOMPARE(boxes.shown.size(), 1);
        // English names whatever the locale, for example "Thursday 04-March-2021". Only the start
        // of the message is compared, since more text follows the date.
        const QString date =
            QLocale(QLocale::English).toString(QDate::currentDate(), "dddd dd-MMMM-yyyy");
        QVERIFY(boxes.lastText().startsWith(
            "Tibra Entery System\r\n \r\n Product Version : " + core::versionText() +
            " \r\n \r\n Current Date : " + date + " \r\n \r\n"));
        QCOMPARE(boxes.shown[0].icon, ui::Icon::Information);
        QCOMPARE(boxes.shown[0].title, ui::kApplicationTitle);

        main.dispatchMenuKey("mnuDoseInfo");
        main.dispatchMenuKey("mnuGenralCityInfo");
        // Vertical tiling puts the windows side by side: equal heights, different x. The
        // horizontal one further down stacks them: equal widths, different y.
        main.dispatchMenuKey("mnuwinvertical");
        const auto windows = main.mdiArea()->subWindowList();
        QCOMPARE(windows.size(), 2);
        QCOMPARE(windows[0]->height(), windows[1]->height());
        QVERIFY(windows[0]->x() != windows[1]->x());
        main.dispatchMenuKey("mnuwinhorizontal");
        QCOMPARE(windows[0]->width(), windows[1]->width());
        QVERIFY(windows[0]->y() != windows[1]->y());
        main.dispatchMenuKey("mnwincascade");
        main.dispatchMenuKey("mnuwinArrange");

        QString offered;
        // Replaces the printer dialog. The argument is the current default printer; a returned
        // name becomes the new default, and nullopt stands for a cancelled dialog, which leaves it
        // unchanged.
        core::MainWindow::setPrinterChooser([&](const QString& current) -> std::optional<QString> {
            offered = current;
            return QString("Ward Printer");
        });
        main.dispatchMenuKey("mnuSysDefaultPrinter");
        QCOMPARE(core::defaultPrinterName(), QString("Ward Printer"));
        core::MainWindow::setPrinterChooser([&](const QString& current) -> std::optional<QString> {
            offered = current;
            return std::nullopt;
        });
        // The toolbar takes the same path as the menu key. The chooser is offered the printer
        // chosen a moment ago, and after the cancel that name is still the default.
        main.dispatchToolbarKey("DP");
        QCOMPARE(offered, QString("Ward Printer"));
        QCOMPARE(core::defaultPrinterName(), QString("Ward Printer"));
        // The chooser is static and its lambda refers to the local variable offered, so it must be
        // removed before this function returns.
        core::MainWindow::setPrinterChooser(nullptr);
    }

    // Checks order, captions, shortcuts and fonts of the menu as built, and then triggers some of
    // its actions. Captions are compared letter for letter, with their spaces and spelling, so any
    // edit of a menu text has to be made here as well.
    void menuTreeAsShown()
    {
        Clinic clinic("sqlite");
        core::MainWindow main;
        QMenuBar* bar = main.SmartMenu();
        QCOMPARE(bar->objectName(), QString("SmartMenu"));
        QStringList tops;
        for (QAction* a : bar->actions())
            tops << a->text();
        QCOMPARE(tops, (QStringList{" &General ", " Transactions", " Utilities ", " Reports ",
                                    " Window "}));
        auto* logOff = bar->findChild<QAction*>("mnuGeneral_Logoff");
        QVERIFY(logOff);
        QCOMPARE(logOff->shortcut(), QKeySequence("Ctrl+L"));
        QCOMPARE(bar->findChild<QAction*>("mnuStockInVoucher")->shortcut(),
                 QKeySequence("Ctrl+Shift+I"));
        const QList<QAction*> transactions = bar->actions()[1]->menu()->actions();
        QCOMPARE(transactions.size(), 17);
        // The three detail screens follow the discharge sheet and a line, so the patient
        // screens stay together; each opens once however often it is chosen.
        QCOMPARE(transactions[4]->objectName(), QString("mnuPatientDS"));
        QVERIFY(transactions[5]->isSeparator());
        const QList<QPair<QString, QString>> details{
            {"mnuPatientBKVoucher", "Patient Backache Detail"},
            {"mnuPatientFRVoucher", "Patient Fracture Detail"},
            {"mnuPatientRAVoucher", "Patient Rheumatoid Arthritis Detail"}};
        for (int i = 0; i < details.size(); ++i) {
            QAction* entry = transactions[6 + i];
            QCOMPARE(entry->objectName(), details[i].first);
            QCOMPARE(entry->text(), details[i].second);
            entry->trigger();
            entry->trigger();
            // "mnuPatient" is ten characters long, so the two letters from index 10 tell the
            // screens apart: mnuPatientBKVoucher gives "BK" and so frm_BKVoucher.
            const QString name = QStringLiteral("frm_%1Voucher").arg(details[i].first.mid(10, 2));
            QCOMPARE(main.openScreens().count(name), 1);
            // Each round adds one screen although its entry is triggered twice: one open after the
            // first round, three after the last.
            QCOMPARE(main.openScreens().size(), 1 + i);
        }
        QVERIFY(transactions[9]->isSeparator());
        QCOMPARE(transactions[10]->objectName(), QString("mnuStockInVoucher"));
        // The patient-entry voucher closes Transactions, after the stock journal and a line.
        QCOMPARE(transactions[14]->objectName(), QString("mnuStockJournalVoucher"));
        QVERIFY(transactions[15]->isSeparator());
        QCOMPARE(transactions[16]->objectName(), QString("mnuPatientEntryVoucher"));
        QCOMPARE(transactions[16]->text(), QString("Patient Entry Voucher"));
        transactions[16]->trigger();
        QCOMPARE(main.openScreens().count("frm_PatientEntryVoucher"), 1);
        QVERIFY(bar->findChild<QAction*>("mnuDoctorInfo")->font().bold());
        QVERIFY(!bar->findChild<QAction*>("mnuPatientsInfo")->font().bold());
        QCOMPARE(bar->findChild<QAction*>("mnuPatientsInfo")->text(),
                 QString("Patients Ifnormation"));
        QCOMPARE(bar->findChild<QMenu*>("mnuSysAdvanceOptions")->title(),
                 QString("System Advance Options    "));
        // The search windows close System Advance Options after a line: one entry per mode,
        // each opening a new window of its kind in that mode, however often it is chosen.
        const QList<QAction*> advanced = bar->findChild<QMenu*>("mnuSysAdvanceOptions")->actions();
        QCOMPARE(advanced.size(), 3);
        QVERIFY(advanced[1]->isSeparator());
        QMenu* searches = advanced[2]->menu();
        QVERIFY(searches);
        QCOMPARE(searches->objectName(), QString("mnuSearchWindows"));
        QCOMPARE(searches->title(), QString("Search Windows"));
        QStringList captions;
        for (QAction* entry : searches->actions())
            captions << entry->text();
        QCOMPARE(captions,
                 (QStringList{"Products", "Parties (Type 1)", "Parties (Type 2)", "",
                              "Purchase Vouchers", "Purchase Return Vouchers", "Sales Vouchers",
                              "Sales Return Vouchers", "Stock Issue Vouchers",
                              "Stock Receive Vouchers", "Daily Sales Vouchers", "Net Cash Sales"}));
        const QStringList screensBefore = main.openScreens();
        m_searches.clear();
        // Triggered twice to show that, unlike a screen, a search window is opened anew each time:
        // the same name and mode must be noted twice.
        searches->actions()[1]->trigger();
        searches->actions()[1]->trigger();
        QCOMPARE(searches->actions()[7]->objectName(), QString("mnuSearchWindowSystem3"));
        // The voucher searches start at index 4 with mode 0, so the mode is the index less 4:
        // entry 7 opens mode 3 and entry 11 opens mode 7.
        searches->actions()[7]->trigger();
        searches->actions()[11]->trigger();
        QCOMPARE(m_searches, (QStringList{"frm_SearchWindowProducts1", "frm_SearchWindowProducts1",
                                          "frm_SearchWindowSystem3", "frm_SearchWindowSystem7"}));
        QCOMPARE(main.openScreens(), screensBefore);
        QCOMPARE(main.img_ToolBar().count(), 41);
        QVERIFY(!main.img_ToolBar().picture("AN").isNull());
        // Pictures can be fetched by key or by number. Number 41 with a count of 41 is the last
        // one, so the numbers start at 1.
        QCOMPARE(main.img_ToolBar().picture(41).size(), QSize(32, 32));
        for (const char* key :
             {"formGraphicsSmall", "formGraphicsLarge2", "formGraphicsLarge", "formGraphicsMedium2",
              "formGraphicsMedium", "formGraphicsMedium3", "reportGraphics"})
            QVERIFY(!main.img_Desktop().picture(QString(key)).isNull());
        auto* coa = main.Toolbar1()->findChild<QAction*>("COA");
        QVERIFY(coa);
        QCOMPARE(coa->text(), QString("Segments"));
        QCOMPARE(main.findChild<QAction*>("BDB")->toolTip(),
                 QString("Backup Database ( Ctrl + B )"));
        for (int i = 1; i <= 7; ++i)
            QVERIFY(main.findChild<QLabel*>(QString("sbStatusBarPanel%1").arg(i)));
    }

    // ---- Shut-down and closing ----

    void shutDownAndClose()
    {
        // There are two ways out with two different questions: the menu command asks straight
        // away, while closing the window first closes the open screens and asks only if all of
        // them agreed.
        Clinic clinic("sqlite");
        core::MainWindow main;
        main.show();
        Boxes boxes;
        boxes.answer = ui::Answer::No;
        main.dispatchMenuKey("mnu_General_ShutDown");
        QCOMPARE(boxes.lastText(), QString("Are You Sure You Want to Exit....."));
        QCOMPARE(boxes.shown.last().title, QString("Exit Confirmation"));
        QCOMPARE(boxes.shown.last().defaultButton, ui::Answer::Yes);
        QCOMPARE(m_ends, 0);

        // A screen that refuses to close stops the close: no question.
        main.dispatchMenuKey("mnuStockInVoucher");
        static_cast<FakeScreen*>(main.screen("frm_StockInVoucher"))->refuseClose = true;
        boxes.shown.clear();
        QVERIFY(!main.close());
        QVERIFY(boxes.shown.isEmpty());
        static_cast<FakeScreen*>(main.screen("frm_StockInVoucher"))->refuseClose = false;
        // close() returns false here as it did above, but for another reason: the screen has now
        // agreed to close and the question was answered No. The main window stays, yet its screens
        // are already gone.
        QVERIFY(!main.close());
        QCOMPARE(boxes.lastText(), QString("Are You Sure You Want To Exit....."));
        QTRY_VERIFY(main.openScreens().isEmpty());
        QCOMPARE(m_ends, 0);

        boxes.answer = ui::Answer::Yes;
        // With Yes the command asks for the end of the program once. The handler only counts, so
        // the window is still there and is destroyed with the test.
        main.dispatchMenuKey("mnu_General_ShutDown");
        QCOMPARE(m_ends, 1);
    }

    // ---- Settings ----

    void loadConfiguration_data() { testdb::addEngineRows(); }
    void loadConfiguration()
    {
        QFETCH(QString, engine);
        Clinic clinic(engine);
        db::Connection& c = clinic.database.connection();
        // Set to 1 beforehand, so that the 0 found after loading from empty tables proves that the
        // load wrote the value.
        core::gAutoPrint = 1;
        core::LoadConfiguration();
        QCOMPARE(core::gDefaultPrescriptionVoucher, 0);
        QCOMPARE(core::gAutoPrint, 0);
        // No profile stored: no name or address of the program's own.
        QCOMPARE(core::gCompanyName, QString());
        QCOMPARE(core::gLetterHeadFooter, QString());
        QCOMPARE(core::gToday, QDate::currentDate());
        // With no voucher stored, today stands in for the date of the first voucher.
        QCOMPARE(core::gFirstVoucherDate, QDate::currentDate());
        QCOMPARE(core::gShowMyToolBar, 0);

        // The margins are stored with decimals but held as whole numbers, a half going to the even
        // neighbour: 12.5 becomes 12 and 13.5 becomes 14. Ordinary rounding up would give 13 and
        // fail the check below.
        c.execute(
            "INSERT INTO AppConfig (DefaultPrescriptionVoucher, DefaultPrescriptionPrintStyle, "
            "TopMargin, BotMargin) VALUES (3, 7, 12.5, 13.5)");
        c.execute("INSERT INTO CompanyInfo (CompanyName, LetterHeadFooter) VALUES ('Shifa Clinic', "
                  "'Mall Road')");
        c.execute("INSERT INTO Voucher (VoucherNo, VoucherDate) VALUES ('X-1', ?)",
                  {QDate(2021, 3, 4)});
        core::setOption("ShowMyToolBar", "2");
        // Text that isn't a number counts as 0, whereas "2" is taken over as it is.
        core::setOption("ShowMySideToolBar", "abc");
        core::LoadConfiguration();
        QCOMPARE(core::gDefaultPrescriptionVoucher, 3);
        QCOMPARE(core::gDefaultPrescriptionPrintStyle, 7);
        QCOMPARE(core::gTopMargin, 12);
        QCOMPARE(core::gBotMargin, 14);
        QCOMPARE(core::gCompanyName, QString("Shifa Clinic"));
        QCOMPARE(core::gFirstVoucherDate, QDate(2021, 3, 4));
        QCOMPARE(core::gShowMyToolBar, 2);
        QCOMPARE(core::gShowMySideToolBar, 0);

        // A Null column keeps the value of the last load.
        c.execute("UPDATE AppConfig SET DefaultPrescriptionVoucher = NULL, TopMargin = NULL");
        // A Null and a new value in one row: the footer must keep "Mall Road" while the name
        // changes, so the rule works column by column and not for the row as a whole.
        c.execute("UPDATE CompanyInfo SET LetterHeadFooter = NULL, CompanyName = 'New Name'");
        core::LoadConfiguration();
        QCOMPARE(core::gDefaultPrescriptionVoucher, 3);
        QCOMPARE(core::gTopMargin, 12);
        QCOMPARE(core::gLetterHeadFooter, QString("Mall Road"));
        QCOMPARE(core::gCompanyName, QString("New Name"));
    }

    void settingsWindow_data() { testdb::addEngineRows(); }
    void settingsWindow()
    {
        QFETCH(QString, engine);
        Clinic clinic(engine);
        db::Connection& c = clinic.database.connection();
        core::MainWindow main;
        main.show();
        main.dispatchMenuKey("mnuUtilApplications");
        QWidget* w = main.screen("frm_ApplicationConfiguration");
        QVERIFY(w);
        auto* voucher = w->findChild<QComboBox*>("Cbo_DefaultPrescriptionVoucher");
        auto* apply = w->findChild<QPushButton*>("cmd_Apply");
        QCOMPARE(voucher->count(), 6);
        QCOMPARE(w->findChild<QComboBox*>("Cbo_DefaultPrescriptionPrintStyle")->count(), 11);
        // With no settings row stored nothing is chosen, and Apply stays off until something
        // changes.
        QCOMPARE(voucher->currentIndex(), -1);
        QVERIFY(!apply->isEnabled());
        voucher->setCurrentIndex(2);
        QVERIFY(apply->isEnabled());
        apply->click();
        QVERIFY(!apply->isEnabled());
        db::Recordset row = c.execute("SELECT * FROM AppConfig");
        // The first Apply creates the single row. It stores list indexes, so a list without a
        // choice is written as -1, and a box left untouched gets its default.
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.integer("DefaultPrescriptionVoucher"), 2);
        QCOMPARE(row.integer("DefaultPrescriptionPrintStyle"), -1);
        QCOMPARE(row.text("BackUpAlias"), QString("TibraBk"));
        QCOMPARE(row.number("TopMargin"), 0.0);
        // Apply also renews the global, so the choice counts at once without a new start.
        QCOMPARE(core::gDefaultPrescriptionVoucher, 2);

        // Margins take digits and one point after a digit; the alias is replaced by emptying it.
        auto* top = w->findChild<QLineEdit*>("txt_TopMargin");
        top->clear();
        // Typed key by key: "1", "a" refused, "2", ".", "5", the second "." refused, "-" refused,
        // "3". What remains is 12.53.
        QTest::keyClicks(top, "1a2.5.-3");
        QCOMPARE(top->text(), QString("12.53"));
        auto* alias = w->findChild<QLineEdit*>("txt_BackupAlias");
        // While the alias box holds text, a typed letter changes nothing. Once it is emptied a
        // letter is taken again, and an empty alias switches Apply off.
        QTest::keyClicks(alias, "x");
        QCOMPARE(alias->text(), QString("TibraBk"));
        alias->clear();
        QVERIFY(!apply->isEnabled());
        QTest::keyClicks(alias, "D");
        // insert() puts the rest in from code and sends no key events, since typed keys would be
        // refused after the first letter. The apostrophe also checks that the text reaches the
        // database intact.
        alias->insert("r's Bk");
        // A letter typed on the list must not move the choice, as a combo box would otherwise do
        // by searching its entries.
        QTest::keyClicks(voucher, "S");
        QCOMPARE(voucher->currentIndex(), 2);
        w->findChild<QPushButton*>("cmd_Ok")->click();
        QTRY_VERIFY(!main.screen("frm_ApplicationConfiguration"));
        row = c.execute("SELECT * FROM AppConfig");
        // Still one row: saving again updates the stored settings and adds no second set. The
        // table keeps 12.53 while the global is rounded to 13.
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.text("BackUpAlias"), QString("Dr's Bk"));
        QCOMPARE(row.number("TopMargin"), 12.53);
        QCOMPARE(core::gTopMargin, 13);

        // Opened again: the stored row; Cancel never saves.
        main.dispatchMenuKey("mnuUtilApplications");
        w = main.screen("frm_ApplicationConfiguration");
        QCOMPARE(w->findChild<QComboBox*>("Cbo_DefaultPrescriptionVoucher")->currentIndex(), 2);
        QCOMPARE(w->findChild<QLineEdit*>("txt_TopMargin")->text(), QString("12.53"));
        // The choice is changed only to give Cancel something to discard; the table must still
        // hold 2 afterwards.
        w->findChild<QComboBox*>("Cbo_DefaultPrescriptionVoucher")->setCurrentIndex(4);
        w->findChild<QPushButton*>("cmd_Close")->click();
        QCOMPARE(c.execute("SELECT * FROM AppConfig").integer("DefaultPrescriptionVoucher"), 2);
    }

    // ---- Rights ----

    void rights_data() { testdb::addEngineRows(); }
    // A user's rights are one letter per object, found by the object's position. New menu entries
    // must therefore not move the existing objects, or stored strings would give rights to the
    // wrong screens. The first half guards those positions; the second covers the windows that
    // write the object tables and scramble text.
    void rights()
    {
        QFETCH(QString, engine);
        Clinic clinic(engine);
        db::Connection& c = clinic.database.connection();
        const QString all = "ALLOWED, ADD NEW, EDIT, DELETE, PRINT";
        QCOMPARE(core::GetRights("mnuStockInVoucher", 1), all);
        QCOMPARE(core::GetRights("MNUSTOCKINVOUCHER", 1), all);
        for (const auto& extra : core::extraRightsObjects())
            QCOMPARE(core::GetRights(extra.key, 1), all);
        // The patient-entry voucher's menu entry takes no rights object of its own: its key has
        // the one object after the menu's, and the menu's objects end where they always did.
        QStringList keys;
        for (const auto& object : core::rightsObjects())
            keys << object.key;
        QCOMPARE(keys.count("mnuPatientEntryVoucher"), 1);
        // The key must lie among the extra objects at the end of the list. With 100 keys of which
        // 5 are extra, for example, its index has to be 95 or more.
        QVERIFY(keys.indexOf("mnuPatientEntryVoucher") >=
                keys.size() - int(core::extraRightsObjects().size()));
        QCOMPARE(keys[keys.indexOf("mnuStockJournalVoucher") + 1], QString("mnuUtiltities"));
        // The detail screens' entries take none at all: their screens ask the prescriptions'.
        for (const char* detail :
             {"mnuPatientBKVoucher", "mnuPatientFRVoucher", "mnuPatientRAVoucher"})
            QVERIFY(!keys.contains(detail));
        // Nor do the search windows', which ask no rights.
        QVERIFY(keys.filter("SearchWindow").isEmpty());
        QCOMPARE(keys[keys.indexOf("mnuProductGroupCategoryShifting") + 1],
                 QString("mnuCompanyInfoline"));
        QCOMPARE(c.execute("SELECT COUNT(*) FROM RightsObjects WHERE MenuName = ?",
                           {"mnuPatientEntryVoucher"})
                     .value(0)
                     .toInt(),
                 1);
        QCOMPARE(core::GetRights("mnuPatientEntryVoucher", 1), all);
        QCOMPARE(core::GetRights("mnuStockInVoucher", 2), QString("ALLOWED, PRINT"));
        // An object with the letter "N", an unknown user and an unknown key all give the same
        // NOTHING, so a caller can't tell them apart.
        QCOMPARE(core::GetRights("mnuDoseInfo", 2), QString("NOTHING"));
        QCOMPARE(core::GetRights("mnuStockInVoucher", 99), QString("NOTHING"));
        QCOMPARE(core::GetRights("noSuchKey", 1), QString("NOTHING"));
        // A short rights string gives no letter beyond its end, never a filler character.
        c.execute("UPDATE LoginInfo SET RightsString = ? WHERE EmployeeCode = 2",
                  {core::ScrambleText("QQ", 500)});
        // The stored string has letters for the first two objects only. mnu_General is the first
        // and gets "Q", every right; the stock-in vouchers lie beyond the end and get nothing,
        // although the scrambled text was padded to 500 characters.
        QCOMPARE(core::GetRights("mnu_General", 2), all);
        QCOMPARE(core::GetRights("mnuStockInVoucher", 2), QString("NOTHING"));
        QCOMPARE(core::GetRightsText("q"), all);
        QCOMPARE(core::GetRightsText(""), QString("NOTHING"));
        // Scrambling pads to the length asked for and unscrambling drops the padding again, so
        // "abc" comes back as three characters.
        QCOMPARE(core::UnscrambleText(core::ScrambleText("abc", 20)), QString("abc"));
        QCOMPARE(core::ScrambleText("abc", 20).size(), 20);

        // The builder numbers the menu again, separators included, the extra keys after it.
        c.execute("DELETE FROM sec_RightsObjects");
        core::MainWindow main;
        Boxes boxes;
        QWidget* builder = main.openScreen("frmCreateRightsObjects");
        builder->findChild<QPushButton*>("cmdStart")->click();
        QCOMPARE(boxes.lastText(), QString("All Rights Objects Created Successfully"));
        QCOMPARE(boxes.shown.last().title, QString("Rights Objects Created"));
        db::Recordset rs = c.execute("SELECT * FROM sec_RightsObjects ORDER BY ObjectId");
        QCOMPARE(rs.recordCount(), int(core::rightsObjects().size()));
        QCOMPARE(rs.integer("ObjectId"), 1);
        // The builder stores its texts scrambled, at a fixed length of 40 for the name, so they
        // are unscrambled before comparing. The caption keeps its "&" and its spaces.
        QCOMPARE(core::UnscrambleText(rs.text("ObjectName")), QString(" &General "));
        QCOMPARE(core::UnscrambleText(rs.text("MenuName")), QString("mnu_General"));
        QCOMPARE(core::UnscrambleText(rs.text("ObjectType")), QString("Form"));
        QCOMPARE(rs.text("ObjectName").size(), 40);
        // Two steps on is the third record, a separator. Separators take a number as well, which
        // keeps the numbering in step with rightsObjects().
        rs.moveNext();
        rs.moveNext();
        QCOMPARE(core::UnscrambleText(rs.text("MenuName")), QString("mnuGeneralline0"));
        QCOMPARE(core::GetRights("mnuPatientInfo", 1), all);
        // The second button fills the other table, RightsObjects, where the menu names are stored
        // as plain text.
        builder->findChild<QPushButton*>("Command1")->click();
        QCOMPARE(
            c.execute("SELECT MenuName FROM RightsObjects WHERE ObjectId = 2").text("MenuName"),
            QString("mnuGeneralDepartmentInfo"));

        QWidget* cruption = main.openScreen("frm_Cruption");
        QTest::keyClicks(cruption->findChild<QLineEdit*>("txt_String"), "Tibra");
        cruption->findChild<QPushButton*>("cmd_DE")->click();
        const QString scrambled = cruption->findChild<QLineEdit*>("txt_Result")->text();
        QCOMPARE(scrambled.size(), 20);
        // The scrambled result is fed back as input, so the two buttons are checked against each
        // other and no fixed scrambled text is needed.
        cruption->findChild<QLineEdit*>("txt_String")->setText(scrambled);
        cruption->findChild<QPushButton*>("cmd_Go")->click();
        QCOMPARE(cruption->findChild<QLineEdit*>("txt_Result")->text(), QString("Tibra"));
    }

    // ---- Company profile ----

    void companyProfile_data() { testdb::addEngineRows(); }
    void companyProfile()
    {
        QFETCH(QString, engine);
        Clinic clinic(engine);
        db::Connection& c = clinic.database.connection();
        core::MainWindow main;
        main.show();
        Boxes boxes;
        main.dispatchMenuKey("mnuCompanyInfo");
        QWidget* w = main.screen("frmCompanyInfo");
        // One button serves as both New and Save, and its caption tells which. With no profile
        // stored the window opens ready for an entry, so it reads "&Save" from the start.
        auto* save = w->findChild<QPushButton*>("cmd_New");
        auto* edit = w->findChild<QPushButton*>("cmd_Edit");
        auto* name = w->findChild<QPlainTextEdit*>("txt_CompanyName");
        auto* footer = w->findChild<QPlainTextEdit*>("txt_ReportFooter");
        auto* contact = w->findChild<QLineEdit*>("txt_ContactPerson");
        QCOMPARE(save->text(), QString("&Save"));
        QVERIFY(save->isEnabled() && !edit->isEnabled() && name->isEnabled());

        save->click();
        QCOMPARE(boxes.lastText(), QString("Company Name is missing..."));
        QCOMPARE(boxes.shown.last().icon, ui::Icon::Information);
        name->setPlainText("  Dr's Clinic  ");
        // Spaces alone count as missing, because texts are trimmed before they are checked. The
        // same trimming makes "  Dr's Clinic  " arrive in the table without its outer spaces.
        footer->setPlainText("   ");
        save->click();
        QCOMPARE(boxes.lastText(), QString("Company address or Report Footer is missing..."));
        QCOMPARE(c.execute("SELECT * FROM CompanyInfo").recordCount(), 0);
        footer->setPlainText("Jail Road, Lahore ");
        save->click();
        db::Recordset row = c.execute("SELECT * FROM CompanyInfo");
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.text("CompanyName"), QString("Dr's Clinic"));
        QCOMPARE(row.text("LetterHeadFooter"), QString("Jail Road, Lahore"));
        QCOMPARE(row.text("ContactName"), QString());
        // A successful save ends the entry: the boxes are locked, Edit becomes available and the
        // button turns back into New.
        QVERIFY(!save->isEnabled() && edit->isEnabled() && !name->isEnabled());
        QCOMPARE(save->text(), QString("&New"));

        edit->click();
        QVERIFY(name->isEnabled() && save->isEnabled());
        contact->setText("Ali");
        save->click();
        QCOMPARE(c.execute("SELECT * FROM CompanyInfo").text("ContactName"), QString("Ali"));
        // Saving after Edit changes the stored row; a second row would mean that it was inserted
        // again.
        QCOMPARE(c.execute("SELECT * FROM CompanyInfo").recordCount(), 1);

        // Another workstation changed the row meanwhile: nothing is overwritten.
        edit->click();
        // Written past the window, after Edit has read the row. The save must then notice the
        // difference, show one message, keep the other workstation's value and load it into the
        // window, which drops "Mine".
        c.execute("UPDATE CompanyInfo SET CompanyName = 'Changed Elsewhere'");
        name->setPlainText("Mine");
        const int before = int(boxes.shown.size());
        save->click();
        QCOMPARE(boxes.shown.size(), before + 1);
        QCOMPARE(c.execute("SELECT * FROM CompanyInfo").text("CompanyName"),
                 QString("Changed Elsewhere"));
        QCOMPARE(name->toPlainText(), QString("Changed Elsewhere"));
    }

    // A child screen keeps the program's keys; a screen that also installs them (as the
    // registers and voucher screens do) still moves once per Enter.
    void childScreenEnterMovesOnce()
    {
        core::ChildScreen screen;
        auto* first = new QLineEdit("one", &screen);
        auto* second = new QLineEdit("two", &screen);
        auto* third = new QLineEdit("three", &screen);
        new QVBoxLayout(&screen);
        for (QWidget* box : {first, second, third})
            screen.layout()->addWidget(box);
        // Installs the keys a second time on purpose. If both installations acted on one Enter,
        // the focus would jump from the first box to the third.
        services::installFormKeys(&screen);
        screen.show();
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), second);
        QCOMPARE(second->selectedText(), QString("two"));
        QTest::keyClick(second, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), third);
        // At the last control the focus stays.
        QTest::keyClick(third, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), third);
    }

    // Enter moves on in tab order and never puts a line break into the several-line boxes;
    // every box selects its whole text when it gets the focus; Esc closes.
    void companyProfileKeys()
    {
        Clinic clinic("sqlite");
        core::MainWindow main;
        activate(main);
        main.dispatchMenuKey("mnuCompanyInfo");
        QWidget* w = main.screen("frmCompanyInfo");
        auto* name = w->findChild<QPlainTextEdit*>("txt_CompanyName");
        auto* footer = w->findChild<QPlainTextEdit*>("txt_ReportFooter");
        auto* contact = w->findChild<QLineEdit*>("txt_ContactPerson");
        name->setPlainText("Shifa");
        footer->setPlainText("Jail Road");
        contact->setText("Ali");
        // Focus goes to another box first, so that the company name really receives the focus
        // next. The selection of its text depends on that change.
        contact->setFocus();
        name->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), name);
        QCOMPARE(name->textCursor().selectedText(), QString("Shifa"));
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), footer);
        QCOMPARE(footer->textCursor().selectedText(), QString("Jail Road"));
        // Shift+Enter, which would normally put a line break into such a box, must neither move
        // the focus nor alter the text. The text itself is compared at the end.
        QTest::keyClick(footer, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), footer);
        QTest::keyClick(footer, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), contact);
        QCOMPARE(contact->selectedText(), QString("Ali"));
        QTest::keyClick(contact, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->findChild<QPushButton*>("cmd_New"));
        QCOMPARE(name->toPlainText(), QString("Shifa"));
        QCOMPARE(footer->toPlainText(), QString("Jail Road"));
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!main.screen("frmCompanyInfo"));
    }

    // Enter moves on once; a margin box selects its whole text when it gets the focus.
    void settingsKeys()
    {
        Clinic clinic("sqlite");
        core::MainWindow main;
        activate(main);
        main.dispatchMenuKey("mnuUtilApplications");
        QWidget* w = main.screen("frm_ApplicationConfiguration");
        auto* alias = w->findChild<QLineEdit*>("txt_BackupAlias");
        auto* top = w->findChild<QLineEdit*>("txt_TopMargin");
        auto* bottom = w->findChild<QLineEdit*>("txt_BotMargin");
        alias->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), alias);
        QTest::keyClick(alias, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(),
                 w->findChild<QComboBox*>("Cbo_DefaultPrescriptionVoucher"));
        // The text is set before the focus arrives, because it is the arrival that selects it.
        top->setText("12.5");
        top->setFocus();
        QCOMPARE(top->selectedText(), QString("12.5"));
        QTest::keyClick(top, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), bottom);
        // Tab leaves a margin box as it leaves any box.
        top->setFocus();
        // Checked apart from Enter because a margin box filters its keys, and that filter must let
        // Tab through.
        QTest::keyClick(top, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), bottom);
    }

    // ---- Small windows ----

    void smallWindows()
    {
        Clinic clinic("sqlite");
        core::MainWindow main;
        activate(main);
        Boxes boxes;
        core::gCompanyName = "Shifa";
        core::gLetterHeadFooter = "";
        QWidget* about = main.openScreen("frm_About");
        QCOMPARE(about->findChild<QLabel*>("lbl_COMPANY")->text(), QString("Shifa"));
        QCOMPARE(about->findChild<QLabel*>("lblVersion")->text(), "Version " + core::versionText());
        QCOMPARE(about->windowTitle(), QString("About ZK_Tibra"));

        auto* tip = static_cast<core::TipWindow*>(main.openScreen("frmTip"));
        // Before a tips file has been loaded, the window shows its fixed text for a missing file.
        QCOMPARE(tip->findChild<QLabel*>("lblTipText")->text(), core::TipWindow::missingFileText());
        QCOMPARE(core::option("Show Tips at Startup").toString(), QString("1"));
        QTemporaryDir dir;
        QFile one(dir.filePath("one.txt"));
        QVERIFY(one.open(QIODevice::WriteOnly));
        one.write("Only tip\n");
        // Closing the file writes the buffered text to disk; LoadTips opens it by name and could
        // otherwise find it empty.
        one.close();
        QVERIFY(tip->LoadTips(one.fileName()));
        // With a single tip, Next has to come round to the same one each time and must not run
        // past the end of the list.
        for (int i = 0; i < 5; ++i) {
            tip->findChild<QPushButton*>("cmdNextTip")->click();
            QCOMPARE(tip->findChild<QLabel*>("lblTipText")->text(), QString("Only tip"));
        }
        // The click clears the box and the option is stored at once, with no button to confirm it.
        tip->findChild<QCheckBox*>("chkLoadTipsAtStartup")->click();
        QCOMPARE(core::option("Show Tips at Startup").toString(), QString("0"));
        QVERIFY(!tip->LoadTips(dir.filePath("none.txt")));
        QVERIFY(!tip->LoadTips(QString()));

        // Any value other than 0 counts as shown, so -1 ticks the box. Saving writes it back as 1,
        // both in the settings and in the global.
        core::gShowMyToolBar = -1;
        core::gShowMySideToolBar = 0;
        main.dispatchMenuKey("mnuShowToolBar");
        QWidget* reg = main.screen("frm_RegistryConfigration");
        QVERIFY(reg->findChild<QCheckBox*>("Chk_ShowMainToolBar")->isChecked());
        QVERIFY(!reg->findChild<QCheckBox*>("Chk_ShowMySideToolBar")->isChecked());
        reg->findChild<QPushButton*>("cmd_Transfer")->click();
        QCOMPARE(boxes.lastText(), QString("Registry Configurations Saved Successfully"));
        // Saving shows the toolbar in the open main window straight away and then closes the
        // settings screen, which is awaited at the end.
        QVERIFY(main.Toolbar1()->isVisible());
        QCOMPARE(core::option("ShowMyToolBar").toString(), QString("1"));
        QCOMPARE(core::gShowMyToolBar, 1);
        QTRY_VERIFY(!main.screen("frm_RegistryConfigration"));
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
