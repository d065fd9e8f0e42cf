#pragma once

// A small clinic of two patients and a month of visits of every kind the visits report tells
// apart, written as the voucher screens write them.
#include "support/testdb.h"

#include <QDate>
#include <QVariant>

namespace visitstest {

const QDate kFrom(2024, 3, 1);
const QDate kTo(2024, 3, 10);

struct Visit
{
    QString number;
    QDate date;
    QVariant type;
    int patient = 0;
    QVariant address;
    int panel = 0;
    double amount = 0;
    double physio = 0;
    double pop = 0;
    double dressing = 0;
    double revisit = 0;
    double surgeonFee = 0;
};

class VisitsClinic
{
public:
    static constexpr int kAli = 1;  // male, with phone and address
    static constexpr int kSara = 2; // female, no phone number
    int main = 0, branch = 0;

    explicit VisitsClinic(const QString& engine) : database(engine)
    {
        main = addAddress("Main Hospital");
        branch = addAddress("Branch");
        addAddress("Closed Ward", true);
        // The general type, discontinued in a new database, is one this clinic lists.
        db().execute("UPDATE VoucherTypeInfo SET Discontinue = 0 WHERE VoucherType = 'GD'");
        addType("COT", "Casualty");
        addType("Old", "Old type", true);
        addType("Dr's", QVariant()); // an apostrophe, and no remarks
        addPatient(kAli, "Ali", 0, "0300", "Street 1");
        addPatient(kSara, "Sara", 1, QVariant(), "Lane 2");
        // Ordered by date: the report lists them by date and voucher.
        add({"OA-1", {2024, 3, 1}, "OA", kAli, main, 0, 500, 0, 0, 0, 9});    // revisit due on To
        add({"Old-1", {2024, 3, 2}, "Old", kAli, main});                      // discontinued type
        add({"OT-1", {2024, 3, 3}, {}, kAli, main, 0, 0, 0, 0, 0, 0, 1000});  // operative
        add({"OA-2", {2024, 3, 4}, "OA", kSara, branch, 1, 0, 0, 200});       // POP only, panel
        add({"OA-3", {2024, 3, 5}, "OA", kSara, main, 0, 0, 300, 0, 50});     // dressing, physio
        add({"GD-1", {2024, 3, 6}, "GD", kAli, main});                        // charges all 0
        add({"COT-1", {2024, 3, 3}, "COT", kSara, main, 0, 0, 0, 0, 0, 7.5}); // fraction
        add({"OA-4", {2024, 3, 2}, "OA", kAli, main, 0, 0, 0, 0, 0, 7.5});
        add({"Dr's-1", {2024, 3, 8}, "Dr's", kAli, main});
        add({"OA-5", {2024, 2, 20}, "OA", kAli, main, 0, 0, 0, 100, 0, 19}); // before From
        db().execute("INSERT INTO Voucher (VoucherNo, VoucherDate) VALUES ('SI-1', ?)",
                     {QDate(2024, 3, 4)}); // stock: no patient
    }

    db::Connection& db() { return database.connection(); }

    int addAddress(const QString& address, bool discontinued = false)
    {
        db().execute("INSERT INTO AddressInfo (AddressCode, Address, Discontinue) VALUES (?, ?, ?)",
                     {++m_codes, address, discontinued ? 1 : 0});
        return int(db().lastInsertId());
    }
    void addType(const QString& type, const QVariant& remarks, bool discontinued = false)
    {
        db().execute("INSERT INTO VoucherTypeInfo (VoucherTypeCode, VoucherType, Remarks, "
                     "Discontinue) VALUES (?, ?, ?, ?)",
                     {++m_codes + 10, type, remarks, discontinued ? 1 : 0});
    }
    void addPatient(int id, const QString& name, int gender, const QVariant& phone,
                    const QString& address)
    {
        db().execute("INSERT INTO PatientsInfo (PatientID, PatientName, Age, Gender, PhoneNo, "
                     "Address, LoginID) VALUES (?, ?, 40, ?, ?, ?, 1)",
                     {id, name, gender, phone, address});
    }
    void add(const Visit& v)
    {
        db().execute("INSERT INTO Voucher (VoucherNo, VoucherDate, VoucherType, PatientID, "
                     "AddressID, PanelCase, Amount, PhysioCharges, POPCharges, DressingCharges, "
                     "Revisit, SurgeonFee, Remarks) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Seen')",
                     {v.number, v.date, v.type, v.patient, v.address, v.panel, v.amount, v.physio,
                      v.pop, v.dressing, v.revisit, v.surgeonFee});
    }

    testdb::TestDatabase database;

private:
    int m_codes = 0;
};

} // namespace visitstest
