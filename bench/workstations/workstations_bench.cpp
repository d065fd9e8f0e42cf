// tibra-bench-workstations: saves per second, repeated numbers and errors when several
// workstations save at once on one PostgreSQL database.
//
//   TIBRA_TEST_PG="host=... user=..." tibra-bench-workstations [--workstations 1,4,8]
//       [--seconds S] [--rounds R] [--prefixes N] [--next-at N]
//
// For each count of workstations a new clinic database is made on the server (dropped again
// afterwards) and that many threads, each with its own connection as a workstation has, save
// for S seconds (default 10) through the program's numbering: prescription vouchers with four
// lines, each workstation under its own one of N voucher types (default 4, shared when there
// are more workstations), one save in four with a new patient, and every fifth save a
// department and a segment of a group, in the order of the screens' saves. It
// prints the saves per second, the ratio to one workstation, the numbers stored more than once
// (voucher numbers, patient numbers, department codes, segment codes per group) and the saves
// that failed with an error; the counts take turns for R rounds (default 3) and each count's
// median rate is compared with one workstation's. The goal: no repeated number, no error, and at
// eight workstations at least four times the saves of one.
//
// With --next-at N it also times the next voucher number, department code and patient number
// on a database holding N vouchers and patients (median of 200 calls each).
#include "bench/measure.h"
#include "core/services/numbering.h"
#include "platform/login/databasesetup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QTextStream>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <functional>

namespace {

using bench::median;
using bench::out;

const QStringList kTypes{"OA", "GD", "ABC", "EN", "OP", "PH", "XR", "LB"};

// One workstation's saves, as the screens make them: the number read when the entry starts,
// then the save's transaction that takes it again.
class Workstation
{
public:
    Workstation(const QString& target, QString prefix)
        : m_connection(db::Connection::open(target)), m_prefix(std::move(prefix))
    {
    }

    void saveVoucher(bool newPatient)
    {
        const qint64 shown = numbering::nextVoucherNo(m_connection, m_prefix);
        // In the order of the prescription screen's save: the voucher and its lines, then the
        // voucher number and the patient.
        numbering::writeRetrying(m_connection, [&](const db::Connection& db) {
            db.execute("INSERT INTO Voucher (VoucherType, VoucherDate, AddressID, DoctorID, "
                       "Remarks) VALUES (?, ?, 1, 1, 'bench')",
                       {m_prefix, QDate::currentDate()});
            const qint64 key = db.lastInsertId();
            for (int line = 0; line < 4; ++line)
                db.execute("INSERT INTO VoucherDetails (VoucherID, Type, InOrOut, Quantity) "
                           "VALUES (?, 'PRESCRIPTION', 'Out', ?)",
                           {key, line + 1});
            const qint64 number = numbering::takeVoucherNo(db, m_prefix, shown);
            int patient = 1;
            if (newPatient) {
                patient = numbering::takePatientId(db);
                db.execute("INSERT INTO PatientsInfo (PatientID, PatientName, Age, Gender) "
                           "VALUES (?, 'Bench Patient', 30, 1)",
                           {patient});
            }
            db.execute("UPDATE Voucher SET VoucherNo = ?, PatientID = ? WHERE VoucherID = ?",
                       {m_prefix + '-' + QString::number(number), patient, key});
        });
    }

    void saveRegisterRow(const QString& table, const QString& codeColumn,
                         const QString& titleColumn, int group = 0)
    {
        const QVariantList scope = group ? QVariantList{group} : QVariantList{};
        numbering::writeRetrying(m_connection, [&](const db::Connection& db) {
            numbering::holdSequence(db, numbering::codeSequence(table, codeColumn, scope));
            const int code = group ? numbering::nextSegmentCode(db, group)
                                   : numbering::nextCode(db, table, codeColumn);
            QString sql = QStringLiteral("INSERT INTO %1 (%2, %3, Discontinue%4) VALUES (?, ?, "
                                         "0%5)")
                              .arg(table, codeColumn, titleColumn, group ? ", SegmentGroupID" : "",
                                   group ? ", ?" : "");
            db.execute(sql, QVariantList{code, QStringLiteral("Bench %1").arg(code)} + scope);
        });
    }

