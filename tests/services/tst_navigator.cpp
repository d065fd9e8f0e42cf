// The record navigator: the filter tail of base queries, and moves over sets with gaps,
// filters, ends, no rows and records deleted by another workstation, on every engine.
#include "core/services/navigator.h"
#include "platform/ui/messagebox.h"
#include "support/testdb.h"
#include "vouchersets.h"

#include <QTest>

using services::NavigateResult;
using services::NavigatorState;
using testdb::TestDatabase;
using namespace vouchersets;

namespace {

// Collects the message boxes shown while it lives.
struct Messages
{
    // Holds the texts in the order they were shown, so a test can check both the last message and
    // how many there have been.
    QStringList texts;
    // The handler captures this object's address, so it must stay where it was built: a copy would
    // leave the texts going to the original.
    Messages()
    {
        // Answering Ok at once lets a move that shows a box run on without a user.
        ui::setMessageHandler([this](const ui::Message& m) {
            texts << m.text;
            return ui::Answer::Ok;
        });
    }
    // Without this the handler would outlive the object, and a message shown by a later test would
    // be written to a dead list.
    ~Messages() { ui::setMessageHandler(nullptr); }
};

// The counters as plain ints, so that an expectation can be written as one braced list and a
// failed comparison prints them together.
struct Counters
{
    int current, position, count, min, max;
};

// Leaves TableCount out; tests that care about it compare it separately.
Counters countersOf(const NavigatorState& s)
{
    return {s.CurrentID, int(s.RecordPosition), int(s.RecordCount), int(s.MinID), int(s.MaxID)};
}

// QCOMPARE finds this operator and toString below through the argument type, so both have to stay
// in the namespace of Counters.
bool operator==(const Counters& a, const Counters& b)
{
    return a.current == b.current && a.position == b.position && a.count == b.count &&
           a.min == b.min && a.max == b.max;
}

// QTest::toString allocates the text and QCOMPARE deletes it, so a pointer to a local or static
// buffer must not be returned here.
char* toString(const Counters& c)
{
    return QTest::toString(QStringLiteral("current %1, position %2 of %3, keys %4..%5")
                               .arg(c.current)
                               .arg(c.position)
                               .arg(c.count)
                               .arg(c.min)
                               .arg(c.max));
}

// The mode is either one of the Navigate constants or a record's key: move(t, s, 110) opens
// voucher 110.
NavigateResult move(TestDatabase& t, NavigatorState& s, int mode)
{
    return services::NavigateRecords(t.connection(), s, "Voucher", "VoucherID", mode);
}

} // namespace

