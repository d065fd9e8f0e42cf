// The prescription print and the patient history print of the grid screens: what reaches the
// design (rows, formulas) and what the page shows.

#include "fixture.h"
#include "platform/components/registry.h"
#include "platform/report/report.h"
#include "vouchers/common/prescriptionprint.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <optional>

using voucherstest::Fixture;

namespace {

// The Urdu texts are both the value a test stores and the text it expects back, so the comparison
// runs against the very string that was written.
const QString kUrduDose = QString::fromUtf8("دن میں دو بار");
const QString kUrduAvoid = QString::fromUtf8("چینی");

// What one print handed to the printer.
struct Printed
{
    // The recordsets are clones because the print handler receives the report only by reference,
    // while the tests read the rows, and even move through them, after the print has returned.
    QString design;
    db::Recordset main;
    db::Recordset avoid;
    db::Recordset medicines;
    QString joinedAvoid; // formula 1 of the avoid sub-report
    QStringList lines;   // the rendered pages' texts
};

// The values fill Printed by position, so their order must match its fields. Both sub-reports are
// dereferenced directly, so a design captured here has to contain rpt_Avoid.rpt as well as
// rpt_Prescription.rpt.
Printed capture(const report::Report& report)
{
    return {report.name(),
            report.dataSource().clone(),
            report.subreport(QStringLiteral("rpt_Avoid.rpt"))->dataSource().clone(),
            report.subreport(QStringLiteral("rpt_Prescription.rpt"))->dataSource().clone(),
            report.subreport(QStringLiteral("rpt_Avoid.rpt"))->formula(1).toString(),
            report.render().lines()};
}

// Runs a print with "Auto Print" ticked and keeps what reached the printer; nothing when
// nothing was printed.
template <typename Print> std::optional<Printed> printed(Print print)
{
    // Stays empty unless the handler runs, which is how a test tells "no data, nothing printed"
    // from a print with few rows. If one call printed twice, the last report would win.
    std::optional<Printed> result;
    report::setPrintHandler([&](const report::Report& report, const QString&) {
        result = capture(report);
        return true;
    });
    print();
    // The handler refers to the local result by reference, so it must be removed before this
    // function returns.
    report::setPrintHandler(nullptr);
    return result;
}

// The style is a zero-based index into gridPrescriptionStyles(): 0 is "Style 1" and 2 is "Style
// 3".
std::optional<Printed> printVoucher(Fixture& f, qint32 voucher, int style = 0)
{
    return printed([&] {
        vouchers::printPrescription(f.db(), voucher, vouchers::gridPrescriptionStyles(),
                                    {style, QStringLiteral("As On Date : 06-Jan-2024"), true});
    });
}

// Takes the patient, not a voucher, and needs no list of styles; the captured sub-reports are the
// same, so a test can put one set of checks to both prints.
std::optional<Printed> printHistory(Fixture& f, qint64 patient)
{
    return printed([&] {
        vouchers::printPatientHistory(f.db(), patient,
                                      {0, QStringLiteral("As On Date : 06-Jan-2024"), true});
    });
}

// Adds one data row per engine, tagged like "sqlite/blank Urdu". The engine is streamed first and
// the callback appends the rest, so a _data function using this must declare "engine" as its first
// column and the others in the order the callback streams them.
void addEngineRows(const char* name, const std::function<void(QTestData&)>& values)
{
    for (const QString& engine : testdb::engines())
        values(QTest::newRow(qPrintable(engine + '/' + name)) << engine);
}

} // namespace

