#pragma once

#include "platform/db/connection.h"

#include <QString>
#include <functional>

namespace ui {
class DataCombo;
}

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

// The staff register's codes and keys; a code or key that names no employee gives 0 or "".
int GetEmployeeID(const db::Connection& connection, const QString& employeeCode);
QString GetEmployeeCode(const db::Connection& connection, int employeeId);

// The patient pick list, filled on demand instead of with every patient: while the user types
// a name it holds the first patients (by name) whose name begins with the text, and when the
// program names a patient (by number, by a search list, by a save) it holds that patient.
// Changing the rows is silent; choosing a row is a change of the pick list as ever.
class PatientPickList
{
public:
    // How many names one typed text brings into the list.
    static constexpr int kPageSize = 50;

    PatientPickList(ui::DataCombo* combo, std::function<db::Connection()> connection);

    // The patients whose name begins with text (case-blind; "%", "_" and an apostrophe are
    // letters like any other), by name, at most kPageSize of them.
    static db::Recordset namesBeginningWith(const db::Connection& connection, const QString& text);

    // Makes the patient with this number the list's one row and chooses it; false (and
    // nothing changed) when no patient has it.
    bool choose(qint64 patientId);
    // Empties the list and its text.
    void clear();

private:
    void typed(const QString& text);
    // Replaces the rows without a change of the pick list; the text stays as it is shown.
    void replaceRows(const db::Recordset& rows);

    ui::DataCombo* m_combo;
    std::function<db::Connection()> m_connection;
};

} // namespace services
