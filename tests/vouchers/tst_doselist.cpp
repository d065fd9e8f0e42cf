// The dose list of the medicine row on every engine, as a table of cases over one small clinic:
// the doses a product offers (its dose group's active segments, Urdu titles with the English
// one where the Urdu is empty) and those ticked to begin with, from a chosen patient's newest
// voucher or, with no patient, from every voucher.
#include "support/testdb.h"
#include "vouchers/list/doselist.h"

#include <QHash>
#include <QTest>
#include <memory>

using vouchers::DoseList;

namespace {

// Two dose groups and an empty one; products of each and one without a dose group; vouchers
// of four patients:
//   patient 1: OA-1 gave Panadol "Morning", DS-1 (the newest, another kind) gave Panadol
//              "Once a day" and Brufen "Night"
//   patient 2: OA-2 (the newest voucher of all) gave Panadol "Twice" and the discontinued dose
//   patient 3: OA-3 gave Brufen alone
//   patient 4: no voucher
struct Clinic
{
    explicit Clinic(const QString& engine)
        : database(std::make_unique<testdb::TestDatabase>(engine))
    {
        const qint64 tablets = addGroup(QStringLiteral("Tablet doses"));
        const qint64 syrups = addGroup(QStringLiteral("Syrup doses"));
        const qint64 empty = addGroup(QStringLiteral("No doses yet"));
        addDose(QStringLiteral("Morning"), QStringLiteral("صبح"), tablets);
        addDose(QStringLiteral("Once a day"), QString(), tablets);
        addDose(QStringLiteral("Twice"), QStringLiteral("  "), tablets);
        addDose(QStringLiteral("Stopped"), QStringLiteral("بند"), tablets, 1);
        addDose(QStringLiteral("Night"), QStringLiteral("رات"), syrups);
        products[QStringLiteral("Panadol")] = addProduct(QStringLiteral("Panadol"), tablets);
        products[QStringLiteral("Brufen")] = addProduct(QStringLiteral("Brufen"), syrups);
        products[QStringLiteral("Empty group")] = addProduct(QStringLiteral("Empty group"), empty);
        products[QStringLiteral("No group")] = addProduct(QStringLiteral("No group"), QVariant());

        give(addVoucher(QStringLiteral("OA-1"), 1), {{"Panadol", "Morning"}});
        give(addVoucher(QStringLiteral("DS-1"), 1),
             {{"Panadol", "Once a day"}, {"Brufen", "Night"}});
        give(addVoucher(QStringLiteral("OA-3"), 3), {{"Brufen", "Night"}});
        give(addVoucher(QStringLiteral("OA-2"), 2), {{"Panadol", "Twice"}, {"Panadol", "Stopped"}});
    }

    db::Connection& c() { return database->connection(); }

    qint64 lastKey(const QString& table, const QString& key)
    {
        return c()
            .execute(QStringLiteral("SELECT MAX(%1) AS k FROM %2").arg(key, table))
            .integer(QStringLiteral("k"));
    }

    qint64 addGroup(const QString& name)
    {
        c().execute(QStringLiteral("INSERT INTO SegmentGroupInfo (SegmentGroupCode, SegmentGroup, "
                                   "Discontinue) VALUES (?, ?, ?)"),
                    {++lastCode, name, 0});
        return lastKey(QStringLiteral("SegmentGroupInfo"), QStringLiteral("SegmentGroupID"));
    }

