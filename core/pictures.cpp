/*
 * Draws the toolbar icons, the screen backgrounds, the splash picture and the emblem with
 * QPainter, so none is loaded from an image file. toolbarPictures() and desktopPictures() paint
 * every picture anew on each call and return a list, in which the order of adding fixes a
 * picture's number. Shapes are painted back to front with plain coordinates, so the order of the
 * drawing calls decides what covers what. setBackgroundPicture() takes a picture by key from the
 * main window's list, or from a list of its own when there is no main window.
 */
#include "pictures.h"

#include "mainwindow.h"
#include "platform/ui/background.h"
#include "session.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace core {

void PictureList::add(const QString& key, const QPixmap& picture)
{
    // Both lists grow together, so one index finds the key and its picture. A repeated key is
    // accepted, but the lookup by key finds only the first; the later one is reached by number.
    m_keys.append(key);
    m_pictures.append(picture);
}

QPixmap PictureList::picture(int number) const
{
    // Numbers start at 1 and indexes at 0: in a list of 41, number 41 reads index 40, while 0 and
    // 42 give a null pixmap.
    return number >= 1 && number <= count() ? m_pictures[number - 1] : QPixmap();
}

QPixmap PictureList::picture(const QString& key) const
{
    // An empty key is refused before the search, because the 41st toolbar picture is stored under
    // an empty key and indexOf would return it.
    const qsizetype i = key.isEmpty() ? -1 : m_keys.indexOf(key);
    return i < 0 ? QPixmap() : m_pictures[i];
}

namespace {

// The toolbar's palette: a dark outline and a few calm fills.
const QColor kInk(0x2b, 0x3a, 0x55);
const QColor kTeal(0x2a, 0x9d, 0x8f);
const QColor kBlue(0x45, 0x7b, 0xc4);
const QColor kRed(0xd6, 0x45, 0x45);
const QColor kSand(0xf4, 0xe3, 0xb5);
const QColor kPaper(0xfb, 0xfb, 0xf7);

QPen ink(qreal width = 1.6)
{
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawSegments(QPainter& p)
{
    // A tree of segments: a group with three members.
    p.setPen(ink());
    p.setBrush(kTeal);
    p.drawRoundedRect(QRectF(4, 4, 12, 8), 2, 2);
    p.drawLine(QPointF(9, 12), QPointF(9, 26));
    p.setBrush(kSand);
    for (int i = 0; i < 3; ++i) {
        // The members' tops are at 12, 19 and 26; each branch meets its box at half the height, y
        // + 3.
        const qreal y = 12 + i * 7;
        p.drawLine(QPointF(9, y + 3), QPointF(14, y + 3));
        p.drawRoundedRect(QRectF(14, y, 14, 6), 2, 2);
    }
}

void drawDoses(QPainter& p)
{
    // A capsule and a round tablet.
    p.setPen(ink());
    // The shift, the tilt and the clip below hold only until restore(), so the tablet is placed in
    // plain picture coordinates again.
    p.save();
    p.translate(14, 14);
    p.rotate(-40);
    QPainterPath left;
    left.addRoundedRect(QRectF(-11, -5, 22, 10), 5, 5);
    p.setBrush(kPaper);
    p.drawPath(left);
    // The same outline is painted again in red, clipped to x from -11 to 0. The clip is set after
    // the rotation, so it tilts with the capsule and splits it exactly across the middle.
    p.setClipRect(QRectF(-11, -5, 11, 10));
    p.setBrush(kRed);
    p.drawPath(left);
    p.restore();
    p.setBrush(kSand);
    p.drawEllipse(QRectF(17, 17, 12, 12));
    p.drawLine(QPointF(19, 23), QPointF(27, 23));
}

void drawMedicines(QPainter& p)
{
    // A medicine bottle with a cross on its label.
    p.setPen(ink());
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(11, 3, 10, 5), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(7, 8, 18, 21), 3, 3);
    // Without an outline the two bars, both centred on (16, 19), merge into one cross; a pen would
    // draw edges through the middle.
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawRect(QRectF(14, 13, 4, 12));
    p.drawRect(QRectF(10, 17, 12, 4));
}

void drawPatient(QPainter& p)
{
    // A person with a plus sign.
    p.setPen(ink());
    p.setBrush(kSand);
    p.drawEllipse(QRectF(7, 4, 11, 11));
    p.setBrush(kTeal);
    QPainterPath body;
    body.moveTo(3, 29);
    // With both control points at y = 17 the curve rises three quarters of the way to them: from
    // 29 up to 20, below the head, which ends at 15.
    body.cubicTo(3, 17, 22, 17, 22, 29);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(kRed);
    p.drawEllipse(QRectF(19, 13, 11, 11));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(24.5, 15.5), QPointF(24.5, 21.5));
    p.drawLine(QPointF(21.5, 18.5), QPointF(27.5, 18.5));
}

