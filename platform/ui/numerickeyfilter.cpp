#include "numerickeyfilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <utility>

namespace ui {

bool readsAsNumber(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?\s*(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?\s*$)"));
    return number.match(text).hasMatch();
}

bool numericKeyAccepted(const QString& text, QChar key)
{
    if (key == QChar(13) || key == QChar(8))
        return true;
    if (!readsAsNumber(text + key))
        return false;
    static const QString neverPass = QStringLiteral(" $+,-");
    return !neverPass.contains(key);
}

void NumericKeyFilter::install(QLineEdit* box)
{
    box->installEventFilter(new NumericKeyFilter(box));
}

bool NumericKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        m_selectAfterClick = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
        return false;
    case QEvent::MouseButtonPress:
        // The click that brings the focus selects the whole text, as Tab and Enter do; the
        // box does not see it, so it neither places the caret nor starts dragging.
        if (!std::exchange(m_selectAfterClick, false))
            return false;
        box->selectAll();
        return true;
    case QEvent::KeyPress:
        return !keyPassesRule(box, static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

bool NumericKeyFilter::keyPassesRule(const QLineEdit* box, const QKeyEvent* key)
{
    // Tab and Shift+Tab move the focus on and Esc goes to the screen's Close; they type
    // nothing.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Escape)
        return true;
    const QString typed = key->text();
    // Delete types nothing either, although some platforms give it a character. Ctrl with a
    // key is an editing shortcut (select all, copy, paste), not a typed character; Ctrl with
    // Alt is AltGr on some keyboards, which types.
    const Qt::KeyboardModifiers shortcut =
        key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (typed.size() != 1 || typed[0] == QChar(127) || shortcut == Qt::ControlModifier)
        return true;
    // Alt with a key is an access key (Alt+1 brings a page forward); it never types.
    if (shortcut == Qt::AltModifier)
        return false;
    return numericKeyAccepted(box->text(), typed[0]);
}

} // namespace ui
