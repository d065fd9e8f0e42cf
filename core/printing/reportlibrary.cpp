/*
 * Keeps one report component object and asks it for new reports. reportLibrary() makes that object
 * on first use, registering the library file first when needed, and the ReportLibrary methods then
 * call it through numbered slots of its interface. Whether a report is asked for by position, name
 * or dispatch id, the status and raw pointer that come back go through adopt(), which gives an
 * owning pointer or throws components::Error.
 */
#include "reportlibrary.h"

#include "platform/components/registry.h"
#include "reportlib/cls_tibra.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <memory>

namespace printing {

namespace {

report::ReportPtr adopt(components::Status status, report::Report* made, const QString& what)
{
    // Both are tested, so a call that reports success but leaves the pointer null is refused as
    // well.
    if (!components::succeeded(status) || !made)
        throw components::Error(QStringLiteral("The report library could not make %1 "
                                               "(status 0x%2).")
                                    .arg(what)
                                    .arg(quint32(status), 8, 16, QLatin1Char('0')),
                                status);
    return report::ReportPtr(made);
}

std::unique_ptr<ReportLibrary>& theLibrary()
{
    static std::unique_ptr<ReportLibrary> library;
    return library;
}

components::Ref createLibraryObject()
{
    // A usable registration skips the search. Otherwise the candidates are tried in order until
    // one exists and registers; if none does, createInstance is still called.
    if (!reportLibraryRegistered()) {
        for (const QString& candidate : reportLibraryCandidates()) {
            if (QFileInfo::exists(candidate) &&
                components::succeeded(components::registerServer(candidate)))
                break;
        }
    }
    return components::createInstance(tibra::kClassId, tibra::kInterfaceId);
}

} // namespace

ReportLibrary::ReportLibrary(components::Ref object) : m_object(std::move(object)) {}

report::ReportPtr ReportLibrary::design(int position) const
{
    // The range must be checked before the slot is fetched: a position outside it would be called
    // as a design method without being one.
    if (position < tibra::kFirstMethod || position > tibra::kLastMethod)
        throw components::Error(QStringLiteral("No report design at position %1.").arg(position),
                                components::kInvalidArgument);
    report::Report* made = nullptr;
    const auto method = components::slot<tibra::MethodFn>(m_object.get(), position);
    const components::Status status = method(m_object.get(), &made);
    return adopt(status, made, tibra::methodAt(position));
}

report::ReportPtr ReportLibrary::design(const QString& method) const
{
    const int position = tibra::positionOf(method);
    if (position < 0)
        throw components::Error(QStringLiteral("No report design named %1.").arg(method),
                                components::kInvalidArgument);
    return design(position);
}

report::ReportPtr ReportLibrary::invoke(std::int32_t dispatchId) const
{
    report::Report* made = nullptr;
    const auto call = components::slot<tibra::InvokeFn>(m_object.get(), tibra::kInvokeSlot);
    const components::Status status = call(m_object.get(), dispatchId, &made);
    // The id is named by its 32-bit pattern: 10 reads as 0x0000000a and -1 as 0xffffffff.
    return adopt(
        status, made,
        QStringLiteral("the design 0x%1").arg(quint32(dispatchId), 8, 16, QLatin1Char('0')));
}

std::int32_t ReportLibrary::dispatchIdOf(const QString& method) const
{
    // The caller gets this -1 when the lookup writes no id.
    std::int32_t id = -1;
    const auto lookUp =
        components::slot<tibra::GetIdsOfNamesFn>(m_object.get(), tibra::kGetIdsOfNamesSlot);
    lookUp(m_object.get(), &method, &id);
    return id;
}

bool reportLibraryRegistered()
{
    const QString library = components::Registry().libraryOf(tibra::kClassId);
    return !library.isEmpty() && QFileInfo::exists(library);
}

QStringList reportLibraryCandidates()
{
    const QString file = tibra::kLibraryName + QStringLiteral(".so");
    QStringList candidates{QCoreApplication::applicationDirPath() + QLatin1Char('/') + file};
#ifdef TIBRA_REPORTLIB_BUILD_PATH
    candidates << QStringLiteral(TIBRA_REPORTLIB_BUILD_PATH);
#endif
    return candidates;
}

ReportLibrary& reportLibrary()
{
    auto& library = theLibrary();
    // The holder is filled only once the object is made, so after a failed creation it stays empty
    // and the next call tries again.
    if (!library)
        library = std::make_unique<ReportLibrary>(createLibraryObject());
    return *library;
}

bool reportLibraryCreated()
{
    return theLibrary() != nullptr;
}

} // namespace printing
