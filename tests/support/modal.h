#pragma once

// Modal windows in tests: a step that runs on the next one to open, once the event loop that
// the window's exec() runs gets to it.
#include <QApplication>
#include <QTest>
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

// Runs steps on the modal window already opening (a list shown by exec()), at the first turn
// of its event loop. A failed check leaves the window open: it is closed, so the test ends.
inline void whenOpen(std::function<void(QWidget*)> steps)
{
    QTimer::singleShot(0, [steps] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        steps(dialog);
        if (QTest::currentTestFailed() && dialog->isVisible())
            dialog->close();
    });
}

} // namespace testmodal
