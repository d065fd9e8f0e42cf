// The rows of each style of the visits and operative report, without the screen.
#include "clinic_reports/visitsquery.h"
#include "platform/db/values.h"
#include "visitsfixture.h"

#include <QTest>

using namespace clinic_reports;
using visitstest::kFrom;
using visitstest::kTo;
using visitstest::VisitsClinic;

Q_DECLARE_METATYPE(clinic_reports::VisitFilter)

namespace {

using testdb::columnTexts;

QStringList fieldNames(const db::Recordset& rows)
{
    QStringList names;
    for (int i = 0; i < rows.fieldCount(); ++i)
        names << rows.fieldName(i).toLower();
    return names;
}

VisitFilter period(VisitStyle style, const QDate& from = kFrom, const QDate& to = kTo)
{
    VisitFilter filter;
    filter.style = style;
    filter.from = from;
    filter.to = to;
    return filter;
}

// Every row of a result as one line of its values, only the given columns.
QStringList rowTexts(db::Recordset rows, const QStringList& columns)
{
    QStringList lines;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        QStringList values;
        for (const QString& column : columns)
            values << rows.value(column).toString();
        lines << values.join(QLatin1Char('|'));
    }
    return lines;
}

const QString kAliFull = QStringLiteral("Ali, 0300, Street 1");
// A patient without a phone number keeps the name and address.
const QString kSaraFull = QStringLiteral("Sara, , Lane 2");

} // namespace

class TestVisitsQuery : public QObject
{
    Q_OBJECT

    // Each case on each engine: the filter, the column that tells the rows apart, the rows.
    static void addCase(const char* name, const VisitFilter& filter, const QString& key,
                        const QStringList& rows)
    {
        for (const QString& engine : testdb::engines())
            QTest::newRow(qPrintable(engine + ": " + name)) << engine << filter << key << rows;
    }

private Q_SLOTS:
    void styles_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<VisitFilter>("filter");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("rows");
        const QString no = QStringLiteral("VoucherNo");
        const QString name = QStringLiteral("PatientName");

        // Current voucher types only: no discontinued type, no operative voucher, no stock
        // voucher, nothing outside the dates.
        addCase("visits", period(VisitStyle::Visits), no,
                {"OA-1", "OA-4", "COT-1", "OA-2", "OA-3", "GD-1", "Dr's-1"});
        // Operative vouchers by their own numbering; "COT-1" is a prescription.
        addCase("operative", period(VisitStyle::Operative), no, {"OT-1"});
        addCase("physio", period(VisitStyle::Physio), no, {"OA-3"});
        addCase("POP or dressing", period(VisitStyle::PopDressing), no, {"OA-2", "OA-3"});
        // Due on To: 1 March + 9 days; not 7.5 days after 2 or 3 March, not a visit before
        // From, not a visit without a revisit.
        addCase("revisits due", period(VisitStyle::RevisitsDue), name, {kAliFull});
        addCase("visitors", period(VisitStyle::Visitors), name,
                {kAliFull, kAliFull, kSaraFull, kSaraFull, kSaraFull, kAliFull, kAliFull});
        addCase("vital signs", period(VisitStyle::VitalSigns), no,
                {"OA-1", "Old-1", "OA-4", "OT-1", "COT-1", "OA-2", "OA-3", "GD-1", "Dr's-1"});

        VisitFilter filter = period(VisitStyle::Visits);
        filter.voucherType = QStringLiteral("Dr's");
        addCase("type with an apostrophe", filter, no, {"Dr's-1"});
        filter.voucherType = QStringLiteral("COT");
        addCase("type COT", filter, no, {"COT-1"});
        filter.style = VisitStyle::Operative;
        addCase("operative ignores the type", filter, no, {"OT-1"});

