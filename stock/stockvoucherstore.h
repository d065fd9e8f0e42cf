#pragma once

#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// The rows of the stock vouchers: one Voucher row under its prefix and one VoucherDetails row
// per line, each line with its product, quantity, remark and direction.
namespace stock::voucherstore {

struct VoucherRow
{
    QDate date;
    QString remarks;
    bool withAddress = false; // the stock-in voucher writes AddressID
    QVariant addressId;       // Null when no address is chosen
    // A variant's own columns by name (the program's column names, never typed text).
    QList<std::pair<QString, QVariant>> blockColumns = {};
};

struct LineRow
{
    qint64 productId = 0;
    double quantity = 0;
    QString remarks;
    QString direction; // "In" or "Out"
};

// Inserts a voucher under its number; gives its key.
qint32 insertVoucher(const db::Connection& connection, const QString& voucherNo,
                     const VoucherRow& row);
// Rewrites the date and remarks (and the address and the block's columns where the row carries
// them); the number stays.
void updateVoucher(const db::Connection& connection, qint32 voucherId, const VoucherRow& row);

// The lines a screen shows: those whose product is on record, in the order they were written.
// Columns: VoucherDetailID, VoucherID, ProductID, ProductCode, ProductTitle, Remarks, Quantity,
// InOrOut.
db::Recordset shownLines(const db::Connection& connection, qint32 voucherId);
// Deletes the lines shownLines() gives; a line whose product is gone stays.
void deleteShownLines(const db::Connection& connection, qint32 voucherId);
void insertLines(const db::Connection& connection, qint32 voucherId, const QList<LineRow>& lines);

// The rows of the voucher's print, in the design's ten columns, by line key. A variant may give
// its own expressions (over the program's own columns) for the number and remarks columns.
db::Recordset printRows(const db::Connection& connection, qint32 voucherId,
                        const QString& voucherNoExpr = QStringLiteral("Voucher.VoucherNo"),
                        const QString& remarksExpr = QStringLiteral("Voucher.Remarks"));

} // namespace stock::voucherstore
