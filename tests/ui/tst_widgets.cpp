// The widgets that stand for the platform's controls: the numeric key rule, the pick list,
// the grid, the date box, the picture box, the check-box list and the twips conversion.
#include "platform/db/connection.h"
#include "platform/ui/checklist.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/numerickeyfilter.h"
#include "platform/ui/optionaldatebox.h"
#include "platform/ui/picturebox.h"
#include "platform/ui/textlimit.h"
#include "platform/ui/twips.h"
#include "support/pictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <functional>

namespace {

// Rows as a pick list gets them: (key, text), two patients of the same name.
db::Recordset patients(db::Connection& c)
{
    return c.execute("SELECT PatientID, PatientName FROM P ORDER BY PatientID");
}

QByteArray pngBytes()
{
    return testpictures::plainPicture(4, 3, Qt::red);
}

} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    db::Connection m_db;

private Q_SLOTS:
    void initTestCase()
    {
        m_db = db::Connection::openSqlite(m_dir.filePath("w.sqlite"),
                                          db::Connection::OpenMode::Create);
        m_db.execute("CREATE TABLE P (PatientID INTEGER, PatientName TEXT)");
        m_db.execute("INSERT INTO P VALUES (1, 'Ali'), (2, 'Sara'), (3, 'Ali'), (4, 'Bilal')");
        // Keys of every kind a pick list meets.
        m_db.execute("CREATE TABLE K (Pos INTEGER, KeyValue TEXT, Title TEXT)");
        m_db.execute("INSERT INTO K VALUES (1, '007', 'Bond'), (2, 'ab-1', 'Lower'), "
                     "(3, '12.50', 'Price'), (4, '9', 'Twin'), (5, '9.0', 'twin')");
    }

    void numericKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("key");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("digit in empty box") << "" << QChar('1') << true;
        QTest::newRow("point after a digit") << "12" << QChar('.') << true;
        QTest::newRow("digit after the point") << "12." << QChar('5') << true;
        QTest::newRow("second point") << "12.5" << QChar('.') << false;
        QTest::newRow("leading point") << "" << QChar('.') << false;
        QTest::newRow("minus") << "" << QChar('-') << false;
        QTest::newRow("minus after digits") << "5" << QChar('-') << false;
        QTest::newRow("plus") << "" << QChar('+') << false;
        QTest::newRow("thousands comma") << "1" << QChar(',') << false;
        QTest::newRow("dollar") << "" << QChar('$') << false;
        QTest::newRow("space") << "1" << QChar(' ') << false;
        QTest::newRow("letter") << "1" << QChar('a') << false;
        QTest::newRow("exponent letter") << "1" << QChar('e') << false;
        QTest::newRow("paste shortcut") << "1" << QChar(22) << false;
        QTest::newRow("backspace") << "abc" << QChar(8) << true;
        QTest::newRow("enter") << "abc" << QChar(13) << true;
        QTest::newRow("digit after a stored sign") << "-5" << QChar('3') << true;
    }
    void numericKeys()
    {
        QFETCH(QString, text);
        QFETCH(QChar, key);
        QFETCH(bool, accepted);
        QCOMPARE(ui::numericKeyAccepted(text, key), accepted);
    }

    void numericBoxTyping()
    {
        QLineEdit box;
        ui::NumericKeyFilter::install(&box);
        QTest::keyClicks(&box, "1a2.5.-6 $,");
        QCOMPARE(box.text(), QString("12.56"));
        // The whole text is tested with the key at its end, wherever the caret is.
        box.setCursorPosition(0);
        QTest::keyClicks(&box, ".");
        QCOMPARE(box.text(), QString("12.56"));
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClick(&box, Qt::Key_End);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), QString("12.5"));
    }

    // Esc types nothing in a number box and goes on to the window, which closes by it.
    void numericBoxPassesEscape()
    {
        QDialog window;
        auto* box = new QLineEdit(&window);
        ui::NumericKeyFilter::install(box);
        window.show();
        box->setFocus();
        QTest::keyClicks(box, "12");
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->text(), QString("12"));
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));
    }

    // A typed letter that the list completes is one change, seen with the completed row: a
    // screen shows the chosen row's record once a key, not the bare letter's state first.
    void pickListKeyIsOneChange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("chosenAtChanges");
        QTest::addColumn<QString>("shown");
        QTest::newRow("completed") << "s" << QList<int>{1} << "sara";
        QTest::newRow("typed as completed") << "bi" << QList<int>{3} << "bilal";
        QTest::newRow("no such row") << "x" << QList<int>{-1} << "x";
    }
    void pickListKeyIsOneChange()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, chosenAtChanges);
        QFETCH(QString, shown);
        ui::DataCombo combo;
        combo.setRows(patients(m_db), "PatientName", "PatientID");
        combo.show();
        combo.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&combo));
        combo.setFocus();
        QList<int> seen;
        connect(&combo, &ui::DataCombo::change, this, [&] { seen << combo.chosenRow(); });
        QTest::keyClicks(&combo, typed);
        QCOMPARE(seen, chosenAtChanges);
        QCOMPARE(combo.text(), shown);
    }

    void pickListChoosesByKeyAndText()
    {
        ui::DataCombo combo;
        QSignalSpy changes(&combo, &ui::DataCombo::change);
        combo.setRows(patients(m_db), "PatientName", "PatientID");
        QCOMPARE(combo.rowCount(), 4);
        QVERIFY(!combo.hasChosenRow());
        QVERIFY(!combo.boundValue().isValid());
        changes.clear();

        // The bound value chooses the row with that key, also given as text.
        combo.setBoundValue("3");
        QCOMPARE(combo.chosenRow(), 2);
        QCOMPARE(combo.text(), QString("Ali"));
        QCOMPARE(combo.boundValue().toInt(), 3);
        QCOMPARE(changes.size(), 1);
        combo.setBoundValue(3); // no change, no event
        QCOMPARE(changes.size(), 1);

        // A key that no row has chooses none and empties the text.
        combo.setBoundValue(0);
        QVERIFY(!combo.hasChosenRow());
        QCOMPARE(combo.text(), QString());
        QCOMPARE(changes.size(), 2);

        // A typed text equal to a row's text chooses it, case-blind; other text none.
        combo.setText("sara");
        QCOMPARE(combo.boundValue().toInt(), 2);
        combo.setText("Sar");
        QVERIFY(!combo.hasChosenRow());
        combo.dropUnmatchedText();
        QCOMPARE(combo.text(), QString());

        // Choosing a row in the list keeps that row among rows of the same text.
        combo.setCurrentIndex(2);
        QCOMPARE(combo.boundValue().toInt(), 3);
        combo.setCurrentIndex(0);
        QCOMPARE(combo.boundValue().toInt(), 1);

        // New rows: nothing chosen, no text.
        combo.clearRows();
        QCOMPARE(combo.rowCount(), 0);
        QVERIFY(!combo.hasChosenRow());
        QCOMPARE(combo.text(), QString());
    }

    // Rows are found through the indexes of the fill: numeric keys by value, other keys and
    // texts case-blind, the first of equal rows.
    void pickListFindsRows_data()
    {
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::newRow("number as stored") << QVariant(7) << QString() << 0;
        QTest::newRow("number with leading zeros") << QVariant("007") << QString() << 0;
        QTest::newRow("number as decimal text") << QVariant("12.5") << QString() << 2;
        QTest::newRow("number with blanks") << QVariant(" 12.50 ") << QString() << 2;
        QTest::newRow("text key in other case") << QVariant("AB-1") << QString() << 1;
        QTest::newRow("first of equal keys") << QVariant(9.0) << QString() << 3;
        QTest::newRow("key no row has") << QVariant(8) << QString() << -1;
        QTest::newRow("text key no row has") << QVariant("ab-2") << QString() << -1;
        QTest::newRow("empty key") << QVariant() << QString() << -1;
        QTest::newRow("text in other case") << QVariant() << QString("BOND") << 0;
        QTest::newRow("first of equal texts") << QVariant() << QString("twin") << 3;
        QTest::newRow("text no row shows") << QVariant() << QString("Bon") << -1;
    }
    void pickListFindsRows()
    {
        QFETCH(QVariant, key);
        QFETCH(QString, text);
        QFETCH(int, row);
        ui::DataCombo combo;
        combo.setRows(m_db.execute("SELECT KeyValue, Title FROM K ORDER BY Pos"), "Title",
                      "KeyValue");
        if (text.isEmpty()) {
            QCOMPARE(combo.rowWithKey(key), row);
            combo.setBoundValue(key);
        } else {
            combo.setText(text);
        }
        QCOMPARE(combo.chosenRow(), row);
    }

    void pickListKeys()
    {
        ui::DataCombo combo;
        combo.setRows(patients(m_db), "PatientName", "PatientID");
        QList<int> down;
        connect(&combo, &ui::DataCombo::keyDown, this, [&](ui::KeyArgs& k) {
            down << k.key;
            if (k.key == Qt::Key_F1) {
                k.handled = true; // as a search list does
                combo.setBoundValue(4);
            }
        });
        connect(&combo, &ui::DataCombo::keyPress, this, [](ui::KeyArgs& k) {
            if (k.text == "x")
                k.text.clear(); // dropped
        });
        // Keys reach the pick list as the focus widget, not its inner line edit.
        combo.show();
        combo.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&combo));
        combo.setFocus();
        QCOMPARE(QApplication::focusWidget(), &combo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(down, QList<int>{Qt::Key_F1});
        QCOMPARE(combo.text(), QString("Bilal"));
        combo.setText(QString());
        QTest::keyClicks(&combo, "Sxara");
        QCOMPARE(combo.boundValue().toInt(), 2);
    }

    void grid()
    {
        ui::FlexGrid grid;
        grid.setCols(3);
        QCOMPARE(grid.rows(), 1);
        grid.setTextMatrix(0, 1, "Code");
        grid.addItem("7\t70\tPanadol");
        grid.addItem("8\t80");
        grid.addItem("9\t90\tBrufen\tignored");
        QCOMPARE(grid.rows(), 4);
        QCOMPARE(grid.textMatrix(0, 1), QString("Code"));
        QCOMPARE(grid.textMatrix(1, 2), QString("Panadol"));
        QCOMPARE(grid.textMatrix(2, 2), QString());
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QString("Code"));

        grid.removeItem(1);
        QCOMPARE(grid.rows(), 3);
        QCOMPARE(grid.textMatrix(1, 0), QString("8"));
        grid.setTextMatrix(2, 2, "Disprin");
        QCOMPARE(grid.textMatrix(2, 2), QString("Disprin"));

        grid.setColWidth(0, 0);
        QVERIFY(grid.isColumnHidden(0));
        QCOMPARE(grid.colWidth(0), 0);
        grid.setColWidth(2, 3000);
        QCOMPARE(grid.columnWidth(2), ui::twipsToPixels(3000));

        // A click on a line makes it the current row.
        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy clicks(&grid, &ui::FlexGrid::click);
        const QRect cell = grid.visualRect(grid.model()->index(1, 1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(grid.row(), 2);
        QCOMPARE(grid.topRow(), 1);

        grid.setRows(1);
        QCOMPARE(grid.rows(), 1);
        QCOMPARE(grid.row(), 0);
        QCOMPARE(grid.textMatrix(0, 1), QString("Code"));
    }

    // A line chosen by the program keeps the current cell on a shown column, so the arrow keys
    // move between lines at once, also when the key column 0 is hidden.
    void gridRowStaysOnAShownColumn()
    {
        ui::FlexGrid grid;
        grid.setCols(3);
        for (const char* line : {"7\tPanadol\t1", "8\tBrufen\t2", "9\tDisprin\t3"})
            grid.addItem(line);
        grid.setColWidth(0, 0);
        grid.setRow(1);
        QCOMPARE(grid.row(), 1);
        QVERIFY(!grid.isColumnHidden(grid.col()));
        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(grid.row(), 2);
        // The column the user moved to stays when the program chooses another line.
        grid.setCol(2);
        grid.setRow(3);
        QCOMPARE(grid.col(), 2);
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(grid.row(), 2);
        // Hiding the current column moves the current cell to a shown one.
        grid.setColWidth(2, 0);
        QCOMPARE(grid.row(), 2);
        QCOMPARE(grid.col(), 1);
    }

    // A column whose lines need more than its set width takes what they need of the room left
    // beside the columns, the shorter needs first; a column that gets no such room shows its
    // whole text on hover. Three columns of 1000 twips (67 px).
    void gridColumnsTakeTheRoomBeside_data()
    {
        QTest::addColumn<int>("gridWidth");
        QTest::addColumn<QStringList>("line");
        QTest::addColumn<QList<bool>>("whole");
        const QString medicine = QStringLiteral("Methotrexate 10mg Tablet");
        const QString address =
            QStringLiteral("House 12, Street 4, Mohallah Islampura, Gujranwala");
        QTest::newRow("short texts")
            << 600 << QStringList{"12", "BD", "10"} << QList<bool>{true, true, true};
        QTest::newRow("room for every text")
            << 700 << QStringList{"12", medicine, address} << QList<bool>{true, true, true};
        QTest::newRow("room for the shorter text")
            << 400 << QStringList{"12", medicine, address} << QList<bool>{true, true, false};
        QTest::newRow("no room beside")
            << 200 << QStringList{"12", medicine, address} << QList<bool>{true, false, false};
    }
    void gridColumnsTakeTheRoomBeside()
    {
        QFETCH(int, gridWidth);
        QFETCH(QStringList, line);
        QFETCH(QList<bool>, whole);
        ui::FlexGrid grid;
        grid.setCols(3);
        for (int col = 0; col < 3; ++col) {
            grid.setTextMatrix(0, col, QString());
            grid.setColWidth(col, 1000);
        }
        grid.resize(gridWidth, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.addItem(line.join('\t'));
        QCoreApplication::processEvents();
        const QFontMetrics metrics(grid.font());
        int used = 0;
        for (int col = 0; col < 3; ++col) {
            const int width = grid.columnWidth(col);
            used += width;
            QVERIFY(width >= ui::twipsToPixels(1000));
            const bool shown = width >= metrics.horizontalAdvance(line[col]) + 8;
            QVERIFY2(shown == whole[col],
                     qPrintable(QStringLiteral("column %1: %2 px for %3 px")
                                    .arg(col)
                                    .arg(width)
                                    .arg(metrics.horizontalAdvance(line[col]))));
            // Hovering a cut cell shows its whole text; a whole one shows nothing.
            const QRect cell = grid.visualRect(grid.model()->index(0, col));
            QToolTip::hideText();
            QHelpEvent hover(QEvent::ToolTip, cell.center(),
                             grid.viewport()->mapToGlobal(cell.center()));
            QCoreApplication::sendEvent(grid.viewport(), &hover);
            QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(),
                     whole[col] ? QString() : line[col]);
        }
        // The room is left unused only when every text is whole.
        if (whole.contains(false))
            QVERIFY2(used >= grid.viewport()->width() - 1 || used > 3 * ui::twipsToPixels(1000),
                     qPrintable(QString::number(used)));
        // A column given a smaller width again, or its long text taken out, goes back to it.
        grid.removeItem(1);
        QCoreApplication::processEvents();
        for (int col = 0; col < 3; ++col)
            QCOMPARE(grid.columnWidth(col), ui::twipsToPixels(1000));
    }

    // A grid that lends spare width: with no room left beside its columns, a column whose
    // caption and texts need less than its set width lends the rest to a cut text, keeps its
    // caption whole, and takes its set width back once the cut text is gone. Columns "No",
    // "Title" and "Days" of 1000 twips (67 px) in a grid just as wide.
    void gridColumnsLendSpareWidth_data()
    {
        QTest::addColumn<QStringList>("line");
        QTest::addColumn<bool>("titleWhole");
        QTest::newRow("short title") << QStringList{"1", "Panadol", "5"} << true;
        QTest::newRow("title that the spare width shows")
            << QStringList{"1", "Methotrexate 10mg", "5"} << true;
        QTest::newRow("title longer than all the spare width")
            << QStringList{"1", "Methotrexate 10mg Tablet twice a day after meals", "5"} << false;
        QTest::newRow("too little spare width")
            << QStringList{"1234567", "Methotrexate 10mg", "14 days"} << false;
    }
    void gridColumnsLendSpareWidth()
    {
        QFETCH(QStringList, line);
        QFETCH(bool, titleWhole);
        ui::FlexGrid grid;
        grid.setLendsSpareWidth(true);
        grid.setCols(3);
        const QStringList captions{"No", "Title", "Days"};
        for (int col = 0; col < 3; ++col) {
            grid.setTextMatrix(0, col, captions[col]);
            grid.setColWidth(col, 1000);
        }
        grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid.resize(3 * ui::twipsToPixels(1000) + 2 * grid.frameWidth(), 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.addItem(line.join('\t'));
        QCoreApplication::processEvents();
        const QFontMetrics metrics(grid.font());
        const QFontMetrics captionMetrics(grid.horizontalHeader()->font());
        int used = 0;
        for (int col = 0; col < 3; ++col) {
            used += grid.columnWidth(col);
            QVERIFY2(grid.columnWidth(col) >= captionMetrics.horizontalAdvance(captions[col]),
                     qPrintable(captions[col]));
            if (col != 1)
                QVERIFY2(grid.columnWidth(col) >= metrics.horizontalAdvance(line[col]),
                         qPrintable(line[col]));
        }
        QVERIFY2(used <= grid.viewport()->width(), qPrintable(QString::number(used)));
        const bool whole = grid.columnWidth(1) >= metrics.horizontalAdvance(line[1]) + 8;
        QVERIFY2(whole == titleWhole, qPrintable(QStringLiteral("%1 px for %2 px")
                                                     .arg(grid.columnWidth(1))
                                                     .arg(metrics.horizontalAdvance(line[1]))));
        // A cut title shows whole on hover.
        const QRect cell = grid.visualRect(grid.model()->index(0, 1));
        QToolTip::hideText();
        QHelpEvent hover(QEvent::ToolTip, cell.center(),
                         grid.viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(grid.viewport(), &hover);
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(),
                 titleWhole ? QString() : line[1]);
        // Without the long text every column has its set width again.
        grid.removeItem(1);
        QCoreApplication::processEvents();
        for (int col = 0; col < 3; ++col)
            QCOMPARE(grid.columnWidth(col), ui::twipsToPixels(1000));
    }

    // setTopRow scrolls a line to the top right after the lines are added, also when the
    // first columns (a key) are hidden.
    void gridTopRow_data()
    {
        QTest::addColumn<int>("hiddenColumns");
        QTest::newRow("all columns shown") << 0;
        QTest::newRow("key column hidden") << 1;
        QTest::newRow("two columns hidden") << 2;
    }

    void gridTopRow()
    {
        QFETCH(int, hiddenColumns);
        ui::FlexGrid grid;
        grid.setCols(3);
        for (int c = 0; c < hiddenColumns; ++c)
            grid.setColWidth(c, 0);
        grid.resize(400, 150);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        for (int line = 1; line <= 30; ++line)
            grid.addItem(QString("%1\tLine %1\t%1").arg(line));
        grid.setTopRow(20);
        QCOMPARE(grid.topRow(), 20);
        grid.setTopRow(3);
        QCOMPARE(grid.topRow(), 3);
        // A line outside the grid scrolls nothing.
        grid.setTopRow(31);
        QCOMPARE(grid.topRow(), 3);
    }

    // A several-line box keeps its longest length as a one-line box does: what is typed or
    // pasted beyond it is dropped where it went in, the rest of the text stays.
    void severalLinesLimit_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("typed at the end") << "abcdefg" << 7 << "xy"
                                          << "abcdefgx";
        QTest::newRow("typed into the middle of a full box") << "abcdefgh" << 2 << "x"
                                                             << "abcdefgh";
        QTest::newRow("pasted, the part that fits") << "abcde" << 2 << "vwxyz"
                                                    << "abvwxcde";
        // 😀 is one character of two UTF-16 units: it goes whole or not at all.
        QTest::newRow("a two-unit character at the end")
            << "abcdef" << 6 << QString::fromUtf8("g😀") << "abcdefg";
        QTest::newRow("a two-unit character in what is pasted")
            << "abcdef" << 6 << QString::fromUtf8("x😀y") << "abcdefx";
        QTest::newRow("a two-unit character that fits")
            << "abcde" << 5 << QString::fromUtf8("😀yz") << QString::fromUtf8("abcde😀y");
    }

    // Text that reaches a box by a paste (Ctrl+V, Shift+Insert, the box's menu), a drop or an
    // input method loses its NUL and other control characters and keeps the rest; a
    // several-line box keeps the line breaks. A one-line box takes whole characters only.
    void pastedText_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        struct Case
        {
            const char* name;
            QString pasted;
            QString oneLine;
            QString severalLines;
        };
        const QList<Case> cases = {
            {"NUL in a name", QStringLiteral("Ali\u0000 Khan"), "Ali Khan", "Ali Khan"},
            {"tab and bell", "A\tB\aC", "ABC", "ABC"},
            {"line breaks", "one\r\ntwo\nthree\rfour", "onetwothreefour", "one\ntwo\nthree\nfour"},
            {"DEL and a C1 control", QStringLiteral("x\u0085y\u007fz"), "xyz", "xyz"},
            {"nothing but controls", QStringLiteral("\u0000\u0001\u001b"), "", ""},
            {"clean text as it is", QStringLiteral("Dr. Özkan, 5 µg – ڈاکٹر"),
             QStringLiteral("Dr. Özkan, 5 µg – ڈاکٹر"), QStringLiteral("Dr. Özkan, 5 µg – ڈاکٹر")},
        };
        const QStringList ways = {"Ctrl+V", "Shift+Insert", "menu", "drop", "input method"};
        for (const char* box : {"one-line", "several-line", "pick list"}) {
            const bool several = qstrcmp(box, "several-line") == 0;
            for (const QString& way : ways)
                for (const Case& c : cases) {
                    // Every case by the keys; the other ways with the commonest faults.
                    if (way != "Ctrl+V" && c.name != QByteArray("NUL in a name") &&
                        c.name != QByteArray("line breaks"))
                        continue;
                    QTest::addRow("%s, %s, %s", box, qPrintable(way), c.name)
                        << box << way << c.pasted << (several ? c.severalLines : c.oneLine);
                }
        }
    }
    void pastedText()
    {
        QFETCH(QString, box);
        QFETCH(QString, way);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        ui::keepControlCharactersOut();
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QWidget* control = nullptr; // what takes the keys and the input method
        QWidget* surface = nullptr; // what takes the mouse, drops and the menu
        std::function<QString()> text;
        if (box == "one-line") {
            auto* line = new QLineEdit(&window);
            control = surface = line;
            text = [line] { return line->text(); };
        } else if (box == "several-line") {
            auto* plain = new QPlainTextEdit(&window);
            control = plain;
            surface = plain->viewport();
            text = [plain] { return plain->toPlainText(); };
        } else {
            auto* pick = new QComboBox(&window);
            pick->setEditable(true);
            control = pick;
            surface = pick->lineEdit();
            text = [pick] { return pick->lineEdit()->text(); };
        }
        layout->addWidget(control);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        control->setFocus();
        QApplication::clipboard()->setText(pasted);

        const QPoint middle = surface->rect().center();
        if (way == "Ctrl+V") {
            QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
        } else if (way == "Shift+Insert") {
            QTest::keyClick(control, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (way == "menu") {
            QContextMenuEvent event(QContextMenuEvent::Mouse, middle, surface->mapToGlobal(middle));
            QApplication::sendEvent(surface, &event);
            QMenu* menu = nullptr;
            QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
            QAction* paste = nullptr;
            for (QAction* action : menu->actions())
                if (action->text().startsWith("&Paste"))
                    paste = action;
            QVERIFY(paste);
            paste->trigger();
            menu->close();
        } else if (way == "drop") {
            QMimeData data;
            data.setText(pasted);
            QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(surface, &enter);
            QDropEvent event(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(surface, &event);
        } else {
            QInputMethodEvent event;
            event.setCommitString(pasted);
            QApplication::sendEvent(control, &event);
        }
        QCOMPARE(text(), kept);
    }

    // A one-line box full to all but one unit takes no half of a two-unit character.
    void pastedIntoAlmostFullBox_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Ctrl+V") << "Ctrl+V";
        QTest::newRow("input method") << "input method";
    }
    void pastedIntoAlmostFullBox()
    {
        QFETCH(QString, way);
        ui::keepControlCharactersOut();
        QLineEdit box;
        box.setMaxLength(5);
        box.setText("abcd");
        box.end(false);
        const QString pasted = QString::fromUtf8("😀");
        if (way == "Ctrl+V") {
            QApplication::clipboard()->setText(pasted);
            QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        } else {
            QInputMethodEvent event;
            event.setCommitString(pasted);
            QApplication::sendEvent(&box, &event);
        }
        QCOMPARE(box.text(), QString("abcd"));
    }
    void severalLinesLimit()
    {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QPlainTextEdit box;
        ui::limitLength(&box, 8);
        box.setPlainText(before);
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(caret);
        box.setTextCursor(cursor);
        box.insertPlainText(typed);
        QCOMPARE(box.toPlainText(), after);
        QCOMPARE(box.textCursor().position(), caret + int(after.size() - before.size()));
    }

    // A box without the focus shows the start of a text too long for it, whether the program
    // set the text or the user typed it and went on with Tab; the box with the focus shows
    // where the user types.
    void boxShowsTheStartOfItsText_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("start");
        QTest::newRow("set by the program") << "set" << true;
        QTest::newRow("typed, then Tab") << "typed" << true;
        QTest::newRow("typed, still in the box") << "typing" << false;
    }
    void boxShowsTheStartOfItsText()
    {
        QFETCH(QString, how);
        QFETCH(bool, start);
        const QString address = QStringLiteral("House 12, Mohallah Islampura, Jail Road, Lahore");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* box = new QLineEdit(&window);
        auto* next = new QLineEdit(&window);
        auto* firstWord = new QLineEdit(QStringLiteral("House"), &window);
        for (QLineEdit* each : {box, next, firstWord}) {
            each->setFixedWidth(120);
            layout->addWidget(each);
        }
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (how == "set") {
            next->setFocus();
            box->setText(address);
        } else {
            box->setFocus();
            QTest::keyClicks(box, address);
            if (how == "typed")
                QTest::keyClick(box, Qt::Key_Tab);
        }
        QCOMPARE(box->text(), address);
        QCOMPARE(box->hasFocus(), !start);
        // The room of the first word looks as in a box that holds only that word.
        const int room = QFontMetrics(box->font()).horizontalAdvance(QStringLiteral("House"));
        const QRect part(0, 0, room, box->height());
        const QImage shown = box->grab().toImage().copy(part);
        QCOMPARE(shown == firstWord->grab().toImage().copy(part), start);
        if (!start)
            QCOMPARE(box->cursorPosition(), int(address.size()));
    }

    // Keys reach the box that has its window's focus also while another window is the active
    // one (a desktop without a window manager): each goes where the caret is, so a password
    // typed there is kept as typed, not backwards. A pick list types into its edit line.
    void typedWhileAnotherWindowIsActive_data()
    {
        QTest::addColumn<bool>("pickList");
        QTest::newRow("password box") << false;
        QTest::newRow("pick list") << true;
    }
    void typedWhileAnotherWindowIsActive()
    {
        QFETCH(bool, pickList);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QWidget* typedInto = nullptr;
        QLineEdit* box = nullptr;
        if (pickList) {
            auto* list = new QComboBox(&window);
            list->setEditable(true);
            typedInto = list;
            box = list->lineEdit();
        } else {
            box = new QLineEdit(&window);
            box->setEchoMode(QLineEdit::Password);
            typedInto = box;
        }
        layout->addWidget(typedInto);
        layout->addWidget(new QLineEdit(&window));
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        typedInto->setFocus();
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!box->hasFocus());
        const QString typed = QStringLiteral("clinicpass");
        for (const QChar key : typed) {
            QTest::keyClick(typedInto, key.toLatin1());
            box->grab(); // painted between the keys, as on a screen
        }
        QCOMPARE(box->text(), typed);
    }

    void dateBox()
    {
        QLocale::setDefault(QLocale(QLocale::German));
        ui::DateBox box(QDate(2011, 6, 9));
        QCOMPARE(box.text(), QString("09-Jun-2011"));
        QLocale::setDefault(QLocale::c());
    }

    // Unticked, the box holds no date and keeps the last one on view; the Space key, a click on
    // the tick or a changed date makes the shown date its value again.
    void optionalDateBox()
    {
        ui::OptionalDateBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.value(), QDate::currentDate());
        QSignalSpy changed(&box, &ui::OptionalDateBox::valueChanged);

        box.setValue(QDate(2011, 6, 9));
        box.setValue(QDate());
        QVERIFY(!box.hasDate());
        QCOMPARE(box.value(), QDate());
        QCOMPARE(box.text(), QString("09-Jun-2011"));
        QCOMPARE(changed.count(), 0);

        QTest::keyClick(&box, Qt::Key_Space);
        QCOMPARE(box.value(), QDate(2011, 6, 9));
        QTest::keyClick(&box, Qt::Key_Space);
        QCOMPARE(box.value(), QDate());
        QCOMPARE(changed.count(), 2);

        box.setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(&box, Qt::Key_Up);
        QCOMPARE(box.value(), QDate(2011, 6, 10));

        QCheckBox* tick = box.findChild<QCheckBox*>();
        QTest::mouseClick(tick, Qt::LeftButton);
        QVERIFY(!box.hasDate());
        QTest::mouseClick(tick, Qt::LeftButton);
        QCOMPARE(box.value(), QDate(2011, 6, 10));
    }

    void pictureBox()
    {
        QTemporaryDir dir;
        const QString picture = dir.filePath("a.png");
        const QString notPicture = dir.filePath("b.jpg");
        QFile f(picture);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pngBytes());
        f.close();
        QFile g(notPicture);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write("not a picture at all");
        g.close();

        ui::PictureBox box;
        QVERIFY(box.loadFile(picture));
        QVERIFY(box.hasPicture());
        QCOMPARE(box.bytes(), pngBytes());
        QCOMPARE(box.image().size(), QSize(4, 3));
        // A file that is no picture is refused; the box keeps its picture.
        QVERIFY(!box.loadFile(notPicture));
        QCOMPARE(box.errorString(), QString("Invalid picture"));
        QCOMPARE(box.bytes(), pngBytes());
        QVERIFY(!box.loadFile(dir.filePath("missing.jpg")));
        QVERIFY(!box.loadBytes("junk"));
        QVERIFY(box.loadBytes(QByteArray()));
        QVERIFY(!box.hasPicture());
    }

    // Enabled or locked, the box shows the picture in its own colours.
    void pictureBoxColours_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled") << true;
        QTest::newRow("locked") << false;
    }
    void pictureBoxColours()
    {
        QFETCH(bool, enabled);
        ui::PictureBox box;
        box.resize(40, 30);
        QVERIFY(box.loadBytes(pngBytes()));
        box.setEnabled(enabled);
        const QImage shown = box.grab().toImage();
        QCOMPARE(shown.pixelColor(20, 15), QColor(Qt::red));
    }

    // Entries with their keys, ticked by key (several at once, the same key twice), read back
    // in list order whatever order they were ticked in; the user's space bar and click tick.
    void checkList()
    {
        ui::CheckList list;
        QSignalSpy ticks(&list, &ui::CheckList::tickChanged);
        list.addEntry("Fever", 7);
        list.addEntry("Cough", 3);
        list.addEntry("Pain", 9);
        list.addEntry("Cough again", 3);
        QCOMPARE(list.count(), 4);
        QCOMPARE(list.itemData(2).toInt(), 9);
        QVERIFY(list.tickedRows().isEmpty());

        QCOMPARE(list.tickByItemData(9), 1);
        QCOMPARE(list.tickByItemData(3), 2);
        QCOMPARE(list.tickByItemData(42), 0);
        QCOMPARE(list.tickedRows(), (QList<int>{1, 2, 3}));
        QCOMPARE(list.tickedItemData(), (QVariantList{3, 9, 3}));
        QCOMPARE(list.tickedTexts(), (QStringList{"Cough", "Pain", "Cough again"}));
        QCOMPARE(ticks.count(), 0); // the program's ticks are no user's

        list.untickAll();
        QVERIFY(list.tickedRows().isEmpty());

        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setFocus();
        list.setCurrentRow(0);
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(list.tickedItemData(), (QVariantList{7}));
        QCOMPARE(ticks.count(), 1);
        QCOMPARE(ticks.last().first().toInt(), 0);
        QTest::keyClick(&list, Qt::Key_Space);
        QVERIFY(!list.isTicked(0));
        QCOMPARE(ticks.count(), 2);
    }

    // Urdu entries read in the Urdu face, right to left; other lists keep the program's own.
    void checkListScript()
    {
        ui::CheckList urdu(nullptr, ui::CheckList::Script::Urdu);
        QCOMPARE(urdu.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(urdu.font().families().value(0), QStringLiteral("Noto Nastaliq Urdu"));
        urdu.addEntry(QString::fromUtf8("\u062f\u0648\u062f\u06be"), 1);
        QCOMPARE(urdu.item(0)->text(), QString::fromUtf8("\u062f\u0648\u062f\u06be"));
        ui::CheckList latin;
        QCOMPARE(latin.layoutDirection(), QApplication::layoutDirection());
        QVERIFY(latin.font().families().value(0) != QStringLiteral("Noto Nastaliq Urdu"));
    }

    // A check list of long entries in the program's own face shows each whole: an entry wider
    // than the list goes on over more lines, and nothing lies beyond the list's right edge. A
    // list fitted to its longest usual entry shows that entry on one line.
    void checkListShowsLongEntriesWhole()
    {
        ui::CheckList list;
        const QString longest = QStringLiteral("Prolapsed Intervertebral Disc");
        ui::fitWidthTo(&list, longest);
        QCOMPARE(ui::longestText(&list), longest);
        list.addEntry(longest, 1);
        list.addEntry(QStringLiteral("Rheumatoid Arthritis With Vasculitis Of Both Hands"), 2);
        list.resize(list.minimumWidth(), 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCoreApplication::processEvents();
        const QFontMetrics metrics(list.font());
        const QRect first = list.visualItemRect(list.item(0));
        QVERIFY2(first.height() < 2 * metrics.lineSpacing(),
                 qPrintable(QString::number(first.height())));
        const QRect second = list.visualItemRect(list.item(1));
        QVERIFY2(second.height() >= 2 * metrics.lineSpacing(),
                 qPrintable(QString::number(second.height())));
        for (const QRect& entry : {first, second})
            QVERIFY(entry.right() < list.viewport()->width());
        QCOMPARE(list.horizontalScrollBar()->maximum(), 0);
    }

    // Each entry is measured once for the width it is laid out in: a narrower list wraps a long
    // Urdu entry over more lines, a larger face makes every entry taller, and a tick changes
    // no entry's place.
    void checkListSizesFollowWidthAndFont()
    {
        ui::CheckList urdu(nullptr, ui::CheckList::Script::Urdu);
        const QString word = QString::fromUtf8("\u062f\u0648\u062f\u06be ");
        urdu.addEntry(word.repeated(12).trimmed(), 1);
        urdu.addEntry(word.trimmed(), 2);
        urdu.resize(700, 300);
        urdu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&urdu));
        const auto height = [&urdu](int row) {
            QCoreApplication::processEvents();
            urdu.doItemsLayout();
            return urdu.visualRect(urdu.model()->index(row, 0)).height();
        };
        const int wide = height(0);
        const int shortEntry = height(1);

        urdu.setTicked(0, true);
        QCOMPARE(height(0), wide);

        urdu.resize(160, 300);
        const int narrow = height(0);
        QVERIFY2(narrow > wide, qPrintable(QStringLiteral("%1 <= %2").arg(narrow).arg(wide)));
        QCOMPARE(height(1), shortEntry);

        urdu.resize(700, 300);
        QCOMPARE(height(0), wide);

        QFont larger = urdu.font();
        larger.setPointSizeF(larger.pointSizeF() * 2);
        urdu.setFont(larger);
        QVERIFY(height(1) > shortEntry);
    }

    void twips_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("one pixel") << 15 << 1;
        QTest::newRow("rounds") << 7000 << 467;
        QTest::newRow("window width") << 14750 << 983;
        QTest::newRow("negative") << -150 << -10;
    }
    void twips()
    {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(ui::twipsToPixels(twips), pixels);
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
