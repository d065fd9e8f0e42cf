// tibra-bench-workstations: saves per second, retries, lock waits, errors and the soundness of
// the numbers when several workstations save at once on one PostgreSQL clinic.
//
//   TIBRA_TEST_PG="host=... user=..." tibra-bench-workstations [--workstations 1,4,8]
//       [--size medium] [--seconds S] [--rounds R] [--prefixes N] [--bare] [--next-at N]
//
// A clinic of the generator's size (default medium: 10,000 patients, 50,000 vouchers) is made
// once on the server; each run saves into a fresh copy of it (CREATE DATABASE ... TEMPLATE),
// dropped again afterwards. That many threads, each with its own connection as a workstation
// has, save for S seconds (default 10) through the program's numbering: prescription vouchers
// with four lines, each workstation under its own one of N voucher types (default 4, shared
// when there are more workstations), one save in four with a new patient and the others for
// an existing patient (whose row the save writes again), and every fifth save a department and
// a segment of a group, in the order of the screens' saves. The counts take turns for R rounds
// (default 3), and each count's median rate is compared with one workstation's against the
// goal: at eight workstations at least four times the saves of one.
//
// Each run prints:
// - retries: saves whose transaction ran again after meeting a number that another
//   workstation took meanwhile (numbering::writeRetrying);
// - lock waits: pg_stat_activity with pg_locks sampled every millisecond (--sample-every) from
//   a connection of its own; a save counts as having waited when its transaction is seen waiting
//   for a lock at least once (a wait shorter than the interval may be missed), and the share of the
//   workstations' time spent waiting is given per lock: per numbering sequence ("voucher OA",
//   "patient", ...), else by the kind of lock ("advisory" is a sequence's lock seen waiting in
//   one view and already granted in the other);
// - errors, with the first one's text;
// - the numbers: per voucher prefix, patients, departments and segments per group, the numbers
//   stored after the start and those the saves reported must run on from the highest number at
//   the start, each once and with no gap, as the numbering promises.
// The program ends with 1 on any error or any repeated, missing or misplaced number.
//
// With --bare the same statements run without the numbering: each workstation writes numbers
// of its own, so nothing is shared between them but the server. Its ratio is what this machine
// allows the program at best.
//
// With --next-at N it also times the next voucher number, department code and patient number
// on a database holding N vouchers and patients (median of 200 calls each).
#include "bench/generator/generator.h"
#include "bench/measure.h"
#include "bench/workstations/sequencecheck.h"
#include "core/services/numbering.h"
#include "platform/login/databasesetup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QTextStream>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <functional>

namespace {

using bench::median;
using bench::out;
using workstations::checkSequence;
using workstations::SequenceCheck;

const QStringList kTypes{"OA", "FP", "PN", "EN", "ABC", "PH", "XR", "LB"};
constexpr double kGoalRatio = 4.0;
constexpr int kGoalWorkstations = 8;

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(' ', 0, 2);
}

// The numbers one run's saves reported, per sequence ("voucher OA", "patient", ...).
using Numbers = QMap<QString, QList<qint64>>;

// The highest numbers and keys before a run, read from the clinic.
struct Start
{
    QMap<QString, qint64> highest; // per sequence
    qint64 voucherId = 0;
    qint64 departmentId = 0;
    qint64 segmentId = 0;
};

qint64 scalar(const db::Connection& c, const QString& sql, const QVariantList& params = {})
{
    return c.execute(sql, params).value(0).toLongLong();
}

QString segmentSequence(int group)
{
    return QStringLiteral("segment of group %1").arg(group);
}

Start readStart(const db::Connection& c, const QStringList& prefixes)
{
    Start s;
    for (const QString& prefix : prefixes)
        s.highest["voucher " + prefix] = numbering::nextVoucherNo(c, prefix) - 1;
    s.highest["patient"] = numbering::nextPatientId(c) - 1;
    s.highest["department"] = numbering::nextCode(c, "DepartmentInfo", "DepartmentCode") - 1;
    for (int group : {1, 2})
        s.highest[segmentSequence(group)] = numbering::nextSegmentCode(c, group) - 1;
    s.voucherId = scalar(c, "SELECT COALESCE(MAX(VoucherID), 0) FROM Voucher");
    s.departmentId = scalar(c, "SELECT COALESCE(MAX(DepartmentID), 0) FROM DepartmentInfo");
    s.segmentId = scalar(c, "SELECT COALESCE(MAX(SegmentID), 0) FROM SegmentInfo");
    return s;
}

