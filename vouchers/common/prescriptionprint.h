#pragma once

#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace ui {
class DataCombo;
}

namespace vouchers {

inline const QString kPrescriptionTitle = QStringLiteral("Patient OA Voucher Report");

// The main report's formulas 1 to 3 (and 5, 6) of a style.
enum class PrintFormulas
{
    Plain,       // company name, criteria line, letterhead footer
    UrduHeading, // company name, the Urdu heading, letterhead footer
    Doctor       // the printed doctor's expertise, the Urdu heading, the doctor's addresses
};

// One entry of a screen's PrintStyleMap.
struct PrintStyle
{
    QString design; // the report design; empty prints nothing
    PrintFormulas formulas = PrintFormulas::Plain;
    // Formula 4; unset, it is true for every style but the first.
    std::optional<bool> flag = {};
    bool joinedTitles = false; // formula 1 of "rpt_Therapy.rpt" and "rpt_Avoid.rpt"
};
using PrintStyleMap = QVector<PrintStyle>;

// The columns every prescription print's main data holds after the hospital address, in the
// designs' order: the voucher's doctor with qualifications and footer, then the patient's
// number, name, age and gender ("Male" or "Female").
QString letterheadPeopleColumns();

// The vital signs a visit keeps in its own Voucher row, as the designs name them.
QString voucherVitalsColumns();

// The style map of the base prescription screen and the discharge sheet.
PrintStyleMap gridPrescriptionStyles();

// "Patient ID & Name : 12 - name, As On Date : 05-Jan-2024": the patient piece only when a
// patient is chosen in the list.
QString prescriptionCriteriaLine(const ui::DataCombo& patients, const QDate& date);

// What one prescription print needs of its screen.
struct PrescriptionPrintRequest
{
    int styleIndex = 0;
    QString criteriaLine;
    bool printAtOnce = false; // "Auto Print"
    // The letterhead's header and footer pictures join the main data; without them it has the
    // voucher, doctor and patient columns only.
    bool letterheadPictures = true;
    // The screen's main query for one bound VoucherID; empty for the letterhead query.
    QString mainQuery = {};
    // Values the screen's main query binds ahead of the VoucherID.
    QVariantList mainQueryValues = {};
    // The report's top and bottom margins from the settings, where they are above 0.
    bool applyMargins = false;
};

// The voucher's print in its style (PrintVoucher), through the printing protocol: printed at
// once or previewed. The main rows come from the screen's query, else the
// letterhead query. False when nothing was printed (no data, which is told; a style without
// a design; a failure, which is shown).
bool printPrescription(const db::Connection& connection, qint32 voucherId,
                       const PrintStyleMap& styles, const PrescriptionPrintRequest& request);

// The letterhead print of a detail voucher (operative, fracture) on "rpt_OAVoucher" whatever
// the style; formula 4 is true for every style but the first. The criteria line names the
// patient chosen in the list, if any, and the voucher date. Its hospital address must exist.
bool printDetailVoucher(const db::Connection& connection, qint32 voucherId,
                        const ui::DataCombo& patients, const QDate& date, int styleIndex,
                        bool printAtOnce);

// Every prescription voucher of one patient on the history design (PrintHistory).
bool printPatientHistory(const db::Connection& connection, qint64 patientId,
                         const PrescriptionPrintRequest& request);

} // namespace vouchers
