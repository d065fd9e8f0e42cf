// A new visit entered, saved and printed with the keyboard alone, on every prescription and
// detail screen: real key presses on whichever control has the focus, one line on every page;
// then a second visit typed after the save, the first found by its number with Go, and deleted.
// On a clinic with only the registers the walk picks from, and on a generated one full of
// patients, products and visits, on every engine.
#include "core/printing/preview.h"
#include "fixture.h"
#include "platform/report/report.h"
#include "support/keywalk.h"
#include "support/smallclinic.h"
#include "vouchers/common/gridvoucherscreen.h"
#include "vouchers/grid/gridscreens.h"
#include "vouchers/list/listscreens.h"
#include "vouchers/list/listvoucherscreen.h"

#include <QLineEdit>

using keywalk::walk;

namespace {

enum class Clinic
{
    Registers,
    Generated
};

} // namespace

class TestKeyboardWalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newVisitByKeys_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("steps");
        // The Type of each line saved, and "=" and its PatientValue where it has one.
        QTest::addColumn<QStringList>("lines");
        // The voucher's Remarks, Examination and Diagnosis, joined by "|" (empty: not looked at).
        QTest::addColumn<QString>("findings");
        // A new patient: New, "New Entry" ticked, the name and the age.
        const QStringList newPatient{"Alt+N",      "Space", "Enter",    "@dbc_Patient",
                                     "=Sara Khan", "Tab",   "@txt_Age", "=30"};
        QTest::newRow("layout 2")
            << "frm_OAVoucher2"
            << newPatient +
                   // On to the diagnosis with Tab, on into the medicine row with Enter.
                   QStringList(15, "Tab") +
                   QStringList{"@txt_Diagnosis",
                               "=Flu",
                               "Enter",
                               "@txt_ItemCode",
                               "=101",
                               "Enter",
                               "@txt_DoseCode",
                               "Enter",
                               "@txt_Days",
                               "=3",
                               "Enter",
                               "@txt_ItemCode",
                               "Alt+2",
                               "@txt_CategoryAdvised",
                               "=2",
                               "Enter",
                               "Alt+3",
                               "@txt_CategoryAvoid",
                               "=1",
                               "Enter",
                               "Alt+S",
                               "Alt+P"}
            << QStringList{"ADVISED", "AVOID", "PRESCRIPTION"} << QString();
        // The detail screens: a line typed by its codes on each of the five pages.
        const QStringList detailPages{
            "Alt+1", "@txt_DiseasesCode", "=11", "Enter", "@txt_PatientValue", "=140/90", "Enter",
            // Add empties the whole row for the next line.
            "@txt_DiseasesCode", "?txt_PatientValue=", "Alt+2", "@txt_GroupAdvised", "=2", "Enter",
            "@txt_CategoryAdvised", "=1", "Enter", "Alt+3", "@txt_GroupTherapy", "=2", "Enter",
            "@txt_CategoryTherapy", "=2", "Enter", "Alt+4", "@txt_GroupAvoid", "=1", "Enter",
            "@txt_CategoryAvoid", "=1", "Enter", "Alt+5", "@txt_ItemCode", "=101", "Enter",
            "@txt_DoseCode", "=2", "Enter", "@txt_Days", "=3", "Enter"};
        // The save asks for the hospital address first and puts the focus on its list.
        const QStringList saveWithAddress{"Alt+S", "@dbc_Address", "=Main Clinic",
                                          "Tab",   "Alt+S",        "Alt+P"};
        // A new patient on the prescription grids: the name, the age and the phone.
        const QStringList gridPatient{"@txt_PatientID",
                                      "Tab",
                                      "@dbc_Patient",
                                      "Tab",
                                      "@Chk_NewEntry",
                                      "Space",
                                      "Shift+Tab",
                                      "@dbc_Patient",
                                      "=Sara Khan",
                                      "Tab",
                                      "Tab",
                                      "@txt_Age",
                                      "=30",
                                      "Tab",
                                      "Tab",
                                      "Tab",
                                      "@txt_Phone",
                                      "=0300",
                                      "Tab",
                                      "@txt_Address",
                                      "=Street 1"};
        QTest::newRow("layout 1") << "frm_OAVoucher"
                                  << QStringList{"Alt+N", "@dbc_VoucherType", "=OA",
                                                 "Enter", "@dbc_Address",     "=Main Clinic",
                                                 "Enter", "@dtp_Date",        "Tab"} +
                                         gridPatient + detailPages + QStringList{"Alt+S", "Alt+P"}
                                  << QStringList{"OTHERDETAIL=140/90", "ADVISED", "THERAPY",
                                                 "AVOID", "PRESCRIPTION"}
                                  << QString();
        const QStringList listPatient{"Alt+N", "@txt_PatientID", "Shift+Tab",    "@Chk_NewEntry",
                                      "Space", "Enter",          "@dbc_Patient", "=Sara Khan",
                                      "Tab",   "@txt_Age",       "=30"};
        // Layout 5's first page whole: each findings box typed into and its list ticked, and
        // a test's value typed into its cell.
        // The page's list leads it; the box for typed complaints, which stood before the list,
        // comes last, after the tests.
        const QStringList findingsPage{"Alt+1",
                                       "@Lst_Complaints",
                                       "Space",
                                       "Tab",
                                       "@txt_Examination",
                                       "=Pale",
                                       "Tab",
                                       "@Lst_Examination",
                                       "Space",
                                       "Tab",
                                       "@txt_Diagnosis",
                                       "=Viral",
                                       "Tab",
                                       "@Lst_Diagnosis",
                                       "Space",
                                       "Tab",
                                       "@Grid_Prv",
                                       "Right",
                                       "=5.5",
                                       "Tab",
                                       "@txt_Remarks",
                                       "=Cough"};
        // Layouts 3 and 5's medicine page.
        const QStringList medicinePage{
            "Alt+2", "@txt_ItemCode", "=101", "Enter", "@txt_Days", "=3",
            // On to the product's doses, one ticked, and
            // back to Add.
            "Tab", "Tab", "Tab", "Tab", "Tab", "@Lst_Dose", "?Lst_Dose=", "Space", "Shift+Tab",
            "Shift+Tab", "Shift+Tab", "Shift+Tab", "@cmd_AddPrescription", "Space", "@txt_ItemCode",
            "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "@Lst_Dose", "Tab", "@Lst_Advised",
            "Space", "Tab", "@Lst_Avoid", "Space", "Alt+S", "Alt+P"};
        QTest::newRow("layout 3") << "frm_OAVoucher3"
                                  << listPatient +
                                         QStringList{"Alt+1", "@Lst_Complaints", "Space"} +
                                         medicinePage
                                  << QStringList{"COMPLAINTS", "ADVISED", "AVOID", "PRESCRIPTION"}
                                  << "Fever||";
        QTest::newRow("layout 5") << "frm_OAVoucher5" << listPatient + findingsPage + medicinePage
                                  << QStringList{"COMPLAINTS",  "EXAMINATION", "DIAGNOSIS",
                                                 "TESTS=5.5",   "ADVISED",     "AVOID",
                                                 "PRESCRIPTION"}
                                  << "Cough, Fever|Pale, Pallor|Viral, Flu";
        // A medicine by its code and days, its dose ticked, added with the Add button.
        const QStringList medicineByDose{"@txt_ItemCode",
                                         "=101",
                                         "Enter",
                                         "@txt_Days",
                                         "=3",
                                         "Tab",
                                         "@Lst_Dose",
                                         "?Lst_Dose=",
                                         "Space",
                                         "Tab",
                                         "@cmd_AddPrescription",
                                         "Space",
                                         "@txt_ItemCode"};
        QTest::newRow("layout 4") << "frm_OAVoucher4"
                                  << QStringList{"Alt+N", "@Chk_NewEntry",   "Space",
                                                 "Enter", "@dbc_Patient",    "=Sara Khan",
                                                 "Tab",   "@txt_Age",        "=30",
                                                 "Alt+3", "@Lst_Complaints", "Space",
                                                 "Alt+5"} +
                                         medicineByDose +
                                         QStringList{"Alt+6",      "@Lst_Advised", "Space", "Tab",
                                                     "@Lst_Avoid", "Space",        "Alt+S", "Alt+P"}
                                  << QStringList{"COMPLAINTS", "ADVISED", "AVOID", "PRESCRIPTION"}
                                  << QString();
        QTest::newRow("layout 6") << "frm_OAVoucher6"
                                  << QStringList{"Alt+N", "@dbc_Patient", "=Sara Khan",
                                                 "Tab",   "@txt_Age",     "=30"} +
                                         QStringList(8, "Tab") +
                                         QStringList{"@Lst_Diagnosis", "Space", "Tab"} +
                                         medicineByDose + QStringList(8, "Tab") +
                                         QStringList{"@Lst_Avoid", "Space", "Tab",  "@Lst_Advised",
                                                     "Space",      "Alt+S", "Alt+P"}
                                  << QStringList{"DIAGNOSIS", "ADVISED", "AVOID", "PRESCRIPTION"}
                                  << QString();
        const QStringList detailPatient{
            "Alt+N",      "@txt_PatientID", "Tab",          "Tab",        "@Chk_NewEntry",
            "Space",      "Shift+Tab",      "@dbc_Patient", "=Sara Khan", "Tab",
            "Tab",        "@txt_Age",       "=30",          "Tab",        "Tab",
            "@txt_Phone", "=0300",          "Tab",          "Tab",        "@txt_Address",
            "=Street 1"};
        QTest::newRow("discharge sheet")
            << "frm_DSVoucher"
            << QStringList{"Alt+N"} + gridPatient +
                   QStringList{"Tab", "@txt_Remarks",     "=Plaster",
                               "Tab", "@txt_Examination", "=Swollen knee",
                               "Tab", "@txt_Diagnosis",   "=Fracture of tibia"} +
                   detailPages + saveWithAddress
            << QStringList{"OTHERDETAIL=140/90", "ADVISED", "THERAPY", "AVOID", "PRESCRIPTION"}
            << "Plaster|Swollen knee|Fracture of tibia";
        for (const char* screen : {"frm_FRVoucher", "frm_BKVoucher", "frm_RAVoucher"})
            QTest::newRow(screen) << screen << detailPatient + detailPages + saveWithAddress
                                  << QStringList{"OTHERDETAIL=140/90", "ADVISED", "THERAPY",
                                                 "AVOID", "PRESCRIPTION"}
                                  << QString();
    }
    void newVisitByKeys()
    {
        QFETCH(QString, screen);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, lines);
        QFETCH(QString, findings);
        for (const QString& engine : testdb::engines())
            for (Clinic clinic : {Clinic::Registers, Clinic::Generated}) {
                walkOn(engine, clinic, screen, steps, {lines, findings});
                if (QTest::currentTestFailed())
                    return;
            }
    }