// The numbers the run stored, read back per sequence.
Numbers storedNumbers(const db::Connection& c, const Start& s)
{
    Numbers stored;
    for (db::Recordset rs =
             c.execute("SELECT VoucherNo FROM Voucher WHERE VoucherID > ?", {s.voucherId});
         !rs.eof(); rs.moveNext()) {
        const QString no = rs.text("VoucherNo");
        stored["voucher " + no.section('-', 0, -2).toUpper()] << no.section('-', -1).toLongLong();
    }
    for (db::Recordset rs = c.execute("SELECT PatientID FROM PatientsInfo WHERE PatientID > ?",
                                      {s.highest.value("patient")});
         !rs.eof(); rs.moveNext())
        stored["patient"] << rs.value(0).toLongLong();
    for (db::Recordset rs = c.execute(
             "SELECT DepartmentCode FROM DepartmentInfo WHERE DepartmentID > ?", {s.departmentId});
         !rs.eof(); rs.moveNext())
        stored["department"] << rs.value(0).toLongLong();
    for (db::Recordset rs =
             c.execute("SELECT SegmentGroupID, SegmentCode FROM SegmentInfo WHERE SegmentID > ?",
                       {s.segmentId});
         !rs.eof(); rs.moveNext())
        stored[segmentSequence(rs.value(0).toInt())] << rs.value(1).toLongLong();
    return stored;
}

SequenceCheck checkAll(const Start& s, const Numbers& numbers)
{
    SequenceCheck all;
    for (auto it = numbers.begin(); it != numbers.end(); ++it)
        all += checkSequence(s.highest.value(it.key()), it.value());
    return all;
}

// One workstation's saves, as the screens make them: the number read when the entry starts,
// then the save's transaction that takes it again. Each save returns the numbers it stored.
class Workstation
{
public:
    Workstation(const QString& target, QString prefix, int patients)
        : m_connection(db::Connection::open(target)), m_prefix(std::move(prefix)),
          m_patients(patients)
    {
    }

    int retries() const { return m_retries; }
    Numbers& numbers() { return m_numbers; }

    void saveVoucher(bool newPatient)
    {
        const qint64 shown = numbering::nextVoucherNo(m_connection, m_prefix);
        qint64 number = 0;
        int patient = 0;
        // In the order of the prescription screen's save: the voucher and its lines, an
        // existing patient's row written again, the voucher number, a new patient's number and
        // row.
        m_retries += numbering::writeRetrying(m_connection, [&](const db::Connection& db) {
            const qint64 key = insertVoucher(db);
            if (!newPatient)
                writePatient(db, patient = existingPatient(), false);
            number = numbering::takeVoucherNo(db, m_prefix, shown);
            if (newPatient)
                writePatient(db, patient = numbering::takePatientId(db), true);
            numberVoucher(db, key, m_prefix + '-' + QString::number(number), patient);
        });
        m_numbers["voucher " + m_prefix] << number;
        if (newPatient)
            m_numbers["patient"] << patient;
    }

    void saveDepartment()
    {
        // As the register screen saves: the code read when New begins, taken again.
        const int shown = numbering::nextCode(m_connection, "DepartmentInfo", "DepartmentCode");
        int code = 0;
        m_retries += numbering::writeRetrying(m_connection, [&](const db::Connection& db) {
            code = numbering::takeCode(db, "DepartmentInfo", "DepartmentCode", shown);
            insertDepartment(db, code);
        });
        m_numbers["department"] << code;
    }

    void saveSegment(int group)
    {
        const int shown = numbering::nextSegmentCode(m_connection, group);
        int code = 0;
        m_retries += numbering::writeRetrying(m_connection, [&](const db::Connection& db) {
            code = numbering::takeCode(db, "SegmentInfo", "SegmentCode", shown,
                                       " AND SegmentGroupID = ?", {group});
            insertSegment(db, group, code);
        });
        m_numbers[segmentSequence(group)] << code;
    }

