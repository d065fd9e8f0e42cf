#pragma once

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The main window's pictures, all drawn by the program itself.
namespace core {

// A list of pictures found by number (from 1) or by key.
class PictureList
{
public:
    void add(const QString& key, const QPixmap& picture);
    int count() const { return int(m_pictures.size()); }
    // An empty pixmap for a number or key the list does not hold.
    QPixmap picture(int number) const;
    QPixmap picture(const QString& key) const;
    QStringList keys() const { return m_keys; }

private:
    QList<QPixmap> m_pictures;
    QStringList m_keys;
};

// img_ToolBar: 41 pictures of 32 by 32 pixels, keys "A" to "Z", "AA" to "AN", the 41st
// without a key.
PictureList toolbarPictures();
// img_Desktop: the screens' background pictures by key ("formGraphicsSmall",
// "formGraphicsLarge2", "formGraphicsLarge", "formGraphicsMedium2", "formGraphicsMedium",
// "formGraphicsMedium3", "reportGraphics").
PictureList desktopPictures();

// The main window's built-in background picture and the splash and About pictures.
QPixmap builtInBackground();
QPixmap splashPicture(const QSize& size);

// Gives a screen its background picture from img_Desktop (tiled).
void setBackgroundPicture(QWidget* screen, const QString& desktopKey);

} // namespace core
