#include "textboxes.h"

#include <QLineEdit>

namespace registers {

PlainTextBox::PlainTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(WidgetWidth);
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
