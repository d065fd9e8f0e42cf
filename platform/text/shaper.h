#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>

class QPainter;
class QPainterPath;

namespace text {

// Urdu is shaped here by HarfBuzz from the font's own tables, and drawn glyph by glyph at the
// places HarfBuzz gives: Qt's own layout misplaces the cursive joins of the Nastaliq face.

// One line of a text, shaped: its glyphs from left to right, each at its place on the
// baseline measured from the line's left end, with the position in the text of the letter
// it was made from.
struct ShapedLine
{
    QRawFont font;
    // The face of the letters the font lacks (the Nastaliq face has no Latin letters), and
    // which glyphs are the fallback face's.
    QRawFont fallback;
    QList<bool> inFallback;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    QList<int> clusters;
    QList<qreal> advances;
    QList<bool> fromLeft; // the glyph is of digits or Latin letters, read from the left
    int start = 0;        // the part of the text the line shows
    int length = 0;       // without the spaces or line break that end it
    qreal width = 0;
    // How far the letters' ink reaches right of the line's left end: Nastaliq strokes may
    // reach past the last advance, so a line set against an edge is set by its ink.
    qreal reach = 0;
};

// The face's own height of a line: far above and below the letters of Latin faces for Nastaliq.
struct LineMetrics
{
    qreal ascent = 0;
    qreal descent = 0;
    qreal height() const { return ascent + descent; }
};

// The face that shapes and draws a font's Arabic-script text: the font's first family that
// has Arabic letters.
QRawFont rawFontOf(const QFont& font);
// The face that draws what rawFontOf(font) lacks: the font's next family that has Latin
// letters, else the program's own face, at the same size.
QRawFont fallbackFontOf(const QFont& font);
// The face a glyph of a line is drawn with.
const QRawFont& faceOf(const ShapedLine& line, int glyph);
LineMetrics lineMetrics(const QFont& font);

// A part of a text as one line, read from the right; runs of digits or Latin letters inside it
// read from the left. The letters around the part join it as they do in the whole text.
ShapedLine shapeLine(const QString& text, const QFont& font, int start = 0, int length = -1);
// A text as lines: one for each line break, and each broken between words where it would be
// wider than the width (not when the width is 0 or less).
QList<ShapedLine> shapeLines(const QString& text, const QFont& font, qreal width);
// The room a line of the text needs: as far as its letters reach.
qreal lineWidth(const QString& text, const QFont& font);

// Where a caret before the text's position stands on a line, from the line's left end, and
// the position nearest to a place on the line.
qreal caretX(const ShapedLine& line, int position);
int positionAt(const ShapedLine& line, qreal x);

// The outlines of a line's glyphs with the left end of its baseline at the origin.
QPainterPath outline(const ShapedLine& line);

// Draws a line with the left end of its baseline at the origin, in the painter's pen colour.
void drawLine(QPainter& painter, const ShapedLine& line, const QPointF& origin);

// Draws a text in a rectangle as lines read from the right, aligned by the flags
// (Qt::Alignment and Qt::TextWordWrap); clipped to the rectangle unless Qt::TextDontClip.
void drawText(QPainter& painter, const QRectF& rect, int flags, const QString& text,
              const QFont& font);
// The size that drawText needs for the text at most the width wide (0: no wrapping).
QSizeF textSize(const QString& text, const QFont& font, qreal width = 0);

// A part of a line in reading order: Urdu with the signs and spaces round it reads from the
// right, digits and Latin letters (with the signs between them) from the left.
struct Run
{
    int start;
    int length;
    bool leftToRight;
    bool fallback = false; // shaped in the fallback face
};
QList<Run> readingRuns(const QString& text, int start, int length);

// Whether a text holds Arabic-script letters, which are drawn through the shaper.
bool hasArabicScript(const QString& text);

} // namespace text
