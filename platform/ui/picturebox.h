#pragma once

#include <QByteArray>
#include <QImage>
#include <QLabel>

namespace ui {

// A picture shown scaled to the box, its aspect kept. The bytes are kept as they were read,
// so a save writes the very file the user chose without reading it again.
class PictureBox : public QLabel
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Reads a picture file. A file that cannot be read or is no picture is refused: the box
    // keeps what it showed and errorString() says why.
    bool loadFile(const QString& path);
    // The same for the bytes of a picture column; empty bytes clear the box.
    bool loadBytes(const QByteArray& bytes);
    void clearPicture();

    bool hasPicture() const { return !m_image.isNull(); }
    QByteArray bytes() const { return m_bytes; }
    QImage image() const { return m_image; }
    QString errorString() const { return m_error; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A locked box (Browse) still shows the picture in its own colours.
    void paintEvent(QPaintEvent* event) override;

private:
    void showScaled();

    QByteArray m_bytes;
    QImage m_image;
    QString m_error;
};

} // namespace ui