void drawPrescription(QPainter& p)
{
    // A sheet with "Rx".
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(6, 3, 20, 26), 2, 2);
    QFont f(QStringLiteral("DejaVu Serif"));
    // A size in pixels keeps the text in proportion to the 32-pixel picture whatever the screen's
    // resolution.
    f.setPixelSize(12);
    f.setBold(true);
    f.setItalic(true);
    p.setFont(f);
    p.setPen(kRed);
    p.drawText(QRectF(8, 5, 16, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Rx"));
    p.setPen(ink(1.2));
    for (int y : {19, 23})
        p.drawLine(QPointF(10, y), QPointF(22, y));
}

void drawReport(QPainter& p)
{
    // A sheet with a bar chart.
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(4, 3, 24, 26), 2, 2);
    p.setPen(Qt::NoPen);
    const QColor fills[] = {kTeal, kBlue, kRed};
    const int heights[] = {8, 15, 11};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(fills[i]);
        // Bars stand on y = 25 and y grows downwards, so the top is 25 less the height: 8, 15 and
        // 11 start at 17, 10 and 14.
        p.drawRect(QRectF(8 + i * 6, 25 - heights[i], 4, heights[i]));
    }
    p.setPen(ink(1.2));
    p.drawLine(QPointF(7, 25), QPointF(25, 25));
}

void drawBackup(QPainter& p)
{
    // A database drum with an arrow going into it.
    p.setPen(ink());
    p.setBrush(kBlue);
    QPainterPath drum;
    drum.moveTo(5, 12);
    drum.lineTo(5, 26);
    // Angles run counter-clockwise from three o'clock, so the arc goes from the left side (180)
    // through the bottom to the right side.
    drum.arcTo(QRectF(5, 22, 18, 7), 180, 180);
    drum.lineTo(23, 12);
    drum.closeSubpath();
    p.drawPath(drum);
    p.setBrush(kBlue.lighter(130));
    // Painted after the body, the lid hides the straight edge that closes the path at y = 12.
    p.drawEllipse(QRectF(5, 9, 18, 7));
    p.setBrush(kTeal);
    QPainterPath arrow;
    arrow.moveTo(24, 2);
    arrow.lineTo(29, 2);
    arrow.lineTo(29, 10);
    arrow.lineTo(31, 10);
    arrow.lineTo(26.5, 16);
    arrow.lineTo(22, 10);
    arrow.lineTo(24, 10);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

void drawPrinter(QPainter& p)
{
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 3, 14, 9));
    p.setBrush(QColor(0x9a, 0xa5, 0xb8));
    // The body covers the lower end of the sheet above it, and the printed sheet is painted later,
    // over the body, so that it seems to come out.
    p.drawRoundedRect(QRectF(3, 11, 26, 12), 3, 3);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 19, 14, 10));
    p.setPen(ink(1));
    for (int y : {22, 25})
        p.drawLine(QPointF(11, y), QPointF(21, y));
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    p.drawEllipse(QRectF(23, 14, 3, 3));
}

// The pictures no button shows: a tile with the picture's key, in the same style.
void drawTile(QPainter& p, const QString& key)
{
    p.setPen(ink());
    p.setBrush(kSand);
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 5, 5);
    QFont f(QStringLiteral("DejaVu Sans"));
    // Two-letter keys such as "AN" get a smaller font to fit the 24-pixel tile.
    f.setPixelSize(key.size() > 1 ? 10 : 13);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(4, 4, 24, 24), Qt::AlignCenter, key.isEmpty() ? QStringLiteral("?") : key);
}

// Gives 1 "A", 26 "Z", 27 "AA", 40 "AN" and 41 an empty key. Numbers below 1 are not checked; the
// caller counts from 1.
QString toolbarKey(int number)
{
    if (number <= 26)
        return QString(QChar(u'A' + (number - 1)));
    if (number <= 40)
        return QStringLiteral("A") + QChar(u'A' + (number - 27));
    return {};
}

QPixmap toolbarPicture(int number, const QString& key)
{
    QPixmap pixmap(32, 32);
    // A new pixmap's content is undefined, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing is chosen by position in the list, not by key. Eight numbers have their own; the
    // other 33 show their key on a tile.
    switch (number) {
    case 6:
        drawSegments(p);
        break;
    case 12:
        drawBackup(p);
        break;
    case 14:
        drawDoses(p);
        break;
    case 15:
        drawMedicines(p);
        break;
    case 20:
        drawPatient(p);
        break;
    case 29:
        drawPrescription(p);
        break;
    case 31:
        drawReport(p);
        break;
    case 41:
        drawPrinter(p);
        break;
    default:
        drawTile(p, key);
    }
    return pixmap;
}

