/*
 * Creates clinic databases and brings older ones up to date from SQL scripts held in the program's
 * resources. A new database gets the version 1 scripts and then every step; an existing one gets
 * only the steps above the version read from it. Both paths meet in runSteps(), which also records
 * the version reached, and both commit only at the end, so the changes and the recorded version
 * belong to one transaction. Failures are thrown as db::Error before that commit.
 */
#include "schema.h"

#include <QFile>

namespace schema {

namespace {

// The one-row table that holds a database's schema version.
const QString kVersionTable = QStringLiteral("SchemaVersion");

QString script(const QString& name)
{
    QFile file(QStringLiteral(":/schema/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("The schema script %1 is missing.").arg(name));
    return QString::fromUtf8(file.readAll());
}

bool isPostgres(const db::Connection& connection)
{
    return connection.engine() == db::Engine::PostgreSQL;
}

// The order matters: views need their tables, and the seed rows go into tables that must exist.
// Only the table script and the last script are specific to an engine; views and seed are shared,
// so their SQL has to run on both.
void installVersionOne(db::Connection& connection)
{
    const bool postgres = isPostgres(connection);
    connection.executeScript(
        script(postgres ? QStringLiteral("postgresql.sql") : QStringLiteral("sqlite.sql")));
    connection.executeScript(script(QStringLiteral("views.sql")));
    connection.executeScript(script(QStringLiteral("seed.sql")));
    if (postgres)
        connection.executeScript(script(QStringLiteral("postgresql-after-seed.sql")));
}

void writeVersion(db::Connection& connection, int version)
{
    if (!connection.hasTable(kVersionTable))
        connection.execute(
            QStringLiteral("CREATE TABLE %1 (Version INTEGER NOT NULL)").arg(kVersionTable));
    // Deleting before inserting keeps the table at one row. Between the two statements it holds no
    // version, which is why this belongs inside the caller's transaction.
    connection.execute(QStringLiteral("DELETE FROM %1").arg(kVersionTable));
    connection.execute(QStringLiteral("INSERT INTO %1 (Version) VALUES (?)").arg(kVersionTable),
                       {version});
}

// Runs the steps above version from, inside the caller's transaction, and records the version
// they reach.
void runSteps(db::Connection& connection, const QList<Step>& steps, int from)
{
    const QString engine =
        isPostgres(connection) ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
    // The walk starts at version 1 and passes over the steps already applied instead of starting
    // at from, so the numbering of the whole list is checked. With steps 2 to 17 and from 15,
    // steps 2 to 15 are skipped, 16 and 17 run, and 17 is recorded. An empty list records 1.
    int reached = 1;
    for (const Step& step : steps) {
        // A gap, a duplicate or a wrong order stops here: after step 2, a step numbered 4 is
        // refused because 3 belongs there. Earlier steps may have run by then, so the caller must
        // not commit.
        if (step.version != reached + 1)
            throw db::Error(QStringLiteral("The schema step %1 is numbered %2 where %3 belongs.")
                                .arg(step.script)
                                .arg(step.version)
                                .arg(reached + 1));
        reached = step.version;
        if (step.version <= from)
            continue;
        // The check runs just before its own script, so it sees the data as the earlier steps left
        // it.
        if (step.check) {
            const QString refusal = step.check(connection);
            if (!refusal.isEmpty())
                throw db::Error(refusal);
        }
        connection.executeScript(
            script(QStringLiteral("steps/%1.%2.sql").arg(step.script, engine)));
    }
    writeVersion(connection, reached);
}

} // namespace

// The last two names are views. SchemaVersion is left out, as databases from before versions were
// kept do not have it.
QStringList expectedTables()
{
    return {QStringLiteral("UnitsInfo"),       QStringLiteral("DepartmentInfo"),
            QStringLiteral("CityInfo"),        QStringLiteral("AddressInfo"),
            QStringLiteral("DiagnosisInfo"),   QStringLiteral("OtherDetailInfo"),
            QStringLiteral("DoseInfo"),        QStringLiteral("SegmentGroupInfo"),
            QStringLiteral("SegmentInfo"),     QStringLiteral("GroupInfo"),
            QStringLiteral("CategoryInfo"),    QStringLiteral("VoucherTypeInfo"),
            QStringLiteral("PatientsInfo"),    QStringLiteral("ProductsInfo"),
            QStringLiteral("DoctorInfo"),      QStringLiteral("Voucher"),
            QStringLiteral("VoucherDetails"),  QStringLiteral("AppConfig"),
            QStringLiteral("CompanyInfo"),     QStringLiteral("LoginInfo"),
            QStringLiteral("UserGroupInfo"),   QStringLiteral("sec_RightsObjects"),
            QStringLiteral("RightsObjects"),   QStringLiteral("TableRelationships"),
            QStringLiteral("vw_ProductsInfo"), QStringLiteral("vw_StockDetail")};
}

bool isEmpty(const db::Connection& connection)
{
    const QStringList tables = connection.tables();
    // SQLite keeps tables of its own under this reserved prefix, such as sqlite_sequence; they do
    // not count as content.
    for (const QString& t : tables)
        if (!t.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive))
            return false;
    return true;
}

int latestVersion(const QList<Step>& steps)
{
    // Sixteen steps give version 17. This holds because runSteps() accepts only numbers that rise
    // by one from 2.
    return 1 + int(steps.size());
}

int latestVersion()
{
    return latestVersion(steps());
}

QString newerVersionText(int found, int latest)
{
    return QStringLiteral("This database is of schema version %1, made by a newer version of the "
                          "program; this program works with version %2. Please use the newer "
                          "program. The database was left as it is.")
        .arg(found)
        .arg(latest);
}

int version(const db::Connection& connection)
{
    // The version table must be asked first: an upgraded database also holds LoginInfo and Voucher
    // and would otherwise be taken for version 1.
    if (connection.hasTable(kVersionTable))
        return int(
            connection
                .execute(QStringLiteral("SELECT MAX(Version) AS v FROM %1").arg(kVersionTable))
                .integer(QStringLiteral("v")));
    // Clinic databases made before the version was kept hold these tables.
    const bool clinic = connection.hasTable(QStringLiteral("LoginInfo")) &&
                        connection.hasTable(QStringLiteral("Voucher"));
    return clinic ? 1 : 0;
}

void install(db::Connection& connection)
{
    install(connection, steps());
}

void install(db::Connection& connection, const QList<Step>& steps)
{
    if (!isEmpty(connection))
        throw db::Error(QStringLiteral("The database already holds tables; a new clinic database "
                                       "needs an empty one. Nothing was changed."));
    db::Transaction transaction(connection);
    installVersionOne(connection);
    runSteps(connection, steps, 1);
    transaction.commit();
}

void upgrade(db::Connection& connection)
{
    upgrade(connection, steps());
}

void upgrade(db::Connection& connection, const QList<Step>& steps)
{
    const int latest = latestVersion(steps);
    // Gives the version to upgrade from, or 0 when there is nothing to do. The 0 is unambiguous,
    // since a found version of 0 has already thrown. With latest 17, a found 15 gives 15, 17 gives
    // 0 and 18 throws.
    const auto pending = [&] {
        const int found = version(connection);
        if (found == 0)
            throw db::Error(QStringLiteral("The database is not a clinic database; nothing was "
                                           "changed."));
        if (found > latest)
            throw db::Error(newerVersionText(found, latest));
        return found < latest ? found : 0;
    };
    // A current database is not even locked.
    if (!pending())
        return;
    db::Transaction transaction(connection);
    // Read again under the transaction: another workstation may have upgraded meanwhile.
    if (const int from = pending()) {
        runSteps(connection, steps, from);
        transaction.commit();
    }
}

} // namespace schema
