// The keyboard as a user works it: Enter in the same box again, Enter that adds a line on a
// tab page, numeric boxes clicked and edited with the editing shortcuts, the program's own
// shortcuts while child screens are open, and Esc after a message box.
#include "core/printing/frm_reportviewer.h"
#include "core/printing/preview.h"
#include "core/screenregistry.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/messagebox.h"
#include "program.h"
#include "registers/fixture.h"
#include "support/modal.h"
#include "vouchers/fixture.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

namespace {

QString focusName()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
}

// The boxes of a screen that take a paste now: one-line and several-line boxes and editable
// pick lists (the part of a pick list or a spinner is left to its whole).
QList<QWidget*> pasteTargets(QWidget* screen)
{
    QList<QWidget*> boxes;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(screen) || !w->isEnabled())
            continue;
        if (auto* pick = qobject_cast<QComboBox*>(w)) {
            if (pick->isEditable())
                boxes << pick;
        } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
            QWidget* whole = line->parentWidget();
            if (!line->isReadOnly() && !qobject_cast<QComboBox*>(whole) &&
                !qobject_cast<QAbstractSpinBox*>(whole))
                boxes << line;
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            if (!plain->isReadOnly())
                boxes << plain;
        }
    }
    return boxes;
}

QString textOf(QWidget* box)
{
    if (auto* pick = qobject_cast<QComboBox*>(box))
        return pick->lineEdit()->text();
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    return static_cast<QPlainTextEdit*>(box)->toPlainText();
}

