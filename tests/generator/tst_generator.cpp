// The synthetic clinic: every voucher kind with the columns and lines its screen writes, the
// same rows for the same seed on both engines, identities that go on after the loaded keys,
// and the refusals of a database that is not a new clinic database.
#include "bench/generator/generator.h"
#include "platform/login/clinicprofile.h"
#include "platform/login/users.h"
#include "support/testdb.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <map>

using testdb::TestDatabase;

namespace {

// The tests compare against this same call, so a changed size here changes what they expect as
// well. 5000 lines on 1200 vouchers give about four lines a voucher. Options not set here, such as
// the first date and the number of years, keep the generator's defaults, and numbersAndDates reads
// them from here.
generator::Options smallClinic(quint64 seed = 7)
{
    generator::Options o;
    o.patients = 80;
    o.vouchers = 1200;
    o.lines = 5000;
    o.products = 40;
    o.seed = seed;
    o.rowsPerCommit = 1500; // several commits even at this size
    return o;
}

// The prescription types of the layouts that number by type (not "DS" or "GD").
const char* byType = "v.VoucherType IN (SELECT VoucherType FROM VoucherTypeInfo) AND "
                     "v.VoucherType NOT IN ('DS', 'GD')";

// Turns column names into SQL conditions, "Amount" into "v.Amount IS NOT NULL". The conditions
// only work in a query that names the Voucher table v, as voucherKinds does.
QStringList notNull(const QStringList& columns)
{
    QStringList rules;
    for (const QString& c : columns)
        rules << "v." + c + " IS NOT NULL";
    return rules;
}

// The counterpart of notNull for columns a screen leaves empty. Both return lists, so the rules of
// a kind can be put together with +.
QStringList isNull(const QStringList& columns)
{
    QStringList rules;
    for (const QString& c : columns)
        rules << "v." + c + " IS NULL";
    return rules;
}

// Every row of the tables the generator fills, as text, hashed.
QByteArray digest(db::Connection& c)
{
    // Each SELECT orders by the key because the hash depends on the order of the rows, and an
    // engine may return them in any order without it. SELECT * takes the columns in the order of
    // the table, so the hashes of two engines agree only if both schemas declare them alike.
    // PatientsInfo is listed by column, so its other columns do not enter the hash.
    const QStringList selects{
        "SELECT * FROM UnitsInfo ORDER BY UnitID",
        "SELECT * FROM DepartmentInfo ORDER BY DepartmentID",
        "SELECT * FROM CityInfo ORDER BY CityID",
        "SELECT * FROM AddressInfo ORDER BY AddressID",
        "SELECT * FROM DiagnosisInfo ORDER BY DiagnosisID",
        "SELECT * FROM OtherDetailInfo ORDER BY OtherDetailID",
        "SELECT * FROM DoseInfo ORDER BY DoseID",
        "SELECT * FROM SegmentGroupInfo ORDER BY SegmentGroupID",
        "SELECT * FROM SegmentInfo ORDER BY SegmentID",
        "SELECT * FROM GroupInfo ORDER BY GroupID",
        "SELECT * FROM CategoryInfo ORDER BY CategoryID",
        "SELECT * FROM VoucherTypeInfo ORDER BY VoucherTypeID",
        "SELECT * FROM ProductsInfo ORDER BY ProductID",
        "SELECT PatientID, PatientName, Age, Gender, NICNo, PhoneNo, Address, LoginID "
        "FROM PatientsInfo ORDER BY PatientID",
        "SELECT * FROM Voucher ORDER BY VoucherID",
        "SELECT * FROM VoucherDetails ORDER BY VoucherDetailID"};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& sql : selects) {
        db::Recordset rs = c.execute(sql);
        for (; !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (int i = 0; i < rs.fieldCount(); ++i) {
                const QVariant v = rs.value(i);
                // A NULL and an empty string would both become empty text; the marker keeps them
                // different in the hash.
                row << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            // The separator and the line end make field and row borders part of the hash, so "ab",
            // "c" and "a", "bc" do not come out the same.
            hash.addData(row.join('|').toUtf8());
            hash.addData("\n");
        }
    }
    return hash.result().toHex();
}

// Reads the first column of the first row as a number, so it serves for MAX as well as for COUNT.
// Values are bound to the question marks in the statement; without any, the list stays empty.
qint64 count(db::Connection& c, const QString& sql, const QVariantList& params = {})
{
    return c.execute(sql, params).value(0).toLongLong();
}

} // namespace

