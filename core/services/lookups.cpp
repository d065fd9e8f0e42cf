/*
 * Translates between the ids and codes of the master tables, and fills combo boxes with database
 * rows that match what is being typed. The single look-ups share one path: run the query, take the
 * first value, and turn it into a number or text. In a pick list, typed text goes through typed()
 * and beginningWith() to replaceRows(), which swaps the rows without disturbing the box. A choice
 * made by the program goes through choose() and chooseRow(), which loads that one row and then
 * binds its key.
 */
#include "lookups.h"

#include "formservices.h"
#include "platform/ui/datacombo.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace services {

namespace {

// The first row's first column, or an invalid value when there is no row or it is Null.
QVariant firstValue(const db::Connection& connection, const QString& sql,
                    const QVariantList& params)
{
    const db::Recordset rs = connection.execute(sql, params);
    if (rs.recordCount() < 1)
        return {};
    return rs.value(0);
}

// A whole number that fits a 32-bit key or code; 0 for Null or anything else.
int wholeNumber(const QVariant& value)
{
    // A result of 0 covers a missing row, a Null and a stored 0 alike, so callers cannot tell
    // these apart.
    if (value.isNull())
        return 0;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    // The range is checked while the number still has 64 bits: 2147483648 gives 0 here, where
    // narrowing it first would give a wrong key.
    if (!ok || number < std::numeric_limits<qint32>::min() ||
        number > std::numeric_limits<qint32>::max())
        return 0;
    return int(number);
}

int lookUpNumber(const db::Connection& connection, const QString& sql, const QVariantList& params)
{
    return wholeNumber(firstValue(connection, sql, params));
}

QString lookUpText(const db::Connection& connection, const QString& sql, const QVariantList& params)
{
    return firstValue(connection, sql, params).toString();
}

// The columns a pick list reads: a list whose key is its shown text gives each text once.
QString selectedColumns(const TypedPickList::Source& source)
{
    return source.key == source.shown ? QStringLiteral("DISTINCT ") + source.shown
                                      : source.shown + QStringLiteral(", ") + source.key;
}

// The key differs from the shown name, so two patients with the same name stay two rows.
TypedPickList::Source patients()
{
    return {QStringLiteral("PatientsInfo"), QStringLiteral("PatientName"),
            QStringLiteral("PatientID")};
}

// Asked before each query on Employees, so that a database without this table gives 0 or an empty
// text and not a failed query.
bool hasEmployees(const db::Connection& connection)
{
    return connection.hasTable(QStringLiteral("Employees"));
}

} // namespace

int GetProductID(const db::Connection& connection, int productCode)
{
    return lookUpNumber(connection,
                        QStringLiteral("Select ProductID from ProductsInfo Where ProductCode = ?"),
                        {productCode});
}

// The code comes back as text, so an unknown product gives an empty string, although GetProductID
// takes the code as a number.
QString GetProductCode(const db::Connection& connection, int productId)
{
    return lookUpText(connection,
                      QStringLiteral("Select ProductCode from ProductsInfo Where ProductID = ?"),
                      {productId});
}

int GetProductDoseID(const db::Connection& connection, int productId)
{
    return lookUpNumber(connection,
                        QStringLiteral("Select DoseID from ProductsInfo Where ProductID = ?"),
                        {productId});
}

int GetSegmentGroupID(const db::Connection& connection, int segmentGroupCode)
{
    return lookUpNumber(
        connection,
        QStringLiteral("Select SegmentGroupID from SegmentGroupInfo Where SegmentGroupCode = ?"),
        {segmentGroupCode});
}

int GetSegmentGroupCode(const db::Connection& connection, int segmentGroupId)
{
    return lookUpNumber(
        connection,
        QStringLiteral("Select SegmentGroupCode from SegmentGroupInfo Where SegmentGroupID = ?"),
        {segmentGroupId});
}

// A segment code is looked up within its group: the same code under another group does not match.
int GetSegmentID(const db::Connection& connection, int segmentGroupId, int segmentCode)
{
    return lookUpNumber(connection,
                        QStringLiteral("Select SegmentID from SegmentInfo Where SegmentGroupID = "
                                       "? And SegmentCode = ?"),
                        {segmentGroupId, segmentCode});
}

