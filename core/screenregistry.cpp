#include "screenregistry.h"

#include <QHash>

namespace core {

namespace {
QHash<QString, ScreenFactory>& factories()
{
    static QHash<QString, ScreenFactory> map;
    return map;
}
} // namespace

void registerScreen(const QString& name, ScreenFactory factory)
{
    factories().insert(name, std::move(factory));
}

bool isScreenRegistered(const QString& name)
{
    return factories().contains(name);
}

QStringList registeredScreens()
{
    return factories().keys();
}

QWidget* createScreen(const QString& name)
{
    const auto it = factories().constFind(name);
    return it == factories().constEnd() ? nullptr : (*it)();
}

} // namespace core
