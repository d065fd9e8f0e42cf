#pragma once

#include "platform/db/connection.h"

// The rows of the patient-entry voucher's two prints, one per line in the order the lines were
// written.
namespace clinic_reports::patiententrystore {

// "Style-1", the prescription form: the voucher with its patient, city, address, diagnosis and
// each line's product; a voucher missing any of those rows gives none.
db::Recordset prescriptionFormRows(const db::Connection& connection, qint32 voucherId);
// "Style-2", the stock voucher design: the number followed by " / " and the OP number, and the
// remarks led by the patient's name, age and sex.
db::Recordset stockVoucherRows(const db::Connection& connection, qint32 voucherId);

} // namespace clinic_reports::patiententrystore
