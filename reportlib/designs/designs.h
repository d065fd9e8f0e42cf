#pragma once

#include "platform/report/design.h"

#include <QString>

namespace designs {

// A fresh design by its name ("rpt_OAVoucher", ...); null for a name the library does not
// hold. Every call builds a new design: nothing is shared between two reports.
report::DesignPtr makeDesign(const QString& name);

// The five sub-reports of the prescription and history designs, by the names callers open.
inline const QString kOtherDetail = QStringLiteral("rpt_OtherDetail.rpt");
inline const QString kAdvised = QStringLiteral("rpt_Advised.rpt");
inline const QString kTherapy = QStringLiteral("rpt_Therapy.rpt");
inline const QString kAvoid = QStringLiteral("rpt_Avoid.rpt");
inline const QString kPrescription = QStringLiteral("rpt_Prescription.rpt");

// The families, one builder per design.
report::DesignPtr prescription(const QString& name);
report::DesignPtr history();
report::DesignPtr stockVoucher();
report::DesignPtr prescriptionForm();
report::DesignPtr productReport(const QString& name);
report::DesignPtr surveillance(const QString& name);
report::DesignPtr visits(const QString& name);
report::DesignPtr doseList();

} // namespace designs
