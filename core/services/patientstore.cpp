#include "core/services/patientstore.h"

#include "core/services/numbering.h"

#include <QStringList>
#include <algorithm>
#include <utility>

namespace patientstore {

namespace {

using Column = std::pair<QString, QVariant>;

// The columns a screen edits, each beside its value as stored.
QList<Column> editedColumns(const PatientRow& row)
{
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
    return text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

int insertPatient(const db::Connection& connection, const PatientRow& row, int loginId)
{
    const int patientId = numbering::takePatientId(connection);
    const QList<Column> columns = QList<Column>{{QStringLiteral("PatientID"), patientId}} +
                                  editedColumns(row) +
                                  QList<Column>{{QStringLiteral("LoginID"), loginId}};
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const auto& [name, value] : columns) {
        names << name;
        marks << QStringLiteral("?");
        values << value;
    }
    connection.execute(QStringLiteral("INSERT INTO PatientsInfo (%1) VALUES (%2)")
                           .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                       values);
    return patientId;
}

void updatePatient(const db::Connection& connection, int patientId, const PatientRow& row)
{
    QStringList assignments;
    QVariantList values;
    for (const auto& [name, value] : editedColumns(row)) {
        assignments << name + QStringLiteral(" = ?");
        values << value;
    }
    connection.execute(QStringLiteral("UPDATE PatientsInfo SET %1 WHERE PatientID = ?")
                           .arg(assignments.join(QStringLiteral(", "))),
                       values << patientId);
}

} // namespace patientstore
