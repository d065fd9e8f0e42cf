/*
 * Builds the SQL behind the prescription prints and hands it, with the report design and its
 * formulas, to the shared printing code as a job. mainQuery gives the main rows and lineQueries
 * the sub-report lines; each takes a condition with one placeholder, and the bound value travels
 * beside it. The main rows are read before the job starts, the sub-report rows by callbacks stored
 * in it. Single-voucher prints go through printOne, while the history print assembles its own job
 * over one patient's vouchers.
 */
#include "prescriptionprint.h"

#include "core/printing/protocol.h"
#include "platform/ui/datacombo.h"
#include "urdutext.h"

namespace vouchers {

// The list has no comma at either end, so the query that embeds it supplies the separators and
// must join DoctorInfo and PatientsInfo under these names. A stored gender of 0 becomes 'Male', a
// stored 1 'Female'.
QString letterheadPeopleColumns()
{
    return QStringLiteral(
        "Voucher.DoctorID, DoctorInfo.DoctorName, DoctorInfo.DoctorNameUrdu, "
        "DoctorInfo.Qualification1st, DoctorInfo.Qualification1stUrdu, "
        "DoctorInfo.Qualification2nd, DoctorInfo.Qualification2ndUrdu, DoctorInfo.DoctorFooter, "
        "Voucher.PatientID, PatientsInfo.PatientName, PatientsInfo.Age, "
        "CASE WHEN PatientsInfo.Gender = 0 THEN 'Male' ELSE 'Female' END AS Gender");
}

QString voucherVitalsColumns()
{
    return QStringLiteral(
        "Voucher.Height, Voucher.Weight, Voucher.BMI, Voucher.Waist, Voucher.Hip, Voucher.WHRatio");
}

namespace {

// Which letterhead a print joins. The prescription screens' hospital address is optional (some
// layouts store none) and gives the footer picture; the detail screens' (operative, fracture)
// is required, and the footer is the letterhead doctor's.
enum class Letterhead
{
    Prescription,
    Detail
};

// The voucher with its letterhead doctor and patient, and the vital signs the visit keeps for
// the designs that show them; a voucher without doctor or patient finds no row.
QString mainQuery(const QString& condition, Letterhead letterhead = Letterhead::Prescription,
                  bool pictures = true)
{
    const bool detail = letterhead == Letterhead::Detail;
    // The piece brings its own leading comma, so without pictures an empty text goes in at %1
    // below and the column list stays valid.
    const QString pictureColumns =
        pictures ? QStringLiteral(", DoctorInfo.HeaderImage, %1.FooterImage")
                       .arg(detail ? QStringLiteral("DoctorInfo") : QStringLiteral("AddressInfo"))
                 : QString();
    // The detail letterhead gives INNER JOIN AddressInfo, so a voucher without an address row
    // yields nothing; the prescription letterhead gives LEFT JOIN, and such a voucher still yields
    // a row. The condition is appended after arg() has run, so a percent sign in it is not taken
    // for a marker.
    return (QStringLiteral(
                "SELECT Voucher.VoucherID, Voucher.VoucherDate, Voucher.VoucherNo, Voucher.Amount, "
                "Voucher.PanelCase, Voucher.Revisit, Voucher.AddressID, AddressInfo.Address, ") +
            letterheadPeopleColumns() +
            QStringLiteral(
                ", PatientsInfo.NICNo, PatientsInfo.PhoneNo, PatientsInfo.Address AS PtAddress, "
                "Voucher.Remarks, ") +
            voucherVitalsColumns() +
            QStringLiteral(
                "%1 "
                "FROM Voucher INNER JOIN DoctorInfo ON Voucher.DoctorID = DoctorInfo.DoctorID "
                "%2 JOIN AddressInfo ON Voucher.AddressID = AddressInfo.AddressID "
                "INNER JOIN PatientsInfo ON Voucher.PatientID = PatientsInfo.PatientID WHERE "))
               .arg(pictureColumns, detail ? QStringLiteral("INNER") : QStringLiteral("LEFT")) +
           condition + QStringLiteral(" ORDER BY Voucher.VoucherID");
}

// The line queries of the five sub-reports; lines is the condition on
// VoucherDetails.VoucherID, withKey adds the line's VoucherID as last column (the history
// design shows each voucher's own lines by it).
struct LineQueries
{
    QString otherDetail, advised, avoid, medicine;
};

// Each query contains lines exactly once, so one parameter list fits all four. The condition is
// followed by AND, so one that contains OR needs its own parentheses.
LineQueries lineQueries(const QString& lines, bool withKey)
{
    const QString key = withKey ? QStringLiteral(", VoucherDetails.VoucherID") : QString();
    const QString segments = QStringLiteral(
        " FROM VoucherDetails INNER JOIN SegmentInfo ON VoucherDetails.SegmentID = "
        "SegmentInfo.SegmentID INNER JOIN SegmentGroupInfo ON SegmentInfo.SegmentGroupID = "
        "SegmentGroupInfo.SegmentGroupID WHERE ");
    const QString order = QStringLiteral(" ORDER BY VoucherDetails.VoucherDetailID");
    LineQueries q;
    q.otherDetail =
        QStringLiteral("SELECT OtherDetailInfo.OtherDetail, VoucherDetails.PatientValue") + key +
        QStringLiteral(" FROM VoucherDetails INNER JOIN OtherDetailInfo ON "
                       "VoucherDetails.OtherDetailID = OtherDetailInfo.OtherDetailID WHERE ") +
        lines + QStringLiteral(" AND (VoucherDetails.Type = 'OTHERDETAIL')") + order;
    q.advised = QStringLiteral("SELECT SegmentInfo.SegmentTitle, SegmentGroupInfo.SegmentGroup") +
                key + segments + lines +
                QStringLiteral(" AND (VoucherDetails.Type IN ('ADVISED','THERAPY'))") + order;
    // The title is a computed expression here; the alias gives it the same column name as in the
    // advised query, and printOne passes the rows of both to joinTitles.
    q.avoid = QStringLiteral("SELECT ") +
              urduOrEnglish(QStringLiteral("SegmentInfo.SegmentTitleUrdu"),
                            QStringLiteral("SegmentInfo.SegmentTitle")) +
              QStringLiteral(" AS SegmentTitle") + key + segments + lines +
              QStringLiteral(" AND (VoucherDetails.Type IN ('AVOID'))") + order;
    // A grid layout keeps a line's dose in DoseID (the dose register), a list layout in
    // SegmentID (a segment of the product's dose group).
    q.medicine =
        QStringLiteral("SELECT vw_ProductsInfo.ProductTitle, CASE WHEN VoucherDetails.DoseID IS "
                       "NOT NULL THEN ") +
        urduOrEnglish(QStringLiteral("DoseInfo.DoseNameUrdu"),
                      QStringLiteral("DoseInfo.DoseName")) +
        QStringLiteral(" ELSE ") +
        urduOrEnglish(QStringLiteral("DoseSegment.SegmentTitleUrdu"),
                      QStringLiteral("DoseSegment.SegmentTitle")) +
        QStringLiteral(" END AS DoseName, VoucherDetails.Quantity") + key +
        QStringLiteral(" FROM VoucherDetails INNER JOIN vw_ProductsInfo ON "
                       "VoucherDetails.ProductID = vw_ProductsInfo.ProductID "
                       "LEFT JOIN DoseInfo ON VoucherDetails.DoseID = DoseInfo.DoseID "
                       "LEFT JOIN SegmentInfo DoseSegment ON VoucherDetails.SegmentID = "
                       "DoseSegment.SegmentID WHERE ") +
        lines + QStringLiteral(" AND (VoucherDetails.Type = 'PRESCRIPTION')") + order;
    return q;
}

// The five sub-reports in their binding order; "rpt_Advised.rpt" and "rpt_Therapy.rpt"
// both get the advice and therapy lines.
void addLines(printing::VoucherPrint& job, const db::Connection& connection, const LineQueries& q,
              const QVariantList& params)
{
    // Entry i belongs to kPrescriptionSubreports[i], so the order must follow that constant and
    // the array needs an entry for each of its names.
    const QString queries[] = {q.otherDetail, q.advised, q.advised, q.avoid, q.medicine};
    // Each callback keeps its own copies of the connection, the text and the values, because the
    // job outlives this function and the history print's temporary LineQueries.
    for (int i = 0; i < printing::kPrescriptionSubreports.size(); ++i)
        job.subreports.emplace_back(
            printing::kPrescriptionSubreports[i],
            [connection, sql = queries[i], params] { return connection.execute(sql, params); });
}

// Formula 4 is the style's Boolean: true for every style but the first unless the style
// says otherwise.
bool styleFlag(const PrintStyle& style, int styleIndex)
{
    // With no flag set, style 0 gives false and style 2 gives true; a flag set in the style wins
    // over the position, even when it is false.
    return style.flag.value_or(styleIndex != 0);
}

// Only Plain uses the criteria line: UrduHeading passes the Urdu heading in its place, and Doctor
// gets the main rows instead, so these must be loaded before the formulas are set.
void setFormulas(report::Report& report, const PrintStyle& style, int styleIndex,
                 const QString& criteria, const db::Recordset& main)
{
    const bool flag = styleFlag(style, styleIndex);
    switch (style.formulas) {
    case PrintFormulas::Plain:
        printing::PlainStyle(report, criteria, flag);
        break;
    case PrintFormulas::UrduHeading:
        printing::PlainStyle(report, printing::UrduInstructionHeading, flag);
        break;
    case PrintFormulas::Doctor:
        printing::DoctorStyle(report, main, flag);
        break;
    }
}

} // namespace

// The position in the map is the style index. The first two entries share a design and differ only
// in formula 4: false for index 0, true for index 1. The third leaves the flag unset with {}, so
// its formula 4 is true as well.
PrintStyleMap gridPrescriptionStyles()
{
    return {{QStringLiteral("rpt_OAVoucher")},
            {QStringLiteral("rpt_OAVoucher")},
            {QStringLiteral("rpt_OAVoucher3"), PrintFormulas::UrduHeading, {}, true},
            {QStringLiteral("rpt_OAVoucher4")}};
}

QString prescriptionCriteriaLine(const ui::DataCombo& patients, const QDate& date)
{
    std::optional<std::pair<QString, QString>> patient;
    if (patients.hasChosenRow())
        patient = std::make_pair(patients.boundValue().toString(), patients.text());
    return printing::prescriptionCriteria(patient, date);
}

namespace {

bool printOne(const db::Connection& connection, qint32 voucherId, const PrintStyleMap& styles,
              const PrescriptionPrintRequest& request, Letterhead letterhead)
{
    const QVariantList params{voucherId};
    const LineQueries q = lineQueries(QStringLiteral("VoucherDetails.VoucherID = ?"), false);
    const QString therapyTitles = printing::joinTitles(connection.execute(q.advised, params));
    const QString avoidTitles = printing::joinTitles(connection.execute(q.avoid, params));

    const int index = request.styleIndex;
    // An index outside the map falls back to an empty PrintStyle, whose missing design prints
    // nothing: with four styles, index 4 or -1 ends here instead of reading past the list.
    const PrintStyle style = index >= 0 && index < styles.size() ? styles[index] : PrintStyle();
    const QString main = !request.mainQuery.isEmpty()
                             ? request.mainQuery
                             : mainQuery(QStringLiteral("Voucher.VoucherID = ?"), letterhead,
                                         request.letterheadPictures);
    printing::VoucherPrint job;
    job.design = style.design;
    job.title = kPrescriptionTitle;
    // Placeholders are bound by position, so the screen's own values come first and the VoucherID
    // last. The comparison holds only when the request brought a query, as the letterhead query is
    // never empty.
    job.main = connection.execute(main, main == request.mainQuery ? request.mainQueryValues + params
                                                                  : params);
    addLines(job, connection, q, params);
    // Captures by reference, so the callback is valid only while this function runs; the titles,
    // the style and job.main must all live until printVoucher returns.
    job.formulas = [&](report::Report& report) {
        setFormulas(report, style, index, request.criteriaLine, job.main);
        if (style.joinedTitles)
            printing::setJoinedTitles(report, therapyTitles, avoidTitles);
    };
    job.autoPrint = request.printAtOnce;
    job.applyMargins = request.applyMargins;
    job.wideScreenZoom = 120;
    const printing::PrintOutcome outcome = printing::printVoucher(job);
    return outcome == printing::PrintOutcome::Printed ||
           outcome == printing::PrintOutcome::Previewed;
}

} // namespace

bool printPrescription(const db::Connection& connection, qint32 voucherId,
                       const PrintStyleMap& styles, const PrescriptionPrintRequest& request)
{
    return printOne(connection, voucherId, styles, request, Letterhead::Prescription);
}

bool printDetailVoucher(const db::Connection& connection, qint32 voucherId,
                        const ui::DataCombo& patients, const QDate& date, int styleIndex,
                        bool printAtOnce)
{
    // One design whatever the style: the style sets only its flag.
    const PrintStyle letterhead{QStringLiteral("rpt_OAVoucher")};
    // The map repeats the one design so that styles[styleIndex] exists: index 3 makes four
    // entries, and styleFlag then sees 3 and gives true. The minimum of 1 keeps the size valid for
    // a negative index, which printOne still treats as no style.
    return printOne(connection, voucherId, PrintStyleMap(std::max(styleIndex + 1, 1), letterhead),
                    {styleIndex, prescriptionCriteriaLine(patients, date), printAtOnce},
                    Letterhead::Detail);
}

// The design is fixed here, and of the request only the style index, the criteria line,
// print-at-once and the margins are read. The main query and the line queries bind the same
// patient number.
bool printPatientHistory(const db::Connection& connection, qint64 patientId,
                         const PrescriptionPrintRequest& request)
{
    const QVariantList params{patientId};
    printing::VoucherPrint job;
    job.design = QStringLiteral("rpt_OAVoucher2");
    job.title = kPrescriptionTitle;
    job.main = connection.execute(mainQuery(QStringLiteral("Voucher.PatientID = ?")), params);
    addLines(job, connection,
             lineQueries(QStringLiteral("VoucherDetails.VoucherID IN (SELECT VoucherID FROM "
                                        "Voucher WHERE PatientID = ?)"),
                         true),
             params);
    job.formulas = [&](report::Report& report) {
        // The empty PrintStyle means Plain formulas with no flag, so styleIndex decides only
        // formula 4: false for 0, true otherwise.
        setFormulas(report, PrintStyle(), request.styleIndex, request.criteriaLine, job.main);
    };
    job.autoPrint = request.printAtOnce;
    job.applyMargins = request.applyMargins;
    job.wideScreenZoom = 120;
    const printing::PrintOutcome outcome = printing::printVoucher(job);
    return outcome == printing::PrintOutcome::Printed ||
           outcome == printing::PrintOutcome::Previewed;
}

} // namespace vouchers
