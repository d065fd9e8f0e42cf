// The library's one class, Cls_Tibra, and the entry points that register it and hand out
// its class factory. Each method builds a fresh design and returns a new report object.

#include "cls_tibra.h"

#include "designs/designs.h"
#include "platform/components/registry.h"
#include "platform/report/report.h"

#include <atomic>
#include <new>

using components::Interface;
using components::Slot;
using components::Status;

// C linkage lets a loader find these functions by their plain names; default visibility keeps them
// exported in a build that hides symbols.
#define TIBRA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Objects of this library still alive: class objects, reports handed out, factory locks.
std::atomic<long> liveObjects{0};

// base has to stay the first member: callers hold only its address, and self() casts that address
// back to the whole object. The count starts at 1, which is the reference of whoever asked
// createInstance for the object.
struct ClsTibra
{
    Interface base;
    std::atomic<std::uint32_t> references{1};
};

ClsTibra* self(Interface* object)
{
    return reinterpret_cast<ClsTibra*>(object);
}

bool isOurInterface(const QUuid& iid)
{
    if (iid == components::kUnknownId || iid == components::kDispatchId ||
        iid == tibra::kInterfaceId)
        return true;
    for (const QUuid& earlier : tibra::kEarlierInterfaceIds) {
        if (iid == earlier)
            return true;
    }
    return false;
}

Status queryInterface(Interface* object, const QUuid* iid, Interface** out)
{
    if (!out || !iid)
        return components::kPointer;
    *out = nullptr;
    if (!isOurInterface(*iid))
        return components::kNoInterface;
    // The reference is added before the pointer goes out, because the caller owes a release() for
    // it. A refusal leaves *out null and the count untouched.
    ++self(object)->references;
    *out = object;
    return components::kOk;
}

std::uint32_t addRef(Interface* object)
{
    return ++self(object)->references;
}

std::uint32_t release(Interface* object)
{
    // The result of the decrement is kept in left and the count is not read again, since the
    // object may be gone by then. Only the call that reaches 0 deletes it.
    const std::uint32_t left = --self(object)->references;
    if (left == 0) {
        delete self(object);
        --liveObjects;
    }
    return left;
}

// A new report of one design; the report counts as a live object of the library until
// its owner drops it.
Status makeReport(int position, report::Report** result)
{
    if (!result)
        return components::kPointer;
    *result = nullptr;
    // Callers arrive through a function table and know only status codes, so no exception may
    // leave this function.
    try {
        report::DesignPtr design = designs::makeDesign(tibra::methodAt(position));
        if (!design)
            return components::kFail;
        auto made = std::make_unique<report::Report>(std::move(design));
        // The count goes up before the token exists because the token's deleter takes it down.
        // shared_ptr runs the deleter even for a null pointer, and also when allocating its
        // control block fails, so the count balances on that path too.
        ++liveObjects;
        made->setLifetimeToken(std::shared_ptr<void>(nullptr, [](void*) { --liveObjects; }));
        *result = made.release();
        return components::kOk;
    } catch (const std::bad_alloc&) {
        return components::kOutOfMemory;
    } catch (...) {
        return components::kFail;
    }
}

// One function is generated per design position, because a slot is called without an argument that
// tells the position. Like invoke, each leads to makeReport.
template <int Position> Status method(Interface* object, report::Report** result)
{
    addRef(object); // the object stays for the length of the call
    const Status status = makeReport(Position, result);
    release(object);
    return status;
}

// No type information is offered: the count is 0, and getTypeInfo clears the caller's pointer and
// answers kNotImplemented.
Status getTypeInfoCount(Interface*, std::uint32_t* count)
{
    if (!count)
        return components::kPointer;
    *count = 0;
    return components::kOk;
}

Status getTypeInfo(Interface*, std::uint32_t, Interface** info)
{
    if (info)
        *info = nullptr;
    return components::kNotImplemented;
}

Status getIdsOfNames(Interface*, const QString* name, std::int32_t* dispatchId)
{
    if (!name || !dispatchId)
        return components::kPointer;
    // Names match without regard to case, unlike in positionOf. For example rpt_productsinfo is
    // found at position 8 and gives 0x60030001.
    for (int position = tibra::kFirstMethod; position <= tibra::kLastMethod; ++position) {
        if (name->compare(tibra::methodAt(position), Qt::CaseInsensitive) == 0) {
            *dispatchId = tibra::dispatchId(position);
            return components::kOk;
        }
    }
    *dispatchId = -1;
    return components::kUnknownName;
}

Status invoke(Interface* object, std::int32_t dispatchId, report::Report** result)
{
    // The reverse of tibra::dispatchId: 0x60030001 less 0x60030000 plus 7 is position 8. The last
    // method, 44, has 0x60030025; 0x60030026 gives 45 and is refused.
    const int position = dispatchId - tibra::kFirstDispatchId + tibra::kFirstMethod;
    if (position < tibra::kFirstMethod || position > tibra::kLastMethod)
        return components::kMemberNotFound;
    addRef(object);
    const Status status = makeReport(position, result);
    release(object);
    return status;
}

