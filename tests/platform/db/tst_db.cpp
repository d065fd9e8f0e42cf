// The database layer: static recordsets, transactions, dialect helpers and value rules,
// on every engine the run has.
#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "support/pgserver.h"
#include "support/testdb.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QUuid>
#include <cmath>
#include <limits>

using testdb::TestDatabase;

class TestDb : public QObject
{
    Q_OBJECT

    // Three rows with a gap in the keys and mixed-case names.
    static void fillPeople(db::Connection& c)
    {
        c.execute("CREATE TABLE People (PersonID INTEGER PRIMARY KEY, Name VARCHAR(20), Age REAL)");
        c.execute("INSERT INTO People VALUES (?, ?, ?)", {1, "alice", 30.5});
        c.execute("INSERT INTO People VALUES (?, ?, ?)", {4, "Bob", QVariant()});
        c.execute("INSERT INTO People VALUES (?, ?, ?)", {7, "Carol", 41});
    }

    // A table with a column of each kind the program binds.
    static void createSamples(db::Connection& c)
    {
        const QString bytes = c.engine() == db::Engine::PostgreSQL ? "BYTEA" : "BLOB";
        c.execute("CREATE TABLE Samples (SampleID INTEGER PRIMARY KEY, T VARCHAR(6000), "
                  "D DATE, W TIMESTAMP, I INTEGER, F REAL, B " +
                  bytes + ")");
    }

    // The server's session of a connection.
    static int backendPid(db::Connection& c)
    {
        return c.execute("SELECT pg_backend_pid()").value(0).toInt();
    }

