#pragma once

#include "platform/db/connection.h"

#include <QDate>
#include <QString>

// The Voucher rows of the operative voucher screen: one row per operation, numbered "OT-" and
// a whole number, without lines.
namespace opvoucherstore {

// The number prefix of an operative voucher, before its hyphen.
inline const QString kPrefix = QStringLiteral("OT");

// What the screen edits of an operative voucher, as it is stored.
struct OpVoucherRow
{
    QString voucherNo; // "OT-" and the number; written when the voucher is inserted only
    QDate voucherDate;
    QDate injuryDate;
    qint64 addressId = 0;
    qint64 patientId = 0;
    double surgeonFee = 0;
    double assistantFee = 0;
    double visitFee = 0;
    double anesthetistFee = 0;
    double otCharges = 0;
    bool panelCase = false;
    QString remarks;
    QString examination;
    QString diagnosis;
};

// Inserts the voucher under the letterhead doctor; returns its key.
qint32 insertVoucher(const db::Connection& connection, const OpVoucherRow& row);

// Rewrites the edited columns of the voucher with the key; its number and doctor stay.
void updateVoucher(const db::Connection& connection, qint32 voucherId, const OpVoucherRow& row);

} // namespace opvoucherstore
