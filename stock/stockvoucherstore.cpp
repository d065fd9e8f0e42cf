/*
 * Builds and runs the SQL for stock vouchers and their lines on the connection the caller passes
 * in; nothing is kept between calls. Insert and update take their column list from one helper, so
 * both write the same fields, and values travel as bound parameters while column names are joined
 * into the text. Reading and deleting lines share one FROM/WHERE fragment, so they pick lines by
 * the same rule. Lines need the key that inserting the voucher returns.
 */
#include "stockvoucherstore.h"

namespace stock::voucherstore {

namespace {

// The inner join drops a line whose product the view does not give. Users of this text must select
// through the alias d and bind exactly one value, the voucher key.
const QString kShownLines = QStringLiteral(
    "FROM VoucherDetails d INNER JOIN vw_ProductsInfo p ON p.ProductID = d.ProductID "
    "WHERE d.VoucherID = ?");

// The columns a row writes besides the number, with their values.
QList<std::pair<QString, QVariant>> writtenColumns(const VoucherRow& row)
{
    QList<std::pair<QString, QVariant>> columns{{QStringLiteral("VoucherDate"), row.date},
                                                {QStringLiteral("Remarks"), row.remarks}};
    // With the flag set, a null addressId is still written, so an update can clear the address;
    // without it the column is left out and an update keeps what is stored.
    if (row.withAddress)
        columns.append({QStringLiteral("AddressID"), row.addressId});
    return columns + row.blockColumns;
}

} // namespace

qint32 insertVoucher(const db::Connection& connection, const QString& voucherNo,
                     const VoucherRow& row)
{
    QStringList names{QStringLiteral("VoucherNo")};
    QVariantList values{voucherNo};
    for (const auto& [name, value] : writtenColumns(row)) {
        names << name;
        values << value;
    }
    // One mark per name: a row with an address and no block columns has four names and gives "?,
    // ?, ?, ?".
    const QStringList marks(names.size(), QStringLiteral("?"));
    connection.execute(QStringLiteral("INSERT INTO Voucher (") + names.join(QStringLiteral(", ")) +
                           QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + ')',
                       values);
    return qint32(connection.lastInsertId());
}

void updateVoucher(const db::Connection& connection, qint32 voucherId, const VoucherRow& row)
{
    QStringList assignments;
    QVariantList values;
    for (const auto& [name, value] : writtenColumns(row)) {
        assignments << name + QStringLiteral(" = ?");
        values << value;
    }
    // The key goes last because its placeholder, in the WHERE clause, follows those of the
    // assignments.
    values << voucherId;
    connection.execute(QStringLiteral("UPDATE Voucher SET ") +
                           assignments.join(QStringLiteral(", ")) +
                           QStringLiteral(" WHERE VoucherID = ?"),
                       values);
}

db::Recordset shownLines(const db::Connection& connection, qint32 voucherId)
{
    return connection.execute(
        QStringLiteral("SELECT d.VoucherDetailID, d.VoucherID, d.ProductID, p.ProductCode, "
                       "p.ProductTitle, d.Remarks, d.Quantity, d.InOrOut ") +
            kShownLines + QStringLiteral(" ORDER BY d.VoucherDetailID"),
        {voucherId});
}

void deleteShownLines(const db::Connection& connection, qint32 voucherId)
{
    // The join only serves to choose keys in the subquery, so no product row is deleted.
    connection.execute(QStringLiteral("DELETE FROM VoucherDetails WHERE VoucherDetailID IN "
                                      "(SELECT d.VoucherDetailID ") +
                           kShownLines + ')',
                       {voucherId});
}

void insertLines(const db::Connection& connection, qint32 voucherId, const QList<LineRow>& lines)
{
    for (const LineRow& line : lines)
        connection.execute(
            QStringLiteral("INSERT INTO VoucherDetails (VoucherID, ProductID, "
                           "Quantity, Remarks, InOrOut) VALUES (?, ?, ?, ?, ?)"),
            {voucherId, line.productId, line.quantity, line.remarks, line.direction});
}

db::Recordset printRows(const db::Connection& connection, qint32 voucherId,
                        const QString& voucherNoExpr, const QString& remarksExpr)
{
    // Both expressions become part of the SQL text and cannot be bound. An 'In' line of 5 gives
    // InQuantity 5 and OutQuantity 0.
    return connection.execute(
        QStringLiteral("SELECT Voucher.VoucherID, Voucher.VoucherDate, ") + voucherNoExpr +
            QStringLiteral(" AS VoucherNo, ") + remarksExpr +
            QStringLiteral(
                " AS Remarks, VoucherDetails.ProductID, ProductsInfo.ProductCode, "
                "ProductsInfo.ProductTitle, VoucherDetails.InOrOut, VoucherDetails.Quantity, "
                "VoucherDetails.Remarks AS DetailRemarks, "
                "CASE WHEN VoucherDetails.InOrOut = 'In' THEN VoucherDetails.Quantity ELSE 0 "
                "END AS InQuantity, "
                "CASE WHEN VoucherDetails.InOrOut = 'Out' THEN VoucherDetails.Quantity ELSE 0 "
                "END AS OutQuantity "
                "FROM Voucher INNER JOIN VoucherDetails ON Voucher.VoucherID = "
                "VoucherDetails.VoucherID INNER JOIN ProductsInfo ON VoucherDetails.ProductID = "
                "ProductsInfo.ProductID WHERE Voucher.VoucherID = ? "
                "ORDER BY VoucherDetails.VoucherDetailID"),
        {voucherId});
}

} // namespace stock::voucherstore
