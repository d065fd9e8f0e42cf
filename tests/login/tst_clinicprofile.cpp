// The clinic's name and letterhead footer on paper: the first start stores what the clinic
// typed and every print's heading and footer show it; a database where none is stored prints
// no name or address at all, none of the program's own.
#include "core/menutree.h"
#include "core/printing/protocol.h"
#include "core/session.h"
#include "core/settings.h"
#include "platform/login/connectionsettings.h"
#include "platform/login/login.h"
#include "platform/login/users.h"
#include "platform/report/viewer.h"
#include "report/fixture.h"
#include "support/firststart.h"
#include "support/messagelog.h"
#include "support/testdb.h"

#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

using testdb::TestDatabase;

namespace {

const login::ClinicProfile kProfile{"Shifa Clinic", "Mall Road, Lahore - Phone: 042-1234567"};

// The configuration loaded from the database, then a report screen's report shown with the
// heading formulas: the texts of its pages.
QStringList printedLines(const db::Connection& database)
{
    core::gConnection = database;
    core::LoadConfiguration();
    fixture::Rows data;
    report::Viewer viewer;
    printing::ScreenReport job;
    job.design = "rpt_ERTReport2";
    job.title = "All Patients Fortnightly Report";
    job.query = [&] {
        return data.make("VoucherDate INTEGER, Diagnosis TEXT, Counter INTEGER",
                         {{1, "Malaria", 3}});
    };
    job.criteria = [] { return QStringLiteral(" As On Date : 05-Jan-2024"); };
    job.formulas = [](report::Report& r, const QString& criteria) {
        printing::HeadingFormulas(r, criteria);
    };
    if (!printing::ShowFilterReport(viewer, job))
        return {};
    printing::reportScreenClosed();
    return viewer.document().lines();
}

} // namespace

class TestClinicProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName("TibraTest");
        QCoreApplication::setApplicationName("TibraClinicProfileTest");
    }
    void init() { QSettings().clear(); }
    void cleanup() { core::gConnection = db::Connection(); }

    // The name and footer typed at the first start head and close the print: on this computer
    // (SQLite) and on a server's empty database set up at the first start (PostgreSQL).
    void firstStartPrintsTheClinic_data() { testdb::addEngineRows(); }
    void firstStartPrintsTheClinic()
    {
        QFETCH(QString, engine);
        QFile::remove(login::ConnectionSettings::defaultSqliteFile());
        std::unique_ptr<TestDatabase> server;
        QString conninfo;
        if (engine == "postgresql") {
            server = std::make_unique<TestDatabase>(engine, TestDatabase::Content::Empty);
            conninfo = server->target().mid(QString("postgresql:").size());
        }
        testsupport::MessageLog boxes; // agrees to set the empty database up
        login::Login component;
        component.setRightsObjects(core::rightsObjects());
        testmodal::onNextModal([&](QWidget* connection) {
            testmodal::onNextModal([](QWidget* administrator) {
                testsupport::setUpNewClinic(administrator, "first-pass", kProfile.name,
                                            kProfile.footer);
            });
            testsupport::chooseClinicDatabase(connection, conninfo);
        });
        QVERIFY(component.Connected());
        QCOMPARE(component.Connection().engine(),
                 engine == "sqlite" ? db::Engine::SQLite : db::Engine::PostgreSQL);

        const QStringList lines = printedLines(component.Connection());
        QVERIFY2(lines.contains(kProfile.name), qPrintable(lines.join('|')));
        QVERIFY2(lines.contains(kProfile.footer), qPrintable(lines.join('|')));
        component.Connection().close();
        QFile::remove(login::ConnectionSettings::defaultSqliteFile());
    }

    // With no profile stored the print holds every text it holds with one, but the name and
    // the footer: nothing stands in for them. A name loaded before from another database does
    // not stay either.
    void noProfileStoredPrintsNone_data() { testdb::addEngineRows(); }
    void noProfileStoredPrintsNone()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        login::setUpAdministrator(t.connection(), "first-pass", core::rightsObjects());
        core::gCompanyName = "Earlier Clinic";
        core::gLetterHeadFooter = "Earlier Road";
        const QStringList none = printedLines(t.connection());
        QVERIFY(!none.isEmpty());

        db::Transaction transaction(t.connection());
        login::storeClinicProfile(t.connection(), kProfile);
        transaction.commit();
        QStringList withProfile = printedLines(t.connection());
        QVERIFY(withProfile.removeOne(kProfile.name));
        QVERIFY(withProfile.removeOne(kProfile.footer));
        QCOMPARE(none, withProfile);
    }
};

QTEST_MAIN(TestClinicProfile)
#include "tst_clinicprofile.moc"
