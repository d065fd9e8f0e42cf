/*
 * Builds the frame of patient fields on a voucher and carries values between its widgets and a
 * voucher row. The constructor creates the widgets first and then attaches the list searches to
 * them. FillBlockLists loads the four lists from their registers, showVoucher puts a stored row
 * into the widgets, and validate and columns read the widgets back as checks and as column and
 * value pairs. The block writes nothing to the database itself: the widgets are its only state,
 * and the owning screen collects the pairs.
 */
#include "patiententryblock.h"

#include "core/printing/protocol.h"
#include "core/services/searchlists.h"
#include "platform/db/values.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/twips.h"
#include "stock/stockvoucherscreen.h"
#include "vouchers/common/agecheck.h"
#include "vouchers/common/codelistpairing.h"
#include "vouchers/common/environment.h"
#include "vouchers/common/voucherscreen.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace clinic_reports {

using stock::pickList;
using stock::textBox;

namespace {

// The identity-card number is stored as a number, exact up to 15 significant digits.
constexpr int kNicDigits = 15;

// shown and key must be names of columns in the SELECT: shown is the text the user sees, key the
// value later read through boundValue.
void fillList(ui::DataCombo* list, const db::Connection& connection, const char* sql,
              const char* shown, const char* key)
{
    list->setRows(connection.execute(QLatin1String(sql)), QLatin1String(shown), QLatin1String(key));
}

// The chosen row's key; Null when none is chosen.
QVariant chosenKey(const ui::DataCombo* list)
{
    // The null carries the qint64 type, so it is a valid QVariant holding no value, not an invalid
    // one. Text typed without choosing a row also ends here.
    if (!list->hasChosenRow())
        return QVariant(QMetaType::fromType<qint64>());
    // The key arrives as a QVariant, is read through its text as a number and then cast to qint64,
    // so the column value is a whole number.
    return qint64(db::numericValue(list->boundValue().toString()));
}

// A number box's value as stored: 0 when empty.
double boxNumber(const QLineEdit* box)
{
    return db::numericValue(box->text());
}

std::optional<QString> chosenText(const ui::DataCombo* list)
{
    // Uses the same test as chosenKey, so a print's criteria name only a row whose key columns()
    // would also give.
    if (!list->hasChosenRow())
        return std::nullopt;
    return list->text();
}

} // namespace

PatientEntryBlock::PatientEntryBlock(QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("Frame4"));
    // Must run before connectSearches, which copies the list pointers; until this call they are
    // null.
    buildControls();
    connectSearches();
}

void PatientEntryBlock::buildControls()
{
    dbc_Department = pickList(this, "dbc_Department");
    dbc_City = pickList(this, "dbc_City");
    dbc_Address = pickList(this, "dbc_Address");
    txt_OPNo = textBox(this, "txt_OPNo", 8, true);
    txt_PatientName = textBox(this, "txt_PatientName", 50);
    txt_Age = textBox(this, "txt_Age", 6, true);
    Cbo_Gender = new QComboBox(this);
    Cbo_Gender->setObjectName(QStringLiteral("Cbo_Gender"));
    // M comes first because clearForNew selects index 0, which makes M the gender of a new
    // voucher.
    Cbo_Gender->addItems({QStringLiteral("M"), QStringLiteral("F")});
    txt_FamilyNo = textBox(this, "txt_FamilyNo", 8, true);
    // The limit matters because boxNumber turns the text into a double. A 16-digit number can
    // change on the way: 9007199254740993 becomes 9007199254740992.
    txt_NICNo = textBox(this, "txt_NICNo", kNicDigits, true);
    txt_NICNo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    dbc_Diagnosis = pickList(this, "dbc_Diagnosis");

    // Three rows, each control under its label; the columns share the frame by twips.
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(1);
    // Each logical row takes two grid rows, the label above its control: row 2 puts the label in
    // grid row 4 and the control in grid row 5. A span counts columns, so Diagnosis at column 3
    // with span 3 covers columns 3 to 5.
    const auto place = [&](const char* caption, QWidget* control, int row, int column, int span) {
        auto* label = new QLabel(QLatin1String(caption), this);
        label->setBuddy(control);
        grid->addWidget(label, row * 2, column, 1, span);
        grid->addWidget(control, row * 2 + 1, column, 1, span);
    };
    place("Department", dbc_Department, 0, 0, 2);
    place("City / Location", dbc_City, 0, 2, 3);
    place("Address", dbc_Address, 0, 5, 1);
    place("Op No.", txt_OPNo, 1, 0, 1);
    place("Patient Name", txt_PatientName, 1, 1, 2);
    place("Age", txt_Age, 1, 3, 1);
    place("Gender", Cbo_Gender, 1, 4, 1);
    place("Family No", txt_FamilyNo, 1, 5, 1);
    place("N.I.C.No.", txt_NICNo, 2, 0, 3);
    place("Diagnosis", dbc_Diagnosis, 2, 3, 3);
    // The columns between the controls' left edges, in twips.
    const int widths[] = {840, 2640, 930, 900, 1110, 2895};
    for (int column = 0; column < 6; ++column) {
        grid->setColumnStretch(column, widths[column]);
        grid->setColumnMinimumWidth(column, ui::twipsToPixels(widths[column]) / 2);
    }
}

