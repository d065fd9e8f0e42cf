#pragma once

// HarfBuzz's own shaping of a text, read straight from the font's file: what the program's
// drawing of Urdu is held to.

#include <QFile>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QString>
#include <hb.h>

namespace hbreference {

struct Shaped
{
    QRawFont font;
    QList<quint32> glyphs;
    QList<QPointF> positions; // from the left end of the baseline, y downwards
    QList<int> clusters;
    QList<qreal> advances;
    qreal width = 0;
};

// The file of an installed face, by its family and style name.
inline QString fontFile(const QString& family, const QString& style = QStringLiteral("Regular"))
{
    QProcess list;
    list.start(QStringLiteral("fc-list"),
               {QStringLiteral(":family=%1:style=%2").arg(family, style), QStringLiteral("file")});
    list.waitForFinished();
    const QString first = QString::fromUtf8(list.readAllStandardOutput()).split('\n').value(0);
    return first.section(QLatin1Char(':'), 0, 0).trimmed();
}

// One line of text as hb-view shapes it: read from the right as Urdu, or from the left as a
// Latin word is.
inline Shaped shape(const QString& text, const QString& file, qreal pixelSize,
                    bool rightToLeft = true)
{
    Shaped shaped;
    shaped.font = QRawFont(file, pixelSize, QFont::PreferNoHinting);
    hb_blob_t* blob = hb_blob_create_from_file(QFile::encodeName(file).constData());
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    const int scale = qRound(pixelSize * 64);
    hb_font_set_scale(font, scale, scale);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()),
                        0, int(text.size()));
    if (rightToLeft) {
        hb_buffer_set_direction(buffer, HB_DIRECTION_RTL);
        hb_buffer_set_script(buffer, HB_SCRIPT_ARABIC);
        hb_buffer_set_language(buffer, hb_language_from_string("ur", -1));
    } else {
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    }
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* place = hb_buffer_get_glyph_positions(buffer, &count);
    qreal x = 0;
    for (unsigned i = 0; i < count; ++i) {
        shaped.glyphs << info[i].codepoint;
        shaped.clusters << int(info[i].cluster);
        shaped.positions << QPointF(x + place[i].x_offset / 64.0, -place[i].y_offset / 64.0);
        shaped.advances << place[i].x_advance / 64.0;
        x += place[i].x_advance / 64.0;
    }
    shaped.width = x;
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return shaped;
}

// The glyphs' outlines at their places, scaled to a device.
inline QPainterPath outline(const Shaped& shaped, qreal scale = 1)
{
    QPainterPath path;
    for (int g = 0; g < shaped.glyphs.size(); ++g)
        path.addPath(shaped.font.pathForGlyph(shaped.glyphs[g]).translated(shaped.positions[g]));
    return QTransform::fromScale(scale, scale).map(path);
}

// Whether a drawn shape is the expected one moved somewhere: each point of its outlines
// within the tolerance of the expected point, once both are brought to the same start.
inline bool sameOutline(const QPainterPath& drawn, const QPainterPath& expected, qreal tolerance,
                        QPointF* at = nullptr)
{
    if (drawn.elementCount() != expected.elementCount() || expected.elementCount() == 0)
        return false;
    const QPointF shift = QPointF(drawn.elementAt(0)) - QPointF(expected.elementAt(0));
    for (int i = 0; i < drawn.elementCount(); ++i) {
        const QPointF d = QPointF(drawn.elementAt(i)) - QPointF(expected.elementAt(i)) - shift;
        if (drawn.elementAt(i).type != expected.elementAt(i).type || std::abs(d.x()) > tolerance ||
            std::abs(d.y()) > tolerance)
            return false;
    }
    if (at)
        *at = shift;
    return true;
}

// Whether a drawn shape holds the expected outlines somewhere among its own, moved as a whole:
// a part of a line drawn together with the rest of it.
inline bool holdsOutline(const QPainterPath& drawn, const QPainterPath& expected, qreal tolerance)
{
    const int count = expected.elementCount();
    if (count == 0)
        return false;
    for (int first = 0; first + count <= drawn.elementCount(); ++first) {
        if (!drawn.elementAt(first).isMoveTo())
            continue;
        const QPointF shift = QPointF(drawn.elementAt(first)) - QPointF(expected.elementAt(0));
        bool same = true;
        for (int i = 0; i < count && same; ++i) {
            const QPainterPath::Element d = drawn.elementAt(first + i);
            const QPointF off = QPointF(d) - QPointF(expected.elementAt(i)) - shift;
            same = d.type == expected.elementAt(i).type && std::abs(off.x()) <= tolerance &&
                   std::abs(off.y()) <= tolerance;
        }
        if (same)
            return true;
    }
    return false;
}

} // namespace hbreference
