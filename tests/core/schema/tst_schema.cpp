// The clinic schema on both engines, its versions and upgrades, the stock rule of
// vw_StockDetail, the numbering rules and the database set-up tool.
#include "core/schema/schema.h"
#include "core/services/numbering.h"
#include "platform/db/dialect.h"
#include "platform/db/values.h"
#include "platform/login/databasesetup.h"
#include "support/testdb.h"

#include <QProcess>
#include <QTest>
#include <functional>

using testdb::fileBytes;
using testdb::TestDatabase;
using testdb::testSteps;

namespace {

// A database of the given version made by the given steps; without a version marker when
// legacy, as the program made databases before it kept one.
void makeAt(TestDatabase& t, const QList<schema::Step>& steps, int version, bool legacy = false)
{
    schema::install(t.connection(), steps.mid(0, version - 1));
    if (legacy)
        t.connection().execute("DROP TABLE SchemaVersion");
    QCOMPARE(schema::version(t.connection()), version);
}

// A database at the version before the step, given rows by fill, then upgraded by the step:
// the step meets rows already stored, as in a clinic's database.
void upgradeOver(TestDatabase& t, int step, const std::function<void(db::Connection&)>& fill)
{
    makeAt(t, schema::steps(), step - 1);
    fill(t.connection());
    schema::upgrade(t.connection(), schema::steps().mid(0, step - 1));
    QCOMPARE(schema::version(t.connection()), step);
}

// The kept voucher counts against a count of the vouchers themselves (those that the condition
// picks, every voucher when it is empty), each as lines "prefix type block: rows"; empty when
// they agree.
QString keptAgainstCounted(const db::Connection& c, const QString& counted)
{
    const QString prefix =
        numbering::voucherPrefixCondition(c.engine()).chopped(QStringLiteral(" = ?").size());
    const QString kept = "SELECT Prefix, UPPER(VoucherType) AS VoucherType, Block, "
                         "SUM(Rows) AS Rows FROM VoucherCounts GROUP BY Prefix, "
                         "UPPER(VoucherType), Block HAVING SUM(Rows) <> 0 ORDER BY 1, 2, 3";
    const QString count = "SELECT COALESCE(" + prefix +
                          ", '') AS Prefix, UPPER(COALESCE(VoucherType, '')) AS "
                          "VoucherType, VoucherID / 2048 AS Block, COUNT(*) AS Rows "
                          "FROM Voucher" +
                          (counted.isEmpty() ? QString() : " WHERE " + counted) +
                          " GROUP BY 1, 2, 3 ORDER BY 1, 2, 3";
    const auto rows = [&](const QString& sql) {
        db::Recordset rs = c.execute(sql);
        QStringList lines;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            lines << QStringLiteral("%1 %2 %3: %4")
                         .arg(rs.text("Prefix"), rs.text("VoucherType"))
                         .arg(rs.integer("Block"))
                         .arg(rs.integer("Rows"));
        return lines;
    };
    const QStringList a = rows(kept), b = rows(count);
    return a == b ? QString() : a.join(", ") + " against " + b.join(", ");
}

// The kept patient counts against a count of the patients themselves, each as lines
// "block: rows"; empty when they agree.
QString keptPatientsAgainstCounted(const db::Connection& c)
{
    const auto rows = [&](const QString& sql) {
        db::Recordset rs = c.execute(sql);
        QStringList lines;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            lines << QStringLiteral("%1: %2").arg(rs.integer("Block")).arg(rs.integer("Rows"));
        return lines;
    };
    const QStringList kept = rows("SELECT Block, Rows FROM PatientCounts WHERE Rows <> 0 "
                                  "ORDER BY Block");
    const QStringList counted = rows("SELECT PatientID / 2048 AS Block, COUNT(*) AS Rows FROM "
                                     "PatientsInfo GROUP BY 1 ORDER BY 1");
    return kept == counted ? QString() : kept.join(", ") + " against " + counted.join(", ");
}

// The table's change marker as a reader sees it.
qint64 changeMarker(const db::Connection& c, const QString& table)
{
    return c.execute("SELECT Changes FROM TableChanges WHERE TableName = ?", {table})
        .value(0)
        .toLongLong();
}

// The writes in one transaction, committed or else rolled back.
void writeOnce(db::Connection& c, const QStringList& writes, bool commit)
{
    db::Transaction transaction(c);
    for (const QString& sql : writes)
        c.execute(sql);
    if (commit)
        transaction.commit();
}

} // namespace

class TestSchema : public QObject
{
    Q_OBJECT

    static qint64 addVoucher(db::Connection& c, const QString& no, const QDate& date,
                             const QVariant& patient = {})
    {
        c.execute("INSERT INTO Voucher (VoucherNo, VoucherDate, PatientID, DoctorID) "
                  "VALUES (?, ?, ?, 1)",
                  {no, date, patient});
        return c.lastInsertId();
    }
    static void addLine(db::Connection& c, qint64 voucher, qint64 product, double qty,
                        const QString& direction)
    {
        c.execute("INSERT INTO VoucherDetails (VoucherID, ProductID, Quantity, InOrOut) "
                  "VALUES (?, ?, ?, ?)",
                  {voucher, product, qty, direction});
    }

private Q_SLOTS:
    void tablesAndSeeds_data() { testdb::addEngineRows(); }
    void tablesAndSeeds()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        for (const QString& table : schema::expectedTables())
            QVERIFY2(c.hasTable(table), qPrintable(table));
        QCOMPARE(schema::version(c), schema::latestVersion());
        QVERIFY(c.hasColumn("voucher", "INJURYDATE"));
        QVERIFY(!c.hasColumn("Voucher", "AccountNo"));

