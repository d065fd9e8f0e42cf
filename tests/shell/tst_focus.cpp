// Every screen of the program worked by the keyboard alone: Tab goes round all its controls,
// on every page, once each; a page's Alt+digit key puts the focus on that page; no access key
// belongs to two controls at once; and an Alt+letter that no access key takes types nothing.
#include "core/screenregistry.h"
#include "program.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

namespace {

QString focusName()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
}

QString nameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

QString namesOf(const QList<QWidget*>& controls)
{
    QStringList names;
    for (const QWidget* w : controls)
        names << nameOf(w);
    return names.join(", ");
}

// The control a focused part belongs to: a combo box's line edit is the combo box.
QWidget* controlOf(QWidget* w, const QWidget* screen)
{
    QWidget* control = w;
    for (QWidget* a = w; a && a != screen; a = a->parentWidget())
        if (qobject_cast<QComboBox*>(a) || qobject_cast<QAbstractSpinBox*>(a))
            control = a;
    return control;
}

// Shown on the screen, or on a tab page that is not in front.
bool onScreen(const QWidget* w, const QWidget* screen)
{
    for (const QWidget* a = w; a && a != screen; a = a->parentWidget())
        if (a->isHidden() && !qobject_cast<const QStackedWidget*>(a->parentWidget()))
            return false;
    return true;
}

// A group of radio buttons is one stop, its ticked button; the arrow keys move within it.
bool uncheckedInRadioGroup(const QWidget* w)
{
    const auto* radio = qobject_cast<const QRadioButton*>(w);
    if (!radio || radio->isChecked() || !radio->autoExclusive())
        return false;
    const QList<QRadioButton*> group =
        w->parentWidget()->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    return std::any_of(group.cbegin(), group.cend(),
                       [](const QRadioButton* r) { return r->isChecked() && r->autoExclusive(); });
}

// Every control the user can reach with Tab: visible (on any page), enabled, a tab stop.
QList<QWidget*> tabStops(QWidget* screen)
{
    QList<QWidget*> stops;
    for (QWidget* w : screen->findChildren<QWidget*>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && onScreen(w, screen) &&
            controlOf(w, screen) == w && !w->focusProxy() && !qobject_cast<QTabBar*>(w) &&
            !uncheckedInRadioGroup(w))
            stops << w;
    return stops;
}

// Presses Tab from the focused control until the focus comes back to it: the controls met.
QList<QWidget*> tabRound(QWidget* screen, int most, QString* fault)
{
    QWidget* start = controlOf(QApplication::focusWidget(), screen);
    QList<QWidget*> met{start};
    for (int i = 0; i < most; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !screen->isAncestorOf(focus)) {
            *fault = QStringLiteral("the focus left the screen after ") + nameOf(met.last()) +
                     " for " + (focus ? nameOf(focus) : QStringLiteral("none"));
            return met;
        }
        QWidget* control = controlOf(focus, screen);
        if (control == start)
            return met;
        met << control;
    }
    *fault = QStringLiteral("Tab never came back to ") + nameOf(start) + ": " + namesOf(met);
    return met;
}

// The access keys of the controls in view, each with the controls that carry it.
QMap<QString, QStringList> accessKeys(QWidget* screen)
{
    QMap<QString, QStringList> keys;
    auto add = [&](const QString& text, const QString& owner) {
        const QString key = QKeySequence::mnemonic(text).toString();
        if (!key.isEmpty())
            keys[key] << owner;
    };
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(screen))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(button->text(), nameOf(w));
        else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            add(label->text(), "label " + label->text());
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            add(box->title(), nameOf(w));
        else if (auto* bar = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < bar->count(); ++i)
                add(bar->tabText(i), "tab " + bar->tabText(i));
    }
    return keys;
}

QStringList sharedAccessKeys(QWidget* screen)
{
    QStringList shared;
    const QMap<QString, QStringList> keys = accessKeys(screen);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        if (it.value().size() > 1)
            shared << it.key() + " (" + it.value().join(" / ") + ")";
    return shared;
}

// Alt+letter keys that no enabled control in view owns, nor a menu of the main window: the
// letters of disabled buttons (Print during an entry) and the first letter that nothing uses.
QList<Qt::Key> strayAccessKeys(QWidget* screen, const QMenuBar* menus)
{
    QStringList used = accessKeys(screen).keys();
    for (const QAction* menu : menus->actions())
        used << QKeySequence::mnemonic(menu->text()).toString();
    QList<Qt::Key> stray;
    for (const QAbstractButton* b : screen->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(screen) && !b->isEnabled())
            if (const QKeySequence key = QKeySequence::mnemonic(b->text()); !key.isEmpty())
                stray << key[0].key();
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (!used.contains(QStringLiteral("Alt+") + QLatin1Char(letter))) {
            stray << Qt::Key(Qt::Key_A + (letter - 'A'));
            break;
        }
    return stray;
}

// The box a control types into: a line edit, or an editable list's.
QLineEdit* typingBox(QWidget* control)
{
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    auto* box = qobject_cast<QLineEdit*>(control);
    return box && !box->isReadOnly() ? box : nullptr;
}

} // namespace

