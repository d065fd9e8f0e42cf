/*
 * Edits the Employees table on the standard register screen, with pick lists for business unit and
 * staff group, contact boxes, a hire date and salary fields. The add functions build the controls,
 * showExtra fills them from the row read through baseSql, and addExtraValues turns them back into
 * column values for a save. Which controls are open depends on both the action passed to
 * SetControls and the current mode, so the mode has to be set before SetControls is called. An
 * employee named as the administrator can be neither edited nor deleted.
 */
#include "employeeregister.h"

#include "picklists.h"
#include "platform/db/values.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/numerickeyfilter.h"
#include "platform/ui/optionaldatebox.h"
#include "platform/ui/textlimit.h"
#include "textboxes.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace registers {

namespace {

const QString kSaveValidation = QStringLiteral("Save Validation");
// Compared without regard to case in isAdministrator.
const QString kAdministrator = QStringLiteral("ADMINISTRATOR");

// The new-record defaults of the address boxes.
const QString kCity = QStringLiteral("Norvale");
// These defaults are put into the boxes by SetControls for a new record only. They are ordinary
// text there, so one left untouched is saved as it stands.
const QString kCountry = QStringLiteral("Pakistan");
const QString kNicPrefix = QStringLiteral("71946");
const QString kMobilePrefix = QStringLiteral("0300");
const QString kEmailSuffix = QStringLiteral("@");
const QString kPhoneAreaCode = QStringLiteral("079");

// Shared by the record query and the grid query, so both cover the same employees. The outer join
// keeps an employee whose StaffGroupID is null or matches no group; an inner join would drop that
// row from the screen.
const QString kEmployeesFrom =
    QStringLiteral(" FROM Employees LEFT OUTER JOIN gen_StaffGroups ON Employees.StaffGroupID = "
                   "gen_StaffGroups.StaffGroupID");

// Gives the flag as the number 1 or 0, the form in which showExtra reads it back.
QVariant bit(const QCheckBox* box)
{
    return box->isChecked() ? 1 : 0;
}

} // namespace

EmployeeRegister::EmployeeRegister(RegisterSpec spec, QWidget* parent)
    : RegisterScreen(std::move(spec), parent)
{
}

RegisterSpec EmployeeRegister::registerSpec()
{
    RegisterSpec s;
    // The key, code and title columns named here are the ones the base class handles; the rest of
    // the employee's columns are covered by showExtra and addExtraValues. A column added to those
    // two must also be added to baseSql below.
    s.table = QStringLiteral("Employees");
    s.keyColumn = QStringLiteral("EmployeeID");
    s.codeColumn = QStringLiteral("EmployeeCode");
    s.titleColumn = QStringLiteral("EmployeeName");
    s.messages.codeMissing = QStringLiteral(" Please Enter The Employee Code ");
    s.messages.titleMissing = QStringLiteral(" Please Enter The Employee Name ");
    s.messages.codeRepeated = QStringLiteral("Employee Code Already Exists");
    s.messages.titleRepeatedOnNew = QStringLiteral("Employee Name Already Exists");
    s.messages.titleRepeatedOnUpdate = QStringLiteral("Employee Name Already Exists ");
    // The code box is never typed into.
    s.codeCheckedOnUpdate = false;
    s.caption = QStringLiteral(" Employees Information");
    s.heading = QStringLiteral("Employees Information");
    s.codeLabel = QStringLiteral(" Code*");
    s.titleLabel = QStringLiteral("Employee Name*");
    s.codeMaxLength = 8;
    s.titleMaxLength = 50;
    s.remarksMaxLength = 200;
    s.discontinueShown = true;
    s.background = QStringLiteral("formGraphicsMedium2");
    s.baseSql = QStringLiteral(
                    "SELECT Employees.EmployeeID, Employees.EmployeeCode, Employees.EmployeeName, "
                    "Employees.StaffGroupID, Employees.NICNO, Employees.HireDate, "
                    "Employees.Address, Employees.City, Employees.Country, Employees.HomePhone, "
                    "Employees.MobilePhone, Employees.Email, Employees.Remarks, "
                    "gen_StaffGroups.StaffGroupTitle, Employees.Discontinue, Employees.Salesman, "
                    "Employees.BusinessUnitID, Employees.AccountNo, Employees.SalariedEmployee, "
                    "Employees.MonthlySalary") +
                kEmployeesFrom;
    // The three headings follow the order of gridFields. gridSql selects two more columns, the
    // staff group's key and title, which have no grid column.
    s.gridColumns = {{QStringLiteral("ID"), 0, 1},
                     {QStringLiteral("Code"), 700, 4},
                     {QStringLiteral("Employee Name"), 2700, 1}};
    s.gridSql = QStringLiteral("SELECT Employees.EmployeeID, Employees.EmployeeCode, "
                               "Employees.EmployeeName, Employees.StaffGroupID, "
                               "gen_StaffGroups.StaffGroupTitle") +
                kEmployeesFrom;
    // The movement buttons step through the grid's lines as the navigator steps through the
    // keys: both go by key.
    s.gridOrderBy = QStringLiteral(" ORDER BY Employees.EmployeeID");
    s.gridFields = {QStringLiteral("EmployeeID"), QStringLiteral("EmployeeCode"),
                    QStringLiteral("EmployeeName")};
    s.scrollAfterFill.reset();
    s.scrollAfterSave = {12, 11};
    s.movementScroll = ScrollRule{12, 11};
    s.editRefusalTitle = QStringLiteral("Out of Bound");
    return s;
}

