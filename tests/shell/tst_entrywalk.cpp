// The operative voucher, the patient entry voucher, the stock vouchers and the opening
// balances worked with the keyboard alone, opened from the main window as staff open them:
// an entry typed and saved, printed into a preview that Esc closes, then a second entry
// typed after New (Edit on the opening balances) and saved; on the vouchers the first is then
// found by its number with Go and deleted. On an empty clinic and on a generated one, on every
// engine.
#include "core/printing/frm_reportviewer.h"
#include "platform/db/values.h"
#include "platform/report/report.h"
#include "program.h"
#include "support/keywalk.h"
#include "support/smallclinic.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <array>

using keywalk::walk;

namespace {

enum class Clinic
{
    Empty,
    Generated
};

// The registers a walk chooses from, on a clinic that has none yet.
void addRegisters(programtest::Program& program)
{
    program.addProduct();
    db::Connection& c = program.database.connection();
    c.execute("INSERT INTO AddressInfo (AddressCode, Address, Discontinue) "
              "VALUES (1, 'Main Clinic', 0)");
    c.execute("INSERT INTO DepartmentInfo (DepartmentCode, DepartmentName, Discontinue) "
              "VALUES (1, 'Medicine', 0)");
    c.execute("INSERT INTO CityInfo (CityCode, CityName, Discontinue) VALUES (1, 'Quetta', 0)");
    c.execute("INSERT INTO DiagnosisInfo (DiagnosisCode, Diagnosis, Discontinue) "
              "VALUES (1, 'Fever', 0)");
}

// The first active row's title of a register, as its pick list shows it first.
QString firstTitle(db::Connection& c, const QString& table, const QString& column)
{
    // Table and column are fixed names of this test.
    return c
        .execute(QStringLiteral("SELECT %2 FROM %1 WHERE Discontinue = 0 ORDER BY %2")
                     .arg(table, column))
        .text(column);
}

// The words a walk types that differ from one clinic to another: "%code" a product's code,
// "%address", "%department", "%city" and "%diagnosis" the first title of each register.
QMap<QString, QString> clinicWords(db::Connection& c)
{
    return {{"%code", c.execute("SELECT MIN(ProductCode) AS Code FROM ProductsInfo "
                                "WHERE Discontinue = 0")
                          .text("Code")},
            {"%address", firstTitle(c, "AddressInfo", "Address")},
            {"%department", firstTitle(c, "DepartmentInfo", "DepartmentName")},
            {"%city", firstTitle(c, "CityInfo", "CityName")},
            {"%diagnosis", firstTitle(c, "DiagnosisInfo", "Diagnosis")}};
}

QStringList withWords(QStringList texts, const QMap<QString, QString>& words)
{
    for (QString& text : texts)
        for (auto it = words.cbegin(); it != words.cend(); ++it)
            text.replace(it.key(), it.value());
    return texts;
}

// Every row of a query, its columns joined by "|", numbers as the screens show them.
QStringList rowTexts(db::Connection& c, const QString& sql, const QVariantList& params)
{
    QStringList rows;
    for (db::Recordset rs = c.execute(sql, params); !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const QVariant v = rs.value(i);
            bool number = false;
            const double d = v.toDouble(&number);
            cells << (number && v.typeId() != QMetaType::QString ? db::plainNumber(d)
                                                                 : v.toString());
        }
        rows << cells.join('|');
    }
    return rows;
}

frm_ReportViewer* activePreview(QMdiArea* area)
{
    QMdiSubWindow* active = area->activeSubWindow();
    return active ? qobject_cast<frm_ReportViewer*>(active->widget()) : nullptr;
}

} // namespace

class TestEntryWalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entryByKeys_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("first");  // from the screen's opening to the save
        QTest::addColumn<QStringList>("second"); // from the key that starts it to the save
        // What both saves wrote (a voucher query binds the last key before the walk); in the
        // rows "%1" and "%2" stand for the numbers the two vouchers were saved under.
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QStringList>("rows");
        // From the second save on: the first voucher found by its number ("%1") and deleted,
        // and the rows the query then finds (none of these steps: nothing is deleted).
        QTest::addColumn<QStringList>("goAndDelete");
        QTest::addColumn<QStringList>("kept");

        // The product by its code, Enter on to the quantity, Enter adds the line.
        const auto line = [](const QString& quantity) {
            return QStringList{"@txt_ProductCode",   "=%code", "Enter",
                               "@txt_DetailRemarks", "Enter",  "@txt_Quantity",
                               "=" + quantity,       "Enter",  "@txt_ProductCode"};
        };
        // The stock vouchers' number box and their Go ("&?").
        const QStringList stockGoAndDelete{"Alt+O", "@txt_VNo", "=%1", "Alt+?", "Alt+D"};
        const QString stockLines =
            "SELECT d.InOrOut, d.Quantity, p.ProductCode, d.Remarks FROM Voucher v "
            "JOIN VoucherDetails d ON d.VoucherID = v.VoucherID "
            "JOIN ProductsInfo p ON p.ProductID = d.ProductID "
            "WHERE v.VoucherID > ? ORDER BY d.VoucherDetailID";
        QTest::newRow("stock in")
            << "frm_StockInVoucher"
            << QStringList{"Alt+N", "Shift+Tab", "@dbc_Address", "=%address", "Enter"} + line("5") +
                   QStringList{"Alt+S"}
            << QStringList{"Alt+N", "Shift+Tab", "Shift+Tab", "@txt_Remarks", "=Bought"} +
                   QStringList{"Tab", "Tab"} + line("7") + QStringList{"Alt+S"}
            << stockLines << QStringList{"In|5|%code|SI.V.No. %1", "In|7|%code|Bought"}
            << stockGoAndDelete << QStringList{"In|7|%code|Bought"};
        QTest::newRow("stock out")
            << "frm_StockOutVoucher" << QStringList{"Alt+N"} + line("2") + QStringList{"Alt+S"}
            << QStringList{"Alt+N", "Shift+Tab", "@txt_Remarks", "=Ward", "Enter"} + line("3") +
                   QStringList{"Alt+S"}
            << stockLines << QStringList{"Out|2|%code|SO.V.No. %1", "Out|3|%code|Ward"}
            << stockGoAndDelete << QStringList{"Out|3|%code|Ward"};
        // The journal's line names its direction: Enter from the code passes over it to the
        // line remarks, Shift+Tab goes back to it, and the arrow key chooses Out.
        const QStringList journalLine{
            "@txt_ProductCode", "=%code", "Enter", "@txt_DetailRemarks", "Shift+Tab",
            "@Cbo_InOrOut",     "Down",   "Enter", "@txt_DetailRemarks", "Enter",
            "@txt_Quantity",    "=4",     "Enter", "@txt_ProductCode"};
        QTest::newRow("stock journal")
            << "frm_StockJounralVoucher"
            << QStringList{"Alt+N"} + line("6") + journalLine + QStringList{"Alt+S"}
            << QStringList{"Alt+N"} + journalLine + QStringList{"Alt+S"} << stockLines
            << QStringList{"In|6|%code|SJ.V.No. %1", "Out|4|%code|SJ.V.No. %1",
                           "Out|4|%code|SJ.V.No. %2"}
            << stockGoAndDelete << QStringList{"Out|4|%code|SJ.V.No. %2"};
        // A new patient on the operative voucher: the address first, "New Entry" ticked, the
        // name, age, diagnosis and the surgeon's fee. New keeps the address.
        const QStringList operative{"@Chk_NewEntry",  "Space", "Enter",
                                    "@txt_PatientID", "Tab",   "@dbc_Patient"};
        QTest::newRow("operative")
            << "frm_OPVoucher"
            << QStringList{"Alt+N", "@dtp_Date", "Shift+Tab", "@dbc_Address",    "=%address",
                           "Tab",   "@dtp_Date", "Enter",     "@dtp_injuryDate", "Enter"} +
                   operative +
                   QStringList{
                       "=Wazir Gul Walk", "Enter", "@txt_Age", "=30", "Tab",          "Tab",
                       "@txt_Phone",      "=0300", "Tab",      "Tab", "@txt_Address", "=Street 1"} +
                   QStringList(3, "Tab") +
                   QStringList{"@txt_Diagnosis",  "=Fracture", "Tab",  "@Chk_Panel", "Tab",
                               "@txt_SurgeonFee", "=5000",     "Alt+S"}
            << QStringList{"Alt+N", "@dtp_Date", "Enter", "@dtp_injuryDate", "Enter"} + operative +
                   QStringList{"=Zoya Walk", "Enter", "@txt_Age",     "=40",
                               "Tab",        "Tab",   "@txt_Phone",   "=0301",
                               "Tab",        "Tab",   "@txt_Address", "=Street 2"} +
                   QStringList(3, "Tab") + QStringList{"@txt_Diagnosis",  "=Burn", "Tab",  "Tab",
                                                       "@txt_SurgeonFee", "=7000", "Alt+S"}
            << "SELECT p.PatientName, p.Age, v.Diagnosis, v.SurgeonFee FROM Voucher v "
               "JOIN PatientsInfo p ON p.PatientID = v.PatientID "
               "WHERE v.VoucherID > ? ORDER BY v.VoucherID"
            << QStringList{"Wazir Gul Walk|30|Fracture|5000", "Zoya Walk|40|Burn|7000"}
            << QStringList{"Alt+Y", "@txt_VNo", "=%1", "Alt+G", "?dbc_Patient=Wazir Gul Walk",
                           "Alt+D"}
            << QStringList{"Zoya Walk|40|Burn|7000"};
        // The patient entry voucher: the department, city and address before the number,
        // the patient's block by Enter, a line, and the save refused for the diagnosis, whose
        // list then takes the focus; Alt+P there (Print is off during an entry) types nothing
        // into it. New keeps the department, city and address.
        const auto patient = [](const QString& opNo, const QString& name, const QString& age) {
            return QStringList{"@txt_OPNo", "=" + opNo,    "Enter",    "@txt_PatientName",
                               "=" + name,  "Enter",       "@txt_Age", "=" + age,
                               "Enter",     "@Cbo_Gender", "Enter",    "@txt_FamilyNo",
                               "Enter",     "@txt_NICNo",  "Enter",    "@dbc_Diagnosis"};
        };
        QTest::newRow("patient entry")
            << "frm_PatientEntryVoucher"
            << QStringList{"Alt+N",        "@txt_OPNo",
                           "Shift+Tab",    "@dbc_Address",
                           "=%address",    "Shift+Tab",
                           "@dbc_City",    "=%city",
                           "Shift+Tab",    "@dbc_Department",
                           "=%department", "Tab",
                           "Tab",          "Tab"} +
                   patient("7", "Sara Khan", "30") + QStringList{"Tab"} + line("2") +
                   QStringList{"Alt+S", "@dbc_Diagnosis", "Alt+P", "=%diagnosis", "Tab", "Alt+S"}
            << QStringList{"Alt+N"} + patient("8", "Ali Raza", "40") +
                   QStringList{"=%diagnosis", "Tab"} + line("3") + QStringList{"Alt+S"}
            << "SELECT v.PatientName, v.Age, v.OpNo, p.ProductCode, d.Quantity, d.InOrOut "
               "FROM Voucher v JOIN VoucherDetails d ON d.VoucherID = v.VoucherID "
               "JOIN ProductsInfo p ON p.ProductID = d.ProductID "
               "WHERE v.VoucherID > ? ORDER BY d.VoucherDetailID"
            << QStringList{"Sara Khan|30|7|%code|2|Out", "Ali Raza|40|8|%code|3|Out"}
            << QStringList{"Alt+O", "@txt_VNo", "=%1", "Alt+?", "?txt_PatientName=Sara Khan",
                           "Alt+D"}
            << QStringList{"Ali Raza|40|8|%code|3|Out"};
        // The opening balances of the first category's first product: Edit, Enter opens the
        // cell editor on the In quantity, Enter takes it and moves on, Alt+U updates. The
        // second time the In quantity goes and an Out quantity comes.
        QTest::newRow("opening balances")
            << "frm_StockOpening" << QStringList{"@cmd_Edit", "Alt+E", "@Grid", "Enter",
                                                 "@txt_Grid", "=25",   "Enter", "Alt+U"}
            << QStringList{"Alt+E", "@Grid",     "Enter", "@txt_Grid", "=0",
                           "Enter", "@txt_Grid", "=4",    "Enter",     "Alt+U"}
            << "SELECT p.Opening FROM ProductsInfo p JOIN CategoryInfo c ON "
               "c.CategoryID = p.CategoryID AND c.GroupID = p.GroupID "
               "WHERE c.CategoryID = (SELECT c2.CategoryID FROM CategoryInfo c2 JOIN GroupInfo "
               "g ON g.GroupID = c2.GroupID WHERE c2.Discontinue = 0 AND g.GroupTitle = "
               "(SELECT MIN(GroupTitle) FROM GroupInfo WHERE Discontinue = 0) "
               "ORDER BY c2.CategoryTitle LIMIT 1) ORDER BY p.ProductCode LIMIT 1"
            << QStringList{"-4"} << QStringList() << QStringList();
    }
    void entryByKeys()
    {
        QFETCH(QString, screen);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QString, saved);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, goAndDelete);
        QFETCH(QStringList, kept);
        for (const QString& engine : testdb::engines())
            for (Clinic clinic : {Clinic::Empty, Clinic::Generated}) {
                walkOn(engine, clinic, screen, {first, second, goAndDelete}, saved, {rows, kept});
                if (QTest::currentTestFailed())
                    return;
            }
    }