// The group must match too: a segment id that belongs to another group gives 0.
int GetSegmentCode(const db::Connection& connection, int segmentGroupId, int segmentId)
{
    return lookUpNumber(connection,
                        QStringLiteral("Select SegmentCode from SegmentInfo Where SegmentGroupID "
                                       "= ? And SegmentID = ?"),
                        {segmentGroupId, segmentId});
}

int GetOtherDetailID(const db::Connection& connection, int otherDetailCode)
{
    return lookUpNumber(
        connection,
        QStringLiteral("Select OtherDetailID from OtherDetailInfo Where OtherDetailCode = ?"),
        {otherDetailCode});
}

int GetOtherDetailCode(const db::Connection& connection, int otherDetailId)
{
    return lookUpNumber(
        connection,
        QStringLiteral("Select OtherDetailCode from OtherDetailInfo Where OtherDetailID = ?"),
        {otherDetailId});
}

int GetDoseID(const db::Connection& connection, int doseCode)
{
    return lookUpNumber(
        connection, QStringLiteral("Select DoseID from DoseInfo Where DoseCode = ?"), {doseCode});
}

int GetDoseCode(const db::Connection& connection, int doseId)
{
    return lookUpNumber(connection,
                        QStringLiteral("Select DoseCode from DoseInfo Where DoseID = ?"), {doseId});
}

// Because the comparison is by text, "007" does not find an employee whose code is stored as the
// number 7.
int GetEmployeeID(const db::Connection& connection, const QString& employeeCode)
{
    if (!hasEmployees(connection))
        return 0;
    // The code column is compared as text on both engines, so any typed code is harmless.
    return lookUpNumber(
        connection,
        QStringLiteral(
            "Select EmployeeID from Employees Where CAST(EmployeeCode AS VARCHAR(50)) = ?"),
        {employeeCode});
}

QString GetEmployeeCode(const db::Connection& connection, int employeeId)
{
    if (!hasEmployees(connection))
        return {};
    return lookUpText(connection,
                      QStringLiteral("Select EmployeeCode from Employees Where EmployeeID = ?"),
                      {employeeId});
}

// ---- Pick lists ------------------------------------------------------------------------------

db::Recordset ProductsInUse(const db::Connection& connection)
{
    return connection.execute(
        QStringLiteral("SELECT ProductID, ProductTitle FROM ProductsInfo WHERE Discontinue = 0 "
                       "ORDER BY ") +
        connection.dialect().caseBlindOrder(QStringLiteral("ProductTitle")));
}

// ---- Pick lists filled on demand ------------------------------------------------------------

TypedPickList::TypedPickList(ui::DataCombo* combo, std::function<db::Connection()> connection,
                             Source source)
    : m_combo(combo), m_connection(std::move(connection)), m_source(std::move(source))
{
    // Only what the user types refills the list; texts the program sets keep it. A text the
    // database refuses leaves the list as it was and the typed text in the box.
    m_typing = QObject::connect(m_combo->lineEdit(), &QLineEdit::textEdited, m_combo,
                                [this](const QString& text) { guarded([&] { typed(text); }); });
}

// The typing handler holds this object, but Qt ends the connection by itself only when the combo
// or its line edit goes. A list destroyed before its combo must therefore cut the connection, or
// the next typed letter would call into a dead object.
TypedPickList::~TypedPickList()
{
    QObject::disconnect(m_typing);
}

// Gives at most kPageSize rows whose shown text begins with text, in order of that text. The
// column and table names of source go into the SQL as they stand, so they must be names fixed in
// the program; the dialect puts the values its condition needs into params.
db::Recordset TypedPickList::beginningWith(const db::Connection& connection, const Source& source,
                                           const QString& text)
{
    QVariantList params;
    const QString filter = QStringLiteral("%1 IS NOT NULL AND ").arg(source.shown) +
                           connection.dialect().beginsWith(source.shown, text, params);
    // With a key of its own, each row counts: equal names are listed once per key.
    if (source.key != source.shown)
        return connection.execute(
            QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %1 LIMIT ?")
                .arg(source.shown, source.key, source.table, filter),
            params + QVariantList{kPageSize});
    // Each name once, stepping along the index from one name to the next: as many look-ups as
    // names listed, however many rows repeat each name.
    const QString next = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 ORDER BY %1 LIMIT 1)")
                             .arg(source.shown, source.table);
    // For rows Ann, Ann, Bob the first SELECT gives Ann as 1, the next step finds the smallest
    // name above Ann, which is Bob as 2, and the step after that finds Null, which ends the
    // recursion and is dropped by the outer SELECT. The filter stands in both inner SELECTs, so
    // its parameters are passed twice, with the page size last to match the order of the question
    // marks. The result column takes the name of source.shown again because replaceRows() asks for
    // it by that name.
    return connection.execute(
        QStringLiteral("WITH RECURSIVE Names (Shown, Listed) AS (SELECT %1, 1 UNION ALL SELECT %2, "
                       "Listed + 1 FROM Names WHERE Shown IS NOT NULL AND Listed < ?) SELECT Shown "
                       "AS %3 FROM Names WHERE Shown IS NOT NULL ORDER BY Listed")
            .arg(next.arg(filter),
                 next.arg(QStringLiteral("%1 > Names.Shown AND ").arg(source.shown) + filter),
                 source.shown),
        params + params + QVariantList{kPageSize});
}

