// The patient pick list filled on demand, on every engine: the names that begin with a typed
// text (wildcards and apostrophes taken as letters), a page at most, and the one patient that
// a number or a save names.
#include "core/services/lookups.h"
#include "platform/ui/datacombo.h"
#include "support/testdb.h"

#include <QLineEdit>
#include <QTest>

using testdb::TestDatabase;

namespace {

void addPatients(const db::Connection& c, const QStringList& names)
{
    for (int i = 0; i < names.size(); ++i)
        c.execute("INSERT INTO PatientsInfo (PatientID, PatientName) VALUES (?, ?)",
                  {i + 1, names[i]});
}

const QStringList kNames{"Ali",     "alina", "Bilal", "O'Brien", "O'Neil", "a_b",
                         "axb",     "a%c",   "abc",   "Zed",     "Zia",    "9 Lane",
                         "10 Hill", "Ümit",  "Azra",  "Aérzt",   "a{z"};

QStringList listed(db::Recordset rows)
{
    QStringList names;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        names << rows.text("PatientName");
    return names;
}

QStringList rowsOf(const ui::DataCombo& combo)
{
    QStringList names;
    for (int row = 0; row < combo.rowCount(); ++row)
        names << combo.rowText(row);
    return names;
}

} // namespace

class TestPatientPickList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void beginningWith_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        const QList<std::tuple<const char*, QString, QStringList>> cases{
            {"case-blind", "AL", {"Ali", "alina"}},
            {"whole name", "ali", {"Ali", "alina"}},
            {"longer than a name", "alin", {"alina"}},
            {"underscore is a letter", "a_", {"a_b"}},
            {"percent is a letter", "a%", {"a%c"}},
            {"apostrophe", "o'", {"O'Brien", "O'Neil"}},
            {"apostrophe and more", "O'b", {"O'Brien"}},
            {"last letter of the alphabet", "z", {"Zed", "Zia"}},
            {"after the last letter", "zz", {}},
            {"digit", "9", {"9 Lane"}},
            {"digits", "10", {"10 Hill"}},
            {"a space inside", "9 l", {"9 Lane"}},
            {"not a name's beginning", "lina", {}},
            {"beyond ASCII", QStringLiteral("Ü"), {QStringLiteral("Ümit")}},
            {"beyond ASCII, other case", QStringLiteral("üMIT"), {QStringLiteral("Ümit")}},
            // The index's range from "az" reaches texts that do not begin with it.
            {"before the range's end", "az", {"Azra"}},
            {"a letter past z", "a{", {"a{z"}},
            {"an accent inside", QStringLiteral("aé"), {QStringLiteral("Aérzt")}},
        };
        for (const QString& engine : testdb::engines())
            for (const auto& [name, typed, expected] : cases)
                QTest::addRow("%s: %s", qPrintable(engine), name) << engine << typed << expected;
    }
    void beginningWith()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        TestDatabase t(engine);
        addPatients(t.connection(), kNames);
        QCOMPARE(listed(services::PatientPickList::namesBeginningWith(t.connection(), typed)),
                 expected);
    }

    // A text that many names begin with brings one page of them, the first by name.
    void onePage_data() { testdb::addEngineRows(); }
    void onePage()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        QStringList names;
        for (int i = services::PatientPickList::kPageSize + 5; i > 0; --i)
            names << QStringLiteral("Khan %1").arg(i, 3, 10, QChar('0'));
        addPatients(t.connection(), names);
        const QStringList found =
            listed(services::PatientPickList::namesBeginningWith(t.connection(), "khan"));
        QCOMPARE(found.size(), services::PatientPickList::kPageSize);
        QCOMPARE(found.first(), QStringLiteral("Khan 001"));
        QCOMPARE(found.last(), QStringLiteral("Khan 050"));
    }

    // Typing fills the list with the names that begin with the text, and a typed whole name
    // chooses its patient; the program's choice of a number brings that patient in, also one
    // saved since, and a number of no patient changes nothing.
    void inThePickList_data() { testdb::addEngineRows(); }
    void inThePickList()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        addPatients(t.connection(), kNames);
        ui::DataCombo combo;
        services::PatientPickList list(&combo, [&] { return t.connection(); });
        int changes = 0;
        connect(&combo, &ui::DataCombo::change, this, [&] { ++changes; });
        QCOMPARE(combo.rowCount(), 0);

        combo.show();
        combo.setFocus();
        QTest::keyClicks(&combo, "bil");
        QCOMPARE(rowsOf(combo), QStringList{"Bilal"});
        QVERIFY(changes > 0);
        combo.lineEdit()->setText("bilal");
        QCOMPARE(combo.chosenRow(), 0);
        QCOMPARE(combo.boundValue().toInt(), 3);

        QTest::keyClick(&combo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&combo, "O'");
        QCOMPARE(rowsOf(combo), (QStringList{"O'Brien", "O'Neil"}));
        QCOMPARE(combo.text(), QStringLiteral("O'"));
        QVERIFY(!combo.hasChosenRow());

        t.connection().execute(
            "INSERT INTO PatientsInfo (PatientID, PatientName) VALUES (40, 'Sara Khan')");
        changes = 0;
        QVERIFY(list.choose(40));
        QCOMPARE(rowsOf(combo), QStringList{"Sara Khan"});
        QCOMPARE(combo.text(), QStringLiteral("Sara Khan"));
        QCOMPARE(combo.boundValue().toInt(), 40);
        QCOMPARE(changes, 1);
        QVERIFY(list.choose(40)); // chosen already: no change
        QCOMPARE(changes, 1);

        QVERIFY(!list.choose(41));
        QCOMPARE(combo.boundValue().toInt(), 40);
        QCOMPARE(rowsOf(combo), QStringList{"Sara Khan"});

        list.clear();
        QCOMPARE(combo.rowCount(), 0);
        QCOMPARE(combo.text(), QString());
    }
};

QTEST_MAIN(TestPatientPickList)
#include "tst_patientpicklist.moc"