void selectAll(QWidget* box)
{
    if (auto* pick = qobject_cast<QComboBox*>(box))
        pick->lineEdit()->selectAll();
    else if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    else
        static_cast<QPlainTextEdit*>(box)->selectAll();
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Enter in the title box moves on also when the last Enter was pressed in that very box
    // (saved by mouse, then New).
    void enterAgainInTheSameBox_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("city") << "frm_CityInfo";
        QTest::newRow("department") << "frm_DepartmentInfo";
        QTest::newRow("segment group") << "frm_SegmentGroupInfo";
    }
    void enterAgainInTheSameBox()
    {
        QFETCH(QString, screen);
        fixture::Register r(QStringLiteral("sqlite"), screen);
        QApplication::setActiveWindow(r.screen);
        QVERIFY(QTest::qWaitForWindowActive(r.screen));
        auto* title = r.find<QLineEdit>(QStringLiteral("txt_Title"));
        for (const QString& name : {QStringLiteral("First"), QStringLiteral("Second")}) {
            r.click(QStringLiteral("cmd_New"));
            QVERIFY2(title->hasFocus(), qPrintable(focusName()));
            QTest::keyClicks(title, name);
            QTest::keyClick(title, Qt::Key_Return);
            QVERIFY2(!title->hasFocus(), qPrintable(name + " stayed in the title box"));
            QWidget* next = QApplication::focusWidget();
            QTest::keyClicks(next, QStringLiteral("x"));
            QCOMPARE(title->text(), name);
            r.click(QStringLiteral("cmd_New")); // Save
            QCOMPARE(r.boxes.shown.size(), 0);
        }
    }

    // Enter that adds a line leaves the line's page in front, the focus in its first box.
    void enterThatAddsKeepsItsPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("boxes"); // name, typed text, ... ; Enter in the last
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("first");
        QTest::newRow("other diseases")
            << 0 << QStringList{"txt_DiseasesCode", "11", "txt_PatientValue", "140/90"}
            << "Grid_OtherDisease"
            << "txt_DiseasesCode";
        QTest::newRow("advised") << 1
                                 << QStringList{"txt_GroupAdvised", "2", "txt_CategoryAdvised", "1"}
                                 << "Grid_Advised"
                                 << "txt_GroupAdvised";
        QTest::newRow("therapy") << 2
                                 << QStringList{"txt_GroupTherapy", "2", "txt_CategoryTherapy", "2"}
                                 << "Grid_Therapy"
                                 << "txt_GroupTherapy";
        QTest::newRow("avoid") << 3 << QStringList{"txt_GroupAvoid", "1", "txt_CategoryAvoid", "1"}
                               << "Grid_Avoid"
                               << "txt_GroupAvoid";
        QTest::newRow("prescription")
            << 4 << QStringList{"txt_ItemCode", "101", "txt_DoseCode", "2", "txt_Days", "3"}
            << "Grid"
            << "txt_ItemCode";
    }
    void enterThatAddsKeepsItsPage()
    {
        QFETCH(int, page);
        QFETCH(QStringList, boxes);
        QFETCH(QString, grid);
        QFETCH(QString, first);
        voucherstest::Fixture f(QStringLiteral("sqlite"));
        f.open();
        QVERIFY(QTest::qWaitForWindowActive(f.screen.get()));
        f.click(QStringLiteral("cmd_New"));
        auto* tabs = f.find<QTabWidget>(QStringLiteral("SSTab1"));
        tabs->setCurrentIndex(page);
        for (int i = 0; i + 1 < boxes.size(); i += 2)
            f.type(boxes[i], boxes[i + 1]);
        QTest::keyClick(f.find(boxes[boxes.size() - 2]), Qt::Key_Return);
        QCOMPARE(f.texts(), QStringList());
        QCOMPARE(f.find<ui::FlexGrid>(grid)->rows(), 2);
        QCOMPARE(tabs->currentIndex(), page);
        QWidget* box = f.find(first);
        QVERIFY2(box->hasFocus(), qPrintable(focusName()));
        QVERIFY(box->isVisible());
    }

    // A click into a numeric box selects its text, as Tab and Enter do; the editing shortcuts
    // work in it, and typed characters still keep to the number rule.
    void numericBoxClickAndShortcuts_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("age") << "txt_Age";
        QTest::newRow("disease code") << "txt_DiseasesCode";
        QTest::newRow("days") << "txt_Days";
    }
    void numericBoxClickAndShortcuts()
    {
        QFETCH(QString, box);
        voucherstest::Fixture f(QStringLiteral("sqlite"));
        f.open();
        QVERIFY(QTest::qWaitForWindowActive(f.screen.get()));
        f.click(QStringLiteral("cmd_New"));
        auto* line = f.find<QLineEdit>(box);
        auto* tabs = f.find<QTabWidget>(QStringLiteral("SSTab1"));
        for (int page = 0; page < tabs->count(); ++page)
            if (tabs->widget(page)->isAncestorOf(line))
                tabs->setCurrentIndex(page);
        line->setText(QStringLiteral("42"));
        f.find(QStringLiteral("txt_Remarks"))->setFocus();
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(2, line->height() / 2));
        QVERIFY(line->hasFocus());
        QCOMPARE(line->selectedText(), QStringLiteral("42"));

        line->deselect();
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(line->selectedText(), QStringLiteral("42"));
        QTest::keyClick(line, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("42"));
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(line->text(), QStringLiteral("4242"));
        QTest::keyClicks(line, QStringLiteral("a-"));
        QCOMPARE(line->text(), QStringLiteral("4242"));
    }

    // Ctrl+W is Shut Down while child screens are open: their windows' own close key does not
    // take it.
    void shutDownKeyWithChildrenOpen_data()
    {
        QTest::addColumn<QStringList>("screens");
        QTest::newRow("register") << QStringList{"frm_CityInfo"};
        QTest::newRow("prescription and register") << QStringList{"frm_OAVoucher", "frm_DoseInfo"};
    }
    void shutDownKeyWithChildrenOpen()
    {
        QFETCH(QStringList, screens);
        programtest::Program program;
        fixture::Boxes boxes;
        boxes.answers << ui::Answer::No;
        for (const QString& name : screens)
            QVERIFY(program.open(name));
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target && program.main->isAncestorOf(target), qPrintable(focusName()));
        QTest::keyClick(target, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(boxes.texts(), QStringList{"Are You Sure You Want to Exit....."});
        QCOMPARE(program.main->openScreens().size(), screens.size());
    }

    // Shut Down while a screen holds an entry in New or Edit names the screen whose entry would
    // be lost and asks, default No, whichever way it comes (Ctrl+W, the menu, the main window's
    // close box). No leaves the program running and the entry where it was; Yes ends the
    // program. Every registered screen that offers New or Edit takes part.
    void shutDownWithUnsavedEntry_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("yes");
        programtest::Program::registerScreens();
        for (const QString& screen : core::registeredScreens())
            QTest::addRow("%s: Ctrl+W, No", qPrintable(screen)) << screen << "Ctrl+W" << false;
        for (const char* screen : {"frm_StockInVoucher", "frm_CityInfo", "frm_OAVoucher3"}) {
            for (const char* way : {"menu", "close box"})
                QTest::addRow("%s: %s, No", screen, way) << screen << way << false;
            QTest::addRow("%s: Ctrl+W, Yes", screen) << screen << "Ctrl+W" << true;
        }
    }
    void shutDownWithUnsavedEntry()
    {
        QFETCH(QString, screen);
        QFETCH(QString, way);
        QFETCH(bool, yes);
        programtest::Program program;
        program.addProduct();
        QWidget* shown = program.openOrSkip(screen);
        if (!shown)
            return;
        QPushButton* begin = nullptr;
        for (const char* name : {"cmd_New", "cmd_Edit"})
            if (auto* button = shown->findChild<QPushButton*>(name);
                !begin && button && button->isVisible() && button->isEnabled())
                begin = button;
        if (!begin)
            QSKIP("the screen offers neither New nor Edit here");
        QTest::mouseClick(begin, Qt::LeftButton);
        QCoreApplication::processEvents();
        const QString before = begin->text();

        QList<ui::Message> asked;
        ui::setMessageHandler([&](const ui::Message& m) {
            asked << m;
            return yes ? ui::Answer::Yes : ui::Answer::No;
        });
        int ends = 0;
        core::setEndProgramHandler([&] { ++ends; });
        if (way == QLatin1String("Ctrl+W")) {
            QWidget* target =
                QApplication::focusWidget() ? QApplication::focusWidget() : program.main.get();
            QTest::keyClick(target, Qt::Key_W, Qt::ControlModifier);
        } else if (way == QLatin1String("menu")) {
            program.main->dispatchMenuKey(QStringLiteral("mnu_General_ShutDown"));
        } else {
            program.main->close();
        }
        QCoreApplication::processEvents();
        core::setEndProgramHandler(nullptr);

        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].text.contains('"' + shown->windowTitle().trimmed() + '"'),
                 qPrintable(asked[0].text));
        QVERIFY2(asked[0].text.contains(QStringLiteral("will be lost")), qPrintable(asked[0].text));
        QCOMPARE(asked[0].defaultButton, ui::Answer::No);
        QCOMPARE(asked[0].buttons, ui::Buttons::YesNo);
        QCOMPARE(ends, yes ? 1 : 0);
        if (!yes) {
            QVERIFY(program.main->isVisible());
            QCOMPARE(program.main->screen(screen), shown);
            QVERIFY(shown->isVisible());
            QCOMPARE(begin->text(), before);
        }
    }

    // Ctrl+W is Shut Down also while a print preview is the active child window; the preview
    // closes with Esc and with Ctrl+F4 as any child window does, a register with Ctrl+F4 too.
    void previewKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("shutDownAsked");
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+F4") << int(Qt::Key_F4) << int(Qt::ControlModifier) << false;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
    }
    void previewKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, shutDownAsked);
        programtest::Program program;
        fixture::Boxes boxes;
        boxes.answers << ui::Answer::No;
        QVERIFY(program.open(QStringLiteral("frm_CityInfo")));
        QPointer<frm_ReportViewer> preview = new frm_ReportViewer;
        printing::placeWindow(preview);
        QTRY_VERIFY(program.main->mdiArea()->activeSubWindow() &&
                    program.main->mdiArea()->activeSubWindow()->widget() == preview);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget()
                                                      : static_cast<QWidget*>(preview);
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCoreApplication::processEvents();
        if (shutDownAsked) {
            QCOMPARE(boxes.texts(), QStringList{"Are You Sure You Want to Exit....."});
            QVERIFY(preview);
        } else {
            QCOMPARE(boxes.texts(), QStringList());
            QTRY_VERIFY(!preview);
            QVERIFY(program.main->screen(QStringLiteral("frm_CityInfo")));
        }
    }

    // A screen that declines to open on an empty clinic (Stock Opening Balances without a
    // product says "No Products is  Defined...") closes its child window with it once the
    // message is answered: no empty window stays open.
    void screenDecliningToOpenLeavesNoWindow_data() { programtest::Program::addScreenRows(); }
    void screenDecliningToOpenLeavesNoWindow()
    {
        QFETCH(QString, screen);
        programtest::Program program;
        QPointer<QWidget> opened = program.open(screen);
        QTRY_VERIFY(!opened || opened->isVisible() || !program.windowOf(opened));
        for (QMdiSubWindow* window : program.main->mdiArea()->subWindowList())
            QVERIFY2(window->widget() && window->widget()->isVisible(),
                     qPrintable(window->windowTitle()));
        if (screen == QLatin1String("frm_StockOpening")) {
            QCOMPARE(program.messages.size(), 1);
            QCOMPARE(program.messages[0].text,
                     QStringLiteral("No Products is  Defined. Please First Make At least One "
                                    "Product."));
        }
    }

    // Ctrl+F4 closes the active child window.
    void closeChildWindowKey()
    {
        programtest::Program program;
        QWidget* screen = program.open(QStringLiteral("frm_CityInfo"));
        QVERIFY(screen);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
        QTRY_VERIFY(!program.main->screen(QStringLiteral("frm_CityInfo")));
    }

    // Enter on a focused push button presses it, also on a window that moves no focus with
    // Enter of its own: the backup window's Cancel closes it.
    void enterPressesFocusedButton()
    {
        programtest::Program program;
        QWidget* screen = program.open(QStringLiteral("frm_BackUpDB"));
        QVERIFY(screen);
        auto* cancel = screen->findChild<QPushButton*>(QStringLiteral("Cmd_Cancel"));
        QVERIFY(cancel);
        for (int i = 0; i < 10 && !cancel->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(cancel->hasFocus(), qPrintable(focusName()));
        QTest::keyClick(cancel, Qt::Key_Return);
        QTRY_VERIFY(!program.main->screen(QStringLiteral("frm_BackUpDB")));
    }

    // On every screen, in New where the screen has it, every box the user can paste into
    // (one-line, several-line, editable pick lists) takes a paste by its keys without its
    // NUL and other control characters, and nothing reports an error.
    void pasteKeepsControlCharactersOut_data() { programtest::Program::addScreenRows(); }
    void pasteKeepsControlCharactersOut()
    {
        QFETCH(QString, screen);
        programtest::Program program;
        program.addProduct();
        QWidget* w = program.openOrSkip(screen);
        if (!w)
            return;
        auto* newEntry = w->findChild<QPushButton*>(QStringLiteral("cmd_New"));
        if (newEntry && newEntry->isEnabled() && newEntry->isVisible()) {
            QTest::mouseClick(newEntry, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        QApplication::clipboard()->setText(QStringLiteral("Ali\u0000 K\than\r\n2"));
        QStringList faults;
        for (QWidget* box : pasteTargets(w)) {
            if (!box->isVisible() || !box->isEnabled())
                continue; // a paste before this one changed the screen
            program.messages.clear();
            box->setFocus();
            selectAll(box);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            const QString text = textOf(box);
            const bool severalLines = qobject_cast<QPlainTextEdit*>(box);
            for (const QChar c : text)
                if (c.category() == QChar::Other_Control && !(severalLines && c == u'\n'))
                    faults << box->objectName() + " holds " + QString::number(c.unicode());
            for (const ui::Message& m : std::as_const(program.messages))
                if (m.title == QStringLiteral("Error occured"))
                    faults << box->objectName() + ": " + m.text;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    // Each report screen's Show runs by its access key as by its click.
    void reportShowByAccessKey_data()
    {
        QTest::addColumn<QString>("screen");
        programtest::Program::registerScreens();
        for (const QString& name : core::registeredScreens())
            if (name.startsWith(QStringLiteral("frm_rpt_")))
                QTest::newRow(qPrintable(name)) << name;
    }
    void reportShowByAccessKey()
    {
        QFETCH(QString, screen);
        programtest::Program program;
        program.addProduct();
        QWidget* w = program.openOrSkip(screen);
        if (!w)
            return;
        auto* show = w->findChild<QPushButton*>(QStringLiteral("cmd_Show"));
        QVERIFY(show);
        QSignalSpy shown(show, &QPushButton::clicked);
        QVERIFY2(w->isAncestorOf(QApplication::focusWidget()), qPrintable(focusName()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::AltModifier);
        QTRY_COMPARE(shown.count(), 1);
    }

    // Esc closes the register right after a message box has closed, without a click first.
    void escapeAfterMessageBox_data()
    {
        QTest::addColumn<int>("closeKey");
        QTest::newRow("box closed with Enter") << int(Qt::Key_Return);
        QTest::newRow("box closed with Esc") << int(Qt::Key_Escape);
    }
    void escapeAfterMessageBox()
    {
        QFETCH(int, closeKey);
        programtest::Program program;
        QWidget* screen = program.open(QStringLiteral("frm_CityInfo"));
        QVERIFY(screen);
        QVERIFY2(screen->isAncestorOf(QApplication::focusWidget()), qPrintable(focusName()));
        bool closed = false;
        testmodal::onNextModal([&](QWidget* box) {
            QTest::keyClick(box, Qt::Key(closeKey));
            closed = true;
        });
        ui::setMessageHandler(nullptr); // a real box this time
        ui::showMessage(QStringLiteral("A message"));
        QVERIFY(closed);
        QTRY_VERIFY(QApplication::activeWindow() == program.main.get());
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target && screen->isAncestorOf(target), qPrintable(focusName()));
        QTest::keyClick(target, Qt::Key_Escape);
        QTRY_VERIFY(!program.main->screen(QStringLiteral("frm_CityInfo")));
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
