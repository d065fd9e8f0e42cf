#include "application.h"

#include "core/services/formservices.h"
#include "platform/ui/textlimit.h"
#include "session.h"

#include <QDebug>
#include <stdexcept>

namespace core {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // From the first window on (the log-in), no box takes a NUL or another control
    // character from a paste.
    ui::keepControlCharactersOut();
}

Application::~Application()
{
    closeDatabase();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        services::reportUnexpectedError(error);
    } catch (...) {
        services::reportUnexpectedError(std::runtime_error("Unknown error"));
    }
    return false;
}

} // namespace core
