/*
 * Picks the builder for a report name by testing exact names and prefixes in turn; what matches
 * none goes to the product reports, whose null for an unknown name is handed straight back.
 */
#include "designs.h"

namespace designs {

report::DesignPtr makeDesign(const QString& name)
{
    // Must come before the prefix test below, which this name also matches.
    if (name == QLatin1String("rpt_OAVoucher2"))
        return history();
    if (name.startsWith(QLatin1String("rpt_OAVoucher")))
        return prescription(name);
    if (name == QLatin1String("rpt_StockVoucher"))
        return stockVoucher();
    if (name == QLatin1String("rpt_PrescriptionForm"))
        return prescriptionForm();
    if (name == QLatin1String("rpt_GeneralReport"))
        return doseList();
    if (name.startsWith(QLatin1String("rpt_ERTReport")))
        return surveillance(name);
    if (name.startsWith(QLatin1String("rpt_Patient")))
        return visits(name);
    return productReport(name);
}

} // namespace designs
