#pragma once

// The published identity of the report designs library: what a program needs to create its
// one class through the component registry and call it. Changing any value here breaks
// every program built against the library.

#include "platform/components/component.h"

#include <QString>
#include <QUuid>
#include <array>
#include <cstdint>

namespace report {
class Report;
}

namespace tibra {

inline const QUuid kClassId{QStringLiteral("{26F1A851-9926-44DD-BEDE-629D500A0E2B}")};
inline const QUuid kInterfaceId{QStringLiteral("{84D51F75-EB09-42A6-9CD8-5594E9044609}")};
// Identifiers of earlier builds of the interface: the same interface answers to them.
inline const std::array<QUuid, 3> kEarlierInterfaceIds{
    QUuid{QStringLiteral("{78DB4A17-25E2-4097-96ED-B1DD41F74EA3}")},
    QUuid{QStringLiteral("{DB644F60-7387-4338-BB31-D1965E3B1ECF}")},
    QUuid{QStringLiteral("{6E5F3C7D-9E09-4F27-ACF5-94C5AEEBFAAB}")}};
inline const QUuid kTypeLibraryId{QStringLiteral("{A1D183F8-EDD1-4BE8-AFE7-478B02A19D2A}")};
inline const QString kTypeLibraryVersion = QStringLiteral("1.3");
// The report object that every method returns.
inline const QUuid kReportInterfaceId{QStringLiteral("{0BAC5962-44C9-11D1-ABEC-00A0C9274B91}")};

inline const QString kClassName = QStringLiteral("Cls_Tibra");
inline const QString kInterfaceName = QStringLiteral("_Cls_Tibra");
inline const QString kLibraryName = QStringLiteral("TibraDLL");

// The interface's function table: the three base slots, the four dispatch slots, then the
// 38 design methods at positions 7 to 44, in this order.
constexpr int kFirstMethod = 7;
constexpr int kMethodCount = 38;
constexpr int kLastMethod = kFirstMethod + kMethodCount - 1;

inline constexpr std::array<const char*, kMethodCount> kMethods{
    "rpt_TrialBalanceReport2",      // 7
    "rpt_ProductsInfo",             // 8
    "rpt_ProductsInfo2",            // 9
    "rpt_ProductsInfo3",            // 10
    "rpt_ProductlLedgerReport3",    // 11
    "rpt_PrductWiseStockIOReport",  // 12
    "rpt_PrductWiseStockIOReport2", // 13
    "rpt_ProductLedgerReport",      // 14
    "rpt_StockVoucher",             // 15
    "rpt_ERTReport",                // 16
    "rpt_ERTReport1",               // 17
    "rpt_ERTReport2",               // 18
    "rpt_ERTReport3",               // 19
    "rpt_ERTReport4",               // 20
    "rpt_ERTReport5",               // 21
    "rpt_ERTReport6",               // 22
    "rpt_PrescriptionForm",         // 23
    "rpt_PatientVisitDetail",       // 24
    "rpt_PatientVisitSummary",      // 25
    "rpt_OAVoucher",                // 26
    "rpt_OAVoucher2",               // 27
    "rpt_OAVoucher3",               // 28
    "rpt_OAVoucher4",               // 29
    "rpt_OAVoucher5",               // 30
    "rpt_OAVoucher6",               // 31
    "rpt_OAVoucher7",               // 32
    "rpt_OAVoucher8",               // 33
    "rpt_OAVoucher9",               // 34
    "rpt_GeneralReport",            // 35
    "rpt_PatientVisitDetailA",      // 36
    "rpt_PatientOPSummary",         // 37
    "rpt_PatientVisitDetailB",      // 38
    "rpt_PatientVisitDetailC",      // 39
    "rpt_PatientVisitDetailD",      // 40
    "rpt_PatientVisitDetailE",      // 41
    "rpt_OAVoucher10",              // 42
    "rpt_OAVoucher11",              // 43
    "rpt_OAVoucher12",              // 44
};

constexpr std::int32_t kFirstDispatchId = 0x60030000;

constexpr std::int32_t dispatchId(int position)
{
    return kFirstDispatchId + (position - kFirstMethod);
}

// The position of a method by its name (exact), or -1.
inline int positionOf(const QString& method)
{
    for (int index = 0; index < kMethodCount; ++index) {
        if (method == QLatin1String(kMethods[index]))
            return kFirstMethod + index;
    }
    return -1;
}

inline QString methodAt(int position)
{
    if (position < kFirstMethod || position > kLastMethod)
        return {};
    return QLatin1String(kMethods[position - kFirstMethod]);
}

// The slots of the interface. A method hands back a new report that the caller owns.
using MethodFn = components::Status (*)(components::Interface* self, report::Report** result);
using GetTypeInfoCountFn = components::Status (*)(components::Interface* self,
                                                  std::uint32_t* count);
using GetTypeInfoFn = components::Status (*)(components::Interface* self, std::uint32_t index,
                                             components::Interface** info);
using GetIdsOfNamesFn = components::Status (*)(components::Interface* self, const QString* name,
                                               std::int32_t* dispatchId);
using InvokeFn = components::Status (*)(components::Interface* self, std::int32_t dispatchId,
                                        report::Report** result);
constexpr int kGetTypeInfoCountSlot = 3;
constexpr int kGetTypeInfoSlot = 4;
constexpr int kGetIdsOfNamesSlot = 5;
constexpr int kInvokeSlot = 6;

} // namespace tibra
