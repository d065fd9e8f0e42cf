// The numbering service on both engines: voucher numbers under prefixes of any length, the
// number a save takes inside its transaction, the run again after a unique key taken
// meanwhile, several workstations saving at once, the speed of the next number, and the upgrade
// step that makes numbers unique.
#include "core/schema/schema.h"
#include "core/services/numbering.h"
#include "support/testdb.h"

#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <atomic>

using testdb::TestDatabase;

namespace {

void addVoucher(const db::Connection& c, const QString& voucherNo)
{
    c.execute(QStringLiteral("INSERT INTO Voucher (VoucherNo, VoucherDate, DoctorID) VALUES (?, "
                             "?, 1)"),
              {voucherNo, QDate(2024, 1, 5)});
}

QStringList voucherNumbers(const db::Connection& c)
{
    QStringList numbers;
    for (db::Recordset rs = c.execute(QStringLiteral("SELECT VoucherNo FROM Voucher ORDER BY "
                                                     "VoucherID"));
         !rs.eof(); rs.moveNext())
        numbers << rs.text(QStringLiteral("VoucherNo"));
    return numbers;
}

qint64 count(const db::Connection& c, const QString& sql)
{
    return c.execute(sql).value(0).toLongLong();
}

// One workstation's saves, as the screens make them: the number read when the entry starts,
// then the save's transaction that takes it again.
struct Workstation
{
    db::Connection connection;
    QString prefix;

    void saveVoucherWithNewPatient()
    {
        const qint64 shown = numbering::nextVoucherNo(connection, prefix);
        // In the order of the prescription screen's save: the voucher and its line, then the
        // voucher number and the new patient.
        numbering::writeRetrying(connection, [&](const db::Connection& db) {
            db.execute(QStringLiteral("INSERT INTO Voucher (VoucherType, VoucherDate, DoctorID) "
                                      "VALUES (?, ?, 1)"),
                       {prefix, QDate(2024, 1, 5)});
            const qint64 key = db.lastInsertId();
            db.execute(QStringLiteral("INSERT INTO VoucherDetails (VoucherID, Type, InOrOut) "
                                      "VALUES (?, 'ADVISED', 'Out')"),
                       {key});
            const qint64 number = numbering::takeVoucherNo(db, prefix, shown);
            const int patient = numbering::takePatientId(db);
            db.execute(QStringLiteral("INSERT INTO PatientsInfo (PatientID, PatientName) VALUES "
                                      "(?, 'p')"),
                       {patient});
            db.execute(QStringLiteral("UPDATE Voucher SET VoucherNo = ?, PatientID = ? WHERE "
                                      "VoucherID = ?"),
                       {prefix + '-' + QString::number(number), patient, key});
        });
    }

    void saveRegisterRow(const QString& table, const QString& codeColumn,
                         const QString& titleColumn, const QVariantList& scope = {})
    {
        // As the register screens save: the code read when New begins, taken again.
        const QString group = scope.isEmpty() ? QString() : " AND SegmentGroupID = ?";
        const int shown = int(connection
                                  .execute(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE 0=0%3")
                                               .arg(codeColumn, table, group),
                                           scope)
                                  .value(0)
                                  .toLongLong() +
                              1);
        numbering::writeRetrying(connection, [&](const db::Connection& db) {
            const int code = numbering::takeCode(db, table, codeColumn, shown, group, scope);
            QStringList columns{codeColumn, titleColumn};
            QVariantList values{code, QStringLiteral("t%1").arg(code)};
            if (!scope.isEmpty()) {
                columns << QStringLiteral("SegmentGroupID");
                values << scope.first();
            }
            db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?%3)")
                           .arg(table, columns.join(", "), scope.isEmpty() ? "" : ", ?"),
                       values);
        });
    }
};

} // namespace

