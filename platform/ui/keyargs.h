#pragma once

#include <QString>
#include <Qt>

namespace ui {

// A key as the KeyDown and KeyPress events of the program's controls hand it to the screen.
// A handler that sets handled swallows the key; a KeyPress handler may also change text to
// the character the control is to receive.
struct KeyArgs
{
    int key = 0; // Qt::Key
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool handled = false;
};

} // namespace ui
