// Backup and restore on both engines: the same rows come back, refused restores change
// nothing, the device holds only the newest backup, and names with apostrophes and spaces.
#include "core/backup/backup.h"
#include "core/backup/engines.h"
#include "core/backup/files.h"
#include "core/schema/schema.h"
#include "fixture.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <csignal>

using backup::Error;
using testdb::TestDatabase;

Q_DECLARE_METATYPE(Error::Code)

namespace {

// Run as "<test> --killed-during-backup <database> <device>", the test program takes a
// backup and is killed once the plain copy is written; as "<test> --killed-at-work <folder>",
// it makes a work folder there, writes a file into it and is killed.
constexpr char kKilledDuringBackup[] = "--killed-during-backup";
constexpr char kKilledAtWork[] = "--killed-at-work";

int backUpAndGetKilled(const QString& target, const QString& device)
{
    db::Connection c = db::Connection::open(target);
    backup::setAfterWorkCopy([](const QString&) { std::raise(SIGKILL); });
    backup::backUpDatabase(c, device, QStringLiteral("any"));
    return 1; // not killed
}

int workAndGetKilled(const QString& base)
{
    const backup::files::WorkFolder work(base);
    QFile copy(work.filePath(QStringLiteral("database")));
    if (copy.open(QIODevice::WriteOnly) && copy.write("plain") == 5 && copy.flush())
        std::raise(SIGKILL);
    return 1;
}

// Runs the test program in one of the modes above; true when it was killed.
bool runKilled(const QStringList& arguments)
{
    QProcess killed;
    killed.start(QCoreApplication::applicationFilePath(), arguments);
    return killed.waitForFinished(120000) && killed.exitStatus() == QProcess::CrashExit;
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    const QString m_password = QStringLiteral("s3cret 'media' پاس");

    static QString deviceOf(const db::Connection& c)
    {
        return backup::devicePath(c, backup::deviceName(c));
    }
    // What the backup folder holds, hidden entries included.
    static QStringList folderEntries(const QString& file)
    {
        return QDir(QFileInfo(file).absolutePath())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool ownerOnly(const QString& path)
    {
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        const QFile::Permissions p = QFile::permissions(path);
        return (p & others) == 0 && (p & QFile::ReadOwner) && (p & QFile::WriteOwner);
    }
    static void verifyUsable(db::Connection& c)
    {
        QVERIFY(c.isOpen());
        QCOMPARE(c.commandTimeout(), backup::kNormalTimeout);
        c.execute(QStringLiteral("INSERT INTO DoseInfo (DoseCode, DoseName) VALUES (?, ?)"),
                  {99, QStringLiteral("after")});
        QCOMPARE(c.execute(QStringLiteral("SELECT count(*) FROM DoseInfo WHERE DoseCode = 99"))
                     .value(0)
                     .toInt(),
                 1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        fixture::isolateUserFolders(m_home);
    }

    void roundTrip_data() { testdb::addEngineRows(); }
    void roundTrip()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fixture::fill(c);
        const QStringList before = fixture::snapshot(c);
        const QString device = deviceOf(c);
        QCOMPARE(QFileInfo(device).fileName(), QStringLiteral("TibraBk.bak"));

        backup::backUpDatabase(c, device, m_password);
        QCOMPARE(c.commandTimeout(), backup::kNormalTimeout);
        QCOMPARE(folderEntries(device), QStringList{"TibraBk.bak"});
        QVERIFY(ownerOnly(device));
        // The pictures and Urdu texts are not readable in the file.
        QVERIFY(!readFile(device).contains(QStringLiteral("ڈاکٹر").toUtf8()));

        fixture::change(c);
        QVERIFY(fixture::snapshot(c) != before);
        backup::restoreDatabase(c, device, m_password);
        QCOMPARE(fixture::snapshot(c), before);
        // Keys go on from the restored rows.
        const qint64 last =
            c.execute(QStringLiteral("SELECT max(VoucherID) FROM Voucher")).value(0).toLongLong();
        c.execute(QStringLiteral("INSERT INTO Voucher (VoucherNo) VALUES (?)"),
                  {QStringLiteral("GD-2")});
        QCOMPARE(c.lastInsertId(), last + 1);
        verifyUsable(c);
    }

    // The shell may close and reopen the connection itself; the restore then goes on with
    // the connection it hands back.
    void shellReconnects_data() { testdb::addEngineRows(); }
    void shellReconnects()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection c = t.connection();
        fixture::fill(c);
        const QStringList before = fixture::snapshot(c);
        backup::backUpDatabase(c, deviceOf(c), m_password);
        fixture::change(c);

        QStringList steps;
        backup::Reconnect hooks;
        hooks.close = [&] {
            steps << "close";
            t.connection().close();
        };
        hooks.reopen = [&] {
            steps << "reopen";
            return db::Connection::open(t.target());
        };
        backup::restoreDatabase(c, deviceOf(c), m_password, hooks);
        QCOMPARE(steps, (QStringList{"close", "reopen"}));
        QVERIFY(!t.connection().isOpen());
        QCOMPARE(fixture::snapshot(c), before);
        verifyUsable(c);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<Error::Code>("expected");
        for (const QString& e : testdb::engines()) {
            const QByteArray p = e.toLatin1() + ' ';
            QTest::newRow(p + "wrong password") << e << "password" << Error::Code::WrongPassword;
            QTest::newRow(p + "salt changed") << e << "salt" << Error::Code::WrongPassword;
            QTest::newRow(p + "byte flipped") << e << "flip" << Error::Code::DamagedFile;
            QTest::newRow(p + "cut short") << e << "cut" << Error::Code::DamagedFile;
            QTest::newRow(p + "cut at a chunk") << e << "chunk" << Error::Code::DamagedFile;
            QTest::newRow(p + "lengthened") << e << "append" << Error::Code::DamagedFile;
            QTest::newRow(p + "no backup") << e << "text" << Error::Code::NotABackup;
            QTest::newRow(p + "empty file") << e << "empty" << Error::Code::NotABackup;
        }
    }
    void refused()
    {
        QFETCH(QString, engine);
        QFETCH(QString, damage);
        QFETCH(Error::Code, expected);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fixture::fill(c);
        const QString device = deviceOf(c);
        backup::backUpDatabase(c, device, m_password);
        fixture::change(c);
        const QStringList changed = fixture::snapshot(c);

        QByteArray bytes = readFile(device);
        const int sealedChunk = 64 * 1024 + 17, header = 66;
        QString password = m_password;
        if (damage == "password")
            password = m_password + 'x';
        else if (damage == "salt")
            bytes[30] = char(bytes[30] ^ 1);
        else if (damage == "flip")
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
        else if (damage == "cut")
            bytes.chop(5);
        else if (damage == "chunk")
            bytes.truncate(header + sealedChunk);
        else if (damage == "append")
            bytes.append("more");
        else if (damage == "text")
            bytes = "This is a letter, not a backup.\n";
        else if (damage == "empty")
            bytes.clear();
        writeFile(device, bytes);

        try {
            backup::restoreDatabase(c, device, password);
            QFAIL("the restore was not refused");
        } catch (const Error& e) {
            QCOMPARE(e.code(), expected);
            QVERIFY(!e.message().contains(m_password));
        }
        QCOMPARE(fixture::snapshot(c), changed);
        verifyUsable(c);
        // No decrypted copy is left anywhere near the database.
        if (engine == "sqlite")
            QCOMPARE(QDir(QFileInfo(c.filePath()).absolutePath())
                         .entryList({".tibra-work-*"}, QDir::AllEntries | QDir::Hidden),
                     QStringList());
    }

    void otherEngineRefused()
    {
        if (!testdb::engines().contains("postgresql"))
            QSKIP("needs a PostgreSQL server (TIBRA_TEST_PG)");
        TestDatabase lite("sqlite"), pg("postgresql");
        QTemporaryDir files;
        const QString liteFile = files.filePath("lite.bak"), pgFile = files.filePath("pg.bak");
        backup::backUpDatabase(lite.connection(), liteFile, m_password);
        backup::backUpDatabase(pg.connection(), pgFile, m_password);
        for (auto [c, file] :
             {std::pair{&lite.connection(), pgFile}, {&pg.connection(), liteFile}}) {
            try {
                backup::restoreDatabase(*c, file, m_password);
                QFAIL("a backup of the other engine was restored");
            } catch (const Error& e) {
                QCOMPARE(e.code(), Error::Code::OtherEngine);
            }
            verifyUsable(*c);
        }
    }

    void twoBackupsLeaveOnlyTheSecond_data() { testdb::addEngineRows(); }
    void twoBackupsLeaveOnlyTheSecond()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fixture::fill(c);
        const QString device = deviceOf(c);
        backup::backUpDatabase(c, device, m_password);
        const QByteArray first = readFile(device);
        fixture::change(c);
        const QStringList second = fixture::snapshot(c);
        backup::backUpDatabase(c, device, m_password);
        QVERIFY(readFile(device) != first);
        QCOMPARE(folderEntries(device), QStringList{"TibraBk.bak"});

        c.execute(QStringLiteral("DELETE FROM DoseInfo"));
        backup::restoreDatabase(c, device, m_password);
        QCOMPARE(fixture::snapshot(c), second);
    }