// Tests that only read share one clinic per engine through filled(), since generating is the slow
// part. A test that adds rows or needs another seed makes its own TestDatabase, because
// sameSeedSameRows hashes the shared clinics and would fail after any change to them.
class TestGenerator : public QObject
{
    Q_OBJECT

    struct Filled
    {
        // Null until the clinic of this engine is generated; filled() uses that as its sign that
        // there is work to do.
        std::unique_ptr<TestDatabase> database;
        // What generate() reported, kept so that countsAsAsked can hold it against the rows really
        // in the tables.
        generator::Counts counts;
    };
    // Keyed by engine name. A std::map keeps its elements in place when others are added, so a
    // reference from filled() stays good when the clinic of the other engine is made.
    std::map<QString, Filled> m_filled;

    // One generated clinic per engine, shared by the read-only checks.
    Filled& filled(const QString& engine)
    {
        // For an engine not seen before, this adds an entry with a null database, which the next
        // line then fills. Later calls find the pointer set and return the same clinic.
        Filled& f = m_filled[engine];
        if (!f.database) {
            f.database = std::make_unique<TestDatabase>(engine);
            f.counts = generator::generate(f.database->connection(), smallClinic());
        }
        return f;
    }

private Q_SLOTS:
    // Qt Test calls this once after the last test function, so the shared databases live through
    // the whole run.
    void cleanupTestCase() { m_filled.clear(); }

    // Qt Test runs the function of the same name without "_data" once for each row added here, and
    // QFETCH there reads the "engine" column of the row.
    void countsAsAsked_data() { testdb::addEngineRows(); }
    void countsAsAsked()
    {
        QFETCH(QString, engine);
        Filled& f = filled(engine);
        db::Connection& c = f.database->connection();
        const generator::Options o = smallClinic();
        QCOMPARE(f.counts.patients, qint64(o.patients));
        QCOMPARE(f.counts.products, qint64(o.products));
        QCOMPARE(f.counts.vouchers, qint64(o.vouchers));
        QCOMPARE(f.counts.lines, o.lines);
        // The reported counts were checked above; these queries check the tables themselves, so a
        // wrong report and a wrong insert show up as different failures.
        QCOMPARE(count(c, "SELECT COUNT(*) FROM PatientsInfo"), qint64(o.patients));
        QCOMPARE(count(c, "SELECT COUNT(*) FROM ProductsInfo"), qint64(o.products));
        QCOMPARE(count(c, "SELECT COUNT(*) FROM Voucher"), qint64(o.vouchers));
        QCOMPARE(count(c, "SELECT COUNT(*) FROM VoucherDetails"), o.lines);
        // A voucher counted under two kinds, or under none, would move this sum away from the
        // total of 1200.
        qint64 byKind = 0;
        for (qint64 n : f.counts.vouchersByKind)
            byKind += n;
        QCOMPARE(byKind, qint64(o.vouchers));
        // Every line belongs to a voucher.
        QCOMPARE(count(c, "SELECT COUNT(*) FROM VoucherDetails d LEFT JOIN Voucher v "
                          "ON v.VoucherID = d.VoucherID WHERE v.VoucherID IS NULL"),
                 0);
        // Urdu titles of doses and segments are kept as written.
        QCOMPARE(c.execute("SELECT DoseNameUrdu FROM DoseInfo WHERE DoseName = ?",
                           {"One Tablet Twice Daily"})
                     .text("DoseNameUrdu"),
                 QString::fromUtf8("ایک گولی دن میں دو بار"));
        QVERIFY(count(c, "SELECT COUNT(*) FROM SegmentInfo WHERE SegmentGroupID = 1 AND "
                         "SegmentTitleUrdu IS NOT NULL") > 5);
    }

