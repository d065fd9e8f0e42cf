// A long search list opens on its first page and takes the rest of its rows a stretch at a time
// once that page is shown, between the user's keys: a key typed meanwhile is answered at once,
// its rows found by the database as the list comes, and the list is whole afterwards; the row
// chosen is the row shown. A reading that fails leaves the connection usable.
#include "platform/search/searchlist.h"
#include "support/messagelog.h"
#include "support/modal.h"
#include "support/testdb.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

using testdb::TestDatabase;
using testmodal::whenOpen;

namespace {

constexpr int kRows = 450;
constexpr int kLong = 20000;

int listed(QWidget* dialog)
{
    return dialog->findChild<QTableView*>("lst_Rows")->model()->rowCount();
}

// The column of a listed rows' field, top to bottom.
QList<int> listedKeys(QWidget* dialog, int column)
{
    const QAbstractItemModel* rows = dialog->findChild<QTableView*>("lst_Rows")->model();
    QList<int> keys;
    for (int r = 0; r < rows->rowCount(); ++r)
        keys << rows->index(r, column).data().toInt();
    return keys;
}

// A table of `count` patients' names, "Patient 1" upwards, keyed by number.
void fillMany(db::Connection& c, int count)
{
    c.execute("CREATE TABLE Many (ID INTEGER PRIMARY KEY, Name VARCHAR(20))");
    c.execute("INSERT INTO Many (ID, Name) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
              "i + 1 FROM n WHERE i < ?) SELECT i, 'Patient ' || i FROM n",
              {count});
}

// The list's columns over such a table: found by name, returning the number.
void listNames(search::SearchList& list)
{
    list.addColumn(6000, "Name", "Name");
    list.addColumn(1200, "ID", "ID");
    list.setReturnField("ID");
    list.setFindField("Name");
}

} // namespace

class TestSearchListPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pages_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QVariant>("chosen");
        const QList<std::tuple<const char*, QString, int, QVariant>> cases{
            {"the rest comes by itself", QString(), Qt::Key_End, kRows},
            {"found beyond the first page", "Patient 0400", Qt::Key_Return, 400},
            {"moved past the first page", QString(), Qt::Key_PageDown, QVariant()},
            {"closed without a choice", QString(), Qt::Key_Escape, QVariant()},
        };
        for (const QString& engine : testdb::engines())
            for (const auto& [name, typed, key, chosen] : cases)
                QTest::addRow("%s: %s", qPrintable(engine), name)
                    << engine << typed << key << chosen;
    }
    void pages()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QVariant, chosen);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        c.execute("CREATE TABLE Many (ID INTEGER, Name VARCHAR(20))");
        for (int i = 1; i <= kRows; ++i)
            c.execute("INSERT INTO Many VALUES (?, ?)",
                      {i, QStringLiteral("Patient %1").arg(i, 4, 10, QChar('0'))});
        search::SearchList list;
        list.setConnection(c);
        list.setSQLString("SELECT Name, ID FROM Many WHERE ID > ? ORDER BY ID", {0});
        listNames(list);
        int firstShown = 0;
        int afterKey = 0;
        whenOpen([&](QWidget* dialog) {
            firstShown = listed(dialog);
            auto* find = dialog->findChild<QLineEdit*>("txt_Find");
            if (!typed.isEmpty()) {
                QTest::keyClicks(find, typed);
            } else if (key == Qt::Key_End) {
                // Nothing typed: the rest follows the first page all the same.
                QTRY_COMPARE(listed(dialog), kRows);
                QTest::keyClick(dialog->findChild<QTableView*>("lst_Rows"), Qt::Key_End,
                                Qt::ControlModifier);
                QTest::keyClick(find, Qt::Key_Return);
                return;
            }
            QTest::keyClick(find, Qt::Key(key));
            if (key == Qt::Key_PageDown) {
                QTRY_COMPARE(listed(dialog), kRows);
                afterKey = listed(dialog);
                QTest::keyClick(find, Qt::Key_Escape);
            }
        });
        QCOMPARE(list.showList(), chosen.isValid());
        QVERIFY(firstShown < kRows);
        QCOMPARE(list.selectedValue().toInt(), chosen.toInt());
        if (key == Qt::Key_PageDown)
            QCOMPARE(afterKey, kRows);
    }

    // A key typed while the rest of a long list comes in is answered at once from the
    // database: the list shows the rows it finds in a first stretch of the list, then the rest
    // as they come, in the order of the key, each row once; a row another workstation writes
    // meanwhile is listed when the reading has not passed its place yet.
    void keyWhileTheRestComes_data() { testdb::addEngineRows(); }
    void keyWhileTheRestComes()
    {
        QFETCH(QString, engine);
        constexpr int kMany = 20000;
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fillMany(c, kMany);
        const db::Connection other = t.openAnother();
        search::SearchList list;
        list.setConnection(c);
        list.setSQLString("SELECT Name, ID FROM Many");
        listNames(list);
        int withNine = 0; // the names that hold a 9
        for (int i = 1; i <= kMany; ++i)
            withNine += QString::number(i).contains('9');
        int whenTyped = 0;
        QList<int> found;
        whenOpen([&](QWidget* dialog) {
            auto* find = dialog->findChild<QLineEdit*>("txt_Find");
            QTest::keyClicks(find, "9");
            whenTyped = listed(dialog);
            // Behind the reading and ahead of it.
            other.execute("INSERT INTO Many (ID, Name) VALUES (0, 'Patient 9 first'), "
                          "(?, 'Patient 9 last')",
                          {kMany + 1});
            const QAbstractItemModel* rows = dialog->findChild<QTableView*>("lst_Rows")->model();
            QTRY_COMPARE_WITH_TIMEOUT(rows->rowCount(), withNine + 1, 20000);
            QTest::qWait(50);
            for (int r = 0; r < rows->rowCount(); ++r)
                found << rows->index(r, 1).data().toInt();
            QTest::keyClick(find, Qt::Key_Escape);
        });
        QVERIFY(!list.showList());
        QVERIFY2(whenTyped > 0 && whenTyped < withNine, qPrintable(QString::number(whenTyped)));
        QCOMPARE(found.size(), withNine + 1);
        // Rising keys: in order, none twice.
        QVERIFY(std::adjacent_find(found.begin(), found.end(), std::greater_equal<int>()) ==
                found.end());
        QCOMPARE(found.first(), 9);
        QCOMPARE(found.last(), kMany + 1);
    }

    // A key typed at the first page, while the rest of a long list comes or once it is
    // whole lists the rows that hold the text, each once and in order: no row of the reading
    // the key ended is listed, however far it had come.
    void keyAtAnyPointOfTheReading_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("listedBefore"); // rows listed when the key is typed
        for (const QString& engine : testdb::engines()) {
            QTest::addRow("%s: at the first page", qPrintable(engine)) << engine << 0;
            QTest::addRow("%s: while the rest comes", qPrintable(engine)) << engine << 1000;
            QTest::addRow("%s: once the list is whole", qPrintable(engine)) << engine << kLong;
        }
    }
    void keyAtAnyPointOfTheReading()
    {
        QFETCH(QString, engine);
        QFETCH(int, listedBefore);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fillMany(c, kLong);
        search::SearchList list;
        list.setConnection(c);
        list.setSQLString("SELECT Name, ID FROM Many");
        listNames(list);
        QList<int> withNine;
        for (int i = 1; i <= kLong; ++i)
            if (QString::number(i).contains('9'))
                withNine << i;
        QList<int> found;
        whenOpen([&](QWidget* dialog) {
            if (listedBefore > 0)
                QTRY_VERIFY_WITH_TIMEOUT(listed(dialog) >= listedBefore, 20000);
            auto* find = dialog->findChild<QLineEdit*>("txt_Find");
            QTest::keyClicks(find, "9");
            QTRY_COMPARE_WITH_TIMEOUT(listed(dialog), withNine.size(), 20000);
            QTest::qWait(50);
            found = listedKeys(dialog, 1);
            QTest::keyClick(find, Qt::Key_Escape);
        });
        QVERIFY(!list.showList());
        QCOMPARE(found, withNine);
    }

    // Where the database cannot be opened a second time, the list reads the rest itself,
    // between the user's keys, and comes whole all the same.
    void restWithoutASecondConnection()
    {
        TestDatabase t("sqlite");
        db::Connection& c = t.connection();
        fillMany(c, kRows);
        search::SearchList list;
        list.setConnection(c);
        list.setSQLString("SELECT Name, ID FROM Many");
        listNames(list);
        // The open connection reads on; a new one finds no file.
        const QString path = c.filePath();
        QVERIFY(QFile::rename(path, path + ".away"));
        QList<int> keys;
        whenOpen([&](QWidget* dialog) {
            QTRY_COMPARE_WITH_TIMEOUT(listed(dialog), kRows, 20000);
            keys = listedKeys(dialog, 1);
            QTest::keyClick(dialog->findChild<QLineEdit*>("txt_Find"), Qt::Key_Escape);
        });
        const bool chosen = list.showList();
        QVERIFY(QFile::rename(path + ".away", path));
        QVERIFY(!chosen);
        QList<int> all;
        for (int i = 1; i <= kRows; ++i)
            all << i;
        QCOMPARE(keys, all);
    }

    // A list whose reading fails (a statement the database refuses, or a table another
    // workstation holds locked past the command time-out, at the opening or while the rest
    // comes) leaves the connection as it was: the next save is stored.
    void failureLeavesTheConnectionUsable_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("failure");
        for (const QString& engine : testdb::engines()) {
            QTest::addRow("%s: refused statement", qPrintable(engine)) << engine << "statement";
            if (engine != "postgresql")
                continue; // SQLite serves one workstation
            QTest::addRow("%s: locked at the opening", qPrintable(engine)) << engine << "opening";
            QTest::addRow("%s: locked while the rest comes", qPrintable(engine))
                << engine << "rest";
        }
    }
    void failureLeavesTheConnectionUsable()
    {
        QFETCH(QString, engine);
        QFETCH(QString, failure);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        c.execute("CREATE TABLE Saved (ID INTEGER)");
        fillMany(c, kRows);
        db::Connection other = t.openAnother();
        c.setCommandTimeout(1);
        const auto lock = [&] {
            other.begin();
            other.execute("LOCK TABLE Many IN ACCESS EXCLUSIVE MODE");
        };
        search::SearchList list;
        list.setConnection(c);
        list.setSQLString(failure == "statement" ? "SELECT Name, ID FROM Many WHERE Nothing = ?"
                                                 : "SELECT Name, ID FROM Many",
                          failure == "statement" ? QVariantList{0} : QVariantList{});
        listNames(list);
        testsupport::MessageLog log;
        if (failure == "rest") {
            int shown = 0;
            whenOpen([&](QWidget* dialog) {
                shown = listed(dialog);
                lock();
                QTRY_COMPARE_WITH_TIMEOUT(log.messages.size(), 1, 20000);
                QCOMPARE(listed(dialog), shown); // the rows read so far stay
                QTest::keyClick(dialog->findChild<QLineEdit*>("txt_Find"), Qt::Key_Escape);
            });
            QVERIFY(!list.showList());
            QCOMPARE(log.messages.first().title, QString("Error occured"));
            QVERIFY(shown > 0 && shown < kRows);
        } else {
            if (failure == "opening")
                lock();
            QVERIFY_THROWS_EXCEPTION(db::Error, list.showList());
        }
        if (other.inTransaction())
            other.rollback();
        QVERIFY(!c.inTransaction());
        {
            db::Transaction save(c);
            c.execute("INSERT INTO Saved (ID) VALUES (?)", {1});
            save.commit();
        }
        QCOMPARE(other.execute("SELECT COUNT(*) AS n FROM Saved").integer("n"), 1);
    }
};

QTEST_MAIN(TestSearchListPages)
#include "tst_searchlistpages.moc"