    // The same statements without the numbering: numbers of this workstation's own, so that
    // nothing but the server is shared with the others.
    void saveVoucherBare(bool newPatient, int workstation, qint64 round)
    {
        db::Transaction transaction(m_connection);
        const qint64 key = insertVoucher(m_connection);
        const int patient =
            newPatient ? 10'000'000 + workstation * 1'000'000 + int(round) : existingPatient();
        writePatient(m_connection, patient, newPatient);
        numberVoucher(m_connection, key, QStringLiteral("W%1-%2").arg(workstation).arg(round + 1),
                      patient);
        transaction.commit();
    }

    void saveRegisterRowsBare(int workstation, qint64 round)
    {
        const int code = 10'000'000 + workstation * 1'000'000 + int(round);
        {
            db::Transaction transaction(m_connection);
            insertDepartment(m_connection, code);
            transaction.commit();
        }
        db::Transaction transaction(m_connection);
        insertSegment(m_connection, 1 + int(round % 2), code);
        transaction.commit();
    }

    void close() { m_connection.close(); }

private:
    int existingPatient() { return 1 + int(QRandomGenerator::global()->bounded(m_patients)); }

    qint64 insertVoucher(const db::Connection& db) const
    {
        db.execute("INSERT INTO Voucher (VoucherType, VoucherDate, AddressID, DoctorID, "
                   "Remarks) VALUES (?, ?, 1, 1, 'bench')",
                   {m_prefix, QDate::currentDate()});
        const qint64 key = db.lastInsertId();
        for (int line = 0; line < 4; ++line)
            db.execute("INSERT INTO VoucherDetails (VoucherID, Type, InOrOut, Quantity) "
                       "VALUES (?, 'PRESCRIPTION', 'Out', ?)",
                       {key, line + 1});
        return key;
    }

    static void writePatient(const db::Connection& db, int patient, bool newPatient)
    {
        if (newPatient)
            db.execute("INSERT INTO PatientsInfo (PatientID, PatientName, Age, Gender) "
                       "VALUES (?, 'Bench Patient', 30, 1)",
                       {patient});
        else
            db.execute("UPDATE PatientsInfo SET PatientName = PatientName, Age = Age, Gender = "
                       "Gender WHERE PatientID = ?",
                       {patient});
    }

    static void numberVoucher(const db::Connection& db, qint64 key, const QString& voucherNo,
                              int patient)
    {
        db.execute("UPDATE Voucher SET VoucherNo = ?, PatientID = ? WHERE VoucherID = ?",
                   {voucherNo, patient, key});
    }

    static void insertDepartment(const db::Connection& db, int code)
    {
        db.execute("INSERT INTO DepartmentInfo (DepartmentCode, DepartmentName, Discontinue) "
                   "VALUES (?, ?, 0)",
                   {code, QStringLiteral("Bench %1").arg(code)});
    }

    static void insertSegment(const db::Connection& db, int group, int code)
    {
        db.execute("INSERT INTO SegmentInfo (SegmentCode, SegmentTitle, Discontinue, "
                   "SegmentGroupID) VALUES (?, ?, 0, ?)",
                   {code, QStringLiteral("Bench %1").arg(code), group});
    }

    db::Connection m_connection;
    QString m_prefix;
    int m_patients;
    int m_retries = 0;
    Numbers m_numbers;
};

// Samples the run's sessions that wait for a lock, from a connection of its own. A wait for a
// held sequence is named by the sequence, any other by the kind of lock.
class LockWaits
{
public:
    // Every intervalMs milliseconds; 0 samples nothing.
    LockWaits(const QString& target, const QStringList& prefixes, int intervalMs)
        : m_target(target), m_intervalMs(intervalMs)
    {
        for (const QString& prefix : prefixes)
            name(numbering::voucherSequence(prefix), "voucher " + prefix);
        name(numbering::patientSequence(), "patient");
        name(numbering::codeSequence("DepartmentInfo", "DepartmentCode"), "department");
        for (int group : {1, 2})
            name(numbering::codeSequence("SegmentInfo", "SegmentCode", {group}),
                 segmentSequence(group));
    }

    void start()
    {
        if (m_intervalMs <= 0)
            return;
        m_thread = QThread::create([this] { sample(); });
        m_thread->start();
    }
    void stop()
    {
        if (!m_thread)
            return;
        m_stop = true;
        m_thread->wait();
        delete m_thread;
    }

