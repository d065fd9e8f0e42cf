// The voucher search window, driven by keys and clicks in a main window's work area: opened
// by a calling screen through the search-window protocol, or with no caller as the menu
// opens it.
//
// Today is 30-Jun-2024 and the first voucher date 01-Jan-2024. Sessions: 1 "2023-24" and
// 2 "2024-25" are current, 3 "Old" is not. Business units: 1 "Clinic" (seeded), 2 "Annex",
// 3 "Closed" (discontinued). Parties: 1 Alpha, 2 Beta, 3 Gamma (discontinued). Staff: code 1
// Administrator (no salesman), 7 Bilal, 12 Asif, 15 Old Hand (discontinued) the salesmen.
//   ID  No  date    amount  type      DSRID  session  unit    party  salesman
//   1   1   01-Mar  1500    PURCHASE         2        Annex   Alpha  Bilal
//   2   2   05-Mar  250.5   PURCHASE         2        Annex   Beta   Asif
//   3   1   02-Mar  100     PRETURN          2        Annex   Alpha
//   4   5   30-Jun  300     SALES            2        Annex   Beta   Bilal   cash sale today
//   5   3   10-Apr  400     SALES            2        Annex   Alpha  Asif    cash sale
//   6   4   10-Apr  500     SALES     6      2        Annex   Alpha  Bilal   daily sales
//   7   6   10-Apr  50      SALES     6      2        Annex   Alpha          gathered by 6
//   8   1   01-May  70      SRETURN          2        Annex
//   9   1   02-May  80      ISSUE            2        Annex
//   10  1   03-May  90      RECEIVE          2        Annex
//   11  2   05-Mar  999     PURCHASE         1        Annex
//   12  3   06-Mar  10      PURCHASE         2        Clinic
//   13  7   01-Feb  20      PURCHASE         2        (gone)  (gone) (gone)
//   14  8   01-Dec-2023 30  PURCHASE         2        Annex
//   15  0   01-Mar  40      PURCHASE         2        Annex
//   16  9   02-Mar  60      PURCHASE         (gone)   Annex
#include "core/childscreen.h"
#include "core/menutree.h"
#include "core/screenregistry.h"
#include "core/settings.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/optionaldatebox.h"
#include "registers/registerscreens.h"
#include "registers/searchwindowsystem.h"
#include "searchfixture.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

const QDate kToday(2024, 6, 30);
const QDate kFirstVoucher(2024, 1, 1);