// ---- Controls ----------------------------------------------------------------------------------

QLineEdit* EmployeeRegister::addBox(const QString& name, const QString& label, int maxLength)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    auto* caption = new QLabel(label, this);
    caption->setBuddy(box);
    addFieldRow(caption, box);
    return box;
}

// Puts two boxes on one field row. The row widget holds the left box, the right label and the
// right box, and is handed to addFieldRow as a single field beside the left label. The pointers
// are passed by reference so that the caller's members are set: the first call fills txt_Mobile
// and txt_City.
void EmployeeRegister::addBoxPair(QLineEdit*& left, const QString& leftName,
                                  const QString& leftLabel, int leftMax, QLineEdit*& right,
                                  const QString& rightName, const QString& rightLabel, int rightMax)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    left = new QLineEdit(row);
    left->setObjectName(leftName);
    left->setMaxLength(leftMax);
    right = new QLineEdit(row);
    right->setObjectName(rightName);
    right->setMaxLength(rightMax);
    auto* rightCaption = new QLabel(rightLabel, row);
    rightCaption->setBuddy(right);
    layout->addWidget(left);
    layout->addWidget(rightCaption);
    layout->addWidget(right);
    auto* leftCaption = new QLabel(leftLabel, this);
    leftCaption->setBuddy(left);
    addFieldRow(leftCaption, row);
}

void EmployeeRegister::addLeadingFields()
{
    dbc_BusinessUnit = addPickList(QStringLiteral("dbc_BusinessUnit"),
                                   QStringLiteral("Business Unit"), QStringLiteral("Label13"));
    dbc_StaffGroup = addPickList(QStringLiteral("dbc_StaffGroup"), QStringLiteral("Staff Group:"),
                                 QStringLiteral("Label5"));
    txt_AccountNo = addBox(QStringLiteral("txt_AccountNo"), QStringLiteral("A/c # :"), 8);
    // The account number is never typed. It comes from the shown record and is written back by a
    // save; SetControls keeps the box closed in every mode.
    txt_AccountNo->setEnabled(false);
    // Enter in the business unit goes to the staff group (the next control) by itself; in the
    // staff group, outside Browse, it goes on to the name.
    connect(dbc_StaffGroup, &ui::DataCombo::keyPress, this, [this](ui::KeyArgs& key) {
        // Both the main Enter key and the one on the number pad count. In Browse the name box is
        // not open for typing, so the key is left alone there.
        if ((key.key == Qt::Key_Return || key.key == Qt::Key_Enter) && registerMode() != Browse)
            focusIfEnabled(txt_Title);
    });
}