private:
    // The steps of the first and the second entry and of the Go and Delete after them; the
    // rows found after the second entry and after the Delete.
    static void walkOn(const QString& engine, Clinic clinic, const QString& screen,
                       std::array<QStringList, 3> steps, const QString& saved,
                       std::array<QStringList, 2> rows)
    {
        const QString where = engine + (clinic == Clinic::Empty ? " empty" : " generated") + ": ";
        programtest::Program program({1280, 1000}, engine);
        db::Connection& c = program.database.connection();
        if (clinic == Clinic::Empty)
            addRegisters(program);
        else
            smallclinic::generate(c, 11);
        const QMap<QString, QString> words = clinicWords(c);
        for (QStringList& texts : steps)
            texts = withWords(texts, words);
        for (QStringList& texts : rows)
            texts = withWords(texts, words);
        const QVariant lastKey =
            c.execute("SELECT COALESCE(MAX(VoucherID), 0) AS LastKey FROM Voucher").value(0);

        QWidget* w = program.openOrSkip(screen);
        if (!w)
            return;
        int printed = 0;
        report::setPrintHandler([&](const report::Report&, const QString&) {
            ++printed;
            return true;
        });
        QStringList trail;
        walk(steps[0], &trail);
        if (!QTest::currentTestFailed())
            printAndClose(program, w, &printed, &trail);
        if (!QTest::currentTestFailed())
            walk(steps[1], &trail);
        if (QTest::currentTestFailed())
            report::setPrintHandler(nullptr);
        QVERIFY2(!QTest::currentTestFailed(),
                 qPrintable(where + trail.join(" ") + " / " + messages(program)));
        QMap<QString, QString> numbers;
        const QStringList savedNumbers = rowTexts(
            c, "SELECT VoucherNo FROM Voucher WHERE VoucherID > ? ORDER BY VoucherID", {lastKey});
        for (int i = 0; i < savedNumbers.size(); ++i)
            numbers.insert('%' + QString::number(i + 1), savedNumbers[i].section('-', 1));
        const QVariantList params = saved.contains('?') ? QVariantList{lastKey} : QVariantList{};
        QStringList found = rowTexts(c, saved, params);
        QVERIFY2(found == withWords(rows[0], numbers),
                 qPrintable(where + found.join(", ") + " / " + messages(program) + " / " +
                            trail.join(" ")));
        if (steps[2].isEmpty()) {
            report::setPrintHandler(nullptr);
            return;
        }
        walk(withWords(steps[2], numbers), &trail);
        report::setPrintHandler(nullptr);
        QVERIFY2(!QTest::currentTestFailed(),
                 qPrintable(where + trail.join(" ") + " / " + messages(program)));
        found = rowTexts(c, saved, params);
        QVERIFY2(found == withWords(rows[1], numbers),
                 qPrintable(where + found.join(", ") + " / " + messages(program) + " / " +
                            trail.join(" ")));
    }

    // Print by its access key: a preview opens in the main window (or the print goes out
    // at once), and Esc closes the preview, back to the screen with the focus on it.
    static void printAndClose(programtest::Program& program, QWidget* screen, int* printed,
                              QStringList* trail)
    {
        walk({"Alt+P"}, trail);
        QMdiArea* area = program.main->mdiArea();
        if (*printed == 0) {
            QTRY_VERIFY2(activePreview(area), qPrintable(trail->join(" ")));
            walk({"Esc"}, trail);
            QTRY_VERIFY2(!activePreview(area), qPrintable(trail->join(" ")));
        }
        QTRY_VERIFY2(screen->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(keywalk::focusName()));
        // The screen goes back to its own size, if it has a fixed one, with the focus where
        // the preview left it.
        const QString back = keywalk::focusName();
        QCoreApplication::processEvents();
        QCOMPARE(keywalk::focusName(), back);
    }

    static QString messages(const programtest::Program& program)
    {
        QStringList texts;
        for (const ui::Message& m : program.messages)
            texts << m.text;
        return texts.join(" | ");
    }
};

QTEST_MAIN(TestEntryWalk)
#include "tst_entrywalk.moc"
