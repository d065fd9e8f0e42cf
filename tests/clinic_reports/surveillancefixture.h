/*
 * Fills a test database with master rows, patient-entry vouchers, stock vouchers and product
 * lines. The functions that add a master row or a voucher return its new key, which the caller
 * puts into an Entry or passes to addLine(), so masters come first. Voucher numbers of both kinds
 * draw on one counter held by the dispensary. column() reads a result back as a list of texts for
 * comparison.
 */
#pragma once

// A small dispensary with its patient-entry registers and vouchers written as the patient-entry
// screen writes them: the patient typed into the voucher's own row.
#include "support/testdb.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

namespace surveillancetest {

// The values of one column, row by row, as text.
inline QStringList column(const db::Recordset& source, const QString& name)
{
    // The source is const, so the walk moves through a clone and leaves the caller's recordset
    // alone.
    db::Recordset rs = source.clone();
    QStringList values;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        values << rs.text(name);
    return values;
}

// The patient block of one patient-entry voucher; an invalid value is stored as Null.
struct Entry
{
    QDate date;
    QVariant diagnosis;
    QVariant age;
    QVariant gender;
    // From here on the fields default to an invalid value, so a test can name the first four and
    // leave the rest Null.
    QVariant department = {};
    QVariant city = {};
    QVariant address = {};
    QVariant name = {};
    QVariant familyNo = {};
};

class Dispensary
{
public:
    explicit Dispensary(const QString& engine) : database(engine) {}

    db::Connection& db() { return database.connection(); }

    int addDepartment(const QString& name, bool discontinued = false)
    {
        return add("INSERT INTO DepartmentInfo (DepartmentName, Discontinue) VALUES (?, ?)", name,
                   discontinued);
    }
    int addCity(const QString& name, bool discontinued = false)
    {
        return add("INSERT INTO CityInfo (CityName, Discontinue) VALUES (?, ?)", name,
                   discontinued);
    }
    int addAddress(const QString& name, bool discontinued = false)
    {
        return add("INSERT INTO AddressInfo (Address, Discontinue) VALUES (?, ?)", name,
                   discontinued);
    }
    // The flags are independent and stand in the order fortnightly, discontinued; a lone true sets
    // the fortnightly one.
    int addDiagnosis(const QString& name, bool fortnightly = false, bool discontinued = false)
    {
        db().execute("INSERT INTO DiagnosisInfo (Diagnosis, ViewFortNightly, Discontinue) "
                     "VALUES (?, ?, ?)",
                     {name, fortnightly ? 1 : 0, discontinued ? 1 : 0});
        return int(db().lastInsertId());
    }
    // The code is the caller's own number, while the value returned is the row's key, and
    // addLine() wants the key.
    int addProduct(int code, const QString& title)
    {
        db().execute("INSERT INTO ProductsInfo (ProductCode, ProductTitle, Discontinue) "
                     "VALUES (?, ?, 0)",
                     {code, title});
        return int(db().lastInsertId());
    }
    int addEntry(const Entry& e)
    {
        // The braces are evaluated left to right, so the counter is raised before it is read again
        // for OpNo: the first entry gets "PE-1" and OpNo 1.
        db().execute("INSERT INTO Voucher (VoucherNo, VoucherDate, DepartmentID, CityID, "
                     "AddressID, DiagnosisID, OpNo, PatientName, Age, Gender, FamilyNo) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {QStringLiteral("PE-%1").arg(++m_vouchers), e.date, e.department, e.city,
                      e.address, e.diagnosis, m_vouchers, e.name, e.age, e.gender, e.familyNo});
        return int(db().lastInsertId());
    }
    // A voucher of another kind (a stock voucher), which carries no patient block.
    int addStockVoucher(const QDate& date, const QVariant& address = {})
    {
        // The number continues the entries' count: a stock voucher added after one entry is
        // "SO-2".
        db().execute("INSERT INTO Voucher (VoucherNo, VoucherDate, AddressID) VALUES (?, ?, ?)",
                     {QStringLiteral("SO-%1").arg(++m_vouchers), date, address});
        return int(db().lastInsertId());
    }
    void addLine(int voucher, const QVariant& product, double quantity)
    {
        // Lines are written as 'Out', so the quantity is given as a positive number issued.
        db().execute("INSERT INTO VoucherDetails (VoucherID, ProductID, Quantity, InOrOut) "
                     "VALUES (?, ?, ?, 'Out')",
                     {voucher, product, quantity});
    }

    testdb::TestDatabase database;

private:
    // The statement must have two placeholders, the name first and the discontinued flag second,
    // which is stored as 1 or 0.
    int add(const char* sql, const QString& name, bool discontinued)
    {
        db().execute(QString::fromLatin1(sql), {name, discontinued ? 1 : 0});
        return int(db().lastInsertId());
    }
    int m_vouchers = 0;
};

} // namespace surveillancetest