// Qt Test runs each test slot once per row that its _data slot adds. Each navigation test builds
// its own database and state from those rows, so the tests do not depend on their order.
class TestNavigator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The word is matched in upper or mixed case, but only with a plain space on both sides, and
    // the expected tail begins with the space before it.
    void findOuterWhere_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("tail");

        QTest::newRow("prescription set")
            << kPrescriptions << true
            << " WHERE 0=0  And VoucherType IN (SELECT VoucherType From VoucherTypeInfo)";
        QTest::newRow("mixed case") << "SELECT * FROM UnitsInfo Where 0=0" << true << " Where 0=0";
        QTest::newRow("parenthesised") << "SELECT * FROM T WHERE (0=0)" << true << " WHERE (0=0)";
        QTest::newRow("no filter") << "SELECT * FROM UnitsInfo" << false << "";
        // The line break stands where the space is required, so this counts as having no filter;
        // the tab row below does the same for the other side.
        QTest::newRow("line break before") << "SELECT * FROM T\nWHERE 0=0" << false << "";
        QTest::newRow("starts the text") << "WHERE 0=0" << false << "";
        QTest::newRow("word only") << "SELECT * FROM T WHERE" << false << "";
        QTest::newRow("tab after") << "SELECT * FROM T WHERE\t0=0" << false << "";
        // The first WHERE lies inside parentheses and belongs to the derived table; only the one
        // at the outer level starts the tail.
        QTest::newRow("inner where skipped")
            << "SELECT * FROM (SELECT * FROM T WHERE a = 1) T WHERE b = 2" << true
            << " WHERE b = 2";
        QTest::newRow("where after the filter stays in the tail")
            << "SELECT * FROM T WHERE 0=0 AND k IN (SELECT k FROM U WHERE x = 1)" << true
            << " WHERE 0=0 AND k IN (SELECT k FROM U WHERE x = 1)";
        // The WHERE itself is at the outer level, but the parenthesis after it is never closed,
        // and then no filter is reported.
        QTest::newRow("unbalanced") << "SELECT * FROM T WHERE (a = 1" << false << "";
    }
    void findOuterWhere()
    {
        QFETCH(QString, sql);
        QFETCH(bool, found);
        QFETCH(QString, tail);
        // A marker value shows that the output argument is left alone when nothing is found; the
        // tail column of such rows is not used.
        QString whereTail = "untouched";
        QCOMPARE(services::FindOuterWhere(sql, whereTail), found);
        QCOMPARE(whereTail, found ? tail : QString("untouched"));
    }

    void placeholders_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("count");
        QTest::newRow("none") << "SELECT * FROM T" << 0;
        QTest::newRow("two") << "SELECT ? FROM T WHERE a = ?" << 2;
        // Of the three question marks two stand inside quoted text, one in single and one in
        // double quotes, so only the last one takes a value.
        QTest::newRow("inside literals") << "SELECT '?', \"a?\" FROM T WHERE a = ?" << 1;
    }
    void placeholders()
    {
        QFETCH(QString, sql);
        QFETCH(int, count);
        QCOMPARE(services::countPlaceholders(sql), count);
    }

    void walksKeysWithGaps_data() { testdb::addEngineRows(); }
    void walksKeysWithGaps()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        addVouchers(t.connection());
        Messages messages;
        NavigatorState s;
        s.BaseSQL = kPrescriptions;

        // The set is 100, 110 and 120. The table also holds 115 and 130 of type SI, so the newest
        // record of the set is not the highest key of the table.
        QCOMPARE(move(t, s, services::NavigateNewest), NavigateResult::Moved);
        QCOMPARE(countersOf(s), (Counters{120, 3, 3, 100, 120}));
        // TableCount follows the filter too: 3, although the table has more vouchers than that.
        QCOMPARE(s.TableCount, 3.0);
        // The recordset carries only the record shown, while the size of the set is known from the
        // counters alone.
        QCOMPARE(s.Rs.recordCount(), 1);
        QCOMPARE(s.Rs.text("VoucherNo"), QString("OA-120"));

        move(t, s, services::NavigatePrevious);
        QCOMPARE(countersOf(s), (Counters{110, 2, 3, 100, 120}));
        move(t, s, services::NavigatePrevious);
        QCOMPARE(countersOf(s), (Counters{100, 1, 3, 100, 120}));
        // At an end the move reports it by its result and a message, and the current record stays.
        QCOMPARE(move(t, s, services::NavigatePrevious), NavigateResult::AtFirstRecord);
        QCOMPARE(messages.texts, QStringList{"You are at the First Record..."});
        QCOMPARE(s.CurrentID, 100);

        move(t, s, services::NavigateNext);
        QCOMPARE(countersOf(s), (Counters{110, 2, 3, 100, 120}));
        move(t, s, services::NavigateNext); // 115 fails the filter and is skipped
        QCOMPARE(countersOf(s), (Counters{120, 3, 3, 100, 120}));
        QCOMPARE(move(t, s, services::NavigateNext), NavigateResult::AtLastRecord);
        QCOMPARE(messages.texts.last(), QString("You are at the Last Record..."));

        move(t, s, services::NavigateFirst);
        QCOMPARE(s.CurrentID, 100);
        move(t, s, services::NavigateLast);
        QCOMPARE(s.CurrentID, 120);
        move(t, s, 110);
        QCOMPARE(countersOf(s), (Counters{110, 2, 3, 100, 120}));
        // Still the two messages of the refused moves: going to the first, the last or a given key
        // showed none.
        QCOMPARE(messages.texts.size(), 2);
    }

    void keyOutsideTheSetShowsTheNewest_data() { testdb::addEngineRows(); }
    void keyOutsideTheSetShowsTheNewest()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        addVouchers(t.connection());
        NavigatorState s;
        s.BaseSQL = kPrescriptions;
        // Voucher 115 exists but fails the filter, and 999 below does not exist; both end on the
        // newest record, and the result tells the caller that it is not the one asked for.
        QCOMPARE(move(t, s, 115), NavigateResult::MovedToNewest);
        QCOMPARE(countersOf(s), (Counters{120, 3, 3, 100, 120}));
        QCOMPARE(move(t, s, 999), NavigateResult::MovedToNewest);
        QCOMPARE(s.CurrentID, 120);
    }

    // Bound values before and inside the filter both reach their placeholders, in the set,
    // the sub-queries over the table and the counts.
    void boundFilterValues_data() { testdb::addEngineRows(); }
    void boundFilterValues()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        addVouchers(t.connection());
        Messages messages;
        NavigatorState s;
        s.BaseSQL = "SELECT Voucher.*, ? AS Marker FROM Voucher WHERE VoucherType = ? "
                    "AND VoucherNo <> 'x?'";
        // The values follow the order of the placeholders in the text: the first fills Marker, the
        // second the filter. The question mark in 'x?' is part of a literal and takes none.
        s.BaseParams = {"seen", "SI"};

        move(t, s, services::NavigateNewest);
        QCOMPARE(countersOf(s), (Counters{130, 2, 2, 115, 130}));
        QCOMPARE(s.TableCount, 2.0);
        QCOMPARE(s.Rs.text("Marker"), QString("seen"));
        move(t, s, services::NavigatePrevious);
        QCOMPARE(countersOf(s), (Counters{115, 1, 2, 115, 130}));
        QCOMPARE(move(t, s, services::NavigatePrevious), NavigateResult::AtFirstRecord);
        move(t, s, services::NavigateNext);
        QCOMPARE(s.CurrentID, 130);
    }

    // The unit and patient registers' base queries have no filter.
    void baseWithoutFilter_data() { testdb::addEngineRows(); }
    void baseWithoutFilter()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        // Uneven gaps keep a position from being mistaken for something worked out from the key.
        for (int id : {3, 7, 20})
            t.connection().execute("INSERT INTO UnitsInfo (UnitID, UnitTitle) VALUES (?, ?)",
                                   {id, QString("Unit %1").arg(id)});
        NavigatorState s;
        s.BaseSQL = "SELECT * FROM UnitsInfo";
        auto unitMove = [&](int mode) {
            return services::NavigateRecords(t.connection(), s, "UnitsInfo", "UnitID", mode);
        };
        unitMove(services::NavigateNewest);
        QCOMPARE(countersOf(s), (Counters{20, 3, 3, 3, 20}));
        unitMove(services::NavigatePrevious);
        QCOMPARE(countersOf(s), (Counters{7, 2, 3, 3, 20}));
        unitMove(services::NavigateNext);
        QCOMPARE(s.CurrentID, 20);
    }

    void emptySet_data() { testdb::addEngineRows(); }
    void emptySet()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        Messages messages;
        NavigatorState s;
        s.BaseSQL = kPrescriptions;
        // An empty set is no error: the result is still Moved, with the counters at zero and no
        // record.
        QCOMPARE(move(t, s, services::NavigateNewest), NavigateResult::Moved);
        QCOMPARE(countersOf(s), (Counters{0, 0, 0, 0, 0}));
        QCOMPARE(s.TableCount, 0.0);
        QVERIFY(s.Rs.isEmpty());
        QCOMPARE(move(t, s, services::NavigatePrevious), NavigateResult::AtFirstRecord);
        QCOMPARE(move(t, s, services::NavigateNext), NavigateResult::AtLastRecord);

        // A record added elsewhere meanwhile: the first move's stored key 0 names no
        // record, so the newest one is shown.
        addVoucher(t.openAnother(), 5, "OA");
        QCOMPARE(move(t, s, services::NavigateFirst), NavigateResult::MovedToNewest);
        QCOMPARE(countersOf(s), (Counters{5, 1, 1, 5, 5}));
    }

    void recordsDeletedMeanwhile_data() { testdb::addEngineRows(); }
    void recordsDeletedMeanwhile()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        addVouchers(t.connection());
        db::Connection other = t.openAnother();
        Messages messages;
        NavigatorState s;
        s.BaseSQL = kPrescriptions;
        move(t, s, 110);

        // The record on screen is deleted elsewhere; opening it again shows the newest.
        other.execute("DELETE FROM Voucher WHERE VoucherID = ?", {110});
        // The stored counters said 3 records; the fallback to the newest has to bring them down to
        // 2 as well.
        QCOMPARE(move(t, s, 110), NavigateResult::MovedToNewest);
        QCOMPARE(countersOf(s), (Counters{120, 2, 2, 100, 120}));

        // The stored last key is gone: the last move shows the newest that is left.
        other.execute("DELETE FROM Voucher WHERE VoucherID = ?", {120});
        QCOMPARE(move(t, s, services::NavigateLast), NavigateResult::MovedToNewest);
        QCOMPARE(countersOf(s), (Counters{100, 1, 1, 100, 100}));

        // Keys added and deleted in the middle are found and skipped by previous and next.
        addVoucher(other, 104, "OA");
        addVoucher(other, 108, "OA");
        move(t, s, services::NavigateNewest);
        // The set is now 100, 104 and 108, all counted although two were added by the other
        // connection.
        QCOMPARE(countersOf(s), (Counters{108, 3, 3, 100, 108}));
        other.execute("DELETE FROM Voucher WHERE VoucherID = ?", {104});
        move(t, s, services::NavigatePrevious);
        // With 104 gone the previous record is 100 at position 1 of 2. Merely taking one off the
        // old position would give 2 of 3.
        QCOMPARE(countersOf(s), (Counters{100, 1, 2, 100, 108}));
        // Falling back to the newest record is told by the result only, without a message box.
        QVERIFY(messages.texts.isEmpty());
    }

    // Writes through the navigator's own connection between moves refresh the counters too.
    void ownWritesRefreshTheCounters_data() { testdb::addEngineRows(); }
    void ownWritesRefreshTheCounters()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        addVouchers(t.connection());
        Messages messages;
        NavigatorState s;
        s.BaseSQL = kPrescriptions;
        move(t, s, 110);
        addVoucher(t.connection(), 105, "OA");
        move(t, s, services::NavigateNext);
        // The keys are 100, 105, 110 and 120. Voucher 110 was at position 2 before the insert, so
        // adding one to the old position would show 3 instead of 4.
        QCOMPARE(countersOf(s), (Counters{120, 4, 4, 100, 120}));
        t.connection().execute("DELETE FROM Voucher WHERE VoucherID = ?", {100});
        move(t, s, services::NavigatePrevious);
        // Without 100 the keys are 105, 110 and 120, so the lowest key changes along with the
        // position and the count.
        QCOMPARE(countersOf(s), (Counters{110, 2, 3, 105, 120}));
        // Inside a transaction nothing is taken from earlier counts.
        db::Transaction transaction(t.connection());
        // Never committed: the row is visible to this connection's own moves and is rolled back
        // when the transaction leaves scope.
        addVoucher(t.connection(), 125, "OA");
        move(t, s, services::NavigateNewest);
        QCOMPARE(countersOf(s), (Counters{125, 4, 4, 105, 125}));
        move(t, s, services::NavigatePrevious);
        QCOMPARE(countersOf(s), (Counters{120, 3, 4, 105, 125}));
    }

    // A key move counts the position from whichever end of the set is nearer.
    void positionsOfKeys_data() { testdb::addEngineRows(); }
    void positionsOfKeys()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        // Multiples of 30 become SI: 30, 60, 90, 120, 150 and 180 fall out of the set, which
        // leaves 14 keys.
        for (int id = 10; id <= 200; id += 10)
            addVoucher(t.connection(), id, id % 30 == 0 ? "SI" : "OA");
        NavigatorState s;
        s.BaseSQL = kPrescriptions; // 14 of the 20 keys
        move(t, s, services::NavigateNewest);
        QCOMPARE(countersOf(s), (Counters{200, 14, 14, 10, 200}));
        // For example 110 is eighth, after 10, 20, 40, 50, 70, 80 and 100. Key 10 comes last so
        // that the walk below starts on the first record, and its 13 steps end on 200.
        const QList<QPair<int, int>> keys = {{20, 2}, {40, 3}, {110, 8}, {190, 13}, {10, 1}};
        for (const auto& [key, position] : keys) {
            move(t, s, key);
            QCOMPARE(countersOf(s), (Counters{key, position, 14, 10, 200}));
        }
        // And a walk from there agrees with fresh counts at every step.
        for (int step = 0; step < 13; ++step) {
            move(t, s, services::NavigateNext);
            // A new state has no earlier counts to build on, so its counters check those that s
            // carried along from step to step.
            NavigatorState fresh;
            fresh.BaseSQL = kPrescriptions;
            move(t, fresh, s.CurrentID);
            QCOMPARE(countersOf(s), countersOf(fresh));
        }
    }

    // A statement the database rejects reaches the caller and changes nothing.
    void failedMoveKeepsTheState_data() { testdb::addEngineRows(); }
    void failedMoveKeepsTheState()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        addVouchers(t.connection());
        NavigatorState s;
        s.BaseSQL = kPrescriptions;
        // A good move first, so that there is a record and a set of counters that the failing one
        // could spoil.
        move(t, s, services::NavigateNewest);
        s.BaseSQL = "SELECT * FROM Voucher WHERE NoSuchColumn = 1";
        QVERIFY_THROWS_EXCEPTION(db::Error, move(t, s, services::NavigateFirst));
        QCOMPARE(countersOf(s), (Counters{120, 3, 3, 100, 120}));
        // The record shown must survive along with the counters, or the two would no longer
        // describe the same voucher.
        QCOMPARE(s.Rs.text("VoucherNo"), QString("OA-120"));
    }
};

// The test class is declared in this source file, so the moc output has to be included below for
// its slots to be found and linked.
QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