    qint64 waitedTransactions() const { return m_waited.size(); }
    // The share of the workstations' time spent waiting, per lock.
    QString shares(int workstations) const
    {
        if (m_intervalMs <= 0)
            return QStringLiteral("not sampled");
        QStringList parts;
        qint64 all = 0;
        for (auto it = m_byLock.begin(); it != m_byLock.end(); ++it) {
            parts << QStringLiteral("%1 %2%").arg(it.key()).arg(share(it.value(), workstations), 0,
                                                                'f', 1);
            all += it.value();
        }
        return QStringLiteral("%1% of the time%2")
            .arg(share(all, workstations), 0, 'f', 1)
            .arg(parts.isEmpty() ? QString() : ": " + parts.join(", "));
    }

private:
    void name(const QString& sequence, const QString& label)
    {
        m_names.insert(quint64(numbering::sequenceLockKey(sequence)), label);
    }

    double share(qint64 waiting, int workstations) const
    {
        return m_samples ? 100.0 * double(waiting) / double(m_samples * workstations) : 0;
    }

    void sample()
    {
        db::Connection c = db::Connection::open(m_target);
        while (!m_stop) {
            for (db::Recordset rs = c.execute(
                     "SELECT a.pid, CAST(a.xact_start AS text), a.wait_event, CAST(l.classid "
                     "AS bigint), CAST(l.objid AS bigint) FROM pg_stat_activity a LEFT JOIN "
                     "pg_locks l ON l.pid = a.pid AND NOT l.granted AND l.locktype = "
                     "'advisory' WHERE a.datname = current_database() AND a.wait_event_type = "
                     "'Lock' AND a.pid <> pg_backend_pid()");
                 !rs.eof(); rs.moveNext()) {
                m_waited.insert(rs.value(0).toString() + '@' + rs.value(1).toString());
                const QString lock = rs.value(3).isNull()
                                         ? rs.value(2).toString()
                                         : m_names.value(quint64(rs.value(3).toLongLong()) << 32 |
                                                             quint64(rs.value(4).toLongLong()),
                                                         QStringLiteral("advisory"));
                ++m_byLock[lock];
            }
            ++m_samples;
            QThread::usleep(ulong(m_intervalMs) * 1000);
        }
        c.close();
    }

    QMap<quint64, QString> m_names;
    QMap<QString, qint64> m_byLock;
    QString m_target;
    int m_intervalMs;
    QThread* m_thread = nullptr;
    std::atomic<bool> m_stop{false};
    qint64 m_samples = 0;
    QSet<QString> m_waited;
};

struct Result
{
    qint64 saves = 0;
    qint64 errors = 0;
    qint64 retries = 0;
    double seconds = 0;
    QString firstError;
    qint64 waited = 0;
    QString waitShares;
    SequenceCheck stored;
    SequenceCheck reported;

    bool sound() const { return errors == 0 && stored.sound() && reported.sound(); }
};

struct RunOptions
{
    int seconds = 10;
    int prefixes = 4;
    bool bare = false;
    int sampleMs = 1;
};

Result runWorkstations(const QString& target, int workstations, const RunOptions& o)
{
    QStringList prefixes = kTypes.mid(0, std::min(o.prefixes, workstations));
    Start start;
    int patients = 0;
    {
        db::Connection c = db::Connection::open(target);
        start = readStart(c, prefixes);
        patients = int(std::max<qint64>(1, start.highest.value("patient")));
        c.close();
    }
    Result result;
    std::atomic<qint64> saves{0};
    std::atomic<qint64> errors{0};
    QMutex lock;
    Numbers reported;
    QElapsedTimer clock;
    const qint64 until = qint64(o.seconds) * 1000;
    QList<QThread*> threads;
    for (int w = 0; w < workstations; ++w) {
        threads << QThread::create([&, w] {
            Workstation station(target, prefixes[w % prefixes.size()], patients);
            for (qint64 round = 0; clock.elapsed() < until; ++round) {
                try {
                    if (o.bare)
                        station.saveVoucherBare(round % 4 == 0, w, round);
                    else
                        station.saveVoucher(round % 4 == 0);
                    ++saves;
                    if (round % 5 == 0) {
                        if (o.bare) {
                            station.saveRegisterRowsBare(w, round);
                        } else {
                            station.saveDepartment();
                            station.saveSegment(1 + int(round % 2));
                        }
                        saves += 2;
                    }
                } catch (const std::exception& e) {
                    ++errors;
                    QMutexLocker locker(&lock);
                    if (result.firstError.isEmpty())
                        result.firstError = QString::fromUtf8(e.what());
                }
            }
            station.close();
            QMutexLocker locker(&lock);
            result.retries += station.retries();
            for (auto it = station.numbers().begin(); it != station.numbers().end(); ++it)
                reported[it.key()] += it.value();
        });
    }
    LockWaits waits(target, prefixes, o.sampleMs);
    waits.start();
    clock.start();
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    result.seconds = clock.elapsed() / 1000.0;
    waits.stop();
    result.saves = saves;
    result.errors = errors;
    result.waited = waits.waitedTransactions();
    result.waitShares = waits.shares(workstations);
    if (!o.bare) {
        db::Connection c = db::Connection::open(target);
        result.stored = checkAll(start, storedNumbers(c, start));
        result.reported = checkAll(start, reported);
        c.close();
    }
    return result;
}

