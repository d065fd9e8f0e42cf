#pragma once

#include <QString>
#include <QUuid>
#include <cstdint>
#include <stdexcept>

// The small binary object model that shared libraries and the program meet on: an object
// is a pointer to a function table; slots 0 to 2 query an interface, take and drop a
// reference; a library hands out class factories through its entry points.
namespace components {

using Status = std::int32_t;

constexpr Status kOk = 0;
constexpr Status kFalse = 1;
constexpr Status kNotImplemented = std::int32_t(0x80004001u);
constexpr Status kNoInterface = std::int32_t(0x80004002u);
constexpr Status kPointer = std::int32_t(0x80004003u);
constexpr Status kFail = std::int32_t(0x80004005u);
constexpr Status kOutOfMemory = std::int32_t(0x8007000Eu);
constexpr Status kInvalidArgument = std::int32_t(0x80070057u);
constexpr Status kNoAggregation = std::int32_t(0x80040110u);
constexpr Status kClassNotAvailable = std::int32_t(0x80040111u);
constexpr Status kUnknownName = std::int32_t(0x80020006u);
constexpr Status kMemberNotFound = std::int32_t(0x80020003u);
constexpr Status kRegistrationFailed = std::int32_t(0x80040201u);

inline bool succeeded(Status status)
{
    return status >= 0;
}

// One entry of a function table; each is cast back to its own type before the call.
using Slot = void (*)();

struct Interface
{
    const Slot* vtable;
};

// The base slots of every object.
using QueryInterfaceFn = Status (*)(Interface* self, const QUuid* iid, Interface** out);
using AddRefFn = std::uint32_t (*)(Interface* self);
using ReleaseFn = std::uint32_t (*)(Interface* self);

// The class factory's slots after the base ones.
using CreateInstanceFn = Status (*)(Interface* self, Interface* outer, const QUuid* iid,
                                    Interface** out);
using LockServerFn = Status (*)(Interface* self, std::int32_t lock);

constexpr int kQueryInterfaceSlot = 0;
constexpr int kAddRefSlot = 1;
constexpr int kReleaseSlot = 2;
constexpr int kCreateInstanceSlot = 3;
constexpr int kLockServerSlot = 4;

// The well-known interfaces.
inline const QUuid kUnknownId{QStringLiteral("{00000000-0000-0000-C000-000000000046}")};
inline const QUuid kDispatchId{QStringLiteral("{00020400-0000-0000-C000-000000000046}")};
inline const QUuid kClassFactoryId{QStringLiteral("{00000001-0000-0000-C000-000000000046}")};

// The entry points of a library that serves classes, by these names.
using RegisterServerFn = Status (*)();
using UnregisterServerFn = Status (*)();
using GetClassObjectFn = Status (*)(const QUuid* clsid, const QUuid* iid, Interface** out);
using CanUnloadNowFn = Status (*)();
inline constexpr const char* kRegisterServer = "DllRegisterServer";
inline constexpr const char* kUnregisterServer = "DllUnregisterServer";
inline constexpr const char* kGetClassObject = "DllGetClassObject";
inline constexpr const char* kCanUnloadNow = "DllCanUnloadNow";

template <typename Fn> Fn slot(Interface* object, int position)
{
    return reinterpret_cast<Fn>(object->vtable[position]);
}

// A failure to create or reach a component: the class is not registered, its library
// cannot be loaded, or the library refuses.
class Error : public std::runtime_error
{
public:
    Error(const QString& message, Status status)
        : std::runtime_error(message.toStdString()), m_message(message), m_status(status)
    {
    }
    QString message() const { return m_message; }
    Status status() const { return m_status; }

private:
    QString m_message;
    Status m_status;
};

// Holds one reference to an object and drops it when it goes.
class Ref
{
public:
    Ref() = default;
    // Takes over a reference that the caller already holds.
    static Ref adopt(Interface* object)
    {
        Ref ref;
        ref.m_object = object;
        return ref;
    }
    Ref(const Ref& other) : m_object(other.m_object)
    {
        if (m_object)
            slot<AddRefFn>(m_object, kAddRefSlot)(m_object);
    }
    Ref(Ref&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    Ref& operator=(Ref other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~Ref() { reset(); }

    void reset()
    {
        if (m_object)
            slot<ReleaseFn>(m_object, kReleaseSlot)(m_object);
        m_object = nullptr;
    }
    Interface* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    // Another interface of the same object; an empty Ref when it has none.
    Ref query(const QUuid& iid) const
    {
        Interface* out = nullptr;
        if (m_object &&
            succeeded(slot<QueryInterfaceFn>(m_object, kQueryInterfaceSlot)(m_object, &iid, &out)))
            return adopt(out);
        return {};
    }

private:
    Interface* m_object = nullptr;
};

} // namespace components
