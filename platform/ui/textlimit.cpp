#include "textlimit.h"

#include <QPlainTextEdit>

namespace ui {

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
