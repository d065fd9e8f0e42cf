// The workstations benchmark's check of the numbers a run saved: it must find every number
// saved twice, every number skipped and every number taken below the start, in any order.
#include "bench/workstations/sequencecheck.h"

#include <QTest>

using workstations::checkSequence;

// Each row gives a start and a list of numbers with the three counts expected, and the slot runs
// once for each row.
class TestWorkstationsBench : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkSequence_data()
    {
        QTest::addColumn<qint64>("highestBefore");
        QTest::addColumn<QList<qint64>>("numbers");
        QTest::addColumn<qint64>("repeated");
        QTest::addColumn<qint64>("missing");
        QTest::addColumn<qint64>("below");
        QTest::newRow("nothing saved") << 7LL << QList<qint64>{} << 0LL << 0LL << 0LL;
        QTest::newRow("run on from the start")
            << 7LL << QList<qint64>{8, 9, 10} << 0LL << 0LL << 0LL;
        QTest::newRow("in any order") << 0LL << QList<qint64>{3, 1, 2} << 0LL << 0LL << 0LL;
        QTest::newRow("one number twice") << 7LL << QList<qint64>{8, 9, 9, 10} << 1LL << 0LL << 0LL;
        // The first save on 8 is in order and the two after it are repeats, so three saves count
        // 2.
        QTest::newRow("three saves on one number")
            << 7LL << QList<qint64>{8, 8, 8} << 2LL << 0LL << 0LL;
        QTest::newRow("a gap in the middle") << 7LL << QList<qint64>{8, 11} << 0LL << 2LL << 0LL;
        QTest::newRow("the first skipped") << 7LL << QList<qint64>{9, 10} << 0LL << 1LL << 0LL;
        // 5 lies under the start 7, so it counts as below and neither as a repeat nor as a gap.
        QTest::newRow("an old number taken again")
            << 7LL << QList<qint64>{5, 8} << 0LL << 0LL << 1LL;
        // From 0 the list covers 1, 1, 2 and 4: the second 1 is the repeat and 3 is the number
        // missing.
        QTest::newRow("repeat and gap together")
            << 0LL << QList<qint64>{4, 1, 1, 2} << 1LL << 1LL << 0LL;
    }
    void checkSequence()
    {
        QFETCH(qint64, highestBefore);
        QFETCH(QList<qint64>, numbers);
        QFETCH(qint64, repeated);
        QFETCH(qint64, missing);
        QFETCH(qint64, below);
        // The leading :: is needed because the slot of the same name hides the function inside
        // this class.
        const workstations::SequenceCheck check = ::checkSequence(highestBefore, numbers);
        QCOMPARE(check.repeated, repeated);
        QCOMPARE(check.missing, missing);
        QCOMPARE(check.below, below);
        // sound() has to agree with the counts: true when all three are zero, false as soon as one
        // is not.
        QCOMPARE(check.sound(), repeated == 0 && missing == 0 && below == 0);
    }
};

QTEST_GUILESS_MAIN(TestWorkstationsBench)
#include "tst_workstationsbench.moc"
