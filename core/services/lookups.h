#pragma once

#include "platform/db/connection.h"

#include <QObject>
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

// The products in use (not discontinued) by title, with their keys: the product pick lists.
db::Recordset ProductsInUse(const db::Connection& connection);

// A pick list filled on demand instead of with a whole table: while the user types it holds
// the first rows (by their shown text) whose shown text begins with the typed text, and when
// the program names a row by its key it holds that row. Changing the rows is silent; choosing a
// row is a change of the pick list as ever.
class TypedPickList
{
public:
    // How many rows one typed text brings into the list.
    static constexpr int kPageSize = 50;

    // Where the rows come from: fixed identifiers of the program, never data. A list whose key
    // is its shown text lists each text once.
    struct Source
    {
        QString table;
        QString shown;
        QString key;
    };

    TypedPickList(ui::DataCombo* combo, std::function<db::Connection()> connection, Source source);
    ~TypedPickList();
    TypedPickList(const TypedPickList&) = delete;
    TypedPickList& operator=(const TypedPickList&) = delete;

    // The rows whose shown text begins with text (case-blind; "%", "_" and an apostrophe are
    // letters like any other), by that text, at most kPageSize of them.
    static db::Recordset beginningWith(const db::Connection& connection, const Source& source,
                                       const QString& text);

    // Makes the row with this key the list's one row and chooses it; false (and nothing
    // changed) when no row has it.
    bool choose(const QVariant& key);
    // The same for a row already read that holds the list's shown text and key.
    void chooseRow(const db::Recordset& row);
    // Empties the list and its text.
    void clear();
    // While listing is off the list stays empty, whatever is typed: the text names no row and
    // nothing completes it. Turning it off empties the list and keeps the text.
    void setListing(bool on);

private:
    void typed(const QString& text);
    // Replaces the rows without a change of the pick list; the text stays as it is shown.
    void replaceRows(const db::Recordset& rows);

    ui::DataCombo* m_combo;
    std::function<db::Connection()> m_connection;
    Source m_source;
    QMetaObject::Connection m_typing;
    bool m_listing = true;
};

// The patient pick list: the patients by name, each chosen by its number.
class PatientPickList : public TypedPickList
{
public:
    PatientPickList(ui::DataCombo* combo, std::function<db::Connection()> connection);

    static db::Recordset namesBeginningWith(const db::Connection& connection, const QString& text);
    bool choose(qint64 patientId) { return TypedPickList::choose(patientId); }
};

// The names typed on the vouchers, each once, the name its own key.
TypedPickList::Source voucherPatientNames();

} // namespace services
