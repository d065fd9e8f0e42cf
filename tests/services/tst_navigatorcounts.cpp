// The record navigator keeps its counters over writes, on every engine: after one row
// inserted or deleted by this or another connection it shows the counts that a fresh count
// gives, and a write elsewhere (another table, another database) leaves its change marker.
// The voucher screens' sets (the vouchers of one number prefix, or of the listed types) and
// the patient register's take their counts and positions from the database's kept counts,
// which follow every write.
#include "core/schema/schema.h"
#include "core/services/navigator.h"
#include "core/services/numbering.h"
#include "platform/ui/messagebox.h"
#include "support/testdb.h"
#include "vouchersets.h"

#include <QTest>

using services::NavigatorState;
using testdb::TestDatabase;
using namespace vouchersets;

namespace {

QString countersOf(const NavigatorState& s)
{
    return QStringLiteral("current %1, position %2 of %3 (table %4), keys %5..%6")
        .arg(s.CurrentID)
        .arg(s.RecordPosition)
        .arg(s.RecordCount)
        .arg(s.TableCount)
        .arg(s.MinID)
        .arg(s.MaxID);
}

void move(const db::Connection& c, NavigatorState& s, int mode)
{
    services::NavigateRecords(c, s, "Voucher", "VoucherID", mode);
}

// The counters a navigator that counts every record of the set afresh shows on the same
// record (a key, or a move from nothing shown).
QString countedAfresh(const db::Connection& c, const QString& base, const QString& table,
                      const QString& key, qint64 record)
{
    NavigatorState fresh;
    fresh.BaseSQL = base;
    services::NavigateRecords(c, fresh, table, key,
                              int(record > 0 ? record : services::NavigateNewest));
    return fresh.Counted.keptCounts ? QStringLiteral("not counted in full") : countersOf(fresh);
}

QString freshCounters(const db::Connection& c, qint32 current)
{
    return countedAfresh(c, kPrescriptionsCounted, "Voucher", "VoucherID", current);
}

struct Ui
{
    Ui()
    {
        ui::setMessageHandler([](const ui::Message&) { return ui::Answer::Ok; });
    }
    ~Ui() { ui::setMessageHandler(nullptr); }
};

// The patient register's base query, and the same set in words that the navigator counts in
// full instead of reading kept counts.
const QString kPatients =
    QStringLiteral("SELECT     PatientID, PatientName, Age, Gender, NICNo, PhoneNo, Address, "
                   "LoginID, EntryDateTime, HostName FROM PatientsInfo ");
const QString kPatientsCounted =
    QStringLiteral("SELECT PatientID, PatientName FROM PatientsInfo WHERE 0=0");

// Patients in several blocks of kept counts (2048 keys each), near both ends of a block.
const QList<int> kPatientKeys{1, 2, 5, 1500, 2047, 2048, 3000, 4100, 9000};

void addPatients(const db::Connection& c, const QList<int>& keys)
{
    for (const int key : keys)
        c.execute("INSERT INTO PatientsInfo (PatientID, PatientName) VALUES (?, ?)",
                  {key, "Patient " + QString::number(key)});
}

void movePatient(const db::Connection& c, NavigatorState& s, int mode)
{
    services::NavigateRecords(c, s, "PatientsInfo", "PatientID", mode);
}

QString countedPatients(const db::Connection& c, int mode)
{
    return countedAfresh(c, kPatientsCounted, "PatientsInfo", "PatientID", mode);
}

// Every patient reached by its key, and then by next moves from the first, shows the counters
// of a full count.
void checkEveryPatient(const db::Connection& c, NavigatorState& s)
{
    db::Recordset keys = c.execute("SELECT PatientID FROM PatientsInfo ORDER BY PatientID");
    for (int row = 0; row < keys.recordCount(); ++row) {
        keys.setPosition(row);
        const int key = int(keys.integer("PatientID"));
        if (key <= 0)
            continue; // no move names it: zero is the newest, and below zero the other moves
        movePatient(c, s, key);
        QCOMPARE(countersOf(s), countedPatients(c, key));
        QCOMPARE(s.RecordPosition, double(row + 1));
    }
    movePatient(c, s, services::NavigateFirst);
    QCOMPARE(s.RecordPosition, 1.0);
    for (int position = 2; position <= keys.recordCount(); ++position) {
        movePatient(c, s, services::NavigateNext);
        QCOMPARE(s.RecordPosition, double(position));
    }
}

// The test vouchers in a database of the engine, and a navigator over base that has not moved.
struct VoucherSet
{
    VoucherSet(const QString& engine, const QString& base) : t(engine)
    {
        addVouchers(t.connection());
        s.BaseSQL = base;
    }
    Ui quiet;
    TestDatabase t;
    NavigatorState s;
};

} // namespace

class TestNavigatorCounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countsAfterWrites_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("own");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<int>("moveTo");
        QTest::addColumn<QString>("expected");
        using services::NavigateNewest, services::NavigateNext, services::NavigatePrevious;
        const QString insert140 = "INSERT INTO Voucher (VoucherID, VoucherNo, VoucherType) "
                                  "VALUES (140, 'OA-140', 'OA')";
        const QList<std::tuple<const char*, int, bool, QStringList, int, QString>> cases{
            {"own insert, then the new record",
             NavigateNewest,
             true,
             {insert140},
             140,
             "current 140, position 4 of 4 (table 4), keys 100..140"},
            {"foreign insert, then previous",
             NavigateNewest,
             false,
             {insert140},
             NavigatePrevious,
             "current 110, position 2 of 4 (table 4), keys 100..140"},
            {"foreign insert outside the set",
             NavigateNewest,
             false,
             {"INSERT INTO Voucher (VoucherID, VoucherNo, VoucherType) VALUES (150, 'SI-150', "
              "'SI')"},
             NavigatePrevious,
             "current 110, position 2 of 3 (table 3), keys 100..120"},
            {"two foreign inserts, then one of them",
             NavigateNewest,
             false,
             {insert140, "INSERT INTO Voucher (VoucherID, VoucherNo, VoucherType) VALUES (141, "
                         "'OA-141', 'OA')"},
             140,
             "current 140, position 4 of 5 (table 5), keys 100..141"},
            {"own delete of the last, then previous",
             NavigateNewest,
             true,
             {"DELETE FROM Voucher WHERE VoucherID = 120"},
             NavigatePrevious,
             "current 110, position 2 of 2 (table 2), keys 100..110"},
            {"own delete of the first, then next",
             100,
             true,
             {"DELETE FROM Voucher WHERE VoucherID = 100"},
             NavigateNext,
             "current 110, position 1 of 2 (table 2), keys 110..120"},
            {"own delete in the middle, then next",
             110,
             true,
             {"DELETE FROM Voucher WHERE VoucherID = 110"},
             NavigateNext,
             "current 120, position 2 of 2 (table 2), keys 100..120"},
            {"own delete in the middle, then previous",
             110,
             true,
             {"DELETE FROM Voucher WHERE VoucherID = 110"},
             NavigatePrevious,
             "current 100, position 1 of 2 (table 2), keys 100..120"},
            {"foreign delete of another, then previous",
             NavigateNewest,
             false,
             {"DELETE FROM Voucher WHERE VoucherID = 110"},
             NavigatePrevious,
             "current 100, position 1 of 2 (table 2), keys 100..120"},
            {"foreign delete outside the set",
             110,
             false,
             {"DELETE FROM Voucher WHERE VoucherID = 115"},
             NavigateNext,
             "current 120, position 3 of 3 (table 3), keys 100..120"},
            {"own delete of the only other, then newest",
             110,
             true,
             {"DELETE FROM Voucher WHERE VoucherID IN (100, 110)"},
             NavigateNewest,
             "current 120, position 1 of 1 (table 1), keys 120..120"},
        };
        const QList<std::pair<const char*, QString>> bases{{"kept", kPrescriptions},
                                                           {"counted", kPrescriptionsCounted}};
        for (const QString& engine : testdb::engines())
            for (const auto& [counts, base] : bases)
                for (const auto& [name, start, own, writes, moveTo, expected] : cases)
                    QTest::addRow("%s, %s: %s", qPrintable(engine), counts, name)
                        << engine << base << start << own << writes << moveTo << expected;
    }
    void countsAfterWrites()
    {
        QFETCH(QString, engine);
        QFETCH(QString, base);
        QFETCH(int, start);
        QFETCH(bool, own);
        QFETCH(QStringList, writes);
        QFETCH(int, moveTo);
        QFETCH(QString, expected);
        VoucherSet set(engine, base);
        TestDatabase& t = set.t;
        const db::Connection& c = t.connection();
        NavigatorState& s = set.s;
        move(c, s, start);
        QCOMPARE(s.Counted.keptCounts, base == kPrescriptions);
        const db::Connection other = t.openAnother();
        for (const QString& sql : writes)
            (own ? c : other).execute(sql);
        move(c, s, moveTo);
        QCOMPARE(countersOf(s), expected);
        QCOMPARE(countersOf(s), freshCounters(c, s.CurrentID));
    }

    // Another workstation's save as the voucher screens make it, in one transaction: the
    // voucher inserted without a number, numbered just before the commit. Committed, the
    // navigator of the kept counts shows it among the others; rolled back, nothing changed.
    void keptCountsAfterASave_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("commit");
        QTest::addColumn<QString>("expected");
        for (const QString& engine : testdb::engines()) {
            QTest::addRow("%s: committed", qPrintable(engine))
                << engine << true << "current 140, position 4 of 4 (table 4), keys 100..140";
            QTest::addRow("%s: rolled back", qPrintable(engine))
                << engine << false << "current 120, position 3 of 3 (table 3), keys 100..120";
        }
    }
    void keptCountsAfterASave()
    {
        QFETCH(QString, engine);
        QFETCH(bool, commit);
        QFETCH(QString, expected);
        VoucherSet set(engine, kPrescriptions);
        TestDatabase& t = set.t;
        const db::Connection& c = t.connection();
        NavigatorState& s = set.s;
        move(c, s, services::NavigateNewest);
        QVERIFY(s.Counted.keptCounts);
        db::Connection other = t.openAnother();
        {
            db::Transaction save(other);
            other.execute("INSERT INTO Voucher (VoucherID, VoucherType) VALUES (140, 'OA')");
            other.execute("UPDATE Voucher SET VoucherNo = 'OA-140' WHERE VoucherID = 140");
            if (commit)
                save.commit();
        }
        move(c, s, services::NavigateNewest);
        QCOMPARE(countersOf(s), expected);
        QCOMPARE(countersOf(s), freshCounters(c, s.CurrentID));
    }

    // A voucher without a number (the program never saves one, an older database may hold
    // some) is outside the kept counts; the set it belongs to is counted in full instead.
    void voucherWithoutNumber_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("moveTo");
        QTest::addColumn<QString>("expected");
        for (const QString& engine : testdb::engines()) {
            QTest::addRow("%s: newest", qPrintable(engine))
                << engine << int(services::NavigateNewest)
                << "current 140, position 4 of 4 (table 4), keys 100..140";
            QTest::addRow("%s: one in the middle", qPrintable(engine))
                << engine << 110 << "current 110, position 2 of 4 (table 4), keys 100..140";
        }
    }
    void voucherWithoutNumber()
    {
        QFETCH(QString, engine);
        QFETCH(int, moveTo);
        QFETCH(QString, expected);
        VoucherSet set(engine, kPrescriptions);
        const db::Connection& c = set.t.connection();
        NavigatorState& s = set.s;
        c.execute("INSERT INTO Voucher (VoucherID, VoucherType) VALUES (140, 'OA')");
        move(c, s, moveTo);
        QCOMPARE(countersOf(s), expected);
        QCOMPARE(countersOf(s), freshCounters(c, s.CurrentID));
        move(c, s, services::NavigatePrevious);
        QCOMPARE(countersOf(s), freshCounters(c, s.CurrentID));
    }

    // Writes that leave the navigator's table as it was leave its change marker too: lines of
    // the table's records, and rows of another database on the same server.
    void markerStandsOverOtherWrites_data() { testdb::addEngineRows(); }
    void markerStandsOverOtherWrites()
    {
        QFETCH(QString, engine);
        VoucherSet set(engine, kPrescriptionsCounted);
        TestDatabase elsewhere(engine);
        TestDatabase& t = set.t;
        const db::Connection& c = t.connection();
        NavigatorState& s = set.s;
        move(c, s, services::NavigateNewest);
        const QVariant marker = s.Counted.changeMarker;
        QVERIFY(s.Counted.tableMarker);
        c.execute("INSERT INTO VoucherDetails (VoucherID, Type) VALUES (120, 'ADVISED')");
        t.openAnother().execute("UPDATE Voucher SET Remarks = 'seen' WHERE VoucherID = 100");
        addVoucher(elsewhere.connection(), 500, "OA");
        move(c, s, services::NavigatePrevious);
        QCOMPARE(s.Counted.changeMarker, marker);
        QCOMPARE(countersOf(s), freshCounters(c, s.CurrentID));
    }

    // The vouchers of one prefix, in several blocks of kept counts, after writes of another
    // connection: the counters of every record, reached by a key, by the newest move and by
    // next moves, are those a full count gives.
    void keptCountsOfOnePrefix_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("writes");
        const QList<std::pair<const char*, QStringList>> cases{
            {"nothing written", {}},
            {"a voucher of the prefix and one of another",
             {"INSERT INTO Voucher (VoucherNo, VoucherType) VALUES ('OA-90', 'OA')",
              "INSERT INTO Voucher (VoucherNo, VoucherType) VALUES ('SO-91', 'SO')"}},
            {"deletes in the first and a middle block",
             {"DELETE FROM Voucher WHERE VoucherID IN (5, 4096)"}},
            {"every voucher of a block deleted", {"DELETE FROM Voucher WHERE VoucherID = 12000"}},
            {"a voucher numbered over into the prefix and one out of it",
             {"UPDATE Voucher SET VoucherNo = 'oa-6000' WHERE VoucherID = 6000",
              "UPDATE Voucher SET VoucherNo = 'SI-40000' WHERE VoucherID = 40000"}},
            {"a number whose prefix holds a hyphen",
             {"INSERT INTO Voucher (VoucherID, VoucherNo) VALUES (40500, 'X-OA-1')"}},
        };
        for (const QString& engine : testdb::engines())
            for (const auto& [name, writes] : cases)
                QTest::addRow("%s: %s", qPrintable(engine), name) << engine << writes;
    }
    void keptCountsOfOnePrefix()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, writes);
        Ui quiet;
        TestDatabase t(engine);
        const db::Connection& c = t.connection();
        for (int id : {5, 4095, 4096, 8191, 12000, 40000})
            addVoucher(c, id, "OA");
        for (int id : {6000, 12001})
            addVoucher(c, id, "SI");
        const QString condition = numbering::voucherPrefixCondition(c.engine());
        NavigatorState s;
        s.BaseSQL = "SELECT * FROM Voucher WHERE " + condition;
        s.BaseParams = {"OA"};
        move(c, s, services::NavigateNewest);
        QVERIFY(s.Counted.keptCounts);
        move(c, s, 8191);

        const db::Connection other = t.openAnother();
        for (const QString& sql : writes)
            other.execute(sql);
        // The same set in words the navigator counts in full.
        const auto counted = [&](int mode) {
            NavigatorState fresh;
            fresh.BaseSQL = "SELECT * FROM Voucher WHERE 0=0 AND " + condition;
            fresh.BaseParams = {"OA"};
            move(c, fresh, mode);
            return fresh.Counted.keptCounts ? QStringLiteral("not counted in full")
                                            : countersOf(fresh);
        };
        move(c, s, services::NavigateNext);
        QCOMPARE(countersOf(s), counted(s.CurrentID));
        db::Recordset keys = c.execute(
            "SELECT VoucherID FROM Voucher WHERE " + condition + " ORDER BY VoucherID", {"OA"});
        for (int row = 0; row < keys.recordCount(); ++row) {
            keys.setPosition(row);
            const int key = int(keys.integer("VoucherID"));
            move(c, s, key);
            QCOMPARE(countersOf(s), counted(key));
            QCOMPARE(s.RecordPosition, double(row + 1));
        }
        move(c, s, services::NavigateNewest);
        QCOMPARE(countersOf(s), counted(services::NavigateNewest));
        move(c, s, services::NavigateFirst);
        for (int position = 2; position <= keys.recordCount(); ++position) {
            move(c, s, services::NavigateNext);
            QCOMPARE(s.RecordPosition, double(position));
        }
    }

    // The vouchers of the listed types, spread over several blocks of kept counts and mixed
    // with vouchers of other types near both ends of each block, after writes of another
    // connection: every record's position, reached by its key and by next moves, is the one
    // a full count gives.
    void keptCountsOfListedTypes_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("writes");
        const QList<std::pair<const char*, QStringList>> cases{
            {"nothing written", {}},
            {"a listed voucher and one of another type",
             {"INSERT INTO Voucher (VoucherNo, VoucherType) VALUES ('GD-90', 'GD')",
              "INSERT INTO Voucher (VoucherNo, VoucherType) VALUES ('SI-91', 'SI')"}},
            {"deletes near both ends of a block",
             {"DELETE FROM Voucher WHERE VoucherID IN (2050, 4090)"}},
            {"a voucher retyped into the set and one out of it",
             {"UPDATE Voucher SET VoucherType = 'oa' WHERE VoucherID = 2049",
              "UPDATE Voucher SET VoucherType = 'SI' WHERE VoucherID = 1000"}},
            {"a voucher without a type",
             {"UPDATE Voucher SET VoucherType = NULL WHERE VoucherID = 3000"}},
        };
        for (const QString& engine : testdb::engines())
            for (const auto& [name, writes] : cases)
                QTest::addRow("%s: %s", qPrintable(engine), name) << engine << writes;
    }
    void keptCountsOfListedTypes()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, writes);
        Ui quiet;
        TestDatabase t(engine);
        const db::Connection& c = t.connection();
        for (int id : {5, 1000, 1030, 2047, 2048, 2050, 3000, 4090, 4095, 6200})
            addVoucher(c, id, id % 2 ? "GD" : "OA");
        for (int id : {6, 1001, 1029, 2046, 2049, 3001, 4094, 6199})
            addVoucher(c, id, "SI");
        NavigatorState s;
        s.BaseSQL = kPrescriptions;
        move(c, s, services::NavigateNewest);
        QVERIFY(s.Counted.keptCounts);
        move(c, s, 2048);

        const db::Connection other = t.openAnother();
        for (const QString& sql : writes)
            other.execute(sql);
        move(c, s, services::NavigateNext);
        QCOMPARE(countersOf(s), freshCounters(c, s.CurrentID));
        db::Recordset keys = c.execute("SELECT VoucherID FROM (" + kPrescriptionsCounted +
                                       ") NavSet ORDER BY VoucherID");
        for (int row = 0; row < keys.recordCount(); ++row) {
            keys.setPosition(row);
            const int key = int(keys.integer("VoucherID"));
            move(c, s, key);
            QCOMPARE(countersOf(s), freshCounters(c, key));
            QCOMPARE(s.RecordPosition, double(row + 1));
        }
        move(c, s, services::NavigateFirst);
        for (int position = 2; position <= keys.recordCount(); ++position) {
            move(c, s, services::NavigateNext);
            QCOMPARE(s.RecordPosition, double(position));
        }
    }

    // The patient register's set, every patient, read from the kept patient counts: at open,
    // on a record in the middle, and after saves and deletes of this workstation and another,
    // each in one transaction as the register writes them, committed or rolled back. The
    // counters are those that a full count gives, on the record the move reaches and on every
    // other one.
    void patientCounts_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("commit");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<int>("moveTo");
        QTest::addColumn<QString>("expected");
        using services::NavigateFirst, services::NavigateNewest, services::NavigateNext,
            services::NavigatePrevious;
        const auto insert = [](int key) {
            return QStringLiteral("INSERT INTO PatientsInfo (PatientID, PatientName) VALUES (%1, "
                                  "'New')")
                .arg(key);
        };
        const auto remove = [](const QString& keys) {
            return "DELETE FROM PatientsInfo WHERE PatientID IN (" + keys + ")";
        };
        const QList<std::tuple<const char*, int, bool, bool, QStringList, int, QString>> cases{
            {"opened",
             NavigateNewest,
             true,
             true,
             {},
             NavigateNewest,
             "current 9000, position 9 of 9 (table 9), keys 1..9000"},
            {"a record in the middle",
             NavigateNewest,
             true,
             true,
             {},
             3000,
             "current 3000, position 7 of 9 (table 9), keys 1..9000"},
            {"the first record",
             NavigateNewest,
             true,
             true,
             {},
             NavigateFirst,
             "current 1, position 1 of 9 (table 9), keys 1..9000"},
            {"own save, then the new record",
             NavigateNewest,
             true,
             true,
             {insert(9001)},
             9001,
             "current 9001, position 10 of 10 (table 10), keys 1..9001"},
            {"foreign save, then previous",
             NavigateNewest,
             false,
             true,
             {insert(9001)},
             NavigatePrevious,
             "current 4100, position 8 of 10 (table 10), keys 1..9001"},
            {"foreign saves in a middle block, then next",
             2048,
             false,
             true,
             {insert(2500), insert(2600)},
             NavigateNext,
             "current 2500, position 7 of 11 (table 11), keys 1..9000"},
            {"foreign save rolled back",
             NavigateNewest,
             false,
             false,
             {insert(9001)},
             NavigateNewest,
             "current 9000, position 9 of 9 (table 9), keys 1..9000"},
            {"own delete of the last, then previous",
             NavigateNewest,
             true,
             true,
             {remove("9000")},
             NavigatePrevious,
             "current 4100, position 8 of 8 (table 8), keys 1..4100"},
            {"own delete of the first, then next",
             1,
             true,
             true,
             {remove("1")},
             NavigateNext,
             "current 2, position 1 of 8 (table 8), keys 2..9000"},
            {"own delete rolled back",
             3000,
             true,
             false,
             {remove("3000")},
             NavigateNext,
             "current 4100, position 8 of 9 (table 9), keys 1..9000"},
            {"foreign delete in the middle, then next",
             1500,
             false,
             true,
             {remove("2")},
             NavigateNext,
             "current 2047, position 4 of 8 (table 8), keys 1..9000"},
            {"foreign delete of the record shown, then next",
             3000,
             false,
             true,
             {remove("3000")},
             NavigateNext,
             "current 4100, position 7 of 8 (table 8), keys 1..9000"},
            {"foreign delete of a whole block and the last",
             2048,
             false,
             true,
             {remove("4100, 9000")},
             NavigateNewest,
             "current 3000, position 7 of 7 (table 7), keys 1..3000"},
            {"foreign save and delete in one transaction",
             NavigateNewest,
             false,
             true,
             {insert(9001), remove("1, 2")},
             NavigateNewest,
             "current 9001, position 8 of 8 (table 8), keys 5..9001"},
            {"a patient given a key in another block",
             2048,
             false,
             true,
             {"UPDATE PatientsInfo SET PatientID = 7000 WHERE PatientID = 5"},
             NavigateNext,
             "current 3000, position 6 of 9 (table 9), keys 1..9000"},
        };
        for (const QString& engine : testdb::engines())
            for (const auto& [name, start, own, commit, writes, moveTo, expected] : cases)
                QTest::addRow("%s: %s", qPrintable(engine), name)
                    << engine << start << own << commit << writes << moveTo << expected;
    }
    void patientCounts()
    {
        QFETCH(QString, engine);
        QFETCH(int, start);
        QFETCH(bool, own);
        QFETCH(bool, commit);
        QFETCH(QStringList, writes);
        QFETCH(int, moveTo);
        QFETCH(QString, expected);
        Ui quiet;
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        addPatients(c, kPatientKeys);
        NavigatorState s;
        s.BaseSQL = kPatients;
        movePatient(c, s, start);
        QVERIFY(s.Counted.keptCounts);

        db::Connection other = t.openAnother();
        db::Connection& writer = own ? c : other;
        {
            db::Transaction save(writer);
            for (const QString& sql : writes)
                writer.execute(sql);
            if (commit)
                save.commit();
        }
        movePatient(c, s, moveTo);
        QCOMPARE(countersOf(s), expected);
        QVERIFY(s.Counted.keptCounts);
        QCOMPARE(countersOf(s), countedPatients(c, s.CurrentID));
        checkEveryPatient(c, s);
    }

    // A database of the version before the kept patient counts is counted in full; upgraded
    // with its patients in it, the counts are kept from its patients as they were, and then
    // follow the next save.
    void patientCountsAfterUpgrade_data() { testdb::addEngineRows(); }
    void patientCountsAfterUpgrade()
    {
        QFETCH(QString, engine);
        Ui quiet;
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        const int kept = 16; // the version that keeps the patient counts
        schema::install(c, schema::steps().mid(0, kept - 2));
        QCOMPARE(schema::version(c), kept - 1);
        addPatients(c, kPatientKeys);
        NavigatorState s;
        s.BaseSQL = kPatients;
        movePatient(c, s, 3000);
        QVERIFY(!s.Counted.keptCounts);
        QCOMPARE(countersOf(s), "current 3000, position 7 of 9 (table 9), keys 1..9000");

        schema::upgrade(c, schema::steps().mid(0, kept - 1));
        movePatient(c, s, services::NavigateNext);
        QVERIFY(s.Counted.keptCounts);
        QCOMPARE(countersOf(s), "current 4100, position 8 of 9 (table 9), keys 1..9000");
        checkEveryPatient(c, s);
        t.openAnother().execute("INSERT INTO PatientsInfo (PatientID) VALUES (2049)");
        movePatient(c, s, services::NavigateNewest);
        QCOMPARE(countersOf(s), "current 9000, position 10 of 10 (table 10), keys 1..9000");
        checkEveryPatient(c, s);
    }

    // A patient whose key is zero or below (the program gives none; an older database may hold
    // one) is counted, and so is every patient while one is there.
    void patientKeysBelowOne_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("keptCounts");
        for (const QString& engine : testdb::engines()) {
            QTest::addRow("%s: zero", qPrintable(engine)) << engine << QList<int>{0} << true;
            QTest::addRow("%s: below zero", qPrintable(engine))
                << engine << QList<int>{-5, -3000} << false;
        }
    }
    void patientKeysBelowOne()
    {
        QFETCH(QString, engine);
        QFETCH(QList<int>, keys);
        QFETCH(bool, keptCounts);
        Ui quiet;
        TestDatabase t(engine);
        const db::Connection& c = t.connection();
        addPatients(c, kPatientKeys + keys);
        NavigatorState s;
        s.BaseSQL = kPatients;
        movePatient(c, s, services::NavigateNewest);
        QCOMPARE(s.Counted.keptCounts, keptCounts);
        QCOMPARE(countersOf(s), countedPatients(c, services::NavigateNewest));
        checkEveryPatient(c, s);
    }
};

QTEST_MAIN(TestNavigatorCounts)
#include "tst_navigatorcounts.moc"
