#include "document.h"

#include "platform/text/shaper.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <deque>

namespace report {

const QFont& noFont()
{
    // Made once and never let go: a font outlives no font database at exit.
    static const QFont* const font = new QFont();
    return *font;
}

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

QFont fontOfItsOwn(const QFont& font)
{
    // A copy shares the original's data until a setter changes something; setting a value
    // the font has already changes nothing. Kerning turned over and back is a change each
    // time, and leaves the font as it was.
    QFont own(font);
    own.setKerning(!font.kerning());
    own.setKerning(font.kerning());
    return own;
}

namespace {

// Latin text without marks is drawn glyph by glyph from the font's own table: it needs no
// shaping, which is most of the cost of drawing a short text.
constexpr char16_t kPlainLetters = 0x250;
bool isPlain(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= kPlainLetters || c.unicode() < 0x20)
            return false;
    }
    return true;
}

// The font being drawn with, its metrics, and its glyphs for texts that need no shaping.
struct Face
{
    explicit Face(const QFont& laidOut)
        : font(fontOfItsOwn(laidOut)), metrics(font), raw(QRawFont::fromFont(font))
    {
    }
    QFont font;
    QFontMetricsF metrics;
    QRawFont raw;

    // A plain letter's glyph (0 when the font lacks it) and its advance, looked up once: a
    // page repeats the same few letters thousands of times.
    struct Letter
    {
        quint32 glyph = 0;
        qreal advance = 0;
        bool known = false;
    };
    const Letter& letter(QChar c) const
    {
        Letter& found = m_letters[c.unicode()];
        if (!found.known) {
            found.glyph = raw.glyphIndexesForString(QString(c)).value(0);
            if (found.glyph != 0)
                found.advance = raw.advancesForGlyphIndexes({found.glyph}).value(0).x();
            found.known = true;
        }
        return found;
    }

private:
    mutable std::array<Letter, kPlainLetters> m_letters;
};

