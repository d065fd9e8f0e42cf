#include "surveillancesql.h"

#include <QStringList>

namespace clinic_reports {

namespace {

// The filter conditions, the same on every statement of the family and always in this order.
QString conditions(const SurveillanceFilter& f, QVariantList& params)
{
    QString sql;
    const auto add = [&](const char* condition, const QVariant& value) {
        sql += QLatin1String(condition);
        params << value;
    };
    if (f.department)
        add(" AND Voucher.DepartmentID = ?", *f.department);
    if (f.city)
        add(" AND Voucher.CityID = ?", *f.city);
    if (f.address)
        add(" AND Voucher.AddressID = ?", *f.address);
    if (f.diagnosis)
        add(" AND Voucher.DiagnosisID = ?", *f.diagnosis);
    if (f.product)
        add(" AND VoucherDetails.ProductID = ?", *f.product);
    if (f.patient)
        add(" AND Voucher.PatientName = ?", *f.patient);
    sql += QStringLiteral(" AND Voucher.VoucherDate BETWEEN ? AND ?");
    params << f.from << f.to;
    if (!f.gender.isEmpty())
        add(" AND Voucher.Gender = ?", f.gender);
    if (f.familyNo)
        add(" AND Voucher.FamilyNo = ?", *f.familyNo);
    return sql;
}

// Only a patient-entry voucher carries the name typed on it; vouchers of other kinds
// (prescriptions, stock) name no patient here and are no one's entry or visit.
const QString kNamesPatient = QStringLiteral(" WHERE Voucher.PatientName IS NOT NULL");

struct Band
{
    QString column;
    QString condition;
};

// Every diagnosis with the counts of its filtered vouchers in each band, counted in one
// grouped pass over Voucher; fixedColumns follow the bands in the select list.
Statement bandCounts(const SurveillanceFilter& f, bool showAll, const QList<Band>& bands,
                     const QString& fixedColumns)
{
    QStringList counts, columns;
    for (const Band& band : bands) {
        counts << QStringLiteral("SUM(CASE WHEN %1 THEN 1 ELSE 0 END) AS %2")
                      .arg(band.condition, band.column);
        columns << QStringLiteral("CAST(COALESCE(c.%1, 0) AS INTEGER) AS %1").arg(band.column);
    }
    Statement s;
    s.sql = QStringLiteral("SELECT DiagnosisInfo.DiagnosisID, DiagnosisInfo.Diagnosis, ") +
            columns.join(QStringLiteral(", ")) + fixedColumns +
            QStringLiteral(" FROM DiagnosisInfo LEFT OUTER JOIN (SELECT Voucher.DiagnosisID, ") +
            counts.join(QStringLiteral(", ")) + QStringLiteral(" FROM Voucher WHERE 0 = 0") +
            conditions(f, s.params) +
            QStringLiteral(" GROUP BY Voucher.DiagnosisID) c"
                           " ON c.DiagnosisID = DiagnosisInfo.DiagnosisID WHERE 0 = 0");
    if (f.diagnosis) {
        s.sql += QStringLiteral(" AND DiagnosisInfo.DiagnosisID = ?");
        s.params << *f.diagnosis;
    } else if (!showAll) {
        // The grouped pass has a row for exactly the diagnoses of the filtered vouchers.
        s.sql += QStringLiteral(" AND c.DiagnosisID IS NOT NULL");
    }
    s.sql += QStringLiteral(" ORDER BY DiagnosisInfo.Diagnosis, DiagnosisInfo.DiagnosisID");
    return s;
}

QString sexCondition(const char* ages, const char* sex)
{
    return QStringLiteral("%1 AND Voucher.Gender = '%2'")
        .arg(QLatin1String(ages), QLatin1String(sex));
}

} // namespace

Statement dewsStatement(const SurveillanceFilter& filter, bool showAll)
{
    // The DEWS age bands: under 5, 5 to under 15, 15 to under 18, 18 to under 45, 45 and over.
    static const char* const ages[] = {"Voucher.Age < 5", "Voucher.Age >= 5 AND Voucher.Age < 15",
                                       "Voucher.Age >= 15 AND Voucher.Age < 18",
                                       "Voucher.Age >= 18 AND Voucher.Age < 45",
                                       "Voucher.Age >= 45"};
    QList<Band> bands;
    for (int i = 0; i < 5; ++i) {
        bands.append({QStringLiteral("AgeM%1").arg(i + 1), sexCondition(ages[i], "M")});
        bands.append({QStringLiteral("AgeF%1").arg(i + 1), sexCondition(ages[i], "F")});
    }
    return bandCounts(filter, showAll, bands, QString());
}

Statement govtDewsStatement(const SurveillanceFilter& filter, bool showAll)
{
    return bandCounts(filter, showAll,
                      {{QStringLiteral("AgeM1"), QStringLiteral("Voucher.Age < 5")},
                       {QStringLiteral("AgeF1"), QStringLiteral("Voucher.Age >= 5")}},
                      QStringLiteral(", 0 AS AgeM2, 0 AS AgeF2"));
}

Statement fortnightlyStatement(const SurveillanceFilter& filter, int style)
{
    const bool bySex = style == 1 || style == 3;
    const QString sex = bySex ? QStringLiteral("Voucher.Gender, ") : QString();
    Statement s;
    // The diagnoses marked for the report count under their names, the others as 'Z.Others'.
    const auto part = [&](const char* diagnosis, int marked) {
        return QStringLiteral("SELECT Voucher.VoucherDate, %1 AS Diagnosis, %2"
                              "COUNT(Voucher.Gender) AS Counter, %3 AS OrderBy"
                              " FROM Voucher LEFT OUTER JOIN DiagnosisInfo"
                              " ON Voucher.DiagnosisID = DiagnosisInfo.DiagnosisID"
                              " WHERE DiagnosisInfo.ViewFortNightly = %4")
                   .arg(QLatin1String(diagnosis), sex)
                   .arg(1 - marked)
                   .arg(marked) +
               conditions(filter, s.params) +
               QStringLiteral(
                   " GROUP BY Voucher.VoucherDate, DiagnosisInfo.Diagnosis, Voucher.Gender");
    };
    // Each part gives a row per real diagnosis and sex; the report prints one line per date
    // and printed diagnosis name (and sex, where the style shows it), so those rows are added
    // up: a diagnosis seen in a man and a woman on one day, or two diagnoses counted as
    // 'Z.Others', make one line.
    const QString line = QStringLiteral("VoucherDate, Diagnosis, ") +
                         (bySex ? QStringLiteral("Gender, ") : QString()) +
                         QStringLiteral("OrderBy");
    s.sql = QStringLiteral("SELECT VoucherDate, Diagnosis, ") +
            (bySex ? QStringLiteral("Gender, ") : QString()) +
            QStringLiteral("CAST(SUM(Counter) AS INTEGER) AS Counter, OrderBy FROM (") +
            part("DiagnosisInfo.Diagnosis", 1) + QStringLiteral(" UNION ALL ") +
            part("'Z.Others'", 0) + QStringLiteral(") Parts GROUP BY ") + line;
    // The designs group by date ("A", "B") or by diagnosis ("C", "D") and do not sort.
    s.sql += style < 2 ? QStringLiteral(" ORDER BY VoucherDate, OrderBy, Diagnosis")
                       : QStringLiteral(" ORDER BY OrderBy, Diagnosis, VoucherDate");
    if (bySex)
        s.sql += QStringLiteral(", Gender");
    return s;
}

Statement entryRecordStatement(const SurveillanceFilter& filter)
{
    Statement s;
    // A line counts when it names a product; a patient's voucher without such a line keeps
    // one row.
    s.sql = QStringLiteral(
                "SELECT Voucher.VoucherID, Voucher.VoucherDate, Voucher.VoucherNo,"
                " DepartmentInfo.DepartmentName, CityInfo.CityName, AddressInfo.Address,"
                " Voucher.OpNo, Voucher.PatientName, Voucher.Age, Voucher.Gender,"
                " DiagnosisInfo.Diagnosis, ProductsInfo.ProductTitle, VoucherDetails.Quantity"
                " FROM Voucher"
                " LEFT OUTER JOIN DepartmentInfo ON Voucher.DepartmentID = "
                "DepartmentInfo.DepartmentID"
                " LEFT OUTER JOIN CityInfo ON Voucher.CityID = CityInfo.CityID"
                " LEFT OUTER JOIN AddressInfo ON Voucher.AddressID = AddressInfo.AddressID"
                " LEFT OUTER JOIN DiagnosisInfo ON Voucher.DiagnosisID = DiagnosisInfo.DiagnosisID"
                " LEFT OUTER JOIN VoucherDetails ON Voucher.VoucherID = VoucherDetails.VoucherID"
                " AND VoucherDetails.ProductID IN (SELECT ProductID FROM ProductsInfo)"
                " LEFT OUTER JOIN ProductsInfo ON VoucherDetails.ProductID = "
                "ProductsInfo.ProductID") +
            kNamesPatient + conditions(filter, s.params) +
            QStringLiteral(
                " ORDER BY Voucher.VoucherDate, Voucher.VoucherID, VoucherDetails.VoucherDetailID");
    return s;
}

Statement patientVisitsStatement(const SurveillanceFilter& filter, int style)
{
    Statement s;
    if (style == 0) {
        s.sql = QStringLiteral("SELECT Voucher.PatientName, Voucher.Age, Voucher.Gender,"
                               " AddressInfo.Address, Voucher.FamilyNo,"
                               " CAST(COUNT(Voucher.PatientName) AS INTEGER) AS Visits"
                               " FROM Voucher INNER JOIN AddressInfo"
                               " ON Voucher.AddressID = AddressInfo.AddressID") +
                kNamesPatient + conditions(filter, s.params) +
                QStringLiteral(" GROUP BY Voucher.PatientName, Voucher.Age, Voucher.FamilyNo,"
                               " AddressInfo.Address, Voucher.Gender"
                               " ORDER BY Voucher.PatientName, Voucher.Age, Voucher.FamilyNo,"
                               " AddressInfo.Address, Voucher.Gender");
    } else {
        s.sql = QStringLiteral("SELECT Voucher.VoucherID, Voucher.VoucherDate, Voucher.VoucherNo,"
                               " Voucher.OpNo, Voucher.PatientName, Voucher.Age, Voucher.Gender,"
                               " Voucher.FamilyNo, AddressInfo.Address"
                               " FROM Voucher LEFT OUTER JOIN AddressInfo"
                               " ON Voucher.AddressID = AddressInfo.AddressID") +
                kNamesPatient + conditions(filter, s.params) +
                QStringLiteral(" ORDER BY Voucher.PatientName, Voucher.VoucherID");
    }
    return s;
}

db::Recordset run(const db::Connection& connection, const Statement& statement)
{
    return connection.execute(statement.sql, statement.params);
}

} // namespace clinic_reports
