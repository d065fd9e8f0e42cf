/*
 * Renders the report designs from small in-memory tables and checks the resulting page items:
 * which texts appear, in what order, on how many pages, and whether they fit their places. A
 * contract chosen by design name supplies the columns, values, expected texts and formulas, and
 * the tests that run over the whole method table turn it into no rows, one ordinary row or one row
 * of long values. Each test makes a design, binds its data source and any sub-reports, sets the
 * formulas and only then renders. Later tests bind rows of their own to check totals, running
 * balances, page breaks and the grouping of sub-report lines. Tests keep no state in the class, so
 * their order does not matter.
 */
#include "platform/report/report.h"
#include "report/fixture.h"
#include "reportlib/cls_tibra.h"
#include "reportlib/designs/designs.h"
#include "support/pictures.h"

#include <QImage>
#include <QtTest>

namespace {

// One column of a fixture: its name and SQL type, the value stored, and the text the page
// must show for it (empty when the design keeps it off the page, as keys are).
struct Cell
{
    QString column;
    QString type;
    QVariant value;
    // An empty text only switches the check off for this column; it does not assert that the value
    // is absent from the page.
    QString shown;
};
using Cells = QList<Cell>;

// Formula text for the designs with an Urdu heading. It does not start with "F", so the test of
// shown formulas has to name it separately.
const QString kUrduHeading = QString::fromUtf8("ہدايات برائے مريض");

// A plain picture of 60 by 20 in one colour, enough to make the design place a picture item; the
// tests count the items and do not look at the pixels.
QByteArray picture(Qt::GlobalColor colour)
{
    return testpictures::plainPicture(60, 20, colour);
}

// Builds the columns that the prescription designs share and then adds those that depend on the
// number at the end of the design's name. The order of the cells becomes the order of both the
// columns and the values, so a cell must be added as a whole.
Cells prescriptionCells(const QString& design)
{
    // Some texts differ from the stored value because the design formats it: a panel case of 1
    // prints "Yes" and a revisit of 7 prints "7 days". Age has no text of its own, since it is
    // printed together with the gender as "4.5 / Female".
    Cells cells{{"VoucherID", "INTEGER", 41, ""},
                {"VoucherDate", "DATE", "2024-01-05", "05-Jan-2024"},
                {"VoucherNo", "TEXT", "OA-17", "OA-17"},
                {"Amount", "REAL", 350, "350.00"},
                {"PanelCase", "INTEGER", 1, "Yes"},
                {"Revisit", "REAL", 7, "7 days"},
                {"AddressID", "INTEGER", 3, ""},
                {"Address", "TEXT", "Civil Hospital", "Civil Hospital"},
                {"DoctorID", "INTEGER", 2, ""},
                {"DoctorName", "TEXT", "Dr. Arif Khan", "Dr. Arif Khan"},
                {"DoctorNameUrdu", "TEXT", QString::fromUtf8("ڈاکٹر عارف خان"),
                 QString::fromUtf8("ڈاکٹر عارف خان")},
                {"Qualification1st", "TEXT", "MBBS, FCPS", "MBBS, FCPS"},
                {"Qualification1stUrdu", "TEXT", QString::fromUtf8("ایم بی بی ایس"),
                 QString::fromUtf8("ایم بی بی ایس")},
                {"Qualification2nd", "TEXT", "Orthopaedic Surgeon", "Orthopaedic Surgeon"},
                {"Qualification2ndUrdu", "TEXT", QString::fromUtf8("ماہر امراض ہڈی"),
                 QString::fromUtf8("ماہر امراض ہڈی")},
                {"DoctorFooter", "TEXT", "Timings 5 to 9 pm", "Timings 5 to 9 pm"},
                {"PatientID", "INTEGER", 12, "12"},
                {"PatientName", "TEXT", "Zainab Bibi", "Zainab Bibi"},
                {"Age", "REAL", 4.5, ""},
                {"Gender", "TEXT", "Female", "4.5 / Female"},
                {"PtAddress", "TEXT", "Mall Road", "Mall Road"},
                {"HeaderImage", "BLOB", picture(Qt::blue), ""},
                {"FooterImage", "BLOB", picture(Qt::green), ""}};
    // The prefix "rpt_OAVoucher" is 13 characters long, so "rpt_OAVoucher10" leaves "10". The name
    // without a number leaves an empty text, which converts to 0 and adds just the columns for
    // designs other than 12.
    const int number = design.mid(13).toInt();
    if (number != 12)
        cells += Cells{{"NICNo", "TEXT", "35202-1234567-1", "35202-1234567-1"},
                       {"PhoneNo", "TEXT", "0300-1234567", "0300-1234567"},
                       {"Remarks", "TEXT", "Review with X-ray", "Review with X-ray"}};
    // These designs get the body measurements as whole numbers, with only the two ratios stored as
    // fractions.
    if (QList<int>{3, 4, 5, 7, 8}.contains(number))
        cells += Cells{{"Height", "INTEGER", 162, "162"}, {"Weight", "INTEGER", 71, "71"},
                       {"Waist", "INTEGER", 86, "86"},    {"Hip", "INTEGER", 98, "98"},
                       {"BMI", "REAL", 27.05, "27.05"},   {"WHRatio", "REAL", 0.88, "0.88"}};
    if (number == 11)
        cells += Cells{{"Smoking", "TEXT", "Non-smoker", "Non-smoker"},
                       {"Diagnosis", "TEXT", "Frozen shoulder", "Frozen shoulder"},
                       {"Exam", "TEXT", "Painful arc", "Painful arc"}};
    // Design 12 has a weight as REAL and a column called Examination, where design 11 has Exam;
    // the names must match what each design binds.
    if (number == 12)
        cells += Cells{{"Weight", "REAL", 71, "71"},
                       {"BP", "TEXT", "130/85", "130/85"},
                       {"Occupation", "TEXT", "Teacher", "Teacher"},
                       {"Smoking", "TEXT", "No", "No"},
                       {"Diagnosis", "TEXT", "Frozen shoulder", "Frozen shoulder"},
                       {"Examination", "TEXT", "Painful arc", "Painful arc"}};
    return cells;
}

// What one design needs in order to print and what must then be on the page. Several tests use the
// same contract, so a changed value or text affects all of them.
struct Contract
{
    Cells cells;
    // Formula values by position; texts among them that start with "F" must show.
    QMap<int, QVariant> formulas;
    // Set for the designs with sub-reports, whose data sources have to be bound as well before
    // rendering.
    bool prescriptionFamily = false;
};

// The usual three texts. The leading "F" and the number are what the test looks for, so a formula
// that lands nowhere on the page is noticed by its own text.
QMap<int, QVariant> headingFormulas()
{
    return {{1, "F1 Clinic"}, {2, "F2 Criteria"}, {3, "F3 Footer"}};
}

// Picks the contract by design name. The prescription family is matched by prefix and returns
// early; the other designs go through one chain of comparisons. A name that no branch knows comes
// back without cells, which the test with no rows reports as a missing fixture.
Contract contractOf(const QString& design)
{
    Contract c;
    c.formulas = headingFormulas();
    // Cells used by many branches. The voucher's key is stored but its text is not checked, while
    // the date is stored in ISO form and expected as 02-Mar-2024.
    const Cell voucherId{"VoucherID", "INTEGER", 5, ""};
    const Cell voucherDate{"VoucherDate", "DATE", "2024-03-02", "02-Mar-2024"};
    const Cell voucherNo{"VoucherNo", "TEXT", "PE-9", "PE-9"};
    // Numbers that name something print as plain digits, never grouped in thousands.
    const Cell patientId{"PatientID", "INTEGER", 9001, "9001"};
    const Cell patientName{"PatientName", "TEXT", "Bashir Ahmad", "Bashir Ahmad"};
    // An age prints as stored: a child of four and a half is not rounded to five.
    const Cell age{"Age", "REAL", 4.5, "4.5"};
    if (design.startsWith("rpt_OAVoucher")) {
        c.cells = prescriptionCells(design);
        c.prescriptionFamily = true;
        // Formula 4 switches the letterhead on, and the doctor's name and qualifications are
        // expected as part of it.
        c.formulas.insert(4, true);
        const int number = design.mid(13).toInt();
        // The whole map is replaced here, so formula 4 has to be given again or the letterhead
        // would be left unset. In these designs the Urdu heading is formula 3.
        if (QList<int>{5, 7, 8}.contains(number))
            c.formulas = {{1, "F1 Expertise"}, {2, "F2 Expertise"}, {3, kUrduHeading},
                          {4, true},           {5, "F5 Address"},   {6, "F6 Address"}};
        // Design 3 takes the Urdu heading as formula 2 and keeps its footer in formula 3.
        if (number == 3)
            c.formulas = {{1, "F1 Clinic"}, {2, kUrduHeading}, {3, "F3 Footer"},
                          {4, true},        {5, "F5 Address"}, {6, "F6 Address"}};
        return c;
    }
    if (design == "rpt_StockVoucher") {
        // The product's key is not expected on the page, but its code is, as plain digits: 1108
        // and not 1,108. The quantity of 250 is expected with two decimals.
        c.cells = {voucherId,
                   voucherDate,
                   voucherNo,
                   {"Remarks", "TEXT", "Monthly supply", "Monthly supply"},
                   {"ProductID", "INTEGER", 8, ""},
                   {"ProductCode", "INTEGER", 1108, "1108"},
                   {"ProductTitle", "TEXT", "Brufen 400", "Brufen 400"},
                   {"InOrOut", "TEXT", "In", "In"},
                   {"Quantity", "REAL", 250, "250.00"},
                   {"DetailRemarks", "TEXT", "Batch 7", "Batch 7"}};
    } else if (design == "rpt_PrescriptionForm") {
        // Replaces the three usual texts with the clinic's name alone.
        c.formulas = {{1, "F1 Clinic"}};
        // The identity number is a REAL column here. Its 13 digits are well within what a double
        // holds exactly, and they must print in full, without an exponent or grouping.
        c.cells = {voucherId,
                   voucherDate,
                   voucherNo,
                   {"Remarks", "TEXT", "Follow up", "Follow up"},
                   {"OpNo", "REAL", 3010, "3010"},
                   {"CityName", "TEXT", "Lahore", "Lahore"},
                   patientName,
                   age,
                   {"Gender", "TEXT", "M", "M"},
                   {"Address", "TEXT", "Model Town", "Model Town"},
                   {"FamilyNo", "REAL", 3022, "3022"},
                   {"NICNo", "REAL", 3520212345671.0, "3520212345671"},
                   {"Diagnosis", "TEXT", "Diarrhoea", "Diarrhoea"},
                   {"ProductTitle", "TEXT", "ORS", "ORS"},
                   {"Quantity", "REAL", 6, "6"},
                   {"DetailRemarks", "TEXT", "After meals", "After meals"}};
    } else if (design == "rpt_ProductsInfo2") {
        // The titles of group, category and product are checked; the three keys and the product
        // count are only supplied.
        c.cells = {{"GroupID", "INTEGER", 1, ""},
                   {"GroupTitle", "TEXT", "Tablets", "Tablets"},
                   {"CategoryID", "INTEGER", 2, ""},
                   {"CategoryTitle", "TEXT", "Analgesics", "Analgesics"},
                   {"ProductID", "INTEGER", 8, ""},
                   {"ProductCode", "INTEGER", 1108, "1108"},
                   {"ProductTitle", "TEXT", "Brufen 400", "Brufen 400"},
                   {"Products", "INTEGER", 1, ""}};
    } else if (design == "rpt_ProductsInfo3") {
        // Formula 4 goes with the decimals of the quantities: 0 here expects an opening of "40",
        // while 1 elsewhere expects "40.0" and 2 expects "12.00".
        c.formulas.insert(4, 0);
        c.cells = {{"ProductCode", "INTEGER", 1108, "1108"},
                   {"ProductTitle", "TEXT", "Brufen 400", "Brufen 400"},
                   {"Opening", "REAL", 40, "40"}};
    } else if (design == "rpt_ProductsInfo") {
        // With formula 4 at 0 the opening has no decimals, but the price still has two, and a
        // price of zero is printed as "0.00" rather than left blank.
        c.formulas.insert(4, 0);
        c.cells = {{"ProductID", "INTEGER", 8, ""},
                   {"ProductCode", "INTEGER", 1108, "1108"},
                   {"ProductTitle", "TEXT", "Brufen 400", "Brufen 400"},
                   {"UnitTitle", "TEXT", "Strip", "Strip"},
                   {"UnitPrice", "REAL", 0, "0.00"},
                   {"Opening", "REAL", 40, "40"}};
    } else if (design.startsWith("rpt_PrductWiseStockIOReport")) {
        // Serves both designs with this prefix. The one ending in 2 has no place for the packing,
        // so its text is not checked there although the column is still supplied.
        c.cells = {{"ProductCode", "INTEGER", 1108, "1108"},
                   {"ProductTitle", "TEXT", "Brufen 400", "Brufen 400"},
                   {"UnitTitle", "TEXT", "Strip of 10", design.endsWith("2") ? "" : "Strip of 10"},
                   {"Opening", "REAL", 40, "40.00"},
                   {"InQuantity", "REAL", 25, "25.00"},
                   {"OutQuantity", "REAL", 11, "11.00"}};
    } else if (design == "rpt_TrialBalanceReport2") {
        // One decimal is asked for here, so an opening of 40 is expected as "40.0".
        c.formulas.insert(4, 1);
        c.cells = {{"ProductCode", "INTEGER", 1108, "1108"},
                   {"ProductTitle", "TEXT", "Brufen 400", "Brufen 400"},
                   {"Opening", "REAL", 40, "40.0"},
                   {"OutQuantity", "REAL", 11, "11.0"},
                   {"InQuantity", "REAL", 25, "25.0"}};
    } else if (design.contains("LedgerReport")) {
        // Here formula 2 is the footer and 5 the criteria. Formula 3 is a number, the opening
        // balance from which the ledger runs, and 4 asks for two decimals, so the 12 issued print
        // as "12.00".
        c.formulas = {{1, "F1 Clinic"}, {2, "F2 Footer"}, {3, 100.0}, {4, 2}, {5, "F5 Criteria"}};
        c.cells = {voucherId,
                   voucherDate,
                   voucherNo,
                   {"ProductID", "INTEGER", 8, ""},
                   {"ProductTitle", "TEXT", "Brufen 400", "Brufen 400"},
                   {"InOrOut", "TEXT", "Out", "Out"},
                   {"InQuantity", "REAL", 0, ""},
                   {"OutQuantity", "REAL", 12, "12.00"},
                   {"GroupTitle", "TEXT", "Tablets", "Tablets"},
                   {"CategoryTitle", "TEXT", "Analgesics", "Analgesics"},
                   {"DetailRemarks", "TEXT", "Ward 2", "Ward 2"}};
    } else if (design == "rpt_ERTReport") {
        // The operation number is stored as REAL and expected without decimals, as is the quantity
        // of 6.
        c.cells = {voucherId,
                   voucherDate,
                   voucherNo,
                   {"DepartmentName", "TEXT", "OPD", "OPD"},
                   {"CityName", "TEXT", "Lahore", "Lahore"},
                   {"Address", "TEXT", "Model Town", "Model Town"},
                   {"OpNo", "REAL", 3010, "3010"},
                   patientName,
                   age,
                   {"Gender", "TEXT", "M", "M"},
                   {"Diagnosis", "TEXT", "Diarrhoea", "Diarrhoea"},
                   {"ProductTitle", "TEXT", "ORS", "ORS"},
                   {"Quantity", "REAL", 6, "6"}};
    } else if (design == "rpt_ERTReport1" || design == "rpt_ERTReport6") {
        c.cells = {{"DiagnosisID", "INTEGER", 4, ""}, {"Diagnosis", "TEXT", "Malaria", "Malaria"}};
        // The design ending in 1 has five age bands and the one ending in 6 has two. Each band is
        // a pair of columns, one for male and one for female.
        const int bands = design.endsWith("1") ? 5 : 2;
        // Counts rise by one from cell to cell, so with five bands the columns run from AgeM1 = 11
        // to AgeF5 = 20 and each has a number of its own to look for.
        int count = 11;
        for (int b = 1; b <= bands; ++b) {
            // In the design with two bands the second band is stored as zero and its text is not
            // checked; the first keeps 11 and 12.
            const bool govt = bands == 2;
            c.cells << Cell{QStringLiteral("AgeM%1").arg(b), "INTEGER", govt && b == 2 ? 0 : count,
                            govt && b == 2 ? "" : QString::number(count)};
            ++count;
            c.cells << Cell{QStringLiteral("AgeF%1").arg(b), "INTEGER", govt && b == 2 ? 0 : count,
                            govt && b == 2 ? "" : QString::number(count)};
            ++count;
        }
    } else if (QStringList{"rpt_ERTReport2", "rpt_ERTReport4"}.contains(design)) {
        // The column OrderBy is supplied with its value but not looked for on the page.
        c.cells = {voucherDate,
                   {"Diagnosis", "TEXT", "Malaria", "Malaria"},
                   {"Counter", "INTEGER", 13, "13"},
                   {"OrderBy", "INTEGER", 1, ""}};
    } else if (QStringList{"rpt_ERTReport3", "rpt_ERTReport5"}.contains(design)) {
        c.cells = {voucherDate,
                   {"Diagnosis", "TEXT", "Malaria", "Malaria"},
                   {"Gender", "TEXT", "F", "F"},
                   {"Counter", "INTEGER", 13, "13"},
                   {"OrderBy", "INTEGER", 1, ""}};
    } else if (design == "rpt_PatientVisitDetail") {
        c.cells = {voucherId,
                   voucherDate,
                   voucherNo,
                   {"OpNo", "REAL", 3010, "3010"},
                   patientName,
                   age,
                   {"Gender", "TEXT", "M", "M"},
                   {"FamilyNo", "REAL", 3022, "3022"},
                   {"Address", "TEXT", "Model Town", "Model Town"}};
    } else if (design == "rpt_PatientVisitSummary") {
        c.cells = {patientName,
                   age,
                   {"Gender", "TEXT", "M", "M"},
                   {"Address", "TEXT", "Model Town", "Model Town"},
                   {"FamilyNo", "REAL", 3022, "3022"},
                   {"Visits", "INTEGER", 4, "4"}};
    } else if (design == "rpt_PatientVisitDetailA") {
        // Here the patient's number is expected on the page, as plain digits, next to an amount
        // with two decimals.
        c.cells = {voucherId,   voucherDate,
                   voucherNo,   patientId,
                   patientName, {"Remarks", "TEXT", "Knee pain", "Knee pain"},
                   age,         {"Amount", "REAL", 500, "500.00"}};
    } else if (design == "rpt_PatientOPSummary") {
        // Amounts of money are grouped in thousands, so 15000 is expected as "15,000.00", in
        // contrast to the patient's number 9001 in the same row.
        c.cells = {voucherId,
                   voucherDate,
                   voucherNo,
                   patientId,
                   patientName,
                   {"Remarks", "TEXT", "ORIF", "ORIF"},
                   age,
                   {"SurgeonFee", "REAL", 15000, "15,000.00"},
                   {"AssistantFee", "REAL", 3000, "3,000.00"},
                   {"VisitFee", "REAL", 1000, "1,000.00"},
                   {"AnesthetistFee", "REAL", 4000, "4,000.00"},
                   {"OTCharges", "REAL", 6000, "6,000.00"}};
    } else if (design == "rpt_PatientVisitDetailB") {
        c.cells = {voucherId,
                   voucherDate,
                   voucherNo,
                   patientId,
                   patientName,
                   age,
                   {"POPCharges", "REAL", 1200, "1,200.00"},
                   {"DressingCharges", "REAL", 300, "300.00"}};
    } else if (design == "rpt_PatientVisitDetailC") {
        // Four more texts go in as formulas 4 to 7, and each is checked like the heading texts.
        // The revisit of 14 is expected as a bare number, without the "days" that the prescription
        // designs add.
        c.formulas.insert(4, "F4 Patient Name");
        c.formulas.insert(5, "F5 Age");
        c.formulas.insert(6, "F6 Revisit");
        c.formulas.insert(7, "F7 Last Visit Date");
        c.cells = {
            patientId,
            {"PatientName", "TEXT", "Bashir Ahmad 0300 Model Town", "Bashir Ahmad 0300 Model Town"},
            age,
            {"Revisit", "REAL", 14, "14"},
            voucherDate};
    } else if (design == "rpt_PatientVisitDetailD") {
        // The patient's column holds one joined text of name, telephone and address, which must
        // come out whole.
        c.formulas.insert(4, "F4 Visitors Category");
        c.formulas.insert(5, "F5 Total");
        c.cells = {
            {"PatientName", "TEXT", "Bashir Ahmad 0300 Model Town", "Bashir Ahmad 0300 Model Town"},
            {"Revisit", "REAL", 3, "3"}};
    } else if (design == "rpt_PatientVisitDetailE") {
        // The measurements are REAL here and expected with one decimal, but the two ratios with
        // two, so 71 gives "71.0" and 27.05 stays "27.05".
        c.cells = {voucherId,
                   voucherDate,
                   voucherNo,
                   patientId,
                   patientName,
                   age,
                   {"Gender", "TEXT", "Male", "Male"},
                   {"Weight", "REAL", 71, "71.0"},
                   {"Height", "REAL", 162, "162.0"},
                   {"BMI", "REAL", 27.05, "27.05"},
                   {"Waist", "REAL", 86, "86.0"},
                   {"Hip", "REAL", 98, "98.0"},
                   {"WHRatio", "REAL", 0.88, "0.88"},
                   {"BP", "TEXT", "130/85", "130/85"},
                   {"Remarks", "TEXT", "Knee pain", "Knee pain"},
                   {"Examination", "TEXT", "Swelling", "Swelling"},
                   {"Diagnosis", "TEXT", "Arthritis", "Arthritis"}};
    } else if (design == "rpt_GeneralReport") {
        // The Urdu name is a separate column with the same meaning as the English one, and both
        // must be on the page.
        c.cells = {{"DoseCode", "INTEGER", 1003, "1003"},
                   {"DoseName", "TEXT", "Twice a day", "Twice a day"},
                   {"DoseNameUrdu", "TEXT", QString::fromUtf8("دن میں دو بار"),
                    QString::fromUtf8("دن میں دو بار")}};
    }
    // A design without a branch arrives here with the usual formulas and no cells.
    return c;
}

// Joins the cells into the column list for the fixture table, such as "VoucherID INTEGER,
// VoucherDate DATE".
QString columnsOf(const Cells& cells)
{
    QStringList columns;
    for (const Cell& cell : cells)
        columns << cell.column + ' ' + cell.type;
    return columns.join(", ");
}

// One row of stored values. It walks the cells in the same order as the column list, which is what
// puts each value under its own column.
QVariantList valuesOf(const Cells& cells)
{
    QVariantList values;
    for (const Cell& cell : cells)
        values << cell.value;
    return values;
}

// The five sub-reports' lines of one prescription.
struct Lines
{
    // Holds the complete column list of the sub-report, names with types, and not just one column.
    QString column;
    QList<QVariantList> rows;
    // The texts expected after formatting, which may be fewer or other than the values: a quantity
    // of 5 is expected as "5 days".
    QStringList shown;
};

// A listed title is drawn with its bullet.
QString bulleted(const QString& title)
{
    // The bullet and two spaces are part of the same drawn text, so a search for a whole line has
    // to include them.
    return QString(QChar(0x2022)) + "  " + title;
}

// Keyed by the name under which the design opens the sub-report. Advised and therapy carry the
// same line on purpose of the fixture: a design shows the advice through one of them, and the
// expected texts are the same either way.
QMap<QString, Lines> prescriptionLines()
{
    return {
        {designs::kOtherDetail,
         {"OtherDetail TEXT, PatientValue TEXT", {{"Pain score", "7/10"}}, {"Pain score", "7/10"}}},
        {designs::kAdvised,
         {"SegmentTitle TEXT, SegmentGroup TEXT",
          {{"Hot fomentation", "Physiotherapy"}},
          {bulleted("Hot fomentation"), "Physiotherapy"}}},
        {designs::kTherapy,
         {"SegmentTitle TEXT, SegmentGroup TEXT",
          {{"Hot fomentation", "Physiotherapy"}},
          {bulleted("Hot fomentation"), "Physiotherapy"}}},
        {designs::kAvoid,
         {"SegmentTitle TEXT",
          {{QString::fromUtf8("ٹھنڈا پانی")}},
          {bulleted(QString::fromUtf8("ٹھنڈا پانی"))}}},
        {designs::kPrescription,
         {"ProductTitle TEXT, DoseName TEXT, Quantity REAL",
          {{"Brufen 400", QString::fromUtf8("صبح شام"), 5}},
          {"Brufen 400", QString::fromUtf8("صبح شام"), "5 days"}}}};
}

// The history design's lines also carry their VoucherID (41, the fixture's voucher).
void bindPrescriptionLines(report::Report& report, fixture::Rows& data, bool withRows)
{
    // Only this design needs the key in its lines, because it prints several vouchers and has to
    // tell whose line is whose.
    const bool linked = report.name() == "rpt_OAVoucher2";
    for (const auto& [name, lines] : prescriptionLines().asKeyValueRange()) {
        // Without rows the sub-report still gets a data source with the right columns, so an empty
        // list is tested and not an unbound one.
        QList<QVariantList> rows = withRows ? lines.rows : QList<QVariantList>{};
        if (linked) {
            // The value goes at the end of the row because the column is appended at the end of
            // the list; the two must stay together.
            for (QVariantList& row : rows)
                row << 41;
        }
        const QString columns = linked ? lines.column + ", VoucherID INTEGER" : lines.column;
        report.openSubreport(name).setDataSource(data.make(columns, rows));
    }
}

// The longest values a clinic realistically stores in each column (most fill their column),
// for the test that every value fits its place on the page.
QVariant longestValue(const Cell& cell)
{
    // Looked up by column name alone, so one text serves every design that has the column. Built
    // once, on the first call.
    static const QMap<QString, QVariant> values{
        {"VoucherNo", "PRES-2147483647"},
        {"Address", "Combined Military Hospital Outdoor Wing, Lahore"},
        {"DoctorName", "Prof. Dr. Muhammad Abdul Rehman Chaudhry"},
        {"DoctorNameUrdu", QString::fromUtf8("پروفیسر ڈاکٹر محمد عبدالرحمٰن چوہدری")},
        {"Qualification1st", "MBBS (Pb), FCPS (Ortho), FRCS (Glasgow), Dip. Sports Medicine (UK)"},
        {"Qualification1stUrdu", QString::fromUtf8("ایم بی بی ایس، ایف سی پی ایس، ایف آر سی ایس")},
        {"Qualification2nd", "Consultant Orthopaedic & Spine Surgeon, Services Hospital, Lahore"},
        {"Qualification2ndUrdu", QString::fromUtf8("ماہر امراض ہڈی و جوڑ، سروسز ہسپتال لاہور")},
        {"DoctorFooter", "Clinic timings: Monday to Saturday 5:00 pm to 9:00 pm. For appointments "
                         "please call 0300-1234567 or 042-35761234. Closed on public holidays."},
        {"PatientName", "Syeda Ummul Baneen Fatima Zahra Bukhari Naqvi"},
        {"NICNo", "35202-1234567-1"},
        {"PhoneNo", "0300-1234567, 042-35761234"},
        {"PtAddress", "House No. 1247-B, Street 19, Block C-II, Gulshan-e-Ravi Housing Scheme, "
                      "near Jamia Masjid Noor, Bund Road, Lahore Cantonment, Punjab"},
        {"Remarks", "Review after two weeks with fresh X-ray of the left knee (AP and lateral "
                    "views), serum uric acid and ESR. Continue physiotherapy exercises daily "
                    "and avoid climbing stairs; walk with support until the next visit."},
        {"Smoking", "Ex-smoker"},
        {"Occupation", "Senior Lecturer, Government College University"},
        {"BP", "140/100"},
        {"Diagnosis", "Osteoarthritis of both knees with effusion"},
        {"Exam", "Crepitus on movement, medial joint line tenderness, effusion of the left "
                 "knee, range of motion 10 to 95 degrees, no distal neurovascular deficit."},
        {"Examination", "Crepitus, medial joint line tenderness, effusion of the left knee."},
        {"ProductTitle", "Tab. Calcium Carbonate 1250mg + Vitamin D3 400IU (Osteocare Forte)"},
        {"GroupTitle", "Tablets, Capsules and Oral Preparations"},
        {"CategoryTitle", "Non-steroidal Anti-inflammatory Drugs"},
        {"UnitTitle", "Strip of 10 tablets"},
        {"DetailRemarks", "Issued to the orthopaedic ward against indent No. 4471 for the "
                          "post-operative patients of bed 12 to 18."},
        {"DepartmentName", "Orthopaedics & Trauma Outdoor"},
        {"CityName", "Dera Ghazi Khan"},
        {"DoseName", "One tablet twice a day after meals"},
        {"DoseNameUrdu", QString::fromUtf8("ایک گولی صبح اور ایک گولی شام کھانے کے بعد")},
        {"InOrOut", "Out"},
        // Numbers at the top of what a clinic records.
        {"Age", 105},
        {"Amount", 99999.99},
        {"Revisit", 365},
        {"OpNo", 999999},
        {"FamilyNo", 99999},
        {"NICNo", "35202-1234567-1"},
        {"Quantity", 99999.75},
        {"Opening", 99999.75},
        {"InQuantity", 99999.75},
        {"OutQuantity", 99999.75},
        {"UnitPrice", 9999.99},
        {"SurgeonFee", 250000},
        {"AssistantFee", 50000},
        {"VisitFee", 5000},
        {"AnesthetistFee", 60000},
        {"OTCharges", 120000},
        {"POPCharges", 15000},
        {"DressingCharges", 5000},
        {"Weight", 150.5},
        {"Height", 199.5},
        {"BMI", 45.25},
        {"Waist", 150},
        {"Hip", 160},
        {"WHRatio", 1.25},
        {"Visits", 999},
        {"Counter", 9999},
        {"ProductCode", 99999},
        {"DoseCode", 999}};
    // Taken before the table because the answer depends on the fixture: designs that store a
    // single letter get "F", the others get "Female".
    if (cell.column == "Gender")
        return cell.value.toString().size() > 1 ? "Female" : "F";
    // A REAL column needs a number here, while the table holds the dashed text for the TEXT
    // columns.
    if (cell.column == "NICNo" && cell.type == "REAL")
        return 3520212345671.0;
    // Matches the band columns such as AgeM1, which have five letters. The plain Age column has
    // three and goes on to the table, where it gets 105.
    if (cell.column.startsWith("Age") && cell.column.size() == 5)
        return 9999; // the surveillance counts per age band
    // A column without an entry, such as a key, a date or a picture, keeps its ordinary value.
    return values.value(cell.column, cell.value);
}

// Gives the one row as a list of rows, in the order of the cells, ready for the same column list
// as the ordinary values.
QList<QVariantList> longestRows(const Cells& cells)
{
    QVariantList row;
    for (const Cell& cell : cells)
        row << longestValue(cell);
    return {row};
}

// The five sub-reports of one prescription, each line as long as a clinic writes it.
void bindLongestLines(report::Report& report, fixture::Rows& data)
{
    const bool linked = report.name() == "rpt_OAVoucher2";
    const QString key = linked ? ", VoucherID INTEGER" : "";
    // Works on its own copy of the rows and adds the fixture's voucher number 41 to each when the
    // design links its lines. Otherwise the rows pass through unchanged.
    const auto rows = [linked](QList<QVariantList> rows) {
        for (QVariantList& row : rows)
            if (linked)
                row << 41;
        return rows;
    };
    // Two titles in two different groups, so a design that prints group headings has to fit both
    // headings and both titles.
    const QList<QVariantList> segments{
        {"Hot fomentation of both knees twice daily for 20 minutes",
         "Physiotherapy and Rehabilitation Exercises"},
        {"Quadriceps strengthening exercises, ten repetitions", "Home Exercise Programme"}};
    report.openSubreport(designs::kOtherDetail)
        .setDataSource(data.make("OtherDetail TEXT, PatientValue TEXT" + key,
                                 rows({{"Diabetes Mellitus Type 2 with Neuropathy",
                                        "HbA1c 8.2% on 12-Dec-2024, on insulin 20 units at "
                                        "night; fasting sugar 140 to 180 mg/dl"}})));
    // Both sub-reports get the same long lines, so whichever one a design shows the advice through
    // is put to the test.
    for (const QString& name : {designs::kAdvised, designs::kTherapy})
        report.openSubreport(name).setDataSource(
            data.make("SegmentTitle TEXT, SegmentGroup TEXT" + key, rows(segments)));
    // One Urdu and one English line in the same list, so both writing directions are measured in
    // the same place.
    report.openSubreport(designs::kAvoid)
        .setDataSource(
            data.make("SegmentTitle TEXT" + key,
                      rows({{QString::fromUtf8("ٹھنڈا پانی، کولڈ ڈرنکس، آئس کریم اور کھٹی چیزیں")},
                            {"Sitting cross-legged on the floor and squatting"}})));
    // The first quantity has a fraction and the second has three digits, which tries the width of
    // the number from two sides.
    report.openSubreport(designs::kPrescription)
        .setDataSource(
            data.make("ProductTitle TEXT, DoseName TEXT, Quantity REAL" + key,
                      rows({{"Tab. Calcium Carbonate 1250mg + Vitamin D3 400IU (Osteocare Forte)",
                             QString::fromUtf8("ایک گولی صبح اور ایک گولی شام کھانے کے بعد"), 2.25},
                            {"Cap. Omeprazole 20mg",
                             "One capsule daily half an hour before breakfast", 120}})));
}

// Replaces texts by what they contain, not by their number, because designs give the same number
// different roles: a footer may be formula 2 or 3. Works on a copy. Numbers, switches, the Urdu
// heading and other texts that match no branch stay as they are.
QMap<int, QVariant> longestFormulas(const QMap<int, QVariant>& formulas)
{
    QMap<int, QVariant> result = formulas;
    for (auto it = result.begin(); it != result.end(); ++it) {
        const QString text = it.value().toString();
        if (text.startsWith("F1 Clinic"))
            it.value() = "Al-Shifa Orthopaedic, Spine and Physiotherapy Clinic, Lahore";
        else if (text.contains("Criteria"))
            it.value() = "Dept: Orthopaedics & Trauma Outdoor, City: Dera Ghazi Khan, Add: "
                         "Combined Military Hospital Outdoor Wing, Lahore, Diag.: Osteoarthritis "
                         "of both knees, Panel Cases, Sex: Female,  Date From : 01-Jan-2024 To "
                         "31-Dec-2024";
        else if (text.contains("Footer"))
            it.value() = "Al-Shifa Clinic, 14-B Jail Road near Services Hospital, Lahore. "
                         "Phone 042-35761234, 0300-1234567. Not valid for court or medico-legal "
                         "purposes.";
        else if (text.contains("Expertise"))
            it.value() = "Specialist in joint replacement, arthroscopy and spine surgery";
        else if (text.contains("Address"))
            it.value() = "Evening clinic: Al-Shifa Medical Centre, 14-B Jail Road, Lahore";
    }
    return result;
}

// What the page does wrong with a drawn text: text wider or taller than its place, or on
// top of another text. Measured with the fonts the pages are drawn with.
struct Placed
{
    QRectF place;
    // The measured extent of the text, already limited to the part inside its place.
    QRectF ink;
    QString text;
};

// Measures the finished pages and returns one message for each fault, so an empty list means that
// the layout holds. The texts of a page are gone through first and remembered; its lines and boxes
// are then compared with them.
QStringList layoutFaults(const report::Document& document)
{
    QStringList faults;
    const qreal slack = 2; // units: a fifth of a point
    for (int p = 0; p < document.pageCount(); ++p) {
        // Starts afresh on each page, since texts on different pages cannot meet.
        QList<Placed> placed;
        for (const report::Item& item : document.pages[p].items) {
            if (item.kind != report::Item::Kind::Text)
                continue;
            const QFontMetricsF metrics(item.font);
            // Measured with the item's own flags, so a text that may wrap is broken into lines at
            // the width of its place and grows in height instead.
            const QRectF ink = metrics.boundingRect(item.rect, item.flags, item.text);
            const QString where = QStringLiteral("page %1: \"%2\"").arg(p + 1).arg(item.text);
            // A place 200 units wide accepts a text of up to 202. The message gives both widths in
            // millimetres.
            if (ink.width() > item.rect.width() + slack)
                faults << where + QStringLiteral(" is cut (%1 wide in %2)")
                                      .arg(ink.width() / report::kUnitsPerMm, 0, 'f', 1)
                                      .arg(item.rect.width() / report::kUnitsPerMm, 0, 'f', 1);
            // One line is cut when its letters leave the place; several lines when a line
            // does not fit whole.
            const qreal height = (item.flags & Qt::TextWordWrap)
                                     ? ink.height()
                                     : metrics.tightBoundingRect(item.text).height();
            // Looked at only when the width is in order, so one text is reported as cut once and
            // not twice.
            if (ink.width() <= item.rect.width() + slack && height > item.rect.height() + slack)
                faults << where + QStringLiteral(" is cut (%1 high in %2)")
                                      .arg(height / report::kUnitsPerMm, 0, 'f', 1)
                                      .arg(item.rect.height() / report::kUnitsPerMm, 0, 'f', 1);
            // Urdu has to be marked as running from right to left and must not be aligned left;
            // either one alone is a fault.
            if (report::hasArabicScript(item.text) &&
                (!item.rightToLeft || (item.flags & Qt::AlignLeft)))
                faults << where + QStringLiteral(" is Urdu set from the left");
            // Cut down to its place, so that a text which is too wide is reported as cut but not
            // also as lying over a neighbour it would never be drawn on.
            const QRectF shown = ink.intersected(item.rect);
            // Compares with the texts already met on this page, which takes each pair once.
            for (const Placed& other : placed) {
                const QRectF both = shown.intersected(other.ink);
                // Both directions must exceed the slack. Neighbouring lines that touch along a
                // long edge but share only a unit of height do not count.
                if (both.width() > slack && both.height() > slack)
                    faults << where + QStringLiteral(" overlaps \"%1\"").arg(other.text);
            }
            placed << Placed{item.rect, shown, item.text};
        }
        // A rule or a box edge through a text: a value that grew over it.
        for (const report::Item& item : document.pages[p].items) {
            // A line item gives one rule from corner to corner; a box gives its top and bottom
            // edges.
            QList<QLineF> rules;
            if (item.kind == report::Item::Kind::Line)
                rules << QLineF(item.rect.topLeft(), item.rect.bottomRight());
            else if (item.kind == report::Item::Kind::Box)
                rules << QLineF(item.rect.topLeft(), item.rect.topRight())
                      << QLineF(item.rect.bottomLeft(), item.rect.bottomRight());
            for (const QLineF& rule : rules) {
                // A horizontal rule has no height, and QRectF finds no intersection with an empty
                // rectangle, so it is made a fifth of a unit high.
                const QRectF band =
                    QRectF(rule.p1(), rule.p2()).normalized().adjusted(0, -0.1, 0, 0.1);
                for (const Placed& text : placed) {
                    // Shrunk by the slack on all sides, so a rule that just touches the edge of a
                    // text, such as an underline close below it, is accepted.
                    const QRectF crossed = text.ink.adjusted(slack, slack, -slack, -slack);
                    if (crossed.intersects(band))
                        faults << QStringLiteral("page %1: a rule runs through \"%2\"")
                                      .arg(p + 1)
                                      .arg(text.text);
                }
            }
        }
    }
    return faults;
}

// Sets each formula under its number from the map. A test that wants a different value for one of
// them sets it again afterwards.
void setFormulas(report::Report& report, const QMap<int, QVariant>& formulas)
{
    for (auto it = formulas.begin(); it != formulas.end(); ++it)
        report.setFormula(it.key(), it.value());
}

// One test row for each method of the interface, named after its design. A method added to the
// table therefore runs through three tests at once and needs a branch in the contracts.
void addDesignRows()
{
    QTest::addColumn<QString>("design");
    for (int position = tibra::kFirstMethod; position <= tibra::kLastMethod; ++position)
        QTest::newRow(qPrintable(tibra::methodAt(position))) << tibra::methodAt(position);
}

} // namespace

