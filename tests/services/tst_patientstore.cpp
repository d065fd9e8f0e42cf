// The patient store on both engines: the number a new patient takes inside the save, and the
// columns an insert and an update write.
#include "core/services/numbering.h"
#include "core/services/patientstore.h"
#include "support/testdb.h"

#include <QTest>

using patientstore::PatientRow;
using testdb::TestDatabase;

namespace {

// Writes straight to the table with a number the caller picks, so the tests can set up rows
// without the store functions they check. The fixed texts differ from those typedRow() carries, so
// an update that left out the name, age, card number, phone or address would show in the
// comparison.
void addPatient(const db::Connection& c, int patientId, int loginId = 1)
{
    c.execute(QStringLiteral("INSERT INTO PatientsInfo (PatientID, PatientName, Age, Gender, "
                             "NICNo, PhoneNo, Address, LoginID) VALUES (?, ?, 40, 1, ?, ?, ?, ?)"),
              {patientId, QStringLiteral("Patient %1").arg(patientId), QStringLiteral("nic"),
               QStringLiteral("phone"), QStringLiteral("address"), loginId});
}

// The stored columns of one patient, in the order of the INSERT.
QVariantList storedRow(const db::Connection& c, int patientId)
{
    // The order of this list is relied on: numbering() reads the name at index 1, and the write
    // tests put the number before the six edited columns and the login after them.
    const db::Recordset rs = c.execute(QStringLiteral("SELECT PatientID, PatientName, Age, "
                                                      "Gender, NICNo, PhoneNo, Address, LoginID "
                                                      "FROM PatientsInfo WHERE PatientID = ?"),
                                       {patientId});
    // An unknown patient gives an empty list, so a comparison with expected values fails instead
    // of reading fields of no row.
    if (rs.isEmpty())
        return {};
    return {rs.integer(QStringLiteral("PatientID")), rs.text(QStringLiteral("PatientName")),
            rs.number(QStringLiteral("Age")),        rs.integer(QStringLiteral("Gender")),
            rs.text(QStringLiteral("NICNo")),        rs.text(QStringLiteral("PhoneNo")),
            rs.text(QStringLiteral("Address")),      rs.integer(QStringLiteral("LoginID"))};
}

// A row's values as texts, whatever type each engine's driver gives them.
QStringList texts(const QVariantList& row)
{
    // Lets one expected list serve each engine: an age of 30 becomes "30" whether it arrives as an
    // integer or a double, and 12.5 stays "12.5".
    QStringList out;
    for (const QVariant& value : row)
        out << value.toString();
    return out;
}

// Must stay longer than patientstore::kNameLength; otherwise left() returns it whole and the case
// that uses it cuts nothing.
const QString kLongName = QString(60, QLatin1Char('n'));

} // namespace

