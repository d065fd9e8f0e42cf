#pragma once

#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

namespace clinic_reports {

// What the surveillance reports narrow the patient-entry vouchers by. A filter that is not set
// adds no condition.
struct SurveillanceFilter
{
    std::optional<int> department;
    std::optional<int> city;
    std::optional<int> address;
    std::optional<int> diagnosis;
    std::optional<int> product; // the entry record's lines only
    std::optional<QString> patient;
    QDate from;
    QDate to;
    QString gender; // "M" or "F"; empty: both
    std::optional<double> familyNo;
};

// A statement with its bound values, in the order of its placeholders.
struct Statement
{
    QString sql;
    QVariantList params;
};

// The DEWS return: every diagnosis once with its visits in five age bands, male and female
// apart (AgeM1, AgeF1 ... AgeM5, AgeF5). Without a diagnosis chosen, showAll lists every
// diagnosis; otherwise only those that occur on the filtered vouchers.
Statement dewsStatement(const SurveillanceFilter& filter, bool showAll);
// The government return: AgeM1 the visits under 5, AgeF1 those of 5 and over (both sexes),
// AgeM2 and AgeF2 0.
Statement govtDewsStatement(const SurveillanceFilter& filter, bool showAll);
// The fortnightly counts; style 0 to 3 ("A" to "D"); "B" and "D" split them by sex.
Statement fortnightlyStatement(const SurveillanceFilter& filter, int style);
// The entry record: one row per product line of each voucher, or one without product for a
// voucher without product lines.
Statement entryRecordStatement(const SurveillanceFilter& filter);
// Patient visits: style 0 counts the visits per patient group, style 1 lists the vouchers.
Statement patientVisitsStatement(const SurveillanceFilter& filter, int style);

db::Recordset run(const db::Connection& connection, const Statement& statement);

} // namespace clinic_reports
