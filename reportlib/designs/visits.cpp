// Visit lists and the dose list.

#include "common.h"
#include "designs.h"

namespace designs {

namespace {

// A visit list ends with the number of its records.
report::DesignPtr list(const QString& name, std::vector<Column> columns, bool landscape = false,
                       int formulas = 3, bool totals = false)
{
    // The order here differs from the parameters above: totals goes before landscape. Both are
    // bool, so swapping them would still compile and would give the wrong layout.
    return listDesign(name, std::move(columns), {formulas, totals, landscape, true});
}

// Works on its own copy of the column and returns it, so it can wrap a column builder inside a
// list. The number says which of the report's formulas gives the caption; the list's formula count
// must reach at least that number.
Column captioned(Column column, int formula)
{
    column.captionFormula = formula;
    return column;
}

Column age(qreal width = 7)
{
    return stored(QStringLiteral("Age"), QStringLiteral("Age"), width);
}
// The builders from here down fix the caption, the field and a usual width for columns that
// several lists share. A list passes a width only where its layout needs another one, so changing
// a default alters each list that relies on it.
Column voucherDate(qreal width = 15)
{
    return date(QStringLiteral("Date"), QStringLiteral("VoucherDate"), width);
}
Column voucherNo(qreal width = 19)
{
    return text(QStringLiteral("Voucher No"), QStringLiteral("VoucherNo"), width);
}
Column patientId(qreal width = 10)
{
    return whole(QStringLiteral("Patient ID"), QStringLiteral("PatientID"), width);
}
Column patientName(qreal width = 30)
{
    return text(QStringLiteral("Patient Name"), QStringLiteral("PatientName"), width);
}
// An amount with two decimals, so 150 prints with two places after the point. The lists that use
// it also ask for totals.
Column money(const QString& caption, const QString& field, qreal width = 13)
{
    return number(caption, field, width, 2, true);
}

} // namespace

// Compares the name with each known style in turn and builds the matching list. An unknown name
// falls through to an empty pointer. The field names must match those of the report's data,
// whatever the caption says.
report::DesignPtr visits(const QString& name)
{
    if (name == QLatin1String("rpt_PatientVisitDetail"))
        return list(name,
                    {serial(7), voucherDate(), voucherNo(20),
                     whole(QStringLiteral("OP No"), QStringLiteral("OpNo"), 10), patientName(25),
                     age(), text(QStringLiteral("Sex"), QStringLiteral("Gender"), 6),
                     whole(QStringLiteral("Family No"), QStringLiteral("FamilyNo"), 10),
                     text(QStringLiteral("Address"), QStringLiteral("Address"), 22)});
    // The landscape and formula arguments repeat their defaults here, because totals comes after
    // them and can't be given alone.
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
                    {serial(10), voucherDate(21), voucherNo(30), patientId(15), patientName(35),
                     age(9), text(QStringLiteral("Remarks"), QStringLiteral("Remarks"), 46),
                     money(QStringLiteral("Amount"), QStringLiteral("Amount"), 20)},
                    false, 3, true);
    // Landscape, to make room for five fee columns beside the patient's details.
    if (name == QLatin1String("rpt_PatientOPSummary"))
        return list(name,
                    {serial(7), voucherDate(), voucherNo(20), patientId(), patientName(22), age(),
                     text(QStringLiteral("Remarks"), QStringLiteral("Remarks"), 24),
                     money(QStringLiteral("Surgeon Fee"), QStringLiteral("SurgeonFee"), 14),
                     money(QStringLiteral("Assistant Fee"), QStringLiteral("AssistantFee"), 14),
                     money(QStringLiteral("Visit Fee"), QStringLiteral("VisitFee"), 14),
                     money(QStringLiteral("Anesthetist Fee"), QStringLiteral("AnesthetistFee"), 14),
                     money(QStringLiteral("OT Charges"), QStringLiteral("OTCharges"), 14)},
                    true, 3, true);
    if (name == QLatin1String("rpt_PatientVisitDetailB"))
        return list(
            name,
            {serial(7), voucherDate(), voucherNo(), patientId(), patientName(), age(),
             money(QStringLiteral("POP Charges"), QStringLiteral("POPCharges"), 15),
             money(QStringLiteral("Dressing Charges"), QStringLiteral("DressingCharges"), 15)},
            false, 3, true);
    // Four captions come from formulas 4 to 7, so the count is raised from the usual 3 to 7.
    // Another captioned column would need number 8 and a count of 8. Revisit is a plain number
    // here, and the list asks for no totals.
    if (name == QLatin1String("rpt_PatientVisitDetailC"))
        return list(
            name,
            {serial(7), patientId(),
             captioned(text(QStringLiteral("Patient Name"), QStringLiteral("PatientName"), 60), 4),
             captioned(age(), 5),
             captioned(number(QStringLiteral("Revisit"), QStringLiteral("Revisit"), 10, 0), 6),
             captioned(date(QStringLiteral("Last Visit Date"), QStringLiteral("VoucherDate"), 16),
                       7)},
            false, 7);
    // The data reuses general field names: PatientName carries the visitors' category and Revisit
    // its total. Formulas 4 and 5 supply the captions, so the count is 5, and the totals are
    // switched on for the Total column.
    if (name == QLatin1String("rpt_PatientVisitDetailD"))
        return list(
            name,
            {serial(7),
             captioned(text(QStringLiteral("Visitors Category"), QStringLiteral("PatientName"), 75),
                       4),
             captioned(whole(QStringLiteral("Total"), QStringLiteral("Revisit"), 15, true), 5)},
            false, 5, true);
    // Measurements print with one decimal, BMI and the waist-hip ratio with two: a BMI of 24.567
    // shows as 24.57. BP is text, since a reading such as 120/80 is not a single number. The
    // sixteen columns need the landscape page.
    if (name == QLatin1String("rpt_PatientVisitDetailE"))
        return list(name,
                    {voucherDate(21), voucherNo(30), patientId(15), patientName(20), age(9),
                     text(QStringLiteral("Sex"), QStringLiteral("Gender"), 13),
                     number(QStringLiteral("Weight"), QStringLiteral("Weight"), 14.5, 1),
                     number(QStringLiteral("Height"), QStringLiteral("Height"), 14, 1),
                     number(QStringLiteral("BMI"), QStringLiteral("BMI"), 10.5, 2),
                     number(QStringLiteral("Waist"), QStringLiteral("Waist"), 12, 1),
                     number(QStringLiteral("Hip"), QStringLiteral("Hip"), 10.5, 1),
                     number(QStringLiteral("W/H Ratio"), QStringLiteral("WHRatio"), 11, 2),
                     text(QStringLiteral("BP"), QStringLiteral("BP"), 14.5),
                     text(QStringLiteral("Examination"), QStringLiteral("Examination"), 23),
                     text(QStringLiteral("Diagnosis"), QStringLiteral("Diagnosis"), 22),
                     text(QStringLiteral("Remarks"), QStringLiteral("Remarks"), 27)},
                    true);
    // No style matched; the caller gets an empty pointer and not an empty report.
    return {};
}

// Takes no name, as there is a single style. It keeps the defaults of list: upright page, three
// formulas and no totals. The Urdu name has its own kind of column, apart from the plain text one.
report::DesignPtr doseList()
{
    return list(QStringLiteral("rpt_GeneralReport"),
                {whole(QStringLiteral("Code"), QStringLiteral("DoseCode"), 12),
                 text(QStringLiteral("Dose"), QStringLiteral("DoseName"), 44),
                 urdu(QStringLiteral("Urdu"), QStringLiteral("DoseNameUrdu"), 44)});
}

} // namespace designs
