/*
 * Writes the rows of operative vouchers to the Voucher table. Insert and update share
 * editedColumns(), so a field added there reaches both; the number and doctor are added by the
 * insert alone, and an update leaves them as they were.
 */
#include "clinic_reports/opvoucherstore.h"

#include "platform/db/rows.h"

namespace opvoucherstore {

namespace {

using Column = db::ColumnValue;

// The columns both the insert and the update write, each beside its value.
QList<Column> editedColumns(const OpVoucherRow& row)
{
    // PanelCase is stored as 1 or 0; showRow() takes any value but zero as ticked.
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
    db::insertRow(connection, QStringLiteral("Voucher"), columns);
    // The key comes from the connection's last insert, so no other insert may run on it between
    // the two lines.
    return qint32(connection.lastInsertId());
}

void updateVoucher(const db::Connection& connection, qint32 voucherId, const OpVoucherRow& row)
{
    // row.voucherNo is ignored here, so SaveUpdate() can leave it empty.
    db::updateRow(connection, QStringLiteral("Voucher"), editedColumns(row),
                  QStringLiteral("VoucherID"), voucherId);
}

} // namespace opvoucherstore