// Reads the row from the database and not from the list, which holds only one page and may lack
// the key. When no row has the key, it returns false and leaves the box and its list as they were.
bool TypedPickList::choose(const QVariant& key)
{
    const db::Recordset row = m_connection().execute(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4 LIMIT 1")
            .arg(selectedColumns(m_source), m_source.table, m_source.key, m_source.shown),
        {key});
    if (row.isEmpty())
        return false;
    chooseRow(row);
    return true;
}

void TypedPickList::chooseRow(const db::Recordset& row)
{
    // Already chosen as it stands: no change, as when the list held every row.
    const QString shown = row.text(m_source.shown);
    // The same text is not enough, since two patients can share a name: the row with this key must
    // also be the chosen one. A name changed in the database fails the text comparison and is
    // loaded afresh.
    if (m_combo->hasChosenRow() && m_combo->text() == shown &&
        m_combo->rowWithKey(row.value(m_source.key)) == m_combo->chosenRow())
        return;
    // The row must be in the list before its key is bound. Signals are blocked only inside
    // replaceRows(), so those that setBoundValue() sends still reach their listeners. Afterwards
    // the list holds just this row.
    replaceRows(row);
    m_combo->setBoundValue(row.value(m_source.key));
}

// Leaves m_listing alone: if listing is on, the next typed letter fills the list again.
void TypedPickList::clear()
{
    m_combo->clearRows();
}

// Switching off empties the list but keeps the text in the box, and typing then runs no query.
// Switching on loads nothing until the user types.
void TypedPickList::setListing(bool on)
{
    m_listing = on;
    if (!on)
        replaceRows({});
}

void TypedPickList::typed(const QString& text)
{
    // The query finishes before replaceRows() starts, so an error thrown by it reaches guarded()
    // with the old rows still in place.
    if (m_listing)
        replaceRows(beginningWith(m_connection(), m_source, text));
}

// Swaps the rows under a text that may be half typed. Text and cursor are saved first and put back
// last, so whatever setRows() does to the box, the user can type on in the middle of a word.
void TypedPickList::replaceRows(const db::Recordset& rows)
{
    QLineEdit* edit = m_combo->lineEdit();
    const QString shown = edit->text();
    const int cursor = edit->cursorPosition();
    // The pick list takes the shown text again as the typing goes on.
    const QSignalBlocker comboQuiet(m_combo);
    // Both blockers last until the end of the method, so listeners do not take the swap for a
    // change of text or choice.
    const QSignalBlocker editQuiet(edit);
    m_combo->setRows(rows, m_source.shown, m_source.key);
    edit->setText(shown);
    // This has to follow setText(), which moves the cursor to the end: with "Smith" and the cursor
    // at 2, the next letter would otherwise land after the "h".
    edit->setCursorPosition(cursor);
}

PatientPickList::PatientPickList(ui::DataCombo* combo, std::function<db::Connection()> connection)
    : TypedPickList(combo, std::move(connection), patients())
{
}

// Runs the query behind the patient box on the connection passed in, without touching a combo.
db::Recordset PatientPickList::namesBeginningWith(const db::Connection& connection,
                                                  const QString& text)
{
    return beginningWith(connection, patients(), text);
}

// Key and shown text are the same column, which makes beginningWith() step from name to name and
// choose() select DISTINCT: a name found on five rows is listed once.
TypedPickList::Source voucherPatientNames()
{
    return {QStringLiteral("Voucher"), QStringLiteral("PatientName"),
            QStringLiteral("PatientName")};
}

} // namespace services
