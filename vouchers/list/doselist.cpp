#include "doselist.h"

#include "vouchers/common/urdutext.h"

#include <QSet>

namespace vouchers {

namespace {

// The entries: the product's dose segments, or with no product every segment, titled Urdu
// first as on the prints.
QList<DoseEntry> doseEntries(const db::Connection& connection, qint32 productId)
{
    QString sql =
        QStringLiteral("SELECT SegmentID, ") +
        urduOrEnglish(QStringLiteral("SegmentTitleUrdu"), QStringLiteral("SegmentTitle")) +
        QStringLiteral(" AS Title FROM SegmentInfo WHERE Discontinue = 0");
    QVariantList params;
    if (productId > 0) {
        sql += QStringLiteral(" AND SegmentGroupID IN "
                              "(SELECT SegmentGroupID FROM ProductsInfo WHERE ProductID = ?)");
        params << productId;
    }
    db::Recordset rows = connection.execute(sql + QStringLiteral(" ORDER BY SegmentID"), params);
    QList<DoseEntry> entries;
    for (; !rows.eof(); rows.moveNext())
        entries.append({qint32(rows.integer(QStringLiteral("SegmentID"))),
                        rows.text(QStringLiteral("Title"))});
    return entries;
}

// The doses given with the product (with no product, any dose given), on the patient's
// newest voucher when a patient is chosen; each read once.
QSet<qint32> givenDoses(const db::Connection& connection, qint32 productId,
                        std::optional<qint32> patientId)
{
    QString sql = QStringLiteral("SELECT DISTINCT SegmentID FROM VoucherDetails "
                                 "WHERE SegmentID IS NOT NULL");
    QVariantList params;
    if (productId > 0) {
        sql += QStringLiteral(" AND ProductID = ?");
        params << productId;
    }
    if (patientId) {
        sql += QStringLiteral(
            " AND VoucherID = (SELECT MAX(VoucherID) FROM Voucher WHERE PatientID = ?)");
        params << *patientId;
    }
    db::Recordset rows = connection.execute(sql, params);
    QSet<qint32> doses;
    for (; !rows.eof(); rows.moveNext())
        doses.insert(qint32(rows.integer(QStringLiteral("SegmentID"))));
    return doses;
}

} // namespace

DoseList ProductDoseList(const db::Connection& connection, qint32 productId,
                         std::optional<qint32> patientId)
{
    DoseList list;
    list.entries = doseEntries(connection, productId);
    if (list.entries.isEmpty())
        return list;
    const QSet<qint32> given = givenDoses(connection, productId, patientId);
    for (const DoseEntry& entry : list.entries)
        if (given.contains(entry.segmentId))
            list.ticked.append(entry.segmentId);
    return list;
}

} // namespace vouchers
