/*
 * Asks for a file through a replaceable function, else through Qt's dialog.
 */
#include "filedialog.h"

#include <QFileDialog>

namespace ui {

namespace {

FileChooser& chooser()
{
    // Built at the first call, so callers don't depend on static initialization order.
    static FileChooser c;
    return c;
}

} // namespace

QString chooseOpenFile(QWidget* parent, const QString& title, const QString& filter)
{
    if (chooser())
        return chooser()(parent, title, filter);
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

void setFileChooser(FileChooser c)
{
    chooser() = std::move(c);
}

} // namespace ui
