#pragma once

#include "platform/db/connection.h"

namespace numbering {

// The shared numbering rules: the highest existing value plus one, 1 when there is none.
// Nothing is reserved: two workstations may compute the same value, and the save that
// writes it checks again where a rule asks for it.

// The next code of a register; table and codeColumn are fixed names of the program.
int nextCode(const db::Connection& connection, const QString& table, const QString& codeColumn);

// The next segment code within a segment group; over the whole table when the group is 0.
int nextSegmentCode(const db::Connection& connection, int segmentGroupId);

// The next patient number.
int nextPatientId(const db::Connection& connection);

// The next voucher number under a two-character prefix (the number is the text after
// "XX-"); over every voucher when the prefix is empty. A stored number whose number part is
// not a whole number is skipped.
qint64 nextVoucherNo(const db::Connection& connection, const QString& prefix);

} // namespace numbering
