#pragma once

#include <QApplication>

namespace core {

// The program's application object. An error that escapes every handler of the screens
// reaches the event loop here: it is written to the log and shown in the "Error occured" box,
// and the program goes on instead of ending with every open entry lost. At the end it closes
// the database connection while the database layer is still there.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace core