// The letters of a line in their plain forms in one face, each at its place on the baseline.
class PlainLetters
{
public:
    explicit PlainLetters(const QRawFont& face) : m_face(face) {}
    qreal advanceOf(QChar c) const
    {
        const quint32 glyph = m_face.glyphIndexesForString(QString(c)).value(0);
        return m_face.advancesForGlyphIndexes({glyph}).value(0).x();
    }
    void add(QChar c, qreal x)
    {
        m_glyphs << m_face.glyphIndexesForString(QString(c)).value(0);
        m_positions << QPointF(x, 0);
    }
    void draw(QPainter& painter) const
    {
        if (m_glyphs.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(m_face);
        run.setGlyphIndexes(m_glyphs);
        run.setPositions(m_positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }

private:
    QRawFont m_face;
    QList<quint32> m_glyphs;
    QList<QPointF> m_positions;
};

// Urdu is drawn as the outlines of its letters as HarfBuzz shapes them, with the same words
// over them as invisible text in the font's plain letter forms: the joined Nastaliq forms have
// no letters of their own in a PDF file, the plain forms do, so the PDF can be searched and
// copied from.
void drawRightToLeft(QPainter& painter, const Face& face, const Item& item, const QString& text)
{
    const QList<text::ShapedLine> lines =
        text::shapeLines(text, face.font, (item.flags & Qt::TextWordWrap) ? item.rect.width() : 0);
    const text::LineMetrics metrics = text::lineMetrics(face.font);
    const qreal height = lines.size() * metrics.height();

    QPointF origin = item.rect.topLeft();
    if (item.flags & Qt::AlignBottom)
        origin.ry() = item.rect.bottom() - height;
    else if (!(item.flags & Qt::AlignTop))
        origin.ry() = item.rect.center().y() - height / 2;
    // Where each line's left end lies, from the place's left edge.
    const auto lineLeft = [&item](const text::ShapedLine& line) {
        if (item.flags & Qt::AlignHCenter)
            return (item.rect.width() - line.width) / 2;
        if ((item.flags & Qt::AlignLeft) && !(item.flags & Qt::AlignRight))
            return qreal(0);
        return item.rect.width() - line.reach;
    };

    painter.save();
    if (!(item.flags & Qt::TextDontClip))
        painter.setClipRect(item.rect, Qt::IntersectClip);
    QPainterPath outlines;
    outlines.setFillRule(Qt::WindingFill);
    for (int i = 0; i < lines.size(); ++i)
        outlines.addPath(text::outline(lines[i]).translated(lineLeft(lines[i]),
                                                            i * metrics.height() + metrics.ascent));
    painter.fillPath(outlines.translated(origin), QColor::fromRgba(item.colour));

    // The words, one line at a time, from the right end of each drawn line leftwards, with
    // a clear gap between words so that a reader of the file sees where each one ends. The
    // plain forms are wider than the joined ones: a line of them that would reach past the
    // place's left edge (and out of the file's text) is narrowed to fit, gaps and all.
    const QRawFont& plain = face.raw;
    const qreal gap = face.font.pixelSize() * 0.4;
    painter.setPen(QColor(0, 0, 0, 0));
    for (int i = 0; i < lines.size(); ++i) {
        const text::ShapedLine& line = lines[i];
        const QString words = text.mid(line.start, line.length);
        // A letter the plain face lacks (a Latin one beside Nastaliq) is the fallback face's.
        PlainLetters own(plain);
        PlainLetters other(line.fallback);
        const auto lettersOf = [&](QChar c) -> PlainLetters& {
            return plain.supportsCharacter(c) || !line.fallback.isValid() ? own : other;
        };
        qreal x = 0; // from the line's right end
        for (const text::Run& run : text::readingRuns(words, 0, int(words.size()))) {
            // Digits and Latin words keep their letters from the left, in their own room.
            qreal room = 0;
            if (run.leftToRight) {
                for (int c = run.start; c < run.start + run.length; ++c)
                    room += lettersOf(words[c]).advanceOf(words[c]);
            }
            qreal left = x - room;
            for (int c = run.start; c < run.start + run.length; ++c) {
                const QChar letter = words[c];
                PlainLetters& letters = lettersOf(letter);
                const qreal advance = letters.advanceOf(letter);
                if (run.leftToRight) {
                    letters.add(letter, left);
                    left += advance;
                    continue;
                }
                if (letter.isSpace()) {
                    x -= qMax(advance, gap);
                    continue;
                }
                x -= advance;
                letters.add(letter, x);
            }
            x -= room;
        }
        const qreal right = qMin(lineLeft(line) + line.width, item.rect.width());
        painter.save();
        painter.translate(origin + QPointF(right, i * metrics.height() + metrics.ascent));
        if (-x > right && right > 0)
            painter.scale(right / -x, 1);
        own.draw(painter);
        other.draw(painter);
        painter.restore();
    }
    painter.restore();
}

// Where a one-line text that fits its place starts: its baseline at the left end.
QPointF textOrigin(const QFontMetricsF& metrics, const Item& item)
{
    qreal x = item.rect.left();
    if (item.flags & Qt::AlignRight)
        x = item.rect.right() - item.advance;
    else if (item.flags & Qt::AlignHCenter)
        x = item.rect.center().x() - item.advance / 2;
    qreal y = item.rect.top() + metrics.ascent();
    if (item.flags & Qt::AlignBottom)
        y = item.rect.bottom() - metrics.descent();
    else if (!(item.flags & Qt::AlignTop))
        y = item.rect.center().y() - metrics.height() / 2 + metrics.ascent();
    return QPointF(x, y);
}

// Most texts are one short line of plain letters that fits its place: they are placed at
// the width measured when they were laid out, glyph by glyph from the font's own table
// (they need no shaping), and the texts of one line in one font and colour go out as one
// run of glyphs. A row of a list is then one text of the PDF file instead of one per cell,
// which keeps long reports quick to print.
class GlyphBatch
{
public:
    // False for a text that must be drawn on its own.
    bool add(QPainter& painter, const Face& face, const Item& item, const QString& text)
    {
        if (item.advance < 0 || item.rightToLeft || !isPlain(text))
            return false;
        for (const QChar c : text) {
            if (face.letter(c).glyph == 0) // a letter the font lacks: the painter finds another
                return false;
        }
        const QPointF origin = textOrigin(face.metrics, item);
        // An underlined text keeps a run of its own: its line ends where its words end.
        if (!m_glyphs.isEmpty() && (origin.y() != m_baseline || face.font.underline()))
            flush(painter);
        m_raw = face.raw;
        m_underline = face.font.underline();
        m_underlineTop = face.metrics.underlinePos();
        m_lineWidth = face.metrics.lineWidth();
        m_baseline = origin.y();
        // Each letter is placed on a whole unit (a tenth of a point, far below what shows):
        // the PDF file then says where in a few digits instead of a dozen, so it is smaller
        // and quicker to write and compress.
        const qreal y = qRound(origin.y());
        qreal x = origin.x();
        for (const QChar c : text) {
            const Face::Letter& letter = face.letter(c);
            m_glyphs << letter.glyph;
            m_positions << QPointF(qRound(x), y);
            x += letter.advance;
        }
        m_end = x;
        return true;
    }

    void flush(QPainter& painter)
    {
        if (m_glyphs.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(m_raw);
        run.setGlyphIndexes(m_glyphs);
        run.setPositions(m_positions);
        painter.drawGlyphRun(QPointF(), run);
        // The painter would draw a run's underline where the page's scale moves it (from the
        // paper's edge); it is drawn here, under the words.
        if (m_underline) {
            const qreal start = m_positions.first().x();
            painter.fillRect(QRectF(start, m_baseline + m_underlineTop, m_end - start, m_lineWidth),
                             painter.pen().color());
        }
        m_glyphs.clear();
        m_positions.clear();
    }

private:
    QRawFont m_raw;
    bool m_underline = false;
    qreal m_underlineTop = 0; // below the baseline
    qreal m_lineWidth = 0;
    qreal m_end = 0; // where the last letter ends
    qreal m_baseline = 0;
    QList<quint32> m_glyphs;
    QList<QPointF> m_positions;
};

const Face& faceOf(std::deque<Face>& faces, const QFont& font)
{
    for (const Face& face : faces) {
        if (face.font == font)
            return face;
    }
    return faces.emplace_back(font);
}

void drawText(QPainter& painter, const Face& face, const Item& item, const QString& text)
{
    if (item.advance >= 0 && !item.rightToLeft) {
        painter.drawText(textOrigin(face.metrics, item), text);
        return;
    }
    if (!item.rightToLeft) {
        painter.drawText(item.rect, item.flags, text);
        return;
    }
    drawRightToLeft(painter, face, item, text);
}

} // namespace

void Document::paintPage(QPainter& painter, int page) const
{
    if (page < 0 || page >= pages.size())
        return;
    painter.save();
    // Pens and fonts change only when an item needs another: most items share them.
    std::deque<Face> faces; // each font of the page, found once
    const Face* face = nullptr;
    QRgb textColour = 0;
    bool textPenSet = false;
    GlyphBatch batch;
    for (const Item& item : pages[page].items) {
        if (item.kind != Item::Kind::Text)
            batch.flush(painter);
        switch (item.kind) {
        case Item::Kind::Fill:
            painter.fillRect(item.rect, QColor::fromRgba(item.colour));
            break;
        case Item::Kind::Box:
            painter.setPen(QPen(QColor::fromRgba(item.colour), item.penWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(item.rect);
            textPenSet = false;
            break;
        case Item::Kind::Line:
            painter.setPen(
                QPen(QColor::fromRgba(item.colour), item.penWidth, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
            textPenSet = false;
            break;
        case Item::Kind::Picture:
            if (item.picture >= 0 && item.picture < pictures.size())
                painter.drawImage(item.rect, pictures[item.picture]);
            break;
        case Item::Kind::Text: {
            if (!face || !(item.font == face->font)) {
                batch.flush(painter);
                face = &faceOf(faces, item.font);
                painter.setFont(face->font);
            }
            if (!textPenSet || item.colour != textColour) {
                batch.flush(painter);
                textColour = item.colour;
                textPenSet = true;
                painter.setPen(QColor::fromRgba(textColour));
            }
            QString text = item.text;
            if (text.contains(kPageToken)) {
                // Until the last page is laid out the count is not known.
                text.replace(kPageToken, QString::number(page + 1));
                text.replace(kPagesToken,
                             complete ? QString::number(pageCount()) : QStringLiteral("..."));
            }
            if (!batch.add(painter, *face, item, text)) {
                batch.flush(painter);
                drawText(painter, *face, item, text);
            }
            break;
        }
        }
    }
    batch.flush(painter);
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
