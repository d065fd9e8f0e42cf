// The statements of the surveillance reports, on both engines, without screens.
#include "clinic_reports/surveillancesql.h"
#include "surveillancefixture.h"

#include <QTest>
#include <map>
#include <memory>

using namespace clinic_reports;
using surveillancetest::column;
using surveillancetest::Dispensary;
using surveillancetest::Entry;

namespace {

const QDate kDay(2024, 1, 10);
const QStringList kDewsColumns{"AgeM1", "AgeF1", "AgeM2", "AgeF2", "AgeM3",
                               "AgeF3", "AgeM4", "AgeF4", "AgeM5", "AgeF5"};

SurveillanceFilter period(const QDate& from = QDate(2024, 1, 1),
                          const QDate& to = QDate(2024, 1, 31))
{
    SurveillanceFilter f;
    f.from = from;
    f.to = to;
    return f;
}

// Each row as "column=value" pairs of the named columns, joined by blanks.
QStringList rows(const db::Recordset& source, const QStringList& names)
{
    db::Recordset rs = source.clone();
    QStringList out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (const QString& n : names)
            cells << rs.text(n);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The counts of a line that are not 0, as "column=count".
QStringList nonZero(const db::Recordset& rs, const QStringList& columns)
{
    QStringList cells;
    for (const QString& c : columns)
        if (rs.integer(c) != 0)
            cells << QStringLiteral("%1=%2").arg(c).arg(rs.integer(c));
    return cells;
}

} // namespace

class TestSurveillanceSql : public QObject
{
    Q_OBJECT

    // One dispensary per engine for the band table: each case has a diagnosis of its own.
    std::map<QString, std::unique_ptr<Dispensary>> m_bands;

    Dispensary& bandClinic(const QString& engine)
    {
        auto& clinic = m_bands[engine];
        if (!clinic)
            clinic = std::make_unique<Dispensary>(engine);
        return *clinic;
    }

private Q_SLOTS:
    void cleanupTestCase() { m_bands.clear(); }

    // One voucher of an age and sex falls in exactly one DEWS column and one government column.
    void dewsBands_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<double>("age");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("dews");
        QTest::addColumn<QString>("govt");
        const std::pair<double, int> ages[] = {{4.9, 1},  {5, 2},  {14.5, 2}, {15, 3},
                                               {17.5, 3}, {18, 4}, {44.5, 4}, {45, 5}};
        for (const QString& engine : testdb::engines())
            for (const auto& [age, band] : ages)
                for (const QString sex : {"M", "F"})
                    QTest::newRow(
                        qPrintable(QStringLiteral("%1 %2 %3").arg(engine).arg(age).arg(sex)))
                        << engine << age << sex << QStringLiteral("Age%1%2").arg(sex).arg(band)
                        << (age < 5 ? QStringLiteral("AgeM1") : QStringLiteral("AgeF1"));
    }
    void dewsBands()
    {
        QFETCH(QString, engine);
        QFETCH(double, age);
        QFETCH(QString, sex);
        QFETCH(QString, dews);
        QFETCH(QString, govt);
        Dispensary& clinic = bandClinic(engine);
        const int diagnosis = clinic.addDiagnosis(QTest::currentDataTag());
        clinic.addEntry({kDay, diagnosis, age, sex});
        SurveillanceFilter f = period();
        f.diagnosis = diagnosis;

        db::Recordset rs = run(clinic.db(), dewsStatement(f, false));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(nonZero(rs, kDewsColumns), QStringList{dews + "=1"});
        rs = run(clinic.db(), govtDewsStatement(f, false));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(nonZero(rs, {"AgeM1", "AgeF1", "AgeM2", "AgeF2"}), QStringList{govt + "=1"});
    }

