/*
 * Reads the rows for printing one voucher, in two shapes. The first function runs its own joined
 * SELECT; the second only builds the SQL expressions for the number and the remarks, and leaves
 * the query to the stock module's printRows. Both take the voucher's ID and keep no state.
 */
#include "patiententrystore.h"

#include "stock/stockvoucherstore.h"

#include <QStringList>

namespace clinic_reports::patiententrystore {

db::Recordset prescriptionFormRows(const db::Connection& connection, qint32 voucherId)
{
    // The voucher's own columns repeat on every detail row. The alias DetailRemarks keeps a line's
    // remarks apart from Voucher.Remarks, which would otherwise have the same column name.
    return connection.execute(
        QStringLiteral(
            "SELECT Voucher.VoucherID, Voucher.VoucherDate, Voucher.VoucherNo, Voucher.Remarks, "
            "Voucher.OpNo, CityInfo.CityName, Voucher.PatientName, Voucher.Age, Voucher.Gender, "
            "AddressInfo.Address, Voucher.FamilyNo, Voucher.NICNo, DiagnosisInfo.Diagnosis, "
            "vw_ProductsInfo.ProductTitle, VoucherDetails.Quantity, "
            "VoucherDetails.Remarks AS DetailRemarks "
            "FROM Voucher INNER JOIN VoucherDetails ON Voucher.VoucherID = "
            "VoucherDetails.VoucherID "
            "INNER JOIN DiagnosisInfo ON Voucher.DiagnosisID = DiagnosisInfo.DiagnosisID "
            "INNER JOIN CityInfo ON Voucher.CityID = CityInfo.CityID "
            "INNER JOIN AddressInfo ON Voucher.AddressID = AddressInfo.AddressID "
            "INNER JOIN vw_ProductsInfo ON VoucherDetails.ProductID = vw_ProductsInfo.ProductID "
            "WHERE Voucher.VoucherID = ? ORDER BY VoucherDetails.VoucherDetailID"),
        {voucherId});
}

db::Recordset stockVoucherRows(const db::Connection& connection, qint32 voucherId)
{
    const db::Dialect& sql = connection.dialect();
    // These are SQL expressions, not values, so literal text needs its inner single quotes.
    // Voucher PE-12 with OP number 345 reads PE-12 / 345.
    const QString voucherNo =
        sql.concat({QStringLiteral("Voucher.VoucherNo"), QStringLiteral("' / '"),
                    sql.numberText(QStringLiteral("Voucher.OpNo"))});
    // Age is turned into text before joining, and the dialect supplies the syntax for both steps.
    // The result reads like: NAME, Age : 30, Sex : M, REMARKS.
    const QString remarks =
        sql.concat({QStringLiteral("Voucher.PatientName"), QStringLiteral("', Age : '"),
                    sql.numberText(QStringLiteral("Voucher.Age")), QStringLiteral("', Sex : '"),
                    QStringLiteral("Voucher.Gender"), QStringLiteral("', '"),
                    QStringLiteral("Voucher.Remarks")});
    return stock::voucherstore::printRows(connection, voucherId, voucherNo, remarks);
}

} // namespace clinic_reports::patiententrystore
