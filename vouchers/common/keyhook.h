#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <functional>

namespace vouchers {

// Hands the key presses of one control to a handler after the screen's own key handling
// (the Enter move) has run; a handler that returns true swallows the key.
class KeyHook : public QObject
{
public:
    using Handler = std::function<bool(QKeyEvent* key)>;

    static void install(QObject* control, Handler handler)
    {
        control->installEventFilter(new KeyHook(control, std::move(handler)));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        return m_handler(static_cast<QKeyEvent*>(event));
    }

private:
    KeyHook(QObject* parent, Handler handler) : QObject(parent), m_handler(std::move(handler)) {}
    Handler m_handler;
};

inline bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace vouchers
