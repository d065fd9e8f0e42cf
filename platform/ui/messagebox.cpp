#include "messagebox.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace ui {

namespace {

MessageHandler& handler()
{
    static MessageHandler h;
    return h;
}

QMessageBox::StandardButton standardButton(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Retry:
        return QMessageBox::Retry;
    case Answer::Abort:
        return QMessageBox::Abort;
    case Answer::Ignore:
        return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButtons standardButtons(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

Answer answerOf(int button)
{
    switch (button) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Abort:
        return Answer::Abort;
    case QMessageBox::Ignore:
        return Answer::Ignore;
    default:
        return Answer::Ok;
    }
}

// The answer of a box closed with its close button or Esc.
Answer escapeAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    default:
        return Answer::Cancel;
    }
}

bool takesKeys(const QWidget* w)
{
    return w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

// The screen in front in a window: the widget of its active child window, if it has one.
QWidget* screenInFront(const QWidget* window)
{
    const auto* area = window ? window->findChild<QMdiArea*>() : nullptr;
    const QMdiSubWindow* child = area ? area->activeSubWindow() : nullptr;
    return child ? child->widget() : nullptr;
}

// The control that takes the keys after a box: the one that had them, when it still can (a
// save may have locked it meanwhile), else the next in tab order on the screen in front, so
// that the screen's access keys act at once.
QWidget* keyTarget(QWidget* window, QWidget* focus)
{
    QWidget* screen = screenInFront(window);
    const bool onScreen = !screen || (focus && screen->isAncestorOf(focus));
    if (takesKeys(focus) && onScreen)
        return focus;
    QWidget* start = focus && onScreen ? focus : screen;
    if (!start)
        return nullptr;
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain())
        if (takesKeys(w) && (!screen || screen->isAncestorOf(w)))
            return w;
    return nullptr;
}

// The keys go back where they went before the box: its window active again and the focus on
// a control of the screen, so that the next key (Esc, Enter, an access key) acts without a
// click first.
void returnKeyboard(QWidget* window, QWidget* focus)
{
    if (!window || !window->isVisible())
        return;
    window->activateWindow();
    if (QWidget* target = keyTarget(window, focus))
        target->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace

Answer firstButton(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Answer::Yes;
    case Buttons::RetryCancel:
        return Answer::Retry;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    }
    return Answer::Ok;
}

Answer showMessage(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    Message m;
    m.text = text;
    m.buttons = buttons;
    m.icon = icon;
    m.title = title;
    m.defaultButton = firstButton(buttons);
    return showMessage(m);
}

Answer showMessage(Message message)
{
    if (message.title.isEmpty())
        message.title = kApplicationTitle;
    const QPointer<QWidget> window = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    Answer answer = Answer::Ok;
    if (handler()) {
        answer = handler()(message);
    } else {
        QMessageBox box(standardIcon(message.icon), message.title, message.text,
                        standardButtons(message.buttons), window);
        box.setDefaultButton(standardButton(message.defaultButton));
        box.setEscapeButton(standardButton(escapeAnswer(message.buttons)));
        answer = answerOf(box.exec());
    }
    returnKeyboard(window, focus);
    return answer;
}

void setMessageHandler(MessageHandler h)
{
    handler() = std::move(h);
}

} // namespace ui
