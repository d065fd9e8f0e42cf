// Saves settled by their keys: a connection that breaks at the commit, in the middle of a save or
// while the server is down never stores an entry twice nor shows a stored one as failed.
#include "core/schema/schema.h"
#include "core/services/formservices.h"
#include "core/services/savekeys.h"
#include "support/commitcut.h"
#include "support/messagelog.h"
#include "support/pgserver.h"
#include "support/testdb.h"

#include <QDate>
#include <QMutex>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <atomic>

using namespace std::chrono_literals;
using savekeys::Ending;
using testsupport::CommitCut;

Q_DECLARE_METATYPE(CommitCut::Cut)
Q_DECLARE_METATYPE(std::optional<Ending>)

namespace {

// One entry: a voucher whose remarks name it.
qint64 writeEntry(const db::Connection& db, const QString& entry)
{
    db.execute(QStringLiteral("INSERT INTO Voucher (VoucherDate, Remarks) VALUES (?, ?)"),
               {QDate(2024, 1, 5), entry});
    return db.lastInsertId();
}

qint64 count(const db::Connection& db, const QString& sql, const QVariantList& params = {})
{
    return db.execute(sql, params).value(0).toLongLong();
}

qint64 stored(const db::Connection& db, const QString& entry)
{
    return count(db, QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE Remarks = ?"), {entry});
}

QString texts(const testsupport::MessageLog& log)
{
    QStringList all;
    for (const ui::Message& m : log.messages)
        all << m.text;
    return all.join('|');
}

bool hasPostgres()
{
    return testdb::engines().contains(QStringLiteral("postgresql"));
}

// A clinic on the test server, reached through a proxy that can cut the connection.
struct CutClinic
{
    testdb::TestDatabase database{QStringLiteral("postgresql")};
    std::unique_ptr<CommitCut> proxy = testsupport::commitCutToTestServer();
    db::Connection connection =
        db::Connection::open(testsupport::throughProxy(database.target(), *proxy));
};

// The server's own words never reach the user; they go to the log.
void expectLogged()
{
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Database connection lost: ")));
}

} // namespace

class TestSaveKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { savekeys::setReconnectWait(30s); }

