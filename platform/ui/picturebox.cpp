/*
 * Decodes picture bytes and shows them scaled to the widget. loadFile() hands what it reads to
 * loadBytes(), which keeps the bytes and the full-size image together; each resize scales afresh
 * from that image, so shrinking and enlarging the box loses no detail.
 */
#include "picturebox.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace ui {

PictureBox::PictureBox(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(1, 1);
    // The picture follows the box, never the other way round.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

bool PictureBox::loadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error =
            QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Refused here because loadBytes() takes empty bytes as a request to clear the box and returns
    // true.
    if (bytes.isEmpty()) {
        m_error = QStringLiteral("Invalid picture");
        return false;
    }
    return loadBytes(bytes);
}

bool PictureBox::loadBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        clearPicture();
        return true;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull()) {
        m_error = QStringLiteral("Invalid picture");
        return false;
    }
    // Bytes and image are replaced only after decoding succeeds, so a refused picture leaves the
    // old pair intact.
    m_bytes = bytes;
    m_image = std::move(image);
    m_error.clear();
    showScaled();
    return true;
}

void PictureBox::clearPicture()
{
    m_bytes.clear();
    m_image = QImage();
    m_error.clear();
    clear();
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    showScaled();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    if (isEnabled() || pixmap().isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    // QLabel greys the pixmap of a disabled label, so frame and pixmap are drawn here without it.
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemPixmap(&painter, contentsRect(), int(alignment()), pixmap());
}

void PictureBox::showScaled()
{
    if (m_image.isNull())
        return;
    // A 400 by 200 image in a 100 by 100 box becomes 100 by 50.
    setPixmap(
        QPixmap::fromImage(m_image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace ui
