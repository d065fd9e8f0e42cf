#pragma once

#include "platform/components/component.h"
#include "platform/report/report.h"

#include <QString>
#include <cstdint>

namespace printing {

// The program's one Cls_Tibra object: every print asks it for a fresh design. It is made
// through the component registry by its class identifier and called through the positions
// of its interface.
class ReportLibrary
{
public:
    explicit ReportLibrary(components::Ref object);

    // A new report of the design at a position of the interface (7 to 44). Throws
    // components::Error when the library refuses.
    report::ReportPtr design(int position) const;
    // The same, by the design's method name ("rpt_OAVoucher").
    report::ReportPtr design(const QString& method) const;
    // The same through the dispatch side of the interface.
    report::ReportPtr invoke(std::int32_t dispatchId) const;
    std::int32_t dispatchIdOf(const QString& method) const;

    components::Interface* object() const { return m_object.get(); }

private:
    components::Ref m_object;
};

// gReportLibrary: created on first use and kept while the program runs. When the registry
// knows no library for the class, or names one that is no longer there (the program was moved
// or installed afresh elsewhere), the TibraDLL beside the program (or in the build tree)
// registers itself first. Throws components::Error when no library can be had.
ReportLibrary& reportLibrary();
bool reportLibraryCreated();

// Whether the registry names a report library file that exists.
bool reportLibraryRegistered();

// Where the program looks for TibraDLL to register: beside the program, then the build.
QStringList reportLibraryCandidates();

} // namespace printing
