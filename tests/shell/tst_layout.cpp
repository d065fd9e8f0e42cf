// Every screen of the program inside the main window: at its minimum size nothing overlaps,
// a main window smaller than a screen scrolls it, locked boxes stay readable, and a screen
// without a maximise box opens as a normal window also beside maximised ones.
#include "core/screenregistry.h"
#include "program.h"
#include "registers/fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>

namespace {

// The controls the user sees and works: a compound control (a status bar with its panels)
// counts once.
bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QTabBar*>(w) || qobject_cast<const QStatusBar*>(w);
}

QList<QWidget*> visibleControls(QWidget* screen)
{
    QList<QWidget*> controls;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(screen) || !isControl(w))
            continue;
        bool inner = false;
        for (QWidget* a = w->parentWidget(); a && a != screen; a = a->parentWidget())
            inner = inner || isControl(a) || qobject_cast<QAbstractSpinBox*>(a);
        if (!inner)
            controls << w;
    }
    return controls;
}

QRect placeIn(const QWidget* w, const QWidget* screen)
{
    return QRect(w->mapTo(screen, QPoint(0, 0)), w->size());
}

QString nameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

QStringList allScreens()
{
    programtest::Program::registerScreens();
    return core::registeredScreens();
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A child window made smaller than any screen keeps the least size its screen's layout
    // needs, so every control lies inside the screen clear of the others; a main window too
    // small for it scrolls its work area over the whole window.
    void screensKeepTheirLeastSize_data() { addScreenRows(); }
    void screensKeepTheirLeastSize()
    {
        QFETCH(QString, screen);
        programtest::Program program(QSize(640, 480));
        QWidget* w = program.openOrSkip(screen);
        if (!w)
            return;
        QMdiSubWindow* window = program.windowOf(w);
        window->resize(200, 150);
        QCoreApplication::processEvents();
        const QStringList faults = overlaps(w);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(", ")));
        QVERIFY2(reachable(program.main->mdiArea(), window), qPrintable(screen));
    }

    // Opened in the main window of a 1280 x 1024 display, a screen's window is no wider than
    // the work area, so nothing of it lies beyond the right edge.
    void screensFitTheUsualDisplay_data() { addScreenRows(); }
    void screensFitTheUsualDisplay()
    {
        QFETCH(QString, screen);
        programtest::Program program(QSize(1280, 1024));
        QWidget* w = program.openOrSkip(screen);
        if (!w)
            return;
        const QMdiSubWindow* window = program.windowOf(w);
        const int room = program.main->mdiArea()->viewport()->width();
        QVERIFY2(window->width() <= room,
                 qPrintable(QStringLiteral("%1 px wide in %2 px").arg(window->width()).arg(room)));
    }

    // Tiled in a main window of 1000 x 768, the windows lie clear of one another, each at least
    // its screen's least size, and the work area scrolls to every one of them.
    void tiledWindowsStayReachable_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("horizontal") << "mnuwinhorizontal";
        QTest::newRow("vertical") << "mnuwinvertical";
    }
    void tiledWindowsStayReachable()
    {
        QFETCH(QString, command);
        programtest::Program program(QSize(1000, 768));
        const QStringList names{"frm_OAVoucher", "frm_CityInfo", "frm_SegmentsInfo"};
        for (const QString& name : names)
            QVERIFY(program.open(name));
        program.main->dispatchMenuKey(command);
        QCoreApplication::processEvents();
        QList<QMdiSubWindow*> windows;
        for (const QString& name : names)
            windows << program.windowOf(program.main->screen(name));
        for (int i = 0; i < windows.size(); ++i) {
            QMdiSubWindow* window = windows[i];
            QVERIFY2(!window->isMaximized(), qPrintable(names[i]));
            QVERIFY2(reachable(program.main->mdiArea(), window), qPrintable(names[i]));
            const QStringList faults = overlaps(window->widget());
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(", ")));
            for (int j = i + 1; j < windows.size(); ++j)
                QVERIFY2(!window->geometry().intersects(windows[j]->geometry()),
                         qPrintable(names[i] + " over " + names[j]));
        }
    }

    // A screen without a maximise box opens as a normal window with its title bar, also while
    // the other windows are maximised.
    void fixedScreenBesideMaximisedWindows_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("register") << "frm_CityInfo";
        QTest::newRow("grouped register") << "frm_SegmentsInfo";
    }
    void fixedScreenBesideMaximisedWindows()
    {
        QFETCH(QString, screen);
        programtest::Program program;
        QWidget* voucher = program.open(QStringLiteral("frm_OAVoucher"));
        program.windowOf(voucher)->showMaximized();
        QWidget* w = program.open(screen);
        QMdiSubWindow* window = program.windowOf(w);
        QTRY_VERIFY(!window->isMaximized());
        QCOMPARE(w->size(), w->sizeHint());
        QVERIFY(program.main->mdiArea()->viewport()->rect().contains(window->geometry()));
    }

    // Locked boxes (Browse) show their text dark on the disabled background.
    void lockedBoxesAreReadable_data() { addScreenRows(); }
    void lockedBoxesAreReadable()
    {
        QFETCH(QString, screen);
        programtest::Program program;
        QWidget* w = program.openOrSkip(screen);
        if (!w)
            return;
        const QList<QWidget*> boxes = w->findChildren<QWidget*>();
        for (QWidget* box : boxes) {
            if (!qobject_cast<QLineEdit*>(box) && !qobject_cast<QPlainTextEdit*>(box))
                continue;
            const QColor text = box->palette().color(QPalette::Disabled, QPalette::Text);
            QVERIFY2(text.lightness() < 100, qPrintable(nameOf(box)));
        }
    }

    // The users and groups windows tell a saved row in a calm colour, a problem in red.
    void messageLineColours_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("confirm"); // the repeated password; empty for the groups
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("red");
        QTest::newRow("group saved") << "groups"
                                     << ""
                                     << "The group \"Ward\" is saved." << false;
        QTest::newRow("user saved") << "users"
                                    << "pass-1"
                                    << "The user \"Ward\" is saved." << false;
        QTest::newRow("passwords differ") << "users"
                                          << "pass-2"
                                          << "The password and its repetition differ." << true;
    }
    void messageLineColours()
    {
        QFETCH(QString, window);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(bool, red);
        programtest::Program program;
        QDialog* dialog =
            window == "users" ? program.component.UsersForm() : program.component.GroupsForm();
        dialog->show();
        dialog->findChild<QPushButton*>("cmd_New")->click();
        const QString nameBox = window == "users" ? "txt_UserName" : "txt_GroupName";
        QTest::keyClicks(dialog->findChild<QLineEdit*>(nameBox), "Ward");
        if (window == "users") {
            QTest::keyClicks(dialog->findChild<QLineEdit*>("txt_Password"), "pass-1");
            QTest::keyClicks(dialog->findChild<QLineEdit*>("txt_ConfirmPassword"), confirm);
        }
        dialog->findChild<QPushButton*>("cmd_Save")->click();
        auto* line = dialog->findChild<QLabel*>("lbl_Message");
        QCOMPARE(line->text(), message);
        line->ensurePolished();
        const QColor colour = line->palette().color(line->foregroundRole());
        const bool reddish = colour.red() > 2 * colour.green() && colour.red() > 120;
        QVERIFY2(reddish == red, qPrintable(colour.name()));
        dialog->close();
    }

    // After a save the grid marks the line of the record shown, wherever the grid's order
    // puts it.
    void gridMarksTheSavedRecord_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("insert"); // rows there before, two titles bound
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("line");
        QTest::newRow("saved last by title")
            << "frm_DepartmentInfo"
            << "INSERT INTO DepartmentInfo (DepartmentCode, DepartmentName, Remarks, "
               "Discontinue) VALUES (1, ?, '', 0), (2, ?, '', 0)"
            << "Zorro" << 3;
        QTest::newRow("saved first by title, then group")
            << "frm_SegmentsInfo"
            << "INSERT INTO SegmentInfo (SegmentCode, SegmentTitle, SegmentGroupID, "
               "Discontinue) VALUES (1, ?, 2, 0), (2, ?, 2, 0)"
            << "Apple" << 1;
    }
    void gridMarksTheSavedRecord()
    {
        QFETCH(QString, screen);
        QFETCH(QString, insert);
        QFETCH(QString, title);
        QFETCH(int, line);
        fixture::Register r("sqlite", screen, [&](db::Connection& c) {
            c.execute(insert, {QStringLiteral("Walk daily"), QStringLiteral("Zinc")});
        });
        r.click("cmd_New");
        r.type("txt_Title", title);
        r.click("cmd_New");
        QCOMPARE(r.boxes.texts(), QStringList());
        QCOMPARE(r.text("txt_Title"), title);
        QCOMPARE(r.grid()->row(), line);
        QCOMPARE(r.grid()->textMatrix(line, 1), title);
    }

    // Urdu boxes write in the Nastaliq face (the Naskh face where it is missing), and show at
    // least one whole line of it.
    void urduBoxes_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("box");
        QTest::newRow("dose") << "frm_DoseInfo"
                              << "txt_TitleUrdu";
        QTest::newRow("segment") << "frm_SegmentsInfo"
                                 << "txt_TitleUrdu";
        QTest::newRow("address remarks") << "frm_AddressInfo"
                                         << "txt_Remarks";
    }
    void urduBoxes()
    {
        QFETCH(QString, screen);
        QFETCH(QString, box);
        programtest::Program program;
        QWidget* w = program.openOrSkip(screen);
        if (!w)
            return;
        auto* urdu = w->findChild<QPlainTextEdit*>(box);
        QVERIFY(urdu);
        const QString face = QFontInfo(urdu->font()).family();
        const QString expected = QFontDatabase::hasFamily(QStringLiteral("Noto Nastaliq Urdu"))
                                     ? QStringLiteral("Noto Nastaliq Urdu")
                                     : QStringLiteral("Nafees Web Naskh");
        QCOMPARE(face, expected);
        const int line = QFontMetrics(urdu->font()).lineSpacing();
        QVERIFY2(urdu->viewport()->height() >= line,
                 qPrintable(QString("%1 < %2").arg(urdu->viewport()->height()).arg(line)));
    }

