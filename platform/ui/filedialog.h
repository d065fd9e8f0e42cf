#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ui {

// Every open-file dialog of the program goes through here: the platform's dialog with the
// title and the filter ("Pictures (*.jpg *.bmp)"). An empty path means the user cancelled.
QString chooseOpenFile(QWidget* parent, const QString& title, const QString& filter);

// Tests choose the files: while a chooser is set, it answers each dialog instead of the user.
// Pass nullptr to show real dialogs again.
using FileChooser =
    std::function<QString(QWidget* parent, const QString& title, const QString& filter)>;
void setFileChooser(FileChooser chooser);

} // namespace ui
