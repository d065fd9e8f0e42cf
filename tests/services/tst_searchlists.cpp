// The twelve search lists over a small clinic, on every engine: what each lists, what it
// yields, and that closing a list without a choice yields nothing.
#include "core/services/searchlists.h"
#include "support/modal.h"
#include "support/testdb.h"

#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>

using services::SearchListKind;
using testdb::TestDatabase;
using testmodal::whenOpen;

namespace {

// Two rows per register, one of them discontinued; patients and patient-entry vouchers.
void fillClinic(const db::Connection& c)
{
    // Key 2 is the discontinued address. A list that forgot to leave such rows out would show 2
    // rows where lists_data() expects 1. The registers below repeat the pattern, with "Gone" as
    // the row that must not appear.
    c.execute("INSERT INTO AddressInfo (AddressID, AddressCode, Address, Discontinue) VALUES "
              "(1, 1, 'Main Road', 0), (2, 2, 'Old Road', 1)");
    c.execute("INSERT INTO CityInfo (CityID, CityCode, CityName, Discontinue) VALUES "
              "(1, 1, 'Lahore', 0), (2, 2, 'Gone', 1)");
    c.execute("INSERT INTO DepartmentInfo (DepartmentID, DepartmentCode, DepartmentName, "
              "Discontinue) VALUES (1, 1, 'Surgery', 0), (2, 2, 'Gone', 1)");
    c.execute("INSERT INTO DiagnosisInfo (DiagnosisID, DiagnosisCode, Diagnosis, Discontinue) "
              "VALUES (1, 1, 'Fever', 0), (2, 2, 'Gone', 1)");
    c.execute("INSERT INTO OtherDetailInfo (OtherDetailID, OtherDetailCode, OtherDetail, "
              "Discontinue) VALUES (1, 1, 'Diabetes', 0), (2, 2, 'Gone', 1)");
    // The kept dose joins the one already seeded, hence the 2 rows expected of the dose list; key
    // 3 is discontinued and stays out.
    c.execute("INSERT INTO DoseInfo (DoseID, DoseCode, DoseName, Discontinue) VALUES "
              "(2, 2, 'Twice', 0), (3, 3, 'Gone', 1)");
    // Three segments are kept: Rest and Walk in group 2, Fever in group 3. So a list of all groups
    // has 3 rows and one of group 2 has 2. Fever has key 3 but code 1, so a list yielding the code
    // instead of the key is caught.
    c.execute("INSERT INTO SegmentInfo (SegmentID, SegmentCode, SegmentTitle, SegmentGroupID, "
              "Discontinue) VALUES (1, 1, 'Rest', 2, 0), (2, 2, 'Walk', 2, 0), "
              "(3, 1, 'Fever', 3, 0), (4, 3, 'Gone', 2, 1)");
    // Only a discontinued group is added, so the list must still count the six seeded ones.
    c.execute("INSERT INTO SegmentGroupInfo (SegmentGroupID, SegmentGroupCode, SegmentGroup, "
              "Discontinue) VALUES (20, 20, 'Gone', 1)");
    c.execute("INSERT INTO GroupInfo (GroupID, GroupTitle) VALUES (1, 'Pain')");
    // Key 7 and code 70 differ on purpose: the list of codes must yield 70 and the list of titles
    // 7, for the same product.
    c.execute("INSERT INTO ProductsInfo (ProductID, ProductCode, ProductTitle, GroupID, "
              "Discontinue) VALUES (7, 70, 'Panadol', 1, 0), (8, 80, 'Gone', 1, 1)");
    c.execute("INSERT INTO PatientsInfo (PatientID, PatientName, Age) VALUES "
              "(1, 'Ali', 30), (2, 'Sara', 25)");
    // Patient-entry vouchers: one patient twice alike, once older; one without an address
    // row, one without a name.
    const QString voucher = "INSERT INTO Voucher (VoucherNo, PatientName, Age, Gender, FamilyNo, "
                            "AddressID) VALUES (?, ?, ?, ?, ?, ?)";
    // Of these five vouchers the list shows two rows. PE-1 and PE-2 are alike and fold into one,
    // PE-3 differs by its age of 41, PE-4 points to address 99, which has no row, and PE-5 has no
    // name.
    c.execute(voucher, {"PE-1", "Ahmed", 40, "M", 5, 1});
    c.execute(voucher, {"PE-2", "Ahmed", 40, "M", 5, 1});
    c.execute(voucher, {"PE-3", "Ahmed", 41, "M", 5, 1});
    c.execute(voucher, {"PE-4", "Bano", 20, "F", 6, 99});
    c.execute(voucher, {"PE-5", QVariant(), 20, "F", 6, 1});
}

int listed(QWidget* dialog)
{
    // Counts the rows the model holds at this moment; for a list that is still being read that is
    // less than the whole, so callers who need the whole wait for the count.
    return dialog->findChild<QTableView*>("lst_Rows")->model()->rowCount();
}

// What the list handler saw of a list in open(). The row count starts at -1, which no expected
// count equals, so a handler that never ran fails the comparison.
struct Seen
{
    QString title;
    int rows = -1;
    QStringList columns;
    QList<int> widths;
};

} // namespace

