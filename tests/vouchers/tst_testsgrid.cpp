// The tests grid of the list-layout prescription screens on its own, in a bare window that keeps
// the program's keyboard conventions: the active tests it lists and the stored values it shows
// on every engine, the top row it scrolls to, the editor's keys as a table, the keys typed on
// the grid, and the values handed to the save.
#include "core/services/formservices.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/gridcelleditor.h"
#include "support/testdb.h"
#include "vouchers/list/testsgrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using core::screens::RecordMode;
using vouchers::TestsGrid;
using vouchers::TestValue;

namespace {

// The tests group and one other group of the seed rows.
constexpr int kTests = 11;
constexpr int kComplaints = 3;

// A clinic with tests, and a window holding the tests grid between a box and the Save button,
// which takes the focus when the editor goes past either end of the grid.
struct Fixture
{
    explicit Fixture(const QString& engine = QStringLiteral("sqlite"))
        : database(std::make_unique<testdb::TestDatabase>(engine))
    {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        tests = new TestsGrid(
            &window, [this] { return database->connection(); }, [this] { return mode; });
        cmd_New = new QPushButton(QStringLiteral("&Save"), &window);
        layout->addWidget(before);
        layout->addWidget(tests->Grid_Prv);
        layout->addWidget(cmd_New);
        QObject::connect(tests, &TestsGrid::passedLastRow, cmd_New,
                         [this] { cmd_New->setFocus(); });
        QObject::connect(tests, &TestsGrid::passedFirstRow, cmd_New,
                         [this] { cmd_New->setFocus(); });
        services::installFormKeys(&window);
        window.resize(420, 360);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    db::Connection& c() { return database->connection(); }

    qint64 addSegment(const QString& title, int group = kTests, int discontinue = 0)
    {
        c().execute(QStringLiteral("INSERT INTO SegmentInfo (SegmentCode, SegmentTitle, "
                                   "SegmentTitleUrdu, SegmentGroupID, Discontinue) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {++lastCode, title, QString(), group, discontinue});
        return c()
            .execute(QStringLiteral("SELECT MAX(SegmentID) AS k FROM SegmentInfo"))
            .integer(QStringLiteral("k"));
    }

    // Tests named "Test 01", "Test 02", ... so that their titles sort as they are numbered.
    void addTests(int count)
    {
        for (int i = 1; i <= count; ++i)
            addSegment(QStringLiteral("Test %1").arg(i, 2, 10, QLatin1Char('0')));
    }

    qint64 addVoucher(const QString& number)
    {
        c().execute(QStringLiteral("INSERT INTO Voucher (VoucherNo, PatientID) VALUES (?, ?)"),
                    {number, 1});
        return c().execute(QStringLiteral("SELECT MAX(VoucherID) AS k FROM Voucher")).integer("k");
    }

    void addLine(qint64 voucher, qint64 segment, const QString& type, const QVariant& value)
    {
        c().execute(QStringLiteral("INSERT INTO VoucherDetails (VoucherID, Type, SegmentID, "
                                   "PatientValue, InOrOut) VALUES (?, ?, ?, ?, ?)"),
                    {voucher, type, segment, value, QStringLiteral("Out")});
    }

    ui::FlexGrid* grid() const { return tests->Grid_Prv; }
    ui::GridCellEditor* editor() const { return tests->txt_Grid; }

    QStringList column(int col) const
    {
        QStringList texts;
        for (int row = 1; row < grid()->rows(); ++row)
            texts << grid()->textMatrix(row, col);
        return texts;
    }

    // A click on a cell as the user makes it.
    void click(int row, int col)
    {
        const QModelIndex cell = grid()->model()->index(row - 1, col);
        grid()->scrollTo(cell);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(cell).center());
    }

    std::unique_ptr<testdb::TestDatabase> database;
    RecordMode mode = core::screens::New;
    int lastCode = 100; // above the seed rows' codes
    QWidget window;
    QLineEdit* before = nullptr;
    TestsGrid* tests = nullptr;
    QPushButton* cmd_New = nullptr;
};

} // namespace

class TestTestsGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsTheActiveTests_data();
    void listsTheActiveTests();
    void showsAStoredVouchersValues_data();
    void showsAStoredVouchersValues();
    void scrollsToTheLastTests_data();
    void scrollsToTheLastTests();
    void editorKeys_data();
    void editorKeys();
    void keysTypedOnTheGrid();
    void valuesForTheSave();
};

void TestTestsGrid::listsTheActiveTests_data()
{
    testdb::addEngineRows();
}

void TestTestsGrid::listsTheActiveTests()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    f.addSegment(QStringLiteral("Urine"));
    f.addSegment(QStringLiteral("blood sugar"));
    f.addSegment(QStringLiteral("X-Ray"), kTests, 1);
    f.addSegment(QStringLiteral("Fever"), kComplaints);
    const qint64 ecg = f.addSegment(QStringLiteral("ECG"));
    f.tests->fill();

