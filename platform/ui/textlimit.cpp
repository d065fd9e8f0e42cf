#include "textlimit.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

namespace ui {

namespace {

// A one-line box without the focus shows the start of its text: a long address then reads
// from its first word, as it was written, instead of its last letters beside empty space. Qt
// leaves the caret, and so the view, at the end of a text set by the program. The box with
// the focus, and one whose text is selected, keep their caret where it is.
class TextStart : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box && box->cursorPosition() != 0 && !box->hasFocus() && !box->hasSelectedText())
            box->setCursorPosition(0);
        return false;
    }
};

void showTextStart()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->installEventFilter(new TextStart(app));
}

} // namespace

// Every box of the program, from the start.
Q_COREAPP_STARTUP_FUNCTION(showTextStart)

void limitLength(QPlainTextEdit* box, int maxLength)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const QString text = box->toPlainText();
        if (text.size() <= maxLength)
            return;
        // The characters before the caret are the ones just typed or pasted.
        QTextCursor cursor = box->textCursor();
        const int excess = int(text.size()) - maxLength;
        const int cut = qBound(0, cursor.position() - excess, maxLength);
        box->setPlainText(text.left(cut) + text.mid(cut + excess));
        cursor = box->textCursor();
        cursor.setPosition(cut);
        box->setTextCursor(cursor);
    });
}

} // namespace ui

namespace ui {

namespace {
const char* const kLongestText = "longestText";
}

void fitWidthTo(QLineEdit* box, const QString& longest)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QMargins text = box->textMargins();
    // A line edit keeps a small margin of its own either side of the text and the cursor.
    constexpr int kInnerMargin = 2;
    const QSize content(QFontMetrics(box->font()).horizontalAdvance(longest) + text.left() +
                            text.right() + 2 * kInnerMargin + 1,
                        box->sizeHint().height());
    const int width =
        box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, content, box).width();
    box->setMinimumWidth(std::max(box->minimumWidth(), width));
    box->setProperty(kLongestText, longest);
}

void fitWidthTo(QComboBox* pick, const QString& longest)
{
    QStyleOptionComboBox option;
    option.initFrom(pick);
    option.editable = pick->isEditable();
    // The shown text keeps the same small margin either side as a one-line box's.
    constexpr int kInnerMargin = 2;
    const QSize content(QFontMetrics(pick->font()).horizontalAdvance(longest) + 2 * kInnerMargin +
                            1,
                        pick->sizeHint().height());
    const int width =
        pick->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, pick).width();
    pick->setMinimumWidth(std::max(pick->minimumWidth(), width));
    pick->setProperty(kLongestText, longest);
}

QString longestText(const QWidget* box)
{
    return box->property(kLongestText).toString();
}

} // namespace ui