    // Each kind of voucher with the columns its screen writes, its line types and
    // directions.
    void voucherKinds_data()
    {
        // "where" picks the vouchers of one kind, "rules" are conditions that must hold for them,
        // and the two lists are the exact sets of values found in their lines. An empty list means
        // that the kind has no lines at all.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<QStringList>("lineTypes"); // "" for stock lines (no Type)
        QTest::addColumn<QStringList>("directions");

        const QStringList grid{"", "OTHERDETAIL", "ADVISED", "THERAPY", "AVOID", "PRESCRIPTION"};
        // Drops the leading "" and so leaves the five line types that carry a name.
        const QStringList gridTypes = grid.mid(1);
        const QStringList patientLinked = notNull({"PatientID"}) + QStringList{"v.DoctorID = 1"};
        const QStringList baseLayout =
            notNull({"VoucherType", "AddressID", "Amount", "Revisit", "PanelCase", "PhysioCharges",
                     "POPCharges", "DressingCharges", "Remarks"}) +
            patientLinked;
        // The last rule recomputes the BMI from kilograms and centimetres; dividing by 10000.0
        // turns square centimetres into square metres. Weight 70 and height 175 give 70 / 3.0625 =
        // 22.857, so a stored 22.86 passes within 0.01. If one of the three values were NULL the
        // comparison would be NULL and not count as broken, which is why they are in the not-null
        // list too.
        const QStringList vitals =
            notNull({"VoucherType", "AddressID", "Revisit", "Weight", "Height", "BMI", "Waist",
                     "Hip", "WHRatio", "Remarks", "Examination", "Diagnosis", "BP"}) +
            patientLinked +
            QStringList{"ABS(v.BMI - v.Weight / (v.Height * v.Height / "
                        "10000.0)) < 0.01"};
        // Shared by backache, fracture and rheumatoid arthritis vouchers, which are told apart by
        // their number prefix and carry no VoucherType.
        const QStringList detail =
            notNull({"AddressID", "Amount", "Revisit", "PanelCase", "Remarks"}) + patientLinked +
            isNull({"VoucherType", "Weight", "injuryDate"});
        // Stock vouchers name no patient in any form. A patient entry differs in that it has a
        // PatientName typed into the voucher, though it too has no PatientID.
        const QStringList stock = isNull({"PatientID", "VoucherType", "DoctorID", "PatientName"});

        struct Kind
        {
            const char* name;
            QString where;
            QStringList rules;
            QStringList lineTypes;
            QStringList directions;
        };
        // Most kinds are found by their number prefix. Layouts that number by type have a prefix
        // that varies, so they are told apart by the columns they fill: PhysioCharges for the base
        // layout, Occupation for layout 2, Weight without Occupation for layouts 3 to 5. The rule
        // with || ties the number to the type: type 'AB' needs a number like 'AB-12'. Operative
        // vouchers expect empty lists, since they have no lines.
        const QList<Kind> kinds{
            {"stock in", "v.VoucherNo LIKE 'SI-%'", notNull({"Remarks"}) + stock, {""}, {"In"}},
            {"stock out",
             "v.VoucherNo LIKE 'SO-%'",
             notNull({"Remarks"}) + stock + isNull({"AddressID"}),
             {""},
             {"Out"}},
            {"stock journal",
             "v.VoucherNo LIKE 'SJ-%'",
             notNull({"Remarks"}) + stock + isNull({"AddressID"}),
             {""},
             {"In", "Out"}},
            {"patient entry",
             "v.VoucherNo LIKE 'PE-%'",
             notNull({"Remarks", "PatientName", "Age", "OpNo", "FamilyNo", "NICNo"}) +
                 isNull({"PatientID", "VoucherType", "DoctorID"}) +
                 QStringList{"v.Gender IN ('M', 'F')"},
             {""},
             {"Out"}},
            {"operative",
             "v.VoucherNo LIKE 'OT-%'",
             notNull({"injuryDate", "AddressID", "SurgeonFee", "AssistantFee", "VisitFee",
                      "AnesthetistFee", "OTCharges", "PanelCase", "Remarks", "Examination",
                      "Diagnosis"}) +
                 patientLinked + isNull({"VoucherType"}) +
                 QStringList{"v.injuryDate <= v.VoucherDate"},
             {},
             {}},
            {"prescription, base layout",
             QString(byType) + " AND v.PhysioCharges IS NOT NULL",
             baseLayout + isNull({"injuryDate", "Weight"}) +
                 QStringList{"v.VoucherNo LIKE v.VoucherType || '-%'"},
             gridTypes,
             {"Out"}},
            {"discharge sheet",
             "v.VoucherNo LIKE 'DS-%'",
             baseLayout + notNull({"injuryDate", "Examination", "Diagnosis"}) +
                 QStringList{"v.VoucherType = 'DS'"},
             gridTypes,
             {"Out"}},
            {"prescription, layout 2",
             QString(byType) + " AND v.Occupation IS NOT NULL",
             vitals + notNull({"Smoking"}) + isNull({"Amount"}) +
                 QStringList{"v.VoucherNo LIKE v.VoucherType || '-%'"},
             {"ADVISED", "AVOID", "PRESCRIPTION"},
             {"Out"}},
            {"prescription, layouts 3 to 5",
             QString(byType) + " AND v.Weight IS NOT NULL AND v.Occupation IS NULL",
             vitals + isNull({"Smoking", "Amount"}),
             {"COMPLAINTS", "EXAMINATION", "DIAGNOSIS", "TESTS", "ADVISED", "AVOID",
              "PRESCRIPTION"},
             {"Out"}},
            {"prescription, layout 6",
             "v.VoucherNo LIKE 'GD-%'",
             notNull({"Revisit", "Weight", "Diagnosis", "BP", "Occupation", "Examination"}) +
                 patientLinked + isNull({"AddressID", "Remarks", "Height"}) +
                 QStringList{"v.VoucherType = 'GD'", "v.Smoking IN ('0', '1', '2', '3')"},
             {"DIAGNOSIS", "ADVISED", "AVOID", "PRESCRIPTION"},
             {"Out"}},
            {"backache", "v.VoucherNo LIKE 'BK-%'", detail, gridTypes, {"Out"}},
            {"fracture", "v.VoucherNo LIKE 'FR-%'", detail, gridTypes, {"Out"}},
            {"rheumatoid arthritis", "v.VoucherNo LIKE 'RA-%'", detail, gridTypes, {"Out"}},
        };
        // One row per engine and kind, with both in its title, so a failure names the two.
        // Thirteen kinds on two engines make 26 rows.
        for (const QString& engine : testdb::engines())
            for (const Kind& k : kinds)
                QTest::addRow("%s: %s", qPrintable(engine), k.name)
                    << engine << k.where << k.rules << k.lineTypes << k.directions;
    }
    void voucherKinds()
    {
        QFETCH(QString, engine);
        QFETCH(QString, where);
        QFETCH(QStringList, rules);
        QFETCH(QStringList, lineTypes);
        QFETCH(QStringList, directions);
        db::Connection& c = filled(engine).database->connection();

        // Without at least one voucher of the kind, the rules below would pass on an empty set and
        // prove nothing.
        QVERIFY(count(c, "SELECT COUNT(*) FROM Voucher v WHERE " + where) > 0);
        // Counts the vouchers that break a rule, one rule at a time, so that the message can name
        // it. The rule stands in brackets but "where" does not: a condition with OR in "where"
        // would need its own brackets, or the added AND would bind to its last part only.
        for (const QString& rule : rules)
            QVERIFY2(count(c, "SELECT COUNT(*) FROM Voucher v WHERE " + where + " AND NOT (" +
                                  rule + ")") == 0,
                     qPrintable("broken: " + rule));

        // The values of one line column over the vouchers of this kind, in upper case and sorted.
        // The join yields nothing for vouchers without lines, which matches the empty lists of the
        // operative kind. The column name is built into the SQL because a name cannot be bound as
        // a parameter.
        auto distinct = [&](const QString& column) {
            db::Recordset rs = c.execute("SELECT DISTINCT d." + column +
                                         " FROM VoucherDetails d JOIN Voucher v ON v.VoucherID "
                                         "= d.VoucherID WHERE " +
                                         where);
            QStringList values;
            for (; !rs.eof(); rs.moveNext())
                values << rs.text(column).toUpper();
            values.sort();
            return values;
        };
        // Brings the expected values into the same form, {"Out", "In"} into {"IN", "OUT"}, since
        // DISTINCT promises no order.
        auto upperSorted = [](QStringList l) {
            for (QString& s : l)
                s = s.toUpper();
            l.sort();
            return l;
        };
        // Comparing whole lists works both ways: a line type that is missing fails just as one
        // that does not belong.
        QCOMPARE(distinct("Type"), upperSorted(lineTypes));
        QCOMPARE(distinct("InOrOut"), upperSorted(directions));
    }

