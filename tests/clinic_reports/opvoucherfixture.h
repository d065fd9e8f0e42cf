/*
 * Sets up an operative voucher screen over a test database and drives it by mouse and keys. The
 * constructor fills the addresses and installs the voucher environment, whose callbacks read the
 * fixture's own members. A test then adds its patients and vouchers, calls open(), and works the
 * controls by object name. The message texts and the rights keys asked for stay in the fixture for
 * the test to compare. The environment is shared state outside the fixture, so it is emptied again
 * on destruction.
 */
#pragma once

#include "clinic_reports/opvoucher.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/messagebox.h"
#include "support/messagelog.h"
#include "support/testdb.h"
#include "vouchers/common/environment.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace opvouchertest {

inline const QString kAllRights = QStringLiteral("ALLOWED, ADD NEW, EDIT, DELETE, PRINT");
inline const QDate kToday(2024, 1, 5);

// A clinic database with two addresses (one discontinued), the voucher environment pointing at
// it as user 7, the message boxes answered and recorded, and the operative voucher screen.
class Fixture : public testsupport::MessageLog
{
public:
    // The callbacks installed here hold this, so the fixture has to stay where it was built until
    // its destructor has emptied the environment.
    explicit Fixture(const QString& engine, const QString& rights = kAllRights)
        : database(std::make_unique<testdb::TestDatabase>(engine)), m_rights(rights)
    {
        db().execute(QStringLiteral("INSERT INTO AddressInfo (AddressID, AddressCode, Address, "
                                    "Discontinue) VALUES (1, 1, 'Main Clinic', 0), "
                                    "(2, 2, 'Old Wing', 1)"));
        vouchers::VoucherEnvironment env;
        db::Connection connection = db();
        env.connection = [connection] { return connection; };
        // Each key asked for is noted before the answer, so a test can check which rights the
        // screen looked up.
        env.rights = [this](const QString& key) {
            rightsKeys << key;
            return m_rights;
        };
        env.userCode = [] { return 7; };
        // The settings are built on each call, so autoPrint set after construction still counts if
        // it is set before open().
        env.settings = [this] {
            vouchers::VoucherSettings s;
            s.autoPrint = autoPrint;
            s.today = kToday;
            return s;
        };
        vouchers::setEnvironment(env);
    }

    ~Fixture()
    {
        // The screen goes first, while the environment and the database it works with are still
        // there; left to the member destructors it would outlive the environment.
        screen.reset();
        vouchers::setEnvironment({});
    }

    db::Connection& db() { return database->connection(); }

    // Opens the screen as the main window does and lets its first activation run.
    clinic_reports::frm_OPVoucher& open()
    {
        // Rows meant for the first display must be stored before this, because activation already
        // loads and shows a voucher.
        screen = std::make_unique<clinic_reports::frm_OPVoucher>();
        screen->show();
        QApplication::setActiveWindow(screen.get());
        screen->activated();
        return *screen;
    }

    // A missing name or a control of another type ends the test program, so callers use the result
    // without a null check.
    template <typename T = QWidget> T* find(const QString& name) const
    {
        T* widget = screen->findChild<T*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }

    QString text(const QString& name) const { return find<QLineEdit>(name)->text(); }

    // Types into a box as the user does: focus, the old text deleted, then the keys.
    void type(const QString& name, const QString& text)
    {
        QWidget* box = find(name);
        box->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->selectAll();
        else if (auto* combo = qobject_cast<ui::DataCombo*>(box))
            combo->lineEdit()->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        // An empty text sends no keys here, so type() with "" just clears the box.
        QTest::keyClicks(box, text);
    }

    void click(const QString& name) { QTest::mouseClick(find(name), Qt::LeftButton); }

    QStringList texts() const
    {
        QStringList all;
        for (const ui::Message& m : messages)
            all << m.text;
        return all;
    }

    qint64 count(const QString& sql, const QVariantList& params = {})
    {
        return db().execute(sql, params).value(0).toLongLong();
    }

    // A stored voucher with a number of its own ("OT-5", "COT-1"), under a key when one is given.
    qint32 addVoucher(const QString& voucherNo, int patientId, int key = 0,
                      const QVariant& injuryDate = QDate(2024, 2, 3), int addressId = 1)
    {
        // The order follows the column list of the shorter INSERT; with a key given, the key is
        // put in front to match VoucherID.
        const QVariantList values{voucherNo, QDate(2024, 3, 5), injuryDate, addressId, patientId};
        if (key)
            db().execute(QStringLiteral("INSERT INTO Voucher (VoucherID, VoucherNo, VoucherDate, "
                                        "injuryDate, AddressID, PatientID, SurgeonFee, Remarks, "
                                        "DoctorID) VALUES (?, ?, ?, ?, ?, ?, 500, 'Plaster', 1)"),
                         QVariantList{key} + values);
        else
            db().execute(QStringLiteral("INSERT INTO Voucher (VoucherNo, VoucherDate, injuryDate, "
                                        "AddressID, PatientID, SurgeonFee, Remarks, DoctorID) "
                                        "VALUES (?, ?, ?, ?, ?, 500, 'Plaster', 1)"),
                         values);
        // Returns the VoucherID in both cases: the key passed in, or the one the database gave
        // when key is 0.
        return key ? key : qint32(db().lastInsertId());
    }

    void addPatient(int id, const QString& name, int loginId = 1)
    {
        // Age 40, Gender 1, NICNo, phone and address are fixed, and tests compare the screen and
        // the print with these very values.
        db().execute(
            QStringLiteral("INSERT INTO PatientsInfo (PatientID, PatientName, Age, Gender, "
                           "NICNo, PhoneNo, Address, LoginID) "
                           "VALUES (?, ?, 40, 1, '35202', '0300', 'Street 1', ?)"),
            {id, name, loginId});
    }

    std::unique_ptr<testdb::TestDatabase> database;
    std::unique_ptr<clinic_reports::frm_OPVoucher> screen;
    QStringList rightsKeys;
    bool autoPrint = false;

private:
    QString m_rights;
};

} // namespace opvouchertest