        db::Recordset groups = c.execute("SELECT SegmentGroupID FROM SegmentGroupInfo "
                                         "ORDER BY SegmentGroupID");
        QList<int> ids;
        for (; !groups.eof(); groups.moveNext())
            ids << groups.value(0).toInt();
        QCOMPARE(ids, (QList<int>{1, 2, 3, 4, 5, 11}));
        db::Recordset doctor = c.execute("SELECT * FROM DoctorInfo WHERE DoctorID = 1");
        QCOMPARE(doctor.value("DoctorCode").toInt(), 1);
        QVERIFY(c.execute("SELECT * FROM DoseInfo").recordCount() >= 1);
        QCOMPARE(c.execute("SELECT * FROM VoucherTypeInfo WHERE VoucherType = 'gd'").recordCount(),
                 1);
        // One guard row per referring table, each with its message.
        db::Recordset guard = c.execute("SELECT * FROM TableRelationships WHERE TableName = ? "
                                        "AND PrimaryKey = ?",
                                        {"DOSEINFO", "DOSEID"});
        QCOMPARE(guard.recordCount(), 2);
        QVERIFY(!guard.text("ErrorMessage").isEmpty());
        // The staff register's one business unit and one staff group, and the party view.
        QCOMPARE(c.execute("SELECT BusinessUnitTitle FROM gen_BusinessUnitsInfo").value(0),
                 QVariant("Clinic"));
        QCOMPARE(c.execute("SELECT StaffGroupTitle FROM gen_StaffGroups").value(0),
                 QVariant("General"));
        for (const char* table :
             {"Employees", "data_SalesInfo", "SessionInfo", "gen_PartiesInfo", "gen_RegionInfo",
              "gen_AreaInfo", "gen_SectorInfo", "vw_PartiesInfo"})
            QVERIFY2(c.hasTable(table), table);
        c.execute("INSERT INTO gen_RegionInfo (RegionTitle) VALUES ('North')");
        c.execute("INSERT INTO gen_AreaInfo (AreaTitle, RegionID) VALUES ('Hills', 1)");
        c.execute("INSERT INTO gen_SectorInfo (SectorTitle, AreaID) VALUES ('East', 1)");
        c.execute("INSERT INTO gen_PartiesInfo (PartyTitle, PartyTypeID, SectorID) "
                  "VALUES ('Shop', 1, 1), ('Lost', 2, 9)");
        db::Recordset parties = c.execute("SELECT * FROM vw_PartiesInfo ORDER BY PartyID");
        QCOMPARE(parties.recordCount(), 2);
        QCOMPARE(parties.value("RegionID").toInt(), 1);
        QCOMPARE(parties.text("AreaTitle"), QString("Hills"));
        parties.moveNext();
        QVERIFY(parties.value("RegionID").isNull());

