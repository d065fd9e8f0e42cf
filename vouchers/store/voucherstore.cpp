/*
 * Turns a filled voucher row into SQL on the connection the caller passes in. For an insert or
 * update, each column name the caller lists is looked up in one table of name and member pairs,
 * and the resulting name and value pairs go to the shared row helpers. Detail lines are written
 * one at a time under an existing VoucherID, so a new voucher has to be inserted before its lines.
 */
#include "voucherstore.h"

#include "platform/db/rows.h"

#include <stdexcept>

namespace vouchers::store {

namespace {

// The columns a screen may write, each with its member.
constexpr std::pair<const char*, QVariant VoucherRow::*> kColumns[] = {
    {"VoucherNo", &VoucherRow::VoucherNo},
    {"VoucherDate", &VoucherRow::VoucherDate},
    {"injuryDate", &VoucherRow::injuryDate},
    {"VoucherType", &VoucherRow::VoucherType},
    {"AddressID", &VoucherRow::AddressID},
    {"PatientID", &VoucherRow::PatientID},
    {"Amount", &VoucherRow::Amount},
    {"Revisit", &VoucherRow::Revisit},
    {"PanelCase", &VoucherRow::PanelCase},
    {"PhysioCharges", &VoucherRow::PhysioCharges},
    {"POPCharges", &VoucherRow::POPCharges},
    {"DressingCharges", &VoucherRow::DressingCharges},
    {"Remarks", &VoucherRow::Remarks},
    {"Examination", &VoucherRow::Examination},
    {"Diagnosis", &VoucherRow::Diagnosis},
    {"DoctorID", &VoucherRow::DoctorID},
    {"Weight", &VoucherRow::Weight},
    {"Height", &VoucherRow::Height},
    {"BMI", &VoucherRow::BMI},
    {"Waist", &VoucherRow::Waist},
    {"Hip", &VoucherRow::Hip},
    {"WHRatio", &VoucherRow::WHRatio},
    {"BP", &VoucherRow::BP},
    {"Occupation", &VoucherRow::Occupation},
    {"Smoking", &VoucherRow::Smoking},
};

// The chosen columns with their values, in their order.
QList<db::ColumnValue> chosenColumns(const VoucherRow& row, const QStringList& columns)
{
    QList<db::ColumnValue> values;
    for (const QString& column : columns)
        values.append({column, row.value(column)});
    return values;
}

} // namespace

// Scans the table from the top and compares case-sensitively: "injuryDate" is found, "InjuryDate"
// throws. The reference points into this row and must not outlive it.
const QVariant& VoucherRow::value(const QString& column) const
{
    for (const auto& [name, member] : kColumns)
        if (column == QLatin1String(name))
            return this->*member;
    throw std::invalid_argument("Voucher has no column " + column.toStdString());
}

qint32 insertVoucher(const db::Connection& connection, const VoucherRow& row,
                     const QStringList& columns)
{
    // The column list is built before the insert runs, so an unknown name throws with nothing
    // written.
    db::insertRow(connection, QStringLiteral("Voucher"), chosenColumns(row, columns));
    // Read straight after the insert on the same connection, since another insert in between would
    // change the id.
    return qint32(connection.lastInsertId());
}

void updateVoucher(const db::Connection& connection, qint32 voucherId, const VoucherRow& row,
                   const QStringList& columns)
{
    // A listed column is written even if its member was never set, so list only columns the row
    // fills.
    db::updateRow(connection, QStringLiteral("Voucher"), chosenColumns(row, columns),
                  QStringLiteral("VoucherID"), voucherId);
}

void deleteVoucher(const db::Connection& connection, qint32 voucherId)
{
    // Lines go first, so none is left pointing at a deleted voucher.
    connection.execute(QStringLiteral("DELETE FROM VoucherDetails WHERE VoucherID = ?"),
                       {voucherId});
    connection.execute(QStringLiteral("DELETE FROM Voucher WHERE VoucherID = ?"), {voucherId});
}

void insertLine(const db::Connection& connection, qint32 voucherId, const DetailLine& line)
{
    // Values bind by position: keep the nine columns, placeholders and values in the same order.
    connection.execute(QStringLiteral("INSERT INTO VoucherDetails (VoucherID, OtherDetailID, "
                                      "PatientValue, SegmentID, ProductID, DoseID, Quantity, "
                                      "InOrOut, Type) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {voucherId, line.OtherDetailID, line.PatientValue, line.SegmentID,
                        line.ProductID, line.DoseID, line.Quantity, QStringLiteral("Out"),
                        line.Type});
}

} // namespace vouchers::store
