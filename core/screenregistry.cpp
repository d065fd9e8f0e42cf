/*
 * Maps names to the functions that make screens or open search windows. The maps are
 * function-local statics, created on first use, so registering works however early it happens.
 */
#include "screenregistry.h"

#include <QHash>

namespace core {

namespace {
QHash<QString, ScreenFactory>& factories()
{
    static QHash<QString, ScreenFactory> map;
    return map;
}

QHash<QString, SearchWindowOpener>& searchWindows()
{
    static QHash<QString, SearchWindowOpener> map;
    return map;
}
} // namespace

void registerScreen(const QString& name, ScreenFactory factory)
{
    // Registering a name again replaces its earlier factory.
    factories().insert(name, std::move(factory));
}

bool isScreenRegistered(const QString& name)
{
    return factories().contains(name);
}

QStringList registeredScreens()
{
    // QHash keeps no order, so callers must sort the names if order matters.
    return factories().keys();
}

QWidget* createScreen(const QString& name)
{
    // constFind leaves the map unchanged for an unknown name.
    const auto it = factories().constFind(name);
    return it == factories().constEnd() ? nullptr : (*it)();
}

void registerSearchWindow(const QString& name, SearchWindowOpener open)
{
    searchWindows().insert(name, std::move(open));
}

bool openSearchWindow(const QString& name, int mode)
{
    const auto it = searchWindows().constFind(name);
    if (it == searchWindows().constEnd())
        return false;
    (*it)(mode);
    return true;
}

} // namespace core