QString describe(const SequenceCheck& check)
{
    return QStringLiteral("%1 repeated, %2 missing, %3 below the start")
        .arg(check.repeated)
        .arg(check.missing)
        .arg(check.below);
}

// The clinic every run starts from, made once on the server; each run saves into a copy of it.
class Clinic
{
public:
    Clinic(const QString& server, const QString& size) : m_server(server)
    {
        generator::Size preset;
        if (!generator::parseSize(size, &preset))
            throw db::Error(QStringLiteral("Not a clinic size: %1").arg(size));
        QElapsedTimer clock;
        clock.start();
        admin().execute("CREATE DATABASE " + m_template);
        const QString target = targetOf(m_template);
        db::Connection c = login::createDatabase(target);
        const generator::Counts made = generator::generate(c, generator::preset(preset));
        c.execute("VACUUM ANALYZE");
        c.close();
        m_generateSeconds = clock.elapsed() / 1000.0;
        out() << QStringLiteral("clinic: %1 (%2 patients, %3 vouchers, %4 lines) generated in "
                                "%5 s\n")
                     .arg(size)
                     .arg(made.patients)
                     .arg(made.vouchers)
                     .arg(made.lines)
                     .arg(m_generateSeconds, 0, 'f', 1);
    }
    ~Clinic() { drop(m_template); }
    Clinic(const Clinic&) = delete;
    Clinic& operator=(const Clinic&) = delete;

    // Runs work on a fresh copy of the clinic, dropped again afterwards.
    void withCopy(const std::function<void(const QString&)>& work)
    {
        const QString copy = newName();
        QElapsedTimer clock;
        clock.start();
        admin().execute("CREATE DATABASE " + copy + " TEMPLATE " + m_template);
        m_copySeconds << clock.elapsed() / 1000.0;
        try {
            work(targetOf(copy));
        } catch (...) {
            drop(copy);
            throw;
        }
        drop(copy);
    }

    QString copyFigure() const
    {
        return QStringLiteral("each run's clinic copied in %1 s (median), against %2 s to "
                              "generate it afresh")
            .arg(median(m_copySeconds), 0, 'f', 2)
            .arg(m_generateSeconds, 0, 'f', 1);
    }