// Qt Test runs each test slot once per row of its _data partner. Each run makes its own
// TestDatabase, and the expected numbers count on a patient table that starts empty.
class TestPatientStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The number shown when an entry starts and the one the insert takes in its transaction.
    void numbering_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QList<int>>("deleted");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("next");
        for (const QString& e : testdb::engines()) {
            auto row = [&](const char* name, const QList<int>& deleted, int stored, int next) {
                QTest::newRow(qPrintable(e + ' ' + name)) << e << deleted << stored << next;
            };
            // Patients 1 to 10 without 4: the highest is still 10, so 11 comes next and the gap is
            // not filled.
            row("a gap below the highest", {4}, 10, 11);
            // With 10 deleted the highest left is 9, so the number 10 is given out again.
            row("the highest deleted", {10}, 10, 10);
            // With stored at 0 the filling loop never runs, and numbering starts at 1.
            row("an empty table", {}, 0, 1);
        }
    }
    void numbering()
    {
        QFETCH(QString, engine);
        QFETCH(QList<int>, deleted);
        QFETCH(int, stored);
        QFETCH(int, next);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        for (int id = 1; id <= stored; ++id)
            addPatient(c, id);
        for (int id : deleted)
            c.execute(QStringLiteral("DELETE FROM PatientsInfo WHERE PatientID = ?"), {id});

        // Asked before the insert; nothing else writes in between, so the number taken below must
        // equal this one.
        QCOMPARE(numbering::nextPatientId(c), next);
        int taken = 0;
        numbering::writeRetrying(c, [&](const db::Connection& db) {
            taken = patientstore::insertPatient(db, PatientRow{.name = "New"}, 1);
        });
        QCOMPARE(taken, next);
        // Reading the row back under the expected number shows that the returned number is also
        // the stored one.
        QCOMPARE(storedRow(c, next).value(1).toString(), QStringLiteral("New"));
    }

    // What the screens type, and the six edited columns as stored.
    void insertWrites_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("age");
        QTest::addColumn<int>("genderIndex");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("stored"); // name, age, gender, NIC, phone, address
        for (const QString& e : testdb::engines()) {
            auto row = [&](const char* name, const QString& typedName, double age, int gender,
                           const QString& address, const QStringList& stored) {
                // The values must follow the order and types of the addColumn calls above, since
                // the stream operator fills the columns by position.
                QTest::newRow(qPrintable(e + ' ' + name))
                    << e << typedName << age << gender << address << stored;
            };
            row("apostrophe and blanks kept, a fraction of a year, female", "O'Brien  ", 12.5, 1,
                " 5 Mall Road ", {"O'Brien  ", "12.5", "1", "35202", "0300", " 5 Mall Road "});
            // Nothing takes the place of the break, so the words on either side join:
            // "Road\r\nLahore" is stored as "RoadLahore".
            row("a pasted line break removed", "Ali\r\nKhan", 30, 0, "5 Mall Road\r\nLahore",
                {"AliKhan", "30", "0", "35202", "0300", "5 Mall RoadLahore"});
            row("lone line breaks removed", "Ali\nKhan", 30, 0, "5 Mall Road\rLahore\n",
                {"AliKhan", "30", "0", "35202", "0300", "5 Mall RoadLahore"});
            // Index -1 stands for no choice and is stored as 0, the same value as index 0.
            row("no gender chosen saved as male", "Sana", 7, -1, "Lahore",
                {"Sana", "7", "0", "35202", "0300", "Lahore"});
            row("a name longer than its column cut to fit", kLongName, 7, 0, "Lahore",
                {kLongName.left(patientstore::kNameLength), "7", "0", "35202", "0300", "Lahore"});
        }
    }
    void insertWrites()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, stored);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        // An existing patient 7 makes 8 the expected number, so a number that ignored the table
        // would fail.
        addPatient(c, 7);
        // Differs from the default login of addPatient(), so the stored LoginID can only match if
        // it came from this argument.
        constexpr int kUser = 3;
        int patientId = 0;
        numbering::writeRetrying(c, [&](const db::Connection& db) {
            patientId = patientstore::insertPatient(db, typedRow(), kUser);
        });
        QCOMPARE(patientId, 8);
        // For "Sana" the whole row reads 8, Sana, 7, 0, 35202, 0300, Lahore, 3.
        QCOMPARE(texts(storedRow(c, patientId)),
                 QStringList{"8"} + stored + QStringList{QString::number(kUser)});
    }

    // An update rewrites the six columns of its own patient only; the number and the user who
    // registered the patient stay.
    void updateWrites_data() { insertWrites_data(); }
    void updateWrites()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, stored);
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        // Login 5 is expected back after the update, which is given no user at all.
        addPatient(c, 7, 5);
        addPatient(c, 9, 5);
        // Taken before the update, so that a change reaching beyond patient 7 shows up in the last
        // comparison.
        const QVariantList neighbour = storedRow(c, 9);
        {
            db::Transaction transaction(c);
            patientstore::updatePatient(c, 7, typedRow());
            transaction.commit();
        }
        QCOMPARE(texts(storedRow(c, 7)), QStringList{"7"} + stored + QStringList{"5"});
        QCOMPARE(storedRow(c, 9), neighbour);
    }

private:
    // The row of the current case, with a fixed identity-card and phone number.
    static PatientRow typedRow()
    {
        // QFETCH looks columns up by name in the row now running, so this works only in tests
        // whose data has these four columns; updateWrites() gets them by reusing
        // insertWrites_data().
        QFETCH(QString, name);
        QFETCH(double, age);
        QFETCH(int, genderIndex);
        QFETCH(QString, address);
        return {.name = name,
                .age = age,
                .genderIndex = genderIndex,
                .nicNo = QStringLiteral("35202"),
                .phoneNo = QStringLiteral("0300"),
                .address = address};
    }
};

QTEST_GUILESS_MAIN(TestPatientStore)
#include "tst_patientstore.moc"