// The lists are tested along two paths. With a list handler set, as open() does, the handler gets
// the rows and answers with a choice, and no keys are needed; without one, the list's window opens
// and whenOpen() types into it. Each data row builds its own database, so rows written by one case
// are not met by the next.
class TestSearchLists : public QObject
{
    Q_OBJECT

    std::shared_ptr<Seen> m_seen;

    // Opens a list, choosing the row whose find column holds text.
    QVariant open(const db::Connection& c, SearchListKind kind, const QString& text, int group = 0)
    {
        // A fresh record for each opening, since the handler appends to the columns and widths and
        // would otherwise add to those of an earlier list.
        m_seen = std::make_shared<Seen>();
        // The handler is static and outlives this call, so it captures its own share of the record
        // and keeps it alive until it is replaced or cleared.
        auto seen = m_seen;
        search::SearchList::setListHandler(
            [seen, text](const search::SearchList& list, const db::Recordset& rows) {
                seen->title = list.title();
                seen->rows = rows.recordCount();
                for (const search::Column& col : list.columns()) {
                    seen->columns << col.field;
                    seen->widths << col.width;
                }
                // Finding moves the current row, so the search runs on a clone and leaves the
                // list's own recordset where it was.
                db::Recordset r = rows.clone();
                // The answer is the position of the chosen row, or -1 for no choice. An empty text
                // is tested first, so it never reaches find() and stands for closing the list.
                return text.isEmpty() || !r.find(list.findField(), text) ? -1 : r.position();
            });
        return services::openSearchList(c, kind, nullptr, group);
    }

private Q_SLOTS:
    // Qt Test calls this after each data row. A handler left behind would answer in place of the
    // window that inTheWindow() needs, and the one in patientListLooksAsItsScreen() refers to
    // locals that are gone once that test returns.
    void cleanup() { search::SearchList::setListHandler(nullptr); }