void EmployeeRegister::addFieldsAfterTitle()
{
    auto* address = new PlainTextBox(this);
    address->setObjectName(QStringLiteral("txt_Address"));
    address->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Limits the address to 200 characters. QPlainTextEdit has no maximum length of its own,
    // unlike the QLineEdit boxes below.
    ui::limitLength(address, 200);
    address->setFixedHeight(52);
    txt_Address = address;
    addFieldRow(new QLabel(QStringLiteral("Address :"), this), txt_Address);

    DTHireDate = new ui::OptionalDateBox(this);
    DTHireDate->setObjectName(QStringLiteral("DTHireDate"));
    auto* hireLabel = new QLabel(QStringLiteral("Hi&re Date"), this);
    hireLabel->setBuddy(DTHireDate);
    addFieldRow(hireLabel, DTHireDate, 1);

    // The order of these rows matches the tab order in afterTitleTabControls, which runs left to
    // right and then down. A box moved here should be moved there as well.
    addBoxPair(txt_Mobile, QStringLiteral("txt_Mobile"), QStringLiteral("Mobile No :"), 20,
               txt_City, QStringLiteral("txt_City"), QStringLiteral("Ci&ty :"), 50);
    addBoxPair(txt_Phone, QStringLiteral("txt_Phone"), QStringLiteral("Home Phone :"), 20,
               txt_Country, QStringLiteral("txt_Country"), QStringLiteral("Country :"), 50);
    addBoxPair(txt_NICNo, QStringLiteral("txt_NICNo"), QStringLiteral("NIC No :"), 20, txt_Email,
               QStringLiteral("txt_Email"), QStringLiteral("Email Add :"), 30);
    // The sample texts serve only to size the boxes and never appear in them. The typed length is
    // limited separately, to 50 and 30 characters.
    ui::fitWidthTo(txt_Country, QStringLiteral("United Arab Emirates"));
    ui::fitWidthTo(txt_Email, QStringLiteral("abdul.rehman@gmail.com"));
}

void EmployeeRegister::addTrailingFields()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    txt_MonthlySalary = new QLineEdit(row);
    txt_MonthlySalary->setObjectName(QStringLiteral("txt_MonthlySalary"));
    txt_MonthlySalary->setMaxLength(10);
    // The filter works on key presses, so addExtraValues still converts the text to a number
    // itself.
    ui::NumericKeyFilter::install(txt_MonthlySalary);
    Chk_SalariedEmployee = new QCheckBox(QStringLiteral("Salaried Employee"), row);
    Chk_SalariedEmployee->setObjectName(QStringLiteral("Chk_SalariedEmployee"));
    chk_Salesman = new QCheckBox(QStringLiteral("Salesman"), row);
    chk_Salesman->setObjectName(QStringLiteral("chk_Salesman"));
    layout->addWidget(txt_MonthlySalary);
    layout->addWidget(Chk_SalariedEmployee);
    layout->addWidget(chk_Salesman);
    auto* caption = new QLabel(QStringLiteral("Monthly Salary"), this);
    caption->setBuddy(txt_MonthlySalary);
    addFieldRow(caption, row);
}

void EmployeeRegister::controlsBuilt()
{
    // The standard discontinue and remarks controls get this screen's own object names; the member
    // pointers stay the same, so code that uses those is not affected.
    chk_Discontinoue->setObjectName(QStringLiteral("chk_discontinue"));
    txt_Remarks->setObjectName(QStringLiteral("txt_Notes"));
    // Long names wrap (the grid's default). The grid shows the lines its movement rule keeps
    // in view, so the rule alone scrolls it.
    fitGridLines(16);
}

