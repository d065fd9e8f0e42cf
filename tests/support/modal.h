#pragma once

// Modal windows in tests: a step that runs on the next one to open, once the event loop that
// the window's exec() runs gets to it.
#include <QApplication>
#include <QTimer>
#include <functional>

namespace testmodal {

inline void onNextModal(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

} // namespace testmodal