template <std::size_t... I>
constexpr std::array<Slot, tibra::kLastMethod + 1> buildTable(std::index_sequence<I...>)
{
    // Callers pick a function by its slot number, so the order is fixed: slots 0 to 6 are written
    // out, and the index sequence 0 to 37 fills slots 7 to 44 with method<7> to method<44>.
    return {reinterpret_cast<Slot>(&queryInterface),
            reinterpret_cast<Slot>(&addRef),
            reinterpret_cast<Slot>(&release),
            reinterpret_cast<Slot>(&getTypeInfoCount),
            reinterpret_cast<Slot>(&getTypeInfo),
            reinterpret_cast<Slot>(&getIdsOfNames),
            reinterpret_cast<Slot>(&invoke),
            reinterpret_cast<Slot>(&method<int(I) + tibra::kFirstMethod>)...};
}

const std::array<Slot, tibra::kLastMethod + 1> clsTibraTable =
    buildTable(std::make_index_sequence<tibra::kMethodCount>{});

// The class factory: one static object; references to it count as live objects.
Status factoryQueryInterface(Interface* object, const QUuid* iid, Interface** out)
{
    if (!out || !iid)
        return components::kPointer;
    *out = nullptr;
    if (*iid != components::kUnknownId && *iid != components::kClassFactoryId)
        return components::kNoInterface;
    ++liveObjects;
    *out = object;
    return components::kOk;
}

// The factory has no count of its own: the number returned also includes objects, reports and
// locks. Being static, the factory is not deleted when its references end.
std::uint32_t factoryAddRef(Interface*)
{
    return std::uint32_t(++liveObjects);
}

std::uint32_t factoryRelease(Interface*)
{
    return std::uint32_t(--liveObjects);
}

Status createInstance(Interface*, Interface* outer, const QUuid* iid, Interface** out)
{
    if (!out || !iid)
        return components::kPointer;
    *out = nullptr;
    if (outer)
        return components::kNoAggregation;
    if (!isOurInterface(*iid))
        return components::kNoInterface;
    // The braces set only base; references keeps its initial 1, which becomes the caller's
    // reference, so there is no addRef here.
    auto* object = new (std::nothrow) ClsTibra{{clsTibraTable.data()}};
    if (!object)
        return components::kOutOfMemory;
    ++liveObjects;
    *out = &object->base;
    return components::kOk;
}

// Each lock needs a matching unlock, as both move the same count that DllCanUnloadNow tests.
Status lockServer(Interface*, std::int32_t lock)
{
    if (lock)
        ++liveObjects;
    else
        --liveObjects;
    return components::kOk;
}

const std::array<Slot, 5> factoryTable{
    reinterpret_cast<Slot>(&factoryQueryInterface), reinterpret_cast<Slot>(&factoryAddRef),
    reinterpret_cast<Slot>(&factoryRelease), reinterpret_cast<Slot>(&createInstance),
    reinterpret_cast<Slot>(&lockServer)};

Interface classFactory{factoryTable.data()};

QString thisLibrary();

} // namespace

TIBRA_EXPORT Status DllGetClassObject(const QUuid* clsid, const QUuid* iid, Interface** out)
{
    if (!out || !clsid || !iid)
        return components::kPointer;
    *out = nullptr;
    if (*clsid != tibra::kClassId)
        return components::kClassNotAvailable;
    // factoryQueryInterface also adds the reference that the caller has to release.
    return factoryQueryInterface(&classFactory, iid, out);
}

TIBRA_EXPORT Status DllCanUnloadNow()
{
    return liveObjects.load() == 0 ? components::kOk : components::kFalse;
}

TIBRA_EXPORT Status DllRegisterServer()
{
    components::Registry registry;
    const QString library = thisLibrary();
    bool ok = registry.registerTypeLibrary(tibra::kTypeLibraryId, tibra::kTypeLibraryVersion,
                                           tibra::kLibraryName, library);
    // Each step runs only if those before it succeeded, so the first failure ends the
    // registration.
    ok = ok && registry.registerClass({tibra::kClassId, library, QStringLiteral("Apartment"),
                                       tibra::kLibraryName + QLatin1Char('.') + tibra::kClassName,
                                       tibra::kTypeLibraryId});
    ok = ok && registry.registerInterface(tibra::kInterfaceId, tibra::kInterfaceName,
                                          tibra::kTypeLibraryId);
    for (const QUuid& earlier : tibra::kEarlierInterfaceIds)
        ok =
            ok && registry.registerInterface(earlier, tibra::kInterfaceName, tibra::kTypeLibraryId);
    return ok ? components::kOk : components::kRegistrationFailed;
}

TIBRA_EXPORT Status DllUnregisterServer()
{
    components::Registry registry;
    bool ok = registry.unregisterClass(tibra::kClassId);
    // The call stands before && ok, unlike in DllRegisterServer, so that every entry is tried even
    // after one could not be removed.
    ok = registry.unregisterInterface(tibra::kInterfaceId) && ok;
    for (const QUuid& earlier : tibra::kEarlierInterfaceIds)
        ok = registry.unregisterInterface(earlier) && ok;
    ok = registry.unregisterTypeLibrary(tibra::kTypeLibraryId) && ok;
    return ok ? components::kOk : components::kRegistrationFailed;
}

namespace {

QString thisLibrary()
{
    // The address lies inside this library, so it identifies the library rather than the program
    // that loaded it. The definition stands down here because DllRegisterServer has to be declared
    // first.
    return components::modulePath(reinterpret_cast<const void*>(&DllRegisterServer));
}

} // namespace