QList<QWidget*> EmployeeRegister::leadingTabControls() const
{
    return {dbc_BusinessUnit, dbc_StaffGroup};
}

QList<QWidget*> EmployeeRegister::afterTitleTabControls() const
{
    // The remarks box belongs to the base class but is listed here, which places it after the
    // e-mail box.
    return {txt_Address, DTHireDate, txt_Mobile, txt_City,   txt_Phone,
            txt_Country, txt_NICNo,  txt_Email,  txt_Remarks};
}

QList<QWidget*> EmployeeRegister::trailingFieldTabControls() const
{
    return {txt_MonthlySalary, Chk_SalariedEmployee, chk_Salesman};
}

QList<QWidget*> EmployeeRegister::entryControls() const
{
    // The pick lists and the account number are left out on purpose: they do not open and close
    // with the other entry boxes, and SetControls sets them one by one.
    return RegisterScreen::entryControls()
           << txt_Address << DTHireDate << txt_Mobile << txt_City << txt_Phone << txt_Country
           << txt_NICNo << txt_Email << txt_MonthlySalary << Chk_SalariedEmployee << chk_Salesman;
}

void EmployeeRegister::SetControls(int action)
{
    // The base class acts first, so the settings below have the last word on the controls they
    // touch.
    RegisterScreen::SetControls(action);
    switch (action) {
    case OpenControls:
    case LockControls:
        // The business unit is chosen before the first New or Edit only (PopulateBusinessUnit
        // opens it); the staff group is chosen for a new employee only.
        dbc_BusinessUnit->setEnabled(false);
        // True only for opening in New. An Edit opens the other boxes but leaves the staff group
        // closed, and locking closes it in any mode.
        dbc_StaffGroup->setEnabled(action == OpenControls && registerMode() == New);
        txt_AccountNo->setEnabled(false);
        break;
    case ClearValues: {
        // The pick lists keep the staff group and business unit shown before. Only a new
        // record starts from the defaults: in Browse (an empty register) the boxes are empty.
        const bool fresh = registerMode() == New;
        // Returns the default in New and an empty text otherwise. The city box, for example,
        // starts with kCity for a new employee and is blank when an empty register is shown in
        // Browse.
        const auto preset = [fresh](const QString& value) { return fresh ? value : QString(); };
        txt_AccountNo->clear();
        setBoxText(txt_Address, QString());
        txt_MonthlySalary->clear();
        // The hire date does not go through preset, so it becomes today's date in both cases.
        DTHireDate->setValue(QDate::currentDate());
        txt_City->setText(preset(kCity));
        txt_Country->setText(preset(kCountry));
        txt_NICNo->setText(preset(kNicPrefix));
        txt_Mobile->setText(preset(kMobilePrefix));
        txt_Email->setText(preset(kEmailSuffix));
        txt_Phone->setText(preset(kPhoneAreaCode));
        chk_Salesman->setChecked(false);
        Chk_SalariedEmployee->setChecked(false);
        break;
    }
    default:
        break;
    }
}

// ---- Lists -------------------------------------------------------------------------------------

void EmployeeRegister::PopulateStaffGroup()
{
    // Discontinued groups are not offered.
    populatePickList(dbc_StaffGroup,
                     QStringLiteral("SELECT StaffGroupID, StaffGroupTitle From gen_StaffGroups "
                                    "Where Discontinue = 0 Order by StaffGroupTitle"),
                     QStringLiteral("StaffGroupTitle"), QStringLiteral("StaffGroupID"));
}

