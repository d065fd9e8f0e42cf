#pragma once

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <exception>

class QLabel;
class QWidget;

// Small pieces the backup and restore windows share.
namespace backup {

// The window's caption line: Arial 15 bold.
QLabel* captionLabel(const QString& text, QWidget* parent);

// Closes a screen: its frame when it sits in the main window, else the window itself.
void closeScreen(QWidget* screen);

// An error the window did not expect, in the program's error box ("Error occured").
void showUnexpectedError(const std::exception& error);

// Buttons that write are disabled while their action runs, so a second click cannot start
// it twice; they are enabled again afterwards unless the window has gone.
class ButtonsDisabled
{
public:
    explicit ButtonsDisabled(const QList<QPushButton*>& buttons);
    ~ButtonsDisabled();
    ButtonsDisabled(const ButtonsDisabled&) = delete;
    ButtonsDisabled& operator=(const ButtonsDisabled&) = delete;

private:
    QList<QPointer<QPushButton>> m_buttons;
};

} // namespace backup