    QCOMPARE(f.grid()->cols(), 3);
    QCOMPARE((QStringList{f.grid()->textMatrix(0, 0), f.grid()->textMatrix(0, 1),
                          f.grid()->textMatrix(0, 2)}),
             (QStringList{"ID", "Event...", "Detail Value"}));
    QCOMPARE((QList<int>{f.grid()->colWidth(0), f.grid()->colWidth(1), f.grid()->colWidth(2)}),
             (QList<int>{0, 1500, 2150}));
    for (int col = 0; col < 3; ++col)
        QCOMPARE(f.grid()->colAlignment(col), 1);
    // By title whatever the case; discontinued tests and other groups' segments left out.
    QCOMPARE(f.column(1), (QStringList{"blood sugar", "ECG", "Urine"}));
    QCOMPARE(f.column(0).at(1), QString::number(ecg));
    QCOMPARE(f.column(2), (QStringList{"", "", ""}));
    QVERIFY(f.editor()->isHidden());
}

void TestTestsGrid::showsAStoredVouchersValues_data()
{
    testdb::addEngineRows();
}

void TestTestsGrid::showsAStoredVouchersValues()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    const qint64 sugar = f.addSegment(QStringLiteral("Blood sugar"));
    const qint64 ecg = f.addSegment(QStringLiteral("ECG"));
    const qint64 urine = f.addSegment(QStringLiteral("Urine"));
    const qint64 xray = f.addSegment(QStringLiteral("X-Ray"), kTests, 1);
    const qint64 first = f.addVoucher(QStringLiteral("OA-1"));
    const qint64 shown = f.addVoucher(QStringLiteral("OA-2"));
    f.addLine(first, urine, QStringLiteral("TESTS"), QStringLiteral("of another voucher"));
    f.addLine(shown, sugar, QStringLiteral("TESTS"), QStringLiteral("O'Neil 110"));
    f.addLine(shown, sugar, QStringLiteral("TESTS"), QStringLiteral("a second line"));
    f.addLine(shown, xray, QStringLiteral("TESTS"), QStringLiteral("discontinued"));
    // A test segment stored as another kind of line is no test value.
    f.addLine(shown, ecg, QStringLiteral("ADVISED"), QStringLiteral("advice"));
    f.addLine(shown, urine, QStringLiteral("TESTS"), QVariant());

    f.tests->showValues(qint32(shown));
    QCOMPARE(f.column(1), (QStringList{"Blood sugar", "ECG", "Urine"}));
    QCOMPARE(f.column(2), (QStringList{"O'Neil 110", "", ""}));

    // Every value is dropped when the tests are filled again, and by clear().
    f.tests->fill();
    QCOMPARE(f.column(2), (QStringList{"", "", ""}));
    f.tests->showValues(qint32(first));
    QCOMPARE(f.column(2), (QStringList{"", "", "of another voucher"}));
    f.tests->clear();
    QCOMPARE(f.column(1), (QStringList{"Blood sugar", "ECG", "Urine"}));
    QCOMPARE(f.column(2), (QStringList{"", "", ""}));
}

