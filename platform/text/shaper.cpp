#include "shaper.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <hb-ot.h>
#include <hb.h>
#include <limits>

namespace text {

namespace {

// HarfBuzz works in 64ths of its scale: a font scaled to 64 per pixel gives places in 64ths of
// a pixel.
constexpr qreal kUnitsPerPixel = 64.0;

// The tables that shaping and the face's measures read. They are copied once, when the face is
// first met, so that HarfBuzz never calls back into a font of another thread.
constexpr const char* kTables[] = {"head", "hhea", "hmtx", "maxp", "cmap", "OS/2", "post",
                                   "name", "GDEF", "GSUB", "GPOS", "kern", "BASE", "glyf",
                                   "loca", "CFF ", "morx", "kerx", "trak", "feat", "ankr"};

struct Tables
{
    QHash<quint32, QByteArray> bytes;
};

hb_blob_t* tableOf(hb_face_t*, hb_tag_t tag, void* data)
{
    const auto* tables = static_cast<const Tables*>(data);
    const auto found = tables->bytes.constFind(tag);
    if (found == tables->bytes.constEnd())
        return nullptr;
    return hb_blob_create(found->constData(), unsigned(found->size()), HB_MEMORY_MODE_READONLY,
                          nullptr, nullptr);
}

hb_face_t* makeFace(const QRawFont& raw)
{
    auto* tables = new Tables;
    for (const char* name : kTables) {
        const QByteArray bytes = raw.fontTable(name);
        if (!bytes.isEmpty())
            tables->bytes.insert(hb_tag_from_string(name, 4), bytes);
    }
    hb_face_t* face = hb_face_create_for_tables(
        tableOf, tables, [](void* data) { delete static_cast<Tables*>(data); });
    return face;
}

// One HarfBuzz font for each face and pixel size, made once and shared by every thread: a
// font that is not changed again may shape on several threads at once.
hb_font_t* hbFont(const QRawFont& raw)
{
    static QMutex mutex;
    static QHash<QString, hb_face_t*> faces;
    static QHash<QString, hb_font_t*> fonts;
    const QString faceKey = raw.familyName() + QChar(0x1f) + raw.styleName() + QChar(0x1f) +
                            QString::number(raw.weight()) + QChar(0x1f) +
                            QString::number(int(raw.style()));
    const QString fontKey = faceKey + QChar(0x1f) + QString::number(raw.pixelSize());
    const QMutexLocker lock(&mutex);
    if (hb_font_t* known = fonts.value(fontKey))
        return known;
    hb_face_t*& face = faces[faceKey];
    if (!face)
        face = makeFace(raw);
    hb_font_t* font = hb_font_create(face);
    const int scale = qRound(raw.pixelSize() * kUnitsPerPixel);
    hb_font_set_scale(font, scale, scale);
    hb_font_make_immutable(font);
    fonts.insert(fontKey, font);
    return font;
}

bool readsLeftToRight(QChar c)
{
    switch (c.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirAN:
        return true;
    default:
        return false;
    }
}

// Signs and spaces between two letters or digits that read from the left read with them.
bool joinsLeftToRight(QChar c)
{
    switch (c.direction()) {
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirWS:
        return true;
    default:
        return false;
    }
}

// Digits and Latin letters read from the left in one face: the fallback one when the font
// lacks any of them. Inside Urdu only what the font lacks goes to the fallback face; the parts
// are kept in reading order, and the letters round a part still join as in the whole text.
QList<Run> splitByFace(const QString& text, const Run& run, const QRawFont& face)
{
    const auto lacks = [&](int i) {
        return !text[i].isSpace() && !face.supportsCharacter(text[i]);
    };
    const int end = run.start + run.length;
    if (run.leftToRight) {
        Run whole = run;
        for (int i = run.start; i < end && !whole.fallback; ++i)
            whole.fallback = lacks(i);
        return {whole};
    }
    QList<Run> parts;
    int i = run.start;
    while (i < end) {
        const bool fallback = lacks(i);
        int j = i + 1;
        while (j < end && lacks(j) == fallback)
            ++j;
        parts << Run{i, j - i, false, fallback};
        i = j;
    }
    return parts;
}

// The runs of a part of a text in reading order: Urdu with the signs and spaces round it read
// from the right, digits and Latin letters from the left; each in the face that has its letters
// (without a fallback face, all in the font's own).
QList<Run> runsOf(const QString& text, int start, int end, const QRawFont& face, bool fallback)
{
    QList<Run> runs;
    int i = start;
    while (i < end) {
        const bool ltr = readsLeftToRight(text[i]);
        int j = i + 1;
        if (ltr) {
            while (j < end) {
                if (readsLeftToRight(text[j])) {
                    ++j;
                    continue;
                }
                int k = j;
                while (k < end && joinsLeftToRight(text[k]))
                    ++k;
                if (k < end && k > j && readsLeftToRight(text[k]))
                    j = k;
                else
                    break;
            }
        } else {
            while (j < end && !readsLeftToRight(text[j]))
                ++j;
        }
        const Run run{i, j - i, ltr};
        if (fallback)
            runs << splitByFace(text, run, face);
        else
            runs << run;
        i = j;
    }
    return runs;
}

void shapeRun(const QString& text, const Run& run, hb_font_t* font, qreal& x, ShapedLine& line)
{
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()),
                        unsigned(run.start), run.length);
    hb_buffer_set_direction(buffer, run.leftToRight ? HB_DIRECTION_LTR : HB_DIRECTION_RTL);
    if (!run.leftToRight) {
        hb_buffer_set_script(buffer, HB_SCRIPT_ARABIC);
        hb_buffer_set_language(buffer, hb_language_from_string("ur", -1));
    }
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* places = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
        line.glyphs << infos[i].codepoint;
        line.clusters << int(infos[i].cluster);
        line.positions << QPointF(x + places[i].x_offset / kUnitsPerPixel,
                                  -places[i].y_offset / kUnitsPerPixel);
        line.advances << places[i].x_advance / kUnitsPerPixel;
        line.fromLeft << run.leftToRight;
        line.inFallback << run.fallback;
        x += places[i].x_advance / kUnitsPerPixel;
    }
    hb_buffer_destroy(buffer);
}