    // The columns each line type fills, and the segment group its segment comes from.
    void lineColumns_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("rule");
        // Layout 6 and layouts 3 to 5 (vitals without occupation) are the list layouts.
        const QString listLayout =
            "(v.VoucherNo LIKE 'GD-%' OR (v.Weight IS NOT NULL AND v.Occupation IS NULL))";
        // The %1 takes the segment group of the line type. A line that holds a segment must leave
        // product, dose and other detail empty.
        const QString segmentOf = "d.SegmentID IN (SELECT SegmentID FROM SegmentInfo WHERE "
                                  "SegmentGroupID = %1) AND d.ProductID IS NULL AND "
                                  "d.DoseID IS NULL AND d.OtherDetailID IS NULL";
        // THERAPY may use any group except the six that the types above it claim. For PRESCRIPTION
        // the layout of the voucher decides: a line on a 'GD-' voucher must have no DoseID and a
        // segment from the group set on its own product, while a line on a base layout voucher
        // must have a DoseID and no segment.
        const QList<std::pair<QString, QString>> types{
            {"", "d.ProductID IS NOT NULL AND d.Quantity > 0 AND d.SegmentID IS NULL AND "
                 "d.DoseID IS NULL AND d.OtherDetailID IS NULL"},
            {"OTHERDETAIL", "d.OtherDetailID IN (SELECT OtherDetailID FROM OtherDetailInfo) AND "
                            "d.PatientValue IS NOT NULL AND d.SegmentID IS NULL AND "
                            "d.ProductID IS NULL"},
            {"AVOID", segmentOf.arg(1)},
            {"ADVISED", segmentOf.arg(2)},
            {"COMPLAINTS", segmentOf.arg(3)},
            {"EXAMINATION", segmentOf.arg(4)},
            {"DIAGNOSIS", segmentOf.arg(5)},
            {"TESTS", segmentOf.arg(11) + " AND d.PatientValue IS NOT NULL"},
            {"THERAPY", "d.SegmentID IN (SELECT SegmentID FROM SegmentInfo WHERE SegmentGroupID "
                        "NOT IN (1, 2, 3, 4, 5, 11)) AND d.ProductID IS NULL"},
            // Grid layouts keep the dose in DoseID, list layouts a segment of the product's
            // dose group in SegmentID.
            {"PRESCRIPTION",
             "d.ProductID IS NOT NULL AND d.Quantity > 0 AND d.OtherDetailID IS NULL AND "
             "((NOT " +
                 listLayout +
                 " AND d.DoseID IN (SELECT DoseID FROM DoseInfo) AND "
                 "  d.SegmentID IS NULL) OR "
                 " (" +
                 listLayout +
                 " AND d.DoseID IS NULL AND d.SegmentID IN (SELECT s.SegmentID "
                 "  FROM SegmentInfo s JOIN ProductsInfo p ON p.SegmentGroupID = s.SegmentGroupID "
                 "  WHERE p.ProductID = d.ProductID)))"},
        };
        for (const QString& engine : testdb::engines())
            for (const auto& [type, rule] : types)
                QTest::addRow("%s: %s", qPrintable(engine),
                              type.isEmpty() ? "stock line" : qPrintable(type))
                    << engine << type << rule;
    }
    void lineColumns()
    {
        QFETCH(QString, engine);
        QFETCH(QString, type);
        QFETCH(QString, rule);
        db::Connection& c = filled(engine).database->connection();
        // Stock lines carry no Type; the others are picked by theirs.
        const QString ofType = type.isEmpty() ? "d.Type IS NULL" : "d.Type = ?";
        // The list must match the question marks in the statement: none for stock lines, one for
        // the others.
        const QVariantList params = type.isEmpty() ? QVariantList() : QVariantList{type};
        // The voucher is joined because the PRESCRIPTION rule looks at its number, weight and
        // occupation. The checks below add their conditions to this text.
        const QString from =
            "SELECT COUNT(*) FROM VoucherDetails d JOIN Voucher v ON v.VoucherID = d.VoucherID "
            "WHERE " +
            ofType;
        QVERIFY(count(c, from, params) > 0);
        QCOMPARE(count(c, from + " AND NOT (" + rule + ")", params), 0);
        // Stock lines are left out here, as stock in and stock journal vouchers also have lines
        // with direction 'In'.
        if (!type.isEmpty())
            QCOMPARE(count(c, from + " AND d.InOrOut <> 'Out'", params), 0);
    }

    // Numbers run 1, 2, 3, ... within each prefix in the order of the dates, which spread
    // over the years asked for.
    void numbersAndDates_data() { testdb::addEngineRows(); }
    void numbersAndDates()
    {
        QFETCH(QString, engine);
        db::Connection& c = filled(engine).database->connection();
        // Vouchers of the same day are taken in the order of their keys, so numbers must also rise
        // with the key within a day.
        db::Recordset rs = c.execute("SELECT VoucherNo, VoucherDate FROM Voucher "
                                     "ORDER BY VoucherDate, VoucherID");
        // Last number seen for each two-letter prefix. An unknown prefix gives 0, so its first
        // number must be 1.
        QHash<QString, int> last;
        QDate first, latest;
        for (; !rs.eof(); rs.moveNext()) {
            const QString no = rs.text("VoucherNo");
            // The prefix is two characters and the number starts after the dash: 'SI-12' splits
            // into 'SI' and 12, and passes only if the last 'SI' number was 11. Text that is not a
            // number converts to 0, which cannot match, as the expected number is at least 1.
            QCOMPARE(no.at(2), QChar('-'));
            const int number = no.mid(3).toInt();
            QCOMPARE(number, last.value(no.left(2)) + 1);
            last[no.left(2)] = number;
            const QDate date = rs.value("VoucherDate").toDate();
            if (!first.isValid())
                first = date;
            latest = date;
        }
        const generator::Options o = smallClinic();
        // The first voucher falls exactly on the first date and the last one within the final
        // year. With a first date of 1 January 2020 and three years, the latest date would have to
        // lie between 2 January and 31 December 2022.
        QCOMPARE(first, o.firstDate);
        QVERIFY(latest < o.firstDate.addYears(o.years));
        QVERIFY(latest > o.firstDate.addYears(o.years - 1));
    }

    void stockView_data() { testdb::addEngineRows(); }
    void stockView()
    {
        QFETCH(QString, engine);
        db::Connection& c = filled(engine).database->connection();
        // The view should show one row per line with a product. A join in it that loses or repeats
        // lines would change the count.
        const qint64 productLines =
            count(c, "SELECT COUNT(*) FROM VoucherDetails WHERE ProductID IS NOT NULL");
        QVERIFY(productLines > 0);
        QCOMPARE(count(c, "SELECT COUNT(*) FROM vw_StockDetail"), productLines);
        QVERIFY(count(c, "SELECT COUNT(*) FROM vw_StockDetail WHERE InQuantity > 0") > 0);
        QVERIFY(count(c, "SELECT COUNT(*) FROM vw_StockDetail WHERE OutQuantity > 0 AND "
                         "PatientName IS NOT NULL") > 0);
    }

    // The same seed gives the same rows, on either engine; another seed other rows.
    void sameSeedSameRows()
    {
        // The shared clinic is the reference, so this also fails if another test has changed its
        // rows.
        const QByteArray reference = digest(filled("sqlite").database->connection());
        {
            TestDatabase again("sqlite");
            generator::generate(again.connection(), smallClinic());
            QCOMPARE(digest(again.connection()), reference);
        }
        {
            // Shows that the seed really has an effect; a generator that ignored it would pass the
            // comparison above.
            TestDatabase other("sqlite");
            generator::generate(other.connection(), smallClinic(8));
            QVERIFY(digest(other.connection()) != reference);
        }
        if (testdb::engines().contains("postgresql"))
            QCOMPARE(digest(filled("postgresql").database->connection()), reference);
    }

    // Keys were given while loading; the engine's own keys must go on after them.
    void identitiesGoOn_data() { testdb::addEngineRows(); }
    void identitiesGoOn()
    {
        QFETCH(QString, engine);
        // A database of its own, because the test adds rows. The clinic is smaller than the shared
        // one, as only the keys matter here.
        TestDatabase t(engine);
        db::Connection& c = t.connection();
        generator::Options o = smallClinic();
        o.vouchers = 40;
        o.lines = 90;
        o.patients = 10;
        const generator::Counts counts = generator::generate(c, o);

        const QList<std::pair<QString, QString>> tables{{"Voucher", "VoucherID"},
                                                        {"VoucherDetails", "VoucherDetailID"},
                                                        {"ProductsInfo", "ProductID"},
                                                        {"DoseInfo", "DoseID"},
                                                        {"SegmentGroupInfo", "SegmentGroupID"},
                                                        {"SegmentInfo", "SegmentID"},
                                                        {"CategoryInfo", "CategoryID"}};
        db::Transaction tx(c);
        for (const auto& [table, key] : tables) {
            // Read before the insert. An engine whose counter had not moved past the loaded keys
            // would give a key already in use instead of the next one.
            const qint64 highest = count(c, "SELECT MAX(" + key + ") FROM " + table);
            // One column is enough to add a row to each of these tables. A voucher line gets the
            // existing voucher 1, the others just a text.
            const QString column = table == "VoucherDetails" ? "VoucherID"
                                   : table == "Voucher"      ? "VoucherNo"
                                                             : "Remarks";
            c.execute("INSERT INTO " + table + " (" + column + ") VALUES (?)",
                      {table == "VoucherDetails" ? QVariant(1) : QVariant("X")});
            QVERIFY2(c.lastInsertId() == highest + 1, qPrintable(table));
        }
        // The loop added one voucher, so with 40 generated the highest key is 41. That holds only
        // if the generated keys run from 1 without gaps.
        QCOMPARE(count(c, "SELECT MAX(VoucherID) FROM Voucher"), counts.vouchers + 1);
    }

    void refusesDatabaseWithoutSchema_data() { testdb::addEngineRows(); }
    void refusesDatabaseWithoutSchema()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine, TestDatabase::Content::Empty);
        // Caught by hand because the text matters: the message must say what is wrong and name the
        // command that puts it right.
        try {
            generator::generate(t.connection(), smallClinic());
            QFAIL("an empty database was filled");
        } catch (const db::Error& e) {
            QVERIFY2(e.message().contains("no clinic schema") &&
                         e.message().contains("tibra-db init"),
                     qPrintable(e.message()));
        }
        // The refusal must come without creating tables on the way.
        QVERIFY(t.connection().tables().isEmpty());
    }

    void refusesFilledDatabase_data() { testdb::addEngineRows(); }
    void refusesFilledDatabase()
    {
        QFETCH(QString, engine);
        db::Connection& c = filled(engine).database->connection();
        // Runs against the shared clinic, so the refusal must leave it as it was; the count below
        // checks that the 1200 vouchers are still there.
        QVERIFY_THROWS_EXCEPTION(db::Error, generator::generate(c, smallClinic()));
        QCOMPARE(count(c, "SELECT COUNT(*) FROM Voucher"), qint64(smallClinic().vouchers));
    }

    void refusesOptionsThatMakeNoClinic()
    {
        TestDatabase t("sqlite");
        generator::Options o = smallClinic();
        o.patients = 0;
        QVERIFY_THROWS_EXCEPTION(db::Error, generator::generate(t.connection(), o));
        // Starts again from good options, so that the number of products is the only thing wrong
        // in the second case.
        o = smallClinic();
        o.products = 0;
        QVERIFY_THROWS_EXCEPTION(db::Error, generator::generate(t.connection(), o));
        // The schema is present here, and a refusal must not leave even the small lookup tables
        // partly filled.
        QCOMPARE(count(t.connection(), "SELECT COUNT(*) FROM UnitsInfo"), 0);
    }

    // The command-line tool with --init reads the administrator's password, the clinic's name
    // and its footer from its input as "tibra-db init" does, then fills and reports; without
    // all three, or with a password too weak to keep, it makes no database.
    void commandLineInit_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("made");
        // The spaces around the clinic's name are on purpose: the test expects it back without
        // them. The weak password row has all three lines, so the password alone is the reason for
        // the refusal.
        QTest::newRow("password, name and footer") << QByteArray("gen-password\n Shifa Clinic \n"
                                                                 "Mall Road - 042-1234567\n")
                                                   << true;
        QTest::newRow("no footer") << QByteArray("gen-password\nShifa Clinic\n") << false;
        QTest::newRow("nothing") << QByteArray() << false;
        QTest::newRow("weak password") << QByteArray("abc\nShifa Clinic\nMall Road\n") << false;
    }
    void commandLineInit()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, made);
        QTemporaryDir dir;
        const QString file = dir.filePath("new.sqlite");
        QProcess gen;
        gen.start(TIBRA_GEN_TOOL, {"--init", "--quiet", "--patients", "20", "--vouchers", "60",
                                   "--lines-per-voucher", "2.5", "--products", "10", file});
        gen.write(input);
        // Tells the tool that its input has ended. With the channel open, a tool still waiting for
        // the missing footer would hang until the wait below runs out.
        gen.closeWriteChannel();
        QVERIFY(gen.waitForFinished(60000));
        const QString out = QString::fromUtf8(gen.readAllStandardOutput());
        QCOMPARE(gen.exitCode(), made ? 0 : 1);
        QCOMPARE(QFile::exists(file), made);
        // There is no clinic to open in this case, so the test ends after checking the message.
        if (!made) {
            QVERIFY(QString::fromUtf8(gen.readAllStandardError()).contains("no database was made"));
            return;
        }
        // The line end in the pattern stops 60 from matching the start of a longer number such as
        // 600. The 150 lines below come from 60 vouchers at 2.5 lines each.
        QVERIFY2(out.contains(QRegularExpression("vouchers +60\\n")), qPrintable(out));
        QVERIFY2(out.contains(QRegularExpression("lines +150\\n")), qPrintable(out));
        db::Connection clinic = db::Connection::openSqlite(file);
        // Signing in with the password from the input shows that it was stored for the user
        // "admin", who has the id 1.
        QCOMPARE(login::authenticate(clinic, "admin", "gen-password"), std::optional<int>(1));
        const login::ClinicProfile profile = login::clinicProfile(clinic);
        QCOMPARE(profile.name, QStringLiteral("Shifa Clinic"));
        QCOMPARE(profile.footer, QStringLiteral("Mall Road - 042-1234567"));
        clinic.close();
    }

    // Without --init the database must have the schema already.
    void commandLineNeedsTheSchema()
    {
        QTemporaryDir dir;
        QProcess gen;
        const QString empty = dir.filePath("empty.sqlite");
        // Opened and closed at once so that the file exists but holds no tables; the tool then
        // fails over the schema and not over a missing file.
        db::Connection::openSqlite(empty, db::Connection::OpenMode::Create).close();
        gen.start(TIBRA_GEN_TOOL, {empty});
        QVERIFY(gen.waitForFinished(60000));
        QCOMPARE(gen.exitCode(), 1);
        QVERIFY(QString::fromUtf8(gen.readAllStandardError()).contains("tibra-db init"));
    }
};

// Supplies a main() with an application object but no GUI, so the tests run without a display. The
// moc file has to be included after the class, because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestGenerator)
#include "tst_generator.moc"
