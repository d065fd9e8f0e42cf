// Backup and restore on both engines: the same rows come back, refused restores change
// nothing, the device holds only the newest backup, and names with apostrophes and spaces.
#include "core/backup/backup.h"
#include "core/backup/engines.h"
#include "core/backup/files.h"
#include "core/schema/schema.h"
#include "fixture.h"
#include "support/testdb.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <QtEndian>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using backup::Error;
using testdb::TestDatabase;

Q_DECLARE_METATYPE(Error::Code)
Q_DECLARE_METATYPE(backup::Stage)
Q_DECLARE_METATYPE(fixture::Keyring::Writes)

namespace {

// Run as "<test> --killed-at <stage> <database> <device>", the test program takes a backup
// (a restore from device, at the stage Decrypted) and is killed at that stage; as
// "<test> --killed-at-work <folder>", it makes a work folder there, writes a file into it and
// is killed.
constexpr char kKilledAt[] = "--killed-at";
constexpr char kKilledAtWork[] = "--killed-at-work";

int runAndGetKilled(backup::Stage stage, const QString& target, const QString& device)
{
    db::Connection c = db::Connection::open(target);
    backup::setStageHook([stage](backup::Stage at, const QString&) {
        if (at == stage)
            std::raise(SIGKILL);
    });
    if (stage == backup::Stage::Decrypted)
        backup::restoreDatabase(c, device, QStringLiteral("any"));
    else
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

// The files of the work folders in base, their lock files left out.
QStringList workFiles(const QString& base)
{
    QStringList found;
    const QDir dir(base);
    for (const QString& folder :
         dir.entryList({".tibra-work-*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        for (const QString& file :
             QDir(dir.filePath(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (file != "in-use.lock")
                found << dir.filePath(folder) + '/' + file;
    return found;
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
    // The PostgreSQL backup folder is shared by the tests: a test that looks into it starts
    // and leaves it empty, and leaves no stage hook behind.
    [[nodiscard]] static auto emptyBackupFolder(const QString& device)
    {
        const auto clear = [folder = QFileInfo(device).absolutePath()] {
            backup::setStageHook(nullptr);
            QDir(folder).removeRecursively();
        };
        clear();
        return qScopeGuard(clear);
    }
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
        // A database file that others could read is written back readable by its owner only.
        if (engine == "sqlite")
            QFile::setPermissions(c.filePath(), QFile::permissions(c.filePath()) |
                                                    QFile::ReadGroup | QFile::ReadOther);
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
        if (engine == "sqlite")
            QVERIFY(ownerOnly(c.filePath()));
        // Keys go on from the restored rows.
        const qint64 last =
            c.execute(QStringLiteral("SELECT max(VoucherID) FROM Voucher")).value(0).toLongLong();
        c.execute(QStringLiteral("INSERT INTO Voucher (VoucherNo) VALUES (?)"),
                  {QStringLiteral("GD-2")});
        QCOMPARE(c.lastInsertId(), last + 1);
        verifyUsable(c);
    }

    // A restore first keeps the database it replaces as a backup in the backup folder, named
    // with the date and time; restoring that file undoes the restore.
    void safetyCopyUndoesRestore_data() { testdb::addEngineRows(); }
    void safetyCopyUndoesRestore()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fixture::fill(c);
        const QString device = deviceOf(c);
        const auto cleanup = emptyBackupFolder(device);
        const QStringList before = fixture::snapshot(c);
        backup::backUpDatabase(c, device, m_password);
        fixture::change(c);
        const QStringList changed = fixture::snapshot(c);

        const QString safety = backup::restoreDatabase(c, device, m_password);
        QCOMPARE(fixture::snapshot(c), before);
        QCOMPARE(QFileInfo(safety).absolutePath(), QFileInfo(device).absolutePath());
        QVERIFY2(QFileInfo(safety).fileName().startsWith("Before restore "), qPrintable(safety));
        QVERIFY(backup::matchesPattern(QFileInfo(safety).fileName(), "*.Bak*"));
        QVERIFY(ownerOnly(safety));

        const QString second = backup::restoreDatabase(c, safety, m_password);
        QCOMPARE(fixture::snapshot(c), changed);
        QVERIFY(second != safety); // taken in the same second, it does not replace the first
        QVERIFY(QFileInfo::exists(safety) && QFileInfo::exists(second));
        verifyUsable(c);
        QCOMPARE(backup::safetyCopyName(QDateTime(QDate(2026, 12, 17), QTime(14, 5, 9))),
                 "Before restore 2026-12-17 14-05-09.bak");
    }

    // When the database cannot be kept first (its disk is full), nothing is restored.
    void safetyCopyFailureStopsRestore_data() { testdb::addEngineRows(); }
    void safetyCopyFailureStopsRestore()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fixture::fill(c);
        const QString device = deviceOf(c);
        const auto cleanup = emptyBackupFolder(device);
        backup::backUpDatabase(c, device, m_password);
        fixture::change(c);
        const QStringList changed = fixture::snapshot(c);
        backup::setStageHook([](backup::Stage stage, const QString&) {
            if (stage == backup::Stage::Encrypting)
                throw Error::diskFull("\"Before restore\" could not be written.");
        });
        try {
            backup::restoreDatabase(c, device, m_password);
            QFAIL("the restore went on without keeping the current data");
        } catch (const Error& e) {
            QCOMPARE(e.code(), Error::Code::DiskFull);
            QVERIFY2(e.message().startsWith("The current data could not be kept"),
                     qPrintable(e.message()));
        }
        QCOMPARE(fixture::snapshot(c), changed);
        QCOMPARE(folderEntries(device), QStringList{"TibraBk.bak"});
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
        // The header's key-derivation cost is read within bounds: never more than the
        // program writes, so a forged file cannot make a restore take a gigabyte.
        const QByteArray p = "sqlite ";
        QTest::newRow(p + "cost: memory above the program's")
            << "sqlite"
            << "memory 1073741824" << Error::Code::NotABackup;
        QTest::newRow(p + "cost: passes above the program's") << "sqlite"
                                                              << "ops 4" << Error::Code::NotABackup;
        QTest::newRow(p + "cost: memory below the least")
            << "sqlite"
            << "memory 4096" << Error::Code::NotABackup;
        QTest::newRow(p + "cost: no passes") << "sqlite"
                                             << "ops 0" << Error::Code::NotABackup;
        QTest::newRow(p + "cost changed within bounds") << "sqlite"
                                                        << "ops 2" << Error::Code::WrongPassword;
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
        else if (damage.startsWith("ops ") || damage.startsWith("memory "))
            qToLittleEndian<quint64>(damage.section(' ', 1).toULongLong(),
                                     bytes.data() + (damage.startsWith("ops") ? 10 : 18));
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

    // The tests write their backups with the least key-derivation cost; the program writes
    // its own (moderate) cost, recorded in each file's header, and reads a file of either.
    void programWritesItsOwnCost()
    {
        TestDatabase t("sqlite");
        db::Connection& c = t.connection();
        const QString lowCost = m_home.filePath("low-cost.bak");
        backup::backUpDatabase(c, lowCost, m_password);
        backup::setKeyCostOfNewFiles({}); // none of the tests' own: the program's
        const auto leastAgain =
            qScopeGuard([] { backup::setKeyCostOfNewFiles(backup::kLeastKeyCost); });
        const QString device = deviceOf(c);
        backup::backUpDatabase(c, device, m_password);

        const auto costOf = [](const QString& file) {
            const QByteArray header = readFile(file).left(26);
            return QPair<quint64, quint64>(qFromLittleEndian<quint64>(header.constData() + 10),
                                           qFromLittleEndian<quint64>(header.constData() + 18));
        };
        QCOMPARE(costOf(device), (QPair<quint64, quint64>(3, 256 * 1024 * 1024)));
        QCOMPARE(costOf(lowCost), (QPair<quint64, quint64>(backup::kLeastKeyCost.ops,
                                                           backup::kLeastKeyCost.memory)));
        fixture::fill(c);
        backup::restoreDatabase(c, lowCost, m_password);
        QCOMPARE(c.execute("SELECT count(*) FROM DoseInfo WHERE DoseCode = 91").value(0).toInt(),
                 0);
    }

    void twoBackupsLeaveOnlyTheSecond_data() { testdb::addEngineRows(); }
    void twoBackupsLeaveOnlyTheSecond()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fixture::fill(c);
        const QString device = deviceOf(c);
        const auto cleanup = emptyBackupFolder(device);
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
        const auto cleanup = emptyBackupFolder(device);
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

    // A backup is written only as a file of its own: a target that is a folder, a device, a
    // pipe or a link is refused before anything is written, and left as it was (the system's
    // full device is not replaced by a file, as root could have).
    void targetThatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("named");
        QTest::newRow("a folder") << "folder"
                                  << "a folder";
        QTest::newRow("a named pipe") << "pipe"
                                      << "not a file";
        QTest::newRow("a link to a file") << "link"
                                          << "a link";
        QTest::newRow("a link to the full device") << "link to device"
                                                   << "a link";
        QTest::newRow("the full device") << "device"
                                         << "a device";
    }
    void targetThatIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, named);
        TestDatabase t("sqlite");
        db::Connection& c = t.connection();
        QTemporaryDir place(m_home.filePath("targets-XXXXXX"));
        QString target = place.filePath("TibraBk.bak");
        const QByteArray earlier = "an earlier file";
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(target + "/inside"));
        } else if (kind == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        } else if (kind == "link") {
            writeFile(place.filePath("elsewhere.bak"), earlier);
            QVERIFY(QFile::link(place.filePath("elsewhere.bak"), target));
        } else if (kind == "link to device") {
            QVERIFY(QFile::link("/dev/full", target));
        } else if (::geteuid() == 0) {
            // The superuser could replace the system's own device: a failing check then
            // replaces this one, a copy of it in the test's folder.
            QCOMPARE(
                ::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, ::makedev(1, 7)), 0);
        } else {
            target = "/dev/full"; // which an ordinary user cannot replace
        }
        if (!QFileInfo::exists(target))
            QSKIP("no /dev/full on this system");
        const auto typeOf = [](const QString& path) {
            return std::filesystem::symlink_status(QFile::encodeName(path).toStdString()).type();
        };
        const auto typeBefore = typeOf(target);
        const QStringList entriesBefore =
            QDir(QFileInfo(target).absolutePath())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        try {
            backup::backUpDatabase(c, target, m_password);
            QFAIL("the backup was written");
        } catch (const Error& e) {
            QCOMPARE(e.code(), Error::Code::InvalidDevice);
            QVERIFY2(e.message().contains("it is " + named), qPrintable(e.message()));
        }
        QCOMPARE(typeOf(target), typeBefore);
        if (target != "/dev/full") // other programs may add devices meanwhile
            QCOMPARE(QDir(QFileInfo(target).absolutePath())
                         .entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                    QDir::NoDotAndDotDot),
                     entriesBefore);
        QCOMPARE(readFile(place.filePath("elsewhere.bak")), kind == "link" ? earlier : "");
        QCOMPARE(QDir(QFileInfo(target).absolutePath())
                     .entryList({".tibra-work-*"}, QDir::Dirs | QDir::Hidden),
                 QStringList());
        QCOMPARE(c.commandTimeout(), backup::kNormalTimeout);
    }

    // A backup or restore killed at any point leaves its plain copy (or an unfinished backup
    // file) only in a private work folder; what the program runs when it starts next removes
    // every such folder, wherever it was made, and leaves alone one that is still in use.
    void killedThenStarted_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<backup::Stage>("stage");
        QTest::addColumn<bool>("plainLeft"); // the kill leaves a plain copy on the disk
        for (const QString& e : testdb::engines()) {
            const QByteArray p = e.toLatin1() + ' ';
            if (e == "sqlite")
                QTest::newRow(p + "backup, plain copy written")
                    << e << backup::Stage::PlainCopyWritten << true;
            QTest::newRow(p + "backup, encrypting") << e << backup::Stage::Encrypting << false;
            QTest::newRow(p + "backup, encrypted") << e << backup::Stage::Encrypted << false;
            QTest::newRow(p + "restore, decrypted") << e << backup::Stage::Decrypted << true;
        }
    }
    void killedThenStarted()
    {
        QFETCH(QString, engine);
        QFETCH(backup::Stage, stage);
        QFETCH(bool, plainLeft);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fixture::fill(c);
        const QString device = deviceOf(c);
        const QString backupFolder = QFileInfo(device).absolutePath();
        const auto cleanup = emptyBackupFolder(device);
        backup::backUpDatabase(c, device, QStringLiteral("any"));
        const QByteArray earlier = readFile(device);
        fixture::change(c);
        const QStringList changed = fixture::snapshot(c);
        QStringList places{QDir::tempPath(), backupFolder};
        if (engine == "sqlite")
            places << QFileInfo(c.filePath()).absolutePath();
        const auto leftovers = [&] {
            QStringList files;
            for (const QString& place : places)
                files << workFiles(place);
            return files;
        };

        QVERIFY(runKilled({kKilledAt, QString::number(int(stage)), t.target(), device}));
        const QStringList left = leftovers();
        QVERIFY2(!left.isEmpty(), "the kill left nothing to remove");
        const QStringList plain = left.filter(QRegularExpression("/database[^/]*$"));
        QCOMPARE(!plain.isEmpty(), plainLeft);
        for (const QString& file : left)
            QVERIFY(ownerOnly(QFileInfo(file).absolutePath()));

        const backup::files::WorkFolder running(QFileInfo(device).absolutePath());
        QCOMPARE(backup::removeLeftovers(), QString());
        QCOMPARE(leftovers(), QStringList());
        QVERIFY(QFileInfo(running.filePath("")).isDir());
        QCOMPARE(readFile(device), earlier);
        QCOMPARE(fixture::snapshot(c), changed);
        verifyUsable(c);
    }

    // While a backup encrypts, no plain copy of the database is on a disk: PostgreSQL's dump
    // goes from pg_dump straight into the encryption, and SQLite's copy leaves its folder as
    // soon as it is opened.
    void noPlainCopyWhileEncrypting_data() { testdb::addEngineRows(); }
    void noPlainCopyWhileEncrypting()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fixture::fill(c);
        const QString device = deviceOf(c);
        const auto cleanup = emptyBackupFolder(device);
        QStringList seen;
        bool encrypting = false;
        backup::setStageHook([&](backup::Stage stage, const QString& file) {
            if (stage != backup::Stage::Encrypting)
                return;
            encrypting = true;
            seen << workFiles(QDir::tempPath()) << workFiles(QFileInfo(device).absolutePath());
            seen.removeAll(file); // the backup file being written
        });
        backup::backUpDatabase(c, device, m_password);
        QVERIFY(encrypting);
        QCOMPARE(seen, QStringList());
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

    // A failure while the backup file is written: the file goes with its work folder, the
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
        const auto cleanup = emptyBackupFolder(device);
        backup::backUpDatabase(c, device, m_password);
        const QByteArray earlier = readFile(device);

        QString copy;
        backup::setStageHook([&](backup::Stage stage, const QString& workFile) {
            if (stage != backup::Stage::Encrypting)
                return;
            copy = workFile;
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

    // The backup folder's disk fills up while the backup file is written: the message says
    // the disk is full (not "Unknown error"), the device keeps its earlier backup, and no
    // work file remains. The disk is full from one write on (the system's full device in the
    // place of the file), or it fills part-way through a write, which then writes only a part
    // and the next write finds no room.
    void backupFolderDiskFull_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("partWay");
        for (const QString& e : testdb::engines()) {
            QTest::newRow(qPrintable(e + ", full from one write on")) << e << false;
            QTest::newRow(qPrintable(e + ", filling part-way through a write")) << e << true;
        }
    }
    void backupFolderDiskFull()
    {
        QFETCH(QString, engine);
        QFETCH(bool, partWay);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fixture::fill(c);
        const QString device = deviceOf(c);
        const auto cleanup = emptyBackupFolder(device);
        backup::backUpDatabase(c, device, m_password);
        const QByteArray earlier = readFile(device);
        fixture::change(c);
        bool filled = false;
        backup::setStageHook([&](backup::Stage stage, const QString& file) {
            if (stage != backup::Stage::Encrypting)
                return;
            if (!partWay) {
                filled = fixture::fillDiskUnder(file);
                return;
            }
            filled = true;
            backup::files::setSystemWrite(
                [writes = 0](int handle, const char* data, qint64 size) mutable -> qint64 {
                    if (writes++ == 0)
                        return ::write(handle, data, size_t(size / 2));
                    errno = ENOSPC;
                    return -1;
                });
        });
        const auto writeAgain = qScopeGuard([] { backup::files::setSystemWrite(nullptr); });
        try {
            backup::backUpDatabase(c, device, m_password);
            if (!filled)
                QSKIP("the backup file cannot be pointed at a full device here");
            QFAIL("the backup did not fail");
        } catch (const Error& e) {
            QVERIFY(filled);
            QCOMPARE(e.code(), Error::Code::DiskFull);
            QVERIFY2(e.message().startsWith("The disk is full"), qPrintable(e.message()));
            QVERIFY2(!e.message().contains("Unknown error"), qPrintable(e.message()));
        }
        QCOMPARE(folderEntries(device), QStringList{"TibraBk.bak"});
        QCOMPARE(readFile(device), earlier);
        QCOMPARE(fixture::workFolders(), QStringList());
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
        // pg_dump writes its archive to the encryption, never to a file; a restore lists the
        // archive, keeps the current database (pg_dump) and then restores.
        for (const Run& run : runs)
            if (run.tool == "pg_dump")
                QVERIFY(!run.arguments.join(' ').contains("--file"));
        QCOMPARE(tools, (QStringList{"pg_dump", "pg_restore", "pg_dump", "pg_restore"}));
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

    // The media password is kept in the keyring where one answers, and nowhere where none
    // does (the desktop's own, when none runs, among them); never in the settings file.
    void mediaPasswordKept_data()
    {
        QTest::addColumn<QString>("keyring");
        QTest::newRow("a keyring answers") << "answers";
        QTest::newRow("no keyring answers") << "silent";
        QTest::newRow("the desktop's, none running") << "desktop";
    }
    void mediaPasswordKept()
    {
        QFETCH(QString, keyring);
        fixture::Keyring own;
        own.answers = keyring == "answers";
        if (keyring != "desktop")
            own.install();
        else if (backup::canKeepMediaPassword())
            QSKIP("a keyring runs on this desktop");
        const bool kept = backup::setMediaPassword(m_password);
        QCOMPARE(kept, own.answers);
        QCOMPARE(backup::canKeepMediaPassword(), own.answers);
        QCOMPARE(backup::mediaPassword(), own.answers ? m_password : QString());
        QCOMPARE(backup::hasMediaPassword(), own.answers);
        QVERIFY(!fixture::settingsFileBytes().contains("BackupMediaPassword"));
        QVERIFY(!fixture::settingsFileBytes().contains("media"));
        backup::clearMediaPassword();
        QVERIFY(!backup::hasMediaPassword());
    }

    // A media password that an earlier version kept in the settings file leaves it when the
    // program starts, once the keyring gives it back. Where the keyring does not keep it, it
    // stays in the settings file (the older backups need it) and the start says so once: one
    // log line and one text for the user, nothing more from the later calls.
    void oldSettingMoved_data()
    {
        using Writes = fixture::Keyring::Writes;
        QTest::addColumn<bool>("answers");
        QTest::addColumn<Writes>("writes");
        QTest::addColumn<QString>("inKeyring"); // before the start
        QTest::addColumn<QString>("why");       // empty: moved
        QTest::newRow("moved into the keyring") << true << Writes::Kept << ""
                                                << "";
        QTest::newRow("the keyring holds it already") << true << Writes::Kept << m_password << "";
        QTest::newRow("no keyring answers") << false << Writes::Kept << ""
                                            << "no keyring answers on this workstation";
        QTest::newRow("the keyring refuses it") << true << Writes::Refused << ""
                                                << "the keyring did not keep it";
        QTest::newRow("the keyring says kept but loses it") << true << Writes::Lost << ""
                                                            << "the keyring did not keep it";
        QTest::newRow("the keyring holds a different one")
            << true << Writes::Kept << "newer"
            << "the keyring holds a different media password";
    }
    void oldSettingMoved()
    {
        QFETCH(bool, answers);
        QFETCH(fixture::Keyring::Writes, writes);
        QFETCH(QString, inKeyring);
        QFETCH(QString, why);
        fixture::Keyring own;
        own.install();
        if (!inKeyring.isEmpty())
            own.secrets["BackupMediaPassword"] = inKeyring;
        own.answers = answers;
        own.writes = writes;
        {
            QSettings settings;
            settings.setValue("Options/BackupMediaPassword", m_password);
            settings.setValue("Options/DefaultPrinter", "Front desk");
        }
        const auto clear = qScopeGuard([] {
            QSettings().remove("Options/BackupMediaPassword");
            QSettings().sync();
        });
        const QRegularExpression logged("media password of an earlier version stays");
        if (!why.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, logged);
        QTest::failOnWarning(logged); // a second line, or one for a password that moved

        const QString told = backup::removeLeftovers();
        backup::mediaPassword(); // what runs at each backup and restore says nothing more
        backup::hasMediaPassword();

        const QByteArray settings = fixture::settingsFileBytes();
        QVERIFY(settings.contains("Front desk")); // the other settings stay
        const QString keyringNow = own.secrets.value("BackupMediaPassword");
        if (why.isEmpty()) {
            QCOMPARE(told, QString());
            QVERIFY(!settings.contains("BackupMediaPassword"));
            QCOMPARE(keyringNow, m_password);
        } else {
            QVERIFY2(told.contains(why), qPrintable(told));
            QVERIFY2(told.contains(QSettings().fileName()), qPrintable(told));
            QVERIFY(!told.contains(m_password));
            QCOMPARE(QSettings().value("Options/BackupMediaPassword").toString(), m_password);
            QCOMPARE(keyringNow, inKeyring); // a keyring's own password is never replaced
        }
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The killed runs keep their records where the program's own do.
    QCoreApplication::setOrganizationName(QStringLiteral("Tibra"));
    QCoreApplication::setApplicationName(QStringLiteral("Tibra"));
    // The program's cost (256 MiB and a second a backup) would make each of the many backups
    // of the tests slow on a small or busy machine; the killed runs write theirs alike.
    backup::setKeyCostOfNewFiles(backup::kLeastKeyCost);
    if (argc == 5 && qstrcmp(argv[1], kKilledAt) == 0)
        return runAndGetKilled(backup::Stage(QByteArray(argv[2]).toInt()),
                               QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    if (argc == 3 && qstrcmp(argv[1], kKilledAtWork) == 0)
        return workAndGetKilled(QString::fromLocal8Bit(argv[2]));
    TestBackup test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_backup.moc"
