#include "textboxes.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace registers {

PlainTextBox::PlainTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(WidgetWidth);
    selectAllOnFocus(this);
}

void PlainTextBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void limitLength(QPlainTextEdit* box, int maxLength)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const QString text = box->toPlainText();
        if (text.size() <= maxLength)
            return;
        // The characters just typed or pasted are the ones that do not fit.
        QTextCursor cursor = box->textCursor();
        const int caret = cursor.position();
        const int excess = int(text.size()) - maxLength;
        const int cut = qBound(0, caret - excess, maxLength);
        box->setPlainText(text.left(cut) + text.mid(cut + excess));
        cursor = box->textCursor();
        cursor.setPosition(cut);
        box->setTextCursor(cursor);
    });
}

namespace {

class SelectAllOnFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QPlainTextEdit*>(watched))
                box->selectAll();
        return false;
    }
};

} // namespace

void selectAllOnFocus(QPlainTextEdit* box)
{
    box->installEventFilter(new SelectAllOnFocus(box));
}

QString boxText(const QWidget* box)
{
    if (auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return plain->toPlainText();
    return {};
}

void setBoxText(QWidget* box, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->setPlainText(text);
}

} // namespace registers