void prepare(db::Connection& c)
{
    c.execute("INSERT INTO SessionInfo (SessionID, SessionTitle, CurrentSession) "
              "VALUES (1, '2023-24', 1), (2, '2024-25', 1), (3, 'Old', 0)");
    c.execute("INSERT INTO gen_BusinessUnitsInfo (BusinessUnitID, BusinessUnitTitle, Discontinue) "
              "VALUES (2, 'Annex', 0), (3, 'Closed', 1)");
    c.execute("INSERT INTO gen_PartiesInfo (PartyID, PartyCode, PartyTitle, Discontinue) "
              "VALUES (1, 101, 'Alpha', 0), (2, 102, 'Beta', 0), (3, 103, 'Gamma', 1)");
    c.execute("INSERT INTO Employees (EmployeeID, EmployeeCode, EmployeeName, Salesman, "
              "Discontinue) VALUES (1, 1, 'Administrator', 0, 0), (2, 7, 'Bilal', 1, 0), "
              "(3, 12, 'Asif', 1, 0), (4, 15, 'Old Hand', 1, 1)");
    const QString insert =
        "INSERT INTO data_SalesInfo (SalesID, SalesVNo, SalesDate, GrossAmount, Type, DSRID, "
        "SessionID, BusinessUnitID, PartyID, EmployeeID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const QVariant none;
    const QList<QVariantList> rows{
        {1, 1, QDate(2024, 3, 1), 1500, "PURCHASE", none, 2, 2, 1, 2},
        {2, 2, QDate(2024, 3, 5), 250.5, "PURCHASE", none, 2, 2, 2, 3},
        {3, 1, QDate(2024, 3, 2), 100, "PRETURN", none, 2, 2, 1, none},
        {4, 5, kToday, 300, "SALES", none, 2, 2, 2, 2},
        {5, 3, QDate(2024, 4, 10), 400, "SALES", none, 2, 2, 1, 3},
        {6, 4, QDate(2024, 4, 10), 500, "SALES", 6, 2, 2, 1, 2},
        {7, 6, QDate(2024, 4, 10), 50, "SALES", 6, 2, 2, 1, none},
        {8, 1, QDate(2024, 5, 1), 70, "SRETURN", none, 2, 2, none, none},
        {9, 1, QDate(2024, 5, 2), 80, "ISSUE", none, 2, 2, none, none},
        {10, 1, QDate(2024, 5, 3), 90, "RECEIVE", none, 2, 2, none, none},
        {11, 2, QDate(2024, 3, 5), 999, "PURCHASE", none, 1, 2, none, none},
        {12, 3, QDate(2024, 3, 6), 10, "PURCHASE", none, 2, 1, none, none},
        {13, 7, QDate(2024, 2, 1), 20, "PURCHASE", none, 2, 98, 97, 96},
        {14, 8, QDate(2023, 12, 1), 30, "PURCHASE", none, 2, 2, none, none},
        {15, 0, QDate(2024, 3, 1), 40, "PURCHASE", none, 2, 2, none, none},
        {16, 9, QDate(2024, 3, 2), 60, "PURCHASE", none, 99, 2, none, none}};
    for (const QVariantList& row : rows)
        c.execute(insert, row);
}

// A screen that opens the voucher search through its protocol and takes the chosen key at
// each activation.
class Caller : public core::ChildScreen
{
public:
    Caller()
    {
        setObjectName("frm_StockInVoucher");
        cmd_Search = new QPushButton("&Search", this);
        (new QVBoxLayout(this))->addWidget(cmd_Search);
        connect(cmd_Search, &QPushButton::clicked, this,
                [this] { search.open(new registers::SearchWindowSystem(0), this); });
    }
    void activated() override
    {
        if (const std::optional<int> key = search.takeChosenKey())
            taken << *key;
    }

    QPushButton* cmd_Search = nullptr;
    registers::SearchWindowProtocol search;
    QList<int> taken;
};

registers::RegisterEnvironment today()
{
    registers::RegisterEnvironment env;
    env.settings = [] {
        core::screens::ScreenSettings s;
        s.today = kToday;
        return s;
    };
    return env;
}

struct Clinic : searchfixture::SearchClinic<registers::SearchWindowSystem>
{
    explicit Clinic(const QString& engine) : SearchClinic(engine, prepare, today())
    {
        core::gFirstVoucherDate = kFirstVoucher;
        start(caller);
    }
    ~Clinic() { core::gFirstVoucherDate = QDate(); }

    registers::SearchWindowSystem* search() { return SearchClinic::search(caller->cmd_Search); }
    QLineEdit* box(const char* name) const { return find<QLineEdit>(name); }
    ui::OptionalDateBox* date(const char* name) const { return find<ui::OptionalDateBox>(name); }
    // Chooses a later row of a list with the Down key.
    void pick(const char* name, const QString& text)
    {
        ui::DataCombo* l = list(name);
        l->setFocus();
        while (l->text() != text && l->chosenRow() < l->rowCount() - 1)
            QTest::keyClick(l, Qt::Key_Down);
    }

    Caller* caller = new Caller;
};

using searchfixture::focusName;

QStringList ids(std::initializer_list<int> keys)
{
    QStringList texts;
    for (const int key : keys)
        texts << QString::number(key);
    return texts;
}

} // namespace

