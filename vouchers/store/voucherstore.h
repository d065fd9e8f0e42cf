#pragma once

#include "platform/db/connection.h"

#include <QStringList>
#include <QVariant>

namespace vouchers::store {

// One Voucher row as a screen fills it. A screen chooses the columns it writes: a column it
// leaves out keeps its stored value on update (a screen never rewrites what it does not show)
// and its default on insert. Members are bound to their columns by name.
struct VoucherRow
{
    QVariant VoucherNo;
    QVariant VoucherDate;
    QVariant injuryDate;
    QVariant VoucherType;
    QVariant AddressID;
    QVariant PatientID;
    QVariant Amount;
    QVariant Revisit;
    QVariant PanelCase;
    QVariant PhysioCharges;
    QVariant POPCharges;
    QVariant DressingCharges;
    QVariant Remarks;
    QVariant Examination;
    QVariant Diagnosis;
    QVariant DoctorID;
    QVariant Weight;
    QVariant Height;
    QVariant BMI;
    QVariant Waist;
    QVariant Hip;
    QVariant WHRatio;
    QVariant BP;
    QVariant Occupation;
    QVariant Smoking;

    // The member bound to a column; an unknown column is a program error and throws.
    const QVariant& value(const QString& column) const;
};

// Inserts the row's chosen columns; gives the new VoucherID.
qint32 insertVoucher(const db::Connection& connection, const VoucherRow& row,
                     const QStringList& columns);
// Writes the row's chosen columns into the voucher with the key.
void updateVoucher(const db::Connection& connection, qint32 voucherId, const VoucherRow& row,
                   const QStringList& columns);
// Deletes the voucher with its lines.
void deleteVoucher(const db::Connection& connection, qint32 voucherId);

// One VoucherDetails line of a voucher; columns a kind of line does not use stay Null.
struct DetailLine
{
    QString Type;
    QVariant OtherDetailID;
    QVariant PatientValue;
    QVariant SegmentID;
    QVariant ProductID;
    QVariant DoseID;
    QVariant Quantity;
};

// Writes one line of the voucher, going out ("Out").
void insertLine(const db::Connection& connection, qint32 voucherId, const DetailLine& line);

} // namespace vouchers::store
