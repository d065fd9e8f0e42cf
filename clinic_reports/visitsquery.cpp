#include "visitsquery.h"

#include <QStringList>
#include <algorithm>

namespace clinic_reports {

namespace {

// Rows of a stream's first slice at most, so that the first page shows soon.
constexpr int kFirstSlice = 200;

// The visit columns that most styles begin with.
const QString kVisit =
    QStringLiteral("Voucher.VoucherID, Voucher.VoucherDate, Voucher.VoucherNo, Voucher.PatientID, "
                   "PatientsInfo.PatientName");

// The patient's name, phone number and address; a missing part joins as an empty text, so
// that a patient without a phone number is still listed by name.
QString nameWithContact(const db::Dialect& dialect)
{
    return dialect.concat(
               {QStringLiteral("COALESCE(PatientsInfo.PatientName, '')"), QStringLiteral("', '"),
                QStringLiteral("COALESCE(PatientsInfo.PhoneNo, '')"), QStringLiteral("', '"),
                QStringLiteral("COALESCE(PatientsInfo.Address, '')")}) +
           QStringLiteral(" AS PatientName");
}

QString columns(VisitStyle style, const db::Dialect& dialect)
{
    switch (style) {
    case VisitStyle::Visits:
        return kVisit + QStringLiteral(", Voucher.Remarks, PatientsInfo.Age, Voucher.Amount");
    case VisitStyle::Operative:
        return kVisit + QStringLiteral(", Voucher.Remarks, PatientsInfo.Age, Voucher.SurgeonFee, "
                                       "Voucher.AssistantFee, Voucher.VisitFee, "
                                       "Voucher.AnesthetistFee, Voucher.OTCharges");
    case VisitStyle::Physio:
        // The design's eighth column is named Amount.
        return kVisit + QStringLiteral(
                            ", Voucher.Remarks, PatientsInfo.Age, Voucher.PhysioCharges AS Amount");
    case VisitStyle::PopDressing:
        return kVisit +
               QStringLiteral(", PatientsInfo.Age, Voucher.POPCharges, Voucher.DressingCharges");
    case VisitStyle::RevisitsDue:
        return QStringLiteral("Voucher.PatientID, ") + nameWithContact(dialect) +
               QStringLiteral(", PatientsInfo.Age, Voucher.Revisit, Voucher.VoucherDate");
    case VisitStyle::Visitors:
        return nameWithContact(dialect) + QStringLiteral(", Voucher.Revisit");
    case VisitStyle::VitalSigns:
        return kVisit +
               QStringLiteral(", PatientsInfo.Age, "
                              "CASE WHEN PatientsInfo.Gender = 0 THEN 'Male' ELSE 'Female' END "
                              "AS Gender, Voucher.Weight, Voucher.Height, Voucher.BMI, "
                              "Voucher.Waist, Voucher.Hip, Voucher.WHRatio, Voucher.BP, "
                              "Voucher.Remarks, Voucher.Examination, Voucher.Diagnosis");
    }
    return {};
}

// Which vouchers a style reads at all.
QString kindCondition(VisitStyle style, const db::Dialect& dialect, QVariantList& params)
{
    switch (style) {
    case VisitStyle::Operative:
        // Operative vouchers are numbered "OT-n"; a prescription type ending in "OT" is not one.
        params << db::Dialect::likePrefixValue(QStringLiteral("OT-"));
        return dialect.likePrefix(QStringLiteral("Voucher.VoucherNo"));
    case VisitStyle::VitalSigns:
        return QStringLiteral("0 = 0");
    default:
        return QStringLiteral("Voucher.VoucherType IN "
                              "(SELECT VoucherType FROM VoucherTypeInfo WHERE Discontinue = 0)");
    }
}

// The style's own condition, after the filters.
QString styleCondition(const VisitFilter& filter, const db::Dialect& dialect, QVariantList& params)
{
    switch (filter.style) {
    case VisitStyle::Physio:
        return QStringLiteral(" AND Voucher.PhysioCharges <> 0");
    case VisitStyle::PopDressing:
        return QStringLiteral(" AND (Voucher.POPCharges <> 0 OR Voucher.DressingCharges <> 0)");
    case VisitStyle::RevisitsDue:
        // A visit date plus a fractional number of days has a time of day and so never falls
        // on the To date: only whole revisit days are due.
        params << filter.to;
        return QStringLiteral(
                   " AND Voucher.Revisit > 0 AND Voucher.Revisit = ROUND(Voucher.Revisit)"
                   " AND ") +
               dialect.addDays(QStringLiteral("Voucher.VoucherDate"),
                               QStringLiteral("Voucher.Revisit")) +
               QStringLiteral(" = ?");
    default:
        return {};
    }
}

} // namespace

namespace {

// The statement of one style without its order, and its bound values.
struct Query
{
    QString sql;
    QVariantList params;
};

// from: the first date (or date and time) to list; the filter's From unless given.
Query visitQuery(const db::Dialect& dialect, const VisitFilter& filter,
                 const QString& extraColumns = {}, const QVariant& from = {})
{
    Query query;
    QString& sql = query.sql;
    QVariantList& params = query.params;
    sql = QStringLiteral("SELECT ") + columns(filter.style, dialect) + extraColumns +
          QStringLiteral(" FROM Voucher INNER JOIN PatientsInfo "
                         "ON Voucher.PatientID = PatientsInfo.PatientID WHERE ") +
          kindCondition(filter.style, dialect, params);
    const auto narrow = [&](const char* condition, const QVariant& value) {
        sql += QStringLiteral(" AND ") + QLatin1String(condition);
        params << value;
    };
    if (filter.address)
        narrow("Voucher.AddressID = ?", *filter.address);
    // The operative style ignores the voucher type: operative vouchers have none.
    if (filter.voucherType && filter.style != VisitStyle::Operative)
        narrow("Voucher.VoucherType = ?", *filter.voucherType);
    if (filter.patient)
        narrow("Voucher.PatientID = ?", *filter.patient);
    narrow("Voucher.VoucherDate >= ?", from.isValid() ? from : QVariant(filter.from));
    narrow("Voucher.VoucherDate <= ?", filter.to);
    if (filter.panel != PanelFilter::All)
        narrow("Voucher.PanelCase = ?", filter.panel == PanelFilter::PanelCase ? 1 : 0);
    if (filter.sex != SexFilter::All)
        narrow("PatientsInfo.Gender = ?", filter.sex == SexFilter::Male ? 0 : 1);
    sql += styleCondition(filter, dialect, params);
    return query;
}

// The designs list the rows as they come.
const QString kOrder = QStringLiteral(" ORDER BY Voucher.VoucherDate, Voucher.VoucherID");

} // namespace

db::Recordset visitRows(const db::Connection& db, const VisitFilter& filter)
{
    const Query query = visitQuery(db.dialect(), filter);
    return db.execute(query.sql + kOrder, query.params);
}

report::RowStream visitRowStream(const db::Connection& db, const VisitFilter& filter, int slice)
{
    // Each slice goes on after the last row of the one before in the report's own order, so
    // that no row is read twice or passed over however many visits share a date. Its first
    // date is the one the slice before ended on: the date index then starts there, where a
    // second lower bound beside From would have it read every earlier row again. The order's
    // keys come along under names of their own, since not every style lists them.
    const QString keys =
        QStringLiteral(", Voucher.VoucherDate AS SliceDate, Voucher.VoucherID AS SliceID");
    const QString limit = kOrder + QStringLiteral(" LIMIT ?");
    return [db, filter, slice, keys, limit]() -> report::RowReader {
        struct Position
        {
            QVariant date, id;
            bool done = false;
        };
        auto at = std::make_shared<Position>();
        return [db, filter, slice, keys, limit, at]() -> db::Recordset {
            if (at->done)
                return {};
            Query query = visitQuery(db.dialect(), filter, keys, at->date);
            if (at->id.isValid()) {
                query.sql +=
                    QStringLiteral(" AND (Voucher.VoucherDate > ? OR Voucher.VoucherID > ?)");
                query.params << at->date << at->id;
            }
            const int rowsWanted = at->id.isValid() ? slice : std::min(slice, kFirstSlice);
            query.params << rowsWanted;
            db::Recordset rows = db.execute(query.sql + limit, query.params);
            at->done = rows.recordCount() < rowsWanted;
            if (!rows.isEmpty()) {
                rows.moveLast();
                at->date = rows.value(QStringLiteral("SliceDate"));
                at->id = rows.value(QStringLiteral("SliceID"));
                rows.moveFirst();
            }
            return rows;
        };
    };
}

} // namespace clinic_reports