class TestSearchWindowSystem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each mode's caption and prefix, and the vouchers a first Show finds: the mode's kind in
    // the newest current session and the first business unit, from the first voucher date to
    // today (today alone, in boxes that take no other date, for the net cash sales).
    void modes_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("found");
        for (const QString& e : testdb::engines()) {
            const auto row = [&](int mode, const char* caption, const char* prefix,
                                 const QStringList& found) {
                QTest::newRow(qPrintable(e + ": " + QString::number(mode)))
                    << e << mode << QString(caption) << QString(prefix) << found;
            };
            row(0, "Search Window - Purchase Vouchers", "PV-", ids({15, 1, 2}));
            row(1, "Search Window - Purchase Return Vouchers", "PRV-", ids({3}));
            row(2, "Search Window - Sales Vouchers", "SV-", ids({5, 4}));
            row(3, "Search Window - Sales Return Vouchers", "SRV-", ids({8}));
            row(4, "Search Window - Stock Issue Vouchers", "SIS-", ids({9}));
            row(5, "Search Window - Stock Receive Vouchers", "SRC-", ids({10}));
            row(6, "Search Window - Daily Sales Vouchers", "DSR-", ids({6}));
            row(7, "Search Window - Net Cash Sales", "SV-", ids({4}));
        }
    }
    void modes()
    {
        QFETCH(QString, engine);
        QFETCH(int, mode);
        QFETCH(QString, caption);
        QFETCH(QString, prefix);
        QFETCH(QStringList, found);
        Clinic s(engine);
        QVERIFY(s.open(mode));
        QCOMPARE(s.window->windowTitle(), caption);
        QCOMPARE(s.find<QLabel>("lbl_Caption")->text(), caption);
        QCOMPARE(s.box("txt_VNo")->text(), prefix);
        QVERIFY(!s.box("txt_VNo")->isEnabled());
        QCOMPARE(s.status(), QString("Ready"));
        QCOMPARE(s.list("dbc_Session")->text(), QString("2024-25"));
        QCOMPARE(s.list("dbc_BusinessUnit")->text(), QString("Annex"));
        const bool todayOnly = mode == 7;
        QCOMPARE(s.date("dtp_From")->value(), todayOnly ? kToday : kFirstVoucher);
        QCOMPARE(s.date("dtp_To")->value(), kToday);
        QCOMPARE(s.date("dtp_From")->isEnabled(), !todayOnly);
        QCOMPARE(s.date("dtp_To")->isEnabled(), !todayOnly);
        QCOMPARE(s.columns(), (QList<QStringList>{{"ID", "0", "1"},
                                                  {"Session", "1200", "1"},
                                                  {"V.No", "900", "4"},
                                                  {"V.Date", "1300", "4"},
                                                  {"Amount", "1200", "4"},
                                                  {"Party Name", "3000", "1"},
                                                  {"Business Unit", "2500", "1"}}));
        QCOMPARE(s.grid()->rowHeight(0), 500);
        s.click("cmd_Show");
        QCOMPARE(s.gridColumn(0), found);
        QCOMPARE(s.status(), QString::number(found.size()) + " Items Found.");
        QVERIFY(s.boxes.shown.isEmpty());
    }

    // A mode the window does not know keeps the design caption, shows no prefix, has no
    // columns and finds nothing.
    void unknownMode_data() { testdb::addEngineRows(); }
    void unknownMode()
    {
        QFETCH(QString, engine);
        Clinic s(engine);
        QVERIFY(s.open(8));
        QCOMPARE(s.window->windowTitle(), QString(" Search Window -"));
        QCOMPARE(s.box("txt_VNo")->text(), QString());
        QCOMPARE(s.grid()->cols(), 0);
        s.click("cmd_Show");
        QCOMPARE(s.status(), QString("Ready"));
        QCOMPARE(focusName(), QString("Grid"));
        QVERIFY(s.boxes.shown.isEmpty());
    }

    // The filters of the purchase vouchers: each list, the voucher number (the number its
    // text begins with), and the date rule: none while From holds no date, whatever To holds;
    // From's day alone while To holds none; else the range with both ends.
    void filters_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("salesman");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QDate>("from"); // null: unticked
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("found");
        for (const QString& e : testdb::engines()) {
            const auto row = [&](const char* name, const char* session, const char* unit,
                                 const char* party, const char* salesman, const char* number,
                                 const QDate& from, const QDate& to, const QStringList& found) {
                QTest::newRow(qPrintable(e + ": " + name))
                    << e << QString(session) << QString(unit) << QString(party) << QString(salesman)
                    << QString(number) << from << to << found;
            };
            const QDate first = kFirstVoucher;
            row("defaults", "", "", "", "", "", first, kToday, ids({15, 1, 2}));
            row("another session", "2023-24", "", "", "", "", first, kToday, ids({11}));
            row("another unit", "", "Clinic", "", "", "", first, kToday, ids({12}));
            row("party", "", "", "Beta", "", "", first, kToday, ids({2}));
            row("salesman", "", "", "", "Asif", "", first, kToday, ids({2}));
            row("number", "", "", "", "", "2", first, kToday, ids({2}));
            row("number with letters", "", "", "", "", "abc", first, kToday, ids({15}));
            row("no date", "", "", "", "", "", QDate(), QDate(), ids({15, 1, 2, 14}));
            row("one date", "", "", "", "", "", QDate(2024, 3, 5), QDate(), ids({2}));
            row("a range", "", "", "", "", "", QDate(2024, 3, 1), QDate(2024, 3, 4), ids({15, 1}));
            row("nothing found", "", "", "Alpha", "Asif", "", first, kToday, {});
        }
    }
    void filters()
    {
        QFETCH(QString, engine);
        QFETCH(QString, session);
        QFETCH(QString, unit);
        QFETCH(QString, party);
        QFETCH(QString, salesman);
        QFETCH(QString, number);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, found);
        Clinic s(engine);
        QVERIFY(s.open(0));
        if (!session.isEmpty())
            s.pick("dbc_Session", session);
        if (!unit.isEmpty())
            s.pick("dbc_BusinessUnit", unit);
        if (!party.isEmpty())
            s.choose("dbc_Party", party);
        if (!salesman.isEmpty())
            s.choose("dbc_Employee", salesman);
        if (!number.isEmpty())
            s.type(s.box("txt_refNo"), number);
        // A date the user picks ticks its box; Space unticks it.
        for (const auto& [name, date] : {std::pair{"dtp_From", from}, std::pair{"dtp_To", to}}) {
            ui::OptionalDateBox* box = s.date(name);
            if (date.isValid()) {
                box->setDate(date);
            } else if (box->hasDate()) {
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Space);
            }
        }
        s.click("cmd_Show");
        QCOMPARE(s.gridColumn(0), found);
        QCOMPARE(s.status(), QString::number(found.size()) + " Items Found.");
        QVERIFY(s.boxes.shown.isEmpty());
        QCOMPARE(focusName(), QString("Grid"));
        QCOMPARE(s.window->gCurrentRs.recordCount(), found.size());
    }

    // A found row shows every column; a voucher whose business unit, party or salesman row is
    // missing is listed with those cells empty, and so is one whose session is missing while
    // no session is current.
    void foundRows_data() { testdb::addEngineRows(); }
    void foundRows()
    {
        QFETCH(QString, engine);
        Clinic s(engine);
        QVERIFY(s.open(0));
        s.click("cmd_Clear");
        s.click("cmd_Show");
        QCOMPARE(s.gridColumn(0), ids({15, 1, 2, 12, 13, 14}));
        QCOMPARE(s.cells(2),
                 (QStringList{"1", "2024-25", "1", "01-Mar-2024", "1500", "Alpha", "Annex"}));
        QCOMPARE(s.cells(3).mid(4), (QStringList{"250.5", "Beta", "Annex"}));
        QCOMPARE(s.cells(5), (QStringList{"13", "2024-25", "7", "01-Feb-2024", "20", "", ""}));
        s.click("Cmd_Cancel");

        s.database.connection().execute("UPDATE SessionInfo SET CurrentSession = 0");
        QVERIFY(s.open(0));
        QCOMPARE(s.list("dbc_Session")->rowCount(), 0);
        QCOMPARE(s.list("dbc_Session")->text(), QString());
        s.click("cmd_Show");
        QCOMPARE(s.gridColumn(0), ids({15, 1, 2, 11, 16}));
        QCOMPARE(s.cells(5), (QStringList{"16", "", "9", "02-Mar-2024", "60", "", "Annex"}));
    }

    // The salesman code box and list follow each other: a code chooses the listed salesman
    // with it, any other code (no one's, a non-salesman's, a discontinued one's) and an empty
    // box choose none; a chosen salesman shows his code; leaving the list without a choice
    // empties it and the code box.
    void salesman_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("salesman");
        for (const QString& e : testdb::engines()) {
            const auto row = [&](const char* name, const char* code, const char* salesman) {
                QTest::newRow(qPrintable(e + ": " + name))
                    << e << QString(code) << QString(salesman);
            };
            row("a code", "12", "Asif");
            row("blanks", " 7 ", "Bilal");
            row("no one's", "99", "");
            row("letters", "7x", "");
            row("not a salesman", "1", "");
            row("discontinued", "15", "");
        }
    }
    void salesman()
    {
        QFETCH(QString, engine);
        QFETCH(QString, code);
        QFETCH(QString, salesman);
        Clinic s(engine);
        QVERIFY(s.open(0));
        QCOMPARE(s.list("dbc_Employee")->rowCount(), 2);
        QLineEdit* box = s.box("txt_EmployeeCode");
        s.type(box, code);
        QCOMPARE(s.list("dbc_Employee")->text(), salesman);
        QCOMPARE(s.list("dbc_Employee")->hasChosenRow(), !salesman.isEmpty());
        QCOMPARE(box->text(), code);
        // Once Show is no longer the default, Enter goes on to the list while it has no
        // choice, else to Show.
        s.click("cmd_Show");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(focusName(), QString(salesman.isEmpty() ? "dbc_Employee" : "cmd_Show"));

        s.type(box, "");
        QVERIFY(!s.list("dbc_Employee")->hasChosenRow());
        s.choose("dbc_Employee", "Bilal");
        QCOMPARE(box->text(), QString("7"));
        s.type(s.list("dbc_Employee"), "Zed");
        QCOMPARE(box->text(), QString());
        QTest::keyClick(s.list("dbc_Employee"), Qt::Key_Tab);
        QCOMPARE(s.list("dbc_Employee")->text(), QString());
        QCOMPARE(box->text(), QString());
        QVERIFY(s.boxes.shown.isEmpty());
    }

    // The party code box names no party: emptying it drops the chosen party, a party list
    // without a choice empties it, and a key in the From box drops party text that chose no
    // party.
    void partyCode_data() { testdb::addEngineRows(); }
    void partyCode()
    {
        QFETCH(QString, engine);
        Clinic s(engine);
        QVERIFY(s.open(0));
        QLineEdit* code = s.box("txt_PartyCode");
        ui::DataCombo* party = s.list("dbc_Party");
        QCOMPARE(party->rowCount(), 2);
        s.type(code, "101");
        QVERIFY(!party->hasChosenRow());
        s.pick("dbc_Party", "Beta");
        QVERIFY(party->hasChosenRow());
        QCOMPARE(code->text(), QString("101"));
        s.type(code, "");
        QVERIFY(!party->hasChosenRow());
        QCOMPARE(party->text(), QString());
        s.type(code, "5");
        s.type(party, "Zed");
        QCOMPARE(code->text(), QString());
        s.date("dtp_From")->setFocus();
        QCOMPARE(party->text(), QString("Zed"));
        QTest::keyClick(s.date("dtp_From"), Qt::Key_Right);
        QCOMPARE(party->text(), QString());
    }

    // Typing a number, changing a date and Clear empty the grid; unticking From unticks To.
    // Clear empties every filter but the session and both dates, also the locked dates of the
    // net cash sales, which then lists the cash sales of every date.
    void clear_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("afterClear");
        for (const QString& e : testdb::engines()) {
            QTest::newRow(qPrintable(e + ": purchases")) << e << 0 << "Alpha"
                                                         << "1" << ids({15, 1, 2, 12, 13, 14});
            QTest::newRow(qPrintable(e + ": net cash sales")) << e << 7 << "Beta"
                                                              << "5" << ids({5, 4});
        }
    }
    void clear()
    {
        QFETCH(QString, engine);
        QFETCH(int, mode);
        QFETCH(QString, party);
        QFETCH(QString, number);
        QFETCH(QStringList, afterClear);
        Clinic s(engine);
        QVERIFY(s.open(mode));
        const auto shown = [&] {
            s.click("cmd_Show");
            return s.grid()->rows() > 1;
        };
        QVERIFY(shown());
        QTest::keyClicks(s.box("txt_refNo"), "1");
        QCOMPARE(s.grid()->rows(), 1);
        s.type(s.box("txt_refNo"), "");
        if (mode == 0) {
            QVERIFY(shown());
            s.date("dtp_To")->setDate(QDate(2024, 3, 2));
            QCOMPARE(s.grid()->rows(), 1);
            QVERIFY(shown());
            s.date("dtp_From")->setFocus();
            QTest::keyClick(s.date("dtp_From"), Qt::Key_Space);
            QCOMPARE(s.grid()->rows(), 1);
            QVERIFY(!s.date("dtp_From")->hasDate());
            QVERIFY(!s.date("dtp_To")->hasDate());
        }
        s.choose("dbc_Party", party);
        s.type(s.box("txt_PartyCode"), "101");
        s.choose("dbc_Employee", "Bilal");
        s.type(s.box("txt_refNo"), number);
        QVERIFY(shown());
        s.click("cmd_Clear");
        QCOMPARE(s.grid()->rows(), 1);
        QCOMPARE(s.status(), QString("Ready..."));
        QCOMPARE(s.list("dbc_Session")->text(), QString("2024-25"));
        for (const char* list : {"dbc_BusinessUnit", "dbc_Party", "dbc_Employee"})
            QCOMPARE(s.list(list)->text(), QString());
        for (const char* box : {"txt_PartyCode", "txt_EmployeeCode", "txt_refNo"})
            QCOMPARE(s.box(box)->text(), QString());
        QVERIFY(!s.date("dtp_From")->hasDate());
        QVERIFY(!s.date("dtp_To")->hasDate());
        QCOMPARE(s.list("dbc_Party")->rowCount(), 2);
        s.click("cmd_Show");
        QCOMPARE(s.gridColumn(0), afterClear);
    }

    // A click, Space or Enter on a found row chooses it: gSelectedId holds its SalesID, the
    // found rows stand on it, the window closes, the caller is enabled again and takes the
    // key at its activation. The header row alone chooses nothing.
    void choice_data() { searchfixture::addEngineAndWayRows({"click", "Space", "Enter"}); }
    void choice()
    {
        QFETCH(QString, engine);
        QFETCH(QString, how);
        Clinic s(engine);
        registers::SearchWindowSystem* window = s.search();
        QVERIFY(window);
        QVERIFY(!s.caller->isEnabled());
        QCOMPARE(s.caller->search.PendingSearchWindow, QString("frm_SearchWindowSystem"));
        QTest::keyClick(s.grid(), Qt::Key_Space); // only the header row
        QVERIFY(s.window);
        s.click("cmd_Show");
        QCOMPARE(s.gridColumn(0), ids({15, 1, 2}));
        s.chooseRow(3, how);
        QCOMPARE(window->gSelectedId, QVariant(2.0));
        QCOMPARE(window->gCurrentRs.integer("SalesID"), 2);
        Clinic::settle();
        QVERIFY(!s.window);
        QVERIFY(s.caller->isEnabled());
        QCOMPARE(s.caller->taken, QList<int>{2});
        QVERIFY(s.boxes.shown.isEmpty());
    }

    // Cancel and Escape choose nothing: the caller is enabled again and takes no key.
    void noChoice_data() { searchfixture::addEngineAndWayRows({"Cancel", "Escape"}); }
    void noChoice()
    {
        QFETCH(QString, engine);
        QFETCH(QString, how);
        Clinic s(engine);
        QVERIFY(s.search());
        s.click("cmd_Show");
        if (how == "Cancel") {
            s.click("Cmd_Cancel");
        } else {
            s.box("txt_refNo")->setFocus();
            QTest::keyClick(s.box("txt_refNo"), Qt::Key_Escape);
        }
        Clinic::settle();
        QVERIFY(!s.window);
        QVERIFY(s.caller->isEnabled());
        QVERIFY(s.caller->taken.isEmpty());
        QVERIFY(!s.caller->search.gSelectedId().isValid());
    }

    // The menu's way in: each registered search window opens anew in the work area, in the
    // entry's mode and with no caller, under the caption its menu entry shows.
    void fromTheMenu_data() { testdb::addEngineRows(); }
    void fromTheMenu()
    {
        QFETCH(QString, engine);
        registers::registerScreens();
        Clinic s(engine);
        QList<core::MenuEntry> entries;
        for (const core::MenuEntry& top : core::menuTree())
            for (const core::MenuEntry& e : top.entries)
                for (const core::MenuEntry& sub : e.entries)
                    if (sub.key == "mnuSearchWindows")
                        entries = sub.entries;
        QCOMPARE(entries.size(), 12);
        for (const core::MenuEntry& entry : entries) {
            if (entry.kind == core::MenuEntry::Kind::Separator)
                continue;
            QCOMPARE(entry.command.action, core::Action::SearchWindow);
            const int before = s.area->subWindowList().size();
            QVERIFY(core::openSearchWindow(entry.command.screen, entry.command.mode));
            QCOMPARE(s.area->subWindowList().size(), before + 1);
            auto* window =
                qobject_cast<registers::SearchWindow*>(s.area->activeSubWindow()->widget());
            QVERIFY(window);
            QCOMPARE(window->objectName(), entry.command.screen);
            QCOMPARE(window->gSelectedSearchWindow, entry.command.mode);
            // The entry names the window's caption, the party entries with their kind.
            QVERIFY2(("Search Window - " + entry.caption).startsWith(window->windowTitle()),
                     qPrintable(entry.caption));
            QVERIFY(s.caller->isEnabled());
        }
        QVERIFY(s.boxes.shown.isEmpty());
    }

    // On a database without the tables the window reads, opening shows the error; the window
    // stays usable and Cancel closes it.
    void missingTables_data() { testdb::addEngineRows(); }
    void missingTables()
    {
        QFETCH(QString, engine);
        Clinic s(engine);
        s.database.connection().execute("DROP TABLE SessionInfo");
        QVERIFY(s.search());
        QCOMPARE(s.boxes.shown.size(), 1);
        QCOMPARE(s.boxes.shown.first().title, QString("Error occured"));
        QCOMPARE(s.boxes.shown.first().icon, ui::Icon::Critical);
        s.click("cmd_Show");
        QCOMPARE(s.boxes.shown.size(), 2);
        s.click("Cmd_Cancel");
        Clinic::settle();
        QVERIFY(!s.window);
        QVERIFY(s.caller->isEnabled());
    }
};

QTEST_MAIN(TestSearchWindowSystem)
#include "tst_searchwindowsystem.moc"
