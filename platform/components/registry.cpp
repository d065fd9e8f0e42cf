/*
 * Keeps class, interface and type library records in an INI file and creates objects from the
 * libraries recorded there. Each registry method opens the file anew, and those that write report
 * whether the change reached it. Creating an object leads from class id to library path, entry
 * point, class factory and finally the object. Loaded libraries are shared through one table for
 * the whole process.
 */
#include "registry.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QSettings>
#include <QStandardPaths>
#include <dlfcn.h>
#include <memory>

namespace components {

namespace {

const char* const kRegistryVariable = "TIBRA_COMPONENT_REGISTRY";

QString defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/ZK_Tibra/components.ini");
}

// Writing and reading must build the same text for an id, since it is part of the settings path;
// braces and upper case are the fixed form.
QString key(const QUuid& id)
{
    return id.toString(QUuid::WithBraces).toUpper();
}

std::unique_ptr<QSettings> open(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

// Without the sync, QSettings would write later and a failure would not yet show in the status
// returned here.
bool saved(QSettings& settings)
{
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// Libraries stay loaded once used: objects they made may live anywhere in the program.
QLibrary* loaded(const QString& path)
{
    static QHash<QString, QLibrary*> libraries;
    // The canonical path resolves links and relative parts, so two spellings of one existing file
    // share a table entry.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (QLibrary* library = libraries.value(canonical))
        return library;
    auto* library = new QLibrary(path);
    if (!library->load()) {
        // The reason is copied before the delete because it comes from the library object. Nothing
        // has been entered in the table yet, so a later call tries the load again.
        const QString reason = library->errorString();
        delete library;
        throw Error(
            QStringLiteral("The component library %1 could not be loaded: %2").arg(path, reason),
            kClassNotAvailable);
    }
    libraries.insert(canonical, library);
    return library;
}

// The cast to Fn is unchecked: the caller must pair each name with its matching function type from
// component.h. Looking up an entry point also loads the library if needed, so errors from loading
// pass through here.
template <typename Fn> Fn entryPoint(const QString& path, const char* name)
{
    auto function = reinterpret_cast<Fn>(loaded(path)->resolve(name));
    if (!function)
        throw Error(QStringLiteral("The component library %1 has no entry point %2.")
                        .arg(path, QLatin1String(name)),
                    kClassNotAvailable);
    return function;
}

} // namespace

Registry::Registry()
{
    // The variable is read once per Registry, so an existing object keeps its path when
    // setRegistryPath is called later. An empty value selects the default file.
    const QString chosen = qEnvironmentVariable(kRegistryVariable);
    m_path = chosen.isEmpty() ? defaultPath() : chosen;
}

void setRegistryPath(const QString& path)
{
    qputenv(kRegistryVariable, path.toLocal8Bit());
}

// Registering an id again overwrites its five stored values' group in place, without a check for
// an earlier entry.
bool Registry::registerClass(const ClassEntry& entry)
{
    auto settings = open(m_path);
    settings->beginGroup(QStringLiteral("CLSID/") + key(entry.clsid));
    settings->setValue(QStringLiteral("Name"), entry.name);
    settings->setValue(QStringLiteral("InprocServer32"), entry.library);
    settings->setValue(QStringLiteral("ThreadingModel"), entry.threadingModel);
    settings->setValue(QStringLiteral("TypeLib"), key(entry.typeLibrary));
    settings->endGroup();
    return saved(*settings);
}

bool Registry::unregisterClass(const QUuid& clsid)
{
    auto settings = open(m_path);
    // Removing the group's key takes all values below it along; an id that was not registered
    // leaves nothing to remove.
    settings->remove(QStringLiteral("CLSID/") + key(clsid));
    return saved(*settings);
}

// Missing values read as empty strings and a null type library id, so an unregistered class yields
// an entry with only clsid filled in.
Registry::ClassEntry Registry::classEntry(const QUuid& clsid) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("CLSID/") + key(clsid));
    ClassEntry entry;
    entry.clsid = clsid;
    entry.name = settings.value(QStringLiteral("Name")).toString();
    entry.library = settings.value(QStringLiteral("InprocServer32")).toString();
    entry.threadingModel = settings.value(QStringLiteral("ThreadingModel")).toString();
    entry.typeLibrary = QUuid(settings.value(QStringLiteral("TypeLib")).toString());
    return entry;
}