bool isBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator ||
           c == QChar::LineSeparator;
}

// The end of a line's part without the spaces after its last word.
int trimmedEnd(const QString& text, int start, int end)
{
    while (end > start && text[end - 1].isSpace())
        --end;
    return end;
}

// A paragraph broken between words into lines at most the width wide; a word wider than the
// width has a line of its own.
void wrapParagraph(const QString& text, const QFont& font, int start, int end, qreal width,
                   QList<ShapedLine>& lines)
{
    int from = start;
    while (true) {
        if (width <= 0) {
            lines << shapeLine(text, font, from, trimmedEnd(text, from, end) - from);
            return;
        }
        ShapedLine fitting;
        int next = end;
        bool found = false;
        for (int i = from; i <= end; ++i) {
            const bool wordEnds =
                i == end || (text[i].isSpace() && i > from && !text[i - 1].isSpace());
            if (!wordEnds)
                continue;
            ShapedLine candidate = shapeLine(text, font, from, trimmedEnd(text, from, i) - from);
            if (found && candidate.width > width)
                break;
            fitting = candidate;
            next = i;
            found = true;
            if (candidate.width > width)
                break;
        }
        while (next < end && text[next].isSpace())
            ++next;
        lines << fitting;
        if (next >= end)
            return;
        from = next;
    }
}

} // namespace

