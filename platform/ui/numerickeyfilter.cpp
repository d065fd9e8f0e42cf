#include "numerickeyfilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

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
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* box = qobject_cast<QLineEdit*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    // Delete types nothing either, although some platforms give it a character.
    if (!box || typed.size() != 1 || typed[0] == QChar(127))
        return false;
    return !numericKeyAccepted(box->text(), typed[0]);
}

} // namespace ui
