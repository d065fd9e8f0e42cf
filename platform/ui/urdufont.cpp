#include "urdufont.h"

#include <QFontMetrics>
#include <QImage>
#include <QMargins>
#include <QPainter>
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

// How far letters reach above and below a line of the font, as drawn: Nastaliq sets its
// letters on slanting, shaped runs whose ink reaches beyond the height the face declares.
QMargins inkOverhang(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int line = metrics.lineSpacing();
    QImage page(metrics.horizontalAdvance(kTallAndDeepWords) + 2 * line, 3 * line,
                QImage::Format_Grayscale8);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(line, line + metrics.ascent()), kTallAndDeepWords);
    }
    int top = line, bottom = 2 * line - 1;
    for (int y = 0; y < page.height(); ++y) {
        const uchar* row = page.constScanLine(y);
        if (std::any_of(row, row + page.width(), [](uchar grey) { return grey < 128; })) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return QMargins(0, line - top, 0, bottom - (2 * line - 1));
}

} // namespace

void fitLines(QPlainTextEdit* box, int lines)
{
    // Room for the letters beyond the lines, and a pixel more: above in the margin round the
    // text, below under the last line.
    const QMargins overhang = inkOverhang(box->font());
    if (box->document()->documentMargin() < overhang.top() + 1)
        box->document()->setDocumentMargin(overhang.top() + 1);
    const int text = QFontMetrics(box->font()).lineSpacing() * lines + overhang.bottom() + 1;
    const int margins = int(std::ceil(2 * box->document()->documentMargin())) +
                        box->contentsMargins().top() + box->contentsMargins().bottom();
    box->setFixedHeight(text + margins + 2 * box->frameWidth());
}

} // namespace ui