    void lists_data()
    {
        QTest::addColumn<QString>("engine");
        // The kind travels as an int and the tests cast it back to SearchListKind. The columns
        // must be added in the order in which the rows are streamed below.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("choose");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QVariant>("value");
        // One case: the text looked for in the find column, the number of rows listed before
        // anything is typed, and the value the choice yields. An empty text goes with an invalid
        // value.
        struct Row
        {
            const char* name;
            SearchListKind kind;
            int group;
            const char* choose;
            int rows;
            QVariant value;
        };
        // Group 0 asks for segments of all groups, while group 2 narrows them. The voucher
        // patients yield the name itself, not a key, so there the text and the value are the same.
        const QList<Row> rows = {
            {"product codes yield the code", SearchListKind::ProductCodes, 0, "70", 1, 70},
            {"product titles yield the hidden key", SearchListKind::ProductTitles, 0, "Panadol", 1,
             7},
            {"addresses", SearchListKind::Addresses, 0, "Main Road", 1, 1},
            {"cities", SearchListKind::Cities, 0, "Lahore", 1, 1},
            {"departments", SearchListKind::Departments, 0, "Surgery", 1, 1},
            {"diagnoses", SearchListKind::Diagnoses, 0, "Fever", 1, 1},
            {"voucher patients, distinct, with address and name", SearchListKind::VoucherPatients,
             0, "Ahmed", 2, "Ahmed"},
            {"every patient", SearchListKind::Patients, 0, "Sara", 2, 2},
            {"other details", SearchListKind::OtherDetails, 0, "Diabetes", 1, 1},
            {"segment groups (six seeded)", SearchListKind::SegmentGroups, 0, "Advice", 6, 2},
            {"segments of every group", SearchListKind::Segments, 0, "Fever", 3, 3},
            {"segments of one group", SearchListKind::Segments, 2, "Walk", 2, 2},
            {"doses (one seeded)", SearchListKind::Doses, 0, "Twice", 2, 2},
            {"closed without a choice", SearchListKind::Doses, 0, "", 2, QVariant()},
        };
        for (const QString& e : testdb::engines())
            for (const Row& r : rows)
                QTest::addRow("%s: %s", qPrintable(e), r.name)
                    << e << int(r.kind) << r.group << QString(r.choose) << r.rows << r.value;
    }
    void lists()
    {
        QFETCH(QString, engine);
        QFETCH(int, kind);
        QFETCH(int, group);
        QFETCH(QString, choose);
        QFETCH(int, rows);
        QFETCH(QVariant, value);
        TestDatabase t(engine);
        fillClinic(t.connection());
        // The handler fills m_seen during this call, so the count checked next belongs to this
        // list.
        const QVariant chosen = open(t.connection(), SearchListKind(kind), choose, group);
        QCOMPARE(m_seen->rows, rows);
        QCOMPARE(chosen.isValid(), value.isValid());
        // Compared as text, so that 70 matches whether the engine hands back a number or a string.
        if (value.isValid())
            QCOMPARE(chosen.toString(), value.toString());
        else
            QCOMPARE(chosen.toInt(), 0); // nothing chosen reads as "" and 0
    }

    // The same lists in their window, as the user meets them: the typed text finds the row
    // and Enter chooses it; Esc chooses nothing.
    void inTheWindow_data() { lists_data(); }
    void inTheWindow()
    {
        QFETCH(QString, engine);
        QFETCH(int, kind);
        QFETCH(int, group);
        QFETCH(QString, choose);
        QFETCH(QVariant, value);
        TestDatabase t(engine);
        fillClinic(t.connection());
        int found = -1;
        // Must be set up before the list is opened, as that call returns only when the window
        // closes. Both branches therefore end in a key that closes it.
        whenOpen([&](QWidget* dialog) {
            auto* find = dialog->findChild<QLineEdit*>("txt_Find");
            if (choose.isEmpty()) {
                QTest::keyClick(find, Qt::Key_Escape);
                return;
            }
            QTest::keyClicks(find, choose);
            // Counted before Enter, while the window is still there. It stays -1 when the list is
            // closed with Esc, which is why it is checked only for cases that choose a row.
            found = listed(dialog);
            QTest::keyClick(find, Qt::Key_Return);
        });
        const QVariant chosen =
            services::openSearchList(t.connection(), SearchListKind(kind), nullptr, group);
        QCOMPARE(chosen.isValid(), value.isValid());
        QCOMPARE(chosen.toString(), value.toString());
        if (value.isValid())
            QVERIFY(found >= 1);
    }