class TestFocus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every screen of the program, in Browse and in New: Tab from the focused control comes
    // round to it again through every control that can take the focus, on every page, once
    // each; a tab bar is no stop; each page's Alt+digit key brings the page forward, in an
    // entry with the focus on a box of that page; no access key belongs to two controls in
    // view at once; and in an entry, an Alt+letter of a disabled button or of no control at
    // all puts no letter into a box.
    void everyScreenByKeyboard_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("newEntry");
        programtest::Program::registerScreens();
        for (const QString& name : core::registeredScreens()) {
            QTest::newRow(qPrintable(name + " browse")) << name << false;
            QTest::newRow(qPrintable(name + " new")) << name << true;
        }
    }
    void everyScreenByKeyboard()
    {
        QFETCH(QString, screen);
        QFETCH(bool, newEntry);
        programtest::Program program;
        program.addProduct();
        QWidget* w = program.openOrSkip(screen);
        if (!w)
            return;
        auto* save = w->findChild<QPushButton*>(QStringLiteral("cmd_New"));
        if (newEntry) {
            if (!save || !save->isEnabled())
                QSKIP("no New on this screen");
            QTest::keyClick(save, Qt::Key_Space);
            QCoreApplication::processEvents();
        }
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus && w->isAncestorOf(focus), qPrintable(focusName()));

        const QList<QWidget*> stops = tabStops(w);
        QString fault;
        const QList<QWidget*> met = tabRound(w, 3 * int(stops.size()) + 10, &fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QList<QWidget*> missed, twice, strays;
        for (QWidget* stop : stops) {
            if (!met.contains(stop))
                missed << stop;
            else if (met.count(stop) > 1)
                twice << stop;
        }
        for (QWidget* m : met)
            if (!stops.contains(m))
                strays << m;
        QVERIFY2(missed.isEmpty(), qPrintable("never reached: " + namesOf(missed)));
        QVERIFY2(twice.isEmpty(), qPrintable("reached twice: " + namesOf(twice)));
        QVERIFY2(strays.isEmpty(), qPrintable("not a tab stop: " + namesOf(strays)));
        for (const char* command : {"cmd_New", "cmd_Close", "cmd_Print"})
            if (auto* button = w->findChild<QPushButton*>(command);
                button && button->isVisibleTo(w) && button->isEnabled())
                QVERIFY2(met.contains(button), command);

        for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
            for (int page = 0; page < tabs->count(); ++page) {
                const QKeySequence key = QKeySequence::mnemonic(tabs->tabText(page));
                if (key.isEmpty())
                    continue;
                QTest::keyClick(QApplication::focusWidget(), key[0].key(), Qt::AltModifier);
                QCOMPARE(tabs->currentIndex(), page);
                // In an entry the page's first box takes the focus; browsing, the boxes are
                // locked and the focus only stays on a control in sight.
                QWidget* shown = tabs->widget(page);
                QWidget* now = QApplication::focusWidget();
                if (newEntry)
                    QVERIFY2(now && shown->isAncestorOf(now),
                             qPrintable(tabs->tabText(page) + ": " + focusName()));
                else
                    QVERIFY2(now && now->isVisible(),
                             qPrintable(tabs->tabText(page) + ": " + focusName()));
                const QStringList shared = sharedAccessKeys(w);
                QVERIFY2(shared.isEmpty(), qPrintable(shared.join("; ")));
            }
        }
        const QStringList shared = sharedAccessKeys(w);
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join("; ")));

        // An Alt+letter that no access key takes types nothing into the box with the focus.
        if (!newEntry)
            return;
        const QList<Qt::Key> stray = strayAccessKeys(w, program.main->menuBar());
        for (QWidget* control : met) {
            QLineEdit* box = typingBox(control);
            if (!box || !box->isEnabled() || !box->isVisible())
                continue;
            control->setFocus(Qt::TabFocusReason);
            const QString before = box->text();
            for (Qt::Key key : stray)
                QTest::keyClick(box, key, Qt::AltModifier);
            QVERIFY2(box->text() == before,
                     qPrintable(nameOf(control) + " took \"" + box->text() + "\""));
        }
    }

    // The users and groups windows of the log-in layer, which open from the menu but are no
    // registered screens: no access key belongs to two of their controls, shown and after New.
    void loginWindowsAccessKeys_data()
    {
        QTest::addColumn<bool>("users");
        QTest::newRow("Users Management") << true;
        QTest::newRow("Group Management") << false;
    }
    void loginWindowsAccessKeys()
    {
        QFETCH(bool, users);
        programtest::Program program;
        QDialog* w = users ? program.component.UsersForm() : program.component.GroupsForm();
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QStringList shared = sharedAccessKeys(w);
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join("; ")));
        QTest::keyClick(w, Qt::Key_N, Qt::AltModifier);
        shared = sharedAccessKeys(w);
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join("; ")));
        w->close();
    }
};

QTEST_MAIN(TestFocus)
#include "tst_focus.moc"
