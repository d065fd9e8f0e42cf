// The code and key look-ups over a small register set, on every engine: found rows, the
// not-found defaults, Null results and segment codes within their group.
#include "core/services/lookups.h"
#include "support/testdb.h"

#include <QTest>
#include <functional>

using testdb::TestDatabase;

namespace {

// Rows with known keys: product 7 (code 70, dose 3), product 8 (code 80, no dose), a
// discontinued product 9 (code 90); segment codes 5 in groups 2 and 3.
void fillRegisters(const db::Connection& c)
{
    // The dose goes in first because product 7 refers to it by key 3.
    c.execute("INSERT INTO DoseInfo (DoseID, DoseCode, DoseName) VALUES (3, 30, 'Twice')");
    c.execute("INSERT INTO ProductsInfo (ProductID, ProductCode, ProductTitle, DoseID, "
              "Discontinue) VALUES (7, 70, 'Panadol', 3, 0), (8, 80, 'Brufen', NULL, 0), "
              "(9, 90, 'Old', NULL, 1)");
    // Both segments carry code 5, so the code alone cannot tell them apart: group 2 must lead to
    // segment 21 and group 3 to segment 31.
    c.execute("INSERT INTO SegmentInfo (SegmentID, SegmentCode, SegmentTitle, SegmentGroupID) "
              "VALUES (21, 5, 'Rest', 2), (31, 5, 'Fever', 3)");
    c.execute("INSERT INTO OtherDetailInfo (OtherDetailID, OtherDetailCode, OtherDetail) "
              "VALUES (4, 40, 'Diabetes')");
}

using Call = std::function<QVariant(const db::Connection&)>;
// One look-up with its expected result. The connection is a parameter of the call, so the list can
// be built while the rows are being named, before any database is opened.
struct Case
{
    const char* name;
    Call call;
    // Holds the type as well as the value, since lookUp compares both.
    QVariant expected;
};

// Builds the same list in the same order on every call. lookUp relies on this, as it receives only
// an index into it.
QList<Case> cases()
{
    using namespace services;
    // A key or number that is not found is expected as 0 and a text as an empty string. A segment
    // is sought by group and code together: group 3 with code 5 gives 31, while group 4 with the
    // same code gives 0.
    return {
        {"product id", [](auto& c) { return GetProductID(c, 70); }, 7},
        {"discontinued product found", [](auto& c) { return GetProductID(c, 90); }, 9},
        {"unknown product code", [](auto& c) { return GetProductID(c, 71); }, 0},
        {"product code 0", [](auto& c) { return GetProductID(c, 0); }, 0},
        {"negative product code", [](auto& c) { return GetProductID(c, -70); }, 0},
        {"product code text", [](auto& c) { return GetProductCode(c, 8); }, "80"},
        {"unknown product key gives empty text", [](auto& c) { return GetProductCode(c, 99); }, ""},
        {"default dose", [](auto& c) { return GetProductDoseID(c, 7); }, 3},
        {"no default dose", [](auto& c) { return GetProductDoseID(c, 8); }, 0},
        {"segment group id", [](auto& c) { return GetSegmentGroupID(c, 11); }, 11},
        {"segment group code", [](auto& c) { return GetSegmentGroupCode(c, 5); }, 5},
        {"unknown segment group", [](auto& c) { return GetSegmentGroupCode(c, 99); }, 0},
        {"segment in its group", [](auto& c) { return GetSegmentID(c, 3, 5); }, 31},
        {"segment code of another group", [](auto& c) { return GetSegmentID(c, 4, 5); }, 0},
        {"segment code", [](auto& c) { return GetSegmentCode(c, 2, 21); }, 5},
        {"segment of another group", [](auto& c) { return GetSegmentCode(c, 3, 21); }, 0},
        {"other detail id", [](auto& c) { return GetOtherDetailID(c, 40); }, 4},
        {"other detail code", [](auto& c) { return GetOtherDetailCode(c, 4); }, 40},
        {"dose id", [](auto& c) { return GetDoseID(c, 30); }, 3},
        {"dose code", [](auto& c) { return GetDoseCode(c, 3); }, 30},
        {"unknown dose", [](auto& c) { return GetDoseCode(c, 4); }, 0},
        {"no staff register", [](auto& c) { return GetEmployeeID(c, "12"); }, 0},
        {"no staff register code", [](auto& c) { return GetEmployeeCode(c, 1); }, ""},
    };
}

} // namespace

class TestLookups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lookUp_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("index");
        const QList<Case> all = cases();
        // Each case is repeated for every engine. The row carries the index because the stored
        // function is not a type the test table can hold without registration.
        for (const QString& engine : testdb::engines())
            for (int i = 0; i < all.size(); ++i)
                QTest::addRow("%s: %s", qPrintable(engine), all[i].name) << engine << i;
    }
    void lookUp()
    {
        QFETCH(QString, engine);
        QFETCH(int, index);
        TestDatabase t(engine);
        // Every row gets a database object of its own and fills it afresh, so no case depends on
        // an earlier one.
        fillRegisters(t.connection());
        const Case c = cases().at(index);
        const QVariant result = c.call(t.connection());
        // QVariant treats equal numbers of different types as equal, so a 64-bit 7 would pass the
        // value check alone. Comparing the types first pins the return type too.
        QCOMPARE(result.typeId(), c.expected.typeId());
        QCOMPARE(result, c.expected);
    }

    // With a staff register present, codes are matched as typed; an apostrophe is no error.
    void employees_data() { testdb::addEngineRows(); }
    void employees()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        auto& c = t.connection();
        // Without this row the table gives the defaults that the two "no staff register" cases
        // expect. The code is inserted as a number but looked up and returned as text.
        c.execute("INSERT INTO Employees (EmployeeID, EmployeeCode) VALUES (5, 12)");
        QCOMPARE(services::GetEmployeeID(c, "12"), 5);
        // Pasted into a statement, the apostrophe would end the text literal early and raise an
        // error. Here it must simply match nothing and give 0.
        QCOMPARE(services::GetEmployeeID(c, "O'Brien"), 0);
        QCOMPARE(services::GetEmployeeCode(c, 5), QString("12"));
        QCOMPARE(services::GetEmployeeCode(c, 6), QString());
    }

    // The product pick lists: the products in use, by title case-blind (as the title column
    // sorts itself), a discontinued one left out.
    void productsInUse_data() { testdb::addEngineRows(); }
    void productsInUse()
    {
        QFETCH(QString, engine);
        TestDatabase t(engine);
        auto& c = t.connection();
        fillRegisters(c);
        // Titles in mixed case are added to the three from fillRegisters, along with a second
        // discontinued product.
        c.execute("INSERT INTO ProductsInfo (ProductID, ProductCode, ProductTitle, Discontinue) "
                  "VALUES (10, 100, 'brufen Plus', 0), (11, 110, 'AMOXIL', 0), (12, 120, "
                  "'amoxil drops', 0), (13, 130, 'Old Stock', 1)");
        db::Recordset products = services::ProductsInUse(c);
        QStringList titles;
        // Checking eof() before the first read lets an empty result pass through without touching
        // a row.
        for (products.moveFirst(); !products.eof(); products.moveNext())
            titles << products.text("ProductTitle");
        // Sorting by character code would put Panadol ahead of "amoxil drops", as capitals come
        // before small letters. The expected order ignores case, and neither "Old" nor "Old Stock"
        // appears.
        QCOMPARE(titles,
                 (QStringList{"AMOXIL", "amoxil drops", "Brufen", "brufen Plus", "Panadol"}));
    }
};

QTEST_MAIN(TestLookups)
#include "tst_lookups.moc"
