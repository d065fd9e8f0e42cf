// Every screen of the program inside the main window: at its minimum size nothing overlaps,
// a main window smaller than a screen scrolls it, locked boxes stay readable, and a screen
// without a maximise box opens as a normal window also beside maximised ones.
#include "core/screenregistry.h"
#include "platform/text/shaper.h"
#include "platform/ui/checklist.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/numerickeyfilter.h"
#include "platform/ui/textlimit.h"
#include "platform/ui/twips.h"
#include "platform/ui/urdufont.h"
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
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolTip>

namespace {

// The commonest clinic monitor and laptop display.
constexpr QSize kSmallDisplay(1366, 768);
// A common larger display.
constexpr QSize kLargeDisplay(1920, 1080);

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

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
        // A list filled after the screen opened may still be widening to its longest choice:
        // what counts is the layout once it has settled.
        QTRY_VERIFY2(overlaps(w).isEmpty(), qPrintable(overlaps(w).join(", ")));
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

    // Opened in the main window of a 1366 x 768 display with its menu, toolbar and status bar,
    // every screen's window lies whole inside the work area, title bar included, and nothing
    // on it overlaps.
    void screensOpenWholeOnASmallDisplay_data() { addScreenRows(); }
    void screensOpenWholeOnASmallDisplay()
    {
        QFETCH(QString, screen);
        programtest::Program program(kSmallDisplay);
        QWidget* w = openWithBars(program, screen);
        if (!w)
            return;
        const QMdiSubWindow* window = program.windowOf(w);
        const QRect area = program.main->mdiArea()->viewport()->rect();
        QVERIFY2(area.contains(window->geometry()),
                 qPrintable(
                     QStringLiteral("%1 in %2").arg(rectText(window->geometry()), rectText(area))));
        const QStringList faults = overlaps(w);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(", ")));
    }

    // Every screen with a medicine grid (the prescription layouts, the discharge sheet and the
    // detail screens) shows at least five whole lines of it at 1366 x 768, in Browse and while
    // a voucher is entered, and still opens whole in the work area.
    void medicineGridShowsFiveLines_data() { addScreenRows(); }
    void medicineGridShowsFiveLines()
    {
        QFETCH(QString, screen);
        programtest::Program program(kSmallDisplay);
        QWidget* w = openWithBars(program, screen);
        if (!w)
            return;
        // Layouts 3 to 6 name it Grid_Med; the grid screens name it Grid, beside their Add
        // button for prescription lines.
        ui::FlexGrid* grid = w->findChild<ui::FlexGrid*>(QStringLiteral("Grid_Med"));
        if (!grid && w->findChild<QPushButton*>(QStringLiteral("cmd_AddPrescription")))
            grid = w->findChild<ui::FlexGrid*>(QStringLiteral("Grid"));
        if (!grid)
            QSKIP("the screen has no medicine grid");
        const auto check = [&](const QString& mode) {
            bringIntoView(grid);
            grid->setRows(1);
            for (int line = 1; line <= 12; ++line)
                grid->addItem(QStringLiteral("%1\t%1\tMethotrexate 10mg Tablet\t1\t1\t"
                                             "One tablet twice a day after meals\t5")
                                  .arg(line));
            grid->setTopRow(1);
            QCoreApplication::processEvents();
            const int whole = wholeLines(*grid);
            QVERIFY2(whole >= 5, qPrintable(QStringLiteral("%1: %2 whole lines in %3 px")
                                                .arg(mode)
                                                .arg(whole)
                                                .arg(grid->viewport()->height())));
            const QRect area = program.main->mdiArea()->viewport()->rect();
            const QRect window = program.windowOf(w)->geometry();
            QVERIFY2(area.contains(window),
                     qPrintable(mode + ": " + rectText(window) + " in " + rectText(area)));
            const QStringList faults = overlaps(w);
            QVERIFY2(faults.isEmpty(), qPrintable(mode + ": " + faults.join(", ")));
        };
        check(QStringLiteral("Browse"));
        if (QTest::currentTestFailed())
            return;
        auto* create = w->findChild<QPushButton*>(QStringLiteral("cmd_New"));
        QVERIFY(create);
        QTest::mouseClick(create, Qt::LeftButton);
        QCoreApplication::processEvents();
        check(QStringLiteral("New"));
    }

    // Layout 6's fixed window leaves no room beside its medicine grid: a usual medicine's title
    // takes the width its code, dose and days do not need, and shows whole; the captions stay
    // whole, and a title longer than all that room shows whole on hover.
    void layout6ShowsMedicineTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("dose");
        QTest::addColumn<bool>("whole");
        QTest::newRow("usual title, short dose")
            << QStringLiteral("Methotrexate 10mg Tablet") << QStringLiteral("1+0+1") << true;
        QTest::newRow("title with its maker, short dose")
            << QStringLiteral("Methotrexate 10mg Tablet (Getz)") << QStringLiteral("1+0+1") << true;
        QTest::newRow("usual title, dose in words")
            << QStringLiteral("Methotrexate 10mg Tablet") << QStringLiteral("After meal") << true;
        QTest::newRow("title longer than the grid's spare width")
            << QStringLiteral("Methotrexate Sodium 10mg Tablet (Pfizer Pakistan)")
            << QStringLiteral("1+0+1") << false;
    }
    void layout6ShowsMedicineTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, dose);
        QFETCH(bool, whole);
        programtest::Program program(kSmallDisplay);
        QWidget* w = openWithBars(program, QStringLiteral("frm_OAVoucher6"));
        if (!w)
            return;
        auto* grid = w->findChild<ui::FlexGrid*>(QStringLiteral("Grid_Med"));
        QVERIFY(grid);
        grid->addItem(QStringLiteral("1\t101\t%1\t\t\t%2\t7\t").arg(title, dose));
        const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 1;
        const int needed = QFontMetrics(grid->font()).horizontalAdvance(title) + margins;
        if (whole)
            QTRY_VERIFY2(
                grid->columnWidth(2) >= needed,
                qPrintable(
                    QStringLiteral("%1 px for %2 px").arg(grid->columnWidth(2)).arg(needed)));
        else // it still takes the spare width beyond its own
            QTRY_VERIFY(grid->columnWidth(2) > ui::twipsToPixels(grid->colWidth(2)));
        const QStringList faults = cutTexts(w) + cutCells(w);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(", ")));
    }

    // A screen fills its child window's frame: no band of the window's own background shows
    // between the screen and the frame, at the size the window opens with and after the screen
    // changes mode.
    void screensFillTheirWindows_data() { addScreenRows(); }
    void screensFillTheirWindows()
    {
        QFETCH(QString, screen);
        programtest::Program program(kSmallDisplay);
        QWidget* w = openWithBars(program, screen);
        if (!w)
            return;
        const QMdiSubWindow* window = program.windowOf(w);
        const auto filled = [&] {
            const QRect client = window->contentsRect();
            const QRect shown(w->mapTo(window, QPoint(0, 0)), w->size());
            return std::abs(shown.left() - client.left()) <= 1 &&
                   std::abs(shown.top() - client.top()) <= 1 &&
                   std::abs(shown.right() - client.right()) <= 1 &&
                   std::abs(shown.bottom() - client.bottom()) <= 1;
        };
        const auto places = [&] {
            return QStringLiteral("screen %1 in %2")
                .arg(rectText(QRect(w->mapTo(window, QPoint(0, 0)), w->size())),
                     rectText(window->contentsRect()));
        };
        QTRY_VERIFY2(filled(), qPrintable(places()));
        if (auto* create = w->findChild<QPushButton*>(QStringLiteral("cmd_New"));
            create && create->isEnabled()) {
            QTest::mouseClick(create, Qt::LeftButton);
            QTRY_VERIFY2(filled(), qPrintable("in New: " + places()));
        }
    }

    // Every control writes in the program's face, Urdu in the Nastaliq face, and only the few
    // controls drawn in a face of their own (a heading, a screen's larger type) use another,
    // each for its reason below.
    void screensUseTheProgramsFaces_data() { addScreenRows(); }
    void screensUseTheProgramsFaces()
    {
        QFETCH(QString, screen);
        struct OwnFace
        {
            QString family;
            QString screen; // empty: any screen
            const char* reason;
        };
        const QList<OwnFace> ownFaces{
            {QStringLiteral("Arial"), {}, "the headings over the screens"},
            {QStringLiteral("Monotype Corsiva"), QStringLiteral("frmCompanyInfo"),
             "the company profile's script heading"},
            {QStringLiteral("Arial Narrow"), QStringLiteral("frm_OAVoucher4"),
             "layout 4's vital signs, record number and revisit boxes"},
        };
        const QStringList commonFaces{QApplication::font().family(), ui::urduFont(12).family()};
        programtest::Program program;
        addProduct(program);
        QWidget* w = program.openOrSkip(screen);
        if (!w)
            return;
        QStringList faults;
        for (const QWidget* control : w->findChildren<QWidget*>()) {
            const QString family = control->font().family();
            const bool own = std::any_of(ownFaces.cbegin(), ownFaces.cend(), [&](const OwnFace& f) {
                return f.family == family && (f.screen.isEmpty() || f.screen == screen);
            });
            if (!own && !commonFaces.contains(family))
                faults << nameOf(control) + " in " + family;
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(", ")));
    }

    // On a display too small for a screen, the work area scrolls along with the focus: each
    // control that Tab reaches is in view.
    void focusStaysInView_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("doctors") << "frm_DoctorInfo";
        QTest::newRow("discharge sheet") << "frm_DSVoucher";
    }
    void focusStaysInView()
    {
        QFETCH(QString, screen);
        programtest::Program program(QSize(800, 420));
        QWidget* w = program.openOrSkip(screen);
        if (!w)
            return;
        QMdiArea* area = program.main->mdiArea();
        QVERIFY(program.windowOf(w)->height() > area->viewport()->height());
        w->findChild<QPushButton*>("cmd_New")->click();
        QCoreApplication::processEvents();
        QStringList reached;
        for (int step = 0; step < 30; ++step) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus && w->isAncestorOf(focus));
            const QRect place(focus->mapTo(area->viewport(), QPoint(0, 0)), focus->size());
            const QRect shown = area->viewport()->rect();
            // Whole, or from its top left corner on where it is larger than the work area.
            const QRect seen = place & shown;
            QVERIFY2(
                seen.topLeft() == place.topLeft() &&
                    seen.width() == std::min(place.width(), shown.width()) &&
                    seen.height() == std::min(place.height(), shown.height()),
                qPrintable(nameOf(focus) + " at " + rectText(place) + " in " + rectText(shown)));
            reached << nameOf(focus);
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        reached.removeDuplicates();
        QVERIFY2(reached.size() > 8, qPrintable(reached.join(", ")));
    }

    // No caption, grid header or list choice of any screen is cut: each shows its whole text in
    // the widget's own font.
    void textsFitTheirControls_data() { addScreenRows(); }
    void textsFitTheirControls()
    {
        QFETCH(QString, screen);
        programtest::Program program;
        addProduct(program);
        QWidget* w = program.openOrSkip(screen);
        if (!w)
            return;
        const QStringList faults = cutTexts(w);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    // The longest texts these controls are given in practice, Urdu among them, show whole:
    // a box's text in one line of its width, an Urdu box's line and a list's rows in whole
    // lines of the Nastaliq face, a grid's lines within their columns.
    void longTextsShowWhole_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        const QString urduDose = QStringLiteral(
            "\u0627\u06CC\u06A9 \u06AF\u0648\u0644\u06CC \u0635\u0628\u062D \u0627\u06CC\u06A9 "
            "\u06AF\u0648\u0644\u06CC \u0634\u0627\u0645 \u06A9\u06BE\u0627\u0646\u06D2 "
            "\u06A9\u06D2 "
            "\u0628\u0639\u062F");
        const QString urduQualification =
            QStringLiteral("\u0627\u06CC\u0645 \u0628\u06CC \u0628\u06CC \u0627\u06CC\u0633\u060C "
                           "\u0627\u06CC\u0641 \u0633\u06CC \u067E\u06CC \u0627\u06CC\u0633");
        const QString longUrduDose = QStringLiteral(
            "\u0627\u06CC\u06A9 \u06AF\u0648\u0644\u06CC \u0635\u0628\u062D\u060C "
            "\u0627\u06CC\u06A9 \u062F\u0648\u067E\u06C1\u0631 \u0627\u0648\u0631 "
            "\u0627\u06CC\u06A9 \u0631\u0627\u062A \u06A9\u0648 \u06A9\u06BE\u0627\u0646\u06D2 "
            "\u06A9\u06D2 \u0628\u0639\u062F \u067E\u0627\u0646\u06CC \u06A9\u06D2 "
            "\u0633\u0627\u062A\u06BE");
        QTest::newRow("layout 6 dose list") << "frm_OAVoucher6"
                                            << "Lst_Dose" << longUrduDose;
        QTest::newRow("layout 6 medicine line")
            << "frm_OAVoucher6"
            << "Grid_Med"
            << "12\tPAN5\tTab. Panadol 500 mg\t3\tBD\t1 + 0 + 1\t10\t4";
        QTest::newRow("layout 6 avoid list") << "frm_OAVoucher6"
                                             << "Lst_Avoid" << urduDose;
        QTest::newRow("Urdu qualification") << "frm_DoctorInfo"
                                            << "txt_Qualification1stUrdu" << urduQualification;
        QTest::newRow("Urdu address") << "frm_DoctorInfo"
                                      << "txt_Address1st" << urduQualification;
        QTest::newRow("identity card") << "frm_OAVoucher"
                                       << "txt_NICNo"
                                       << "35202-1234567-1";
        QTest::newRow("address") << "frm_OAVoucher"
                                 << "txt_Address"
                                 << "Mohallah Islampura, Gujranwala";
        QTest::newRow("last visit marker") << "frm_OAVoucher"
                                           << "Grid_Prv"
                                           << "1\t   >>>>> SEGMENTS <<<<<   \t"
                                              "   >>>>> SEGMENTS <<<<<   ";
        QTest::newRow("visits report styles") << "frm_rpt_PatientVisitsOPReport"
                                              << "Cbo_Style"
                                              << "Patients Visits Detail Report";
    }
    void longTextsShowWhole()
    {
        QFETCH(QString, screen);
        QFETCH(QString, control);
        QFETCH(QString, text);
        programtest::Program program(kSmallDisplay);
        program.main->Toolbar1()->show();
        QWidget* w = program.openOrSkip(screen);
        if (!w)
            return;
        QWidget* target = w->findChild<QWidget*>(control);
        QVERIFY(target);
        // Grabbed, also when a check fails, for a look at the text as a user sees it.
        const auto look = qScopeGuard([&] {
            if (!qEnvironmentVariableIsEmpty("TIBRA_SCREENSHOT_DIR"))
                w->grab().save(qEnvironmentVariable("TIBRA_SCREENSHOT_DIR") +
                               QStringLiteral("/fit-%1-%2.png").arg(screen, control));
        });
        if (auto* box = qobject_cast<QLineEdit*>(target)) {
            box->setText(text);
            const QRect room = box->contentsRect().marginsRemoved(box->textMargins());
            QVERIFY2(fitsIn(box->font(), text, room.adjusted(2, 0, -2, 0), false),
                     qPrintable(QString("%1 px").arg(room.width())));
        } else if (auto* box = qobject_cast<QPlainTextEdit*>(target)) {
            box->setPlainText(text);
            QCoreApplication::processEvents();
            const int lines = int(box->document()->size().height());
            const int needed = lines * QFontMetrics(box->font()).lineSpacing();
            QVERIFY2(lines == 1 && box->viewport()->height() >= needed,
                     qPrintable(QString("%1 lines of %2 px in %3 px")
                                    .arg(lines)
                                    .arg(needed)
                                    .arg(box->viewport()->height())));
            // No letter reaches the box's top or bottom edge, where it would be cut.
            const QImage shown = box->viewport()->grab().toImage();
            const QColor base = box->palette().color(QPalette::Base);
            int top = shown.height(), bottom = -1;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (qGray(shown.pixel(x, y)) < qGray(base.rgb()) - 96) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            QVERIFY2(top > 0 && bottom >= 0 && bottom < shown.height() - 1,
                     qPrintable(QString("letters from %1 to %2 in %3 px")
                                    .arg(top)
                                    .arg(bottom)
                                    .arg(shown.height())));
        } else if (auto* list = qobject_cast<ui::CheckList*>(target)) {
            list->clear();
            list->addEntry(text, 1);
            list->addEntry(text.left(10), 2);
            list->addEntry(text.left(20), 3);
            QCoreApplication::processEvents();
            const QFontMetrics metrics(list->font());
            // Each row as tall as its text, wrapped beside the check box; the longest in view.
            const int box = list->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8;
            for (int row = 0; row < list->count(); ++row) {
                const QRect line = list->visualItemRect(list->item(row));
                const QRect needed =
                    metrics.boundingRect(QRect(0, 0, line.width() - box, 10000), Qt::TextWordWrap,
                                         list->item(row)->text());
                QVERIFY2(line.height() >= needed.height(), qPrintable(QString("row %1: %2 < %3")
                                                                          .arg(row)
                                                                          .arg(line.height())
                                                                          .arg(needed.height())));
            }
            // The long text reads on one or two lines, not a word or two a line.
            const QRect first = list->visualItemRect(list->item(0));
            QVERIFY2(list->viewport()->rect().contains(first), qPrintable(rectText(first)));
            QVERIFY2(first.height() <= 2 * metrics.lineSpacing() + 8,
                     qPrintable(QString("%1 px for lines of %2 px")
                                    .arg(first.height())
                                    .arg(metrics.lineSpacing())));
        } else if (auto* grid = qobject_cast<ui::FlexGrid*>(target)) {
            // Every shown column of the line wide enough for its value and inside the view.
            grid->addItem(text);
            QCoreApplication::processEvents();
            const QFontMetrics metrics(grid->font());
            const int row = grid->rows() - 1;
            for (int col = 0; col < grid->cols(); ++col) {
                if (grid->columnWidth(col) == 0 || grid->isColumnHidden(col))
                    continue;
                const QString cell = grid->textMatrix(row, col);
                const int right = grid->columnViewportPosition(col) + grid->columnWidth(col);
                QVERIFY2(grid->columnWidth(col) >= metrics.horizontalAdvance(cell) + 4 &&
                             right <= grid->viewport()->width(),
                         qPrintable(QString("column %1 \"%2\": %3 px ending at %4 of %5")
                                        .arg(col)
                                        .arg(grid->textMatrix(0, col))
                                        .arg(grid->columnWidth(col))
                                        .arg(right)
                                        .arg(grid->viewport()->width())));
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(target)) {
            QVERIFY(combo->findText(text) >= 0);
            QCOMPARE(cutTexts(w).filter(control), QStringList());
        } else {
            QFAIL("no check for this control");
        }
    }

    // Every box, pick list and grid of a screen filled with long data of its kind, as a busy
    // clinic's records give it (Urdu in the Urdu boxes, numbers in the number boxes, no more
    // than a box takes): no caption, box, list row, pick list or grid header cuts its text.
    void longDataShowsWhole_data() { addScreenRows(); }
    void longDataShowsWhole()
    {
        QFETCH(QString, screen);
        programtest::Program program(kSmallDisplay);
        QWidget* w = openWithBars(program, screen);
        if (!w)
            return;
        fillWithLongData(w);
        QCoreApplication::processEvents();
        const auto look = qScopeGuard([&] {
            if (!qEnvironmentVariableIsEmpty("TIBRA_SCREENSHOT_DIR"))
                w->grab().save(qEnvironmentVariable("TIBRA_SCREENSHOT_DIR") +
                               QStringLiteral("/filled-%1.png").arg(screen));
        });
        QStringList faults = cutTexts(w) + cutBoxes(w);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    // Every check list and grid of a screen given long stored values of its kind (long
    // diagnosis names, medicine names, addresses): each entry and each shown cell shows its
    // text whole, on the commonest display and on a large one. A cell may be cut only where
    // its grid has no room left beside its columns, and then a hover shows its whole text.
    void storedDataShowsWhole_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("display");
        for (const QString& name : allScreens())
            for (const QSize& display : {kSmallDisplay, kLargeDisplay})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3")
                                             .arg(name)
                                             .arg(display.width())
                                             .arg(display.height())))
                    << name << display;
    }
    void storedDataShowsWhole()
    {
        QFETCH(QString, screen);
        QFETCH(QSize, display);
        programtest::Program program(display);
        QWidget* w = openWithBars(program, screen);
        if (!w)
            return;
        fillWithStoredData(w);
        QCoreApplication::processEvents();
        const auto look = qScopeGuard([&] {
            if (!qEnvironmentVariableIsEmpty("TIBRA_SCREENSHOT_DIR"))
                w->grab().save(
                    qEnvironmentVariable("TIBRA_SCREENSHOT_DIR") +
                    QStringLiteral("/stored-%1-%2.png").arg(screen).arg(display.width()));
        });
        const QStringList faults = cutEntries(w) + cutCells(w);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    // A maximised screen's background picture is stretched over the whole screen.
    void backgroundCoversMaximisedScreen_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("voucher") << "frm_OAVoucher";
        QTest::newRow("discharge sheet") << "frm_DSVoucher";
        QTest::newRow("report") << "frm_rpt_PatientVisitsReport";
    }
    void backgroundCoversMaximisedScreen()
    {
        QFETCH(QString, screen);
        programtest::Program program(QSize(1920, 1080));
        QWidget* w = program.openOrSkip(screen);
        if (!w)
            return;
        program.windowOf(w)->showMaximized();
        QCoreApplication::processEvents();
        QVERIFY(w->height() > 900);
        const QBrush background = w->palette().brush(QPalette::Window);
        QVERIFY(!background.texture().isNull());
        QCOMPARE(background.texture().size(), w->size());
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
        QTest::newRow("doctor footer") << "frm_DoctorInfo"
                                       << "txt_DoctorFooter";
        QTest::newRow("doctor expertise") << "frm_DoctorInfo"
                                          << "txt_Experties2nd";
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
        // The box says that it takes Urdu, whatever its caption.
        QVERIFY(!urdu->placeholderText().isEmpty());
        QVERIFY(urdu->toolTip().contains(QStringLiteral("Urdu")));
        const int line = QFontMetrics(urdu->font()).lineSpacing();
        QVERIFY2(urdu->viewport()->height() >= line,
                 qPrintable(QString("%1 < %2").arg(urdu->viewport()->height()).arg(line)));
    }

