#pragma once

// The whole program on a fresh clinic (SQLite unless another engine is named): every screen
// registered as at start-up, the administrator logged in, the main window shown and active,
// and message boxes recorded and answered with their first button.
#include "app/screens.h"
#include "core/mainwindow.h"
#include "core/screenregistry.h"
#include "core/security.h"
#include "core/session.h"
#include "platform/login/login.h"
#include "platform/login/users.h"
#include "platform/ui/messagebox.h"
#include "support/quickhash.h"
#include "support/testdb.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace programtest {

inline const QString kPassword = QStringLiteral("admin-pass");

class Program
{
public:
    explicit Program(QSize size = {1280, 1000}, const QString& engine = QStringLiteral("sqlite"))
        : database(engine, engine == QLatin1String("sqlite")
                               ? testdb::TestDatabase::Content::Empty
                               : testdb::TestDatabase::Content::Schema)
    {
        registerScreens();
        ui::setMessageHandler([this](const ui::Message& m) {
            messages << m;
            return ui::firstButton(m.buttons);
        });
        db::Connection& c = database.connection();
        if (engine == QLatin1String("sqlite"))
            copyNewClinic(database);
        else
            setUpClinic(c);
        component.setReLogin(true);
        component.useConnection(c);
        QString error;
        component.logIn(QStringLiteral("admin"), kPassword, &error);
        component.setReLogin(false);
        core::gLogin = &component;
        core::gConnection = c;
        main = std::make_unique<core::MainWindow>();
        main->resize(size);
        main->show();
        main->activateWindow();
        QTest::qWaitForWindowActive(main.get());
        QTRY_VERIFY(main->firstActivationDone());
    }
    ~Program()
    {
        main.reset();
        core::gLogin = nullptr;
        core::gConnection = db::Connection();
        ui::setMessageHandler(nullptr);
    }

    // Every screen of the program, registered once as at start-up.
    static void registerScreens()
    {
        static const bool registered = [] {
            app::registerAllScreens();
            return true;
        }();
        Q_UNUSED(registered);
    }

    // A test's table with a "screen" column and a row for every registered screen.
    static void addScreenRows()
    {
        QTest::addColumn<QString>("screen");
        registerScreens();
        for (const QString& screen : core::registeredScreens())
            QTest::newRow(qPrintable(screen)) << screen;
    }

    // A new clinic with its administrator, the rights of every screen given to it; the
    // password is hashed again at the least cost, as the real hash is deliberately slow.
    static void setUpClinic(db::Connection& c)
    {
        login::setUpAdministrator(c, kPassword, core::rightsObjects());
        c.execute(QStringLiteral("UPDATE LoginInfo SET PasswordHash = ? WHERE EmployeeCode = ?"),
                  {testsupport::quickPasswordHash(kPassword), login::kAdministratorCode});
    }

    // Makes the empty SQLite database a copy of a new clinic set up once for all programs.
    static void copyNewClinic(testdb::TestDatabase& database)
    {
        static const QTemporaryDir folder;
        static const QString clinic = [] {
            registerScreens();
            const QString file = folder.filePath(QStringLiteral("clinic.sqlite"));
            db::Connection c = db::Connection::open(file, db::Connection::OpenMode::Create);
            schema::install(c);
            setUpClinic(c);
            c.close();
            return file;
        }();
        db::Connection& c = database.connection();
        c.close();
        QFile::remove(database.target());
        if (!QFile::copy(clinic, database.target()))
            qFatal("the new clinic could not be copied to %s", qPrintable(database.target()));
        c = db::Connection::open(database.target());
    }

    // Opens a screen as its menu entry does; its child window becomes the active one.
    QWidget* open(const QString& name)
    {
        // A screen may close itself as it opens (a register it needs is empty).
        QPointer<QWidget> screen = main->openScreen(name);
        QCoreApplication::processEvents();
        return screen;
    }
    QMdiSubWindow* windowOf(const QWidget* screen) const
    {
        for (QMdiSubWindow* window : main->mdiArea()->subWindowList())
            if (window->widget() == screen)
                return window;
        return nullptr;
    }

    // A product in its group, category and unit, which the stock and patient-entry screens
    // need before they open.
    void addProduct()
    {
        db::Connection& c = database.connection();
        c.execute(
            "INSERT INTO GroupInfo (GroupCode, GroupTitle, Discontinue) VALUES (1, 'Tablets', 0)");
        const QVariant group = c.lastInsertId();
        c.execute("INSERT INTO CategoryInfo (CategoryCode, CategoryTitle, GroupID, Discontinue) "
                  "VALUES (1, 'Pain', ?, 0)",
                  {group});
        const QVariant category = c.lastInsertId();
        c.execute("INSERT INTO UnitsInfo (UnitTitle, Discontinue) VALUES ('Strip', 0)");
        const QVariant unit = c.lastInsertId();
        c.execute("INSERT INTO ProductsInfo (ProductCode, ProductTitle, GroupID, CategoryID, "
                  "UnitID, Discontinue, Opening) VALUES (101, 'Panadol', ?, ?, ?, 0, 10)",
                  {group, category, unit});
    }

    // The screen open in its child window; a skip when it declined to open here (a screen that
    // needs rows of another register first says so and closes).
    QWidget* openOrSkip(const QString& name)
    {
        QWidget* w = open(name);
        if (w && windowOf(w) && !w->isHidden())
            return w;
        const QString why =
            messages.isEmpty() ? QStringLiteral("no child screen") : messages.last().text;
        QTest::qSkip(qPrintable("not open: " + why), __FILE__, __LINE__);
        return nullptr;
    }

    testdb::TestDatabase database;
    login::Login component;
    std::unique_ptr<core::MainWindow> main;
    QList<ui::Message> messages;
};

} // namespace programtest