    void addDose(const QString& title, const QString& urdu, qint64 group, int discontinue = 0)
    {
        c().execute(QStringLiteral("INSERT INTO SegmentInfo (SegmentCode, SegmentTitle, "
                                   "SegmentTitleUrdu, SegmentGroupID, Discontinue) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {++lastCode, title, urdu, group, discontinue});
        doses[title] = lastKey(QStringLiteral("SegmentInfo"), QStringLiteral("SegmentID"));
    }

    qint64 addProduct(const QString& title, const QVariant& doseGroup)
    {
        c().execute(QStringLiteral("INSERT INTO ProductsInfo (ProductCode, ProductTitle, "
                                   "SegmentGroupID, Discontinue) VALUES (?, ?, ?, ?)"),
                    {++lastCode, title, doseGroup, 0});
        return lastKey(QStringLiteral("ProductsInfo"), QStringLiteral("ProductID"));
    }

    qint64 addVoucher(const QString& number, int patient)
    {
        c().execute(QStringLiteral("INSERT INTO Voucher (VoucherNo, PatientID) VALUES (?, ?)"),
                    {number, patient});
        return lastKey(QStringLiteral("Voucher"), QStringLiteral("VoucherID"));
    }

    // Medicine lines: (product, dose) pairs.
    void give(qint64 voucher, const QList<std::pair<const char*, const char*>>& lines)
    {
        for (const auto& [product, dose] : lines)
            c().execute(
                QStringLiteral("INSERT INTO VoucherDetails (VoucherID, ProductID, "
                               "SegmentID, Quantity, InOrOut, Type) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {voucher, products.value(product), doses.value(dose), 5, "Out", "PRESCRIPTION"});
    }

    // Doses by their English titles.
    QStringList titlesOf(const QList<qint32>& keys) const
    {
        QStringList titles;
        for (qint32 key : keys)
            titles << doses.key(key);
        return titles;
    }

    std::unique_ptr<testdb::TestDatabase> database;
    QHash<QString, qint64> doses; // English title -> SegmentID
    QHash<QString, qint64> products;
    int lastCode = 100;
};

} // namespace

class TestDoseList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void productDoseList_data();
    void productDoseList();
};

void TestDoseList::productDoseList_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("product");
    QTest::addColumn<int>("patient"); // 0: none chosen
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("ticked");
    const QStringList tablets{"صبح", "Once a day", "Twice"};
    const struct
    {
        const char* name;
        const char* product;
        int patient;
        QStringList entries;
        QStringList ticked;
    } cases[] = {
        {"the patient's newest voucher, of another kind", "Panadol", 1, tablets, {"Once a day"}},
        {"the patient's newest voucher without the product", "Panadol", 3, tablets, {}},
        {"a patient without a voucher", "Panadol", 4, tablets, {}},
        {"no patient: every dose ever given, once each",
         "Panadol",
         0,
         tablets,
         {"Morning", "Once a day", "Twice"}},
        {"another dose group", "Brufen", 0, {"رات"}, {"Night"}},
        {"a product whose group has no segments", "Empty group", 1, {}, {}},
        {"a product without a dose group", "No group", 0, {}, {}},
        {"no product: every group's doses",
         "",
         0,
         {"صبح", "Once a day", "Twice", "رات"},
         {"Morning", "Once a day", "Twice", "Night"}},
    };
    for (const QString& engine : testdb::engines())
        for (const auto& c : cases)
            QTest::newRow(qPrintable(engine + ": " + c.name))
                << engine << QString::fromLatin1(c.product) << c.patient << c.entries << c.ticked;
}

void TestDoseList::productDoseList()
{
    QFETCH(QString, engine);
    QFETCH(QString, product);
    QFETCH(int, patient);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, ticked);
    Clinic clinic(engine);
    const DoseList list =
        vouchers::ProductDoseList(clinic.c(), qint32(clinic.products.value(product)),
                                  patient > 0 ? std::optional<qint32>(patient) : std::nullopt);
    QStringList titles;
    QList<qint32> order;
    for (const auto& entry : list.entries) {
        titles << entry.title;
        order << entry.segmentId;
    }
    QCOMPARE(titles, entries);
    QVERIFY(std::is_sorted(order.begin(), order.end()));
    QCOMPARE(clinic.titlesOf(list.ticked), ticked);
}

QTEST_MAIN(TestDoseList)
#include "tst_doselist.moc"
