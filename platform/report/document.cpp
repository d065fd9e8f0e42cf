#include "document.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <optional>

namespace report {

QStringList Page::lines() const
{
    QVector<const Item*> texts;
    for (const Item& item : items) {
        if (item.kind == Item::Kind::Text)
            texts << &item;
    }
    // Texts whose tops lie within two points of each other read as one line.
    std::stable_sort(texts.begin(), texts.end(), [](const Item* a, const Item* b) {
        const int lineA = qRound(a->rect.top() / 20);
        const int lineB = qRound(b->rect.top() / 20);
        if (lineA != lineB)
            return lineA < lineB;
        return a->rect.left() < b->rect.left();
    });
    QStringList result;
    for (const Item* item : texts)
        result << item->text;
    return result;
}

QStringList Document::lines() const
{
    QStringList result;
    for (const Page& page : pages)
        result << page.lines();
    return result;
}

QString Document::text() const
{
    return lines().join(QLatin1Char('\n'));
}

namespace {

// Most texts are one short line that fits its place: those are drawn at their baseline
// without laying the text out again, which keeps long reports quick to print.
bool drawSimpleText(QPainter& painter, const QFontMetricsF& metrics, const Item& item)
{
    if (item.rightToLeft || (item.flags & Qt::TextWordWrap) ||
        item.text.contains(QLatin1Char('\n')))
        return false;
    const qreal width = metrics.horizontalAdvance(item.text);
    if (width > item.rect.width())
        return false;
    qreal x = item.rect.left();
    if (item.flags & Qt::AlignRight)
        x = item.rect.right() - width;
    else if (item.flags & Qt::AlignHCenter)
        x = item.rect.center().x() - width / 2;
    qreal y = item.rect.top() + metrics.ascent();
    if (item.flags & Qt::AlignBottom)
        y = item.rect.bottom() - metrics.descent();
    else if (!(item.flags & Qt::AlignTop))
        y = item.rect.center().y() - metrics.height() / 2 + metrics.ascent();
    painter.drawText(QPointF(x, y), item.text);
    return true;
}

} // namespace

void Document::paintPage(QPainter& painter, int page) const
{
    if (page < 0 || page >= pages.size())
        return;
    painter.save();
    QFont currentFont;
    std::optional<QFontMetricsF> metrics;
    for (const Item& item : pages[page].items) {
        switch (item.kind) {
        case Item::Kind::Fill:
            painter.fillRect(item.rect, item.colour);
            break;
        case Item::Kind::Box:
            painter.setPen(QPen(item.colour, item.penWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(item.rect);
            break;
        case Item::Kind::Line:
            painter.setPen(QPen(item.colour, item.penWidth, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
            break;
        case Item::Kind::Picture:
            painter.drawImage(item.rect, item.image);
            break;
        case Item::Kind::Text:
            if (!metrics || !(item.font == currentFont)) {
                currentFont = item.font;
                metrics.emplace(currentFont);
                painter.setFont(currentFont);
            }
            painter.setPen(item.colour);
            if (drawSimpleText(painter, *metrics, item)) {
                break;
            } else if (item.rightToLeft) {
                QTextOption option(Qt::Alignment(item.flags) &
                                   (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask));
                option.setTextDirection(Qt::RightToLeft);
                option.setWrapMode((item.flags & Qt::TextWordWrap) ? QTextOption::WordWrap
                                                                   : QTextOption::NoWrap);
                painter.drawText(item.rect, item.text, option);
            } else {
                painter.drawText(item.rect, item.flags, item.text);
            }
            break;
        }
    }
    painter.restore();
}

QImage Document::pageImage(int page, qreal dotsPerInch) const
{
    const qreal scale = dotsPerInch / kUnitsPerInch;
    QImage image(qCeil(pageSize.width() * scale), qCeil(pageSize.height() * scale),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    paintPage(painter, page);
    return image;
}

} // namespace report
