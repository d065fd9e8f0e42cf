#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

class QPainter;

namespace report {

// Page coordinates of a laid-out report are tenths of a point (720 to the inch), from the
// top-left corner of the paper.
constexpr qreal kUnitsPerInch = 720.0;
constexpr qreal kUnitsPerMm = kUnitsPerInch / 25.4;

// The font of an item that draws no text, and the one a text starts from. Shared by all,
// instead of each new item asking for the application's font.
const QFont& noFont();

// A font equal to the one given, with private data of its own: the fonts of a layout keep
// what they have found for the thread that laid the pages out, and a page drawn on another
// thread must find its own.
QFont fontOfItsOwn(const QFont& font);

// One drawn thing of a laid-out page. A long report keeps hundreds of thousands of these,
// so an item holds only what drawing it needs: fonts are shared by every item of one style,
// equal texts share one string and pictures are kept once in their document.
struct Item
{
    enum class Kind : quint8
    {
        Text,
        Line,
        Box,
        Fill,
        Picture
    };
    Kind kind = Kind::Text;
    bool rightToLeft = false;
    int flags = 0; // Qt::AlignmentFlag | Qt::TextWordWrap
    QRectF rect;
    QString text;
    QFont font = noFont();
    QRgb colour = qRgb(0, 0, 0);
    float penWidth = 0;
    // A text of one line that fits its place: its width, measured when it was laid out, so
    // that it is drawn without being measured again. Below 0 for every other text.
    float advance = -1;
    int picture = -1; // a Picture: its index in the document's pictures
};

struct Page
{
    QVector<Item> items;
    // The page's texts in reading order: top to bottom, then left to right (Urdu and other
    // right-to-left texts of one line from the right).
    QStringList lines() const;
};

// A field whose text did not fit its place even at the smallest size: it was drawn cut off.
struct ClippedField
{
    QString design;  // the design, or the sub-report, that holds the field
    QString section; // "Details", "Group Header 1", ...
    QString field;   // the column, "Formula 2", "Sum of Quantity", ... or the fixed text
    QString text;    // the whole text that should have shown
    int page = 0;    // from 1
};

// A report laid out on pages: what the printer, the PDF file and the viewer all draw.
struct Document
{
    QSizeF pageSize; // units
    QVector<Page> pages;
    QVector<QImage> pictures;
    // Every field that was cut off, in the order of the pages.
    QVector<ClippedField> clipped;
    // False while the report is still being laid out: the last page may grow and the page
    // count is not known yet.
    bool complete = true;

    int pageCount() const { return int(pages.size()); }
    // Every text of every page in reading order, one entry per drawn text.
    QStringList lines() const;
    // The same, joined with new lines: handy for looking for a value.
    QString text() const;

    // Draws one page on a painter whose coordinates are units (the caller scales it).
    void paintPage(QPainter& painter, int page) const;
    // One page as a picture at the given resolution, on white paper.
    QImage pageImage(int page, qreal dotsPerInch) const;
};

// Stand-ins for the page number and the page count in a text, filled in once every page is
// known.
inline const QString kPageToken = QStringLiteral("\uE000");
inline const QString kPagesToken = QStringLiteral("\uE001");

} // namespace report
