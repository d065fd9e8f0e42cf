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

// One drawn thing of a laid-out page.
struct Item
{
    enum class Kind
    {
        Text,
        Line,
        Box,
        Fill,
        Picture
    };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    QFont font;
    int flags = 0; // Qt::AlignmentFlag | Qt::TextWordWrap
    bool rightToLeft = false;
    QColor colour = Qt::black;
    qreal penWidth = 0;
    QImage image;
};

struct Page
{
    QVector<Item> items;
    // The page's texts in reading order: top to bottom, then left to right (Urdu and other
    // right-to-left texts of one line from the right).
    QStringList lines() const;
};

// A report laid out on pages: what the printer, the PDF file and the viewer all draw.
struct Document
{
    QSizeF pageSize; // units
    QVector<Page> pages;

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

} // namespace report