        // Seed keys do not collide with the first keys the engine hands out.
        c.execute("INSERT INTO SegmentGroupInfo (SegmentGroupCode, SegmentGroup) VALUES (12, 'x')");
        QCOMPARE(c.lastInsertId(), 12);
        c.execute("INSERT INTO DoctorInfo (DoctorCode, DoctorName) VALUES (2, 'Second')");
        QCOMPARE(c.lastInsertId(), 2);
    }

    void widths_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("width");
        for (const QString& e : testdb::engines()) {
            const QByteArray p = e.toLatin1() + ' ';
            QTest::newRow(p + "department name") << e << "DepartmentInfo"
                                                 << "DepartmentName" << 50;
            QTest::newRow(p + "dose urdu") << e << "DoseInfo"
                                           << "DoseNameUrdu" << 150;
            QTest::newRow(p + "patient address") << e << "PatientsInfo"
                                                 << "Address" << 150;
            QTest::newRow(p + "voucher number") << e << "Voucher"
                                                << "VoucherNo" << 16;
            QTest::newRow(p + "line remarks") << e << "VoucherDetails"
                                              << "Remarks" << 250;
            QTest::newRow(p + "employee name") << e << "Employees"
                                               << "EmployeeName" << 50;
            QTest::newRow(p + "employee address") << e << "Employees"
                                                  << "Address" << 200;
            QTest::newRow(p + "employee e-mail") << e << "Employees"
                                                 << "Email" << 30;
            QTest::newRow(p + "employee mobile") << e << "Employees"
                                                 << "MobilePhone" << 20;
        }
    }
    void widths()
    {
        QFETCH(QString, engine);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, width);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        const QString insert =
            QString("INSERT INTO %1 (%2%3) VALUES (?%4)")
                .arg(table, column, table == "VoucherDetails" ? ", VoucherID" : "",
                     table == "VoucherDetails" ? ", 1" : "");
        auto run = [&](const QString& text) {
            if (table == "PatientsInfo")
                c.execute(
                    QString("INSERT INTO PatientsInfo (PatientID, %1) VALUES (?, ?)").arg(column),
                    {c.execute("SELECT COUNT(*) FROM PatientsInfo").value(0).toInt() + 1, text});
            else
                c.execute(insert, {text});
        };
        // Urdu letters count as one character each, as Latin ones do.
        run(QString(width, QChar(0x0628)));
        QVERIFY_THROWS_EXCEPTION(db::Error, run(QString(width + 1, 'x')));
    }

    void caseBlind_data() { testdb::addEngineRows(); }
    void caseBlind()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        for (const char* name : {"beta", "Alpha", "alpha two", "BETA"})
            c.execute("INSERT INTO CityInfo (CityName) VALUES (?)", {QString(name)});
        QCOMPARE(c.execute("SELECT * FROM CityInfo WHERE CityName = ?", {"ALPHA"}).recordCount(),
                 1);
        QCOMPARE(c.execute("SELECT * FROM CityInfo WHERE CityName = ?", {"Beta"}).recordCount(), 2);
        db::Recordset rs = c.execute("SELECT CityName FROM CityInfo ORDER BY CityName, CityID");
        QStringList order;
        for (; !rs.eof(); rs.moveNext())
            order << rs.text("CityName");
        QCOMPARE(order, (QStringList{"Alpha", "alpha two", "beta", "BETA"}));
    }

    // The products in use listed by title, a title looked up as the product register's
    // duplicate check compares it, and the visits in the reports' date order, each read
    // through its own index: on PostgreSQL the index holds the very expression or order the
    // program asks for, so a change to it shows here and not as a scan or a sort at large.
    // Scans and sorts are ruled out on PostgreSQL, whose planner prefers them on tables this
    // small.
    void readThroughIndexes_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("index");
        for (const QString& engine : testdb::engines()) {
            const db::Dialect dialect(engine == "sqlite" ? db::Engine::SQLite
                                                         : db::Engine::PostgreSQL);
            QTest::newRow(qPrintable(engine + " products in use"))
                << engine
                << "SELECT ProductID, ProductTitle FROM ProductsInfo WHERE Discontinue = 0 "
                   "ORDER BY " +
                       dialect.caseBlindOrder("ProductTitle")
                << "ix_ProductsInfo_InUse";
            // SQLite folds titles with a function of the program's, which it cannot index.
            if (engine != "sqlite")
                QTest::newRow(qPrintable(engine + " title stored"))
                    << engine
                    << "SELECT ProductID, ProductTitle FROM ProductsInfo WHERE " +
                           dialect.sameText("ProductTitle", "'Aspirin'")
                    << "ix_ProductsInfo_Title";
            QTest::newRow(qPrintable(engine + " visits in date order"))
                << engine
                << "SELECT VoucherID, VoucherNo FROM Voucher WHERE VoucherDate >= '2024-01-01' "
                   "AND (VoucherDate > '2024-01-01' OR VoucherID > 5) "
                   "ORDER BY VoucherDate, VoucherID LIMIT 200"
                << "ix_Voucher_VoucherDate";
        }
    }
    void readThroughIndexes()
    {
        QFETCH(QString, engine);
        QFETCH(QString, query);
        QFETCH(QString, index);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        QString plan;
        if (engine == "sqlite") {
            for (db::Recordset r = c.execute("EXPLAIN QUERY PLAN " + query); !r.eof(); r.moveNext())
                plan += r.text("detail") + '\n';
        } else {
            db::Transaction scope(c);
            c.execute("SET LOCAL enable_seqscan TO off");
            c.execute("SET LOCAL enable_sort TO off");
            c.execute("SET LOCAL enable_incremental_sort TO off");
            for (db::Recordset r = c.execute("EXPLAIN " + query); !r.eof(); r.moveNext())
                plan += r.value(0).toString() + '\n';
        }
        QVERIFY2(plan.contains(index, Qt::CaseInsensitive), qPrintable(plan));
        QVERIFY2(!plan.contains("TEMP B-TREE") && !plan.contains("Sort"), qPrintable(plan));
    }

    // The patients' change marker moves by one for each patient inserted or deleted and
    // committed, and not for an update or a rolled-back write: the patient register's counters
    // follow one saved patient by it instead of counting every patient again.
    void patientChangesMarked_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("commit");
        QTest::addColumn<int>("moves");
        for (const QString& engine : testdb::engines()) {
            const auto row = [&](const char* name, const char* write, bool commit, int moves) {
                QTest::newRow(qPrintable(engine + ' ' + name))
                    << engine << write << commit << moves;
            };
            row("insert", "INSERT INTO PatientsInfo (PatientID, PatientName) VALUES (7, 'Ali')",
                true, 1);
            row("two inserts",
                "INSERT INTO PatientsInfo (PatientID, PatientName) VALUES (7, 'Ali'), (8, 'Bo')",
                true, 2);
            row("delete", "DELETE FROM PatientsInfo WHERE PatientID = 1", true, 1);
            row("update", "UPDATE PatientsInfo SET PatientName = 'Zed' WHERE PatientID = 1", true,
                0);
            row("rolled back",
                "INSERT INTO PatientsInfo (PatientID, PatientName) VALUES (7, 'Ali')", false, 0);
            row("a key changed, as one deleted and one inserted",
                "UPDATE PatientsInfo SET PatientID = 9000 WHERE PatientID = 1", true, 2);
            row("a key changed and rolled back",
                "UPDATE PatientsInfo SET PatientID = 9000 WHERE PatientID = 1", false, 0);
            row("a key set to itself", "UPDATE PatientsInfo SET PatientID = 1", true, 0);
        }
    }
    void patientChangesMarked()
    {
        QFETCH(QString, engine);
        QFETCH(QString, write);
        QFETCH(bool, commit);
        QFETCH(int, moves);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        c.execute("INSERT INTO PatientsInfo (PatientID, PatientName) VALUES (1, 'Asma')");
        const qint64 before = changeMarker(c, "PatientsInfo");
        writeOnce(c, {write}, commit);
        QCOMPARE(changeMarker(c, "PatientsInfo") - before, qint64(moves));
    }

    void identityAndRollback_data() { testdb::addEngineRows(); }
    void identityAndRollback()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        db::Connection other = t.openAnother();
        qint64 first = 0;
        // SQLite has one writer at a time, so there the other insert comes first.
        const bool shared = engine == "postgresql";
        if (!shared)
            addVoucher(other, "OA-2", QDate(2011, 6, 9));
        {
            db::Transaction tx(c);
            first = addVoucher(c, "OA-1", QDate(2011, 6, 9));
            // Another workstation's insert does not change what this connection reads back.
            if (shared)
                addVoucher(other, "OA-2", QDate(2011, 6, 9));
            QCOMPARE(c.lastInsertId(), first);
            addLine(c, first, 1, 2, "Out");
            tx.commit();
        }
        QCOMPARE(c.execute("SELECT VoucherNo FROM Voucher WHERE VoucherID = ?", {first})
                     .text("VoucherNo"),
                 QString("OA-1"));
        const int before = c.execute("SELECT * FROM Voucher").recordCount();
        try {
            db::Transaction tx(c);
            const qint64 id = addVoucher(c, "OA-3", QDate(2011, 6, 10));
            addLine(c, id, 1, 1, "Out");
            addLine(c, id, 1, 1, QString(11, 'x')); // too wide: the whole save goes
            tx.commit();
            QFAIL("an overlong direction was stored");
        } catch (const db::Error&) {
        }
        QCOMPARE(c.execute("SELECT * FROM Voucher").recordCount(), before);
        QCOMPARE(c.execute("SELECT * FROM VoucherDetails").recordCount(), 1);
    }

    // A product's stock before a day is its opening plus the In and less the Out quantities
    // of the lines dated before that day.
    void stockRule_data() { testdb::addEngineRows(); }
    void stockRule()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        c.execute("INSERT INTO ProductsInfo (ProductCode, ProductTitle, Opening) VALUES (1, "
                  "'Panadol', 10)");
        const qint64 withOpening = c.lastInsertId();
        c.execute("INSERT INTO ProductsInfo (ProductCode, ProductTitle, Opening) VALUES (2, "
                  "'Brufen', NULL)");
        const qint64 noOpening = c.lastInsertId();
        c.execute("INSERT INTO ProductsInfo (ProductCode, ProductTitle) VALUES (3, 'Unused')");
        c.execute("INSERT INTO PatientsInfo (PatientID, PatientName, Age, PhoneNo, Address) "
                  "VALUES (1, 'Ali', 30, '0300', 'Lahore')");

        const QDate boundary(2011, 6, 10);
        const qint64 stockIn = addVoucher(c, "SI-1", boundary.addDays(-5));
        addLine(c, stockIn, withOpening, 20, "In");
        addLine(c, stockIn, noOpening, 7, "In");
        const qint64 journal = addVoucher(c, "SJ-1", boundary.addDays(-1));
        addLine(c, journal, withOpening, 3, "Out");
        addLine(c, journal, noOpening, 2, "In");
        const qint64 prescription = addVoucher(c, "OA-1", boundary.addDays(-1), 1);
        addLine(c, prescription, withOpening, 4, "Out");
        const qint64 onDay = addVoucher(c, "SO-1", boundary);
        addLine(c, onDay, withOpening, 100, "Out");
        const qint64 after = addVoucher(c, "SI-2", boundary.addDays(1));
        addLine(c, after, noOpening, 100, "In");
        c.execute("INSERT INTO VoucherDetails (VoucherID, Type, SegmentID, InOrOut) "
                  "VALUES (?, 'ADVISED', 1, 'Out')",
                  {prescription});

        const QString stockBefore =
            "SELECT p.ProductID, COALESCE(p.Opening, 0) + COALESCE(SUM(s.InQuantity), 0) - "
            "COALESCE(SUM(s.OutQuantity), 0) AS Stock FROM vw_ProductsInfo p "
            "LEFT JOIN vw_StockDetail s ON s.ProductID = p.ProductID AND s.VoucherDate < ? "
            "GROUP BY p.ProductID, p.Opening ORDER BY p.ProductID";
        db::Recordset rs = c.execute(stockBefore, {boundary});
        QCOMPARE(rs.recordCount(), 3); // every product, with or without lines
        QCOMPARE(rs.number("Stock"), 10 + 20 - 3 - 4.0);
        rs.moveNext();
        QCOMPARE(rs.number("Stock"), 7 + 2.0);
        rs.moveNext();
        QCOMPARE(rs.number("Stock"), 0.0);

        // Only lines that name a product; patient columns only where the voucher has one.
        db::Recordset lines = c.execute("SELECT * FROM vw_StockDetail ORDER BY VoucherDetailID");
        QCOMPARE(lines.recordCount(), 7);
        QVERIFY(lines.find("VoucherNo", "OA-1"));
        QCOMPARE(lines.text("PatientName"), QString("Ali"));
        QCOMPARE(lines.number("OutQuantity"), 4.0);
        QCOMPARE(lines.number("InQuantity"), 0.0);
        lines.moveFirst();
        QVERIFY(lines.isNull("PatientName"));
        QCOMPARE(lines.text("ProductTitle"), QString("Panadol"));
    }

    // Each voucher line carries its voucher's date: the upgrade dates the lines already stored
    // (a line without its voucher gets none), and every later write keeps it, whichever row is
    // written first.
    void lineDates_data() { testdb::addEngineRows(); }
    void lineDates()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        qint64 first = 0;
        upgradeOver(t, 13, [&first](db::Connection& db) {
            first = addVoucher(db, "SI-1", QDate(2024, 3, 1));
            addLine(db, first, 1, 5, "In");
            addLine(db, 777, 1, 9, "In"); // no voucher 777
        });
        const auto dates = [&c] {
            QStringList all;
            db::Recordset rs = c.execute("SELECT VoucherID, StockDate, StockDirection FROM "
                                         "VoucherDetails ORDER BY VoucherDetailID");
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                all << rs.text("VoucherID") + ':' +
                           db::toDate(rs.value("StockDate")).toString(Qt::ISODate) + ':' +
                           rs.text("StockDirection");
            return all.join(' ');
        };
        const QString v1 = QString::number(first);
        QCOMPARE(dates(), v1 + ":2024-03-01:1 777::1");

        const qint64 second = addVoucher(c, "SI-2", QDate(2024, 4, 2));
        const QString v2 = QString::number(second);
        addLine(c, second, 1, 1, "Out");
        QCOMPARE(dates(), v1 + ":2024-03-01:1 777::1 " + v2 + ":2024-04-02:-1");
        c.execute("UPDATE Voucher SET VoucherDate = ? WHERE VoucherID = ?",
                  {QDate(2024, 5, 5), second});
        QCOMPARE(dates(), v1 + ":2024-03-01:1 777::1 " + v2 + ":2024-05-05:-1");
        c.execute("UPDATE Voucher SET Remarks = 'checked' WHERE VoucherID = ?", {second});
        QCOMPARE(dates(), v1 + ":2024-03-01:1 777::1 " + v2 + ":2024-05-05:-1");
        c.execute("UPDATE VoucherDetails SET VoucherID = ? WHERE VoucherID = 777", {second});
        QCOMPARE(dates(), v1 + ":2024-03-01:1 " + v2 + ":2024-05-05:1 " + v2 + ":2024-05-05:-1");
        // The direction compares case-blind; one that is neither moves nothing.
        c.execute("UPDATE VoucherDetails SET InOrOut = 'OUT' WHERE VoucherID = ?", {first});
        c.execute("UPDATE VoucherDetails SET InOrOut = NULL WHERE VoucherID = ? AND InOrOut = 'in'",
                  {second});
        QCOMPARE(dates(), v1 + ":2024-03-01:-1 " + v2 + ":2024-05-05:0 " + v2 + ":2024-05-05:-1");
        c.execute("DELETE FROM Voucher WHERE VoucherID = ?", {first});
        QCOMPARE(dates(), v1 + "::-1 " + v2 + ":2024-05-05:0 " + v2 + ":2024-05-05:-1");
        c.execute("UPDATE Voucher SET VoucherDate = NULL WHERE VoucherID = ?", {second});
        QCOMPARE(dates(), v1 + "::-1 " + v2 + "::0 " + v2 + "::-1");

        // A line written before its voucher takes the voucher's date when the voucher comes.
        c.execute("DELETE FROM VoucherDetails");
        addLine(c, 5000, 1, 2, "In");
        c.execute(
            "INSERT INTO Voucher (VoucherID, VoucherNo, VoucherDate) VALUES (5000, 'SI-9', ?)",
            {QDate(2024, 6, 6)});
        QCOMPARE(dates(), QStringLiteral("5000:2024-06-06:1"));
    }

    void numbering_data() { testdb::addEngineRows(); }
    void numbering()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        QCOMPARE(numbering::nextCode(c, "CityInfo", "CityCode"), 1);
        c.execute("INSERT INTO CityInfo (CityCode, CityName) VALUES (NULL, 'a')");
        QCOMPARE(numbering::nextCode(c, "CityInfo", "CityCode"), 1);
        c.execute("INSERT INTO CityInfo (CityCode, CityName) VALUES (7, 'b')");
        QCOMPARE(numbering::nextCode(c, "CityInfo", "CityCode"), 8);
        QVERIFY_THROWS_EXCEPTION(db::Error, numbering::nextCode(c, "CityInfo; DROP", "CityCode"));

        c.execute("INSERT INTO SegmentInfo (SegmentCode, SegmentTitle, SegmentGroupID) VALUES (4, "
                  "'x', 2)");
        c.execute("INSERT INTO SegmentInfo (SegmentCode, SegmentTitle, SegmentGroupID) VALUES (9, "
                  "'y', 3)");
        QCOMPARE(numbering::nextSegmentCode(c, 2), 5);
        QCOMPARE(numbering::nextSegmentCode(c, 1), 1);
        QCOMPARE(numbering::nextSegmentCode(c, 0), 10);

        QCOMPARE(numbering::nextPatientId(c), 1);
        c.execute("INSERT INTO PatientsInfo (PatientID, PatientName) VALUES (41, 'p')");
        QCOMPARE(numbering::nextPatientId(c), 42);

        QCOMPARE(numbering::nextVoucherNo(c, "OA"), 1);
        for (const char* no : {"OA-9", "OA-10", "OA-X1", "GD-50", "OA-", "oa-11"})
            addVoucher(c, no, QDate(2011, 1, 1));
        QCOMPARE(numbering::nextVoucherNo(c, "OA"), 12); // "oa-11" counts; "OA-X1" is skipped
        QCOMPARE(numbering::nextVoucherNo(c, "GD"), 51);
        QCOMPARE(numbering::nextVoucherNo(c, "SI"), 1);
        QCOMPARE(numbering::nextVoucherNo(c, ""), 51);
        QCOMPARE(numbering::nextVoucherNo(c, "O%"), 1); // a wildcard in a type matches itself
    }

    // The kept voucher counts hold, per number prefix, type and block of keys, the vouchers
    // that a count of the vouchers themselves gives: after the upgrade that adds them to a
    // database with vouchers, and after inserts, deletes and renumbering.
    void voucherCountsFollowVouchers_data() { testdb::addEngineRows(); }
    void voucherCountsFollowVouchers()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        const auto add = [&](qint64 id, const QString& no, const QVariant& type) {
            c.execute("INSERT INTO Voucher (VoucherID, VoucherNo, VoucherType) VALUES (?, ?, ?)",
                      {id, no, type});
        };
        const int counted = 8; // the version that keeps the counts
        upgradeOver(t, counted, [&](db::Connection&) {
            add(1, "OA-1", "OA");
            add(2, "oa-2", "oa");
            add(5000, "OA-3", "OA");
            add(3, "SO-1", QVariant());
            add(4, "X-OA-1", "OA");
            add(5, "NOHYPHEN", "GD");
            add(6, QString(), QVariant());
        });
        const auto compare = [&] { return keptAgainstCounted(c, QString()); };
        QCOMPARE(compare(), QString());
        add(7, "OA-4", "OA");
        c.execute("DELETE FROM Voucher WHERE VoucherID IN (1, 4)");
        c.execute("UPDATE Voucher SET VoucherNo = 'GD-9' WHERE VoucherID = 5000");
        c.execute("UPDATE Voucher SET VoucherType = 'FP' WHERE VoucherID = 2");
        c.execute("UPDATE Voucher SET VoucherID = 9000 WHERE VoucherID = 3");
        c.execute("UPDATE Voucher SET Remarks = 'seen' WHERE VoucherID = 5");
        QCOMPARE(compare(), QString());
    }

    // The kept patient counts hold, per block of keys, the patients that a count of the
    // patients themselves gives: after the upgrade that adds them to a database with patients,
    // and after inserts, deletes and new keys, committed or rolled back.
    void patientCountsFollowPatients_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<bool>("commit");
        const QList<std::tuple<const char*, QStringList, bool>> cases{
            {"nothing written", {}, true},
            {"inserts into a new block and a counted one",
             {"INSERT INTO PatientsInfo (PatientID) VALUES (70000), (2)"},
             true},
            {"deletes emptying a block", {"DELETE FROM PatientsInfo WHERE PatientID = 5000"}, true},
            {"a key moved to another block",
             {"UPDATE PatientsInfo SET PatientID = 4097 WHERE PatientID = 1"},
             true},
            {"a key moved within its block",
             {"UPDATE PatientsInfo SET PatientID = 2000 WHERE PatientID = 1"},
             true},
            {"a save inserted and given another key in one transaction",
             {"INSERT INTO PatientsInfo (PatientID) VALUES (3)",
              "UPDATE PatientsInfo SET PatientID = 8000 WHERE PatientID = 3"},
             true},
            {"a save inserted and deleted in one transaction",
             {"INSERT INTO PatientsInfo (PatientID) VALUES (3)",
              "DELETE FROM PatientsInfo WHERE PatientID = 3"},
             true},
            {"writes rolled back",
             {"INSERT INTO PatientsInfo (PatientID) VALUES (70000)",
              "DELETE FROM PatientsInfo WHERE PatientID = 2048"},
             false},
        };
        for (const QString& engine : testdb::engines())
            for (const auto& [name, writes, commit] : cases)
                QTest::addRow("%s: %s", qPrintable(engine), name) << engine << writes << commit;
    }
    void patientCountsFollowPatients()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, writes);
        QFETCH(bool, commit);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        const int kept = 16; // the version that keeps the patient counts
        upgradeOver(t, kept, [](db::Connection& db) {
            db.execute("INSERT INTO PatientsInfo (PatientID) VALUES (1), (2047), (2048), (5000)");
        });
        QCOMPARE(keptPatientsAgainstCounted(c), QString());
        writeOnce(c, writes, commit);
        QCOMPARE(keptPatientsAgainstCounted(c), QString());
    }

    // A voucher counts once it has a number: a save inserts its voucher without one and
    // numbers it before it commits, so the kept counts hold the numbered vouchers, after the
    // upgrade that counts them so and after each transaction below, committed or rolled back.
    // The change marker moves when a voucher enters or leaves the counted ones.
    void voucherCountedOnceNumbered_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<bool>("commit");
        QTest::addColumn<bool>("markerMoves");
        const QString save = "INSERT INTO Voucher (VoucherID, VoucherType) VALUES (10, 'OA')";
        const QString number = "UPDATE Voucher SET VoucherNo = 'OA-2' WHERE VoucherID = 10";
        const QList<std::tuple<const char*, QStringList, bool, bool>> cases{
            {"a save, numbered before it commits", {save, number}, true, true},
            {"a save rolled back", {save, number}, false, false},
            {"a save deleted in its own transaction",
             {save, number, "DELETE FROM Voucher WHERE VoucherID = 10"},
             true,
             true},
            {"a save renumbered under another prefix in its own transaction",
             {save, number, "UPDATE Voucher SET VoucherNo = 'GD-7' WHERE VoucherID = 10"},
             true,
             true},
            {"a voucher inserted with its number",
             {"INSERT INTO Voucher (VoucherID, VoucherNo, VoucherType) VALUES (20, 'OA-5', 'OA')"},
             true,
             true},
            {"a delete", {"DELETE FROM Voucher WHERE VoucherID = 1"}, true, true},
            {"a delete rolled back", {"DELETE FROM Voucher WHERE VoucherID = 1"}, false, false},
            {"a prefix changed",
             {"UPDATE Voucher SET VoucherNo = 'gd-3' WHERE VoucherID = 1"},
             true,
             true},
            {"a type changed",
             {"UPDATE Voucher SET VoucherType = 'FP' WHERE VoucherID = 2"},
             true,
             true},
            {"a number removed",
             {"UPDATE Voucher SET VoucherNo = NULL WHERE VoucherID = 1"},
             true,
             true},
            {"an unnumbered voucher numbered",
             {"UPDATE Voucher SET VoucherNo = 'OA-9' WHERE VoucherID = 3"},
             true,
             true},
            {"an unnumbered voucher deleted",
             {"DELETE FROM Voucher WHERE VoucherID = 3"},
             true,
             true},
            {"a key moved to another block",
             {"UPDATE Voucher SET VoucherID = 5000 WHERE VoucherID = 1"},
             true,
             true},
            {"a number within its prefix",
             {"UPDATE Voucher SET VoucherNo = 'OA-8' WHERE VoucherID = 1"},
             true,
             false},
        };
        for (const QString& engine : testdb::engines())
            for (const auto& [name, writes, commit, moves] : cases)
                QTest::addRow("%s: %s", qPrintable(engine), name)
                    << engine << writes << commit << moves;
    }
    void voucherCountedOnceNumbered()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, writes);
        QFETCH(bool, commit);
        QFETCH(bool, markerMoves);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        const int countedOnce = 11; // the version that counts numbered vouchers only
        upgradeOver(t, countedOnce, [](db::Connection& db) {
            db.execute("INSERT INTO Voucher (VoucherID, VoucherNo, VoucherType) VALUES "
                       "(1, 'OA-1', 'OA'), (2, 'GD-1', 'GD'), (3, NULL, 'OA'), (4, 'oa-4', 'oa')");
        });
        const QString numbered = "VoucherNo IS NOT NULL";
        QCOMPARE(keptAgainstCounted(c, numbered), QString());
        const qint64 before = changeMarker(c, "Voucher");
        writeOnce(c, writes, commit);
        QCOMPARE(keptAgainstCounted(c, numbered), QString());
        QCOMPARE(changeMarker(c, "Voucher") != before, markerMoves);
    }

    // A database made at one version and upgraded has the schema and seed rows of a new
    // database of the version it reaches, for the program's own steps and for a list of the
    // tests' own.
    void upgradedEqualsNew_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("programSteps");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("legacy");
        for (const QString& e : testdb::engines()) {
            for (const bool program : {true, false}) {
                const int latest = schema::latestVersion(program ? schema::steps() : testSteps());
                const QByteArray p = e.toLatin1() + (program ? " program " : " test ");
                for (int n = 1; n < latest; ++n)
                    QTest::newRow(p + QByteArray::number(n) + " to " + QByteArray::number(n + 1))
                        << e << program << n << n + 1 << false;
                if (latest > 2)
                    QTest::newRow(p + "1 to latest") << e << program << 1 << latest << false;
                if (latest > 1)
                    QTest::newRow(p + "unmarked 1 to latest")
                        << e << program << 1 << latest << true;
            }
        }
    }
    void upgradedEqualsNew()
    {
        QFETCH(QString, engine);
        QFETCH(bool, programSteps);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, legacy);
        const QList<schema::Step> steps = programSteps ? schema::steps() : testSteps();
        TestDatabase upgraded(engine, TestDatabase::Content::Empty);
        makeAt(upgraded, steps, from, legacy);
        schema::upgrade(upgraded.connection(), steps.mid(0, to - 1));
        QCOMPARE(schema::version(upgraded.connection()), to);

        TestDatabase fresh(engine, TestDatabase::Content::Empty);
        makeAt(fresh, steps, to);
        const QStringList a = testdb::describeSchema(upgraded.connection());
        const QStringList b = testdb::describeSchema(fresh.connection());
        QVERIFY2(a == b, qPrintable(testdb::schemaDifference(a, b)));
    }

    // An upgrade that fails half-way, or that a step's check refuses, leaves the database
    // at its old version with nothing of the earlier steps either.
    void failedUpgradeChangesNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("refusedByCheck");
        for (const QString& e : testdb::engines()) {
            QTest::newRow(qPrintable(e + " failing statement")) << e << false;
            QTest::newRow(qPrintable(e + " refusing check")) << e << true;
        }
    }
    void failedUpgradeChangesNothing()
    {
        QFETCH(QString, engine);
        QFETCH(bool, refusedByCheck);
        const auto duplicateNumbers = [](const db::Connection& c) {
            QStringList twice;
            for (db::Recordset rs = c.execute("SELECT VoucherNo FROM Voucher GROUP BY VoucherNo "
                                              "HAVING COUNT(*) > 1 ORDER BY VoucherNo");
                 !rs.eof(); rs.moveNext())
                twice << rs.text("VoucherNo");
            return twice.isEmpty() ? QString()
                                   : "these voucher numbers are stored twice: " + twice.join(", ");
        };
        QList<schema::Step> steps = testSteps();
        if (refusedByCheck)
            steps[1].check = duplicateNumbers;
        else
            steps[1].script = "t-broken";
        TestDatabase t(engine, TestDatabase::Content::Empty);
        makeAt(t, steps, 1);
        db::Connection& c = t.connection();
        for (const char* no : {"OA-1", "OA-1", "OA-2"})
            addVoucher(c, no, QDate(2011, 6, 9));
        const QStringList before = testdb::describeSchema(c);
        try {
            schema::upgrade(c, steps);
            QFAIL("the upgrade went through");
        } catch (const db::Error& e) {
            if (refusedByCheck)
                QCOMPARE(e.message(), QString("these voucher numbers are stored twice: OA-1"));
        }
        QVERIFY(!c.inTransaction());
        QCOMPARE(schema::version(c), 1);
        const QStringList after = testdb::describeSchema(c);
        QVERIFY2(before == after, qPrintable(testdb::schemaDifference(before, after)));
        // Mended, the same upgrade goes through.
        if (refusedByCheck) {
            c.execute("UPDATE Voucher SET VoucherNo = 'OA-3' WHERE VoucherID = ?",
                      {c.execute("SELECT MAX(VoucherID) AS id FROM Voucher WHERE VoucherNo = "
                                 "'OA-1'")
                           .value("id")});
            schema::upgrade(c, steps);
            QCOMPARE(schema::version(c), 3);
        }
    }

    // A database newer than the program is refused and left as it is.
    void newerDatabaseRefused_data() { testdb::addEngineRows(); }
    void newerDatabaseRefused()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        makeAt(t, testSteps(), 3);
        const QStringList before = testdb::describeSchema(t.connection());
        QVERIFY_THROWS_EXCEPTION(db::Error, schema::upgrade(t.connection(), testSteps().mid(0, 1)));
        QCOMPARE(schema::version(t.connection()), 3);
        QCOMPARE(testdb::describeSchema(t.connection()), before);
    }

    // A step list out of order is refused before it changes anything.
    void stepsNumberedInOrder()
    {
        QList<schema::Step> steps = testSteps();
        steps[1].version = 4;
        TestDatabase t("sqlite", TestDatabase::Content::Empty);
        QVERIFY_THROWS_EXCEPTION(db::Error, schema::install(t.connection(), steps));
        QVERIFY(schema::isEmpty(t.connection()));
        // The program's own list: a new database is of the latest version.
        TestDatabase current("sqlite");
        QCOMPARE(schema::version(current.connection()), schema::latestVersion());
    }

    // "tibra-db upgrade" brings an older database up; on a current one it changes nothing.
    void upgradeTool_data() { testdb::addEngineRows(); }
    void upgradeTool()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        t.connection().close();
        const QByteArray bytes = engine == "sqlite" ? fileBytes(t.target()) : QByteArray();
        const QStringList before = testdb::describeSchema(t.openAnother());
        QProcess tool;
        tool.start(TIBRA_DB_TOOL, {"upgrade", t.target()});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(tool.readAllStandardOutput().contains("already"));
        QCOMPARE(testdb::describeSchema(t.openAnother()), before);
        if (engine == "sqlite")
            QCOMPARE(fileBytes(t.target()), bytes);

        QProcess stray;
        stray.start(TIBRA_DB_TOOL, {"upgrade"});
        QVERIFY(stray.waitForFinished(60000));
        QCOMPARE(stray.exitCode(), 2);
    }

    void setupTool_data() { testdb::addEngineRows(); }
    void setupTool()
    {
        QFETCH(QString, engine);
        if (engine == "postgresql") {
            // A used database is refused and left as it was.
            TestDatabase t(engine);
            QVERIFY_THROWS_EXCEPTION(db::Error, login::createDatabase(t.target()));
            QCOMPARE(t.connection().execute("SELECT * FROM DoseInfo").recordCount(), 1);
            TestDatabase empty(engine, TestDatabase::Content::Empty);
            empty.connection().close();
            login::createDatabase(empty.target());
            QVERIFY(empty.openAnother().hasTable("vw_StockDetail"));
            return;
        }
        QTemporaryDir dir;
        const QString file = dir.filePath("new clinic's.db");
        QProcess tool;
        // The administrator's password, then the clinic's name and letterhead footer, come on
        // standard input, never on the command line.
        const auto run = [&](const QStringList& args) {
            tool.start(TIBRA_DB_TOOL, args);
            tool.write("first-secret\nShifa Clinic\nMall Road\n");
            tool.closeWriteChannel();
            return tool.waitForFinished(60000);
        };
        QVERIFY(run({"init", file}));
        QCOMPARE(tool.exitCode(), 0);
        db::Connection made = db::Connection::openSqlite(file);
        QVERIFY(made.hasTable("Voucher"));
        made.execute("INSERT INTO CityInfo (CityName) VALUES ('kept')");
        made.close();

        QVERIFY(run({"init", file}));
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY(tool.readAllStandardError().contains("already holds tables"));
        QCOMPARE(db::Connection::openSqlite(file).execute("SELECT * FROM CityInfo").recordCount(),
                 1);

        // A file that is no database is refused and left alone.
        const QString text = dir.filePath("notes.txt");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database, just some notes that are long enough to look like a header");
        f.close();
        QVERIFY(run({"init", text}));
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY(QFile::exists(text));
        QVERIFY(run({}));
        QCOMPARE(tool.exitCode(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