private:
    // What a walk leaves stored: the lines, and the findings texts of the voucher.
    struct Saved
    {
        QStringList lines;
        QString findings;
    };

    // The walk on one engine and clinic: one voucher saved with its lines and printed, a second
    // saved after it, and the first deleted.
    static void walkOn(const QString& engine, Clinic clinic, const QString& screen,
                       const QStringList& steps, const Saved& saved)
    {
        const bool listLayout =
            QStringList{"frm_OAVoucher3", "frm_OAVoucher4", "frm_OAVoucher5", "frm_OAVoucher6"}
                .contains(screen);
        voucherstest::Fixture f(engine, voucherstest::kAllRights, 0,
                                [clinic, listLayout](db::Connection& c) {
                                    addWalkRegisters(c, listLayout);
                                    if (clinic == Clinic::Generated)
                                        smallclinic::generate(c, 13);
                                });
        // The list layouts tick the product's doses, the segments of the product's own group.
        if (listLayout)
            f.db().execute("UPDATE ProductsInfo SET SegmentGroupID = 6 WHERE ProductCode = 101");
        const Walked walked{
            engine + (clinic == Clinic::Generated ? " generated" : QString()) + ": ",
            f.db().execute("SELECT COALESCE(MAX(VoucherID), 0) FROM Voucher").value(0)};
        std::unique_ptr<vouchers::RecordScreen> shown(
            listLayout ? static_cast<vouchers::RecordScreen*>(vouchers::createListScreen(screen))
                       : vouchers::createGridScreen(screen));
        f.activate(shown.get());
        QVERIFY(QTest::qWaitForWindowActive(shown.get()));
        // What reaches the printer and the print previews that open, each closed again.
        int printed = 0;
        report::setPrintHandler([&](const report::Report&, const QString&) {
            ++printed;
            return true;
        });
        printing::setWindowPlacer([&](QWidget* window) {
            ++printed;
            window->deleteLater();
        });
        // New takes the address of the voucher shown, which a generated clinic has: the save
        // asks for none.
        const QString askedAddress = QStringLiteral("Alt+S\n@dbc_Address\n=Main Clinic\nTab\n");
        QStringList trail{walked.where};
        walk(clinic == Clinic::Generated ? steps.join('\n').replace(askedAddress, "").split('\n')
                                         : steps,
             &trail);
        const Saved expected{saved.lines, withFirstTicked(f.db(), saved.findings)};
        if (!QTest::currentTestFailed())
            checkSaved(f, walked, expected);
        QVERIFY2(printed >= 1, qPrintable(walked.where + f.texts().join(" / ")));

        // Save, then New, and the same typed again for another patient; the first visit found
        // again by its number with Go, and deleted.
        const QString firstNumber = shown->findChild<QLineEdit*>("txt_VNo")->text();
        // The address the first save asked for stays for the next voucher.
        QStringList again = steps.join('\n').replace(askedAddress, "").split('\n');
        again.replaceInStrings("Sara Khan", "Zoya Khan");
        // The new patient has no visit of their own, so the product's dose list starts with
        // every dose given with it before: the dose the first visit ticked is ticked already.
        if (listLayout && screen != QLatin1String("frm_OAVoucher6"))
            again = again.join('\n')
                        .replace("@Lst_Dose\n?Lst_Dose=\nSpace", "@Lst_Dose\n?Lst_Dose=After meal")
                        .split('\n');
        again << toNumberBox(screen) << "@txt_VNo"
              << "=" + firstNumber << "Alt+G"
              << "?dbc_Patient=Sara Khan"
              << "Alt+D"
              << "?dbc_Patient=" + shownAfterDelete(f.db(), screen, walked);
        if (!QTest::currentTestFailed())
            walk(again, &trail);
        printing::setWindowPlacer(nullptr);
        report::setPrintHandler(nullptr);
        if (QTest::currentTestFailed())
            return;
        checkSaved(f, walked, expected);
        QCOMPARE(testdb::columnTexts(f.db().execute("SELECT p.PatientName FROM Voucher v JOIN "
                                                    "PatientsInfo p ON p.PatientID = v.PatientID "
                                                    "WHERE v.VoucherID > ?",
                                                    {walked.lastKey}),
                                     "PatientName"),
                 QStringList{"Zoya Khan"});
    }

    // Where a walk runs: the engine and clinic, and the last voucher key before it.
    struct Walked
    {
        QString where;
        QVariant lastKey;
    };

    // The findings with each list's first entry, which Space ticks, in place of the walk's own
    // complaint, examination finding and diagnosis: a generated clinic lists others before them.
    static QString withFirstTicked(db::Connection& c, QString findings)
    {
        const QList<std::pair<QString, int>> ownByGroup{{"Fever", 3}, {"Pallor", 4}, {"Flu", 5}};
        for (const auto& [own, group] : ownByGroup)
            findings.replace(own, c.execute("SELECT SegmentTitle FROM SegmentInfo WHERE "
                                            "Discontinue = 0 AND SegmentGroupID = ? "
                                            "ORDER BY SegmentTitle, SegmentID",
                                            {group})
                                      .text("SegmentTitle"));
        return findings;
    }

    // The patient of the voucher shown after the walk's first voucher is deleted: the one before
    // it among the screen's vouchers, else the newest, the walk's second. The prescription
    // layouts show the vouchers of every listed type, the other screens those of their prefix.
    static QString shownAfterDelete(db::Connection& c, const QString& screen, const Walked& walked)
    {
        const db::Recordset first = c.execute(
            "SELECT VoucherID, VoucherNo FROM Voucher WHERE VoucherID > ? ORDER BY VoucherID",
            {walked.lastKey});
        const bool listedTypes = screen.startsWith(QLatin1String("frm_OAVoucher"));
        const db::Recordset previous = c.execute(
            QStringLiteral("SELECT p.PatientName FROM Voucher v JOIN PatientsInfo p ON "
                           "p.PatientID = v.PatientID WHERE v.VoucherID < ? AND ") +
                (listedTypes ? "v.VoucherType IN (SELECT VoucherType FROM VoucherTypeInfo)"
                             : "v.VoucherNo LIKE ?") +
                " ORDER BY v.VoucherID DESC",
            listedTypes ? QVariantList{first.value("VoucherID")}
                        : QVariantList{first.value("VoucherID"),
                                       first.text("VoucherNo").section('-', 0, 0) + "-%"});
        return previous.isEmpty() ? QStringLiteral("Zoya Khan") : previous.text("PatientName");
    }

    // A complaint, an examination finding and a diagnosis to tick on the list layouts, and a
    // test to give a value; on the list layouts a group of doses for the product.
    static void addWalkRegisters(db::Connection& c, bool listLayout)
    {
        c.execute("INSERT INTO SegmentInfo (SegmentID, SegmentCode, SegmentTitle, "
                  "SegmentGroupID, Discontinue) VALUES (4, 1, 'Fever', 3, 0), "
                  "(6, 1, 'Pallor', 4, 0), (7, 1, 'Blood sugar', 11, 0)");
        c.execute("INSERT INTO SegmentInfo (SegmentID, SegmentCode, SegmentTitle, "
                  "SegmentGroupID, Discontinue) VALUES (5, 1, 'Flu', 5, 0)");
        if (!listLayout)
            return;
        c.execute("INSERT INTO SegmentGroupInfo (SegmentGroupID, SegmentGroupCode, "
                  "SegmentGroup, Discontinue) VALUES (6, 6, 'Doses', 0)");
        c.execute("INSERT INTO SegmentInfo (SegmentID, SegmentCode, SegmentTitle, "
                  "SegmentGroupID, Discontinue) VALUES (50, 1, 'After meal', 6, 0)");
    }

    // The keys from where a save leaves the focus to the entry-number box, in Browse.
    static QStringList toNumberBox(const QString& screen)
    {
        // Layout 6's record number has no access key: it follows Close in the tab order.
        if (screen == QLatin1String("frm_OAVoucher6"))
            return {"Tab", "Tab", "Tab"};
        // Layout 4's number box is on its second page, whose key brings it forward.
        if (screen == QLatin1String("frm_OAVoucher4"))
            return {"Alt+2", "Alt+Y"};
        return {"Alt+Y"};
    }

    // One voucher stored by the walk, with these lines and findings.
    static void checkSaved(voucherstest::Fixture& f, const Walked& walked, const Saved& expected)
    {
        const qint64 vouchers =
            f.count("SELECT COUNT(*) FROM Voucher WHERE VoucherID > ?", {walked.lastKey});
        QVERIFY2(vouchers == 1, qPrintable(walked.where + f.texts().join(" / ")));
        QStringList lines;
        db::Recordset rs =
            f.db().execute("SELECT Type, PatientValue FROM VoucherDetails WHERE VoucherID > ? "
                           "ORDER BY VoucherDetailID",
                           {walked.lastKey});
        for (; !rs.eof(); rs.moveNext())
            lines << rs.text("Type") + (rs.text("PatientValue").isEmpty()
                                            ? QString()
                                            : '=' + rs.text("PatientValue"));
        QVERIFY2(lines == expected.lines, qPrintable(walked.where + lines.join(", ")));
        if (expected.findings.isEmpty())
            return;
        const db::Recordset voucher = f.db().execute(
            "SELECT Remarks, Examination, Diagnosis FROM Voucher WHERE VoucherID > ?",
            {walked.lastKey});
        const QString findings = QStringList{voucher.text("Remarks"), voucher.text("Examination"),
                                             voucher.text("Diagnosis")}
                                     .join('|');
        QVERIFY2(findings == expected.findings, qPrintable(walked.where + findings));
    }
};

QTEST_MAIN(TestKeyboardWalk)
#include "tst_keyboardwalk.moc"
