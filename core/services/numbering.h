#pragma once

#include "platform/db/connection.h"

#include <functional>

namespace numbering {

// The shared numbering rules: the highest existing value plus one, 1 when there is none.
//
// A value read to be shown when an entry starts reserves nothing. The save takes its value
// again inside its transaction through take...(): that holds the sequence, so that writers of
// the same sequence on other workstations wait until this transaction ends, and then reads the
// next free value. A unique index on every numbered column is the last guard; a save that
// still meets it runs again through writeRetrying() and takes the next value.

// The next code of a register; table and codeColumn are fixed names of the program.
int nextCode(const db::Connection& connection, const QString& table, const QString& codeColumn);

// The next segment code within a segment group; over the whole table when the group is 0.
int nextSegmentCode(const db::Connection& connection, int segmentGroupId);

// The next patient number.
int nextPatientId(const db::Connection& connection);

// The next voucher number under a prefix: the number is the text after the prefix and its
// hyphen, whatever the prefix's length, and prefixes compare case-blind. Over every voucher
// when the prefix is empty. A stored number whose number part is not a whole number is skipped.
qint64 nextVoucherNo(const db::Connection& connection, const QString& prefix);

// The condition that picks the vouchers numbered under a prefix (the text before the number's
// hyphen, case-blind), served by the numbering index; bind the prefix in upper case.
QString voucherPrefixCondition(db::Engine engine);

// ---- Inside a save's transaction -----------------------------------------------------------

// Makes the open transaction the only writer of the named sequence until it ends. A register's
// sequence is named by codeSequence(); the others are held by the take...() functions.
void holdSequence(const db::Connection& connection, const QString& sequence);

// The names of the voucher numbers' sequence under a prefix and of the patient numbers'.
QString voucherSequence(const QString& prefix);
QString patientSequence();

// The key of a sequence's lock on the server, as the server's list of locks shows it.
qint64 sequenceLockKey(const QString& sequence);

// The name of a register's code sequence; scope names the group where codes run per group.
QString codeSequence(const QString& table, const QString& codeColumn,
                     const QVariantList& scope = {});

// The number a new voucher is stored under: shown when no voucher of the prefix holds it,
// else the next free number. Holds the prefix's sequence.
qint64 takeVoucherNo(const db::Connection& connection, const QString& prefix, qint64 shown);

// The number a new patient is stored under. Holds the patients' sequence.
int takePatientId(const db::Connection& connection);

// The code a new row of a register is stored under: shown when no row holds it, else the next
// code (nextCode()). Where codes run per group, scope is the register's condition on its group
// column (" AND SegmentGroupID = ?") and scopeParams the group; both empty otherwise. Holds the
// register's sequence (codeSequence() of the same table, column and group).
int takeCode(const db::Connection& connection, const QString& table, const QString& codeColumn,
             int shown, const QString& scope = {}, const QVariantList& scopeParams = {});

// Runs write in one transaction. When it meets a unique key that another workstation took
// meanwhile, the transaction is rolled back and write runs again from the start in a new one,
// where it takes the next free number; after a few such rounds the last failure is thrown.
// Any other failure rolls back and is thrown. Returns how many times write ran again.
int writeRetrying(db::Connection connection,
                  const std::function<void(const db::Connection&)>& write);

} // namespace numbering