    // The names typed on the vouchers come a stretch at a time, by name, each distinct row
    // once, however many vouchers repeat it; typing finds among them all.
    void voucherPatientsComeWhole_data() { testdb::addEngineRows(); }
    void voucherPatientsComeWhole()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fillClinic(c);
        constexpr int kNames = 300;
        // One transaction around the 750 inserts (two for each of the 300 names, a third for the
        // 150 even ones) spares a commit for each.
        c.begin();
        const QString voucher = "INSERT INTO Voucher (VoucherNo, PatientName, Age, Gender, "
                                "FamilyNo, AddressID) VALUES (?, ?, ?, 'M', 1, 1)";
        // Numbers run from PE-101 to PE-850, clear of the PE-1 to PE-5 that fillClinic() has
        // written.
        int number = 100;
        // Written from the last name to the first, so a list that merely kept the order of writing
        // would come out reversed and fail the sorting check.
        for (int i = kNames; i > 0; --i) {
            // Each name twice alike, and every other name once more at another age.
            const QString name = QStringLiteral("Patient %1").arg(i, 3, 10, QChar('0'));
            c.execute(voucher, {QStringLiteral("PE-%1").arg(++number), name, 30});
            // The twin differs only in case: "PATIENT 007" and "Patient 007", both aged 30, must
            // give one row.
            c.execute(voucher, {QStringLiteral("PE-%1").arg(++number), name.toUpper(), 30});
            if (i % 2 == 0)
                c.execute(voucher, {QStringLiteral("PE-%1").arg(++number), name, 31});
        }
        c.commit();
        // The small clinic's Ahmed (twice) and Bano (her address is missing: no row).
        const int rows = kNames + kNames / 2 + 2;
        QStringList names, rowsSeen;
        whenOpen([&](QWidget* dialog) {
            const QAbstractItemModel* model = dialog->findChild<QTableView*>("lst_Rows")->model();
            QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), rows, 20000);
            for (int r = 0; r < model->rowCount(); ++r) {
                names << model->index(r, 0).data().toString();
                // Name and second column together tell rows apart: Patient 002 is listed at 30 and
                // at 31. Lower case makes the two spellings of a name equal, so a pair that was
                // not folded shows up as a duplicate in the set below.
                rowsSeen << (names.last() + " " + model->index(r, 1).data().toString()).toLower();
            }
            auto* find = dialog->findChild<QLineEdit*>("txt_Find");
            QTest::keyClicks(find, "ENT 29");
            // The text is found inside the name, whatever its case. It fits Patient 290 to 299, 10
            // rows, and the five even ones again at age 31. The padding to three digits keeps
            // Patient 029 out, as a zero follows the space there.
            QTRY_COMPARE(listed(dialog), 10 + 5);
            QTest::keyClick(find, Qt::Key_Escape);
        });
        QVERIFY(!services::SearchVoucherPatients(c).isValid());
        QCOMPARE(names.size(), rows);
        // Sorted without regard to case, since either spelling of a name may be the one listed.
        QVERIFY(std::is_sorted(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        }));
        QCOMPARE(QSet<QString>(rowsSeen.begin(), rowsSeen.end()).size(), rows);
    }

    // Each stretch of the names typed on the vouchers is read from one index, without the
    // vouchers' rows: on a large clinic, fetching them cost a table page a voucher.
    void voucherPatientsReadFromTheIndex_data() { testdb::addEngineRows(); }
    void voucherPatientsReadFromTheIndex()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        fillClinic(c);
        const services::SearchListConfig config =
            services::searchListConfig(SearchListKind::VoucherPatients);
        // Wraps the list's own statement, so a change to that statement is tested here too. The
        // lower bound is open and the upper closed: a stretch up to "M" and the next one from "M"
        // share no name and skip none.
        const QString stretch = "SELECT * FROM (" + config.sql +
                                ") ListRows WHERE ListRows.PatientName > ? AND "
                                "ListRows.PatientName <= ? ORDER BY ListRows.PatientName";
        QString plan;
        if (engine == "sqlite") {
            db::Recordset rows = c.execute("EXPLAIN QUERY PLAN " + stretch, {"A", "M"});
            for (rows.moveFirst(); !rows.eof(); rows.moveNext())
                plan += rows.text("detail") + '\n';
            // A covering index holds all the columns the query needs, so SQLite does not go to the
            // table. A column added to the list but not to the index would change this line of the
            // plan.
            QVERIFY2(plan.contains("Voucher USING COVERING INDEX ix_Voucher_PatientRows"),
                     qPrintable(plan));
        } else {
            // A small table is read whole; a large one by the index, as here.
            c.begin();
            // SET LOCAL lasts until the transaction ends, so the rollback restores the planner's
            // settings. Bitmap scans are turned off as well because they visit the table's pages.
            c.execute("SET LOCAL enable_seqscan = off");
            c.execute("SET LOCAL enable_bitmapscan = off");
            db::Recordset rows = c.execute("EXPLAIN " + stretch, {"A", "M"});
            c.rollback();
            for (rows.moveFirst(); !rows.eof(); rows.moveNext())
                plan += rows.value(0).toString() + '\n';
            // PostgreSQL folds unquoted names to lower case, hence the comparison without regard
            // to case.
            QVERIFY2(plan.contains("Index Only Scan using ix_voucher_patientrows on voucher",
                                   Qt::CaseInsensitive),
                     qPrintable(plan));
        }
    }

    // The F1 patient list writes in its screen's face, captions its columns in words and
    // leaves the address the room the window has left beside the other columns.
    void patientListLooksAsItsScreen_data() { testdb::addEngineRows(); }
    void patientListLooksAsItsScreen()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        fillClinic(t.connection());
        QWidget screen;
        QFont face = screen.font();
        // The size is set on the parent screen alone, so the list can only match this font by
        // taking it from there.
        face.setPointSize(9);
        screen.setFont(face);
        QFont listed;
        QStringList captions;
        int widths = 0;
        int window = 0;
        // The locals are captured by reference, which holds because the list is opened and
        // answered within this test and cleanup() then drops the handler.
        search::SearchList::setListHandler(
            [&](const search::SearchList& list, const db::Recordset&) {
                listed = list.font();
                window = list.windowWidth();
                for (const search::Column& column : list.columns()) {
                    captions << column.caption;
                    widths += column.width;
                }
                return -1;
            });
        services::SearchPatients(t.connection(), &screen);
        QCOMPARE(listed, face);
        QCOMPARE(captions,
                 (QStringList{"Patient Name", "Patient ID", "Age", "Phone No", "Address"}));
        // A vertical scroll bar's width (about 300 twips) to spare.
        QVERIFY2(widths + 300 < window,
                 qPrintable(QStringLiteral("%1 of %2").arg(widths).arg(window)));
    }

    void configuration()
    {
        const services::SearchListConfig config =
            services::searchListConfig(SearchListKind::ProductTitles);
        QCOMPARE(config.title, QString("Product Titles Search List ..."));
        // Compared to the letter, double spaces and the trailing one included, so even a change of
        // layout in the statement fails here.
        QCOMPARE(config.sql, QString("SELECT  ProductTitle AS Product_Title, ProductCode AS "
                                     "P_Code, ProductID, CategoryTitle AS Category_Title, "
                                     "GroupTitle AS Group_Title From vw_ProductsInfo WHERE "
                                     "Discontinue = 0 "));
        search::SearchList list;
        // An unopened connection is enough, as only the settings of the list are read and it is
        // never shown.
        services::configureSearchList(list, db::Connection(), config);
        QCOMPARE(list.font().pointSize(), 16);
        QCOMPARE(list.windowWidth(), 14750);
        QCOMPARE(list.windowHeight(), 10500);
        QCOMPARE(list.searchType(), 2);
        QCOMPARE(list.returnField(), QString("ProductID"));
        QCOMPARE(list.displayField(), QString("Product_Title"));
        QCOMPARE(list.findField(), QString("Product_Title"));
        QCOMPARE(list.columns().size(), 5);
        // Width 0 hides the third column, in the statement's order ProductID, which is the field
        // the list returns.
        QCOMPARE(list.columns()[2].width, 0);

        const services::SearchListConfig segments =
            services::searchListConfig(SearchListKind::Segments, 5);
        QCOMPARE(segments.params, QVariantList{5});
        // The group is bound as a parameter: the text holds only the placeholder and the 5 is
        // found in params.
        QVERIFY(segments.sql.endsWith(" WHERE Discontinue = 0  And SegmentGroupID = ?"));
    }
};

// Creates the QApplication the windows need and runs the slots. The class is declared in a source
// file, so its generated moc code has to be included after it.
QTEST_MAIN(TestSearchLists)
#include "tst_searchlists.moc"
