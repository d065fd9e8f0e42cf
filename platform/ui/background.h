#pragma once

class QPixmap;
class QWidget;

namespace ui {

// Paints a screen's background with a picture stretched over the whole screen, at every size
// it takes (maximised too): a picture repeated or cut off at its own size would show seams.
void setBackgroundPicture(QWidget* screen, const QPixmap& picture);

} // namespace ui
