/*
 * Builds the start-up window from four labels and paints its background itself. The constructor
 * fixes the size, stacks the labels, centres the window and handles pending events, but leaves
 * showing it to the caller. Painting draws the picture and border beneath the labels.
 */
#include "splash.h"

#include "pictures.h"
#include "session.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace core {

namespace {
QLabel* label(QWidget* parent, const QString& name, const QString& text, qreal points, bool bold,
              const QColor& color, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setPointSizeF(points);
    f.setBold(bold);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    // setAlignment replaces both directions at once, so vertical centring is added for callers
    // that pass only a horizontal value.
    l->setAlignment(alignment | Qt::AlignVCenter);
    return l;
}
} // namespace

SplashWindow::SplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(560, 320);
    const QColor green(0x1f, 0x7a, 0x3a);
    const QColor ink(0x2b, 0x3a, 0x55);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 24);
    layout->addWidget(
        label(this, QStringLiteral("lbl_ProductName"), kApplicationTitle, 26, true, ink));
    layout->addStretch();
    layout->addWidget(label(this, QStringLiteral("lbl_COMPANY"),
                            QStringLiteral("Clinidesk clinic software"), 12, false, green));
    layout->addWidget(label(this, QStringLiteral("lbl_COMPANYFooter"),
                            QStringLiteral("Support: your clinic's system administrator"), 12,
                            false, green));
    layout->addWidget(label(this, QStringLiteral("lblVersion"),
                            QStringLiteral("Version ") + versionText(), 15.75, true, ink,
                            Qt::AlignRight));
    // With a free area of 1920 by 1080 at the origin, the centres are (959, 539) and (279, 159),
    // so the corner goes to (680, 380).
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QCoreApplication::processEvents();
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, splashPicture(size()));
    p.setPen(QColor(0x9a, 0xa5, 0xb8));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so 560 by 320
    // shrinks to 559 by 319.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace core
