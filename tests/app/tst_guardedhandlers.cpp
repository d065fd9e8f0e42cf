// No database failure ends the program: the handlers of keys, typed text, leaving a code box,
// Go, the navigator and Show meet a database that went away (or a text it cannot take) while
// a user works. Each shows "Error occured", and the program and the entry on screen go on.
// The program's own application object runs the event loop, as in the program.
#include "core/application.h"
#include "shell/program.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

using programtest::Program;

namespace {

// Makes every statement of the program's connection fail while it lives, as a database that
// went away and cannot be reached again: on SQLite the file is closed and its place taken by
// a folder; on PostgreSQL the session is ended and the database takes no new one. When it
// goes the database is back and the connection works again.
class Outage
{
public:
    explicit Outage(testdb::TestDatabase& database)
        : m_connection(database.connection()), m_path(m_connection.filePath())
    {
        if (m_connection.engine() == db::Engine::SQLite) {
            m_connection.close();
            QVERIFY(QFile::rename(m_path, m_path + ".away"));
            QVERIFY(QDir().mkdir(m_path));
            return;
        }
        // From the server's maintenance database: a database cannot refuse its own sessions.
        m_admin = db::Connection::openPostgres(qEnvironmentVariable("TIBRA_TEST_PG"));
        const int pid = m_connection.execute("SELECT pg_backend_pid()").value(0).toInt();
        m_admin.execute(allowConnections(false));
        m_admin.execute("SELECT pg_terminate_backend(?)", {pid});
        QDeadlineTimer deadline(10000);
        while (m_admin.execute("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {pid})
                   .value(0)
                   .toInt() > 0) {
            QVERIFY(!deadline.hasExpired());
            QTest::qWait(20);
        }
    }
    ~Outage()
    {
        if (m_connection.engine() == db::Engine::SQLite) {
            QDir().rmdir(m_path);
            QFile::rename(m_path + ".away", m_path);
        } else {
            m_admin.execute(allowConnections(true));
            m_admin.close();
        }
        if (!m_connection.isOpen())
            m_connection.reopen();
    }

private:
    QString allowConnections(bool allow) const
    {
        return QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
            .arg(m_connection.databaseName(), allow ? "true" : "false");
    }

    db::Connection m_connection;
    QString m_path;
    db::Connection m_admin;
};

// Two patients and two products, so that the screens have records to move between and codes to
// find.
void addClinicRows(db::Connection& c)
{
    for (int id : {1, 2})
        c.execute("INSERT INTO PatientsInfo (PatientID, PatientName, Age, Gender, NICNo, "
                  "PhoneNo, Address, LoginID) VALUES (?, ?, 40, 1, '', '', '', 1)",
                  {id, id == 1 ? "Ali" : "Bano"});
    c.execute("INSERT INTO GroupInfo (GroupID, GroupCode, GroupTitle, Discontinue) "
              "VALUES (1, 1, 'Tablets', 0)");
    c.execute("INSERT INTO CategoryInfo (CategoryID, GroupID, CategoryCode, CategoryTitle, "
              "Discontinue) VALUES (1, 1, 1, 'Pain', 0)");
    c.execute("INSERT INTO UnitsInfo (UnitID, UnitTitle, Scale) VALUES (1, 'Tab', 1)");
    c.execute("INSERT INTO ProductsInfo (ProductID, ProductCode, ProductTitle, GroupID, "
              "CategoryID, UnitID, Discontinue) VALUES (1, 11, 'Panadol', 1, 1, 1, 0), "
              "(2, 12, 'Brufen', 1, 1, 1, 0)");
}

template <class T = QWidget> T* control(QWidget* screen, const char* name)
{
    T* found = screen->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no control %s", name);
    return found;
}

// The line edit a user types into: the box itself, or a pick list's text.
QLineEdit* lineOf(QWidget* screen, const char* name)
{
    QWidget* box = control(screen, name);
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line;
    return box ? box->findChild<QLineEdit*>() : nullptr;
}

void click(QWidget* screen, const char* button)
{
    QTest::mouseClick(control<QPushButton>(screen, button), Qt::LeftButton);
}

void typeInto(QWidget* screen, const char* box, const QString& text)
{
    QLineEdit* line = lineOf(screen, box);
    line->setFocus();
    QTest::keyClicks(line, text);
}

const QString kNul = QStringLiteral("Al") + QChar(0) + QStringLiteral("i");

// A text the database cannot take in a box, then a key typed after it. A paste drops the NUL
// before any handler sees it, so the text is put in the box directly.
void keyAfterNul(QWidget* screen, const char* box)
{
    QLineEdit* line = lineOf(screen, box);
    line->setFocus();
    line->setText(kNul);
    QTest::keyClicks(line, "x");
}

// A handler as a user meets it: the screen, what the user does before anything fails, whether
// the database goes away or only the typed text is one it cannot take, what the user then
// does, and the box whose text must still be there afterwards with that text.
struct Case
{
    const char* screen;
    std::function<void(QWidget*)> before;
    bool outage;
    std::function<void(QWidget*)> act;
    const char* keptBox;
    QString keptText;
};

const QMap<QString, Case>& cases()
{
    static const QMap<QString, Case> all{
        {"patient register: a key after a NUL in the name",
         {"frm_PatientsInfo", [](QWidget* s) { click(s, "cmd_New"); }, false,
          [](QWidget* s) { keyAfterNul(s, "dbc_Patient"); }, "dbc_Patient", kNul + "x"}},
        {"discharge sheet: a key after a NUL in the name",
         {"frm_DSVoucher", [](QWidget* s) { click(s, "cmd_New"); }, false,
          [](QWidget* s) { keyAfterNul(s, "dbc_Patient"); }, "dbc_Patient", kNul + "x"}},
        {"prescription list layout: a key after a NUL in the name",
         {"frm_OAVoucher3", [](QWidget* s) { click(s, "cmd_New"); }, false,
          [](QWidget* s) { keyAfterNul(s, "dbc_Patient"); }, "dbc_Patient", kNul + "x"}},
        {"patient register: a name typed",
         {"frm_PatientsInfo", [](QWidget* s) { click(s, "cmd_New"); }, true,
          [](QWidget* s) { typeInto(s, "dbc_Patient", "Zu"); }, "dbc_Patient", "Zu"}},
        {"discharge sheet: a name typed",
         {"frm_DSVoucher", [](QWidget* s) { click(s, "cmd_New"); }, true,
          [](QWidget* s) { typeInto(s, "dbc_Patient", "Zu"); }, "dbc_Patient", "Zu"}},
        {"patient register: Enter on a patient number",
         {"frm_PatientsInfo",
          {},
          true,
          [](QWidget* s) {
              QLineEdit* id = lineOf(s, "txt_PatientID");
              id->setFocus();
              id->selectAll();
              QTest::keyClicks(id, "1");
              QTest::keyClick(id, Qt::Key_Return);
          },
          "txt_PatientID",
          "1"}},
        {"patient register: the navigator",
         {"frm_PatientsInfo", {}, true, [](QWidget* s) { click(s, "cmd_Previous"); }, nullptr, {}}},
        {"prescription: Go",
         {"frm_OAVoucher",
          {},
          true,
          [](QWidget* s) {
              typeInto(s, "txt_VNo", "7");
              click(s, "cmd_GO");
          },
          "txt_VNo",
          "7"}},
        {"product report: a product code typed and left",
         {"frm_rpt_ProductsReport",
          {},
          true,
          [](QWidget* s) {
              typeInto(s, "txt_PCode", "11");
              QTest::keyClick(lineOf(s, "txt_PCode"), Qt::Key_Tab);
          },
          "txt_PCode",
          "11"}},
        {"product report: Show",
         {"frm_rpt_ProductsReport",
          {},
          true,
          [](QWidget* s) { click(s, "cmd_Show"); },
          nullptr,
          {}}},
        {"product register: the navigator",
         {"frm_Product", {}, true, [](QWidget* s) { click(s, "cmd_Previous"); }, nullptr, {}}},
        {"product report: a group chosen",
         {"frm_rpt_ProductsReport",
          {},
          true,
          [](QWidget* s) {
              typeInto(s, "dbc_Group", "Tablets");
              QTest::keyClick(lineOf(s, "dbc_Group"), Qt::Key_Tab);
          },
          "dbc_Group",
          "Tablets"}},
    };
    return all;
}

} // namespace

class TestGuardedHandlers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handlers_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("handler");
        for (const QString& engine : testdb::engines())
            for (const QString& handler : cases().keys())
                QTest::newRow(qPrintable(engine + ": " + handler)) << engine << handler;
    }
    void handlers()
    {
        QFETCH(QString, engine);
        QFETCH(QString, handler);
        const Case& c = cases()[handler];
        Program program({1280, 1000}, engine);
        addClinicRows(program.database.connection());
        QPointer<QWidget> screen = program.open(c.screen);
        QVERIFY(screen);
        if (c.before)
            c.before(screen);
        program.messages.clear();
        {
            std::unique_ptr<Outage> outage;
            if (c.outage)
                outage = std::make_unique<Outage>(program.database);
            c.act(screen);
            QCoreApplication::processEvents();
        }
        QVERIFY2(!program.messages.isEmpty(), "nothing was said");
        for (const ui::Message& m : program.messages) {
            QCOMPARE(m.title, QStringLiteral("Error occured"));
            QCOMPARE(m.icon, ui::Icon::Critical);
        }
        // The program goes on: the screen is still open with what the user typed, and the
        // database answers once it is back.
        QVERIFY(screen && screen->isVisible());
        if (c.keptBox)
            QCOMPARE(lineOf(screen, c.keptBox)->text(), c.keptText);
        QCOMPARE(core::gConnection.execute("SELECT COUNT(*) FROM PatientsInfo").value(0).toInt(),
                 2);
    }
};

int main(int argc, char** argv)
{
    core::Application application(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TestGuardedHandlers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guardedhandlers.moc"
