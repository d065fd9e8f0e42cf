// Visit lists and the dose list.

#include "common.h"
#include "designs.h"

namespace designs {

namespace {

// A visit list ends with the number of its records.
report::DesignPtr list(const QString& name, std::vector<Column> columns, bool landscape = false,
                       int formulas = 3, bool totals = false)
{
    return listDesign(name, std::move(columns), {formulas, totals, landscape, true});
}

Column captioned(Column column, int formula)
{
    column.captionFormula = formula;
    return column;
}

Column age()
{
    return number(QStringLiteral("Age"), QStringLiteral("Age"), 7, 0);
}
Column voucherDate()
{
    return date(QStringLiteral("Date"), QStringLiteral("VoucherDate"), 14);
}
Column voucherNo()
{
    return text(QStringLiteral("Voucher No"), QStringLiteral("VoucherNo"), 14);
}
Column patientId()
{
    return whole(QStringLiteral("Patient ID"), QStringLiteral("PatientID"), 10);
}
Column patientName(qreal width = 30)
{
    return text(QStringLiteral("Patient Name"), QStringLiteral("PatientName"), width);
}
Column money(const QString& caption, const QString& field, qreal width = 13)
{
    return number(caption, field, width, 2, true);
}

} // namespace

report::DesignPtr visits(const QString& name)
{
    if (name == QLatin1String("rpt_PatientVisitDetail"))
        return list(name, {serial(7), voucherDate(), voucherNo(),
                           whole(QStringLiteral("OP No"), QStringLiteral("OpNo"), 9), patientName(),
                           age(), text(QStringLiteral("Sex"), QStringLiteral("Gender"), 6),
                           whole(QStringLiteral("Family No"), QStringLiteral("FamilyNo"), 10),
                           text(QStringLiteral("Address"), QStringLiteral("Address"), 24)});
    if (name == QLatin1String("rpt_PatientVisitSummary"))
        return list(name,
                    {serial(7), patientName(36), age(),
                     text(QStringLiteral("Sex"), QStringLiteral("Gender"), 7),
                     text(QStringLiteral("Address"), QStringLiteral("Address"), 30),
                     whole(QStringLiteral("Family No"), QStringLiteral("FamilyNo"), 11),
                     whole(QStringLiteral("Visits"), QStringLiteral("Visits"), 9, true)},
                    false, 3, true);
    if (name == QLatin1String("rpt_PatientVisitDetailA"))
        return list(name,
                    {serial(7), voucherDate(), voucherNo(), patientId(), patientName(), age(),
                     wrapped(QStringLiteral("Remarks"), QStringLiteral("Remarks"), 34),
                     money(QStringLiteral("Amount"), QStringLiteral("Amount"))},
                    false, 3, true);
    if (name == QLatin1String("rpt_PatientOPSummary"))
        return list(name,
                    {serial(6), voucherDate(), voucherNo(), patientId(), patientName(28), age(),
                     wrapped(QStringLiteral("Remarks"), QStringLiteral("Remarks"), 30),
                     money(QStringLiteral("Surgeon Fee"), QStringLiteral("SurgeonFee")),
                     money(QStringLiteral("Assistant Fee"), QStringLiteral("AssistantFee")),
                     money(QStringLiteral("Visit Fee"), QStringLiteral("VisitFee")),
                     money(QStringLiteral("Anesthetist Fee"), QStringLiteral("AnesthetistFee")),
                     money(QStringLiteral("OT Charges"), QStringLiteral("OTCharges"))},
                    true, 3, true);
    if (name == QLatin1String("rpt_PatientVisitDetailB"))
        return list(
            name,
            {serial(7), voucherDate(), voucherNo(), patientId(), patientName(), age(),
             money(QStringLiteral("POP Charges"), QStringLiteral("POPCharges"), 15),
             money(QStringLiteral("Dressing Charges"), QStringLiteral("DressingCharges"), 15)},
            false, 3, true);
    if (name == QLatin1String("rpt_PatientVisitDetailC"))
        return list(
            name,
            {serial(7), patientId(),
             captioned(wrapped(QStringLiteral("Patient Name"), QStringLiteral("PatientName"), 60),
                       4),
             captioned(age(), 5),
             captioned(number(QStringLiteral("Revisit"), QStringLiteral("Revisit"), 10, 0), 6),
             captioned(date(QStringLiteral("Last Visit Date"), QStringLiteral("VoucherDate"), 16),
                       7)},
            false, 7);
    if (name == QLatin1String("rpt_PatientVisitDetailD"))
        return list(
            name,
            {serial(7),
             captioned(
                 wrapped(QStringLiteral("Visitors Category"), QStringLiteral("PatientName"), 75),
                 4),
             captioned(whole(QStringLiteral("Total"), QStringLiteral("Revisit"), 15, true), 5)},
            false, 5, true);
    if (name == QLatin1String("rpt_PatientVisitDetailE"))
        return list(name,
                    {voucherDate(), voucherNo(), patientId(), patientName(24), age(),
                     text(QStringLiteral("Sex"), QStringLiteral("Gender"), 8),
                     number(QStringLiteral("Weight"), QStringLiteral("Weight"), 8, 1),
                     number(QStringLiteral("Height"), QStringLiteral("Height"), 8, 1),
                     number(QStringLiteral("BMI"), QStringLiteral("BMI"), 7, 2),
                     number(QStringLiteral("Waist"), QStringLiteral("Waist"), 7, 1),
                     number(QStringLiteral("Hip"), QStringLiteral("Hip"), 7, 1),
                     number(QStringLiteral("W/H"), QStringLiteral("WHRatio"), 7, 2),
                     text(QStringLiteral("BP"), QStringLiteral("BP"), 9),
                     wrapped(QStringLiteral("Examination"), QStringLiteral("Examination"), 20),
                     wrapped(QStringLiteral("Diagnosis"), QStringLiteral("Diagnosis"), 20),
                     wrapped(QStringLiteral("Remarks"), QStringLiteral("Remarks"), 24)},
                    true);
    return {};
}

report::DesignPtr doseList()
{
    return list(QStringLiteral("rpt_GeneralReport"),
                {whole(QStringLiteral("Code"), QStringLiteral("DoseCode"), 12),
                 text(QStringLiteral("Dose"), QStringLiteral("DoseName"), 44),
                 urdu(QStringLiteral("Urdu"), QStringLiteral("DoseNameUrdu"), 44)});
}

} // namespace designs