void EmployeeRegister::PopulateBusinessUnit()
{
    // Discontinued units are not offered. Afterwards the list is opened for two or more units and
    // closed for exactly one; with none, it keeps the state it had.
    populatePickList(dbc_BusinessUnit,
                     QStringLiteral("SELECT gen_BusinessUnitsInfo.BusinessUnitID, "
                                    "gen_BusinessUnitsInfo.BusinessUnitTitle From "
                                    "gen_BusinessUnitsInfo WHERE "
                                    "(gen_BusinessUnitsInfo.Discontinue=0) order By "
                                    "BusinessUnitTitle"),
                     QStringLiteral("BusinessUnitTitle"), QStringLiteral("BusinessUnitID"));
    // With one unit there is nothing to choose.
    if (dbc_BusinessUnit->rowCount() > 0)
        dbc_BusinessUnit->setEnabled(dbc_BusinessUnit->rowCount() != 1);
}

// The order matters. The query is set before the newest row is looked up, and the controls are
// locked before PopulateBusinessUnit, since locking would close the list that it opens. showRecord
// comes after both lists are filled, because showExtra selects the employee's group and unit in
// them.
void EmployeeRegister::initialLoad()
{
    showLoading();
    setBaseQuery();
    navigate(services::NavigateNewest);
    SetButtons(Browse);
    SetControls(LockControls);
    PopulateStaffGroup();
    PopulateBusinessUnit();
    fillGrid();
    showRecord();
    focusIfEnabled(cmd_New);
}

// ---- Record ------------------------------------------------------------------------------------

void EmployeeRegister::showExtra(const db::Recordset& rs)
{
    // The lists are set by key, so they need their rows before this runs.
    dbc_StaffGroup->setBoundValue(rs.value(QStringLiteral("StaffGroupID")));
    dbc_BusinessUnit->setBoundValue(rs.value(QStringLiteral("BusinessUnitID")));
    DTHireDate->setValue(db::toDate(rs.value(QStringLiteral("HireDate"))));
    setBoxText(txt_Address, rs.text(QStringLiteral("Address")));
    txt_City->setText(rs.text(QStringLiteral("City")));
    txt_Country->setText(rs.text(QStringLiteral("Country")));
    txt_NICNo->setText(rs.text(QStringLiteral("NICNO")));
    txt_Mobile->setText(rs.text(QStringLiteral("MobilePhone")));
    txt_Phone->setText(rs.text(QStringLiteral("HomePhone")));
    txt_Email->setText(rs.text(QStringLiteral("Email")));
    // A NULL flag converts to 0 and so shows as unchecked.
    chk_Salesman->setChecked(rs.value(QStringLiteral("Salesman")).toInt() != 0);
    Chk_SalariedEmployee->setChecked(rs.value(QStringLiteral("SalariedEmployee")).toInt() != 0);
    txt_MonthlySalary->setText(rs.text(QStringLiteral("MonthlySalary")));
    txt_AccountNo->setText(rs.text(QStringLiteral("AccountNo")));
}

// Makes one line of a box's text. Carriage returns go first, so a Windows line end counts as one
// break: "A\r\nB" becomes "A B" when inserting is true and "AB" when it is false. Blanks at both
// ends are then trimmed.
QString EmployeeRegister::savedText(const QWidget* box, bool inserting) const
{
    QString text = boxText(box);
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), inserting ? QStringLiteral(" ") : QString());
    return text.trimmed();
}