class TestNumbering : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The next number of each prefix among numbers stored under several prefixes.
    void nextVoucherNo_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<qint64>("next");
        const QStringList sideBySide{"ABC-1", "ABC-2", "OA-1"};
        const QStringList odd{"OA-9", "OA-10", "OA-X1", "OA-", "oa-11", "A-B-4", "A-9", "GD-50"};
        for (const QString& e : testdb::engines()) {
            auto row = [&](const char* name, const QStringList& stored, const char* prefix,
                           qint64 next) {
                QTest::newRow(qPrintable(e + ' ' + name)) << e << stored << prefix << next;
            };
            row("three letters", sideBySide, "ABC", 3);
            row("two letters beside three", sideBySide, "OA", 2);
            row("a shorter prefix of a type", sideBySide, "AB", 1);
            row("letter case", sideBySide, "abc", 3);
            row("none yet", sideBySide, "SI", 1);
            row("numbers as numbers, case-blind", odd, "OA", 12);
            row("a hyphen inside the prefix", odd, "A-B", 5);
            row("the prefix before it", odd, "A", 10);
            row("no prefix: every voucher", odd, "", 51);
            row("a wildcard matches itself", odd, "O%", 1);
        }
    }
    void nextVoucherNo()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, stored);
        QFETCH(QString, prefix);
        QFETCH(qint64, next);
        TestDatabase t(engine);
        for (const QString& no : stored)
            addVoucher(t.connection(), no);
        QCOMPARE(numbering::nextVoucherNo(t.connection(), prefix), next);
    }

    // Inside the save: the number shown while it is free, else the next free one of its own
    // prefix, whatever the letter case typed.
    void takeVoucherNo_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<qint64>("taken");
        for (const QString& e : testdb::engines()) {
            auto row = [&](const char* name, const char* prefix, qint64 shown, qint64 taken) {
                QTest::newRow(qPrintable(e + ' ' + name)) << e << prefix << shown << taken;
            };
            row("free", "ABC", 3, 3);
            row("taken meanwhile", "ABC", 2, 3);
            row("a gap below the highest", "ABC", 1, 1);
            row("taken, typed in another letter case", "abc", 2, 3);
            row("taken under the other prefix only", "ABC", 7, 7);
            row("the other prefix's own", "OA", 7, 8);
        }
    }
    void takeVoucherNo()
    {
        QFETCH(QString, engine);
        QFETCH(QString, prefix);
        QFETCH(qint64, shown);
        QFETCH(qint64, taken);
        TestDatabase t(engine);
        addVoucher(t.connection(), "ABC-2");
        addVoucher(t.connection(), "OA-7");
        qint64 number = 0;
        numbering::writeRetrying(t.connection(), [&](const db::Connection& db) {
            number = numbering::takeVoucherNo(db, prefix, shown);
        });
        QCOMPARE(number, taken);
    }

    // A register's code inside the save: the code shown while it is free, else the next code
    // of the table, or of the group where codes run per group.
    void takeCode_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("group"); // 0: the department register, codes over the table
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("taken");
        for (const QString& e : testdb::engines()) {
            auto row = [&](const char* name, int group, int shown, int taken) {
                QTest::newRow(qPrintable(e + ' ' + name)) << e << group << shown << taken;
            };
            row("department code free", 0, 3, 3);
            row("department code taken meanwhile", 0, 2, 6);
            row("segment code free in its group", 1, 9, 9);
            row("segment code taken in its group", 1, 4, 5);
            row("segment code taken in another group only", 2, 4, 4);
            row("segment code taken in a group of its own", 2, 7, 8);
        }
    }
    void takeCode()
    {
        QFETCH(QString, engine);
        QFETCH(int, group);
        QFETCH(int, shown);
        QFETCH(int, taken);
        TestDatabase t(engine);
        const db::Connection& c = t.connection();
        for (int code : {2, 5})
            c.execute("INSERT INTO DepartmentInfo (DepartmentCode, DepartmentName) VALUES (?, ?)",
                      {code, QStringLiteral("d%1").arg(code)});
        for (const auto& [segmentGroup, code] : {std::pair{1, 4}, std::pair{2, 7}})
            c.execute("INSERT INTO SegmentInfo (SegmentCode, SegmentTitle, SegmentGroupID) VALUES "
                      "(?, ?, ?)",
                      {code, QStringLiteral("s%1").arg(code), segmentGroup});
        int code = 0;
        numbering::writeRetrying(t.connection(), [&](const db::Connection& db) {
            code = group == 0 ? numbering::takeCode(db, "DepartmentInfo", "DepartmentCode", shown)
                              : numbering::takeCode(db, "SegmentInfo", "SegmentCode", shown,
                                                    " AND SegmentGroupID = ?", {group});
        });
        QCOMPARE(code, taken);
    }

    // A save that has taken a number holds its sequence until it commits: another
    // workstation's save of the same sequence waits for it, then takes the number after it
    // without running again.
    void takeWaitsForTheHolder_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("sequence");
        for (const QString& e : testdb::engines())
            for (const char* sequence : {"voucher", "patient", "department", "segment"})
                QTest::newRow(qPrintable(e + ' ' + sequence + " number")) << e << sequence;
    }
    void takeWaitsForTheHolder()
    {
        QFETCH(QString, engine);
        QFETCH(QString, sequence);
        TestDatabase t(engine);
        const auto save = [sequence](const db::Connection& db) -> qint64 {
            if (sequence == "department" || sequence == "segment") {
                const bool segment = sequence == "segment";
                const QString table = segment ? "SegmentInfo" : "DepartmentInfo";
                const QString column = segment ? "SegmentCode" : "DepartmentCode";
                const QString group = segment ? " AND SegmentGroupID = ?" : "";
                const QVariantList scope = segment ? QVariantList{1} : QVariantList{};
                const int code = numbering::takeCode(db, table, column, 1, group, scope);
                db.execute(QStringLiteral("INSERT INTO %1 (%2%3) VALUES (?%4)")
                               .arg(table, column, segment ? ", SegmentGroupID" : "",
                                    segment ? ", ?" : ""),
                           QVariantList{code} + scope);
                return code;
            }
            if (sequence == "patient") {
                const int id = numbering::takePatientId(db);
                db.execute(QStringLiteral("INSERT INTO PatientsInfo (PatientID, PatientName) "
                                          "VALUES (?, 'p')"),
                           {id});
                return id;
            }
            const qint64 number = numbering::takeVoucherNo(db, "ABC", 1);
            addVoucher(db, "ABC-" + QString::number(number));
            return number;
        };
        db::Connection holder = t.connection();
        db::Transaction transaction(holder);
        const qint64 first = save(holder);
        std::atomic<bool> committed{false};
        bool sawCommit = false;
        qint64 second = 0;
        int rounds = -1;
        QString failure;
        QThread* other = QThread::create([&] {
            try {
                db::Connection c = t.openAnother();
                rounds = numbering::writeRetrying(c, [&](const db::Connection& db) {
                    second = save(db);
                    sawCommit = committed;
                });
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
        });
        other->start();
        const bool endedFirst = other->wait(400);
        committed = true;
        transaction.commit();
        other->wait();
        delete other;
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(!endedFirst && sawCommit, "the other save did not wait for the holder");
        QCOMPARE(second, first + 1);
        QCOMPARE(rounds, 0);
    }

    // A workstation that holds no sequence commits the number between this save's read and
    // its insert: the unique index refuses the insert and the save runs again with the next
    // number. (SQLite's save waits at its start instead and reads the number afterwards.)
    void retriesAfterNumberTakenMeanwhile_data() { testdb::addEngineRows(); }
    void retriesAfterNumberTakenMeanwhile()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        QSemaphore inserted;
        QSemaphore saving;
        QString failure;
        QThread* other = QThread::create([&] {
            try {
                db::Connection c = t.openAnother();
                db::Transaction transaction(c);
                addVoucher(c, "ABC-1");
                inserted.release();
                saving.acquire();
                QThread::msleep(400); // the save meanwhile reads 1 and waits at its insert
                transaction.commit();
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
                inserted.release();
            }
        });
        // On SQLite the other's write lock is taken at its start, so the save waits at its
        // own start; on the server the other writes without a lock the save would meet.
        other->start();
        inserted.acquire();
        int rounds = 0;
        saving.release();
        const int retries = numbering::writeRetrying(t.connection(), [&](const db::Connection& db) {
            ++rounds;
            const qint64 number = numbering::takeVoucherNo(db, "ABC", 1);
            addVoucher(db, "ABC-" + QString::number(number));
        });
        other->wait();
        delete other;
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(voucherNumbers(t.connection()), (QStringList{"ABC-1", "ABC-2"}));
        QCOMPARE(rounds, engine == QLatin1String("sqlite") ? 1 : 2);
        QCOMPARE(retries, rounds - 1);
    }

    // A unique key that no new number can free is reported after a few rounds, nothing kept.
    void retryGivesUp_data() { testdb::addEngineRows(); }
    void retryGivesUp()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        addVoucher(t.connection(), "OA-1");
        int rounds = 0;
        try {
            numbering::writeRetrying(t.connection(), [&](const db::Connection& db) {
                ++rounds;
                addVoucher(db, "OA-2");
                addVoucher(db, "OA-1");
            });
            QFAIL("a repeated number was stored");
        } catch (const db::Error& e) {
            QVERIFY(e.isUniqueViolation());
        }
        QVERIFY(rounds > 1);
        QVERIFY(!t.connection().inTransaction());
        QCOMPARE(voucherNumbers(t.connection()), QStringList{"OA-1"});
    }

    // Workstations saving at once, each through its own connection: vouchers with new patients
    // under two prefixes, departments, and segments per group. Every save is stored, no number
    // twice, and no save fails.
    void concurrentSaves_data() { testdb::addEngineRows(); }
    void concurrentSaves()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        const int workstations = 6;
        const int rounds = engine == QLatin1String("sqlite") ? 15 : 40;
        std::atomic<int> failures{0};
        QStringList errors;
        QMutex errorsLock;
        QList<QThread*> threads;
        for (int w = 0; w < workstations; ++w) {
            threads << QThread::create([&, w] {
                try {
                    Workstation station{t.openAnother(), w % 2 ? "ABC" : "OA"};
                    for (int r = 0; r < rounds; ++r) {
                        station.saveVoucherWithNewPatient();
                        station.saveRegisterRow("DepartmentInfo", "DepartmentCode",
                                                "DepartmentName");
                        station.saveRegisterRow("SegmentInfo", "SegmentCode", "SegmentTitle",
                                                {1 + r % 2});
                    }
                } catch (const std::exception& e) {
                    ++failures;
                    QMutexLocker locker(&errorsLock);
                    errors << QString::fromUtf8(e.what());
                }
            });
        }
        for (QThread* thread : threads)
            thread->start();
        for (QThread* thread : threads) {
            thread->wait();
            delete thread;
        }
        QVERIFY2(failures == 0, qPrintable(errors.join('\n')));
        const db::Connection& c = t.connection();
        const qint64 saves = workstations * rounds;
        QCOMPARE(count(c, "SELECT COUNT(*) FROM Voucher"), saves);
        QCOMPARE(count(c, "SELECT COUNT(DISTINCT VoucherNo) FROM Voucher"), saves);
        QCOMPARE(count(c, "SELECT COUNT(*) FROM VoucherDetails"), saves);
        QCOMPARE(count(c, "SELECT COUNT(*) FROM PatientsInfo"), saves);
        QCOMPARE(count(c, "SELECT MAX(PatientID) FROM PatientsInfo"), saves);
        QCOMPARE(count(c, "SELECT COUNT(*) FROM DepartmentInfo"), saves);
        QCOMPARE(count(c, "SELECT MAX(DepartmentCode) FROM DepartmentInfo"), saves);
        QCOMPARE(count(c, "SELECT COUNT(*) FROM SegmentInfo WHERE SegmentTitle LIKE 't%'"), saves);
        // Each prefix numbered 1 to its count, with no gap and no repeat.
        QCOMPARE(numbering::nextVoucherNo(c, "OA"), saves / 2 + 1);
        QCOMPARE(numbering::nextVoucherNo(c, "ABC"), saves / 2 + 1);
    }

    // The next voucher number is read from the index on the prefix and number, not by a scan
    // of the vouchers: PostgreSQL's own count of the scans of this transaction shows index
    // scans only. The work is counted, not timed, so a busy machine does not change the answer.
    void nextVoucherNoFromIndex_data() { testdb::addEngineRows(); }
    void nextVoucherNoFromIndex()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        c.execute(
            QStringLiteral(
                "INSERT INTO Voucher (VoucherNo, VoucherDate, DoctorID) "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                "SELECT CASE i % 3 WHEN 0 THEN 'OA-' WHEN 1 THEN 'ABC-' ELSE 'SI-' END || "
                "CAST(i AS TEXT), ?, 1 FROM n"),
            {QDate(2024, 1, 5)});
        if (engine == QLatin1String("postgresql"))
            c.execute(QStringLiteral("ANALYZE Voucher"));
        const int calls = 200;
        c.begin(); // the server counts the scans of the open transaction apart
        for (int i = 0; i < calls; ++i)
            QCOMPARE(numbering::nextVoucherNo(c, i % 2 ? "OA" : "ABC"),
                     i % 2 ? 60000 + 1 : 59998 + 1);
        if (engine == QLatin1String("postgresql")) {
            const db::Recordset scans = c.execute(
                QStringLiteral("SELECT COALESCE(seq_scan, 0) AS seq, COALESCE(idx_scan, 0) AS idx "
                               "FROM pg_stat_xact_user_tables WHERE relname = 'voucher'"));
            QVERIFY(!scans.isEmpty());
            QCOMPARE(scans.value(0).toLongLong(), 0);
            QVERIFY2(scans.value(1).toLongLong() >= calls, qPrintable(scans.value(1).toString()));
        }
        c.rollback();
    }

    // The step that makes numbers unique lists every number stored twice and changes nothing;
    // once they are mended it goes through.
    void uniqueStepRefusesRepeatedNumbers_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("mend");
        for (const QString& e : testdb::engines()) {
            QTest::newRow(qPrintable(e + " voucher numbers, letter case aside"))
                << e
                << QStringList{"INSERT INTO Voucher (VoucherNo) VALUES ('OA-5')",
                               "INSERT INTO Voucher (VoucherNo) VALUES ('oa-5')",
                               "INSERT INTO Voucher (VoucherNo) VALUES ('OA-6')"}
                << "Voucher.VoucherNo OA-5 (2 rows)"
                << "UPDATE Voucher SET VoucherNo = 'OA-7' WHERE VoucherID = (SELECT MAX(VoucherID) "
                   "FROM Voucher WHERE VoucherNo = 'OA-5')";
            QTest::newRow(qPrintable(e + " register codes"))
                << e
                << QStringList{"INSERT INTO CityInfo (CityCode, CityName) VALUES (3, 'a')",
                               "INSERT INTO CityInfo (CityCode, CityName) VALUES (3, 'b')",
                               "INSERT INTO CityInfo (CityCode, CityName) VALUES (NULL, 'c')",
                               "INSERT INTO CityInfo (CityCode, CityName) VALUES (NULL, 'd')"}
                << "CityInfo.CityCode 3 (2 rows)"
                << "UPDATE CityInfo SET CityCode = 4 WHERE CityName = 'b'";
            QTest::newRow(qPrintable(e + " segment codes per group"))
                << e
                << QStringList{"INSERT INTO SegmentInfo (SegmentCode, SegmentTitle, "
                               "SegmentGroupID) VALUES (7, 'a', 2)",
                               "INSERT INTO SegmentInfo (SegmentCode, SegmentTitle, "
                               "SegmentGroupID) VALUES (7, 'b', 2)",
                               "INSERT INTO SegmentInfo (SegmentCode, SegmentTitle, "
                               "SegmentGroupID) VALUES (7, 'c', 1)"}
                << "SegmentInfo.SegmentGroupID, SegmentCode 2, 7 (2 rows)"
                << "UPDATE SegmentInfo SET SegmentCode = 8 WHERE SegmentTitle = 'b'";
        }
    }
    void uniqueStepRefusesRepeatedNumbers()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, statements);
        QFETCH(QString, listed);
        QFETCH(QString, mend);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        db::Connection& c = t.connection();
        schema::install(c, {});
        for (const QString& sql : statements)
            c.execute(sql);
        try {
            schema::upgrade(c);
            QFAIL("the upgrade went through");
        } catch (const db::Error& e) {
            QVERIFY2(e.message().endsWith(QStringLiteral(":\n") + listed), qPrintable(e.message()));
        }
        QCOMPARE(schema::version(c), 1);
        c.execute(mend);
        schema::upgrade(c);
        QCOMPARE(schema::version(c), schema::latestVersion());
    }
};

QTEST_MAIN(TestNumbering)
#include "tst_numbering.moc"
