/*
 * Gives each test a database of its own on SQLite or PostgreSQL, and turns a database into sorted
 * text lines so that two can be compared. A SQLite database is a file in a temporary directory
 * that goes with the object. A PostgreSQL one is created on the server through a short
 * administrative connection and dropped by the destructor. The template that PostgreSQL copies
 * start from is made at the first request and shared by the whole process until the application
 * object ends.
 */
#include "testdb.h"

#include "core/schema/schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlField>
#include <QSqlRecord>
#include <QTest>
#include <QUuid>

namespace testdb {

namespace {

QString pgConnectionString()
{
    // Trimmed, so a value of blanks alone counts as no server.
    return qEnvironmentVariable("TIBRA_TEST_PG").trimmed();
}

// Gives 27 characters: the 11 of the prefix and 16 hexadecimal digits of a random UUID. They are
// all lower case, so the name can stand unquoted in SQL without being folded to another.
QString newPgName()
{
    // Letters and digits only.
    return QStringLiteral("tibra_test_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

// The name is appended as a further keyword, so the connection string must be in the keyword=value
// form, not a URI.
QString pgTarget(const QString& name)
{
    return QStringLiteral("postgresql:") + pgConnectionString() + QStringLiteral(" dbname=") + name;
}

// Connects to the server's own database rather than a test's, because PostgreSQL cannot drop the
// database a session is connected to.
void execAsAdmin(const QString& sql)
{
    db::Connection admin = db::Connection::openPostgres(pgConnectionString());
    admin.execute(sql);
}

// Holds the template's name for dropPgSchemaTemplate(), which as a post routine can take no
// arguments.
QString& pgSchemaTemplateName()
{
    static QString name;
    return name;
}

void dropPgSchemaTemplate()
{
    // Runs while the application object is being destroyed, so a failed drop is only reported and
    // the exception goes no further.
    try {
        execAsAdmin(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgSchemaTemplateName()));
    } catch (const db::Error& e) {
        qWarning("Could not drop test database %s: %s", qPrintable(pgSchemaTemplateName()),
                 qPrintable(e.message()));
    }
}

// A PostgreSQL database with the schema, made once by each test executable: the databases its
// tests ask for are copies of it, which the server makes faster than the schema is installed
// statement by statement. It is dropped as the application ends.
QString makePgSchemaTemplate()
{
    const QString name = newPgName();
    execAsAdmin(QStringLiteral("CREATE DATABASE %1").arg(name));
    pgSchemaTemplateName() = name;
    // Registered before the schema is installed, so the database is dropped at the end even when
    // the installation throws.
    qAddPostRoutine(dropPgSchemaTemplate);
    db::Connection c = db::Connection::open(pgTarget(name));
    schema::install(c);
    // PostgreSQL refuses to copy a template while another session is connected to it.
    c.close();
    return name;
}

QString pgSchemaTemplate()
{
    // Initialised on the first call only, so a run that asks for no PostgreSQL schema makes no
    // template.
    static const QString name = makePgSchemaTemplate();
    return name;
}

// Makes one line per row, the values joined by bars: with the prefix "index ", the values a and
// Null give "index a|<null>". Null is spelt out so that it differs from an empty text.
QStringList rowsOf(const db::Connection& connection, const QString& sql, const QString& prefix)
{
    QStringList lines;
    for (db::Recordset rs = connection.execute(sql); !rs.eof(); rs.moveNext()) {
        QStringList values;
        for (int i = 0; i < rs.fieldCount(); ++i)
            values << (rs.value(i).isNull() ? QStringLiteral("<null>") : rs.value(i).toString());
        lines << prefix + values.join(QLatin1Char('|'));
    }
    return lines;
}

// The engine's catalogue: definitions of tables, views, indexes, triggers and constraints.
QStringList catalogue(const db::Connection& connection)
{
    // SQLite keeps the CREATE text of each object, so one query is enough; PostgreSQL's
    // definitions are gathered from several catalogue views.
    if (connection.engine() == db::Engine::SQLite)
        return rowsOf(connection,
                      "SELECT type, name, tbl_name, sql FROM sqlite_master "
                      "WHERE name NOT LIKE 'sqlite_%'",
                      "object ");
    return rowsOf(connection,
                  "SELECT table_name, column_name, ordinal_position, data_type, is_nullable, "
                  "column_default, character_maximum_length, udt_name "
                  "FROM information_schema.columns WHERE table_schema = current_schema()",
                  "column ") +
           rowsOf(connection,
                  "SELECT tablename, indexname, indexdef FROM pg_indexes "
                  "WHERE schemaname = current_schema()",
                  "index ") +
           rowsOf(connection,
                  "SELECT viewname, definition FROM pg_views WHERE schemaname = current_schema()",
                  "view ") +
           rowsOf(connection,
                  "SELECT t.relname, c.conname, pg_get_constraintdef(c.oid) FROM pg_constraint c "
                  "JOIN pg_class t ON t.oid = c.conrelid "
                  "WHERE t.relnamespace = current_schema()::regnamespace",
                  "constraint ") +
           rowsOf(connection,
                  "SELECT event_object_table, trigger_name, event_manipulation, action_statement "
                  "FROM information_schema.triggers WHERE trigger_schema = current_schema()",
                  "trigger ");
}

} // namespace

QList<schema::Step> testSteps()
{
    return {{2, "t2-city-province", {}}, {3, "t3-rooms", {}}};
}

QStringList describeSchema(const db::Connection& connection)
{
    QStringList lines = catalogue(connection);
    QStringList tables = connection.tables();
    tables.sort(Qt::CaseInsensitive);
    for (const QString& table : tables) {
        if (table.startsWith("sqlite_", Qt::CaseInsensitive))
            continue;
        const QSqlRecord record = connection.sqlDatabase().record(table);
        for (int i = 0; i < record.count(); ++i)
            lines << QStringLiteral("field %1.%2 %3")
                         .arg(table.toLower(), record.fieldName(i).toLower(),
                              record.field(i).metaType().name());
        // Table names come from the database's own catalogue.
        lines << rowsOf(connection, QStringLiteral("SELECT * FROM %1").arg(table),
                        QStringLiteral("row %1 ").arg(table.toLower()));
    }
    // The queries set no order, so sorting is what makes equal databases give equal lists.
    lines.sort();
    return lines;
}

// Compares by presence, not position or count: x, y against y, z gives "- x" and "+ z". The text
// is empty when neither side has a line the other lacks.
QString schemaDifference(const QStringList& a, const QStringList& b)
{
    QStringList out;
    for (const QString& line : a)
        if (!b.contains(line))
            out << "- " + line;
    for (const QString& line : b)
        if (!a.contains(line))
            out << "+ " + line;
    return out.join('\n');
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList engines()
{
    QStringList list{QStringLiteral("sqlite")};
    // TIBRA_REQUIRE_PG counts as soon as it is set, whatever its value, and qFatal then ends the
    // whole test program.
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
        m_pgName = newPgName();
        // A copy of the template already holds the schema and its seed rows, so nothing is
        // installed on this path.
        if (content == Content::Schema)
            execAsAdmin(
                QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_pgName, pgSchemaTemplate()));
        else
            execAsAdmin(QStringLiteral("CREATE DATABASE %1").arg(m_pgName));
        m_target = pgTarget(m_pgName);
        m_connection = db::Connection::open(m_target, db::Connection::OpenMode::Create);
        return;
    }
    m_dir = std::make_unique<QTemporaryDir>();
    m_target = m_dir->filePath(QStringLiteral("clinic.sqlite"));
    m_connection = db::Connection::open(m_target, db::Connection::OpenMode::Create);
    if (content == Content::Schema)
        schema::install(m_connection);
}

TestDatabase::~TestDatabase()
{
    m_connection.close();
    // Lets go of the connection before the database is dropped or the temporary directory removes
    // the file.
    m_connection = db::Connection();
    if (!m_pgName.isEmpty()) {
        try {
            db::Connection admin = db::Connection::openPostgres(pgConnectionString());
            // FORCE ends sessions still open, such as one from openAnother(), which would
            // otherwise block the drop.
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

QStringList columnTexts(const db::Recordset& rows, const QString& column)
{
    // Walks a clone, so that the caller's recordset keeps its current row.
    db::Recordset rs = rows.clone();
    QStringList texts;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        texts << rs.text(column);
    return texts;
}

} // namespace testdb