void EmployeeRegister::addExtraValues(QList<ColumnValue>& values, bool inserting) const
{
    // The base class has already put the remarks into the list, so that entry is overwritten in
    // place; adding another would name the column twice. Passing true makes its line breaks spaces
    // on updates as well as inserts.
    for (ColumnValue& v : values)
        if (v.column == spec().remarksColumn)
            v.value = savedText(txt_Remarks, true);
    // Pairs each text column with its box, so that all seven go through savedText. The column
    // names differ from some box names: txt_Mobile is stored in MobilePhone and txt_Phone in
    // HomePhone.
    const std::pair<QString, const QWidget*> texts[] = {
        {QStringLiteral("Address"), txt_Address},    {QStringLiteral("City"), txt_City},
        {QStringLiteral("Country"), txt_Country},    {QStringLiteral("NICNO"), txt_NICNo},
        {QStringLiteral("MobilePhone"), txt_Mobile}, {QStringLiteral("Email"), txt_Email},
        {QStringLiteral("HomePhone"), txt_Phone}};
    for (const auto& [column, box] : texts)
        values.push_back({column, savedText(box, inserting)});
    const QDate hired = DTHireDate->value();
    // An empty date box gives an invalid QDate, which is stored as NULL.
    values.push_back({QStringLiteral("HireDate"), hired.isValid() ? QVariant(hired) : QVariant()});
    values.push_back({QStringLiteral("StaffGroupID"), pickedKey(dbc_StaffGroup)});
    values.push_back({QStringLiteral("BusinessUnitID"), pickedKey(dbc_BusinessUnit)});
    values.push_back({QStringLiteral("Salesman"), bit(chk_Salesman)});
    values.push_back({QStringLiteral("SalariedEmployee"), bit(Chk_SalariedEmployee)});
    values.push_back(
        {QStringLiteral("MonthlySalary"), db::numericValue(txt_MonthlySalary->text())});
    // The account number is stored as a whole number, unlike the salary above it.
    values.push_back(
        {QStringLiteral("AccountNo"), qint64(db::numericValue(txt_AccountNo->text()))});
}

bool EmployeeRegister::validateExtra()
{
    // Checked in this order, and the first list without a chosen row ends the check, so the user
    // sees one message at a time. Text typed into a list without matching a row does not count as
    // a choice.
    const std::pair<ui::DataCombo*, QString> required[] = {
        {dbc_StaffGroup, QStringLiteral(" Please Select Staff Group ")},
        {dbc_BusinessUnit, QStringLiteral(" Please Select Business Unit ")}};
    for (const auto& [list, message] : required)
        if (!list->hasChosenRow()) {
            inform(message, kSaveValidation);
            focusIfEnabled(list);
            return false;
        }
    return true;
}

// ---- The administrator, New and Cancel ---------------------------------------------------------

bool EmployeeRegister::isAdministrator() const
{
    // The test reads the name box, so it concerns the employee shown at that moment. The whole
    // name must match: "Administrator" does, "Administrator 2" does not.
    return storedText(txt_Title).compare(kAdministrator, Qt::CaseInsensitive) == 0;
}

bool EmployeeRegister::editRefused()
{
    // Returning true refuses the edit. The message has been shown by then, so the caller has
    // nothing to add.
    if (!isAdministrator())
        return false;
    inform(QStringLiteral("Can Not Edit the Administrator Account."),
           QStringLiteral("Edit Validation"));
    return true;
}

bool EmployeeRegister::deleteRefused()
{
    // The same test as for Edit, with its own message.
    if (!isAdministrator())
        return false;
    inform(QStringLiteral("Can Not Delete the Administrator Account."),
           QStringLiteral("Delete Validation"));
    return true;
}

QWidget* EmployeeRegister::newRecordFocus() const
{
    // A new record starts at the staff group, which is open in New only; Enter there leads on to
    // the name.
    return dbc_StaffGroup;
}

bool EmployeeRegister::confirmCancel()
{
    // Only an explicit Yes gives up the entry. Any other answer returns false, and the entry goes
    // on.
    return ui::showMessage(QStringLiteral("Cancel the Current Voucher???"), ui::Buttons::YesNo,
                           ui::Icon::Question,
                           QStringLiteral("Voucher Cancellation")) == ui::Answer::Yes;
}

void EmployeeRegister::cancelOperation()
{
    // Back to the employee shown before New or Edit, as it was read then.
    SetButtons(Browse);
    showRecord();
    // Locking also closes the business unit, and PopulateBusinessUnit is not called again here, so
    // the list stays closed after the first New or Edit. The button gets the focus last, once the
    // screen is back in Browse.
    SetControls(LockControls);
    focusIfEnabled(cmd_New);
}

} // namespace registers
