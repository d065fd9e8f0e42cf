// The record navigator keeps its counters over writes, on every engine: after one row
// inserted or deleted by this or another connection it shows the counts that a fresh count
// gives, and a write elsewhere (another table, another database) leaves its change marker.
#include "core/services/navigator.h"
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

// The counters a navigator that counts everything afresh shows on the same record.
QString freshCounters(const db::Connection& c, qint32 current)
{
    NavigatorState fresh;
    fresh.BaseSQL = kPrescriptions;
    move(c, fresh, current > 0 ? current : services::NavigateNewest);
    return countersOf(fresh);
}

struct Ui
{
    Ui()
    {
        ui::setMessageHandler([](const ui::Message&) { return ui::Answer::Ok; });
    }
    ~Ui() { ui::setMessageHandler(nullptr); }
};

} // namespace

class TestNavigatorCounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countsAfterWrites_data()
    {
        QTest::addColumn<QString>("engine");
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
        for (const QString& engine : testdb::engines())
            for (const auto& [name, start, own, writes, moveTo, expected] : cases)
                QTest::addRow("%s: %s", qPrintable(engine), name)
                    << engine << start << own << writes << moveTo << expected;
    }
    void countsAfterWrites()
    {
        QFETCH(QString, engine);
        QFETCH(int, start);
        QFETCH(bool, own);
        QFETCH(QStringList, writes);
        QFETCH(int, moveTo);
        QFETCH(QString, expected);
        Ui quiet;
        TestDatabase t(engine);
        const db::Connection& c = t.connection();
        addVouchers(c);
        NavigatorState s;
        s.BaseSQL = kPrescriptions;
        move(c, s, start);
        const db::Connection other = t.openAnother();
        for (const QString& sql : writes)
            (own ? c : other).execute(sql);
        move(c, s, moveTo);
        QCOMPARE(countersOf(s), expected);
        QCOMPARE(countersOf(s), freshCounters(c, s.CurrentID));
    }

    // Writes that leave the navigator's table as it was leave its change marker too: lines of
    // the table's records, and rows of another database on the same server.
    void markerStandsOverOtherWrites_data() { testdb::addEngineRows(); }
    void markerStandsOverOtherWrites()
    {
        QFETCH(QString, engine);
        Ui quiet;
        TestDatabase t(engine);
        TestDatabase elsewhere(engine);
        const db::Connection& c = t.connection();
        addVouchers(c);
        NavigatorState s;
        s.BaseSQL = kPrescriptions;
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
};

QTEST_MAIN(TestNavigatorCounts)
#include "tst_navigatorcounts.moc"
