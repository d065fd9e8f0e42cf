/*
 * Writes a PatientRow to PatientsInfo through one shared column list, used by the insert and both
 * updates, so texts are cleaned and the name is cut alike on each path.
 */
#include "core/services/patientstore.h"

#include "core/services/numbering.h"
#include "platform/db/rows.h"

#include <algorithm>

namespace patientstore {

namespace {

using Column = db::ColumnValue;

// The columns a screen edits, each beside its value as stored.
QList<Column> editedColumns(const PatientRow& row)
{
    // The order matters: updateNameAgeGender takes the first three entries by position. Line
    // breaks are removed before the cut, so they use up none of the name's 50 characters.
    return {{QStringLiteral("PatientName"), storedText(row.name).left(kNameLength)},
            {QStringLiteral("Age"), row.age},
            {QStringLiteral("Gender"), std::max(0, row.genderIndex)},
            {QStringLiteral("NICNo"), storedText(row.nicNo)},
            {QStringLiteral("PhoneNo"), storedText(row.phoneNo)},
            {QStringLiteral("Address"), storedText(row.address)}};
}

} // namespace

QString storedText(QString text)
{
    // No blank takes a break's place: the lines "A" and "B" are stored as "AB".
    return text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

int insertPatient(const db::Connection& connection, const PatientRow& row, int loginId)
{
    // Throws db::Error when the caller has no transaction open, before any row is written.
    const int patientId = numbering::takePatientId(connection);
    const QList<Column> columns = QList<Column>{{QStringLiteral("PatientID"), patientId}} +
                                  editedColumns(row) +
                                  QList<Column>{{QStringLiteral("LoginID"), loginId}};
    db::insertRow(connection, QStringLiteral("PatientsInfo"), columns);
    return patientId;
}

void updatePatient(const db::Connection& connection, int patientId, const PatientRow& row)
{
    db::updateRow(connection, QStringLiteral("PatientsInfo"), editedColumns(row),
                  QStringLiteral("PatientID"), patientId);
}

void updateNameAgeGender(const db::Connection& connection, int patientId, const PatientRow& row)
{
    // NICNo, PhoneNo and Address fall outside the slice and keep their stored values.
    db::updateRow(connection, QStringLiteral("PatientsInfo"), editedColumns(row).mid(0, 3),
                  QStringLiteral("PatientID"), patientId);
}

} // namespace patientstore
