#pragma once

#include "component.h"

#include <QString>
#include <QStringList>
#include <QUuid>

namespace components {

// The component registry: which shared library serves which class, and the interfaces and
// type libraries the libraries declare. It is a small settings file; the environment
// variable TIBRA_COMPONENT_REGISTRY names another file (tests use their own).
class Registry
{
public:
    Registry();
    QString path() const { return m_path; }

    struct ClassEntry
    {
        QUuid clsid;
        QString library;
        QString threadingModel;
        QString name;
        QUuid typeLibrary;
    };
    bool registerClass(const ClassEntry& entry);
    bool unregisterClass(const QUuid& clsid);
    // Empty when the class is not registered.
    QString libraryOf(const QUuid& clsid) const;
    ClassEntry classEntry(const QUuid& clsid) const;

    bool registerInterface(const QUuid& iid, const QString& name, const QUuid& typeLibrary);
    bool unregisterInterface(const QUuid& iid);
    QString interfaceName(const QUuid& iid) const;

    bool registerTypeLibrary(const QUuid& id, const QString& version, const QString& name,
                             const QString& library);
    bool unregisterTypeLibrary(const QUuid& id);
    QString typeLibraryVersion(const QUuid& id) const;

private:
    QString m_path;
};

// Points the registry at another file for this process and the libraries it loads.
void setRegistryPath(const QString& path);

// Creates an object of a registered class and asks it for an interface. Throws Error when
// the class is not registered, its library does not load, or the library refuses. The
// library stays loaded while the program runs.
Ref createInstance(const QUuid& clsid, const QUuid& iid);

// Runs a library's own registration (or its removal) entry point.
Status registerServer(const QString& libraryPath);
Status unregisterServer(const QString& libraryPath);
// Asks a loaded library whether any object it made is still alive: true when none is.
bool canUnloadNow(const QString& libraryPath);

// The file of the shared library (or program) that holds the given code address.
QString modulePath(const void* address);

} // namespace components