private:
    // The text a widget shows, without the access-key marks of a caption.
    static QString shownText(const QString& caption)
    {
        QString text = caption;
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
        return text;
    }

    // Whether a text fits a width, and a height where it may wrap.
    static bool fitsIn(const QFont& font, const QString& text, const QRect& room, bool wraps)
    {
        const QFontMetrics metrics(font);
        const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 10000),
                                                  wraps ? int(Qt::TextWordWrap) : 0, text);
        return needed.width() <= room.width() && needed.height() <= room.height();
    }

    // Long data of each kind, as the clinic's records hold it: the longest text a box declares
    // it is given, else a long Urdu address, a long number or a long address.
    static QString longDataFor(const QWidget* box)
    {
        if (const QString declared = ui::longestText(box); !declared.isEmpty())
            return declared;
        if (box->font().family() == ui::urduFont(12).family())
            return QStringLiteral("\u0645\u062D\u0644\u06C1 \u0627\u0633\u0644\u0627\u0645 "
                                  "\u067E\u0648\u0631\u06C1\u060C "
                                  "\u06AF\u0648\u062C\u0631\u0627\u0646\u0648\u0627\u0644\u06C1");
        const auto* line = qobject_cast<const QLineEdit*>(box);
        if (box->findChild<ui::NumericKeyFilter*>() || (line && line->validator()))
            return QStringLiteral("125000");
        return QStringLiteral("Mohallah Islampura, Gujranwala");
    }

    static QString upToMaxLength(const QString& text, int maxLength)
    {
        return maxLength > 0 ? text.left(maxLength) : text;
    }

    // Puts long data into every shown box, pick list and grid of a screen.
    static void fillWithLongData(QWidget* screen)
    {
        for (QLineEdit* box : screen->findChildren<QLineEdit*>()) {
            if (!box->isVisibleTo(screen) || box->isReadOnly() || partOfAnother(box))
                continue;
            box->setText(upToMaxLength(longDataFor(box), box->maxLength()));
        }
        for (QPlainTextEdit* box : screen->findChildren<QPlainTextEdit*>()) {
            if (!box->isVisibleTo(screen) || box->isReadOnly())
                continue;
            box->setPlainText(longDataFor(box));
        }
        for (auto* pick : screen->findChildren<ui::DataCombo*>()) {
            const QString declared = ui::longestText(pick);
            if (pick->isVisibleTo(screen))
                pick->setText(declared.isEmpty() ? QStringLiteral("Civil Hospital Gujranwala")
                                                 : declared);
        }
        for (auto* grid : screen->findChildren<ui::FlexGrid*>()) {
            if (!grid->isVisibleTo(screen) || grid->cols() == 0)
                continue;
            QStringList line;
            for (int col = 0; col < grid->cols(); ++col)
                line << (col == 0 ? QStringLiteral("12") : QStringLiteral("Tab. Panadol 500 mg"));
            grid->addItem(line.join(QLatin1Char('\t')));
        }
    }

    // A long stored value of the kind a grid's column holds, by its caption: an address, a
    // dose, a number or date, or else a name (a medicine, a diagnosis, a test).
    static QString storedValueFor(const QString& caption)
    {
        const QString c = caption.toLower();
        if (c.contains("address"))
            return QStringLiteral("House 12, Street 4, Mohallah Islampura, Gujranwala");
        if (c.contains("dose"))
            return QStringLiteral("1/2 + 0 + 1/2");
        if (c.contains("date"))
            return QStringLiteral("18-Dec-2026");
        static const QStringList numbers{"id",       "code", "no",   "#",      "qty",
                                         "quantity", "days", "rate", "amount", "balance",
                                         "in",       "out",  "s.no", "age"};
        const QStringList words = c.split(QRegularExpression("[^a-z#.]+"), Qt::SkipEmptyParts);
        for (const QString& word : words)
            if (numbers.contains(word))
                return QStringLiteral("125000");
        return QStringLiteral("Methotrexate 10mg Tablet");
    }

    // Puts long stored values into every shown check list and grid of a screen: long diagnosis
    // names into the lists (long Urdu into the Urdu ones, and each list's longest usual entry),
    // a line of long values of each column's kind into the grids.
    static void fillWithStoredData(QWidget* screen)
    {
        const QString urdu = QStringLiteral(
            "\u0627\u06CC\u06A9 \u06AF\u0648\u0644\u06CC \u0635\u0628\u062D\u060C "
            "\u0627\u06CC\u06A9 \u062F\u0648\u067E\u06C1\u0631 \u0627\u0648\u0631 "
            "\u0627\u06CC\u06A9 \u0631\u0627\u062A \u06A9\u0648 \u06A9\u06BE\u0627\u0646\u06D2 "
            "\u06A9\u06D2 \u0628\u0639\u062F");
        for (auto* list : screen->findChildren<ui::CheckList*>()) {
            if (!list->isVisibleTo(screen))
                continue;
            if (list->layoutDirection() == Qt::RightToLeft) {
                list->addEntry(urdu, 9001);
                continue;
            }
            for (const QString& entry :
                 {ui::longestText(list), QStringLiteral("Prolapsed Intervertebral Disc"),
                  QStringLiteral("Cervical Spondylosis"),
                  QStringLiteral("Fracture Distal Radius With Displacement")})
                if (!entry.isEmpty())
                    list->addEntry(entry, 9001);
        }
        for (auto* grid : screen->findChildren<ui::FlexGrid*>()) {
            if (!grid->isVisibleTo(screen) || grid->cols() == 0)
                continue;
            QStringList line;
            for (int col = 0; col < grid->cols(); ++col)
                line << storedValueFor(grid->textMatrix(0, col));
            grid->addItem(line.join(QLatin1Char('\t')));
        }
    }

    // The whole text of an entry under the mouse, as the entry's hover shows it; empty when it
    // shows none.
    static QString hoverText(QAbstractItemView* view, const QModelIndex& index)
    {
        view->scrollTo(index);
        const QRect place = view->visualRect(index);
        QToolTip::hideText();
        QHelpEvent hover(QEvent::ToolTip, place.center(),
                         view->viewport()->mapToGlobal(place.center()));
        QCoreApplication::sendEvent(view->viewport(), &hover);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    // Check-list entries that show less than their text: each beside its check box, within
    // the list's width, in as many lines as its text takes there.
    static QStringList cutEntries(QWidget* screen)
    {
        QStringList faults;
        for (auto* list : screen->findChildren<ui::CheckList*>()) {
            if (!list->isVisibleTo(screen))
                continue;
            const int box = list->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8;
            for (int row = 0; row < list->count(); ++row) {
                list->scrollToItem(list->item(row));
                const QRect line = list->visualItemRect(list->item(row));
                const QString entry = list->item(row)->text();
                const bool urdu = list->layoutDirection() == Qt::RightToLeft;
                const QSizeF needed =
                    urdu ? text::textSize(entry, list->font(), line.width() - box)
                         : QSizeF(QFontMetrics(list->font())
                                      .boundingRect(QRect(0, 0, line.width() - box, 10000),
                                                    Qt::TextWordWrap, entry)
                                      .size());
                const bool whole = line.left() >= 0 && line.right() < list->viewport()->width() &&
                                   needed.width() <= line.width() - box &&
                                   needed.height() <= line.height();
                if (!whole && hoverText(list, list->model()->index(row, 0)) != entry)
                    faults << QStringLiteral("%1 entry \"%2\" in %3 px")
                                  .arg(nameOf(list), entry, rectText(line));
            }
        }
        return faults;
    }

    // Grid cells that show less than their text while room is left beside the grid's
    // columns, or that are cut without the whole text on hover.
    static QStringList cutCells(QWidget* screen)
    {
        QStringList faults;
        for (auto* grid : screen->findChildren<ui::FlexGrid*>()) {
            if (!grid->isVisibleTo(screen) || grid->rows() < 2)
                continue;
            const int margins =
                2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 1;
            int used = 0;
            for (int col = 0; col < grid->cols(); ++col)
                used += grid->isColumnHidden(col) ? 0 : grid->columnWidth(col);
            const int room = grid->viewport()->width() - used;
            const int row = grid->rows() - 1;
            for (int col = 0; col < grid->cols(); ++col) {
                const QString cell = grid->textMatrix(row, col);
                if (grid->isColumnHidden(col) || grid->columnWidth(col) == 0 || cell.isEmpty())
                    continue;
                const int right = grid->columnViewportPosition(col) + grid->columnWidth(col);
                const int needed = QFontMetrics(grid->font()).horizontalAdvance(cell) + margins;
                if (grid->columnWidth(col) >= needed && right <= grid->viewport()->width())
                    continue;
                const QString fault = QStringLiteral("%1 column \"%2\": %3 px for %4 px")
                                          .arg(nameOf(grid), grid->textMatrix(0, col))
                                          .arg(grid->columnWidth(col))
                                          .arg(needed);
                if (room > 1)
                    faults << fault + QStringLiteral(" with %1 px beside").arg(room);
                else if (hoverText(grid, grid->model()->index(row - 1, col)) != cell)
                    faults << fault + QStringLiteral(", not whole on hover");
            }
        }
        return faults;
    }

    // A box that is a part of a pick list, date box or number spinner, which is checked as a
    // whole.
    static bool partOfAnother(const QWidget* box)
    {
        for (const QWidget* w = box->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
            if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
                return true;
        return false;
    }

    // Boxes that show less than their text: a one-line box its text in one line of its
    // width, a several-line box its whole text in its height.
    static QStringList cutBoxes(QWidget* screen)
    {
        QStringList faults;
        for (QLineEdit* box : screen->findChildren<QLineEdit*>()) {
            if (!box->isVisibleTo(screen) || box->text().isEmpty() ||
                box->echoMode() != QLineEdit::Normal)
                continue;
            QWidget* shown = partOfAnother(box) ? box->parentWidget() : box;
            if (qobject_cast<QAbstractSpinBox*>(shown))
                continue;
            const QRect room = box->contentsRect().marginsRemoved(box->textMargins());
            if (!fitsIn(box->font(), box->text(), room.adjusted(2, 0, -2, 0), false))
                faults << nameOf(shown) + " \"" + box->text() + "\"";
        }
        for (QPlainTextEdit* box : screen->findChildren<QPlainTextEdit*>()) {
            if (!box->isVisibleTo(screen) || box->toPlainText().isEmpty())
                continue;
            const int lines = int(box->document()->size().height());
            const int needed = lines * QFontMetrics(box->font()).lineSpacing();
            if (box->viewport()->height() < needed)
                faults << nameOf(box) + " \"" + box->toPlainText() + "\"";
        }
        return faults;
    }

    // Captions, grid headers, list rows and combo choices that show less than their text.
    static QStringList cutTexts(QWidget* screen)
    {
        QStringList faults;
        for (QLabel* label : screen->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(screen) || label->text().isEmpty() ||
                label->textFormat() == Qt::RichText || !label->pixmap().isNull())
                continue;
            const QRect room = label->contentsRect().marginsRemoved(
                QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
            if (!fitsIn(label->font(), shownText(label->text()), room, label->wordWrap()))
                faults << nameOf(label) + " \"" + label->text() + "\"";
        }
        for (QComboBox* combo : screen->findChildren<QComboBox*>()) {
            if (!combo->isVisibleTo(screen) || combo->isEditable())
                continue;
            QStyleOptionComboBox option;
            option.initFrom(combo);
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            for (int i = 0; i < combo->count(); ++i)
                if (!fitsIn(combo->font(), combo->itemText(i), field, false))
                    faults << nameOf(combo) + " \"" + combo->itemText(i) + "\"";
        }
        for (QHeaderView* header : screen->findChildren<QHeaderView*>()) {
            auto* grid = qobject_cast<QTableView*>(header->parentWidget());
            if (!grid || !grid->isVisibleTo(screen) || header->isHidden() ||
                header->orientation() != Qt::Horizontal)
                continue;
            for (int section = 0; section < header->count(); ++section) {
                const QString text =
                    header->model()->headerData(section, Qt::Horizontal).toString().trimmed();
                const int width = header->sectionSize(section);
                if (header->isSectionHidden(section) || width == 0 || text.isEmpty())
                    continue;
                const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin);
                const QRect room(0, 0, width - 2 * margin, header->height());
                if (!fitsIn(header->font(), text, room, true))
                    faults << nameOf(grid) + " column \"" + text + "\"";
            }
        }
        for (QListView* list : screen->findChildren<QListView*>()) {
            if (!list->isVisibleTo(screen) || !list->model())
                continue;
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QModelIndex index = list->model()->index(row, 0);
                const QRect line = list->visualRect(index);
                const QString text = index.data().toString();
                if (line.height() < QFontMetrics(list->font()).height() ||
                    line.width() < QFontMetrics(list->font()).horizontalAdvance(text))
                    faults << nameOf(list) + " row \"" + text + "\"";
            }
        }
        return faults;
    }

    // Shows the tab pages that hold a control.
    static void bringIntoView(QWidget* control)
    {
        for (QWidget* page = control; page; page = page->parentWidget()) {
            auto* pages = page->parentWidget()
                              ? qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget())
                              : nullptr;
            if (pages && pages->indexOf(page) >= 0)
                pages->setCurrentWidget(page);
        }
    }

    // The lines of a grid that its view shows whole, top to bottom.
    static int wholeLines(const ui::FlexGrid& grid)
    {
        const int view = grid.viewport()->height();
        int whole = 0;
        for (int line = 0; line < grid.model()->rowCount(); ++line) {
            const int top = grid.rowViewportPosition(line);
            whole += top >= 0 && top + grid.verticalHeader()->sectionSize(line) <= view;
        }
        return whole;
    }

    // A screen opened in a main window that shows its menu, toolbar and status bar, with a
    // product for the screens that need one; none where the screen declined to open.
    static QWidget* openWithBars(programtest::Program& program, const QString& screen)
    {
        addProduct(program);
        program.main->Toolbar1()->show();
        QCoreApplication::processEvents();
        return program.openOrSkip(screen);
    }

    // A product, with its group, category and unit, so that the screens that need one open.
    static void addProduct(programtest::Program& program)
    {
        db::Connection& c = program.database.connection();
        c.execute("INSERT INTO UnitsInfo (UnitID, UnitTitle) VALUES (1, 'Tab')");
        c.execute("INSERT INTO GroupInfo (GroupID, GroupTitle) VALUES (1, 'Pain')");
        c.execute("INSERT INTO CategoryInfo (CategoryID, CategoryTitle, GroupID) "
                  "VALUES (1, 'Tablets', 1)");
        c.execute("INSERT INTO ProductsInfo (ProductID, ProductCode, ProductTitle, UnitID, "
                  "GroupID, CategoryID) VALUES (1, '101', 'Panadol', 1, 1, 1)");
    }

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
