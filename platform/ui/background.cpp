#include "background.h"

#include <QEvent>
#include <QPixmap>
#include <QWidget>

namespace ui {

namespace {

// Stretches the picture over the screen each time the screen's size changes.
class StretchedBackground : public QObject
{
public:
    StretchedBackground(QWidget* screen, const QPixmap& picture)
        : QObject(screen), m_screen(screen), m_picture(picture)
    {
        screen->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_screen && event->type() == QEvent::Resize)
            follow();
        return false;
    }

private:
    void follow()
    {
        if (m_screen->size().isEmpty())
            return;
        QPalette palette = m_screen->palette();
        palette.setBrush(QPalette::Window, m_picture.scaled(m_screen->size(), Qt::IgnoreAspectRatio,
                                                            Qt::SmoothTransformation));
        m_screen->setPalette(palette);
    }

    QWidget* m_screen;
    QPixmap m_picture;
};

} // namespace

void setBackgroundPicture(QWidget* screen, const QPixmap& picture)
{
    if (picture.isNull())
        return;
    delete screen->findChild<StretchedBackground*>(QString(), Qt::FindDirectChildrenOnly);
    screen->setAutoFillBackground(true);
    QPalette palette = screen->palette();
    palette.setBrush(QPalette::Window, picture);
    screen->setPalette(palette);
    new StretchedBackground(screen, picture);
}

} // namespace ui