// Each test function builds its own Fixture for the engine of its data row, stores a patient and
// what else it needs, prints through the helpers above and then examines the captured copy. The
// temporary directory is shared by the whole run: it holds the component registry file and the
// PDFs, and goes away with the test object.
class TestPrescriptionPrint : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // The designs come from this build's report library, not from one registered for the
    // user by another build.
    void initTestCase() { components::setRegistryPath(m_dir.filePath("components.ini")); }

    void daysPrintAsStored_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<double>("days");
        QTest::addColumn<QString>("shown");
        // The texts pin down the number format: a fraction keeps its digits (2.25 gives "2.25
        // days"), a whole number gets no decimals, and one day still reads "1 days". The expected
        // text doubles as the row's tag.
        for (const auto& [days, shown] : std::initializer_list<std::pair<double, const char*>>{
                 {0.5, "0.5 days"}, {1, "1 days"}, {1.5, "1.5 days"}, {2.25, "2.25 days"}})
            addEngineRows(shown, [&](QTestData& row) { row << days << QString(shown); });
    }
    void daysPrintAsStored()
    {
        QFETCH(QString, engine);
        QFETCH(double, days);
        QFETCH(QString, shown);
        Fixture f(engine);
        f.addPatient(12, QStringLiteral("Ali"));
        const qint32 key = f.addVoucher(5, 12);
        f.addLine(key, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 2}, {"Quantity", days}});
        // Patient 0 stands for the voucher print and 12 for the history, so the same stored line
        // is checked through both paths.
        for (const qint64 patient : {qint64(0), qint64(12)}) {
            const std::optional<Printed> print =
                patient ? printHistory(f, patient) : printVoucher(f, key);
            // QVERIFY leaves the test function when it fails, so the optional is not dereferenced
            // below while empty.
            QVERIFY(print);
            QCOMPARE(print->medicines.recordCount(), 1);
            // The design must receive the number itself, 2.25 for example, while the wording "2.25
            // days" appears only on the rendered page.
            QCOMPARE(print->medicines.number(QStringLiteral("Quantity")), days);
            QVERIFY2(print->lines.contains(shown), qPrintable(print->lines.join('|')));
        }
    }

    // The vital signs a visit keeps print under their captions on every style of the base
    // screen and the discharge sheet whose design has them ("Style 3" and "Style 4"); the
    // others have no such captions.
    void vitalsUnderTheirCaptions_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("vitals");
        // Indexes 0 to 3 are tagged "Style 1" to "Style 4"; the flag becomes true from index 2 on.
        // The callback may capture the loop variable by reference because addEngineRows calls it
        // before returning.
        for (int style = 0; style < 4; ++style)
            addEngineRows(qPrintable(QStringLiteral("Style %1").arg(style + 1)),
                          [&](QTestData& row) { row << style << (style >= 2); });
    }
    void vitalsUnderTheirCaptions()
    {
        QFETCH(QString, engine);
        QFETCH(int, style);
        QFETCH(bool, vitals);
        Fixture f(engine);
        f.addPatient(12, QStringLiteral("Ali"));
        const qint32 key = f.addVoucher(5, 12);
        // kStoredVitals is spliced in as the SET part of the statement, so it has to be plain
        // assignments without placeholders: the only bound value is the voucher key.
        f.db().execute(QStringLiteral("UPDATE Voucher SET ") + voucherstest::kStoredVitals +
                           QStringLiteral(" WHERE VoucherID = ?"),
                       {key});
        const std::optional<Printed> print = printVoucher(f, key, style);
        QVERIFY(print);
        for (const auto& [caption, value] : voucherstest::kPrintedVitals) {
            // Compares with the flag instead of just requiring the caption, so a caption that
            // turns up on "Style 1" or "Style 2" fails too. The value is looked up only where a
            // caption exists to search from.
            QCOMPARE(print->lines.contains(caption), vitals);
            if (vitals)
                QCOMPARE(voucherstest::printedAfter(print->lines, caption), value);
        }
    }

    // An Urdu box left empty or blank stores a text that counts as none: the English prints.
    void emptyUrduCountsAsNone_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QVariant>("urduDose");
        QTest::addColumn<QVariant>("urduAvoid");
        QTest::addColumn<QString>("dose");
        QTest::addColumn<QString>("avoid");
        // A null variant typed as string binds SQL NULL, which is a different stored value from
        // the empty string in the next rows. The three cases NULL, empty and blank must all give
        // the English text.
        const QVariant none(QMetaType(QMetaType::QString));
        addEngineRows("no Urdu", [&](QTestData& row) {
            row << none << none << QString("Twice a day") << QString("Salt");
        });
        addEngineRows("empty Urdu", [&](QTestData& row) {
            row << QVariant("") << QVariant("") << QString("Twice a day") << QString("Salt");
        });
        addEngineRows("blank Urdu", [&](QTestData& row) {
            row << QVariant("  ") << QVariant(" ") << QString("Twice a day") << QString("Salt");
        });
        // The counter-case: with real Urdu stored the expected texts switch from English to Urdu,
        // so a print that ignored the Urdu columns altogether would fail here.
        addEngineRows("Urdu given", [&](QTestData& row) {
            row << QVariant(kUrduDose) << QVariant(kUrduAvoid) << kUrduDose << kUrduAvoid;
        });
    }
    void emptyUrduCountsAsNone()
    {
        QFETCH(QString, engine);
        QFETCH(QVariant, urduDose);
        QFETCH(QVariant, urduAvoid);
        QFETCH(QString, dose);
        QFETCH(QString, avoid);
        Fixture f(engine);
        // Dose 2 is already there with the English name "Twice a day", so only its Urdu name
        // changes; the avoid entry "Salt" is inserted whole just below.
        f.db().execute(QStringLiteral("UPDATE DoseInfo SET DoseNameUrdu = ? WHERE DoseID = 2"),
                       {urduDose});
        f.db().execute(QStringLiteral("INSERT INTO SegmentInfo (SegmentID, SegmentCode, "
                                      "SegmentTitle, SegmentTitleUrdu, SegmentGroupID, "
                                      "Discontinue) VALUES (4, 2, 'Salt', ?, 1, 0)"),
                       {urduAvoid});
        f.addPatient(12, QStringLiteral("Ali"));
        const qint32 key = f.addVoucher(5, 12);
        // The order of these two lines matters. Segment 3 prints as "Cheeni" in every row, while
        // segment 4 is the one under test and must come last, both for moveLast() and for the
        // joined text "Cheeni, Salt".
        f.addLine(key, "AVOID", {{"SegmentID", 3}});
        f.addLine(key, "AVOID", {{"SegmentID", 4}});
        f.addLine(key, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 2}, {"Quantity", 3}});

        // Style 1 lists the avoid titles, style 3 joins them.
        std::optional<Printed> listed = printVoucher(f, key, 0);
        QVERIFY(listed);
        QCOMPARE(listed->medicines.text(QStringLiteral("DoseName")), dose);
        listed->avoid.moveLast();
        QCOMPARE(listed->avoid.text(QStringLiteral("SegmentTitle")), avoid);
        // The bullet and its two spaces are part of the drawn line, so the listed titles are
        // searched for as one text, such as the bullet, two spaces and "Salt".
        const QString bullet = QString(QChar(0x2022)) + "  ";
        QVERIFY2(listed->lines.contains(dose), qPrintable(dose));
        for (const QString& title : {avoid, QStringLiteral("Cheeni")}) // each with its bullet
            QVERIFY2(listed->lines.contains(bullet + title), qPrintable(title));

        const std::optional<Printed> joined = printVoucher(f, key, 2);
        QVERIFY(joined);
        // The formula keeps the plain comma and space whatever the language; only the drawing
        // below changes the separator.
        QCOMPARE(joined->joinedAvoid, QStringLiteral("Cheeni, ") + avoid);
        // Joined with Urdu, each comma stands apart from the words beside it.
        QString drawn = joined->joinedAvoid;
        // Without Urdu the drawn line equals the formula, "Cheeni, Salt". With it the comma is
        // drawn as the Arabic comma with a space on both sides, so the expected text is adapted
        // before the page is searched.
        if (avoid == kUrduAvoid)
            drawn.replace(QStringLiteral(", "), QString::fromUtf8(" ، "));
        QVERIFY2(joined->lines.contains(drawn), qPrintable(joined->lines.join('|')));
    }

    // Urdu avoid entries in the listing styles and joined into one text: each bullet stands on
    // its entry's line, the Urdu heading keeps off the rule under it, and the PDF's text keeps
    // every word of the joined titles.
    void urduAvoidLinesAndWords_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("style");
        // Style index 0 lists the avoid titles one by one; index 2 joins them into a single text.
        for (const auto& [name, style] : {std::pair{"listed", 0}, {"joined", 2}})
            addEngineRows(name, [style](QTestData& row) { row << style; });
    }
    void urduAvoidLinesAndWords()
    {
        QFETCH(QString, engine);
        QFETCH(int, style);
        // The titles have one, three and two words, so the word search at the end also covers
        // spaces inside a title and not just the separators between titles.
        const QStringList titles{QString::fromUtf8("چینی"), QString::fromUtf8("تلی ہوئی چیزیں"),
                                 QString::fromUtf8("ٹھنڈا پانی")};
        Fixture f(engine);
        // The entries get the keys 10, 11 and 12, and English titles "Avoid 0" to "Avoid 2". A
        // fallback to English would therefore put none of the expected Urdu words on the page.
        for (int i = 0; i < titles.size(); ++i)
            f.db().execute(QStringLiteral("INSERT INTO SegmentInfo (SegmentID, SegmentCode, "
                                          "SegmentTitle, SegmentTitleUrdu, SegmentGroupID, "
                                          "Discontinue) VALUES (?, ?, ?, ?, 1, 0)"),
                           {10 + i, 10 + i, QStringLiteral("Avoid %1").arg(i), titles[i]});
        f.addPatient(12, QStringLiteral("Ali"));
        const qint32 key = f.addVoucher(5, 12);
        for (int i = 0; i < titles.size(); ++i)
            f.addLine(key, "AVOID", {{"SegmentID", 10 + i}});
        // This test sets its own handler instead of using printed(), because it needs the items
        // with their positions and a PDF file, neither of which Printed keeps.
        QString pdf;
        report::Document page;
        report::setPrintHandler([&](const report::Report& report, const QString&) {
            // Engine and style are part of the name, so each data row writes its own file in the
            // shared directory.
            pdf = m_dir.filePath(QStringLiteral("avoid-%1-%2.pdf").arg(engine).arg(style));
            page = report.render();
            return report.writePdf(pdf);
        });
        vouchers::printPrescription(f.db(), key, vouchers::gridPrescriptionStyles(),
                                    {style, QStringLiteral("As On Date : 06-Jan-2024"), true});
        // Removed before the first check, since a failing QVERIFY returns at once and would leave
        // behind a handler that refers to this function's locals.
        report::setPrintHandler(nullptr);
        // The name is assigned only inside the handler, so an empty one means that nothing was
        // printed.
        QVERIFY(!pdf.isEmpty());
        // Must hold before pages[0] is read, and it also ensures that the items of that page are
        // all there is to examine.
        QCOMPARE(page.pageCount(), 1);
        const QList<report::Item>& items = page.pages[0].items;

        // The heading's place ends above the rule under it.
        const auto heading = std::find_if(items.begin(), items.end(), [](const report::Item& i) {
            return i.text == QString::fromUtf8("پرہیز");
        });
        // The heading iterator is dereferenced in the loop that follows, so the search must have
        // found it.
        QVERIFY(heading != items.end());
        // Only flat lines that share some horizontal extent with the heading count, as others
        // cannot touch it. Such a rule has to lie entirely below or above: with a heading from 100
        // to 120, a rule at 120 passes and one at 118 fails.
        for (const report::Item& rule : items)
            if (rule.kind == report::Item::Kind::Line && rule.rect.height() < 1 &&
                rule.rect.left() < heading->rect.right() &&
                rule.rect.right() > heading->rect.left())
                QVERIFY(rule.rect.top() >= heading->rect.bottom() ||
                        rule.rect.bottom() <= heading->rect.top());

        // Listed, each title is drawn with its bullet, so both stand on one line.
        if (style == 0)
            for (const QString& title : titles)
                QVERIFY2(page.lines().contains(QString(QChar(0x2022)) + "  " + title),
                         qPrintable(page.lines().join('|')));

        // Every word of every title can be found in the PDF's text.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // The checks on the page have already run by now; without the tool only the search in the
        // PDF's text is left out, and the row is reported as skipped.
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QProcess process;
        // The "-" makes pdftotext write to standard output, where the process object can read it.
        process.start(pdftotext, {pdf, QStringLiteral("-")});
        QVERIFY(process.waitForFinished());
        // U+202B and U+202C are invisible marks for right-to-left runs. Left in, they would stick
        // to a word and make it differ from the stored one. The split then takes white space and
        // both the Arabic and the plain comma as separators.
        const QStringList words =
            QString::fromUtf8(process.readAllStandardOutput())
                .remove(QChar(0x202B))
                .remove(QChar(0x202C))
                .split(QRegularExpression(QStringLiteral("[\\s،,]+")), Qt::SkipEmptyParts);
        // The list holds whole words, so contains() needs an exact match; a word cut in two or run
        // into its neighbour fails.
        for (const QString& title : titles)
            for (const QString& word : title.split(' '))
                QVERIFY2(words.contains(word), qPrintable(word + " in " + words.join('|')));
    }

    // A grid layout names the dose register (DoseID), a list layout a dose segment
    // (SegmentID); the print follows whichever the line names.
    void doseFromTheSourceTheLineNames_data()
    {
        QTest::addColumn<QString>("engine");
        // The name of the line's key field, put straight into the values for addLine(), so that a
        // line names either a DoseID or a SegmentID and not both.
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("dose");
        addEngineRows("dose register", [](QTestData& row) {
            row << QString("DoseID") << 2 << QString("Twice a day");
        });
        addEngineRows("dose segment with Urdu",
                      [](QTestData& row) { row << QString("SegmentID") << 5 << kUrduDose; });
        addEngineRows("dose segment with empty Urdu", [](QTestData& row) {
            row << QString("SegmentID") << 6 << QString("At bedtime");
        });
    }
    void doseFromTheSourceTheLineNames()
    {
        QFETCH(QString, engine);
        QFETCH(QString, column);
        QFETCH(int, key);
        QFETCH(QString, dose);
        Fixture f(engine);
        // The segments' titles differ from the register's "Twice a day", so the printed dose shows
        // which source was read. Segment 5 has Urdu, which wins over "Twice daily"; segment 6 has
        // an empty one and falls back to "At bedtime".
        f.db().execute(QStringLiteral("INSERT INTO SegmentInfo (SegmentID, SegmentCode, "
                                      "SegmentTitle, SegmentTitleUrdu, SegmentGroupID, "
                                      "Discontinue) VALUES (5, 5, 'Twice daily', ?, 2, 0), "
                                      "(6, 6, 'At bedtime', '', 2, 0)"),
                       {kUrduDose});
        f.addPatient(12, QStringLiteral("Ali"));
        const qint32 voucher = f.addVoucher(5, 12);
        f.addLine(voucher, "PRESCRIPTION", {{"ProductID", 1}, {column, key}, {"Quantity", 3}});
        for (const bool history : {false, true}) {
            const std::optional<Printed> print =
                history ? printHistory(f, 12) : printVoucher(f, voucher);
            QVERIFY(print);
            // Exactly one row: finding the dose must neither drop the medicine nor print it twice.
            QCOMPARE(print->medicines.recordCount(), 1);
            QCOMPARE(print->medicines.text(QStringLiteral("DoseName")), dose);
            QVERIFY(print->lines.contains(QStringLiteral("Panadol")));
            QVERIFY(print->lines.contains(dose));
        }
    }

    // The hospital address is optional; a voucher whose doctor or patient is missing finds no
    // row and says so.
    void mainRowAndItsParts_data()
    {
        QTest::addColumn<QString>("engine");
        // An SQL statement with one placeholder for the voucher key, or an empty text to leave the
        // voucher as stored.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("prints");
        addEngineRows("all parts", [](QTestData& row) { row << QString() << true; });
        addEngineRows("no hospital address", [](QTestData& row) {
            row << QString("UPDATE Voucher SET AddressID = NULL WHERE VoucherID = ?") << true;
        });
        // Unlike the NULL above, this is a key that finds no address. Both must still print,
        // whereas the same key as DoctorID loses the row.
        addEngineRows("hospital address gone", [](QTestData& row) {
            row << QString("UPDATE Voucher SET AddressID = 99 WHERE VoucherID = ?") << true;
        });
        addEngineRows("doctor gone", [](QTestData& row) {
            row << QString("UPDATE Voucher SET DoctorID = 99 WHERE VoucherID = ?") << false;
        });
    }
    void mainRowAndItsParts()
    {
        QFETCH(QString, engine);
        QFETCH(QString, change);
        QFETCH(bool, prints);
        Fixture f(engine);
        f.addPatient(12, QStringLiteral("Ali"));
        // This voucher gets no lines and is not changed, so the history still has something to
        // print when the other voucher drops out.
        const qint32 kept = f.addVoucher(4, 12);
        const qint32 key = f.addVoucher(5, 12);
        f.addLine(key, "PRESCRIPTION", {{"ProductID", 1}, {"DoseID", 2}, {"Quantity", 3}});
        if (!change.isEmpty())
            f.db().execute(change, {key});

        const std::optional<Printed> voucher = printVoucher(f, key);
        QCOMPARE(bool(voucher), prints);
        const QStringList noData{QStringLiteral("No Data Found To Preview Report....")};
        // Checked both ways: a successful print must not show any message, and a failed one shows
        // exactly this one.
        QCOMPARE(f.texts(), prints ? QStringList() : noData);
        if (prints) {
            QCOMPARE(voucher->main.recordCount(), 1);
            QVERIFY(voucher->lines.contains(QStringLiteral("Ali")));
            QVERIFY(voucher->lines.contains(QStringLiteral("Panadol")));
        } else {
            QCOMPARE(f.messages.first().title, QStringLiteral("Preview Report"));
        }

        // The history keeps the voucher whenever the voucher print does.
        f.messages.clear();
        // The messages were cleared first so that the last check of this function sees only those
        // of the history print.
        std::optional<Printed> history = printHistory(f, 12);
        QVERIFY(history);
        // Both vouchers when the changed one still finds its row, otherwise only the untouched
        // one.
        QCOMPARE(history->main.recordCount(), prints ? 2 : 1);
        // The untouched voucher, stored first, is expected as the first row even when both are
        // present.
        history->main.moveFirst();
        QCOMPARE(history->main.integer(QStringLiteral("VoucherID")), qint64(kept));
        // Only the changed voucher has a medicine line, so "Panadol" on the history page shows
        // whether that voucher was kept.
        QCOMPARE(history->lines.contains(QStringLiteral("Panadol")), prints);
        QCOMPARE(f.texts(), QStringList());
    }

    void patientWithoutVouchersHasNoHistory_data() { testdb::addEngineRows(); }
    void patientWithoutVouchersHasNoHistory()
    {
        QFETCH(QString, engine);
        Fixture f(engine);
        f.addPatient(12, QStringLiteral("Ali"));
        // The patient exists here, so it is the lack of vouchers alone that leaves the print empty
        // and brings up the message.
        QVERIFY(!printHistory(f, 12));
        QCOMPARE(f.texts(), QStringList{QStringLiteral("No Data Found To Preview Report....")});
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so its generated code has to be included
// at the end, after the class.
QTEST_MAIN(TestPrescriptionPrint)
#include "tst_prescriptionprint.moc"
