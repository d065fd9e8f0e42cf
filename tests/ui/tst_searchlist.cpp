// The search-list control as the user drives it: the list, typing that finds rows, Enter and
// double click to choose, Esc to close without a choice.
#include "platform/search/searchlist.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Runs steps on the list window once it is open (the list is modal).
void whenOpen(std::function<void(QWidget*)> steps)
{
    QTimer::singleShot(0, [steps] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QString("SearchList"));
        steps(dialog);
        // A failed check leaves the list open: close it, so the test ends.
        if (QTest::currentTestFailed() && dialog->isVisible())
            dialog->close();
    });
}

QTableView* rowsOf(QWidget* dialog)
{
    return dialog->findChild<QTableView*>("lst_Rows");
}

} // namespace

class TestSearchList : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    db::Connection m_db;

    // A list as the program's search lists are set: 16 point, 14750 x 10500 twips, columns
    // of (width in twips, field), the first column's field found and shown, the key returned.
    void configure(search::SearchList& list, const QString& sql, const QVariantList& params,
                   const QList<QPair<int, QString>>& columns, const QString& key,
                   int searchType = 2)
    {
        list.setConnection(m_db);
        list.font().setPointSize(16);
        list.setWindowHeight(10500);
        list.setWindowWidth(14750);
        list.setSQLString(sql, params);
        for (const auto& [width, field] : columns)
            list.addColumn(width, field, field);
        list.setReturnField(key);
        list.setDisplayField(columns.first().second);
        list.setFindField(columns.first().second);
        list.setSearchType(searchType);
    }

    void configure(search::SearchList& list, int searchType = 2)
    {
        configure(list, "SELECT DoseName, DoseID, DoseCode FROM Doses WHERE Discontinue = ?", {0},
                  {{7500, "DoseName"}, {0, "DoseID"}, {3000, "DoseCode"}}, "DoseID", searchType);
        list.setTitle("Dose Names Search List ...");
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = db::Connection::openSqlite(m_dir.filePath("s.sqlite"),
                                          db::Connection::OpenMode::Create);
        m_db.execute("CREATE TABLE Doses (DoseID INTEGER, DoseName TEXT, DoseCode INTEGER, "
                     "Discontinue INTEGER)");
        m_db.execute("INSERT INTO Doses VALUES (1, 'Once daily', 10, 0), (2, 'Twice daily', "
                     "20, 0), (3, 'At night', 30, 0), (4, 'Gone', 40, 1)");
    }

    void showsTheRowsAndColumns()
    {
        search::SearchList list;
        configure(list);
        whenOpen([](QWidget* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Dose Names Search List ..."));
            QCOMPARE(dialog->size(), QSize(983, 700));
            QTableView* rows = rowsOf(dialog);
            QCOMPARE(rows->model()->rowCount(), 3); // the bound filter left one out
            QCOMPARE(rows->model()->columnCount(), 3);
            QVERIFY(rows->isColumnHidden(1));
            QCOMPARE(rows->font().pointSize(), 16);
            QTest::keyClick(dialog->findChild<QLineEdit*>("txt_Find"), Qt::Key_Escape);
        });
        QVERIFY(!list.showList());
        // Each showing takes the columns added for it only.
        QVERIFY(list.columns().isEmpty());
    }

    // A patient's texts show whole in the list's 16 point font: each shown column is as wide
    // as its longest text among the rows, and never narrower than designed.
    void columnsFitTheirTexts_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("designed"); // twips
        QTest::newRow("name") << 0 << "Muhammad Abdullah Khan" << 6000;
        QTest::newRow("number") << 1 << "1024" << 1200;
        QTest::newRow("phone") << 3 << "0300-1234567, 042-35761234" << 2200;
        QTest::newRow("address") << 4 << "House 12, Street 4, Gulberg III, Lahore" << 5000;
    }
    void columnsFitTheirTexts()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(int, designed);
        m_db.execute("CREATE TABLE IF NOT EXISTS Patients (PT_ID INTEGER, Patient_Name TEXT, "
                     "Age INTEGER, PhoneNo TEXT, Address TEXT)");
        m_db.execute("DELETE FROM Patients");
        m_db.execute("INSERT INTO Patients VALUES (1024, 'Muhammad Abdullah Khan', 40, "
                     "'0300-1234567, 042-35761234', 'House 12, Street 4, Gulberg III, Lahore'), "
                     "(7, 'Ali', 3, '1', 'Here')");
        search::SearchList list;
        configure(list, "SELECT Patient_Name, PT_ID, Age, PhoneNo, Address FROM Patients", {},
                  {{6000, "Patient_Name"},
                   {1200, "PT_ID"},
                   {600, "Age"},
                   {2200, "PhoneNo"},
                   {5000, "Address"}},
                  "PT_ID");
        whenOpen([&](QWidget* dialog) {
            QTableView* rows = rowsOf(dialog);
            const int width = rows->columnWidth(column);
            QVERIFY2(width > QFontMetrics(rows->font()).horizontalAdvance(text),
                     qPrintable(QString::number(width)));
            QVERIFY(width >= ui::twipsToPixels(designed));
            QTest::keyClick(dialog->findChild<QLineEdit*>("txt_Find"), Qt::Key_Escape);
        });
        QVERIFY(!list.showList());
    }

    void typingFindsAndEnterChooses()
    {
        search::SearchList list;
        configure(list);
        whenOpen([](QWidget* dialog) {
            auto* find = dialog->findChild<QLineEdit*>("txt_Find");
            QTest::keyClicks(find, "DAILY");
            QCOMPARE(rowsOf(dialog)->model()->rowCount(), 2);
            QTest::keyClick(find, Qt::Key_Down); // the list moves while typing goes on
            QTest::keyClick(find, Qt::Key_Return);
        });
        QVERIFY(list.showList());
        QCOMPARE(list.selectedValue().toInt(), 2);
        QCOMPARE(list.selectedValue().toString(), QString("2"));
    }

    void beginsWithSearch()
    {
        search::SearchList list;
        configure(list, 1);
        whenOpen([](QWidget* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>("txt_Find"), "at");
            QCOMPARE(rowsOf(dialog)->model()->rowCount(), 1);
            QTest::keyClick(dialog->findChild<QLineEdit*>("txt_Find"), Qt::Key_Enter);
        });
        QVERIFY(list.showList());
        QCOMPARE(list.selectedValue().toInt(), 3);
    }

    void doubleClickChooses()
    {
        search::SearchList list;
        configure(list);
        whenOpen([](QWidget* dialog) {
            QTableView* rows = rowsOf(dialog);
            const QRect cell = rows->visualRect(rows->model()->index(2, 0));
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, cell.center());
        });
        QVERIFY(list.showList());
        QCOMPARE(list.selectedValue().toInt(), 3);
    }

    // Esc closes without a choice: the value of an earlier choice does not stay.
    void escapeChoosesNothing()
    {
        search::SearchList list;
        configure(list);
        whenOpen([](QWidget* dialog) {
            QTest::keyClick(dialog->findChild<QLineEdit*>("txt_Find"), Qt::Key_Return);
        });
        QVERIFY(list.showList());
        QCOMPARE(list.selectedValue().toInt(), 1);

        configure(list);
        whenOpen([](QWidget* dialog) {
            QTest::keyClick(dialog->findChild<QLineEdit*>("txt_Find"), Qt::Key_Escape);
        });
        QVERIFY(!list.showList());
        QVERIFY(!list.selectedValue().isValid());
        QCOMPARE(list.selectedValue().toString(), QString());
        QCOMPARE(list.selectedValue().toInt(), 0);
    }

    // Enter with no row found chooses nothing and leaves the list open.
    void enterWithNothingFound()
    {
        search::SearchList list;
        configure(list);
        whenOpen([](QWidget* dialog) {
            auto* find = dialog->findChild<QLineEdit*>("txt_Find");
            QTest::keyClicks(find, "zzz");
            QCOMPARE(rowsOf(dialog)->model()->rowCount(), 0);
            QTest::keyClick(find, Qt::Key_Return);
            QVERIFY(dialog->isVisible());
            QTest::keyClick(find, Qt::Key_Escape);
        });
        QVERIFY(!list.showList());
    }

    void failingQueryShowsNothing()
    {
        search::SearchList list;
        configure(list);
        list.setSQLString("SELECT Nothing FROM Nowhere");
        QVERIFY_THROWS_EXCEPTION(db::Error, list.showList());
        QVERIFY(!list.selectedValue().isValid());
    }

    // A list of 100,000 rows finds what is typed among them all and chooses it.
    void manyRows()
    {
        m_db.execute("CREATE TABLE Many (ID INTEGER PRIMARY KEY, Name TEXT)");
        m_db.begin();
        {
            db::Statement insert(m_db, "INSERT INTO Many VALUES (?, ?)");
            for (int i = 1; i <= 100000; ++i)
                insert.run({i, QString("Patient %1").arg(i)});
        }
        m_db.commit();
        search::SearchList list;
        list.setConnection(m_db);
        list.setSQLString("SELECT Name, ID FROM Many");
        list.addColumn(6000, "Name", "Name");
        list.addColumn(1200, "ID", "ID");
        list.setReturnField("ID");
        list.setFindField("Name");
        whenOpen([](QWidget* dialog) {
            auto* find = dialog->findChild<QLineEdit*>("txt_Find");
            QTest::keyClicks(find, "patient 9999");
            // The rows the text finds come in with the rest of the list.
            QTRY_COMPARE_WITH_TIMEOUT(rowsOf(dialog)->model()->rowCount(), 11, 120000);
            QTest::keyClick(find, Qt::Key_Return);
        });
        QVERIFY(list.showList());
        QCOMPARE(list.selectedValue().toInt(), 9999);
    }
};

QTEST_MAIN(TestSearchList)
#include "tst_searchlist.moc"