// A calm background: a soft vertical gradient with faint diagonal lines and a corner mark.
QPixmap desktopPicture(const QSize& size, const QColor& tint)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, tint.lighter(112));
    g.setColorAt(1, tint);
    p.fillRect(pixmap.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 45), 1));
    // Lines climb to the right at 45 degrees, 14 pixels apart. They start one full height left of
    // the picture, otherwise the upper left triangle would stay bare.
    for (int x = -size.height(); x < size.width(); x += 14)
        p.drawLine(x, size.height(), x + size.height(), 0);
    return pixmap;
}

} // namespace

PictureList toolbarPictures()
{
    PictureList list;
    // The loop order matters: add() appends, so the picture drawn for n must be the nth one added.
    for (int n = 1; n <= 41; ++n)
        list.add(toolbarKey(n), toolbarPicture(n, toolbarKey(n)));
    return list;
}

PictureList desktopPictures()
{
    const QColor tint(0xdf, 0xe6, 0xef);
    PictureList list;
    list.add(QStringLiteral("formGraphicsSmall"), desktopPicture({420, 320}, tint));
    list.add(QStringLiteral("formGraphicsLarge2"), desktopPicture({820, 640}, tint.darker(104)));
    list.add(QStringLiteral("formGraphicsLarge"), desktopPicture({820, 640}, tint));
    list.add(QStringLiteral("formGraphicsMedium2"), desktopPicture({640, 480}, tint.darker(104)));
    list.add(QStringLiteral("formGraphicsMedium"), desktopPicture({640, 480}, tint));
    list.add(QStringLiteral("formGraphicsMedium3"), desktopPicture({640, 480}, tint.lighter(103)));
    list.add(QStringLiteral("reportGraphics"),
             desktopPicture({1280, 960}, QColor(0xe8, 0xec, 0xe4)));
    return list;
}

QPixmap builtInBackground()
{
    // The program's emblem on white: a teal cross in a ring, with the product's name.
    QPixmap pixmap(360, 300);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor faint(0x2a, 0x9d, 0x8f, 60);
    p.setPen(QPen(faint, 10));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(110, 20, 140, 140));
    p.setPen(Qt::NoPen);
    p.setBrush(faint);
    p.drawRoundedRect(QRectF(162, 45, 36, 90), 6, 6);
    p.drawRoundedRect(QRectF(135, 72, 90, 36), 6, 6);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    // Text is drawn with the pen, which was switched off for the bars.
    p.setPen(QColor(0x2b, 0x3a, 0x55, 70));
    p.drawText(QRectF(0, 180, 360, 60), Qt::AlignCenter, QStringLiteral("Clinidesk"));
    f.setPixelSize(16);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRectF(0, 236, 360, 30), Qt::AlignCenter,
               QStringLiteral("clinic, theatre and dispensary"));
    return pixmap;
}

QPixmap splashPicture(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0xf7, 0xfa, 0xfc));
    g.setColorAt(1, QColor(0xd7, 0xe8, 0xec));
    p.fillRect(pixmap.rect(), g);
    // Everything scales with the height: at 600 by 300 the radius is 96 and the centre (480, 150),
    // which leaves 24 pixels between the circle's line and the right edge.
    const qreal r = size.height() * 0.32;
    const QPointF c(size.width() - r - 24, size.height() / 2.0);
    p.setPen(QPen(QColor(0x2a, 0x9d, 0x8f, 90), r * 0.12));
    p.drawEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2a, 0x9d, 0x8f, 110));
    p.drawRoundedRect(QRectF(c.x() - r * 0.18, c.y() - r * 0.6, r * 0.36, r * 1.2), 4, 4);
    p.drawRoundedRect(QRectF(c.x() - r * 0.6, c.y() - r * 0.18, r * 1.2, r * 0.36), 4, 4);
    return pixmap;
}

void setBackgroundPicture(QWidget* screen, const QString& desktopKey)
{
    // Painted once, on the first call, and kept for later calls; it is built even if the main
    // window's list is then used.
    static const PictureList fallback = desktopPictures();
    const MainWindow* main = mainWindow();
    const QPixmap picture = (main ? main->img_Desktop() : fallback).picture(desktopKey);
    // An unknown or empty key leaves the screen's background as it is.
    if (picture.isNull())
        return;
    ui::setBackgroundPicture(screen, picture);
}

} // namespace core