    void close() { m_connection.close(); }

private:
    db::Connection m_connection;
    QString m_prefix;
};

struct Result
{
    qint64 saves = 0;
    qint64 errors = 0;
    qint64 repeated = 0;
    double seconds = 0;
    QString firstError;
};

qint64 repeatedNumbers(const db::Connection& c)
{
    const QStringList checks{
        "SELECT COUNT(*) FROM (SELECT VoucherNo FROM Voucher GROUP BY VoucherNo "
        "HAVING COUNT(*) > 1) r",
        "SELECT COUNT(*) FROM (SELECT PatientID FROM PatientsInfo GROUP BY PatientID "
        "HAVING COUNT(*) > 1) r",
        "SELECT COUNT(*) FROM (SELECT DepartmentCode FROM DepartmentInfo GROUP BY "
        "DepartmentCode HAVING COUNT(*) > 1) r",
        "SELECT COUNT(*) FROM (SELECT SegmentGroupID, SegmentCode FROM SegmentInfo GROUP BY "
        "SegmentGroupID, SegmentCode HAVING COUNT(*) > 1) r"};
    qint64 repeated = 0;
    for (const QString& sql : checks)
        repeated += c.execute(sql).value(0).toLongLong();
    return repeated;
}

// A new clinic database on the server for one run, dropped again afterwards.
void withDatabase(const QString& server, const std::function<void(const QString&)>& run)
{
    // The name is made here of letters and digits only.
    const QString name =
        QStringLiteral("tibra_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString target = "postgresql:" + server + " dbname=" + name;
    db::Connection::openPostgres(server).execute("CREATE DATABASE " + name);
    const auto drop = [&] {
        db::Connection::openPostgres(server).execute("DROP DATABASE IF EXISTS " + name +
                                                     " WITH (FORCE)");
    };
    try {
        login::createDatabase(target).close();
        run(target);
        drop();
    } catch (...) {
        drop();
        throw;
    }
}

Result runWorkstations(const QString& target, int workstations, int seconds, int prefixes)
{
    {
        db::Connection c = db::Connection::open(target);
        c.execute("INSERT INTO PatientsInfo (PatientID, PatientName) VALUES (1, 'Regular')");
        c.execute("INSERT INTO AddressInfo (AddressCode, Address, Discontinue) VALUES (1, "
                  "'Main Clinic', 0)");
    }
    Result result;
    std::atomic<qint64> saves{0};
    std::atomic<qint64> errors{0};
    QMutex firstErrorLock;
    QElapsedTimer clock;
    const qint64 until = qint64(seconds) * 1000;
    QList<QThread*> threads;
    for (int w = 0; w < workstations; ++w) {
        threads << QThread::create([&, w] {
            Workstation station(target, kTypes[w % prefixes]);
            for (qint64 round = 0; clock.elapsed() < until; ++round) {
                try {
                    station.saveVoucher(round % 4 == 0);
                    ++saves;
                    if (round % 5 == 0) {
                        station.saveRegisterRow("DepartmentInfo", "DepartmentCode",
                                                "DepartmentName");
                        station.saveRegisterRow("SegmentInfo", "SegmentCode", "SegmentTitle",
                                                1 + int(round % 2));
                        saves += 2;
                    }
                } catch (const std::exception& e) {
                    ++errors;
                    QMutexLocker locker(&firstErrorLock);
                    if (result.firstError.isEmpty())
                        result.firstError = QString::fromUtf8(e.what());
                }
            }
            station.close();
        });
    }
    clock.start();
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    result.seconds = clock.elapsed() / 1000.0;
    result.saves = saves;
    result.errors = errors;
    db::Connection c = db::Connection::open(target);
    result.repeated = repeatedNumbers(c);
    return result;
}

double medianMs(const std::function<void()>& work)
{
    return bench::medianMs(200, work);
}

void timeNextNumbers(const QString& target, qint64 rows)
{
    db::Connection c = db::Connection::open(target);
    c.execute("INSERT INTO Voucher (VoucherNo, VoucherType, VoucherDate, DoctorID) "
              "SELECT (ARRAY['OA', 'GD', 'SI', 'ABC'])[1 + i % 4] || '-' || (i / 4 + 1), "
              "'OA', ?, 1 FROM generate_series(0, ? - 1) AS i",
              {QDate(2024, 1, 5), rows});
    c.execute("INSERT INTO PatientsInfo (PatientID, PatientName) "
              "SELECT i, 'p' FROM generate_series(1, ?) AS i",
              {rows});
    c.execute("INSERT INTO DepartmentInfo (DepartmentCode, DepartmentName, Discontinue) "
              "SELECT i, 'd' || i, 0 FROM generate_series(1, ?) AS i",
              {rows});
    c.execute("VACUUM ANALYZE");
    out() << QStringLiteral("next numbers among %1 rows (median ms): voucher %2, department "
                            "code %3, patient %4\n")
                 .arg(rows)
                 .arg(medianMs([&] { numbering::nextVoucherNo(c, "ABC"); }), 0, 'f', 3)
                 .arg(medianMs([&] { numbering::nextCode(c, "DepartmentInfo", "DepartmentCode"); }),
                      0, 'f', 3)
                 .arg(medianMs([&] { numbering::nextPatientId(c); }), 0, 'f', 3);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription("Saves of several workstations at once on one PostgreSQL "
                                "database: throughput, repeated numbers and errors.");
    p.addHelpOption();
    p.addOption({"workstations", "Counts of workstations, comma-separated.", "N,...", "1,4,8"});
    p.addOption({"seconds", "Seconds each count saves for.", "S", "10"});
    p.addOption({"prefixes", "Voucher types the workstations save under (1-8).", "N", "4"});
    p.addOption({"rounds", "Times each count runs; the median rate counts.", "R", "3"});
    p.addOption({"next-at", "Also time the next numbers among N rows.", "N"});
    p.process(app);
    const QString server = qEnvironmentVariable("TIBRA_TEST_PG");
    if (server.isEmpty()) {
        out() << "TIBRA_TEST_PG names no PostgreSQL server\n";
        return 2;
    }
    const int seconds = std::max(1, p.value("seconds").toInt());
    const int prefixes = std::clamp(p.value("prefixes").toInt(), 1, int(kTypes.size()));
    const int rounds = std::max(1, p.value("rounds").toInt());
    QList<int> counts;
    for (const QString& count : p.value("workstations").split(','))
        counts << std::max(1, count.toInt());
    bool failed = false;
    try {
        // The counts take turns, round after round, so that a change in the machine's load
        // falls on all of them alike; each count's median rate is compared.
        QMap<int, QList<double>> rates;
        for (int round = 1; round <= rounds; ++round) {
            for (const int workstations : counts) {
                withDatabase(server, [&](const QString& target) {
                    const Result r = runWorkstations(target, workstations, seconds, prefixes);
                    rates[workstations] << r.saves / r.seconds;
                    out() << QStringLiteral("round %1, %2 workstation(s): %3 saves/s, %4 repeated "
                                            "numbers, %5 errors%6\n")
                                 .arg(round)
                                 .arg(workstations)
                                 .arg(rates[workstations].last(), 0, 'f', 1)
                                 .arg(r.repeated)
                                 .arg(r.errors)
                                 .arg(r.firstError.isEmpty()
                                          ? QString()
                                          : QStringLiteral(" (") + r.firstError + ')');
                    out().flush();
                    failed = failed || r.repeated > 0 || r.errors > 0;
                });
            }
        }
        const double single = median(rates.value(1));
        for (const int workstations : counts)
            out() << QStringLiteral("%1 workstation(s): median %2 saves/s%3\n")
                         .arg(workstations)
                         .arg(median(rates[workstations]), 0, 'f', 1)
                         .arg(single > 0 ? QStringLiteral(" (%1 x one)")
                                               .arg(median(rates[workstations]) / single, 0, 'f', 2)
                                         : QString());
        if (p.isSet("next-at"))
            withDatabase(server, [&](const QString& target) {
                timeNextNumbers(target, p.value("next-at").toLongLong());
            });
    } catch (const std::exception& e) {
        out() << "failed: " << e.what() << '\n';
        return 1;
    }
    return failed ? 1 : 0;
}