QRawFont rawFontOf(const QFont& font)
{
    // Each thread finds its own fonts; a font once found is kept for the next text.
    thread_local QHash<QString, QRawFont> known;
    const QString key = font.key();
    auto found = known.constFind(key);
    if (found == known.constEnd()) {
        // The font's own first face when it has Arabic letters: Qt does not count every face
        // that has them (the Nastaliq face among them) as one for Arabic writing.
        QRawFont face = QRawFont::fromFont(font);
        if (!face.supportsCharacter(QChar(0x0627)))
            face = QRawFont::fromFont(font, QFontDatabase::Arabic);
        // The bold Nastaliq file declares the regular weight, and may be found for regular
        // text: its regular face is asked for by name.
        if (!font.bold() && face.styleName().contains(QLatin1String("Bold"))) {
            QFont regular(font);
            regular.setStyleName(QStringLiteral("Regular"));
            const QRawFont named = QRawFont::fromFont(regular);
            if (named.supportsCharacter(QChar(0x0627)))
                face = named;
        }
        found = known.insert(key, face);
    }
    return *found;
}

QRawFont fallbackFontOf(const QFont& font)
{
    thread_local QHash<QString, QRawFont> known;
    const QString key = font.key();
    auto found = known.constFind(key);
    if (found != known.constEnd())
        return *found;
    const QString own = rawFontOf(font).familyName();
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    // The program's own face last: it has the Latin letters when none of the font's does.
    families << QFont().family();
    QRawFont fallback;
    for (const QString& family : families) {
        if (family.compare(own, Qt::CaseInsensitive) == 0)
            continue;
        QFont one(font);
        one.setFamilies({family});
        const QRawFont face = QRawFont::fromFont(one);
        if (face.isValid() && face.familyName().compare(own, Qt::CaseInsensitive) != 0 &&
            face.supportsCharacter(QLatin1Char('a'))) {
            fallback = face;
            break;
        }
    }
    return *known.insert(key, fallback);
}

const QRawFont& faceOf(const ShapedLine& line, int glyph)
{
    return line.inFallback.value(glyph) ? line.fallback : line.font;
}

LineMetrics lineMetrics(const QFont& font)
{
    hb_font_extents_t extents{};
    hb_font_get_h_extents(hbFont(rawFontOf(font)), &extents);
    return LineMetrics{extents.ascender / kUnitsPerPixel, -extents.descender / kUnitsPerPixel};
}

ShapedLine shapeLine(const QString& text, const QFont& font, int start, int length)
{
    if (length < 0)
        length = int(text.size()) - start;
    ShapedLine line;
    line.font = rawFontOf(font);
    line.fallback = fallbackFontOf(font);
    line.start = start;
    line.length = length;
    hb_font_t* own = hbFont(line.font);
    hb_font_t* other = line.fallback.isValid() ? hbFont(line.fallback) : own;
    QList<Run> runs = runsOf(text, start, start + length, line.font, line.fallback.isValid());
    // A line read from the right sets its runs from the right: the last run comes first.
    std::reverse(runs.begin(), runs.end());
    qreal x = 0;
    for (const Run& run : runs)
        shapeRun(text, run, run.fallback ? other : own, x, line);
    line.width = x;
    line.reach = x;
    for (int g = 0; g < line.glyphs.size(); ++g)
        line.reach = std::max(line.reach, line.positions[g].x() +
                                              faceOf(line, g).boundingRect(line.glyphs[g]).right());
    return line;
}