        filter = period(VisitStyle::VitalSigns);
        filter.address = 2; // Branch
        addCase("address", filter, no, {"OA-2"});
        filter = period(VisitStyle::VitalSigns);
        filter.patient = VisitsClinic::kSara;
        addCase("patient", filter, no, {"COT-1", "OA-2", "OA-3"});
        filter = period(VisitStyle::Visits);
        filter.panel = PanelFilter::PanelCase;
        addCase("panel cases", filter, no, {"OA-2"});
        filter.panel = PanelFilter::NoPanelCase;
        addCase("no panel cases", filter, no, {"OA-1", "OA-4", "COT-1", "OA-3", "GD-1", "Dr's-1"});
        filter = period(VisitStyle::VitalSigns);
        filter.sex = SexFilter::Male;
        addCase("male", filter, no, {"OA-1", "Old-1", "OA-4", "OT-1", "GD-1", "Dr's-1"});
        filter.sex = SexFilter::Female;
        addCase("female", filter, no, {"COT-1", "OA-2", "OA-3"});
        addCase("one day", period(VisitStyle::PopDressing, {2024, 3, 4}, {2024, 3, 4}), no,
                {"OA-2"});
        // The charge counts only inside the dates and filters.
        filter = period(VisitStyle::PopDressing);
        filter.patient = VisitsClinic::kAli;
        addCase("POP of another patient", filter, no, {});
        addCase("To before From", period(VisitStyle::VitalSigns, kTo, kFrom), no, {});
        // The visit itself lies in the dates: To is when it is due.
        addCase("revisit due on a single day", period(VisitStyle::RevisitsDue, kTo, kTo), name, {});
    }
    void styles()
    {
        QFETCH(QString, engine);
        QFETCH(VisitFilter, filter);
        QFETCH(QString, key);
        QFETCH(QStringList, rows);
        VisitsClinic clinic(engine);
        QCOMPARE(columnTexts(visitRows(clinic.db(), filter), key), rows);
    }

    // Each style delivers the columns of its design, in the design's order.
    void columns_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QStringList>("names");
        const QStringList visit{"voucherid", "voucherdate", "voucherno", "patientid",
                                "patientname"};
        QTest::newRow("visits") << 0 << visit + QStringList{"remarks", "age", "amount"};
        QTest::newRow("operative")
            << 1 << visit + QStringList{"remarks",      "age",      "surgeonfee",
                                        "assistantfee", "visitfee", "anesthetistfee",
                                        "otcharges"};
        QTest::newRow("physio") << 2 << visit + QStringList{"remarks", "age", "amount"};
        QTest::newRow("POP dressing")
            << 3 << visit + QStringList{"age", "popcharges", "dressingcharges"};
        QTest::newRow("revisits due")
            << 4 << QStringList{"patientid", "patientname", "age", "revisit", "voucherdate"};
        QTest::newRow("visitors") << 5 << QStringList{"patientname", "revisit"};
        QTest::newRow("vital signs")
            << 6 << visit + QStringList{"age", "gender",  "weight",      "height",
                                        "bmi", "waist",   "hip",         "whratio",
                                        "bp",  "remarks", "examination", "diagnosis"};
    }
    void columns()
    {
        QFETCH(int, style);
        QFETCH(QStringList, names);
        VisitsClinic clinic("sqlite");
        QCOMPARE(fieldNames(visitRows(clinic.db(), period(VisitStyle(style)))), names);
    }

    // The physiotherapy charge arrives where the design shows the amount; the sexes print as
    // the filter reads them.
    void values_data() { testdb::addEngineRows(); }
    void values()
    {
        QFETCH(QString, engine);
        VisitsClinic clinic(engine);
        db::Recordset physio = visitRows(clinic.db(), period(VisitStyle::Physio));
        QCOMPARE(physio.value("Amount").toDouble(), 300.0);
        QCOMPARE(columnTexts(visitRows(clinic.db(), period(VisitStyle::Visits)), "Amount").first(),
                 QString("500"));
        QCOMPARE(columnTexts(visitRows(clinic.db(), period(VisitStyle::VitalSigns)), "Gender"),
                 QStringList({"Male", "Male", "Male", "Male", "Female", "Female", "Female", "Male",
                              "Male"}));
        db::Recordset due = visitRows(clinic.db(), period(VisitStyle::RevisitsDue));
        QCOMPARE(due.value("Revisit").toDouble(), 9.0);
        QCOMPARE(db::toDate(due.value("VoucherDate")), QDate(2024, 3, 1));
    }

    // Read a slice at a time, every style gives the rows of its whole query in the same order,
    // also where a slice ends inside a day of several visits (3 March: voucher 3 and 7), and
    // can be read again from the start; read ahead on a thread of its own as well.
    void streams_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("slice");
        QTest::addColumn<bool>("ahead");
        for (const QString& engine : testdb::engines())
            for (int style : {0, 4, 5, 6})
                for (int slice : {1, 2, 3, 100})
                    for (bool ahead : {false, true})
                        QTest::newRow(qPrintable(QStringLiteral("%1: style %2, slices of %3%4")
                                                     .arg(engine)
                                                     .arg(style)
                                                     .arg(slice)
                                                     .arg(ahead ? ", read ahead" : "")))
                            << engine << style << slice << ahead;
    }
    void streams()
    {
        QFETCH(QString, engine);
        QFETCH(int, style);
        QFETCH(int, slice);
        QFETCH(bool, ahead);
        VisitsClinic clinic(engine);
        const VisitFilter filter = period(VisitStyle(style));
        const db::Recordset whole = visitRows(clinic.db(), filter);
        const QStringList columns = fieldNames(whole);
        const QStringList expected = rowTexts(whole, columns);
        const report::RowStream stream =
            ahead ? report::readAhead(clinic.db(),
                                      [filter, slice](const db::Connection& over) {
                                          return visitRowStream(over, filter, slice)();
                                      })
                  : visitRowStream(clinic.db(), filter, slice);
        for (int reading = 0; reading < 2; ++reading) {
            const report::RowReader reader = stream();
            QStringList read;
            for (db::Recordset rows = reader(); !rows.isEmpty(); rows = reader()) {
                QVERIFY(rows.recordCount() <= slice);
                read << rowTexts(rows, columns);
            }
            QCOMPARE(read, expected);
        }
    }

    // A long report's first slice is short, for the first page, and the later ones take the
    // slice asked for: no row is read twice or passed over where the size changes.
    void firstSliceShort_data() { testdb::addEngineRows(); }
    void firstSliceShort()
    {
        QFETCH(QString, engine);
        VisitsClinic clinic(engine);
        {
            db::Transaction t(clinic.db());
            for (int i = 0; i < 600; ++i)
                clinic.add({QStringLiteral("OA-%1").arg(100 + i), QDate(2024, 3, 1 + i % 7), "OA",
                            VisitsClinic::kAli, clinic.main});
            t.commit();
        }
        const VisitFilter filter = period(VisitStyle::Visits);
        const db::Recordset whole = visitRows(clinic.db(), filter);
        const QStringList columns = fieldNames(whole);
        const report::RowReader reader = visitRowStream(clinic.db(), filter, 300)();
        QList<int> sizes;
        QStringList read;
        for (db::Recordset rows = reader(); !rows.isEmpty(); rows = reader()) {
            sizes << rows.recordCount();
            read << rowTexts(rows, columns);
        }
        QCOMPARE(sizes, (QList<int>{200, 300, whole.recordCount() - 500}));
        QCOMPARE(read, rowTexts(whole, columns));
    }
};

QTEST_GUILESS_MAIN(TestVisitsQuery)
#include "tst_visitsquery.moc"