    // A failing backup is reported; the device keeps its earlier backup and no part-written
    // file remains.
    void failingBackup_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("cause");
        for (const QString& e : testdb::engines())
            QTest::newRow(qPrintable(e + " device name taken by a folder")) << e << "folder";
        QTest::newRow("sqlite copy fails inside a transaction") << "sqlite"
                                                                << "transaction";
    }
    void failingBackup()
    {
        QFETCH(QString, engine);
        QFETCH(QString, cause);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fixture::fill(c);
        const QString device = deviceOf(c);
        // The PostgreSQL backup folder is shared by the tests: leave it empty.
        const auto clear = [&] { QDir(QFileInfo(device).absolutePath()).removeRecursively(); };
        clear();
        const auto cleanup = qScopeGuard(clear);
        QByteArray earlier;
        if (cause == "folder") {
            QVERIFY(QDir().mkpath(device));
        } else {
            backup::backUpDatabase(c, device, m_password);
            earlier = readFile(device);
            c.begin();
        }
        try {
            backup::backUpDatabase(c, device, m_password);
            QFAIL("the backup did not fail");
        } catch (const Error& e) {
            QVERIFY(!e.message().isEmpty());
        }
        if (c.inTransaction())
            c.rollback();
        QCOMPARE(folderEntries(device), QStringList{"TibraBk.bak"});
        if (cause == "transaction")
            QCOMPARE(readFile(device), earlier);
        QCOMPARE(c.commandTimeout(), backup::kNormalTimeout);
    }

    // A backup killed after writing its plain copy leaves it only in a private work folder of
    // the temporary folder, never in the backup folder. The next backup removes that folder,
    // and leaves alone the work folder of a backup that is still running.
    void killedBackup_data() { testdb::addEngineRows(); }
    void killedBackup()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        fixture::fill(t.connection());
        const QString device = deviceOf(t.connection());
        const QString backupFolder = QFileInfo(device).absolutePath();
        const auto cleanup = qScopeGuard([&] { QDir(backupFolder).removeRecursively(); });
        QVERIFY(runKilled({kKilledDuringBackup, t.target(), device}));

        const QStringList left = fixture::workFolders();
        QCOMPARE(left.size(), 1);
        const QString stale = QDir(QDir::tempPath()).filePath(left[0]);
        QVERIFY(ownerOnly(stale));
        QVERIFY(!QDir(stale).entryList({"database*"}, QDir::Files).isEmpty());
        QCOMPARE(
            QDir(backupFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());

        const backup::files::WorkFolder running;
        backup::backUpDatabase(t.connection(), device, m_password);
        QVERIFY(!QFileInfo::exists(stale));
        QCOMPARE(fixture::workFolders().size(), 1); // the running one
        QVERIFY(QFileInfo(running.filePath("")).isDir());
    }

    // Work folders that killed runs left, in the temporary folder, in the backup folder (a
    // backup file cut short) or (where an SQLite restore makes its copy) beside the database,
    // are removed when the next backup or restore starts.
    void staleWorkRemoved_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("place");
        for (const QString& e : testdb::engines()) {
            for (const char* start : {"backup", "restore"}) {
                const QByteArray row = e.toLatin1() + ' ' + start;
                QTest::newRow(row + ", temporary folder") << e << start << "temporary";
                QTest::newRow(row + ", backup folder") << e << start << "backup";
                if (e == "sqlite")
                    QTest::newRow(row + ", database folder") << e << start << "database";
            }
        }
    }
    void staleWorkRemoved()
    {
        QFETCH(QString, engine);
        QFETCH(QString, start);
        QFETCH(QString, place);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        const QString device = deviceOf(c);
        const auto cleanup =
            qScopeGuard([&] { QDir(QFileInfo(device).absolutePath()).removeRecursively(); });
        backup::backUpDatabase(c, device, m_password);
        const QDir base(place == "database" ? QFileInfo(c.filePath()).absolutePath()
                        : place == "backup" ? QFileInfo(device).absolutePath()
                                            : QDir::tempPath());
        const QStringList filter{".tibra-work-*"};
        const auto workFolders = [&] { return base.entryList(filter, QDir::Dirs | QDir::Hidden); };
        QVERIFY(runKilled({kKilledAtWork, base.path()}));
        QCOMPARE(workFolders().size(), 1);

        if (start == "backup")
            backup::backUpDatabase(c, device, m_password);
        else
            backup::restoreDatabase(c, device, m_password);
        QCOMPARE(workFolders(), QStringList());
    }

    // A failure after the plain copy is written: the copy goes with its work folder, the
    // device keeps its earlier backup, and a full disk is told as such.
    void failureAfterWorkCopy_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<Error::Code>("expected");
        for (const QString& e : testdb::engines()) {
            const QByteArray p = e.toLatin1() + ' ';
            QTest::newRow(p + "SQLite's disk-full code") << e << "sqlite" << Error::Code::DiskFull;
            QTest::newRow(p + "PostgreSQL's disk-full code")
                << e << "postgresql" << Error::Code::DiskFull;
            QTest::newRow(p + "SQLite's disk-full words") << e << "words" << Error::Code::DiskFull;
            QTest::newRow(p + "a file that cannot be read")
                << e << "file" << Error::Code::FileError;
        }
    }
    void failureAfterWorkCopy()
    {
        QFETCH(QString, engine);
        QFETCH(QString, failure);
        QFETCH(Error::Code, expected);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fixture::fill(c);
        const QString device = deviceOf(c);
        const auto cleanup = qScopeGuard([&] {
            backup::setAfterWorkCopy(nullptr);
            QDir(QFileInfo(device).absolutePath()).removeRecursively();
        });
        backup::backUpDatabase(c, device, m_password);
        const QByteArray earlier = readFile(device);

        QString copy;
        backup::setAfterWorkCopy([&](const QString& workCopy) {
            copy = workCopy;
            if (failure == "sqlite")
                throw db::Error("write failed", "VACUUM INTO ?", db::Error::Kind::Other, "13");
            if (failure == "postgresql")
                throw db::Error("could not extend file", {}, db::Error::Kind::Other, "53100");
            if (failure == "words")
                throw db::Error("database or disk is full");
            throw Error(Error::Code::FileError, "The database copy cannot be read.");
        });
        try {
            backup::backUpDatabase(c, device, m_password);
            QFAIL("the backup did not fail");
        } catch (const Error& e) {
            QCOMPARE(e.code(), expected);
            QCOMPARE(e.message().startsWith("The disk is full"), expected == Error::Code::DiskFull);
        }
        QVERIFY(!copy.isEmpty());
        QVERIFY(!QFileInfo::exists(copy));
        QCOMPARE(fixture::workFolders(), QStringList());
        QCOMPARE(folderEntries(device), QStringList{"TibraBk.bak"});
        QCOMPARE(readFile(device), earlier);
        QCOMPARE(c.commandTimeout(), backup::kNormalTimeout);
    }

    // A disk with no room left (the system's full device) is told as full.
    void fullDisk()
    {
        QFile full("/dev/full");
        if (!full.open(QIODevice::WriteOnly))
            QSKIP("no /dev/full on this system");
        const QByteArray chunk(1024 * 1024, 'x');
        try {
            backup::files::writeAll(full, chunk.constData(), chunk.size());
            backup::files::syncToDisk(full);
            QFAIL("writing to a full disk succeeded");
        } catch (const Error& e) {
            QCOMPARE(e.code(), Error::Code::DiskFull);
            QVERIFY2(e.message().startsWith("The disk is full"), qPrintable(e.message()));
        }
    }

    // The server password given at opening reaches pg_dump and pg_restore in a password file of
    // their own (owner only, removed afterwards), never on their command line; after the
    // restore the connection is open again with it.
    void toolsGetThePasswordApart_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("inConnectionString"); // written there in its quoted form
        QTest::newRow("typed at log-in") << R"(pw: odd\one 'x')"
                                         << "";
        QTest::newRow("written in the connection string") << R"(pw: odd\one 'x')"
                                                          << R"(password='pw: odd\\one \'x\'')";
        QTest::newRow("from the password file") << ""
                                                << "";
    }
    void toolsGetThePasswordApart()
    {
        if (!testdb::engines().contains("postgresql"))
            QSKIP("needs a PostgreSQL server (TIBRA_TEST_PG)");
        QFETCH(QString, password);
        QFETCH(QString, inConnectionString);
        TestDatabase t("postgresql");
        fixture::fill(t.connection());
        const QStringList before = fixture::snapshot(t.connection());
        t.connection().close();
        const QString conninfo = t.target().mid(int(qstrlen("postgresql:")));
        db::Connection c = inConnectionString.isEmpty()
                               ? db::Connection::openPostgres(conninfo, password)
                               : db::Connection::openPostgres(inConnectionString + ' ' + conninfo);

        struct Run
        {
            QString tool;
            QStringList arguments;
            QString passFile;
            QByteArray content;
            bool privateFile = false;
        };
        QList<Run> runs;
        backup::setToolObserver([&](const QProcess& tool) {
            Run run{QFileInfo(tool.program()).fileName(), tool.arguments(),
                    tool.processEnvironment().value("PGPASSFILE")};
            if (!run.passFile.isEmpty()) {
                run.content = readFile(run.passFile);
                run.privateFile =
                    ownerOnly(run.passFile) && ownerOnly(QFileInfo(run.passFile).absolutePath());
            }
            QVERIFY(!tool.processEnvironment().contains("PGPASSWORD"));
            runs << run;
        });
        const QString device = deviceOf(c);
        const auto cleanup = qScopeGuard([&] {
            backup::setToolObserver(nullptr);
            QDir(QFileInfo(device).absolutePath()).removeRecursively();
        });
        backup::backUpDatabase(c, device, m_password);
        fixture::change(c);
        backup::restoreDatabase(c, device, m_password);
        QCOMPARE(fixture::snapshot(c), before);
        verifyUsable(c);
        QCOMPARE(c.sessionPassword(), inConnectionString.isEmpty() ? password : QString());

        QStringList tools;
        for (const Run& run : runs) {
            tools << run.tool;
            if (!password.isEmpty())
                for (const QString& argument : run.arguments)
                    QVERIFY2(!argument.contains("odd") && !argument.contains("password="),
                             qPrintable(argument));
            const bool connects = !run.arguments.contains("--list");
            if (password.isEmpty() || !connects) {
                QCOMPARE(run.passFile, qEnvironmentVariable("PGPASSFILE"));
                continue;
            }
            QCOMPARE(run.content, QByteArray(R"(*:*:*:*:pw\: odd\\one 'x')") + '\n');
            QVERIFY(run.privateFile);
            QVERIFY(!QFileInfo::exists(run.passFile));
        }
        QCOMPARE(tools, (QStringList{"pg_dump", "pg_restore", "pg_restore"}));
        QCOMPARE(fixture::workFolders(), QStringList());
    }

    // On a server that asks for the password, a backup and a restore run with the password
    // typed at log-in alone: the dump tools get it in their password file, and the connection
    // opens again with it after the restore. The test server trusts every local connection, so
    // it is told to ask one role of the test's own for its password while the test runs.
    void serverAsksForThePassword()
    {
        if (!testdb::engines().contains("postgresql"))
            QSKIP("needs a PostgreSQL server (TIBRA_TEST_PG)");
        const QString role = "tibra_backup_pw";
        const QString password = R"(pw: odd\one 'x')";
        db::Connection admin = db::Connection::openPostgres(qEnvironmentVariable("TIBRA_TEST_PG"));
        QByteArray rules;
        try {
            rules = admin.execute("SELECT pg_read_binary_file(current_setting('hba_file'))")
                        .value(0)
                        .toByteArray();
        } catch (const db::Error& e) {
            QSKIP(qPrintable("the test server's access rules cannot be changed: " + e.message()));
        }
        const auto writeRules = [&](const QByteArray& text) {
            const QVariant object = admin.execute("SELECT lo_from_bytea(0, ?)", {text}).value(0);
            admin.execute("SELECT lo_export(?, current_setting('hba_file'))", {object});
            admin.execute("SELECT lo_unlink(?)", {object});
            admin.execute("SELECT pg_reload_conf()");
        };
        admin.execute("DROP ROLE IF EXISTS " + role);
        admin.execute("CREATE ROLE " + role + " LOGIN SUPERUSER");
        admin.execute("SELECT set_config('tibra.role_password', ?, false)", {password});
        admin.execute("DO $$ BEGIN EXECUTE format('ALTER ROLE " + role +
                      " PASSWORD %L', current_setting('tibra.role_password')); END $$");
        admin.execute("SELECT set_config('tibra.role_password', '', false)");
        const auto restoreRules = qScopeGuard([&] {
            writeRules(rules);
            admin.execute("DROP ROLE IF EXISTS " + role);
        });
        writeRules("host all " + role.toLatin1() + " 127.0.0.1/32 scram-sha-256\n" + "host all " +
                   role.toLatin1() + " ::1/128 scram-sha-256\n" + rules);

        TestDatabase t("postgresql");
        fixture::fill(t.connection());
        const QStringList before = fixture::snapshot(t.connection());
        t.connection().close();
        const QString conninfo = t.target().mid(int(qstrlen("postgresql:"))) + " user=" + role;
        // Once the new rules are read, the role cannot log in without its password.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                try {
                    db::Connection::openPostgres(conninfo);
                    return false;
                } catch (const db::Error&) {
                    return true;
                }
            }(),
            10000);

        db::Connection c = db::Connection::openPostgres(conninfo, password);
        QCOMPARE(c.execute("SELECT current_user").value(0).toString(), role);
        const QString device = deviceOf(c);
        const auto cleanup =
            qScopeGuard([&] { QDir(QFileInfo(device).absolutePath()).removeRecursively(); });
        backup::backUpDatabase(c, device, m_password);
        fixture::change(c);
        backup::restoreDatabase(c, device, m_password);
        QCOMPARE(fixture::snapshot(c), before);
        verifyUsable(c);
        QCOMPARE(c.execute("SELECT current_user").value(0).toString(), role);
    }

    void restoreRefusedWhileOthersConnected()
    {
        if (!testdb::engines().contains("postgresql"))
            QSKIP("needs a PostgreSQL server (TIBRA_TEST_PG)");
        TestDatabase t("postgresql");
        db::Connection& c = t.connection();
        fixture::fill(c);
        backup::backUpDatabase(c, deviceOf(c), m_password);
        fixture::change(c);
        const QStringList changed = fixture::snapshot(c);
        {
            db::Connection other = t.openAnother();
            try {
                backup::restoreDatabase(c, deviceOf(c), m_password);
                QFAIL("the restore ran while another workstation was connected");
            } catch (const Error& e) {
                QCOMPARE(e.code(), Error::Code::DatabaseInUse);
                QVERIFY2(e.message().contains("1 other connection"), qPrintable(e.message()));
            }
            QCOMPARE(fixture::snapshot(other), changed);
        }
        verifyUsable(c);
    }

    // pg_restore runs in one transaction: a restore that fails half-way leaves nothing of
    // itself, and the server's reason reaches the user.
    void failedRestoreChangesNothing()
    {
        if (!testdb::engines().contains("postgresql"))
            QSKIP("needs a PostgreSQL server (TIBRA_TEST_PG)");
        TestDatabase t("postgresql");
        db::Connection& c = t.connection();
        fixture::fill(c);
        backup::backUpDatabase(c, deviceOf(c), m_password);
        fixture::change(c);
        // A view the backup does not know keeps one of its tables from being replaced.
        c.execute(QStringLiteral("CREATE VIEW vw_DoseNames AS SELECT DoseName FROM DoseInfo"));
        const QStringList changed = fixture::snapshot(c);
        try {
            backup::restoreDatabase(c, deviceOf(c), m_password);
            QFAIL("the restore did not fail");
        } catch (const Error& e) {
            QCOMPARE(e.code(), Error::Code::ToolFailed);
            QVERIFY2(e.message().contains("depend on it"), qPrintable(e.message()));
        }
        QCOMPARE(fixture::snapshot(c), changed);
        verifyUsable(c);
    }

    // Folders and files named with apostrophes and blanks: the database's own folder (SQLite),
    // the device name, and the folder and name of the file chosen for the restore.
    void apostrophesAndSpaces_data() { testdb::addEngineRows(); }
    void apostrophesAndSpaces()
    {
        QFETCH(QString, engine);
        QTemporaryDir place;
        std::unique_ptr<TestDatabase> pg;
        db::Connection c;
        if (engine == "sqlite") {
            const QString folder = place.filePath("Clinic's data folder");
            QVERIFY(QDir().mkpath(folder));
            c = db::Connection::openSqlite(folder + "/clinic 'main'.sqlite",
                                           db::Connection::OpenMode::Create);
            schema::install(c);
        } else {
            pg = std::make_unique<TestDatabase>(engine);
            c = pg->connection();
        }
        fixture::fill(c);
        c.execute("INSERT INTO AppConfig (BackUpAlias) VALUES (?)", {"Dr O'Brien's Bk"});
        const QStringList before = fixture::snapshot(c);
        const QString device = deviceOf(c);
        QCOMPARE(QFileInfo(device).fileName(), QStringLiteral("Dr O'Brien's Bk.bak"));
        backup::backUpDatabase(c, device, m_password);

        const QString chosen = place.filePath("Dr's old backups/copy of 'Monday'.BAK1");
        QVERIFY(QDir().mkpath(QFileInfo(chosen).absolutePath()));
        QVERIFY(QFile::copy(device, chosen));
        fixture::change(c);
        backup::restoreDatabase(c, chosen, m_password);
        QCOMPARE(fixture::snapshot(c), before);
        verifyUsable(c);
        if (engine == "sqlite")
            QDir(QFileInfo(device).absolutePath()).removeRecursively();
    }

    void deviceName_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QVariant>("alias"); // no row when invalid
        QTest::addColumn<QString>("expected");
        for (const QString& e : testdb::engines()) {
            const QByteArray p = e.toLatin1() + ' ';
            QTest::newRow(p + "no row") << e << QVariant() << "TibraBk";
            QTest::newRow(p + "null") << e << QVariant(QMetaType(QMetaType::QString)) << "TibraBk";
            QTest::newRow(p + "blank") << e << QVariant("   ") << "TibraBk";
            QTest::newRow(p + "own name") << e << QVariant(" Clinic Bk ") << "Clinic Bk";
        }
    }
    void deviceName()
    {
        QFETCH(QString, engine);
        QFETCH(QVariant, alias);
        QFETCH(QString, expected);
        TestDatabase t(engine);
        if (alias.isValid())
            t.connection().execute("INSERT INTO AppConfig (BackUpAlias) VALUES (?)", {alias});
        QCOMPARE(backup::deviceName(t.connection()), expected);
    }

    void deviceNameChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("default") << "TibraBk" << true;
        QTest::newRow("apostrophe and blanks") << "Dr O'Brien's Bk" << true;
        QTest::newRow("dots inside") << "Bk..2024" << true;
        QTest::newRow("Urdu") << "بیک اپ" << true;
        QTest::newRow("slash") << "../secret" << false;
        QTest::newRow("backslash") << "..\\secret" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("drive") << "C:Bk" << false;
        QTest::newRow("dots only") << ".." << false;
        QTest::newRow("wildcard") << "Bk*" << false;
        QTest::newRow("control character") << "Bk\n1" << false;
        QTest::newRow("empty") << "" << false;
    }
    void deviceNameChecked()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        try {
            backup::checkDeviceName(name);
            QVERIFY(valid);
        } catch (const Error& e) {
            QVERIFY2(!valid, qPrintable(e.message()));
            QCOMPARE(e.code(), Error::Code::InvalidDevice);
        }
    }

    void pattern_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("upper case") << "TibraBk.BAK"
                                    << "*.Bak*" << true;
        QTest::newRow("lower case") << "TibraBk.bak"
                                    << "*.Bak*" << true;
        QTest::newRow("longer extension") << "TibraBk.bak1"
                                          << "*.Bak*" << true;
        QTest::newRow("other extension") << "notes.txt"
                                         << "*.Bak*" << false;
        QTest::newRow("no extension") << "TibraBk"
                                      << "*.Bak*" << false;
        QTest::newRow("part-written") << "TibraBk.writing-a1b2c3"
                                      << "*.Bak*" << false;
        QTest::newRow("two patterns") << "notes.txt"
                                      << "*.bak; *.TXT" << true;
        QTest::newRow("question mark") << "a1.bak"
                                       << "a?.bak" << true;
        QTest::newRow("empty lists all") << "notes.txt"
                                         << "" << true;
    }
    void pattern()
    {
        QFETCH(QString, file);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(backup::matchesPattern(file, pattern), matches);
    }

    void mediaPasswordSetting()
    {
        backup::clearMediaPassword();
        QVERIFY(!backup::hasMediaPassword());
        backup::setMediaPassword(m_password);
        QCOMPARE(backup::mediaPassword(), m_password);
        const QString file = QSettings().fileName();
        QVERIFY(file.startsWith(m_home.path()));
        QVERIFY(ownerOnly(file));
        QSettings settings;
        QCOMPARE(settings.value("Options/BackupMediaPassword").toString(), m_password);
        backup::clearMediaPassword();
        QVERIFY(!backup::hasMediaPassword());
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], kKilledDuringBackup) == 0)
        return backUpAndGetKilled(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 3 && qstrcmp(argv[1], kKilledAtWork) == 0)
        return workAndGetKilled(QString::fromLocal8Bit(argv[2]));
    TestBackup test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_backup.moc"