    // A save stores its key with the row it wrote; once settled the entry's key is dropped.
    // An entry whose key is stored is shown again by it and never written a second time; one
    // whose save failed is saved again under the same key.
    void keyStoredWithSave_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("writeFails");
        for (const QString& engine : testdb::engines()) {
            QTest::newRow(qPrintable(engine + "/stored")) << engine << false;
            QTest::newRow(qPrintable(engine + "/write fails")) << engine << true;
        }
    }
    void keyStoredWithSave()
    {
        QFETCH(QString, engine);
        QFETCH(bool, writeFails);
        testdb::TestDatabase t(engine);
        db::Connection& c = t.connection();
        testsupport::MessageLog log;
        savekeys::SaveKey key;
        qint64 shown = 0;
        const auto show = [&](qint64 row) { shown = row; };
        const auto write = [&](const db::Connection& db) {
            const qint64 row = writeEntry(db, QStringLiteral("entry"));
            if (writeFails)
                db.execute(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
            return row;
        };

        if (writeFails) {
            QVERIFY_THROWS_EXCEPTION(db::Error,
                                     savekeys::save(c, key, "Voucher", write, show, "Save"));
            QCOMPARE(stored(c, "entry"), 0);
            QCOMPARE(count(c, "SELECT COUNT(*) FROM SaveKeys"), 0);
            QVERIFY(!key.isEmpty());
            // Nothing stored under the key: the next Save goes on with it.
            QCOMPARE(savekeys::settledEarlier(c, key, show, "Save"), std::optional<Ending>());
            QCOMPARE(shown, 0);
            return;
        }
        QCOMPARE(savekeys::save(c, key, "Voucher", write, show, "Save"), Ending::Shown);
        QVERIFY(key.isEmpty());
        QVERIFY(shown > 0);
        const db::Recordset keys = c.execute("SELECT SaveKey, TableName, RowKey FROM SaveKeys");
        QCOMPARE(keys.recordCount(), 1);
        QCOMPARE(keys.text("TableName"), QStringLiteral("Voucher"));
        QCOMPARE(keys.value("RowKey").toLongLong(), shown);
        QCOMPARE(savekeys::find(c, keys.text("SaveKey")), std::optional<qint64>(shown));
        QCOMPARE(savekeys::find(c, QStringLiteral("no such key")), std::optional<qint64>());

        // An entry whose earlier save was stored, its outcome unknown to the screen: shown by
        // its key, not written again.
        savekeys::SaveKey earlier;
        const qint64 row = writeEntry(c, QStringLiteral("earlier"));
        savekeys::record(c, earlier.take(), QStringLiteral("Voucher"), row);
        shown = 0;
        QCOMPARE(savekeys::settledEarlier(c, earlier, show, "Save"),
                 std::optional<Ending>(Ending::Shown));
        QCOMPARE(shown, row);
        QVERIFY(earlier.isEmpty());
        QCOMPARE(stored(c, "earlier"), 1);
        QCOMPARE(log.messages.size(), 1);
        QVERIFY2(texts(log).contains("was not saved again"), qPrintable(texts(log)));
    }

    // The connection breaks at the commit and the server refuses new connections for a while
    // (1.5 s, or until it is let answer again). The save is settled before anything is said: a
    // committed save is shown as saved, with the stored row read back through the connection
    // made again, one that the server never committed is told as not stored. When the server
    // does not answer in time the outcome is told as not known and the entry kept; the next
    // Save looks the key up first and stores the entry once in every case. A message that asks
    // to press the saving button again names it as the screen shows it: Save for a new entry,
    // Update for an edited one.
    void cutAtCommit_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<CommitCut::Cut>("cut");
        QTest::addColumn<bool>("downLonger");
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("storedFirst");
        // Lost connections written to the log: the cut at the commit, and the server still
        // down when the save gave up waiting.
        QTest::addColumn<int>("logged");
        const QString notKnown = QStringLiteral("it is not known whether the entry was stored");
        const QString notShown = QStringLiteral("The entry was saved, but the connection");
        const QString save = QStringLiteral("Save");
        const QString update = QStringLiteral("Update");
        QTest::newRow("answer passed")
            << save << CommitCut::Cut::ReplyPassed << false << Ending::Shown << QString() << 1 << 0;
        QTest::newRow("answer lost") << save << CommitCut::Cut::ReplyWithheld << false
                                     << Ending::Shown << QString() << 1 << 1;
        QTest::newRow("commit lost") << save << CommitCut::Cut::CommitWithheld << false
                                     << Ending::Kept << "has not stored it" << 0 << 1;
        QTest::newRow("answer passed, server down longer")
            << save << CommitCut::Cut::ReplyPassed << true << Ending::Kept << notShown << 1 << 1;
        QTest::newRow("answer passed, server down longer, in Edit")
            << update << CommitCut::Cut::ReplyPassed << true << Ending::Kept << notShown << 1 << 1;
        QTest::newRow("answer lost, server down longer")
            << save << CommitCut::Cut::ReplyWithheld << true << Ending::Kept << notKnown << 1 << 2;
        QTest::newRow("answer lost, server down longer, in Edit")
            << update << CommitCut::Cut::ReplyWithheld << true << Ending::Kept << notKnown << 1
            << 2;
        QTest::newRow("commit lost, server down longer")
            << save << CommitCut::Cut::CommitWithheld << true << Ending::Kept << notKnown << 0 << 2;
    }
    void cutAtCommit()
    {
        QFETCH(QString, button);
        QFETCH(CommitCut::Cut, cut);
        QFETCH(bool, downLonger);
        QFETCH(Ending, ending);
        QFETCH(QString, told);
        QFETCH(int, storedFirst);
        QFETCH(int, logged);
        if (!hasPostgres())
            QSKIP("needs a PostgreSQL server (TIBRA_TEST_PG)");
        CutClinic clinic;
        auto& [t, proxy, c] = clinic;
        testsupport::MessageLog log;
        savekeys::SaveKey key;
        qint64 shown = 0;
        QString shownRemarks;
        // The stored row read back, as a screen shows it.
        const auto show = [&](qint64 row) {
            shownRemarks =
                c.execute("SELECT Remarks FROM Voucher WHERE VoucherID = ?", {row}).text("Remarks");
            shown = row;
        };
        const auto write = [](const db::Connection& db) { return writeEntry(db, "entry"); };

        if (downLonger)
            savekeys::setReconnectWait(600ms);
        proxy->cutAtNextCommit(cut, downLonger ? -1ms : 1500ms);
        for (int i = 0; i < logged; ++i)
            expectLogged();
        QCOMPARE(savekeys::save(c, key, "Voucher", write, show, button), ending);
        QVERIFY(proxy->hasCut());
        QCOMPARE(stored(t.connection(), "entry"), storedFirst);
        if (told.isEmpty()) {
            QVERIFY2(log.messages.isEmpty(), qPrintable(texts(log)));
        } else {
            QCOMPARE(log.messages.size(), 1);
            QVERIFY2(log.messages[0].text.contains(told), qPrintable(texts(log)));
            QVERIFY2(!log.messages[0].text.contains("server closed"), qPrintable(texts(log)));
            // Only an outcome still open asks to press the button again, and it names the one
            // the user sees.
            for (const QString caption : {"Save", "Update"})
                QCOMPARE(log.messages[0].text.contains("Press " + caption + " again"),
                         downLonger && caption == button);
        }
        QCOMPARE(key.isEmpty(), ending == Ending::Shown);

        // Save again once the server answers: the key is looked up first.
        proxy->accept();
        savekeys::setReconnectWait(30s);
        if (ending == Ending::Kept && !savekeys::settledEarlier(c, key, show, button).has_value())
            QCOMPARE(savekeys::save(c, key, "Voucher", write, show, button), Ending::Shown);
        QVERIFY(key.isEmpty());
        QCOMPARE(stored(t.connection(), "entry"), 1);
        QCOMPARE(count(t.connection(), "SELECT COUNT(*) FROM SaveKeys"), 1);
        QCOMPARE(shownRemarks, QStringLiteral("entry"));
        QCOMPARE(shown, count(t.connection(), "SELECT VoucherID FROM Voucher"));
    }

    // The connection is dead when an entry whose save was tried is saved again, and its key is
    // looked up. While the server does not answer the outcome is told as not known yet, naming
    // the button to press again, and the entry kept; a server that answers again within the
    // wait settles the key at once. Nothing is stored twice: the next Save looks the key up
    // first.
    void lookupMeetsDeadConnection_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("storedBefore");
        QTest::addColumn<bool>("downLonger");
        QTest::addColumn<std::optional<Ending>>("ending");
        const auto kept = std::optional<Ending>(Ending::Kept);
        const auto shown = std::optional<Ending>(Ending::Shown);
        QTest::newRow("stored, server down longer") << "Save" << true << true << kept;
        QTest::newRow("stored, server down longer, in Edit") << "Update" << true << true << kept;
        QTest::newRow("not stored, server down longer") << "Save" << false << true << kept;
        QTest::newRow("stored, server back in time") << "Save" << true << false << shown;
        QTest::newRow("not stored, server back in time")
            << "Update" << false << false << std::optional<Ending>();
    }
    void lookupMeetsDeadConnection()
    {
        QFETCH(QString, button);
        QFETCH(bool, storedBefore);
        QFETCH(bool, downLonger);
        QFETCH(std::optional<Ending>, ending);
        if (!hasPostgres())
            QSKIP("needs a PostgreSQL server (TIBRA_TEST_PG)");
        CutClinic clinic;
        auto& [t, proxy, c] = clinic;
        testsupport::MessageLog log;
        savekeys::SaveKey key;
        key.take();
        if (storedBefore)
            savekeys::record(c, key.value(), "Voucher", writeEntry(c, "entry"));
        qint64 shown = 0;
        const auto show = [&](qint64 row) {
            c.execute("SELECT Remarks FROM Voucher WHERE VoucherID = ?", {row});
            shown = row;
        };

        if (downLonger) {
            savekeys::setReconnectWait(600ms);
            expectLogged();
        }
        proxy->cutNow(downLonger ? -1ms : 1500ms);
        QCOMPARE(savekeys::settledEarlier(c, key, show, button), ending);
        if (downLonger) {
            QCOMPARE(log.messages.size(), 1);
            QVERIFY2(log.messages[0].text.contains("it is not known whether the entry was stored"),
                     qPrintable(texts(log)));
            QVERIFY2(log.messages[0].text.contains("Press " + button + " again"),
                     qPrintable(texts(log)));
            QVERIFY2(!log.messages[0].text.contains("server closed"), qPrintable(texts(log)));
            QVERIFY(!key.isEmpty());
            QCOMPARE(shown, 0);
        }

        // Save again once the server answers: the key is looked up first.
        proxy->accept();
        savekeys::setReconnectWait(30s);
        if (!key.isEmpty() && !savekeys::settledEarlier(c, key, show, button).has_value())
            QCOMPARE(savekeys::save(
                         c, key, "Voucher",
                         [](const db::Connection& db) { return writeEntry(db, "entry"); }, show,
                         button),
                     Ending::Shown);
        QVERIFY(key.isEmpty());
        QCOMPARE(stored(t.connection(), "entry"), 1);
        QCOMPARE(count(t.connection(), "SELECT COUNT(*) FROM SaveKeys"), 1);
        QCOMPARE(shown, count(t.connection(), "SELECT VoucherID FROM Voucher"));
    }

    // The connection breaks in the middle of a save: the server drops the transaction, and the
    // user reads that nothing was stored and that the entry is kept, not the server's words.
    void lostMidSave()
    {
        if (!hasPostgres())
            QSKIP("needs a PostgreSQL server (TIBRA_TEST_PG)");
        CutClinic clinic;
        auto& [t, proxy, c] = clinic;
        testsupport::MessageLog log;
        savekeys::SaveKey key;
        bool shown = false;
        expectLogged();
        const Ending ending = savekeys::save(
            c, key, "Voucher",
            [&](const db::Connection& db) {
                const qint64 row = writeEntry(db, "entry");
                proxy->cutNow(500ms);
                db.execute("UPDATE Voucher SET Remarks = ? WHERE VoucherID = ?", {"entry", row});
                return row;
            },
            [&](qint64) { shown = true; }, "Save");
        QCOMPARE(ending, Ending::Kept);
        QVERIFY(!shown);
        QCOMPARE(log.messages.size(), 1);
        QCOMPARE(log.messages[0].icon, ui::Icon::Warning);
        QVERIFY2(log.messages[0].text.startsWith("The connection to the database server was lost "
                                                 "while the entry was being saved. Nothing of it "
                                                 "was stored."),
                 qPrintable(texts(log)));
        QVERIFY2(log.messages[0].text.contains("The entry is kept"), qPrintable(texts(log)));
        QVERIFY2(!log.messages[0].text.contains("server closed") &&
                     !log.messages[0].text.contains("could not"),
                 qPrintable(texts(log)));
        QCOMPARE(stored(t.connection(), "entry"), 0);
    }

    // While the server is down every key typed meets the lost connection: one message says it,
    // the others go to the log only, until the connection has been made again; a later loss is
    // told again. Other failures are shown each time.
    void oneMessageWhileServerDown()
    {
        if (!hasPostgres())
            QSKIP("needs a PostgreSQL server (TIBRA_TEST_PG)");
        CutClinic clinic;
        auto& [t, proxy, c] = clinic;
        testsupport::MessageLog log;
        const auto key = [&] {
            services::guarded([&] { c.execute("SELECT COUNT(*) FROM Voucher"); });
        };
        const auto lost = [&] {
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression("^Error occured: The connection to the "
                                                    "database server was lost"));
            key();
        };
        QTest::failOnWarning(QRegularExpression("."));

        proxy->cutNow(-1ms);
        for (int typed = 0; typed < 4; ++typed)
            lost();
        QCOMPARE(log.messages.size(), 1);
        QCOMPARE(log.messages[0].title, QStringLiteral("Error occured"));
        QVERIFY2(!log.messages[0].text.contains("could not be made again"), qPrintable(texts(log)));

        proxy->accept();
        key();
        QCOMPARE(log.messages.size(), 1);

        proxy->cutNow(-1ms);
        lost();
        lost();
        QCOMPARE(log.messages.size(), 2);

        proxy->accept();
        for (int typed = 0; typed < 2; ++typed) {
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression("^Error occured: .*NoSuchTable",
                                                    QRegularExpression::CaseInsensitiveOption));
            services::guarded([&] { c.execute("SELECT * FROM NoSuchTable"); });
        }
        QCOMPARE(log.messages.size(), 4);
    }

    // Eight workstations save while their server is killed and started again, twice: each
    // entry that a save left unsettled is saved again as a user would (Save again until it is
    // shown), and every entry is stored once. The look-up of a key and the save end as the
    // save-key rules say, whenever the server goes away: neither throws.
    void eightWorkstationsAcrossRestarts()
    {
        if (!hasPostgres())
            QSKIP("needs a PostgreSQL server (TIBRA_TEST_PG)");
        testdb::PrivateServer server;
        QVERIFY2(server.isRunning(), "no PostgreSQL server of the test's own could be started");
        {
            db::Connection setup = db::Connection::openPostgres(server.connectionString());
            schema::install(setup);
        }
        QMutex mutex;
        int told = 0;
        ui::setMessageHandler([&](const ui::Message&) {
            QMutexLocker lock(&mutex);
            ++told;
            return ui::Answer::Ok;
        });
        const auto restoreHandler = qScopeGuard([] { ui::setMessageHandler(nullptr); });
        // The lost connections the workstations meet go to the log; it stays quiet here.
        const QtMessageHandler testLog =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        const auto restoreLog = qScopeGuard([testLog] { qInstallMessageHandler(testLog); });

        constexpr int kWorkstations = 8;
        constexpr int kEntries = 30;
        std::atomic<int> settled{0};
        std::atomic<int> failures{0};
        // Workstations logged in: the server goes down only once all are, since a log-in that
        // meets a server going down is told that the server cannot be reached, which is no
        // save's ending.
        std::atomic<int> loggedIn{0};
        QStringList errors;
        const QString conninfo = server.connectionString();
        const auto workstation = [&](int number) {
            try {
                db::Connection c = db::Connection::openPostgres(conninfo);
                ++loggedIn;
                for (int i = 0; i < kEntries; ++i) {
                    const QString entry = QStringLiteral("W%1-%2").arg(number).arg(i);
                    savekeys::SaveKey key;
                    const auto show = [&](qint64 row) {
                        c.execute("SELECT Remarks FROM Voucher WHERE VoucherID = ?", {row});
                    };
                    for (int tries = 0;; ++tries) {
                        if (tries > 200)
                            throw std::runtime_error("an entry was never settled");
                        const std::optional<Ending> earlier =
                            savekeys::settledEarlier(c, key, show, "Save");
                        if (earlier == Ending::Shown)
                            break;
                        if (!earlier &&
                            savekeys::save(
                                c, key, "Voucher",
                                [&](const db::Connection& db) { return writeEntry(db, entry); },
                                show, "Save") == Ending::Shown)
                            break;
                        QThread::msleep(100);
                    }
                    ++settled;
                }
            } catch (const std::exception& e) {
                ++failures;
                QMutexLocker lock(&mutex);
                errors << QString::fromLocal8Bit(e.what());
            }
        };
        QList<QThread*> threads;
        for (int w = 0; w < kWorkstations; ++w)
            threads << QThread::create(workstation, w);
        for (QThread* thread : threads)
            thread->start();

        for (int restart = 1; restart <= 2; ++restart) {
            while ((loggedIn < kWorkstations || settled < restart * kWorkstations * kEntries / 3) &&
                   !std::all_of(threads.begin(), threads.end(),
                                [](QThread* t) { return t->isFinished(); }))
                QThread::msleep(20);
            QVERIFY(server.kill());
            QThread::msleep(500);
            QVERIFY(server.start());
        }
        // A bound for a hung save, not a measure of speed.
        for (QThread* thread : threads) {
            QVERIFY2(thread->wait(QDeadlineTimer(std::chrono::minutes(10))),
                     "a workstation never finished");
            delete thread;
        }
        QVERIFY2(failures == 0, qPrintable(errors.join('|')));
        QCOMPARE(int(settled), kWorkstations * kEntries);

        db::Connection check = db::Connection::openPostgres(conninfo);
        QCOMPARE(count(check, "SELECT COUNT(*) FROM Voucher"), kWorkstations * kEntries);
        QCOMPARE(count(check, "SELECT COUNT(DISTINCT Remarks) FROM Voucher"),
                 kWorkstations * kEntries);
        QCOMPARE(count(check, "SELECT COUNT(*) FROM SaveKeys"), kWorkstations * kEntries);
    }
};

QTEST_MAIN(TestSaveKeys)
#include "tst_savekeys.moc"
