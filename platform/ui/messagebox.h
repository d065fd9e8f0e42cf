#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ui {

// The program's title: the title of every message box that names none of its own.
inline const QString kApplicationTitle = QStringLiteral("ZK_Tibra");

enum class Icon
{
    None,
    Information,
    Warning,
    Critical,
    Question
};
enum class Buttons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    RetryCancel,
    AbortRetryIgnore
};
enum class Answer
{
    Ok,
    Cancel,
    Yes,
    No,
    Retry,
    Abort,
    Ignore
};

// One message box as the user sees it.
struct Message
{
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    // The button that Enter presses; by default the first button.
    Answer defaultButton = Answer::Ok;
};

// Every message box of the program goes through here. An empty title shows the program's
// title. The default button, when not given, is the first button of the set. When the box
// closes, the keys go back to the control that had them, or, where that control can no longer
// take them (a save locked it), to the next control of the screen in front.
Answer showMessage(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                   const QString& title = {});
Answer showMessage(Message message);

// Tests read and answer the boxes: while a handler is set, it receives each box instead of
// the user and its answer is taken; the keys go back as after a real box. Pass nullptr to show
// real boxes again.
using MessageHandler = std::function<Answer(const Message&)>;
void setMessageHandler(MessageHandler handler);

// The first button of a set, the default when a box names none.
Answer firstButton(Buttons buttons);

} // namespace ui