QString Registry::libraryOf(const QUuid& clsid) const
{
    return classEntry(clsid).library;
}

bool Registry::registerInterface(const QUuid& iid, const QString& name, const QUuid& typeLibrary)
{
    auto settings = open(m_path);
    settings->beginGroup(QStringLiteral("Interface/") + key(iid));
    settings->setValue(QStringLiteral("Name"), name);
    settings->setValue(QStringLiteral("TypeLib"), key(typeLibrary));
    settings->endGroup();
    return saved(*settings);
}

bool Registry::unregisterInterface(const QUuid& iid)
{
    auto settings = open(m_path);
    settings->remove(QStringLiteral("Interface/") + key(iid));
    return saved(*settings);
}

QString Registry::interfaceName(const QUuid& iid) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    // The full path reaches the same value that registerInterface writes inside its group; an
    // unknown interface gives an empty string.
    return settings.value(QStringLiteral("Interface/") + key(iid) + QStringLiteral("/Name"))
        .toString();
}

bool Registry::registerTypeLibrary(const QUuid& id, const QString& version, const QString& name,
                                   const QString& library)
{
    auto settings = open(m_path);
    settings->beginGroup(QStringLiteral("TypeLib/") + key(id));
    settings->setValue(QStringLiteral("Version"), version);
    settings->setValue(QStringLiteral("Name"), name);
    settings->setValue(QStringLiteral("Path"), library);
    settings->endGroup();
    return saved(*settings);
}

bool Registry::unregisterTypeLibrary(const QUuid& id)
{
    auto settings = open(m_path);
    settings->remove(QStringLiteral("TypeLib/") + key(id));
    return saved(*settings);
}

QString Registry::typeLibraryVersion(const QUuid& id) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    return settings.value(QStringLiteral("TypeLib/") + key(id) + QStringLiteral("/Version"))
        .toString();
}

Ref createInstance(const QUuid& clsid, const QUuid& iid)
{
    // A new Registry for each call means that a changed path or registration takes effect at the
    // next creation.
    const QString library = Registry().libraryOf(clsid);
    if (library.isEmpty())
        throw Error(QStringLiteral("Class not registered: %1").arg(key(clsid)), kClassNotAvailable);
    auto getClassObject = entryPoint<GetClassObjectFn>(library, kGetClassObject);

    Interface* factory = nullptr;
    Status status = getClassObject(&clsid, &kClassFactoryId, &factory);
    if (!succeeded(status) || !factory)
        throw Error(QStringLiteral("The component library %1 does not serve the class %2.")
                        .arg(library, key(clsid)),
                    status);
    // The factory's reference is owned from here on, so it is dropped both on return and when the
    // creation below throws.
    const Ref factoryRef = Ref::adopt(factory);

    Interface* object = nullptr;
    // The null argument is the outer object: the new object is not made part of another one.
    status = slot<CreateInstanceFn>(factory, kCreateInstanceSlot)(factory, nullptr, &iid, &object);
    if (!succeeded(status) || !object)
        throw Error(QStringLiteral("The class %1 could not be created (status 0x%2).")
                        .arg(key(clsid))
                        .arg(quint32(status), 8, 16, QLatin1Char('0')),
                    status);
    // The reference received from the factory passes to the caller without another being taken.
    return Ref::adopt(object);
}

// The library's own status is returned unchanged, while a failed load or a missing entry point
// throws Error. The library stays loaded afterwards.
Status registerServer(const QString& libraryPath)
{
    return entryPoint<RegisterServerFn>(libraryPath, kRegisterServer)();
}

Status unregisterServer(const QString& libraryPath)
{
    return entryPoint<UnregisterServerFn>(libraryPath, kUnregisterServer)();
}

bool canUnloadNow(const QString& libraryPath)
{
    // The comparison is with kOk itself because kFalse, being 1, would also pass succeeded().
    // Asking does not unload the library; it even loads it when it was not loaded yet.
    return entryPoint<CanUnloadNowFn>(libraryPath, kCanUnloadNow)() == kOk;
}

QString modulePath(const void* address)
{
    Dl_info info{};
    // dladdr returns 0 when no loaded module contains the address, and the result is then an empty
    // string.
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

} // namespace components