void PatientEntryBlock::connectSearches()
{
    // The connection is asked for when a search runs, not held from the time the block is built.
    const auto db = [] { return vouchers::connection(); };
    // Runs the search action at once and ignores the widget it is given.
    const auto direct = [](QWidget*, const std::function<void()>& action) { action(); };
    using Search = QVariant (*)(const db::Connection&, QWidget*);
    // The four search functions share one signature, so a plain function pointer is enough to pair
    // each with its list. A new list needs a row here to get a search.
    const std::pair<ui::DataCombo*, Search> searches[] = {
        {dbc_Department, &services::SearchDepartments},
        {dbc_City, &services::SearchCities},
        {dbc_Address, &services::SearchAddresses},
        {dbc_Diagnosis, &services::SearchDiagnoses}};
    // The inner search = search makes a copy, because C++17 does not let a lambda capture a
    // structured binding by name. The copy also outlives this local table. window() is evaluated
    // at search time, so it gives the top-level window the block sits in by then.
    for (const auto& [list, search] : searches)
        vouchers::CodeListPairing::searchOnKey(
            list, [this, db, search = search] { return search(db(), window()); }, direct);
}

void PatientEntryBlock::FillBlockLists(const db::Connection& connection)
{
    fillList(dbc_Department, connection,
             "SELECT DepartmentID, DepartmentName FROM DepartmentInfo WHERE Discontinue = 0 "
             "ORDER BY DepartmentName",
             "DepartmentName", "DepartmentID");
    fillList(dbc_City, connection,
             "SELECT CityID, CityName FROM CityInfo WHERE Discontinue = 0 ORDER BY CityName",
             "CityName", "CityID");
    fillList(dbc_Address, connection,
             "SELECT AddressID, Address FROM AddressInfo WHERE Discontinue = 0 ORDER BY Address",
             "Address", "AddressID");
    fillList(dbc_Diagnosis, connection,
             "SELECT DiagnosisID, Diagnosis FROM DiagnosisInfo WHERE Discontinue = 0 "
             "ORDER BY Diagnosis",
             "Diagnosis", "DiagnosisID");
}

QList<QWidget*> PatientEntryBlock::controls() const
{
    // setOpen walks this same list, so a field left out here would keep its old enabled state when
    // the voucher is opened or locked.
    return {dbc_Department, dbc_City,   dbc_Address,  txt_OPNo,  txt_PatientName,
            txt_Age,        Cbo_Gender, txt_FamilyNo, txt_NICNo, dbc_Diagnosis};
}

void PatientEntryBlock::setOpen(bool open)
{
    for (QWidget* control : controls())
        control->setEnabled(open);
}

void PatientEntryBlock::clearForNew()
{
    // Department, city and address are left out on purpose, so several patients from one place can
    // be entered in a row.
    for (QLineEdit* box : {txt_OPNo, txt_PatientName, txt_Age, txt_FamilyNo, txt_NICNo})
        box->clear();
    Cbo_Gender->setCurrentIndex(0);
    dbc_Diagnosis->setText(QString());
}

