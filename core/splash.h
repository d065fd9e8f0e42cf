#pragma once

#include <QWidget>

class QLabel;

namespace core {

// frmSplash: a borderless window centred on the screen with the product's name, the maker's
// lines and the version. The log-in component shows it while it connects.
class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    SplashWindow();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace core
