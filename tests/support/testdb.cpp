#include "testdb.h"

#include "core/schema/schema.h"

#include <QTest>
#include <QUuid>

namespace testdb {

namespace {

QString pgConnectionString()
{
    return qEnvironmentVariable("TIBRA_TEST_PG").trimmed();
}

} // namespace

QStringList engines()
{
    QStringList list{QStringLiteral("sqlite")};
    if (!pgConnectionString().isEmpty())
        list << QStringLiteral("postgresql");
    else if (qEnvironmentVariableIsSet("TIBRA_REQUIRE_PG"))
        qFatal("TIBRA_REQUIRE_PG is set but TIBRA_TEST_PG names no PostgreSQL server");
    return list;
}

void addEngineRows()
{
    QTest::addColumn<QString>("engine");
    for (const QString& e : engines())
        QTest::newRow(qPrintable(e)) << e;
}

TestDatabase::TestDatabase(const QString& engine, Content content) : m_engine(engine)
{
    if (engine == QLatin1String("postgresql")) {
        m_pgName =
            QStringLiteral("tibra_test_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        {
            db::Connection admin = db::Connection::openPostgres(pgConnectionString());
            // The name is made here of letters and digits only.
            admin.execute(QStringLiteral("CREATE DATABASE %1").arg(m_pgName));
        }
        m_target = QStringLiteral("postgresql:") + pgConnectionString() +
                   QStringLiteral(" dbname=") + m_pgName;
    } else {
        m_dir = std::make_unique<QTemporaryDir>();
        m_target = m_dir->filePath(QStringLiteral("clinic.sqlite"));
    }
    m_connection = db::Connection::open(m_target, db::Connection::OpenMode::Create);
    if (content == Content::Schema)
        schema::install(m_connection);
}

TestDatabase::~TestDatabase()
{
    m_connection.close();
    m_connection = db::Connection();
    if (!m_pgName.isEmpty()) {
        try {
            db::Connection admin = db::Connection::openPostgres(pgConnectionString());
            admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
        } catch (const db::Error& e) {
            qWarning("Could not drop test database %s: %s", qPrintable(m_pgName),
                     qPrintable(e.message()));
        }
    }
}

db::Connection TestDatabase::openAnother() const
{
    return db::Connection::open(m_target);
}

} // namespace testdb
