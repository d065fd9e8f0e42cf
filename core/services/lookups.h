#pragma once

#include "platform/db/connection.h"

#include <QString>

namespace services {

// Code and key look-ups of the registers: one query each, no cache. A code or key that
// matches no row (or whose result column is Null) gives 0, or an empty text for the two
// text results. When a code occurs twice, the first row the database returns wins.
// Discontinued rows are found like any other.

int GetProductID(const db::Connection& connection, int productCode);
QString GetProductCode(const db::Connection& connection, int productId);
// The product's default dose.
int GetProductDoseID(const db::Connection& connection, int productId);

int GetSegmentGroupID(const db::Connection& connection, int segmentGroupCode);
int GetSegmentGroupCode(const db::Connection& connection, int segmentGroupId);

// A segment code is unique only within its segment group.
int GetSegmentID(const db::Connection& connection, int segmentGroupId, int segmentCode);
int GetSegmentCode(const db::Connection& connection, int segmentGroupId, int segmentId);

int GetOtherDetailID(const db::Connection& connection, int otherDetailCode);
int GetOtherDetailCode(const db::Connection& connection, int otherDetailId);

int GetDoseID(const db::Connection& connection, int doseCode);
int GetDoseCode(const db::Connection& connection, int doseId);

// The staff register is optional: a database without the Employees table finds nothing.
int GetEmployeeID(const db::Connection& connection, const QString& employeeCode);
QString GetEmployeeCode(const db::Connection& connection, int employeeId);

} // namespace services