QList<ShapedLine> shapeLines(const QString& text, const QFont& font, qreal width)
{
    QList<ShapedLine> lines;
    int start = 0;
    const int size = int(text.size());
    for (int i = 0; i <= size; ++i) {
        if (i < size && !isBreak(text[i]))
            continue;
        wrapParagraph(text, font, start, i, width, lines);
        if (i + 1 < size && text[i] == QLatin1Char('\r') && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    return lines;
}

qreal lineWidth(const QString& text, const QFont& font)
{
    return shapeLine(text, font).reach;
}

qreal caretX(const ShapedLine& line, int position)
{
    // Each letter takes the room of the glyphs made from it; a glyph made from several letters
    // is shared among them evenly. The caret before a letter stands where the letter begins:
    // on its right in Urdu, on its left in digits and Latin words.
    if (line.glyphs.isEmpty())
        return 0;
    struct Room
    {
        int cluster;
        qreal left;
        qreal right;
        bool fromLeft;
    };
    QList<Room> rooms;
    qreal pen = 0;
    for (int g = 0; g < line.glyphs.size(); ++g) {
        if (rooms.isEmpty() || rooms.last().cluster != line.clusters[g])
            rooms << Room{line.clusters[g], pen, pen, line.fromLeft[g]};
        pen += line.advances[g];
        rooms.last().right = pen;
    }
    const int end = line.start + line.length;
    position = std::clamp(position, line.start, end);
    // The room of the letter before which the caret stands, and how many letters share it.
    const Room* owner = nullptr;
    int next = end;
    for (const Room& room : rooms) {
        if (room.cluster <= position && (!owner || room.cluster > owner->cluster))
            owner = &room;
    }
    if (!owner)
        return rooms.first().fromLeft ? rooms.first().left : rooms.first().right;
    for (const Room& room : rooms) {
        if (room.cluster > owner->cluster && room.cluster < next)
            next = room.cluster;
    }
    const qreal share = (owner->right - owner->left) * (position - owner->cluster) /
                        std::max(1, next - owner->cluster);
    return owner->fromLeft ? owner->left + share : owner->right - share;
}

int positionAt(const ShapedLine& line, qreal x)
{
    int best = line.start;
    qreal distance = std::numeric_limits<qreal>::max();
    for (int position = line.start; position <= line.start + line.length; ++position) {
        const qreal d = std::abs(caretX(line, position) - x);
        if (d < distance) {
            distance = d;
            best = position;
        }
    }
    return best;
}

QPainterPath outline(const ShapedLine& line)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int g = 0; g < line.glyphs.size(); ++g)
        path.addPath(faceOf(line, g).pathForGlyph(line.glyphs[g]).translated(line.positions[g]));
    return path;
}

void drawLine(QPainter& painter, const ShapedLine& line, const QPointF& origin)
{
    // One run of glyphs for each face.
    for (const bool fallback : {false, true}) {
        QList<quint32> glyphs;
        QList<QPointF> positions;
        for (int g = 0; g < line.glyphs.size(); ++g) {
            if (line.inFallback[g] != fallback)
                continue;
            glyphs << line.glyphs[g];
            positions << line.positions[g];
        }
        if (glyphs.isEmpty())
            continue;
        QGlyphRun run;
        run.setRawFont(fallback ? line.fallback : line.font);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter.drawGlyphRun(origin, run);
    }
}

QSizeF textSize(const QString& text, const QFont& font, qreal width)
{
    const QList<ShapedLine> lines = shapeLines(text, font, width);
    qreal widest = 0;
    for (const ShapedLine& line : lines)
        widest = std::max(widest, line.reach);
    return QSizeF(widest, lines.size() * lineMetrics(font).height());
}

void drawText(QPainter& painter, const QRectF& rect, int flags, const QString& text,
              const QFont& font)
{
    const QList<ShapedLine> lines =
        shapeLines(text, font, (flags & Qt::TextWordWrap) ? rect.width() : 0);
    const LineMetrics metrics = lineMetrics(font);
    const qreal height = lines.size() * metrics.height();
    qreal top = rect.top();
    if (flags & Qt::AlignBottom)
        top = rect.bottom() - height;
    else if (flags & Qt::AlignVCenter)
        top = rect.center().y() - height / 2;
    painter.save();
    if (!(flags & Qt::TextDontClip))
        painter.setClipRect(rect, Qt::IntersectClip);
    for (const ShapedLine& line : lines) {
        // Urdu sits on the right unless it is placed otherwise.
        qreal left = rect.right() - line.reach;
        if (flags & Qt::AlignHCenter)
            left = rect.center().x() - line.width / 2;
        else if ((flags & Qt::AlignLeft) && !(flags & Qt::AlignRight))
            left = rect.left();
        drawLine(painter, line, QPointF(left, top + metrics.ascent));
        top += metrics.height();
    }
    painter.restore();
}

QList<Run> readingRuns(const QString& text, int start, int length)
{
    return runsOf(text, start, start + length, QRawFont(), false);
}

bool hasArabicScript(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) ||
            (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF))
            return true;
    }
    return false;
}

} // namespace text