    // An empty clinic for one piece of work, dropped again afterwards.
    void withEmpty(const std::function<void(const QString&)>& work)
    {
        const QString name = newName();
        admin().execute("CREATE DATABASE " + name);
        try {
            login::createDatabase(targetOf(name)).close();
            work(targetOf(name));
        } catch (...) {
            drop(name);
            throw;
        }
        drop(name);
    }

private:
    // Names are made here of letters and digits only.
    static QString newName()
    {
        return QStringLiteral("tibra_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    }
    db::Connection admin() const { return db::Connection::openPostgres(m_server); }
    QString targetOf(const QString& name) const
    {
        return "postgresql:" + m_server + " dbname=" + name;
    }
    void drop(const QString& name) const
    {
        try {
            admin().execute("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
        } catch (const db::Error&) {
            // Left behind; its name says whose it is.
        }
    }

    QString m_server;
    QString m_template = newName();
    double m_generateSeconds = 0;
    QList<double> m_copySeconds;
};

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
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription("Saves of several workstations at once on one PostgreSQL "
                                "clinic: throughput, retries, lock waits, errors and numbers.");
    p.addHelpOption();
    p.addOption({"workstations", "Counts of workstations, comma-separated.", "N,...", "1,4,8"});
    p.addOption({"size", "The generated clinic: small, medium or large.", "SIZE", "medium"});
    p.addOption({"seconds", "Seconds each count saves for.", "S", "10"});
    p.addOption({"prefixes", "Voucher types the workstations save under (1-8).", "N", "4"});
    p.addOption({"rounds", "Times each count runs; the median rate counts.", "R", "3"});
    p.addOption({"bare", "The same statements without the numbering."});
    p.addOption(
        {"sample-every", "Milliseconds between samples of the lock waits (0: none).", "MS", "1"});
    p.addOption({"next-at", "Also time the next numbers among N rows.", "N"});
    p.process(app);
    const QString server = qEnvironmentVariable("TIBRA_TEST_PG");
    if (server.isEmpty()) {
        out() << "TIBRA_TEST_PG names no PostgreSQL server\n";
        return 2;
    }
    RunOptions options;
    options.seconds = std::max(1, p.value("seconds").toInt());
    options.prefixes = std::clamp(p.value("prefixes").toInt(), 1, int(kTypes.size()));
    options.bare = p.isSet("bare");
    options.sampleMs = std::max(0, p.value("sample-every").toInt());
    const int rounds = std::max(1, p.value("rounds").toInt());
    QList<int> counts;
    for (const QString& count : p.value("workstations").split(','))
        counts << std::max(1, count.toInt());
    if (!counts.contains(1))
        counts.prepend(1);
    bool failed = false;
    try {
        out() << "load average at the start: " << loadAverage() << '\n';
        Clinic clinic(server, p.value("size"));
        // The counts take turns, round after round, so that a change in the machine's load
        // falls on all of them alike; each count's median rate is compared.
        QMap<int, QList<double>> rates;
        for (int round = 1; round <= rounds; ++round) {
            for (const int workstations : counts) {
                clinic.withCopy([&](const QString& target) {
                    const Result r = runWorkstations(target, workstations, options);
                    rates[workstations] << r.saves / r.seconds;
                    out() << QStringLiteral("round %1, %2 workstation(s)%3: %4 saves/s, %5 "
                                            "retries, %6 saves waited for a lock (%7), %8 "
                                            "errors%9\n")
                                 .arg(round)
                                 .arg(workstations)
                                 .arg(options.bare ? QStringLiteral(" bare") : QString())
                                 .arg(rates[workstations].last(), 0, 'f', 1)
                                 .arg(r.retries)
                                 .arg(r.waited)
                                 .arg(r.waitShares)
                                 .arg(r.errors)
                                 .arg(r.firstError.isEmpty()
                                          ? QString()
                                          : QStringLiteral(" (") + r.firstError + ')');
                    if (!options.bare)
                        out() << QStringLiteral("    numbers stored: %1; numbers the saves "
                                                "reported: %2\n")
                                     .arg(describe(r.stored), describe(r.reported));
                    out().flush();
                    failed = failed || !r.sound();
                });
            }
        }
        out() << clinic.copyFigure() << '\n';
        const double single = median(rates.value(1));
        for (const int workstations : counts) {
            const double ratio = single > 0 ? median(rates[workstations]) / single : 0;
            out() << QStringLiteral("%1 workstation(s): median %2 saves/s, %3 x one")
                         .arg(workstations, 2)
                         .arg(median(rates[workstations]), 8, 'f', 1)
                         .arg(ratio, 5, 'f', 2);
            if (workstations == kGoalWorkstations)
                out() << QStringLiteral("  goal >= %1 x  %2")
                             .arg(kGoalRatio, 0, 'f', 1)
                             .arg(ratio >= kGoalRatio ? QStringLiteral("met")
                                                      : QStringLiteral("missed"));
            out() << '\n';
        }
        out() << "load average at the end: " << loadAverage() << '\n';
        if (p.isSet("next-at"))
            clinic.withEmpty([&](const QString& target) {
                timeNextNumbers(target, p.value("next-at").toLongLong());
            });
    } catch (const std::exception& e) {
        out() << "failed: " << e.what() << '\n';
        return 1;
    }
    if (failed)
        out() << "failed: an error or an unsound number (see above)\n";
    return failed ? 1 : 0;
}
