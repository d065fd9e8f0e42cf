#include "clinic_reports/opvoucherstore.h"

#include <QStringList>
#include <utility>

namespace opvoucherstore {

namespace {

using Column = std::pair<QString, QVariant>;

// The columns both the insert and the update write, each beside its value.
QList<Column> editedColumns(const OpVoucherRow& row)
{
    return {{QStringLiteral("VoucherDate"), row.voucherDate},
            {QStringLiteral("injuryDate"), row.injuryDate},
            {QStringLiteral("AddressID"), row.addressId},
            {QStringLiteral("PatientID"), row.patientId},
            {QStringLiteral("SurgeonFee"), row.surgeonFee},
            {QStringLiteral("AssistantFee"), row.assistantFee},
            {QStringLiteral("VisitFee"), row.visitFee},
            {QStringLiteral("AnesthetistFee"), row.anesthetistFee},
            {QStringLiteral("OTCharges"), row.otCharges},
            {QStringLiteral("PanelCase"), row.panelCase ? 1 : 0},
            {QStringLiteral("Remarks"), row.remarks},
            {QStringLiteral("Examination"), row.examination},
            {QStringLiteral("Diagnosis"), row.diagnosis}};
}

} // namespace

qint32 insertVoucher(const db::Connection& connection, const OpVoucherRow& row)
{
    // DoctorID 1 is the letterhead doctor, whose letterhead the print carries.
    const QList<Column> columns = QList<Column>{{QStringLiteral("VoucherNo"), row.voucherNo}} +
                                  editedColumns(row) +
                                  QList<Column>{{QStringLiteral("DoctorID"), 1}};
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const auto& [name, value] : columns) {
        names << name;
        marks << QStringLiteral("?");
        values << value;
    }
    connection.execute(QStringLiteral("INSERT INTO Voucher (%1) VALUES (%2)")
                           .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                       values);
    return qint32(connection.lastInsertId());
}

void updateVoucher(const db::Connection& connection, qint32 voucherId, const OpVoucherRow& row)
{
    QStringList assignments;
    QVariantList values;
    for (const auto& [name, value] : editedColumns(row)) {
        assignments << name + QStringLiteral(" = ?");
        values << value;
    }
    connection.execute(QStringLiteral("UPDATE Voucher SET %1 WHERE VoucherID = ?")
                           .arg(assignments.join(QStringLiteral(", "))),
                       values << voucherId);
}

} // namespace opvoucherstore