void PatientEntryBlock::showVoucher(const db::Recordset& row)
{
    const auto value = [&](const char* column) { return row.value(QLatin1String(column)); };
    dbc_Department->setBoundValue(value("DepartmentID"));
    dbc_City->setBoundValue(value("CityID"));
    dbc_Address->setBoundValue(value("AddressID"));
    dbc_Diagnosis->setBoundValue(value("DiagnosisID"));
    txt_OPNo->setText(vouchers::shownValue(value("OpNo")));
    txt_PatientName->setText(row.text(QStringLiteral("PatientName")));
    txt_Age->setText(vouchers::shownValue(value("Age")));
    txt_FamilyNo->setText(vouchers::shownValue(value("FamilyNo")));
    txt_NICNo->setText(vouchers::shownValue(value("NICNo")));
    const QString sex = row.text(QStringLiteral("Gender"));
    // An empty gender is replaced by M because setCurrentText on a non-editable combo ignores text
    // that is not in its list, which would leave the gender of the voucher shown before. If the
    // voucher is then saved, columns() gives M.
    Cbo_Gender->setCurrentText(sex.isEmpty() ? QStringLiteral("M") : sex);
}

// The OP, family and identity-card numbers are not checked: left empty, they come out of columns()
// as 0. Gender needs no check, since its combo offers only M and F.
bool PatientEntryBlock::validate()
{
    using vouchers::refuse;
    if (!dbc_Department->hasChosenRow())
        return refuse(QStringLiteral("Invalid or Missing Department..."), dbc_Department);
    if (!dbc_City->hasChosenRow())
        return refuse(QStringLiteral("Invalid or Missing City..."), dbc_City);
    if (!dbc_Address->hasChosenRow())
        return refuse(QStringLiteral("Invalid or Missing Address..."), dbc_Address);
    if (txt_PatientName->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Invalid or Missing Patient Name..."), txt_PatientName);
    // checkAge gets both the box and the message, so its false is passed on without a second
    // message.
    if (!vouchers::checkAge(txt_Age, QStringLiteral("Invalid or Missing Patient Age...")))
        return false;
    if (!dbc_Diagnosis->hasChosenRow())
        return refuse(QStringLiteral("Invalid or Missing Diagnosis..."), dbc_Diagnosis);
    return true;
}

QList<std::pair<QString, QVariant>> PatientEntryBlock::columns() const
{
    // The names must match the columns that patientEntryVariant adds to baseColumns, or a value
    // would be written but not read back, or the reverse. Keys are qint64 or null and number boxes
    // are doubles: with no city chosen and an empty family box, CityID is null and FamilyNo is 0.
    return {{QStringLiteral("DepartmentID"), chosenKey(dbc_Department)},
            {QStringLiteral("CityID"), chosenKey(dbc_City)},
            {QStringLiteral("AddressID"), chosenKey(dbc_Address)},
            {QStringLiteral("OpNo"), boxNumber(txt_OPNo)},
            {QStringLiteral("PatientName"), vouchers::freeText(txt_PatientName->text())},
            {QStringLiteral("Age"), boxNumber(txt_Age)},
            {QStringLiteral("Gender"), Cbo_Gender->currentText()},
            {QStringLiteral("DiagnosisID"), chosenKey(dbc_Diagnosis)},
            {QStringLiteral("FamilyNo"), boxNumber(txt_FamilyNo)},
            {QStringLiteral("NICNo"), boxNumber(txt_NICNo)}};
}

void PatientEntryBlock::addCriteria(printing::CriteriaLine& line) const
{
    line.add(QStringLiteral("Dept: "), chosenText(dbc_Department))
        .add(QStringLiteral("City: "), chosenText(dbc_City))
        .add(QStringLiteral("Add: "), chosenText(dbc_Address))
        .add(QStringLiteral("Diag.: "), chosenText(dbc_Diagnosis));
}

} // namespace clinic_reports