void TestTestsGrid::scrollsToTheLastTests_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("topRow");
    QTest::newRow("17 tests") << 17 << false << 1;
    QTest::newRow("18 tests") << 18 << false << 2;
    QTest::newRow("20 tests") << 20 << false << 4;
    QTest::newRow("20 tests of a stored voucher") << 20 << true << 4;
}

void TestTestsGrid::scrollsToTheLastTests()
{
    QFETCH(int, count);
    QFETCH(bool, stored);
    QFETCH(int, topRow);
    Fixture f;
    f.addTests(count);
    if (stored)
        f.tests->showValues(qint32(f.addVoucher(QStringLiteral("OA-1"))));
    else
        f.tests->fill();
    QCOMPARE(f.grid()->rows(), count + 1);
    QCOMPARE(f.grid()->topRow(), topRow);
}

void TestTestsGrid::editorKeys_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("row"); // the value clicked, of four tests
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("value"); // the clicked test's value afterwards
    QTest::addColumn<int>("editorRow"); // where the editor is open afterwards; 0 closed
    QTest::addColumn<QString>("focus"); // "editor", "grid" or "save"
    const int neu = core::screens::New;
    const int edit = core::screens::Edit;
    const QString kept = QStringLiteral("stored 2");
    QTest::newRow("Enter") << neu << 2 << "7.5" << int(Qt::Key_Return) << "7.5" << 3 << "editor";
    QTest::newRow("Right") << neu << 2 << "7.5" << int(Qt::Key_Right) << "7.5" << 3 << "editor";
    QTest::newRow("Down") << edit << 2 << "7.5" << int(Qt::Key_Down) << "7.5" << 3 << "editor";
    QTest::newRow("Left") << neu << 2 << "7.5" << int(Qt::Key_Left) << "7.5" << 1 << "editor";
    QTest::newRow("Up") << edit << 2 << "7.5" << int(Qt::Key_Up) << "7.5" << 1 << "editor";
    QTest::newRow("Esc") << neu << 2 << "7.5" << int(Qt::Key_Escape) << kept << 0 << "grid";
    QTest::newRow("Enter on the last test")
        << neu << 4 << "9" << int(Qt::Key_Return) << "9" << 0 << "save";
    QTest::newRow("Down on the last test")
        << neu << 4 << "9" << int(Qt::Key_Down) << "9" << 0 << "save";
    QTest::newRow("Up on the first test")
        << edit << 1 << "1" << int(Qt::Key_Up) << "1" << 0 << "save";
    QTest::newRow("Left on the first test")
        << edit << 1 << "1" << int(Qt::Key_Left) << "1" << 0 << "save";
    QTest::newRow("-5 becomes 0") << neu << 2 << "-5" << int(Qt::Key_Return) << "0" << 3
                                  << "editor";
    QTest::newRow("12 mg stays") << neu << 2 << "12 mg" << int(Qt::Key_Return) << "12 mg" << 3
                                 << "editor";
    QTest::newRow("Positive stays")
        << neu << 2 << "Positive" << int(Qt::Key_Return) << "Positive" << 3 << "editor";
    QTest::newRow("a 101st character refused")
        << neu << 2 << QString(101, QLatin1Char('x')) << int(Qt::Key_Return)
        << QString(100, QLatin1Char('x')) << 3 << "editor";
    QTest::newRow("Browse") << int(core::screens::Browse) << 2 << "7.5" << int(Qt::Key_Return)
                            << kept << 0 << "grid";
}

