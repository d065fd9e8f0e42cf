#include "urdufont.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <cmath>

namespace ui {

QFont urduFont(qreal pointSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("Noto Nastaliq Urdu"), QStringLiteral("Nafees Web Naskh"),
                      QStringLiteral("Nafees")});
    font.setPointSizeF(pointSize);
    return font;
}

void fitLines(QPlainTextEdit* box, int lines)
{
    const int text = QFontMetrics(box->font()).lineSpacing() * lines;
    const int margins = int(std::ceil(2 * box->document()->documentMargin())) +
                        box->contentsMargins().top() + box->contentsMargins().bottom();
    box->setFixedHeight(text + margins + 2 * box->frameWidth());
}

} // namespace ui
