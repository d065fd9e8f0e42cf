#pragma once

// Pictures for the tests: the bytes of a picture as a file of its format holds them.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace testpictures {

// The picture as a file of the format ("PNG", "JPG") would hold it.
inline QByteArray fileBytes(const QImage& image, const char* format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A PNG picture of one colour.
inline QByteArray plainPicture(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return fileBytes(image);
}

} // namespace testpictures
