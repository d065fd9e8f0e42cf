/*
 * Builds a voucher search over data_SalesInfo whose mode, an index into a fixed table, picks the
 * caption, the number prefix, the Type value and any extra condition. The constructor creates the
 * filter controls and wires their signals; InitialLoad then puts in the dates, the prefix and the
 * pick lists. SearchQuery joins the mode's SQL to keyOf, which reads each filter's present value
 * straight from the controls, so no second copy of the filters has to be kept in step. A change to
 * the number or to either date clears the grid, so found rows do not outlast those filters.
 */
#include "searchwindowsystem.h"

#include "core/services/lookups.h"
#include "core/settings.h"
#include "environment.h"
#include "platform/db/values.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/optionaldatebox.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

namespace registers {

// One kind of voucher: the window's caption, the prefix shown beside the number box, the
// vouchers' Type, what else tells the kind apart (empty: nothing), and whether the window
// keeps to today's vouchers.
struct VoucherSearchMode
{
    QString caption;
    QString prefix;
    // Modes 2, 6 and 7 share SALES; the condition sets 6 apart from the other two, and todayOnly
    // sets 7 apart from 2.
    QString type;
    // Raw SQL joined to the search's condition with AND, so an OR in it would need its own
    // brackets.
    QString condition;
    bool todayOnly = false;
};

// Plain pointers to widgets that the window owns as their Qt parent, so destroying this struct
// frees no widget. They stay null until buildFilters has run.
struct SearchWindowSystem::Controls
{
    ui::DataCombo* dbc_Session = nullptr;
    ui::DataCombo* dbc_BusinessUnit = nullptr;
    QLineEdit* txt_PartyCode = nullptr;
    ui::DataCombo* dbc_Party = nullptr;
    QLineEdit* txt_EmployeeCode = nullptr;
    ui::DataCombo* dbc_Employee = nullptr;
    QLineEdit* txt_VNo = nullptr;
    QLineEdit* txt_refNo = nullptr;
    ui::OptionalDateBox* dtp_From = nullptr;
    ui::OptionalDateBox* dtp_To = nullptr;
};

namespace {

using Filter = VoucherSearchFilter;

const QColor kLightGrey(235, 235, 235);
// The header row is twice the grid's least row height.
constexpr int kHeaderRowHeight = 500;

// Cash sales are the sales rows that no daily sales voucher gathers; a daily sales voucher is
// the sales row that gathers itself.
const QString kCashSales = QStringLiteral("data_SalesInfo.DSRID IS NULL");
// A row with SalesID 12 and DSRID 12 is a daily voucher; a row with SalesID 13 and DSRID 12 was
// gathered by it and meets neither this condition nor the one for cash sales.
const QString kDailySales = QStringLiteral(
    "data_SalesInfo.DSRID IS NOT NULL AND data_SalesInfo.SalesID = data_SalesInfo.DSRID");

// A row's position is the mode number, so the rows must not be reordered and a new kind goes at
// the end. The table is built on the first call and lives until the program ends, which is why
// m_mode may keep a pointer into it.
const std::array<VoucherSearchMode, 8>& modes()
{
    static const std::array<VoucherSearchMode, 8> table{{
        {"Search Window - Purchase Vouchers", "PV-", "PURCHASE", {}},
        {"Search Window - Purchase Return Vouchers", "PRV-", "PRETURN", {}},
        {"Search Window - Sales Vouchers", "SV-", "SALES", kCashSales},
        {"Search Window - Sales Return Vouchers", "SRV-", "SRETURN", {}},
        {"Search Window - Stock Issue Vouchers", "SIS-", "ISSUE", {}},
        {"Search Window - Stock Receive Vouchers", "SRC-", "RECEIVE", {}},
        {"Search Window - Daily Sales Vouchers", "DSR-", "SALES", kDailySales},
        {"Search Window - Net Cash Sales", "SV-", "SALES", kCashSales, true},
    }};
    return table;
}

// Null for a mode outside the table, such as -1 or 8, so the result has to be tested before use.
const VoucherSearchMode* modeOf(int mode)
{
    return mode >= 0 && mode < int(modes().size()) ? &modes()[mode] : nullptr;
}

// The vouchers with their session, business unit, party and salesman; a voucher whose joined
// row is missing is listed with that title empty.
FilteredQuery<Filter> searchOf(const VoucherSearchMode& mode)
{
    // This condition is there in every mode, so the mode's own can follow with AND without asking
    // whether it comes first. Mode 2 ends up with "data_SalesInfo.SalesID > 0 AND
    // data_SalesInfo.DSRID IS NULL".
    QString condition = QStringLiteral("data_SalesInfo.SalesID > 0");
    if (!mode.condition.isEmpty())
        condition += QStringLiteral(" AND ") + mode.condition;
    // Each clause is tied to a filter here and gets its value from keyOf, so a filter added to
    // this list needs a case there as well. Both ordering columns are also selected, as many
    // databases demand of an ORDER BY on a SELECT DISTINCT.
    return {
        QStringLiteral(
            "SELECT DISTINCT data_SalesInfo.SalesID, data_SalesInfo.SalesVNo, "
            "data_SalesInfo.SalesDate, data_SalesInfo.GrossAmount, data_SalesInfo.Remarks, "
            "SessionInfo.SessionTitle, gen_BusinessUnitsInfo.BusinessUnitTitle, "
            "gen_PartiesInfo.PartyTitle, Employees.EmployeeName "
            "FROM data_SalesInfo "
            "LEFT OUTER JOIN Employees ON data_SalesInfo.EmployeeID = Employees.EmployeeID "
            "LEFT OUTER JOIN SessionInfo ON data_SalesInfo.SessionID = SessionInfo.SessionID "
            "LEFT OUTER JOIN gen_BusinessUnitsInfo "
            "ON data_SalesInfo.BusinessUnitID = gen_BusinessUnitsInfo.BusinessUnitID "
            "LEFT OUTER JOIN gen_PartiesInfo ON data_SalesInfo.PartyID = gen_PartiesInfo.PartyID"),
        condition,
        {{Filter::Type, QStringLiteral("data_SalesInfo.Type = ?")},
         {Filter::Number, QStringLiteral("data_SalesInfo.SalesVNo = ?")},
         {Filter::Session, QStringLiteral("data_SalesInfo.SessionID = ?")},
         {Filter::Party, QStringLiteral("data_SalesInfo.PartyID = ?")},
         {Filter::Salesman, QStringLiteral("data_SalesInfo.EmployeeID = ?")},
         {Filter::BusinessUnit, QStringLiteral("data_SalesInfo.BusinessUnitID = ?")},
         {Filter::OnDate, QStringLiteral("data_SalesInfo.SalesDate = ?")},
         {Filter::FromDate, QStringLiteral("data_SalesInfo.SalesDate >= ?")},
         {Filter::ToDate, QStringLiteral("data_SalesInfo.SalesDate <= ?")}},
        // Vouchers of one number stay together, in the order they were written.
        QStringLiteral("data_SalesInfo.SalesVNo, data_SalesInfo.SalesID")};
}

// The field names must match the column names that searchOf selects; renaming one there means
// renaming it here.
const QList<SearchColumn>& columns()
{
    static const QList<SearchColumn> grid{
        {QStringLiteral("ID"), 0, 1, QStringLiteral("SalesID")},
        {QStringLiteral("Session"), 1200, 1, QStringLiteral("SessionTitle")},
        {QStringLiteral("V.No"), 900, 4, QStringLiteral("SalesVNo")},
        {QStringLiteral("V.Date"), 1300, 4, QStringLiteral("SalesDate"), true},
        {QStringLiteral("Amount"), 1200, 4, QStringLiteral("GrossAmount")},
        {QStringLiteral("Party Name"), 3000, 1, QStringLiteral("PartyTitle")},
        {QStringLiteral("Business Unit"), 2500, 1, QStringLiteral("BusinessUnitTitle")}};
    return grid;
}

ui::DataCombo* pickList(const QString& name, QWidget* parent)
{
    auto* list = new ui::DataCombo(parent);
    list->setObjectName(name);
    return list;
}

QLineEdit* centredBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

// A narrow box before a wider one: a code before its list, the prefix before the number.
QLineEdit* narrowBox(const QString& name, QWidget* parent)
{
    QLineEdit* box = centredBox(name, parent);
    // Nine digits wide in the font the box has now; a later change of font does not resize it.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 9);
    return box;
}

// A code of at most six characters.
QLineEdit* codeBox(const QString& name, QWidget* parent)
{
    QLineEdit* box = narrowBox(name, parent);
    box->setMaxLength(6);
    return box;
}

ui::OptionalDateBox* dateBox(const QString& name, const QDate& earliest, QWidget* parent)
{
    auto* box = new ui::OptionalDateBox(parent);
    box->setObjectName(name);
    box->setMinimumDate(earliest);
    return box;
}

// A code box and its pick list in one cell.
QHBoxLayout* codeAndList(QLineEdit* code, ui::DataCombo* list)
{
    auto* pair = new QHBoxLayout;
    pair->addWidget(code);
    // The stretch factor gives the list all the width that the fixed code box leaves over.
    pair->addWidget(list, 1);
    return pair;
}

// Fills a pick list from its query; the first row is chosen when asked.
void fillList(ui::DataCombo* list, const QString& sql, const QString& shows, const QString& key,
              bool chooseFirst = false)
{
    list->setRows(connection().execute(sql), shows, key);
    // An empty result has no row 0 to read, so nothing is chosen then. Which row comes first is up
    // to the ORDER BY of the query.
    if (chooseFirst && list->rowCount() > 0)
        list->setBoundValue(list->rowKey(0));
}

// Gives an invalid QVariant when no row is chosen, whatever text the list shows, and keyOf passes
// that on so that the filter adds nothing.
QVariant chosenKey(const ui::DataCombo* list)
{
    return list->hasChosenRow() ? list->boundValue() : QVariant();
}

} // namespace

// The order matters: m_controls must exist before buildFilters fills it, and the widgets must
// exist before connectFilters connects them. An unknown mode still gives a window, with a general
// caption and no grid columns.
SearchWindowSystem::SearchWindowSystem(int mode, QWidget* parent)
    : SearchWindow(mode, parent), m_mode(modeOf(mode)), m_controls(std::make_unique<Controls>())
{
    setObjectName(QStringLiteral("frm_SearchWindowSystem"));
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    buildFilters();
    connectFilters();
    SetCaption(m_mode ? m_mode->caption : QStringLiteral(" Search Window -"));
    SetupGrids(m_mode ? columns() : QList<SearchColumn>(), kHeaderRowHeight);
}

// The loop reaches the lambdas too, because connectFilters names the window as their context
// object; a handler connected without that context would stay connected.
SearchWindowSystem::~SearchWindowSystem()
{
    // The filters' handlers read the controls, which go first: no handler may run while the
    // children are taken down.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

// Lays the controls out in four columns, labels in 0 and 2 and their controls in 1 and 3.
void SearchWindowSystem::buildFilters()
{
    Controls& c = *m_controls;
    if (auto* frame = findChild<QFrame*>(QStringLiteral("Frame1"))) {
        QPalette grey = frame->palette();
        grey.setColor(QPalette::Window, kLightGrey);
        frame->setPalette(grey);
        // Without this a plain child widget does not paint the Window colour of its palette.
        frame->setAutoFillBackground(true);
    }
    c.dbc_Session = pickList(QStringLiteral("dbc_Session"), this);
    c.dbc_BusinessUnit = pickList(QStringLiteral("dbc_BusinessUnit"), this);
    // These two take a choice from their list only.
    for (ui::DataCombo* list : {c.dbc_Session, c.dbc_BusinessUnit})
        list->lineEdit()->setReadOnly(true);
    c.txt_PartyCode = codeBox(QStringLiteral("txt_PartyCode"), this);
    c.dbc_Party = pickList(QStringLiteral("dbc_Party"), this);
    c.txt_EmployeeCode = codeBox(QStringLiteral("txt_EmployeeCode"), this);
    c.dbc_Employee = pickList(QStringLiteral("dbc_Employee"), this);
    c.txt_VNo = narrowBox(QStringLiteral("txt_VNo"), this);
    // The prefix is for show only: keyOf does not read this box, and the tab order below leaves it
    // out. The number is typed into txt_refNo.
    c.txt_VNo->setEnabled(false);
    c.txt_refNo = centredBox(QStringLiteral("txt_refNo"), this);
    c.dtp_From = dateBox(QStringLiteral("dtp_From"), QDate(2007, 1, 1), this);
    c.dtp_To = dateBox(QStringLiteral("dtp_To"), QDate(2008, 1, 1), this);

    QGridLayout* rows = filterRows();
    const auto label = [&](const QString& text, QWidget* buddy, int row, int column) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        rows->addWidget(l, row, column);
    };
    label(QStringLiteral("Session :"), c.dbc_Session, 0, 0);
    rows->addWidget(c.dbc_Session, 0, 1);
    label(QStringLiteral("Business Unit :"), c.dbc_BusinessUnit, 1, 0);
    rows->addWidget(c.dbc_BusinessUnit, 1, 1);
    label(QStringLiteral("Party Name :"), c.txt_PartyCode, 2, 0);
    rows->addLayout(codeAndList(c.txt_PartyCode, c.dbc_Party), 2, 1);
    label(QStringLiteral("Salesman :"), c.txt_EmployeeCode, 3, 0);
    rows->addLayout(codeAndList(c.txt_EmployeeCode, c.dbc_Employee), 3, 1);
    label(QStringLiteral("V, No :"), c.txt_refNo, 0, 2);
    auto* number = new QHBoxLayout;
    number->addWidget(c.txt_VNo);
    number->addWidget(c.txt_refNo, 1);
    rows->addLayout(number, 0, 3);
    label(QStringLiteral("Date From :"), c.dtp_From, 1, 2);
    rows->addWidget(c.dtp_From, 1, 3);
    label(QStringLiteral("Date To :"), c.dtp_To, 2, 2);
    rows->addWidget(c.dtp_To, 2, 3);
    setFilterTabOrder({c.dbc_Session, c.dbc_BusinessUnit, c.txt_PartyCode, c.dbc_Party,
                       c.txt_EmployeeCode, c.dbc_Employee, c.txt_refNo, c.dtp_From, c.dtp_To});
}

// The handlers capture c by reference, which refers to the struct itself and not to this local
// name. They stay valid as long as m_controls holds the same struct, so it must not be replaced
// later.
void SearchWindowSystem::connectFilters()
{
    Controls& c = *m_controls;
    // A code box's Enter goes on to its list while that has no choice, else to Show.
    const auto enterGoesOn = [this](QLineEdit* code, ui::DataCombo* list) {
        // The list pointer is copied into the handler, because the parameter is gone once
        // enterGoesOn returns.
        connect(code, &QLineEdit::returnPressed, this, [this, list] {
            if (list->hasChosenRow())
                cmd_Show->setFocus();
            else
                list->setFocus();
        });
    };
    enterGoesOn(c.txt_PartyCode, c.dbc_Party);
    enterGoesOn(c.txt_EmployeeCode, c.dbc_Employee);

    // The party code box names no party: emptying it only drops the chosen party, and a party
    // list without a choice empties it.
    connect(c.txt_PartyCode, &QLineEdit::textEdited, this, [&c](const QString& text) {
        if (text.isEmpty())
            c.dbc_Party->setBoundValue(QString());
    });
    // The focus test leaves the code text alone when the list is changed by code while the user is
    // elsewhere in the window.
    connect(c.dbc_Party, &ui::DataCombo::change, this, [&c] {
        if (c.dbc_Party->hasFocus() && !c.dbc_Party->hasChosenRow())
            c.txt_PartyCode->clear();
    });

    // Qt emits textEdited for the user's typing but not for setText, so the code that
    // showEmployeeCode writes does not start another lookup.
    connect(c.txt_EmployeeCode, &QLineEdit::textEdited, this, [this] { employeeCodeEdited(); });
    // While a code is being typed the focus is in the code box, so a change of the list made by
    // that lookup does not rewrite the half-typed text.
    connect(c.dbc_Employee, &ui::DataCombo::change, this, [this, &c] {
        if (c.dbc_Employee->hasFocus()) // the list follows the code box, not the other way round
            showEmployeeCode();
    });
    // Unmatched text is dealt with first, so that the code is looked up for the choice the list
    // ends with.
    connect(c.dbc_Employee, &ui::DataCombo::lostFocus, this, [this, &c] {
        c.dbc_Employee->dropUnmatchedText();
        showEmployeeCode();
    });

    // Unlike textEdited, textChanged also fires when clearFilters empties a filled box.
    connect(c.txt_refNo, &QLineEdit::textChanged, this, [this] { ClearGrid(); });
    // With From empty keyOf applies no date at all, so a To left standing would be shown but not
    // searched by.
    connect(c.dtp_From, &ui::OptionalDateBox::valueChanged, this, [this, &c] {
        ClearGrid();
        if (!c.dtp_From->hasDate()) // no range without its start
            c.dtp_To->setHasDate(false);
    });
    connect(c.dtp_To, &ui::OptionalDateBox::valueChanged, this, [this] { ClearGrid(); });
    c.dtp_From->installEventFilter(this);
}

// The key press is only observed here; the base class still receives it and decides whether the
// box gets it.
bool SearchWindowSystem::eventFilter(QObject* watched, QEvent* event)
{
    const Controls& c = *m_controls;
    // A key in the From box drops party text that chose no party.
    if (watched == c.dtp_From && event->type() == QEvent::KeyPress && !c.dbc_Party->hasChosenRow())
        c.dbc_Party->setText(QString());
    return SearchWindow::eventFilter(watched, event);
}

void SearchWindowSystem::InitialLoad()
{
    const Controls& c = *m_controls;
    const QDate today = settings().today;
    // Without a valid gFirstVoucherDate both boxes hold today, which keyOf treats as a range from
    // today to today and not as a single day.
    c.dtp_From->setValue(core::gFirstVoucherDate.isValid() ? core::gFirstVoucherDate : today);
    c.dtp_To->setValue(today);
    SetVoucherPrefix();
    FillCombo();
}

// For a today-only mode this also overwrites the dates, so InitialLoad has to call it after
// setting them.
void SearchWindowSystem::SetVoucherPrefix()
{
    if (!m_mode)
        return;
    const Controls& c = *m_controls;
    c.txt_VNo->setText(m_mode->prefix);
    if (!m_mode->todayOnly)
        return;
    for (ui::OptionalDateBox* box : {c.dtp_From, c.dtp_To}) {
        box->setValue(settings().today);
        box->setEnabled(false);
    }
}

// Party and salesman start without a choice and so do not narrow the first search. Discontinued
// parties and salesmen are not offered, yet their vouchers can still be found, since the search
// does not test Discontinue.
void SearchWindowSystem::FillCombo()
{
    const Controls& c = *m_controls;
    // The descending order puts the highest SessionID in row 0, the row that is then chosen.
    fillList(c.dbc_Session,
             QStringLiteral("SELECT SessionID, SessionTitle FROM SessionInfo "
                            "WHERE CurrentSession = 1 ORDER BY SessionID DESC"),
             QStringLiteral("SessionTitle"), QStringLiteral("SessionID"), true);
    fillList(c.dbc_BusinessUnit,
             QStringLiteral("SELECT BusinessUnitID, BusinessUnitTitle FROM gen_BusinessUnitsInfo "
                            "WHERE Discontinue = 0 ORDER BY BusinessUnitTitle"),
             QStringLiteral("BusinessUnitTitle"), QStringLiteral("BusinessUnitID"), true);
    fillList(c.dbc_Party,
             QStringLiteral("SELECT PartyID, PartyCode, PartyTitle FROM gen_PartiesInfo "
                            "WHERE Discontinue = 0 ORDER BY PartyTitle"),
             QStringLiteral("PartyTitle"), QStringLiteral("PartyID"));
    fillList(c.dbc_Employee,
             QStringLiteral("SELECT EmployeeID, EmployeeName FROM Employees "
                            "WHERE Salesman = 1 AND Discontinue = 0 ORDER BY EmployeeName"),
             QStringLiteral("EmployeeName"), QStringLiteral("EmployeeID"));
}

// Runs at each edit, so typing 12 looks up 1 first and then 12, and the list's choice may change
// on the way.
void SearchWindowSystem::employeeCodeEdited()
{
    const Controls& c = *m_controls;
    const QString code = c.txt_EmployeeCode->text();
    if (code.isEmpty()) {
        c.dbc_Employee->setBoundValue(QString());
        return;
    }
    // A code that no salesman has gives 0, which chooses no salesman.
    guarded([&] {
        c.dbc_Employee->setBoundValue(services::GetEmployeeID(connection(), code.trimmed()));
    });
}

void SearchWindowSystem::showEmployeeCode()
{
    const Controls& c = *m_controls;
    // A typed code that chose no salesman is therefore wiped from the box once the list loses the
    // focus.
    if (!c.dbc_Employee->hasChosenRow()) {
        c.txt_EmployeeCode->clear();
        return;
    }
    guarded([&] {
        const QString code =
            services::GetEmployeeCode(connection(), c.dbc_Employee->boundValue().toInt());
        // The code passes through a number, so it is shown without leading zeros.
        c.txt_EmployeeCode->setText(code.isEmpty() ? QString()
                                                   : QString::number(db::codeValue(code)));
    });
}

// The session keeps its choice, so a search after clearing is still limited to it.
void SearchWindowSystem::clearFilters()
{
    const Controls& c = *m_controls;
    c.dbc_BusinessUnit->setText(QString());
    c.txt_PartyCode->clear();
    c.dbc_Party->setText(QString());
    c.txt_EmployeeCode->clear();
    c.dbc_Employee->setText(QString());
    c.txt_refNo->clear();
    // To is emptied before From, so the From handler finds no To date left to drop.
    c.dtp_To->setValue(QDate());
    c.dtp_From->setValue(QDate());
}

// With From at 1 March and To empty, only OnDate gets a value; with To at 31 March, FromDate and
// ToDate get theirs and OnDate gets none.
QVariant SearchWindowSystem::keyOf(Filter filter) const
{
    const Controls& c = *m_controls;
    const QDate from = c.dtp_From->value();
    const QDate to = c.dtp_To->value();
    // No date while From holds none; the From day alone while To holds none; else the range.
    const auto date = [](bool applies, const QDate& date) {
        // A QVariant made from an invalid QDate is itself valid, so an unused date has to be
        // returned as an empty QVariant to leave its clause out.
        return applies ? QVariant(date) : QVariant();
    };
    switch (filter) {
    case Filter::Type:
        // Read without a null test, because SearchQuery returns before it gets here when the mode
        // is unknown.
        return m_mode->type;
    // An empty box drops the filter, but letters do not: they give the valid key 0, and the search
    // then asks for SalesVNo = 0.
    case Filter::Number:
        // The number the box's text begins with: 0 for a text of letters.
        return c.txt_refNo->text().isEmpty() ? QVariant()
                                             : QVariant(db::numericValue(c.txt_refNo->text()));
    case Filter::Session:
        return chosenKey(c.dbc_Session);
    case Filter::Party:
        return chosenKey(c.dbc_Party);
    case Filter::Salesman:
        return chosenKey(c.dbc_Employee);
    case Filter::BusinessUnit:
        return chosenKey(c.dbc_BusinessUnit);
    case Filter::OnDate:
        return date(from.isValid() && !to.isValid(), from);
    case Filter::FromDate:
        return date(from.isValid() && to.isValid(), from);
    case Filter::ToDate:
        return date(from.isValid() && to.isValid(), to);
    }
    // Each filter returns from its own case. With no default label, a compiler can warn about a
    // filter added without one.
    return {};
}

// The SQL is put together anew at each call from the mode and the present state of the controls.
// What the user entered goes in as keys for the question marks, not as SQL text.
std::optional<BoundQuery> SearchWindowSystem::SearchQuery() const
{
    if (!m_mode)
        return std::nullopt;
    return boundQuery(searchOf(*m_mode), [this](Filter filter) { return keyOf(filter); });
}

} // namespace registers