class TestReportLibDesigns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rendersWithNoRows_data() { addDesignRows(); }
    // An empty result still has to give one page. None of the texts belonging to the fixture's
    // values may stand on it as a line.
    void rendersWithNoRows()
    {
        QFETCH(QString, design);
        const Contract contract = contractOf(design);
        // Without this a design unknown to the contracts would be rendered without columns and
        // have nothing to check.
        QVERIFY2(!contract.cells.isEmpty(), "every design has a fixture");
        fixture::Rows data;
        report::Report report(designs::makeDesign(design));
        QCOMPARE(report.name(), design);
        // Only the column list is given, so the table exists with the right columns and holds no
        // rows.
        report.setDataSource(data.make(columnsOf(contract.cells)));
        if (contract.prescriptionFamily)
            bindPrescriptionLines(report, data, false);
        setFormulas(report, contract.formulas);
        report.setReportTitle("The Title");
        const report::Document document = report.render();
        QCOMPARE(document.pageCount(), 1);
        const QStringList lines = document.lines();
        for (const Cell& cell : contract.cells) {
            if (!cell.shown.isEmpty())
                QVERIFY2(!lines.contains(cell.shown), qPrintable(cell.shown));
        }
    }

    void showsEveryFieldAndFormula_data() { addDesignRows(); }
    // One row with each column filled must bring each expected text and each marked formula onto
    // the page. On failure the message carries the whole text of the report.
    void showsEveryFieldAndFormula()
    {
        QFETCH(QString, design);
        const Contract contract = contractOf(design);
        fixture::Rows data;
        report::Report report(designs::makeDesign(design));
        report.setDataSource(data.make(columnsOf(contract.cells), {valuesOf(contract.cells)}));
        if (contract.prescriptionFamily)
            bindPrescriptionLines(report, data, true);
        setFormulas(report, contract.formulas);
        report.setReportTitle("The Title");
        const report::Document document = report.render();
        const QStringList lines = document.lines();
        const QString text = lines.join('\n');
        for (const Cell& cell : contract.cells) {
            // A value may be a line of its own or part of a longer one, so the joined text is
            // searched as well.
            if (!cell.shown.isEmpty())
                QVERIFY2(lines.contains(cell.shown) || text.contains(cell.shown),
                         qPrintable(cell.column + " = " + cell.shown + "\n" + text));
        }
        for (const QVariant& formula : contract.formulas) {
            const QString shown = formula.toString();
            // Numbers and switches among the formulas are not printed as such and are passed over;
            // only the texts starting with "F" and the Urdu heading are looked for.
            if (shown.startsWith('F') || shown == kUrduHeading)
                QVERIFY2(lines.contains(shown), qPrintable(shown + "\n" + text));
        }
        // The report title is not required of the prescription form or of the prescription family.
        if (design != "rpt_PrescriptionForm")
            QVERIFY(lines.contains("The Title") || contract.prescriptionFamily);
        if (contract.prescriptionFamily) {
            // These four designs show the advice through the therapy sub-report, the rest of the
            // family through the advised one. The one that is passed over is still bound.
            const bool joined =
                QStringList{"rpt_OAVoucher3", "rpt_OAVoucher5", "rpt_OAVoucher7", "rpt_OAVoucher8"}
                    .contains(design);
            for (const auto& [name, sub] : prescriptionLines().asKeyValueRange()) {
                if (name == (joined ? designs::kAdvised : designs::kTherapy))
                    continue; // the design shows the advice through the other one
                for (const QString& shown : sub.shown)
                    QVERIFY2(lines.contains(shown), qPrintable(name + ": " + shown));
            }
            // Counts the picture items on the first page: the header and footer images of the
            // fixture, no more and no fewer.
            int pictures = 0;
            for (const report::Item& item : document.pages[0].items)
                pictures += item.kind == report::Item::Kind::Picture;
            QCOMPARE(pictures, 2);
        }
    }

    // Every design at the longest realistic data: no text is cut or drawn over another,
    // and Urdu values sit on the right.
    void longestValuesFit_data() { addDesignRows(); }
    void longestValuesFit()
    {
        QFETCH(QString, design);
        const Contract contract = contractOf(design);
        fixture::Rows data;
        report::Report report(designs::makeDesign(design));
        report.setDataSource(data.make(columnsOf(contract.cells), longestRows(contract.cells)));
        // The long lines take the place of the ordinary ones; a design with sub-reports needs one
        // of the two before it is rendered.
        if (contract.prescriptionFamily)
            bindLongestLines(report, data);
        setFormulas(report, longestFormulas(contract.formulas));
        report.setReportTitle("Patient Wise Todate Visit Detail Report");
        const report::Document document = report.render();
        // With the variable set, the same report is also written as a PDF, named with "long-" in
        // front so that it does not replace the ordinary samples.
        if (!qEnvironmentVariableIsEmpty("TIBRA_REPORT_SAMPLES"))
            report.writePdf(qEnvironmentVariable("TIBRA_REPORT_SAMPLES") + "/long-" + design +
                            ".pdf");
        // Faults measured from the page and fields reported by the runtime are gathered in one
        // list, so a failing design shows all its problems in one run.
        QStringList faults = layoutFaults(document);
        // The runtime's own account: a field that neither wrapped nor shrank into its place.
        for (const report::ClippedField& f : document.clipped)
            faults << QStringLiteral("%1 / %2 / %3 cut on page %4: %5")
                          .arg(f.design, f.section, f.field)
                          .arg(f.page)
                          .arg(f.text);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // The switch has two uses: on plain paper the design prints the letterhead itself, on printed
    // paper it must leave it out.
    void letterheadFollowsFormulaFour_data()
    {
        QTest::addColumn<bool>("letterhead");
        QTest::newRow("plain paper") << true;
        QTest::newRow("printed letterhead paper") << false;
    }
    void letterheadFollowsFormulaFour()
    {
        QFETCH(bool, letterhead);
        const Contract contract = contractOf("rpt_OAVoucher");
        fixture::Rows data;
        report::Report report(designs::makeDesign("rpt_OAVoucher"));
        report.setDataSource(data.make(columnsOf(contract.cells), {valuesOf(contract.cells)}));
        bindPrescriptionLines(report, data, true);
        setFormulas(report, contract.formulas);
        // Comes after the contract's formulas, which set the switch to true; in the other order
        // the row with false would test nothing.
        report.setFormula(4, letterhead);
        const QStringList lines = report.render().lines();
        // The doctor's name stands for the letterhead and follows the switch. The patient and the
        // medicine are expected either way.
        QCOMPARE(lines.contains("Dr. Arif Khan"), letterhead);
        QVERIFY(lines.contains("Zainab Bibi"));
        QVERIFY(lines.contains("Brufen 400"));
    }

    // A text in formula 1 of a sub-report is printed in place of its list: the joined titles
    // appear, and the single title from the bound rows does not.
    void joinedTitlesStandForTheLists()
    {
        const Contract contract = contractOf("rpt_OAVoucher3");
        fixture::Rows data;
        report::Report report(designs::makeDesign("rpt_OAVoucher3"));
        report.setDataSource(data.make(columnsOf(contract.cells), {valuesOf(contract.cells)}));
        bindPrescriptionLines(report, data, true);
        setFormulas(report, contract.formulas);
        // Opening a sub-report by a name already opened reaches the same one, so the formula joins
        // the data source bound just before.
        report.openSubreport(designs::kTherapy).setFormula(1, "Hot fomentation, Rest");
        report.openSubreport(designs::kAvoid).setFormula(1, QString::fromUtf8("ٹھنڈا پانی، چاول"));
        const QStringList lines = report.render().lines();
        QVERIFY(lines.contains("Hot fomentation, Rest"));
        QVERIFY(!lines.contains("Hot fomentation"));
        QVERIFY(lines.contains(QString::fromUtf8("ٹھنڈا پانی، چاول")));
        QVERIFY(lines.contains(kUrduHeading));
    }

    void urduHeadingPrintsInArabicScript()
    {
        const Contract contract = contractOf("rpt_OAVoucher3");
        fixture::Rows data;
        report::Report report(designs::makeDesign("rpt_OAVoucher3"));
        report.setDataSource(data.make(columnsOf(contract.cells), {valuesOf(contract.cells)}));
        bindPrescriptionLines(report, data, true);
        setFormulas(report, contract.formulas);
        bool found = false;
        const report::Document document = report.render(); // the items live as long as it
        for (const report::Item& item : document.pages[0].items) {
            if (item.text != kUrduHeading)
                continue;
            found = true;
            QVERIFY(item.rightToLeft);
            // Each character has to be a space or of the Arabic script, which would fail if the
            // text had been damaged on its way to the page.
            for (const QChar c : item.text)
                QVERIFY(c.isSpace() || c.script() == QChar::Script_Arabic);
            // The font chosen for the item must itself have the first letter.
            QVERIFY(QFontMetricsF(item.font).inFont(item.text.at(0)));
        }
        // Without this the test would pass when the heading is not drawn at all, since the loop
        // would check nothing.
        QVERIFY(found);
    }

    // The balance of the stock lists is totalled with the quantities it is worked out from:
    // two products with balances of 54 and -5 total 49.
    void balanceTotalled_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<QString>("total");
        QTest::newRow("current balance") << "rpt_TrialBalanceReport2"
                                         << "49.0";
        QTest::newRow("stock in and out") << "rpt_PrductWiseStockIOReport"
                                          << "49.00";
        QTest::newRow("stock in and out without packing") << "rpt_PrductWiseStockIOReport2"
                                                          << "49.00";
    }
    void balanceTotalled()
    {
        QFETCH(QString, design);
        QFETCH(QString, total);
        fixture::Rows data;
        report::Report report(designs::makeDesign(design));
        // The first product has 40 + 25 - 11 = 54 and the second 10 + 5 - 20 = -5. The negative
        // one shows that the total adds balances with their sign.
        report.setDataSource(data.make(
            "ProductCode INTEGER, ProductTitle TEXT, UnitTitle TEXT, "
            "Opening REAL, InQuantity REAL, OutQuantity REAL",
            {{1108, "Brufen 400", "Strip", 40, 25, 11}, {1109, "Panadol", "Strip", 10, 5, 20}}));
        setFormulas(report, headingFormulas());
        // Only this design takes its decimals from formula 4, which is why its total is expected
        // as "49.0" and the others as "49.00".
        if (design == "rpt_TrialBalanceReport2")
            report.setFormula(4, 1);
        const QStringList lines = report.render().lines();
        const int totals = lines.indexOf("Total");
        QVERIFY(totals >= 0);
        // Four totals follow the word: those of the three quantities (50, 30 and 31) and, last,
        // the balance.
        QCOMPARE(lines.mid(totals + 1, 4).last(), total);
        // Neither product has this balance, so the text may occur once only, in the line of
        // totals.
        QCOMPARE(lines.count(total), 1);
    }

    // A short prescription on the A5 design keeps its letterhead, patient and lists on one
    // sheet; a long one starts its lists on the first sheet under the patient and runs on.
    void prescriptionOnA5Sheets_data()
    {
        QTest::addColumn<int>("medicines");
        QTest::addColumn<int>("sheets");
        QTest::newRow("short") << 3 << 1;
        QTest::newRow("long") << 15 << 2;
    }
    void prescriptionOnA5Sheets()
    {
        QFETCH(int, medicines);
        QFETCH(int, sheets);
        const Contract contract = contractOf("rpt_OAVoucher10");
        fixture::Rows data;
        report::Report report(designs::makeDesign("rpt_OAVoucher10"));
        report.setDataSource(data.make(columnsOf(contract.cells), {valuesOf(contract.cells)}));
        bindPrescriptionLines(report, data, true);
        const QStringList doses{"Twice a day", "Three times a day", "Before breakfast"};
        QList<QVariantList> rows;
        // Medicines are numbered from 1 and the three doses repeat in turn, so the first and the
        // last medicine can be found by name.
        for (int i = 0; i < medicines; ++i)
            rows << QVariantList{QStringLiteral("Medicine %1").arg(i + 1), doses[i % 3], 5};
        // Replaces the single line bound above; the other sub-reports keep theirs.
        report.openSubreport(designs::kPrescription)
            .setDataSource(data.make("ProductTitle TEXT, DoseName TEXT, Quantity REAL", rows));
        setFormulas(report, contract.formulas);
        const report::Document document = report.render();
        QCOMPARE(document.pageCount(), sheets);
        const QStringList first = document.pages[0].lines();
        // The first sheet must have the letterhead, the patient, the first medicine and the other
        // details, also when the list runs on to a second sheet.
        for (const char* shown : {"Dr. Arif Khan", "Zainab Bibi", "Medicine 1", "Pain score"})
            QVERIFY2(first.contains(shown), shown);
        const QStringList last = document.pages.last().lines();
        // The last medicine and the signature belong on the last sheet. For the short prescription
        // that is the first sheet as well.
        QVERIFY(last.contains(QStringLiteral("Medicine %1").arg(medicines)));
        QVERIFY(last.contains("Signature"));
    }

    void emptyListsLeaveNoHeading()
    {
        const Contract contract = contractOf("rpt_OAVoucher");
        fixture::Rows data;
        report::Report report(designs::makeDesign("rpt_OAVoucher"));
        report.setDataSource(data.make(columnsOf(contract.cells), {valuesOf(contract.cells)}));
        bindPrescriptionLines(report, data, true);
        // Only this list is emptied. Its heading must go, while the advice and the medicines next
        // to it stay.
        report.openSubreport(designs::kAvoid).setDataSource(data.make("SegmentTitle TEXT"));
        setFormulas(report, contract.formulas);
        const QStringList lines = report.render().lines();
        QVERIFY(!lines.contains("Avoid"));
        QVERIFY(lines.contains("Advice"));
        QVERIFY(lines.contains("Brufen 400"));
    }

    // Each voucher of the history shows only its own lines, also two on one day.
    void historyLinesStayUnderTheirVoucher()
    {
        fixture::Rows data;
        report::Report report(designs::makeDesign("rpt_OAVoucher2"));
        // The first two vouchers have the same date, so lines that were matched by day instead of
        // by voucher would be mixed up.
        report.setDataSource(data.make("VoucherID INTEGER, VoucherDate DATE, VoucherNo TEXT, "
                                       "PatientID INTEGER, PatientName TEXT",
                                       {{31, "2024-02-01", "OA-31", 12, "Zainab Bibi"},
                                        {32, "2024-02-01", "OA-32", 12, "Zainab Bibi"},
                                        {35, "2024-02-09", "OA-35", 12, "Zainab Bibi"}}));
        // The lines are given out of voucher order, 32, 31, 35 and again 32, so the report has to
        // pick them by their key.
        report.openSubreport(designs::kPrescription)
            .setDataSource(
                data.make("ProductTitle TEXT, DoseName TEXT, Quantity REAL, VoucherID INTEGER",
                          {{"Brufen 400", "1+1", 5, 32},
                           {"Panadol", "1+0+1", 3, 31},
                           {"Augmentin", "1+1", 7, 35},
                           {"Arinac", "0+1", 2, 32}}));
        report.openSubreport(designs::kOtherDetail)
            .setDataSource(data.make("OtherDetail TEXT, PatientValue TEXT, VoucherID INTEGER",
                                     {{"Pain score", "6/10", 35}}));
        // The lists without lines are bound too, with the key among their columns.
        for (const QString& name : {designs::kAdvised, designs::kTherapy})
            report.openSubreport(name).setDataSource(
                data.make("SegmentTitle TEXT, SegmentGroup TEXT, VoucherID INTEGER"));
        report.openSubreport(designs::kAvoid)
            .setDataSource(data.make("SegmentTitle TEXT, VoucherID INTEGER"));
        report.setFormula(1, "City Clinic");
        const QStringList lines = report.render().lines();
        // A line printed under more than one voucher, or under none, gives a count other than one.
        for (const QString text :
             {"OA-31", "OA-32", "OA-35", "Panadol", "Brufen 400", "Arinac", "Augmentin", "6/10"})
            QCOMPARE(lines.count(text), 1);
        // Gives the place of a text in the order of the lines. The counts checked before make sure
        // it is found, since a missing text would give -1 and pass as the smaller side.
        const auto at = [&](const QString& text) { return lines.indexOf(text); };
        // The expected order is OA-31 with Panadol, then OA-32 with its two medicines in either
        // order, then OA-35 with its medicine and detail.
        QVERIFY(at("OA-31") < at("Panadol"));
        QVERIFY(at("Panadol") < at("OA-32"));
        QVERIFY(at("OA-32") < at("Brufen 400"));
        QVERIFY(at("OA-32") < at("Arinac"));
        QVERIFY(at("Brufen 400") < at("OA-35"));
        QVERIFY(at("Arinac") < at("OA-35"));
        QVERIFY(at("OA-35") < at("Augmentin"));
        QVERIFY(at("OA-35") < at("6/10"));
    }

    void ledgerRunsItsBalanceFromTheOpening()
    {
        fixture::Rows data;
        report::Report report(designs::makeDesign("rpt_ProductLedgerReport"));
        report.setDataSource(
            data.make("VoucherID INTEGER, VoucherDate DATE, VoucherNo TEXT, ProductID INTEGER, "
                      "ProductTitle TEXT, InOrOut TEXT, InQuantity REAL, OutQuantity REAL",
                      {{1, "2024-01-02", "SI-1", 8, "Brufen", "In", 50, 0},
                       {2, "2024-01-03", "OA-4", 8, "Brufen", "Out", 0, 12.5}}));
        // The opening balance is 10; 50 received make 60, and 12.5 issued leave 47.5. Formula 4
        // asks for one decimal.
        report.setFormula(3, 10.0);
        report.setFormula(4, 1);
        const QStringList lines = report.render().lines();
        QVERIFY(lines.contains("10.0")); // opening
        QVERIFY(lines.contains("60.0")); // after the first line
        QVERIFY(lines.contains("47.5")); // after the second, and the closing balance
        // Once as the balance after the last line and once as the closing balance.
        QCOMPARE(lines.count("47.5"), 2);
    }

    void dewsAddsUpBandsAndDiagnoses()
    {
        fixture::Rows data;
        report::Report report(designs::makeDesign("rpt_ERTReport1"));
        QStringList columns{"DiagnosisID INTEGER", "Diagnosis TEXT"};
        // Male and female alternate within each band, and the counts in the rows below follow the
        // same order.
        for (int b = 1; b <= 5; ++b)
            columns << QStringLiteral("AgeM%1 INTEGER").arg(b)
                    << QStringLiteral("AgeF%1 INTEGER").arg(b);
        report.setDataSource(
            data.make(columns.join(", "), {{1, "Malaria", 1, 2, 0, 0, 0, 0, 0, 0, 0, 4},
                                           {2, "Typhoid", 0, 0, 3, 0, 0, 0, 0, 0, 0, 0}}));
        const QStringList lines = report.render().lines();
        const int malaria = lines.indexOf("Malaria");
        // Malaria: male 1, female 6, all 7.
        QCOMPARE(lines.mid(malaria, 14).mid(11), (QStringList{"1", "6", "7"}));
        // The grand total over both diagnoses must stand on a line of its own exactly once.
        QCOMPARE(lines.filter(QRegularExpression("^10$")).size(), 1); // 1 + 6 + 3
    }

    // Sample prints to look at: set TIBRA_REPORT_SAMPLES to a folder.
    void writeSamples()
    {
        const QString folder = qEnvironmentVariable("TIBRA_REPORT_SAMPLES");
        // Without a folder the test is skipped and writes nothing; the variable is the one that
        // also saves the long samples.
        if (folder.isEmpty())
            QSKIP("TIBRA_REPORT_SAMPLES names no folder");
        fixture::Rows data;
        for (const QString design :
             {"rpt_OAVoucher", "rpt_OAVoucher3", "rpt_OAVoucher10", "rpt_OAVoucher2"}) {
            const Contract contract = contractOf(design);
            report::Report report(designs::makeDesign(design));
            report.setDataSource(data.make(columnsOf(contract.cells), {valuesOf(contract.cells)}));
            bindPrescriptionLines(report, data, true);
            // Takes the place of the single medicine with four, mixing Urdu and English. The rows
            // carry voucher 41, which links them in the history design.
            report.openSubreport(designs::kPrescription)
                .setDataSource(data.make(
                    "ProductTitle TEXT, DoseName TEXT, Quantity REAL, VoucherID INTEGER",
                    {{"Brufen 400mg", QString::fromUtf8("صبح شام کھانے کے بعد"), 5, 41},
                     {"Omeprazole 20mg", "Once daily before breakfast", 10, 41},
                     {"Calcium + Vit D", QString::fromUtf8("رات کو ایک گولی"), 30, 41},
                     {"Panadol 500mg", QString::fromUtf8("Panadol آدھی 2 گولی"), 6, 41}}));
            setFormulas(report, contract.formulas);
            report.setReportTitle("Patient OA Voucher Report");
            QVERIFY(report.writePdf(folder + "/" + design + ".pdf"));
        }
        {
            report::Report report(designs::makeDesign("rpt_ProductLedgerReport"));
            QList<QVariantList> rows;
            double out = 0;
            for (int i = 0; i < 70; ++i) {
                // Every seventh line, starting with the first, is a receipt of 100; the others are
                // issues of 3 to 6.
                const bool in = i % 7 == 0;
                // Dates run on day by day, so the last of the 70 lines falls on 10 March 2024, the
                // end of the period named in formula 5.
                rows << QVariantList{i,
                                     QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate),
                                     QStringLiteral("%1-%2").arg(in ? "SI" : "OA").arg(100 + i),
                                     8,
                                     "Brufen 400mg",
                                     in ? "In" : "Out",
                                     in ? 100 : 0,
                                     in ? 0 : 3 + i % 4,
                                     "Tablets",
                                     "Analgesics",
                                     in ? "Supplier delivery" : "Prescription"};
                out += in ? 0 : 3 + i % 4;
            }
            report.setDataSource(
                data.make("VoucherID INTEGER, VoucherDate DATE, VoucherNo TEXT, ProductID INTEGER, "
                          "ProductTitle TEXT, "
                          "InOrOut TEXT, InQuantity REAL, OutQuantity REAL, GroupTitle TEXT, "
                          "CategoryTitle TEXT, DetailRemarks TEXT",
                          rows));
            report.setFormula(1, "City Orthopaedic Clinic");
            report.setFormula(2, "Near General Hospital, Lahore");
            // From an opening of 120, ten receipts of 100 and issues of 268 in all lead to a
            // closing balance of 852. Formula 4 at 0 prints it without decimals.
            report.setFormula(3, 120.0);
            report.setFormula(4, 0);
            report.setFormula(
                5, "Product Name : Brufen 400mg,  Date From : 01-Jan-2024 To 10-Mar-2024");
            report.setReportTitle("Product Wise Stock Ledger Report");
            QVERIFY(report.writePdf(folder + "/rpt_ProductLedgerReport.pdf"));
        }
        {
            report::Report report(designs::makeDesign("rpt_ERTReport1"));
            QStringList columns{"DiagnosisID INTEGER", "Diagnosis TEXT"};
            for (int b = 1; b <= 5; ++b)
                columns << QStringLiteral("AgeM%1 INTEGER").arg(b)
                        << QStringLiteral("AgeF%1 INTEGER").arg(b);
            QList<QVariantList> rows;
            const QStringList diagnoses{"Acute Watery Diarrhoea",
                                        "Bloody Diarrhoea",
                                        "Acute Respiratory Infection",
                                        "Malaria",
                                        "Typhoid",
                                        "Measles",
                                        "Scabies"};
            for (int d = 0; d < diagnoses.size(); ++d) {
                QVariantList row{d + 1, diagnoses[d]};
                // Gives repeatable counts from 0 to 8 that vary along the row; the first diagnosis
                // gets 0, 7, 5, 3, 1, 8, 6, 4, 2 and 0.
                for (int c = 0; c < 10; ++c)
                    row << (d * 3 + c * 7) % 9;
                rows << row;
            }
            report.setDataSource(data.make(columns.join(", "), rows));
            report.setFormula(1, "City Orthopaedic Clinic");
            report.setFormula(2, " Date From : 01-Mar-2024 To 15-Mar-2024");
            report.setFormula(3, "Near General Hospital, Lahore");
            report.setReportTitle("All Patients Dews Report");
            QVERIFY(report.writePdf(folder + "/rpt_ERTReport1.pdf"));
        }
    }
};

// The generated code for the test class is included after this, because a class with Q_OBJECT in a
// source file has no header to generate it from.
QTEST_MAIN(TestReportLibDesigns)
#include "tst_reportlib_designs.moc"