private:
    static void addScreenRows()
    {
        QTest::addColumn<QString>("screen");
        for (const QString& name : allScreens())
            QTest::newRow(qPrintable(name)) << name;
    }

    // Whether the work area's scroll bars reach the whole of a child window.
    static bool reachable(QMdiArea* area, const QMdiSubWindow* window)
    {
        const QRect shown = window->geometry();
        const QScrollBar* across = area->horizontalScrollBar();
        const QScrollBar* down = area->verticalScrollBar();
        const QSize view = area->viewport()->size();
        return shown.left() + across->value() >= across->minimum() &&
               shown.top() + down->value() >= down->minimum() &&
               shown.right() + across->value() < across->maximum() + view.width() &&
               shown.bottom() + down->value() < down->maximum() + view.height();
    }

    // Controls outside the screen or over one another.
    static QStringList overlaps(QWidget* screen)
    {
        const QList<QWidget*> controls = visibleControls(screen);
        QStringList faults;
        const QRect whole = screen->rect();
        for (int i = 0; i < controls.size(); ++i) {
            const QRect a = placeIn(controls[i], screen);
            if (!whole.contains(a))
                faults << nameOf(controls[i]) + " outside";
            for (int j = i + 1; j < controls.size(); ++j)
                if (a.intersects(placeIn(controls[j], screen)))
                    faults << nameOf(controls[i]) + " over " + nameOf(controls[j]);
        }
        return faults;
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