    // Ends a connection's session from another connection, as a server restart would, and
    // waits until the server has let it go.
    static void killSession(db::Connection& victim, db::Connection& killer)
    {
        const int pid = backendPid(victim);
        killer.execute("SELECT pg_terminate_backend(?)", {pid});
        QDeadlineTimer deadline(10000);
        while (killer.execute("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {pid})
                   .value(0)
                   .toInt() > 0) {
            QVERIFY(!deadline.hasExpired());
            QTest::qWait(20);
        }
    }

    // The tests of the server's own behaviour skip a run without a server. A macro, since
    // QSKIP leaves only the function it stands in.
#define REQUIRE_POSTGRES()                                                                         \
    if (!testdb::engines().contains("postgresql"))                                                 \
    QSKIP("no PostgreSQL server for this run")

private Q_SLOTS:
    void recordsetMoves_data()
    {
        testdb::addEngineRows();
    }
    void recordsetMoves()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        fillPeople(t.connection());
        db::Recordset rs =
            t.connection().execute("SELECT PersonID, Name AS PersonName, Age FROM People "
                                   "ORDER BY PersonID");
        QCOMPARE(rs.recordCount(), 3);
        QVERIFY(!rs.bof() && !rs.eof());
        // Fields by case-blind name, whatever case the engine hands back.
        QCOMPARE(rs.value("personname").toString(), QString("alice"));
        QCOMPARE(rs.value("PERSONID").toInt(), 1);
        rs.moveNext();
        QVERIFY(rs.isNull("Age"));
        QCOMPARE(rs.text("Age"), QString());
        rs.moveLast();
        QCOMPARE(rs.value("PersonID").toInt(), 7);
        rs.moveNext();
        QVERIFY(rs.eof());
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.value("PersonID"));
        rs.moveFirst();
        rs.movePrevious();
        QVERIFY(rs.bof());
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.moveFirst(); rs.value("NoSuchColumn"));

        db::Recordset none =
            t.connection().execute("SELECT * FROM People WHERE PersonID = ?", {99});
        QCOMPARE(none.recordCount(), 0);
        QVERIFY(none.bof() && none.eof());
    }

    void findCloneRequery_data()
    {
        testdb::addEngineRows();
    }
    void findCloneRequery()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        fillPeople(t.connection());
        db::Recordset rs = t.connection().execute("SELECT * FROM People ORDER BY PersonID");

        QVERIFY(rs.find("Name", "CAROL")); // texts compare case-blind
        QCOMPARE(rs.value("PersonID").toInt(), 7);
        QVERIFY(!rs.find("Name", "alice")); // forward only from the current row
        QVERIFY(rs.eof());
        rs.moveFirst();
        QVERIFY(rs.find("PersonID", 4.0)); // numbers compare by value
        QCOMPARE(rs.text("Name"), QString("Bob"));

        db::Recordset copy = rs.clone();
        QCOMPARE(copy.value("PersonID").toInt(), 1); // its own cursor, on the first row
        QCOMPARE(rs.value("PersonID").toInt(), 4);
        copy.moveLast();
        QCOMPARE(rs.value("PersonID").toInt(), 4);

        t.connection().execute("DELETE FROM People WHERE PersonID = ?", {4});
        QCOMPARE(t.connection().rowsAffected(), 1);
        rs.requery();
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(copy.recordCount(), 3); // a clone keeps the rows it was made with
    }

    void transactions_data()
    {
        testdb::addEngineRows();
    }
    void transactions()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        c.execute("CREATE TABLE Things (ThingID INTEGER PRIMARY KEY, Title VARCHAR(10))");
        {
            db::Transaction tx(c);
            c.execute("INSERT INTO Things VALUES (?, ?)", {1, "one"});
            // Leaving the scope without commit() rolls back.
        }
        QCOMPARE(c.execute("SELECT * FROM Things").recordCount(), 0);
        QVERIFY(!c.inTransaction());

        try {
            db::Transaction tx(c);
            c.execute("INSERT INTO Things VALUES (?, ?)", {1, "one"});
            c.execute("INSERT INTO Things VALUES (?, ?)", {1, "again"}); // duplicate key
            tx.commit();
            QFAIL("the duplicate key was accepted");
        } catch (const db::Error& e) {
            QVERIFY(!e.message().isEmpty());
            QVERIFY(e.statement().contains("INSERT INTO Things"));
            // A save tells a key taken meanwhile from other failures by the error's kind.
            QVERIFY2(e.isUniqueViolation(), qPrintable(e.code()));
            QCOMPARE(e.kind(), db::Error::Kind::UniqueViolation);
            // The SQLSTATE on PostgreSQL, SQLITE_CONSTRAINT_PRIMARYKEY on SQLite.
            QCOMPARE(e.code(), QString(engine == "postgresql" ? "23505" : "1555"));
        }
        try {
            c.execute("INSERT INTO Thingz VALUES (?)", {1});
            QFAIL("a missing table was accepted");
        } catch (const db::Error& e) {
            QVERIFY(!e.isUniqueViolation());
        }
        QCOMPARE(c.execute("SELECT * FROM Things").recordCount(), 0);

        // The connection stays usable after a failed statement.
        db::Transaction tx(c);
        c.execute("INSERT INTO Things VALUES (?, ?)", {2, "it's"});
        tx.commit();
        QCOMPARE(c.execute("SELECT Title FROM Things").text("Title"), QString("it's"));
    }

    // The command time-out as the engine holds it, in milliseconds: a statement's limit on
    // PostgreSQL, the wait for another workstation's lock on SQLite.
    static qint64 engineTimeout(db::Connection& c)
    {
        if (c.engine() == db::Engine::PostgreSQL)
            return c.execute("SELECT setting FROM pg_settings WHERE name = 'statement_timeout'")
                .value(0)
                .toLongLong();
        return c.execute("PRAGMA busy_timeout").value(0).toLongLong();
    }

    void commandTimeout_data()
    {
        testdb::addEngineRows();
    }
    void commandTimeout()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        QCOMPARE(c.commandTimeout(), 30);
        QCOMPARE(engineTimeout(c), 30000);
        c.setCommandTimeout(100);
        QCOMPARE(engineTimeout(c), 100000);
        // 0 is no limit: on PostgreSQL its own 0, on SQLite the longest wait (its 0 would
        // give up at once).
        c.setCommandTimeout(0);
        QCOMPARE(c.commandTimeout(), 0);
        if (engine == "sqlite")
            QCOMPARE(engineTimeout(c), qint64(std::numeric_limits<int>::max()));
        else
            QCOMPARE(engineTimeout(c), 0);
    }

    // A connection closed for a restore opens the same database again with its session
    // settings, for every copy of the handle.
    void reopen_data()
    {
        testdb::addEngineRows();
    }
    void reopen()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        fillPeople(c);
        const db::Connection copy = c;
        c.setCommandTimeout(100);
        c.begin();
        c.execute("DELETE FROM People WHERE PersonID = ?", {1});
        c.close(); // the engine drops the open transaction
        QVERIFY(!copy.isOpen());
        QVERIFY_THROWS_EXCEPTION(db::Error, c.execute("SELECT * FROM People"));

        c.reopen();
        QVERIFY(copy.isOpen());
        QVERIFY(!c.inTransaction());
        QCOMPARE(copy.execute("SELECT * FROM People").recordCount(), 3);
        QCOMPARE(c.commandTimeout(), 100);
        QCOMPARE(engineTimeout(c), 100000);
        if (engine == "postgresql")
            QCOMPARE(c.execute("SHOW client_min_messages").text("client_min_messages"),
                     QString("warning"));
        // Open already: nothing changes.
        c.reopen();
        QCOMPARE(engineTimeout(c), 100000);
        db::Transaction tx(c);
        c.execute("DELETE FROM People");
        tx.commit();
        QCOMPARE(c.execute("SELECT * FROM People").recordCount(), 0);
    }

    // Values reach the engine as parameters and come back as they went, in the column and
    // as the value a WHERE compares with.
    void valuesRoundTrip_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected"); // what reads back
        const QByteArray bytes("\x00\x01'\\\xff\x00z", 7);
        const struct
        {
            const char* name;
            const char* column;
            QVariant value;
            QVariant expected = {}; // the value itself when not given
        } cases[] = {
            {"quotes", "T", QString("O'Brien said \"it's\" '' done")},
            {"backslashes", "T", QString(R"(C:\Images\new\0 \' \\)")},
            {"Urdu", "T", QString::fromUtf8("مریض کا نام: محمد علی")},
            {"5000 characters", "T", QString(4999, QChar(0x0628)) + "x"},
            {"placeholder-like text", "T", QString("? $1 :name @p")},
            {"date", "D", QDate(2011, 6, 9)},
            {"date and time", "W", QDateTime(QDate(2011, 6, 9), QTime(10, 20, 30, 125))},
            {"check box", "I", true, 1}, // bit columns hold 0 and 1
            {"whole number", "I", 2147483647},
            {"negative number", "I", -42},
            {"fraction", "F", 30.5},
            {"bytes", "B", bytes},
            {"Null text", "T", QVariant()},
            {"Null date", "D", QVariant()},
        };
        for (const QString& engine : testdb::engines())
            for (const auto& c : cases)
                QTest::newRow(qPrintable(engine + ": " + c.name))
                    << engine << c.column << c.value
                    << (c.expected.isValid() ? c.expected : c.value);
    }
    void valuesRoundTrip()
    {
        QFETCH(QString, engine);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        createSamples(c);
        c.execute(QString("INSERT INTO Samples (SampleID, %1) VALUES (?, ?)").arg(column),
                  {1, value});

        const QVariant read =
            c.execute(QString("SELECT %1 FROM Samples").arg(column)).value(column);
        QCOMPARE(read.isNull(), value.isNull());
        if (value.isNull())
            return;
        if (engine == "postgresql") // the types Qt's own driver gave
            QCOMPARE(read.metaType(), expected.metaType());
        QVariant converted = read; // SQLite keeps a date and time as its text
        QVERIFY(converted.convert(expected.metaType()));
        QCOMPARE(converted, expected);
        if (column != "B") // the engines do not compare byte strings alike
            QCOMPARE(
                c.execute(QString("SELECT SampleID FROM Samples WHERE %1 = ?").arg(column), {value})
                    .recordCount(),
                1);
    }

    // Each kind of value a column holds reads back as the same type on every fetch: the type
    // the screens and reports convert from. A value is stored bound and read back through an
    // expression over its column (the column itself unless given).
    void fetchedValueTypes_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("type"); // the column's type
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QVariant>("expected");
        const QString urdu = QString::fromUtf8("مریض کا نام: محمد علی");
        const QByteArray bytes("\x00\x01'\\\xff\x00z", 7);
        const qlonglong large = 9007199254740993LL; // 2^53 + 1: no double holds it
        const QDateTime moment(QDate(2011, 6, 9), QTime(10, 20, 30, 125));
        const struct
        {
            const char* name;
            const char* type;
            QVariant stored;
            const char* read;
            QVariant sqlite;        // what SQLite reads back
            QVariant postgres = {}; // what PostgreSQL reads back, when it differs
        } cases[] = {
            {"Null", "VARCHAR(100)", QVariant(), "V", QVariant()},
            {"Null number", "INTEGER", QVariant(), "V", QVariant()},
            {"empty text is no Null", "VARCHAR(100)", QString(""), "V", QString("")},
            {"Urdu text", "VARCHAR(100)", urdu, "V", urdu},
            // Urdu letters take two bytes each in UTF-8.
            {"text of 255 bytes", "TEXT", QString(127, QChar(0x0628)) + "x", "V",
             QString(127, QChar(0x0628)) + "x"},
            {"text of 256 bytes", "TEXT", QString(128, QChar(0x0628)), "V",
             QString(128, QChar(0x0628))},
            {"text of 100,000 letters", "TEXT", QString(99999, QChar(0x0645)) + "x", "V",
             QString(99999, QChar(0x0645)) + "x"},
            {"whole number", "INTEGER", 2147483647, "V", qlonglong(2147483647), 2147483647},
            {"negative number", "INTEGER", -42, "V", qlonglong(-42), -42},
            {"large integer", "BIGINT", large, "V", large},
            {"smallest integer", "BIGINT", std::numeric_limits<qlonglong>::min(), "V",
             std::numeric_limits<qlonglong>::min()},
            {"money with decimals", "REAL", 1234567.89, "V", 1234567.89},
            {"money below a paisa", "REAL", -0.005, "V", -0.005},
            {"money summed", "REAL", 19.99, "V * 3", 59.97},
            {"date", "DATE", QDate(2011, 6, 9), "V", QDate(2011, 6, 9)},
            {"date of the year 1", "DATE", QDate(1, 1, 1), "V", QDate(1, 1, 1)},
            {"leap day", "DATE", QDate(2024, 2, 29), "V", QDate(2024, 2, 29)},
            {"date-like text that is no date", "VARCHAR(100)", QString("2011-02-30"), "V",
             QString("2011-02-30")},
            // SQLite keeps a date as its text: a text of that form reads as a date there.
            {"text of a date", "VARCHAR(100)", QString("2011-06-09"), "V", QDate(2011, 6, 9),
             QString("2011-06-09")},
            {"date and time", "TIMESTAMP", moment, "V", QString("2011-06-09T10:20:30.125"), moment},
            {"time of day", "TIME", QTime(10, 20, 30, 125), "V", QString("10:20:30.125"),
             QTime(10, 20, 30, 125)},
            {"check box", "INTEGER", true, "V", qlonglong(1), 1},
            {"comparison", "INTEGER", 5, "V > 3", qlonglong(1), true},
            {"false comparison", "INTEGER", 5, "V < 3", qlonglong(0), false},
            {"bytes", "BLOB", bytes, "V", bytes},
        };
        for (const QString& engine : testdb::engines()) {
            const bool pg = engine == "postgresql";
            for (const auto& c : cases) {
                QString type = QString::fromLatin1(c.type);
                if (pg && type == "REAL")
                    type = "DOUBLE PRECISION"; // money columns
                if (pg && type == "BLOB")
                    type = "BYTEA";
                QTest::newRow(qPrintable(engine + ": " + c.name))
                    << engine << type << c.stored << QString::fromLatin1(c.read)
                    << (pg && c.postgres.isValid() ? c.postgres : c.sqlite);
            }
        }
    }
    void fetchedValueTypes()
    {
        QFETCH(QString, engine);
        QFETCH(QString, type);
        QFETCH(QVariant, stored);
        QFETCH(QString, read);
        QFETCH(QVariant, expected);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        c.execute("CREATE TABLE Kinds (KindID INTEGER PRIMARY KEY, V " + type + ")");
        c.execute("INSERT INTO Kinds (KindID, V) VALUES (?, ?)", {1, stored});

        const db::Recordset rs = c.execute("SELECT " + read + " AS Value FROM Kinds");
        const QVariant value = rs.value("Value");
        QCOMPARE(value.isValid(), expected.isValid());
        QCOMPARE(rs.isNull("Value"), expected.isNull());
        if (!expected.isValid())
            return;
        QCOMPARE(value.metaType(), expected.metaType());
        if (expected.typeId() == QMetaType::Double)
            QCOMPARE(value.toDouble(), expected.toDouble()); // fuzzy: a sum of money
        else
            QCOMPARE(value, expected);
        QCOMPARE(rs.value(0), value); // by index as by name
    }

    // SQLite runs one statement of a text: a second one after it is refused rather than left
    // out unnoticed, and so are values that do not match the placeholders.
    void sqliteRefusesWhatItCannotRun_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("message");
        QTest::newRow("second statement") << "SELECT 1; DELETE FROM People" << QVariantList()
                                          << "Unable to execute multiple statements at a time";
        QTest::newRow("value missing") << "DELETE FROM People WHERE PersonID = ?" << QVariantList()
                                       << "Parameter count mismatch";
        QTest::newRow("value too many")
            << "DELETE FROM People" << QVariantList{1} << "Parameter count mismatch";
    }
    void sqliteRefusesWhatItCannotRun()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QString, message);
        TestDatabase t("sqlite", TestDatabase::Content::Empty);
        fillPeople(t.connection());
        try {
            t.connection().execute(sql, params);
            QFAIL("the statement ran");
        } catch (const db::Error& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(t.connection().execute("SELECT * FROM People").recordCount(), 3);
    }

    // Many rows of texts of every length, Nulls among them, read back whole and in order:
    // a large result is kept in pieces, and no value may land in another's place.
    void manyRowsKeepTheirValues_data()
    {
        testdb::addEngineRows();
    }
    void manyRowsKeepTheirValues()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        c.execute("CREATE TABLE Texts (TextID INTEGER PRIMARY KEY, Body TEXT, Amount REAL)");
        auto body = [](int i) -> QVariant {
            if (i % 7 == 3)
                return {};
            if (i == 501) // longer than any piece the rows are kept in
                return QString(3000000, QChar(0x0628));
            return QString::number(i) + QString((i * 37) % 900, i % 2 ? QChar('a') : QChar(0x06CC));
        };
        const int count = 3000;
        {
            db::Transaction tx(c);
            for (int i = 0; i < count; ++i)
                c.execute("INSERT INTO Texts VALUES (?, ?, ?)", {i, body(i), i + 0.25});
            tx.commit();
        }
        db::Recordset rs = c.execute("SELECT TextID, Body, Amount FROM Texts ORDER BY TextID");
        QCOMPARE(rs.recordCount(), count);
        db::Recordset other = rs.clone(); // a copy reads the same rows
        for (int i = 0; i < count; ++i, rs.moveNext()) {
            const QVariant expected = body(i);
            QCOMPARE(rs.integer("TextID"), qint64(i));
            QCOMPARE(rs.isNull("Body"), expected.isNull());
            QCOMPARE(rs.text("Body"), expected.toString());
            QCOMPARE(rs.number("Amount"), i + 0.25);
        }
        QVERIFY(rs.eof());
        other.setPosition(501);
        QCOMPARE(other.text("Body").size(), 3000000);
    }

    // A "?" inside a quoted text or a comment is no placeholder.
    void placeholdersOutsideLiterals_data()
    {
        testdb::addEngineRows();
    }
    void placeholdersOutsideLiterals()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Recordset rs = t.connection().execute(
            "SELECT 'it''s ?' AS Q, /* ? */ ? AS V, 'x' || ? AS W -- ?\n", {"one", "two"});
        QCOMPARE(rs.text("Q"), QString("it's ?"));
        QCOMPARE(rs.text("V"), QString("one"));
        QCOMPARE(rs.text("W"), QString("xtwo"));
    }

    // A query run before a table changed runs again with the table as it is now (a schema
    // upgrade adds a column while the program runs).
    void tableChangedAfterQuery_data()
    {
        testdb::addEngineRows();
    }
    void tableChangedAfterQuery()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        fillPeople(c);
        const QString query = "SELECT * FROM People WHERE PersonID > ? ORDER BY PersonID";
        QCOMPARE(c.execute(query, {1}).fieldCount(), 3);
        c.execute("ALTER TABLE People ADD COLUMN Phone VARCHAR(20)");
        c.execute("UPDATE People SET Phone = ? WHERE PersonID = ?", {"0300", 4});
        const db::Recordset rs = c.execute(query, {1});
        QCOMPARE(rs.fieldCount(), 4);
        QCOMPARE(rs.text("Phone"), QString("0300"));
    }

    // Queries read together give each its own rows, in order, whatever way each goes to the
    // server (a look-up by key, a range, none with values, one without rows); again once
    // they are known, and after the table changed under them. A failing query among them
    // throws, gives no rows and leaves the connection as usable as a failing execute does.
    void readTogether_data()
    {
        testdb::addEngineRows();
    }
    void readTogether()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        fillPeople(c);
        const QList<db::Query> queries{
            {"SELECT Name FROM People WHERE PersonID = ?", {4}},
            {"SELECT PersonID FROM People WHERE PersonID > ? ORDER BY PersonID", {1}},
            {"SELECT COUNT(*) AS n FROM People", {}},
            {"SELECT Name FROM People WHERE PersonID = ?", {5}},
            {"SELECT * FROM People WHERE PersonID = ?", {7}},
        };
        const auto check = [&](int columns) {
            const QList<db::Recordset> rows = c.read(queries);
            QCOMPARE(rows.size(), 5);
            QCOMPARE(rows[0].text("Name"), QString("Bob"));
            QCOMPARE(rows[1].recordCount(), 2);
            QCOMPARE(rows[1].value(0).toInt(), 4);
            QCOMPARE(rows[2].integer("n"), 3);
            QVERIFY(rows[3].isEmpty());
            QCOMPARE(rows[4].fieldCount(), columns);
            QCOMPARE(rows[4].text("Name"), QString("Carol"));
        };
        check(3);
        check(3);
        c.execute("ALTER TABLE People ADD COLUMN Phone VARCHAR(20)");
        check(4);

        // A table that is missing fails before anything runs; on PostgreSQL a division by
        // zero fails while the server runs the queries, and it skips the ones after.
        QList<std::pair<db::Query, QString>> failures{
            {{"SELECT Name FROM Nobody WHERE PersonID = ?", {1}}, "nobody"}};
        if (engine == "postgresql")
            failures.append(
                {{"SELECT 1 / (PersonID - ?) AS x FROM People WHERE PersonID = ?", {4, 4}},
                 "division by zero"});
        for (const auto& [query, message] : failures) {
            QList<db::Query> failing = queries;
            failing.insert(2, query);
            try {
                c.read(failing);
                QFAIL("a failing read went through");
            } catch (const db::Error& e) {
                QVERIFY2(e.message().contains(message, Qt::CaseInsensitive),
                         qPrintable(e.message()));
            }
            check(4);
        }
        {
            db::Transaction tx(c);
            c.execute("DELETE FROM People WHERE PersonID = ?", {1});
            QCOMPARE(c.read(queries)[2].integer("n"), 2);
            tx.commit();
        }
        QCOMPARE(c.execute("SELECT COUNT(*) AS n FROM People").integer("n"), 2);
    }

    // Queries read together after the server ended the session go to a new one.
    void readTogetherReconnects()
    {
        REQUIRE_POSTGRES();
        TestDatabase t("postgresql", TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        db::Connection other = t.openAnother();
        fillPeople(c);
        const QList<db::Query> queries{{"SELECT Name FROM People WHERE PersonID = ?", {1}},
                                       {"SELECT pg_backend_pid() AS pid", {}}};
        const int before = c.read(queries)[1].value(0).toInt();
        killSession(c, other);
        const QList<db::Recordset> rows = c.read(queries);
        QCOMPARE(rows[0].text("Name"), QString("alice"));
        QVERIFY(rows[1].value(0).toInt() != before);
    }

    // On PostgreSQL a statement that failed spoils its transaction: a commit then keeps
    // nothing and says so, instead of reporting a save that did not happen.
    void commitAfterFailedStatement()
    {
        REQUIRE_POSTGRES();
        TestDatabase t("postgresql", TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        fillPeople(c);
        c.begin();
        c.execute("DELETE FROM People WHERE PersonID = ?", {1});
        QVERIFY_THROWS_EXCEPTION(
            db::Error, c.execute("INSERT INTO People VALUES (?, ?, ?)", {4, "again", QVariant()}));
        QVERIFY_THROWS_EXCEPTION(db::Error, c.commit());
        QVERIFY(!c.inTransaction());
        QCOMPARE(c.execute("SELECT * FROM People").recordCount(), 3);
    }

    // A text with a NUL character is refused with a clear message before it reaches the
    // engine, for a single statement and a bulk statement alike; the connection goes on.
    void nulCharacterRefused_data()
    {
        testdb::addEngineRows();
    }
    void nulCharacterRefused()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        createSamples(c);
        const QString withNul = QString("Ali") + QChar(0) + "Raza";
        const QString insert = "INSERT INTO Samples (SampleID, T) VALUES (?, ?)";
        try {
            c.execute(insert, {1, withNul});
            QFAIL("a text with a NUL character was accepted");
        } catch (const db::Error& e) {
            QVERIFY2(e.message().contains("NUL character"), qPrintable(e.message()));
            QCOMPARE(e.statement(), insert);
        }
        db::Statement bulk(c, insert);
        QVERIFY_THROWS_EXCEPTION(db::Error, bulk.run({2, withNul}));
        bulk.run({3, "Ali Raza"});
        QCOMPARE(c.execute("SELECT SampleID FROM Samples").recordCount(), 1);
    }

    // A failing statement leaves none of its values in the server's log, nor in what the
    // server shows of the session's statement: they travel apart from the text.
    void failingStatementKeepsValuesOutOfServerLog()
    {
        REQUIRE_POSTGRES();
        TestDatabase t("postgresql", TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        db::Connection watcher = t.openAnother();
        c.execute("CREATE TABLE Notes (NoteID INTEGER PRIMARY KEY, Code VARCHAR(3), "
                  "Remark VARCHAR(100))");
        const int pid = backendPid(c);
        const QString secret = "Patient-" + QUuid::createUuid().toString(QUuid::Id128);
        const QString insert = "INSERT INTO Notes (NoteID, Code, Remark) VALUES (?, ?, ?)";
        QVERIFY_THROWS_EXCEPTION(db::Error, c.execute(insert, {1, "too long", secret}));

        const QString seen =
            watcher.execute("SELECT query FROM pg_stat_activity WHERE pid = ?", {pid})
                .text("query");
        QVERIFY2(seen.contains("VALUES ($1, $2, $3)"), qPrintable(seen));
        QVERIFY(!seen.contains(secret));

        // The log as the server writes it: its own log file, or the file beside the data
        // folder where the test server sends its output.
        QString log =
            watcher.execute("SELECT pg_read_file(pg_current_logfile())").text("pg_read_file");
        if (log.isEmpty()) {
            const QString data =
                watcher.execute("SELECT setting FROM pg_settings WHERE name = 'data_directory'")
                    .text("setting");
            log = watcher.execute("SELECT pg_read_file(?)", {data + "/../server.log"})
                      .text("pg_read_file");
        }
        QVERIFY2(log.contains("value too long"), "the server's log was not found");
        QVERIFY(log.contains("VALUES ($1, $2, $3)"));
        QVERIFY(!log.contains(secret));
    }

    // The server ends the session while no transaction is open: the next statement connects
    // again with the session's settings and runs.
    void reconnectOutsideTransaction()
    {
        REQUIRE_POSTGRES();
        TestDatabase t("postgresql", TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        db::Connection other = t.openAnother();
        fillPeople(c);
        c.setCommandTimeout(100);
        const int before = backendPid(c);
        killSession(c, other);

        QCOMPARE(c.execute("SELECT * FROM People WHERE PersonID > ?", {1}).recordCount(), 2);
        QVERIFY(backendPid(c) != before);
        QCOMPARE(engineTimeout(c), 100000);
        QCOMPARE(c.execute("SHOW client_min_messages").text("client_min_messages"),
                 QString("warning"));

        // A transaction begun after a loss starts on a fresh session too.
        killSession(c, other);
        {
            db::Transaction tx(c);
            c.execute("DELETE FROM People WHERE PersonID = ?", {1});
            tx.commit();
        }
        QCOMPARE(other.execute("SELECT * FROM People").recordCount(), 2);
    }

    // A statement whose best plan depends on its values (a range, a pattern, a limit) is
    // planned with them at every run: a plan made without them can walk the whole key index
    // where the values would take a narrow part of it. Any other keeps the plan the server
    // settles on, so that a key is not spent planning the same look-up again.
    void plannedWithValuesOnlyWhereTheyShapeThePlan_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("withValues");
        QTest::newRow("equal") << "Name = ? AND PersonID = ?" << QVariantList{"Bob", 4} << 1
                               << false;
        QTest::newRow("not equal") << "Name <> ?" << QVariantList{"Bob"} << 2 << false;
        QTest::newRow("in a list") << "PersonID IN (?, ?)" << QVariantList{1, 7} << 2 << false;
        QTest::newRow("'<' in a literal")
            << "Name = ? OR Name = '<'" << QVariantList{"Bob"} << 1 << false;
        QTest::newRow("key range beside a name")
            << "Name = ? AND PersonID > ?" << QVariantList{"Bob", 1} << 1 << true;
        QTest::newRow("bound on the left") << "? <= PersonID" << QVariantList{4} << 2 << true;
        QTest::newRow("between") << "PersonID BETWEEN ? AND ?" << QVariantList{2, 7} << 2 << true;
        QTest::newRow("bound in a call") << "PersonID >= abs(?)" << QVariantList{-5} << 1 << true;
        QTest::newRow("pattern in a cast")
            << "lower(CAST(Name AS TEXT)) LIKE lower(CAST(? AS TEXT))" << QVariantList{"c%"} << 1
            << true;
        QTest::newRow("limit") << "Name IS NOT NULL LIMIT ?" << QVariantList{1} << 3 << true;
    }

    void plannedWithValuesOnlyWhereTheyShapeThePlan()
    {
        REQUIRE_POSTGRES();
        QFETCH(QString, condition);
        QFETCH(QVariantList, params);
        QFETCH(int, count);
        QFETCH(bool, withValues);
        TestDatabase t("postgresql", TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        fillPeople(c);
        for (int run = 0; run < 8; ++run)
            QCOMPARE(c.execute("SELECT COUNT(*) AS probe FROM People WHERE " + condition, params)
                         .value("probe")
                         .toInt(),
                     count);
        const db::Recordset kept =
            c.execute("SELECT generic_plans FROM pg_prepared_statements WHERE statement LIKE ?",
                      {"%AS probe FROM People%"});
        QCOMPARE(kept.recordCount(), withValues ? 0 : 1);
        if (!withValues)
            QVERIFY(kept.value("generic_plans").toInt() > 0);
    }

    // The server ends the session inside a save: the statement fails as a lost connection,
    // the transaction is over with nothing of it kept, and the next statement reconnects.
    void lostConnectionInsideTransaction()
    {
        REQUIRE_POSTGRES();
        TestDatabase t("postgresql", TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        db::Connection other = t.openAnother();
        fillPeople(c);
        try {
            db::Transaction tx(c);
            c.execute("DELETE FROM People WHERE PersonID = ?", {1});
            killSession(c, other);
            c.execute("DELETE FROM People WHERE PersonID = ?", {4});
            tx.commit();
            QFAIL("a statement ran on a lost connection");
        } catch (const db::Error& e) {
            QCOMPARE(e.kind(), db::Error::Kind::ConnectionLost);
            QVERIFY(!e.code().isEmpty());
        }
        QVERIFY(!c.inTransaction());
        QCOMPARE(c.execute("SELECT * FROM People").recordCount(), 3);
    }

    // A connection that cannot be made again says so.
    void reconnectFails()
    {
        REQUIRE_POSTGRES();
        TestDatabase t("postgresql", TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        db::Connection admin = db::Connection::openPostgres(qEnvironmentVariable("TIBRA_TEST_PG"));
        // Dropping the database ends its sessions and leaves nothing to connect to.
        admin.execute("DROP DATABASE " + c.databaseName() + " WITH (FORCE)");
        try {
            c.execute("SELECT 1");
            QFAIL("a statement ran without a database");
        } catch (const db::Error& e) {
            QCOMPARE(e.kind(), db::Error::Kind::ConnectionLost);
            QVERIFY2(e.message().startsWith("The connection to the database server was lost and "
                                            "could not be made again: "),
                     qPrintable(e.message()));
        }
    }

    // The server stopped and started again between a workstation's actions, three times in a
    // row: the action taken while it is down fails with the clear message, and the next one
    // after the start succeeds, whatever failed before. Stopped before a save, the save's start
    // finds no server; stopped inside a save, its next statement does.
    void reconnectAfterServerRestarts_data()
    {
        QTest::addColumn<bool>("insideSave");
        QTest::newRow("stopped before the save") << false;
        QTest::newRow("stopped inside the save") << true;
    }
    void reconnectAfterServerRestarts()
    {
        QFETCH(bool, insideSave);
        REQUIRE_POSTGRES();
        testdb::PrivateServer server;
        QVERIFY2(server.isRunning(), "no PostgreSQL server of the test's own could be started");
        db::Connection c = db::Connection::openPostgres(server.connectionString());
        c.execute("CREATE TABLE People (PersonID INTEGER PRIMARY KEY, Name VARCHAR(20))");
        const auto save = [&](int key, bool stopFirst) {
            db::Transaction tx(c);
            c.execute("INSERT INTO People (PersonID, Name) VALUES (?, ?)", {key, "Visit"});
            if (stopFirst)
                QVERIFY(server.stop());
            c.execute("UPDATE People SET Name = ? WHERE PersonID = ?", {"Saved", key});
            tx.commit();
        };

        for (int round = 1; round <= 3; ++round) {
            if (!insideSave)
                QVERIFY(server.stop());
            try {
                save(round, insideSave);
                QFAIL("a save went through while the server was down");
            } catch (const db::Error& e) {
                QCOMPARE(e.kind(), db::Error::Kind::ConnectionLost);
                QVERIFY2(e.message().startsWith("The connection to the database server was lost"),
                         qPrintable(e.message()));
            }
            QVERIFY(!c.inTransaction());
            // Still down: a statement tries again and says so again.
            try {
                c.execute("SELECT COUNT(*) FROM People");
                QFAIL("a statement ran while the server was down");
            } catch (const db::Error& e) {
                QVERIFY2(e.message().startsWith("The connection to the database server was lost "
                                                "and could not be made again: "),
                         qPrintable(e.message()));
            }
            QVERIFY(c.isOpen());

            QVERIFY(server.start());
            save(round, false);
            QCOMPARE(c.execute("SELECT Name FROM People WHERE PersonID = ?", {round}).text("Name"),
                     QString("Saved"));
        }
        QCOMPARE(c.execute("SELECT COUNT(*) FROM People").value(0).toInt(), 3);
    }

    // SQLite's equivalent: a database that could not be opened again (its file was away) is
    // tried again by the next statement, each time; a missing file is never made anew as an
    // empty database. Only close() keeps a connection closed.
    void sqliteOpensAgainAfterFailedReopen()
    {
        TestDatabase t("sqlite", TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        fillPeople(c);
        const QString file = c.filePath();
        const QString away = file + ".away";
        for (int round = 1; round <= 3; ++round) {
            c.close();
            QVERIFY(!c.isOpen());
            QVERIFY_THROWS_EXCEPTION(db::Error, c.execute("SELECT * FROM People"));
            QVERIFY(QFile::rename(file, away));
            try {
                c.reopen();
                QFAIL("a missing database file was opened");
            } catch (const db::Error& e) {
                QVERIFY2(e.message().contains("does not exist"), qPrintable(e.message()));
            }
            QVERIFY(!QFile::exists(file));
            QVERIFY_THROWS_EXCEPTION(db::Error, c.execute("SELECT * FROM People"));
            QVERIFY(!QFile::exists(file));

            QVERIFY(QFile::rename(away, file));
            c.execute("DELETE FROM People WHERE PersonID = ?", {QList<int>{1, 4, 7}[round - 1]});
            QCOMPARE(c.execute("SELECT * FROM People").recordCount(), 3 - round);
        }
    }

    // The key an insert created, read from the insert itself: a Voucher's change-marker
    // trigger draws from a sequence of its own, inside a transaction or outside one.
    void lastInsertIdOfTheInsertItself_data()
    {
        testdb::addEngineRows();
    }
    void lastInsertIdOfTheInsertItself()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        const QString insert = "INSERT INTO Voucher (VoucherNo, VoucherDate) VALUES (?, ?)";
        const auto keyOf = [&](const QString& number) {
            return c.execute("SELECT VoucherID FROM Voucher WHERE VoucherNo = ?", {number})
                .value(0)
                .toLongLong();
        };
        // A key given by the insert is the key it created. The trigger draws a number for it
        // too, so from here on its sequence runs ahead of the table's.
        c.execute("INSERT INTO Voucher (VoucherID, VoucherNo) VALUES (?, ?)", {900, "OT-900"});
        QCOMPARE(c.lastInsertId(), 900);
        for (const QString number : {"OT-1", "OT-2", "OT-3"}) {
            c.execute(insert, {number, QDate(2024, 5, 1)});
            QCOMPARE(c.rowsAffected(), 1);
            QCOMPARE(c.lastInsertId(), keyOf(number));
        }
        {
            db::Transaction tx(c);
            c.execute(insert, {"OT-4", QDate(2024, 5, 2)});
            QCOMPARE(c.lastInsertId(), keyOf("OT-4"));
            tx.commit();
        }
        QCOMPARE(c.lastInsertId(), keyOf("OT-4"));
        c.execute(insert + " -- a note that ends the statement", {"OT-5", QDate(2024, 5, 3)});
        QCOMPARE(c.rowsAffected(), 1);
        QCOMPARE(c.lastInsertId(), keyOf("OT-5"));
        // Statements after it leave it as it was.
        c.execute("UPDATE Voucher SET Remarks = ? WHERE VoucherID = ?", {"x", keyOf("OT-1")});
        QCOMPARE(c.lastInsertId(), keyOf("OT-5"));
    }

    // After an insert that created no key, asking for the key fails instead of giving the key
    // of the insert before it.
    void lastInsertIdAfterAnInsertThatMadeNone_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("bulk");
        for (const QString& engine : testdb::engines()) {
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(engine + ": " + name)) << engine;
            };
            row("no row") << "INSERT INTO Voucher (VoucherNo) SELECT VoucherNo FROM Voucher "
                             "WHERE VoucherNo = ?"
                          << QVariantList{"none"} << false;
            row("table without a key")
                << "INSERT INTO Notes (Note) VALUES (?)" << QVariantList{"a note"} << false;
            row("failed") << "INSERT INTO Voucher (VoucherID, VoucherNo) VALUES (?, ?)"
                          << QVariantList{700, "OT-701"} << false;
            row("returns its own rows")
                << "INSERT INTO Voucher (VoucherNo) VALUES (?) RETURNING VoucherID"
                << QVariantList{"OT-702"} << false;
            row("loaded in bulk") << "INSERT INTO Voucher (VoucherNo) VALUES (?)"
                                  << QVariantList{"OT-703"} << true;
        }
    }
    void lastInsertIdAfterAnInsertThatMadeNone()
    {
        QFETCH(QString, engine);
        QFETCH(QString, statement);
        QFETCH(QVariantList, values);
        QFETCH(bool, bulk);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        c.execute("CREATE TABLE Notes (Note VARCHAR(20))");
        c.execute("INSERT INTO Voucher (VoucherID, VoucherNo) VALUES (?, ?)", {700, "OT-700"});
        QCOMPARE(c.lastInsertId(), 700);
        if (bulk) {
            db::Statement(c, statement).run(values);
        } else {
            try {
                c.execute(statement, values);
            } catch (const db::Error&) {
                // The failed insert of its row.
            }
        }
        QVERIFY_THROWS_EXCEPTION(db::Error, c.lastInsertId());
        // The next insert that makes a key gives it again.
        c.execute("INSERT INTO Voucher (VoucherID, VoucherNo) VALUES (?, ?)", {710, "OT-710"});
        QCOMPARE(c.lastInsertId(), 710);
    }

    // A program whose connection outlives its application object (a global connection, a
    // recordset kept, a transaction left open) ends with status 0 after its last words.
    void connectionOutlivesTheApplication_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("kind");
        for (const QString& engine : testdb::engines())
            for (const char* kind : {"global", "closed", "recordset", "two", "transaction"})
                QTest::newRow(qPrintable(engine + ": " + kind)) << engine << QString(kind);
    }
    void connectionOutlivesTheApplication()
    {
        QFETCH(QString, engine);
        QFETCH(QString, kind);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        QProcess program;
        program.start(QStringLiteral(TIBRA_EXIT_ORDER), {kind, t.target()});
        QVERIFY2(program.waitForFinished(120000), "the program did not end");
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, qPrintable(said));
        QCOMPARE(program.readAllStandardOutput(), QByteArray("application gone\n"));
    }

    // A database file of the user's that others may read is made owner-only when it is
    // opened, and again when it is opened after a restore replaced it, and the log says so.
    void fileModesAfterOpen()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("clinic.sqlite");
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
        const QFile::Permissions everyone =
            ownerOnly | QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup;
        const auto mode = [](const QString& path) {
            return QFile::permissions(path) &
                   ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        };
        db::Connection made = db::Connection::openSqlite(file, db::Connection::OpenMode::Create);
        made.execute("CREATE TABLE People (PersonID INTEGER PRIMARY KEY)");
        QCOMPARE(mode(file), ownerOnly);
        made.close();

        QVERIFY(QFile::setPermissions(file, everyone));
        QFile wal(file + "-wal");
        QVERIFY(wal.open(QIODevice::WriteOnly));
        wal.close();
        QVERIFY(QFile::setPermissions(wal.fileName(), everyone));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("clinic\\.sqlite could be read by other "
                                                           "users; it is now readable by its "
                                                           "owner only"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("clinic\\.sqlite-wal could be read"));
        db::Connection c = db::Connection::openSqlite(file);
        QCOMPARE(mode(file), ownerOnly);
        QCOMPARE(mode(wal.fileName()), ownerOnly);

        // A restore put a file in its place: opened again, it is owner-only too.
        c.close();
        QVERIFY(QFile::setPermissions(file, everyone));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("could be read by other users"));
        c.reopen();
        QCOMPARE(mode(file), ownerOnly);
        QCOMPARE(c.execute("SELECT COUNT(*) FROM People").value(0).toInt(), 0);
    }

    void badTargets()
    {
        QTemporaryDir dir;
        const QString text = dir.filePath("notes.txt");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        try {
            db::Connection::openSqlite(text);
            QFAIL("a text file opened as a database");
        } catch (const db::Error& e) {
            QVERIFY(e.message().contains("not a database"));
        }
        QVERIFY_THROWS_EXCEPTION(db::Error, db::Connection::openSqlite(dir.filePath("missing.db")));
        QVERIFY_THROWS_EXCEPTION(
            db::Error, db::Connection::openSqlite(text, db::Connection::OpenMode::Create));
        try {
            db::Connection::openPostgres("host=127.0.0.1 port=1 dbname=none connect_timeout=2");
            QFAIL("an unreachable server was reached");
        } catch (const db::Error& e) {
            QVERIFY(e.message().contains("cannot be reached"));
        }
    }

    void dialect_data()
    {
        testdb::addEngineRows();
    }
    void dialect()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        const db::Dialect& d = c.dialect();
        c.execute("CREATE TABLE Days (D DATE, N INTEGER, T VARCHAR(20))");
        c.execute("INSERT INTO Days VALUES (?, ?, ?)", {QDate(2011, 12, 30), 3, "50%_off"});
        c.execute("INSERT INTO Days VALUES (?, ?, ?)", {QDate(2011, 1, 5), 0, "50 percent"});

        db::Recordset rs = c.execute(
            QString("SELECT %1 AS Later, %2 AS Y, %3 AS M, %4 AS DD, %5 AS Joined FROM Days "
                    "WHERE N = ?")
                .arg(d.addDays("D", "N"), d.year("D"), d.month("D"), d.day("D"),
                     d.concat({"T", "'-'", "N"})),
            {3});
        QCOMPARE(db::toDate(rs.value("Later")), QDate(2012, 1, 2));
        QCOMPARE(rs.value("Y").toInt(), 2011);
        QCOMPARE(rs.value("M").toInt(), 12);
        QCOMPARE(rs.value("DD").toInt(), 30);
        QCOMPARE(rs.text("Joined"), QString("50%_off-3"));

        // Wildcards typed by the user match only themselves.
        rs = c.execute("SELECT T FROM Days WHERE " + d.likePrefix("T"),
                       {db::Dialect::likePrefixValue("50%_")});
        QCOMPARE(rs.recordCount(), 1);
        rs = c.execute("SELECT T FROM Days WHERE " + d.likePrefix("T"),
                       {db::Dialect::likePrefixValue("50 P")});
        QCOMPARE(rs.recordCount(), 1);
        // Dates bound as dates compare as dates.
        rs = c.execute("SELECT T FROM Days WHERE D < ?", {QDate(2011, 6, 1)});
        QCOMPARE(rs.recordCount(), 1);
    }

    // Names compare case-blind for every letter, not only A to Z, on both engines; SQLite's
    // own NOCASE, by which existing files' indexes are ordered, stays as it was.
    void sameText_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("same");
        for (const QString& engine : testdb::engines()) {
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(engine + ": " + name)) << engine;
            };
            row("ASCII") << "Schools"
                         << "sCHOOLS" << true;
            row("accented capital") << "Écoles"
                                    << "éCOLES" << true;
            row("Greek") << "Σοφία"
                         << "ΣΟΦΊΑ" << true;
            row("Cyrillic") << "Москва"
                            << "МОСКВА" << true;
            row("accent differs") << "Ecoles"
                                  << "écoles" << false;
            row("Urdu unchanged") << "ڈاکٹر"
                                  << "ڈاکٹر" << true;
            row("final sigma") << "Οδυσσεύς"
                               << "ΟΔΥΣΣΕΎΣ" << true;
            row("final sigma in lower case") << "οδυσσευς"
                                             << "οδυσσευσ" << true;
            row("long s") << "Caeſar"
                          << "CAESAR" << true;
            row("dotted capital I") << "İqbal"
                                    << "iqbal" << true;
            row("dotted capital I and I") << "İQBAL"
                                          << "Iqbal" << true;
            row("dotless i apart") << "ıqbal"
                                   << "iqbal" << false;
            row("micro sign") << "5 µg"
                              << "5 μG" << true;
        }
    }
    void sameText()
    {
        QFETCH(QString, engine);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, same);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        const QString text = engine == "postgresql" ? "citext" : "TEXT COLLATE NOCASE";
        if (engine == "postgresql")
            c.execute("CREATE EXTENSION IF NOT EXISTS citext");
        c.execute("CREATE TABLE Names (NameID INTEGER PRIMARY KEY, Name " + text + ")");
        c.execute("CREATE INDEX ix_Names ON Names (Name)");
        c.execute("INSERT INTO Names (NameID, Name) VALUES (?, ?)", {1, stored});
        const db::Recordset rs =
            c.execute("SELECT COUNT(*) FROM Names WHERE " + c.dialect().sameText("Name"), {typed});
        QCOMPARE(rs.value(0).toInt() == 1, same);
        QCOMPARE(db::Dialect::foldedText(stored) == db::Dialect::foldedText(typed), same);
        if (engine == "sqlite")
            QCOMPARE(c.execute("SELECT 'É' = 'é' COLLATE NOCASE").value(0).toInt(), 0);
    }

    // What a search list finds: the typed text anywhere in the text, or at its start, for
    // every letter case-blind on both engines, the typed wildcards only as themselves.
    void holdsText_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("beginsWith");
        QTest::addColumn<bool>("found");
        for (const QString& engine : testdb::engines()) {
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(engine + ": " + name)) << engine;
            };
            row("inside, other case") << "Muhammad Abdullah Khan"
                                      << "ABDUL" << false << true;
            row("inside, begins with asked") << "Muhammad Abdullah Khan"
                                             << "abdul" << true << false;
            row("at the start") << "Muhammad Abdullah"
                                << "mUHAM" << true << true;
            row("not held") << "Muhammad Abdullah"
                            << "zaid" << false << false;
            row("accented capital") << "Écoles"
                                    << "éCO" << true << true;
            row("Greek") << "Σοφία"
                         << "ΟΦΊ" << false << true;
            row("Urdu") << "ڈاکٹر"
                        << "اکٹ" << false << true;
            row("percent only as itself") << "50 percent off"
                                          << "0%" << false << false;
            row("percent typed") << "50% off"
                                 << "0%" << false << true;
            row("underscore only as itself") << "axb"
                                             << "_b" << false << false;
            row("underscore typed") << "a_b"
                                    << "_b" << false << true;
            row("backslash typed") << "a\\b"
                                   << "\\b" << false << true;
        }
    }
    void holdsText()
    {
        QFETCH(QString, engine);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, beginsWith);
        QFETCH(bool, found);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        c.execute("CREATE TABLE Names (Name VARCHAR(60))");
        c.execute("INSERT INTO Names (Name) VALUES (?)", {stored});
        const db::Dialect& d = c.dialect();
        const db::Recordset rs =
            c.execute("SELECT COUNT(*) FROM Names WHERE " + d.holdsText("Name"),
                      {d.holdsTextValue(typed, beginsWith)});
        QCOMPARE(rs.value(0).toInt() == 1, found);
    }

    void numericValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("whole") << "42" << 42.0;
        QTest::newRow("leading zeros") << "007" << 7.0;
        QTest::newRow("trailing text") << "12abc" << 12.0;
        QTest::newRow("blanks ignored") << " 1 5 " << 15.0;
        QTest::newRow("decimal") << "2.75" << 2.75;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("negative") << "-3.5" << -3.5;
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("bare exponent letter") << "12e" << 12.0;
        QTest::newRow("sign alone") << "-" << 0.0;
    }
    void numericValue()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(db::numericValue(text), value);
    }

    void rounding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("half down to even") << "2.5" << 2;
        QTest::newRow("half up to even") << "3.5" << 4;
        QTest::newRow("below half") << "7.49" << 7;
        QTest::newRow("negative half") << "-2.5" << -2;
        QTest::newRow("beyond 32 bits") << "99999999999" << 0;
        QTest::newRow("largest") << "2147483647" << 2147483647;
    }
    void rounding()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QCOMPARE(db::codeValue(text), code);
    }

    void numbersAndDates()
    {
        QCOMPARE(db::plainNumber(7), QString("7"));
        QCOMPARE(db::plainNumber(2.5), QString("2.5"));
        QCOMPARE(db::plainNumber(1e20 / 1e5), QString("1000000000000000"));
        QCOMPARE(db::plainNumber(-0.125), QString("-0.125"));
        QCOMPARE(db::displayDate(QDate(2011, 6, 9)), QString("09-Jun-2011"));
        QCOMPARE(db::parseDisplayDate("09-jun-2011"), QDate(2011, 6, 9));
        QVERIFY(!db::parseDisplayDate("31-Feb-2011").isValid());
        QCOMPARE(db::toDate(QString("2011-06-09")), QDate(2011, 6, 9));
    }
};

QTEST_GUILESS_MAIN(TestDb)
#include "tst_db.moc"
