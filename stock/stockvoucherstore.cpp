#include "stockvoucherstore.h"

namespace stock::voucherstore {

namespace {

const QString kShownLines = QStringLiteral(
    "FROM VoucherDetails d INNER JOIN vw_ProductsInfo p ON p.ProductID = d.ProductID "
    "WHERE d.VoucherID = ?");

} // namespace

qint32 insertVoucher(const db::Connection& connection, const QString& voucherNo,
                     const VoucherRow& row)
{
    if (row.withAddress)
        connection.execute(QStringLiteral("INSERT INTO Voucher (VoucherDate, VoucherNo, Remarks, "
                                          "AddressID) VALUES (?, ?, ?, ?)"),
                           {row.date, voucherNo, row.remarks, row.addressId});
    else
        connection.execute(
            QStringLiteral(
                "INSERT INTO Voucher (VoucherDate, VoucherNo, Remarks) VALUES (?, ?, ?)"),
            {row.date, voucherNo, row.remarks});
    return qint32(connection.lastInsertId());
}

void updateVoucher(const db::Connection& connection, qint32 voucherId, const VoucherRow& row)
{
    if (row.withAddress)
        connection.execute(QStringLiteral("UPDATE Voucher SET VoucherDate = ?, Remarks = ?, "
                                          "AddressID = ? WHERE VoucherID = ?"),
                           {row.date, row.remarks, row.addressId, voucherId});
    else
        connection.execute(
            QStringLiteral("UPDATE Voucher SET VoucherDate = ?, Remarks = ? WHERE VoucherID = ?"),
            {row.date, row.remarks, voucherId});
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

db::Recordset printRows(const db::Connection& connection, qint32 voucherId)
{
    return connection.execute(
        QStringLiteral(
            "SELECT Voucher.VoucherID, Voucher.VoucherDate, Voucher.VoucherNo, Voucher.Remarks, "
            "VoucherDetails.ProductID, ProductsInfo.ProductCode, ProductsInfo.ProductTitle, "
            "VoucherDetails.InOrOut, VoucherDetails.Quantity, "
            "VoucherDetails.Remarks AS DetailRemarks "
            "FROM Voucher INNER JOIN VoucherDetails ON Voucher.VoucherID = "
            "VoucherDetails.VoucherID INNER JOIN ProductsInfo ON VoucherDetails.ProductID = "
            "ProductsInfo.ProductID WHERE Voucher.VoucherID = ? "
            "ORDER BY VoucherDetails.VoucherDetailID"),
        {voucherId});
}

} // namespace stock::voucherstore
