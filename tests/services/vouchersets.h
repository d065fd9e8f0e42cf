#pragma once

// Voucher rows for the navigator's tests: keys with gaps, and types inside and outside the
// prescription set.
#include "platform/db/connection.h"

namespace vouchersets {

// The prescription screen's base query.
inline const QString kPrescriptions =
    QStringLiteral("SELECT     *  FROM Voucher WHERE 0=0  And VoucherType IN (SELECT VoucherType "
                   "From VoucherTypeInfo)");

// The same set in words that the navigator counts in full instead of reading kept counts.
inline const QString kPrescriptionsCounted =
    QStringLiteral("SELECT * FROM Voucher WHERE (0=0) And VoucherType IN (SELECT VoucherType "
                   "From VoucherTypeInfo)");

inline void addVoucher(const db::Connection& c, int id, const QString& type)
{
    c.execute("INSERT INTO Voucher (VoucherID, VoucherNo, VoucherType) VALUES (?, ?, ?)",
              {id, type + "-" + QString::number(id), type});
}

// Keys with gaps; 115 and 130 belong to a type that the prescription set leaves out.
inline void addVouchers(const db::Connection& c)
{
    addVoucher(c, 100, "OA");
    addVoucher(c, 110, "GD");
    addVoucher(c, 115, "SI");
    addVoucher(c, 120, "OA");
    addVoucher(c, 130, "SI");
}

} // namespace vouchersets