    // Which diagnoses a return lists: those of the filtered vouchers, all of them, or the chosen.
    void dewsLines_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("lines");
        for (const QString& engine : testdb::engines()) {
            const auto row = [&](const char* tag) {
                return &(QTest::newRow(qPrintable(engine + ' ' + tag)) << engine);
            };
            *row("of the vouchers") << false << QString() << QStringList{"cholera|2|1"};
            *row("show all") << true << QString()
                             << QStringList{"cholera|2|1", "Dengue|0|0", "measles|0|0"};
            *row("chosen, unticked") << false << "Dengue" << QStringList{"Dengue|0|0"};
            *row("chosen, ticked") << true << "cholera" << QStringList{"cholera|2|1"};
        }
    }
    void dewsLines()
    {
        QFETCH(QString, engine);
        QFETCH(bool, showAll);
        QFETCH(QString, chosen);
        QFETCH(QStringList, lines);
        Dispensary clinic(engine);
        const int department = clinic.addDepartment("Ortho");
        const int other = clinic.addDepartment("Eye");
        std::map<QString, int> ids;
        ids["measles"] = clinic.addDiagnosis("measles", false, true); // discontinued
        ids["Dengue"] = clinic.addDiagnosis("Dengue");
        ids["cholera"] = clinic.addDiagnosis("cholera");
        // In the period and the department: two under 5 (one a boy, one a girl), one older
        // man; a voucher without a sex counts in the government return alone.
        clinic.addEntry({QDate(2024, 1, 1), ids["cholera"], 2, "M", department});
        clinic.addEntry({QDate(2024, 1, 31), ids["cholera"], 3, "F", department});
        clinic.addEntry({kDay, ids["cholera"], 30, QVariant(), department});
        // Outside the period or the department, and a voucher without a diagnosis.
        clinic.addEntry({QDate(2024, 2, 1), ids["Dengue"], 30, "M", department});
        clinic.addEntry({kDay, ids["Dengue"], 30, "M", other});
        clinic.addEntry({kDay, QVariant(), 30, "M", department});

        SurveillanceFilter f = period();
        f.department = department;
        if (!chosen.isEmpty())
            f.diagnosis = ids[chosen];
        const db::Recordset govt = run(clinic.db(), govtDewsStatement(f, showAll));
        QCOMPARE(rows(govt, {"Diagnosis", "AgeM1", "AgeF1"}), lines);
        QCOMPARE(column(govt, "AgeM2"), QStringList(lines.size(), "0"));
        const db::Recordset dews = run(clinic.db(), dewsStatement(f, showAll));
        QCOMPARE(column(dews, "Diagnosis"), column(govt, "Diagnosis"));
        QCOMPARE(column(dews, "AgeM1"), column(govt, "AgeM1").replaceInStrings("2", "1"));
        QCOMPARE(column(dews, "AgeF1"), column(govt, "AgeF1").replaceInStrings("2", "1"));
        QCOMPARE(column(dews, "AgeM4"), QStringList(lines.size(), "0"));
    }

    // A To date before From finds no voucher: "Show All" lists the diagnoses with zeros.
    void reversedPeriod_data() { testdb::addEngineRows(); }
    void reversedPeriod()
    {
        QFETCH(QString, engine);
        Dispensary clinic(engine);
        const int cholera = clinic.addDiagnosis("cholera");
        clinic.addLine(clinic.addEntry({kDay, cholera, 3, "M"}), clinic.addProduct(1, "Linctus"),
                       1);
        const SurveillanceFilter f = period(kDay, kDay.addDays(-1));
        QCOMPARE(run(clinic.db(), dewsStatement(f, false)).recordCount(), 0);
        QCOMPARE(column(run(clinic.db(), dewsStatement(f, true)), "AgeM1"), QStringList{"0"});
        QCOMPARE(run(clinic.db(), fortnightlyStatement(f, 0)).recordCount(), 0);
        QCOMPARE(run(clinic.db(), entryRecordStatement(f)).recordCount(), 0);
        QCOMPARE(run(clinic.db(), patientVisitsStatement(f, 1)).recordCount(), 0);
    }

    void dewsWithoutDiagnoses_data() { testdb::addEngineRows(); }
    void dewsWithoutDiagnoses()
    {
        QFETCH(QString, engine);
        Dispensary clinic(engine);
        clinic.addEntry({kDay, QVariant(), 3, "M"});
        QCOMPARE(run(clinic.db(), dewsStatement(period(), true)).recordCount(), 0);
        QCOMPARE(run(clinic.db(), govtDewsStatement(period(), true)).recordCount(), 0);
    }

    // One day: D1 marked for the report, M twice and F once; D2 and D3 not marked, M once each.
    void fortnightly_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QStringList>("lines");
        for (const QString& engine : testdb::engines()) {
            const auto row = [&](const char* tag) {
                return &(QTest::newRow(qPrintable(engine + ' ' + tag)) << engine);
            };
            // One line per date and printed name (and sex): D1 seen in men and a woman adds
            // up to one line without the sex, and D2 and D3 to one "Z.Others" line.
            *row("A") << 0 << QString() << QStringList{"D1|3|0", "Z.Others|2|1"};
            *row("B") << 1 << QString() << QStringList{"D1|F|1|0", "D1|M|2|0", "Z.Others|M|2|1"};
            *row("A, M") << 0 << "M" << QStringList{"D1|2|0", "Z.Others|2|1"};
            *row("C") << 2 << QString() << QStringList{"D1|3|0", "Z.Others|2|1"};
            *row("D, F") << 3 << "F" << QStringList{"D1|F|1|0"};
        }
    }
    void fortnightly()
    {
        QFETCH(QString, engine);
        QFETCH(int, style);
        QFETCH(QString, sex);
        QFETCH(QStringList, lines);
        Dispensary clinic(engine);
        const int d1 = clinic.addDiagnosis("D1", true);
        const int d2 = clinic.addDiagnosis("D2");
        const int d3 = clinic.addDiagnosis("D3");
        for (const auto& [diagnosis, gender] :
             {std::pair{d1, "M"}, {d1, "F"}, {d1, "M"}, {d2, "M"}, {d3, "M"}})
            clinic.addEntry({kDay, diagnosis, 30, gender});
        clinic.addEntry({kDay, QVariant(), 30, "M"}); // no diagnosis: counted nowhere
        clinic.addEntry({kDay.addDays(40), d1, 30, "M"});
        SurveillanceFilter f = period();
        f.gender = sex;
        const db::Recordset rs = run(clinic.db(), fortnightlyStatement(f, style));
        const bool bySex = style % 2 == 1;
        QStringList names{"Diagnosis", "Counter", "OrderBy"};
        if (bySex)
            names.insert(1, "Gender");
        QCOMPARE(rows(rs, names), lines);
        const QStringList dates = column(rs, "VoucherDate");
        QCOMPARE(QSet<QString>(dates.begin(), dates.end()),
                 QSet<QString>{kDay.toString(Qt::ISODate)});
    }

    // One line per product line; a patient's voucher without product lines keeps one line
    // without one. Vouchers that name no patient (stock, prescriptions) give no line, whatever
    // products they carry.
    void entryRecord_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("byProduct");
        QTest::addColumn<QStringList>("lines");
        for (const QString& engine : testdb::engines()) {
            QTest::newRow(qPrintable(engine + " dates only"))
                << engine << false
                << QStringList{"PE-1|Linctus|1", "PE-1|Panadol|2", "PE-1|Linctus|3", "PE-2||"};
            QTest::newRow(qPrintable(engine + " a product"))
                << engine << true << QStringList{"PE-1|Panadol|2"};
        }
    }
    void entryRecord()
    {
        QFETCH(QString, engine);
        QFETCH(bool, byProduct);
        QFETCH(QStringList, lines);
        Dispensary clinic(engine);
        const int linctus = clinic.addProduct(12, "Linctus");
        const int panadol = clinic.addProduct(7, "Panadol");
        const int ortho = clinic.addDepartment("Ortho");
        const int city = clinic.addCity("Lahore");
        const int address = clinic.addAddress("Main Hospital");
        const int cholera = clinic.addDiagnosis("cholera");
        const int three = clinic.addEntry(
            {QDate(2024, 1, 5), cholera, 44.5, "F", ortho, city, address, "Amna", 7});
        clinic.addLine(three, linctus, 1);
        clinic.addLine(three, panadol, 2);
        clinic.addLine(three, linctus, 3);
        const int none =
            clinic.addEntry({QDate(2024, 1, 6), cholera, 3, "M", ortho, {}, {}, "Bilal"});
        clinic.addLine(none, QVariant(), 1); // a line without a product is no product line
        clinic.addLine(clinic.addStockVoucher(QDate(2024, 1, 7)), panadol, 5);
        clinic.addLine(clinic.addStockVoucher(QDate(2024, 2, 7)), panadol, 9);
        // A prescription voucher dated in the period, with a medicine and no patient's name.
        const int prescription = clinic.addEntry({QDate(2024, 1, 8), {}, {}, {}});
        clinic.addLine(prescription, panadol, 4);

        SurveillanceFilter f = period();
        if (byProduct)
            f.product = panadol;
        const db::Recordset rs = run(clinic.db(), entryRecordStatement(f));
        QCOMPARE(rows(rs, {"VoucherNo", "ProductTitle", "Quantity"}), lines);
        // The patient columns are the voucher's own.
        QCOMPARE(rows(rs, {"DepartmentName", "CityName", "Address", "OpNo", "PatientName", "Age",
                           "Gender", "Diagnosis"})
                     .first(),
                 QString("Ortho|Lahore|Main Hospital|1|Amna|44.5|F|cholera"));

        // The voucher's own filters leave only patient-entry vouchers.
        f.gender = "F";
        f.familyNo = 7;
        QCOMPARE(column(run(clinic.db(), entryRecordStatement(f)), "VoucherNo"),
                 QStringList(byProduct ? 1 : 3, "PE-1"));
    }

    // Patient groups by name, age, family number, address and sex; vouchers of other kinds,
    // which carry no name, are no one's visit.
    void patientVisits_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("patient");
        QTest::addColumn<QStringList>("lines");
        for (const QString& engine : testdb::engines()) {
            const auto row = [&](const char* tag) {
                return &(QTest::newRow(qPrintable(engine + ' ' + tag)) << engine);
            };
            *row("A") << 0 << QString()
                      << QStringList{"Ali|Main|3", "Ali|Main|1", "D'Souza|Main|1"};
            *row("A, one patient") << 0 << "D'Souza" << QStringList{"D'Souza|Main|1"};
            *row("B") << 1 << QString()
                      << QStringList{"Ali|Main|PE-1", "Ali|Main|PE-2", "Ali|Main|PE-3",
                                     "Ali|Main|PE-4", "D'Souza|Main|PE-7"};
            *row("B, one patient")
                << 1 << "ali"
                << QStringList{"Ali|Main|PE-1", "Ali|Main|PE-2", "Ali|Main|PE-3", "Ali|Main|PE-4"};
        }
    }
    void patientVisits()
    {
        QFETCH(QString, engine);
        QFETCH(int, style);
        QFETCH(QString, patient);
        QFETCH(QStringList, lines);
        Dispensary clinic(engine);
        const int main = clinic.addAddress("Main");
        const int cholera = clinic.addDiagnosis("cholera");
        for (int age : {30, 30, 30, 31})
            clinic.addEntry({QDate(2024, 1, 3), cholera, age, "M", {}, {}, main, "Ali", 4});
        clinic.addStockVoucher(QDate(2024, 1, 4), main);
        clinic.addStockVoucher(QDate(2024, 1, 4));
        clinic.addEntry({QDate(2024, 1, 5), cholera, 20, "F", {}, {}, main, "D'Souza", 4});

        SurveillanceFilter f = period();
        if (!patient.isEmpty())
            f.patient = patient;
        const db::Recordset rs = run(clinic.db(), patientVisitsStatement(f, style));
        QCOMPARE(rows(rs, {"PatientName", "Address", style == 0 ? "Visits" : "VoucherNo"}), lines);
        if (style == 0 && patient.isEmpty())
            QCOMPARE(column(rs, "Age"), QStringList({"30", "31", "20"}));
    }

    // A clinic whose vouchers are all of other kinds has no visit to list in either style.
    void patientVisitsWithoutPatientEntries_data() { testdb::addEngineRows(); }
    void patientVisitsWithoutPatientEntries()
    {
        QFETCH(QString, engine);
        Dispensary clinic(engine);
        clinic.addStockVoucher(QDate(2024, 1, 4), clinic.addAddress("Main"));
        clinic.addStockVoucher(QDate(2024, 1, 4));
        for (int style : {0, 1})
            QCOMPARE(run(clinic.db(), patientVisitsStatement(period(), style)).recordCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSurveillanceSql)
#include "tst_surveillancesql.moc"
