/*
 * Fills a test database by running plain INSERT statements for the tests to work on. Each method
 * adds one row and hands back its key where later calls need it, so parents come first: a group
 * before its categories, products before voucher lines. The rows go through the one connection
 * that db() returns, and two counters in the object keep codes and voucher numbers apart. Nothing
 * is checked here beyond what the database itself refuses.
 */
#pragma once

// A small dispensary: groups, categories, units and products, and vouchers of every kind with
// their product lines, written as the screens write them.
#include "support/testdb.h"

#include <QDate>
#include <QVariant>

namespace stocktest {

class Dispensary
{
public:
    explicit Dispensary(const QString& engine) : database(engine) {}

    db::Connection& db() { return database.connection(); }

    int addGroup(const QString& title)
    {
        db().execute("INSERT INTO GroupInfo (GroupCode, GroupTitle, Discontinue) VALUES (?, ?, 0)",
                     {++m_codes, title});
        return int(db().lastInsertId());
    }
    int addCategory(int group, const QString& title)
    {
        db().execute("INSERT INTO CategoryInfo (CategoryCode, CategoryTitle, GroupID, Discontinue) "
                     "VALUES (?, ?, ?, 0)",
                     {++m_codes, title, group});
        return int(db().lastInsertId());
    }
    int addUnit(const QString& title)
    {
        db().execute("INSERT INTO UnitsInfo (UnitTitle, Discontinue) VALUES (?, 0)", {title});
        return int(db().lastInsertId());
    }
    int addProduct(int code, const QString& title, const QVariant& opening, int group = 0,
                   int category = 0, int unit = 0, bool discontinued = false)
    {
        // A key of 0 or less is stored as Null, so a product added without a group, category or
        // unit points at no row.
        const auto key = [](int k) { return k > 0 ? QVariant(k) : QVariant(); };
        db().execute(
            "INSERT INTO ProductsInfo (ProductCode, ProductTitle, GroupID, CategoryID, "
            "UnitID, Discontinue, Opening) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {code, title, key(group), key(category), key(unit), discontinued ? 1 : 0, opening});
        return int(db().lastInsertId());
    }
    int addPatient(int id, const QString& name, double age)
    {
        db().execute("INSERT INTO PatientsInfo (PatientID, PatientName, Age, Gender, NICNo, "
                     "PhoneNo, Address, LoginID) VALUES (?, ?, ?, 1, 'N', '0300', 'Street 1', 1)",
                     {id, name, age});
        // The caller picks the patient's key, so it is returned as given and not read back from
        // the insert.
        return id;
    }
    // A voucher under a prefix ("SI", "SO", "SJ", "PE", "OA"); a prescription names a patient.
    int addVoucher(const QString& prefix, const QDate& date, const QVariant& patient = {},
                   const QVariant& address = {})
    {
        // The number runs on across all prefixes: a first "SI" voucher is SI-1 and an "SO" voucher
        // after it is SO-2.
        db().execute("INSERT INTO Voucher (VoucherNo, VoucherDate, PatientID, AddressID) "
                     "VALUES (?, ?, ?, ?)",
                     {prefix + '-' + QString::number(++m_vouchers), date, patient, address});
        return int(db().lastInsertId());
    }
    // An empty type is stored as Null, not as an empty text.
    void addLine(int voucher, int product, const QString& direction, const QVariant& quantity,
                 const QString& type = {})
    {
        db().execute(
            "INSERT INTO VoucherDetails (VoucherID, ProductID, Quantity, InOrOut, Type) "
            "VALUES (?, ?, ?, ?, ?)",
            {voucher, product, quantity, direction, type.isEmpty() ? QVariant() : QVariant(type)});
    }
    // One voucher with one line, the common case.
    int move(const QString& prefix, const QDate& date, int product, const QString& direction,
             double quantity)
    {
        const int voucher = addVoucher(prefix, date);
        addLine(voucher, product, direction, quantity);
        return voucher;
    }

    testdb::TestDatabase database;

private:
    // Shared by groups and categories, so a group added after one category gets code 2. Product
    // codes come from the caller and do not use it.
    int m_codes = 0;
    int m_vouchers = 0;
};

} // namespace stocktest
