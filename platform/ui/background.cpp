/*
 * Puts the picture into the screen's palette as its Window brush, while an event filter owned by
 * the screen scales it anew at each resize.
 */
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
        // setBackgroundPicture finds the earlier filter by this name and deletes it, so two never
        // repaint one screen.
        setObjectName(kName);
        screen->installEventFilter(this);
        follow();
    }

    static inline const QString kName = QStringLiteral("tibra_StretchedBackground");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_screen && event->type() == QEvent::Resize)
            follow();
        // False lets the screen handle its own resize as well.
        return false;
    }

private:
    void follow()
    {
        // Scaling to an empty size would give a null pixmap; the brush set before stays instead.
        if (m_screen->size().isEmpty())
            return;
        QPalette palette = m_screen->palette();
        palette.setBrush(QPalette::Window, m_picture.scaled(m_screen->size(), Qt::IgnoreAspectRatio,
                                                            Qt::SmoothTransformation));
        m_screen->setPalette(palette);
    }

    QWidget* m_screen;
    // Kept unscaled: scaling an already scaled copy would lose detail with each resize.
    QPixmap m_picture;
};

} // namespace

void setBackgroundPicture(QWidget* screen, const QPixmap& picture)
{
    if (picture.isNull())
        return;
    // A screen laid out again takes its picture again: the earlier one goes.
    delete screen->findChild<QObject*>(StretchedBackground::kName, Qt::FindDirectChildrenOnly);
    screen->setAutoFillBackground(true);
    QPalette palette = screen->palette();
    palette.setBrush(QPalette::Window, picture);
    screen->setPalette(palette);
    new StretchedBackground(screen, picture);
}

} // namespace ui