void TestTestsGrid::editorKeys()
{
    QFETCH(int, mode);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, value);
    QFETCH(int, editorRow);
    QFETCH(QString, focus);
    Fixture f;
    f.addTests(4);
    const qint64 voucher = f.addVoucher(QStringLiteral("OA-1"));
    f.tests->fill(); // the IDs of the tests
    for (int i = 1; i <= 4; ++i)
        f.addLine(voucher, f.grid()->textMatrix(i, 0).toLongLong(), QStringLiteral("TESTS"),
                  QStringLiteral("stored %1").arg(i));
    f.tests->showValues(qint32(voucher));
    f.mode = RecordMode(mode);

    f.click(row, 2);
    if (f.mode == core::screens::Browse) {
        // Nothing opens; what is typed on the grid changes nothing.
        QVERIFY(f.editor()->isHidden());
        QTest::keyClicks(f.grid(), typed);
    } else {
        QVERIFY(f.editor()->isVisible());
        QVERIFY(f.editor()->hasFocus());
        QCOMPARE(f.editor()->selectedText(), QStringLiteral("stored %1").arg(row));
        QTest::keyClicks(f.editor(), typed);
        QTest::keyClick(f.editor(), Qt::Key(key));
    }

    QCOMPARE(f.grid()->textMatrix(row, 2), value);
    // No other test changed.
    for (int other = 1; other <= 4; ++other)
        if (other != row)
            QCOMPARE(f.grid()->textMatrix(other, 2), QStringLiteral("stored %1").arg(other));
    QCOMPARE(f.editor()->isVisible(), editorRow > 0);
    if (editorRow > 0) {
        QCOMPARE(f.grid()->row(), editorRow);
        QCOMPARE(f.editor()->text(), QStringLiteral("stored %1").arg(editorRow));
        QCOMPARE(f.editor()->selectedText(), f.editor()->text());
    }
    QWidget* expected = focus == "editor" ? static_cast<QWidget*>(f.editor())
                        : focus == "grid" ? static_cast<QWidget*>(f.grid())
                                          : static_cast<QWidget*>(f.cmd_New);
    QCOMPARE(QApplication::focusWidget(), expected);
}

void TestTestsGrid::keysTypedOnTheGrid()
{
    Fixture f;
    f.addTests(3);
    f.tests->fill();

    // A title opens nothing; a character typed on a value opens the editor with that
    // character as the value's first, and Enter opens it on the value as it stands.
    f.click(2, 1);
    QVERIFY(f.editor()->isHidden());
    QTest::keyClick(f.grid(), Qt::Key_A);
    QVERIFY(f.editor()->isHidden());
    f.click(2, 2);
    QVERIFY(f.editor()->isVisible());
    QTest::keyClick(f.editor(), Qt::Key_Escape);
    QVERIFY(f.grid()->hasFocus());
    QTest::keyClick(f.grid(), Qt::Key_A);
    QVERIFY(f.editor()->isVisible());
    QCOMPARE(f.editor()->text(), QStringLiteral("a"));
    QTest::keyClick(f.editor(), Qt::Key_Escape);
    QTest::keyClick(f.grid(), Qt::Key_Return);
    QVERIFY(f.editor()->isVisible());
    QVERIFY(f.editor()->hasFocus());
    QCOMPARE(f.grid()->row(), 2);

    // Esc on the grid is the screen's: it opens nothing. With no test nothing opens at all.
    QTest::keyClick(f.editor(), Qt::Key_Escape);
    QTest::keyClick(f.grid(), Qt::Key_Escape);
    QVERIFY(f.editor()->isHidden());
    f.c().execute(QStringLiteral("UPDATE SegmentInfo SET Discontinue = 1"));
    f.tests->fill();
    QCOMPARE(f.grid()->rows(), 1);
    QTest::keyClick(f.grid(), Qt::Key_A);
    f.tests->ShowTestEditor();
    QVERIFY(f.editor()->isHidden());
}

void TestTestsGrid::valuesForTheSave()
{
    Fixture f;
    f.addTests(5);
    f.tests->fill();
    const QStringList ids = f.column(0);
    for (const auto& [row, typed] :
         QList<std::pair<int, QString>>{{1, "  7 "}, {2, "   "}, {4, "O'Neil"}}) {
        f.click(row, 2);
        QTest::keyClicks(f.editor(), typed);
        QTest::keyClick(f.editor(), Qt::Key_Return);
    }
    // An empty value gives no line, a value of blanks an empty one; in grid order, trimmed.
    QCOMPARE(f.tests->values(),
             (QList<TestValue>{
                 {ids[0].toInt(), "7"}, {ids[1].toInt(), ""}, {ids[3].toInt(), "O'Neil"}}));
    f.tests->clear();
    QVERIFY(f.tests->values().isEmpty());
}

QTEST_MAIN(TestTestsGrid)
#include "tst_testsgrid.moc"
