#pragma once

// A screen worked with the keyboard alone: real key presses on whichever control has the
// focus, the way staff type (codes, Enter, Tab, Esc, access keys).
#include "platform/ui/checklist.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <algorithm>

namespace keywalk {

// The control that has the focus, by name: a combo box's line edit is the combo box.
inline QString focusName()
{
    QWidget* w = QApplication::focusWidget();
    while (w && w->objectName().isEmpty() && w->parentWidget())
        w = w->parentWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
}

inline bool buttonDown(const QWidget* window)
{
    const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
    return std::any_of(buttons.cbegin(), buttons.cend(),
                       [](const QAbstractButton* b) { return b->isDown(); });
}

// The text a control shows: a line edit's, an editable list's, a list's current entry, a
// check list's ticked entries joined by ", ".
inline QString shownText(const QWidget* control)
{
    if (const auto* ticks = qobject_cast<const ui::CheckList*>(control))
        return ticks->tickedTexts().join(QStringLiteral(", "));
    if (const auto* box = qobject_cast<const QLineEdit*>(control))
        return box->text();
    if (const auto* list = qobject_cast<const QComboBox*>(control))
        return list->currentText();
    return {};
}

// Presses the keys of a walk on the focused control: "Tab", "Enter", "Space", "Down",
// "Alt+S" (any key sequence), or "=text" typed as it stands. A step "@name" checks that the
// focus has come to that control, and "?name=text" that the named control shows the text.
// Each step and where it left the focus goes to trail.
inline void walk(const QStringList& steps, QStringList* trail)
{
    for (const QString& step : steps) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus, qPrintable("no focus before " + step + " after " + trail->join(" ")));
        if (step.startsWith('@')) {
            QVERIFY2(focusName() == step.mid(1),
                     qPrintable(step + ": at " + focusName() + " after " + trail->join(" ")));
            continue;
        }
        if (step.startsWith('?')) {
            const QString name = step.mid(1).section('=', 0, 0);
            const QWidget* control = focus->window()->findChild<QWidget*>(name);
            QVERIFY2(control, qPrintable(step + ": no such control"));
            QVERIFY2(shownText(control) == step.section('=', 1),
                     qPrintable(step + ": shows \"" + shownText(control) + "\" after " +
                                trail->join(" ")));
            continue;
        }
        if (step.startsWith('=')) {
            // Each key goes where the focus is when it is pressed: the first key typed into a
            // grid cell opens its editor, which takes the rest.
            for (const QChar c : step.mid(1))
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
        } else if (step == QLatin1String("Enter")) {
            QTest::keyClick(focus, Qt::Key_Return);
        } else {
            const QKeyCombination key = QKeySequence(step)[0];
            QTest::keyClick(focus, key.key(), key.keyboardModifiers());
            // An access key presses its button down and lets it go, clicked, a moment later.
            if (key.keyboardModifiers() & Qt::AltModifier)
                QTRY_VERIFY_WITH_TIMEOUT(!buttonDown(focus->window()), 3000);
        }
        *trail << step + "->" + focusName();
        // The screen after each step, for a look, when asked for.
        if (!qEnvironmentVariableIsEmpty("TIBRA_SCREENSHOT_DIR"))
            focus->window()->grab().save(QStringLiteral("%1/walk-%2-%3.png")
                                             .arg(qEnvironmentVariable("TIBRA_SCREENSHOT_DIR"),
                                                  focus->window()->objectName())
                                             .arg(trail->size(), 2, 10, QLatin1Char('0')));
    }
}

} // namespace keywalk
