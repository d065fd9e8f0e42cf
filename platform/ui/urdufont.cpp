#include "urdufont.h"

#include "platform/text/shaper.h"

#include <QMargins>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>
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

namespace {

// Urdu words with the tallest and the deepest letters of the Nastaliq face.
const QString kTallAndDeepWords = QStringLiteral(
    "\u06AF\u0644\u06D2 \u06A9\u0679\u06BE \u0627\u06CC\u0645 \u0628\u06CC \u0628\u06CC "
    "\u0627\u06CC\u0633\u060C \u0627\u06CC\u0641 \u0633\u06CC \u067E\u06CC "
    "\u062C\u0639\u06BA \u0639\u06CC\u0646\u06A9 \u0645\u06CC\u06BA");

// How far the shaped letters reach above and below the face's line: the marks of a
// Nastaliq stack may stand above even the face's own height.
QMargins inkOverhang(const QFont& font)
{
    const text::ShapedLine line = text::shapeLine(kTallAndDeepWords, font);
    const QRectF ink = text::outline(line).boundingRect();
    const text::LineMetrics metrics = text::lineMetrics(font);
    return QMargins(0, std::max(0, int(std::ceil(-ink.top() - metrics.ascent))), 0,
                    std::max(0, int(std::ceil(ink.bottom() - metrics.descent))));
}

} // namespace

void fitLines(QPlainTextEdit* box, int lines)
{
    // Room for the letters beyond the lines, and a pixel more: above in the margin round the
    // text, below under the last line.
    const QMargins overhang = inkOverhang(box->font());
    const int margin = std::max(overhang.top(), overhang.bottom()) + 1;
    if (box->document()->documentMargin() < margin)
        box->document()->setDocumentMargin(margin);
    const int line = int(std::ceil(text::lineMetrics(box->font()).height()));
    const int margins = int(std::ceil(2 * box->document()->documentMargin())) +
                        box->contentsMargins().top() + box->contentsMargins().bottom();
    box->setFixedHeight(line * lines + margins + 2 * box->frameWidth());
}

} // namespace ui
