#include "patientblock.h"

#include "agecheck.h"
#include "core/services/lookups.h"
#include "core/services/searchlists.h"
#include "platform/db/values.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/numerickeyfilter.h"
#include "platform/ui/textlimit.h"
#include "voucherscreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace vouchers {

namespace {

QLineEdit* textBox(QWidget* owner, const QString& name, int maxLength)
{
    auto* box = new QLineEdit(owner);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    return box;
}

} // namespace

PatientBlock::PatientBlock(QWidget* owner, std::function<db::Connection()> connection,
                           const Options& options)
    : QObject(owner), m_owner(owner), m_connection(std::move(connection)), m_options(options)
{
    txt_PatientID = textBox(owner, QStringLiteral("txt_PatientID"), 12);
    dbc_Patient = new ui::DataCombo(owner);
    dbc_Patient->setObjectName(QStringLiteral("dbc_Patient"));
    // No more than PatientName holds, so that the save never fails on a long name.
    dbc_Patient->lineEdit()->setMaxLength(patientstore::kNameLength);
    m_patientList = std::make_unique<services::PatientPickList>(dbc_Patient, m_connection);
    txt_Age = textBox(owner, QStringLiteral("txt_Age"), 10);
    ui::NumericKeyFilter::install(txt_Age);
    Cbo_Gender = new QComboBox(owner);
    Cbo_Gender->setObjectName(QStringLiteral("Cbo_Gender"));
    txt_NICNo = textBox(owner, QStringLiteral("txt_NICNo"), 30);
    txt_Phone = textBox(owner, QStringLiteral("txt_Phone"), 30);
    txt_Address = textBox(owner, QStringLiteral("txt_Address"), options.addressLength);
    // Wide enough for a long name, an identity-card number, a mobile number and a usual
    // address.
    ui::fitWidthTo(dbc_Patient, QStringLiteral("Muhammad Abdul Rehman"));
    ui::fitWidthTo(txt_NICNo, QStringLiteral("35202-1234567-1"));
    ui::fitWidthTo(txt_Phone, QStringLiteral("0300-1234567"));
    ui::fitWidthTo(txt_Address, QStringLiteral("Mohallah Islampura, Gujranwala"));
    Chk_NewEntry = new QCheckBox(options.newEntryCaption, owner);
    Chk_NewEntry->setObjectName(QStringLiteral("Chk_NewEntry"));

    connect(dbc_Patient, &ui::DataCombo::change, this,
            [this] { guarded([this] { nameChanged(); }); });
    connect(dbc_Patient, &ui::DataCombo::keyDown, this,
            [this](ui::KeyArgs& key) { guarded([&] { nameKeyDown(key); }); });
    // A new patient's name is typed whole: no registered patient completes or is chosen by it.
    connect(Chk_NewEntry, &QCheckBox::toggled, this,
            [this](bool newPatient) { m_patientList->setListing(!newPatient); });
    if (options.detailsOnlyForNewPatient)
        connect(Chk_NewEntry, &QCheckBox::toggled, this,
                [this] { guarded([this] { newEntryToggled(); }); });
}

PatientBlock::~PatientBlock() = default;

QList<QWidget*> PatientBlock::controls() const
{
    return {txt_PatientID, dbc_Patient, txt_Age,     Cbo_Gender,
            txt_NICNo,     txt_Phone,   txt_Address, Chk_NewEntry};
}

void PatientBlock::fillLists()
{
    Cbo_Gender->clear();
    Cbo_Gender->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
    // Filled as the user types or a patient is shown.
    m_patientList->clear();
}

void PatientBlock::clear()
{
    for (QLineEdit* box : {txt_PatientID, txt_Age, txt_NICNo, txt_Phone, txt_Address})
        box->clear();
    dbc_Patient->setText(QString());
    Cbo_Gender->setCurrentIndex(0);
    Chk_NewEntry->setChecked(false);
}

void PatientBlock::setOpen(bool open)
{
    m_open = open;
    for (QWidget* control : controls())
        control->setEnabled(open);
    if (m_options.detailsOnlyForNewPatient)
        newEntryToggled();
}

// Ticking "New Entry" during an entry opens the new patient's details; unticking (by the user
// or by clearing the entry) closes them again. While browsing everything stays locked.
void PatientBlock::newEntryToggled()
{
    if (!m_open)
        return;
    const bool details = Chk_NewEntry->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(txt_Age), static_cast<QWidget*>(Cbo_Gender),
                             static_cast<QWidget*>(txt_NICNo), static_cast<QWidget*>(txt_Phone),
                             static_cast<QWidget*>(txt_Address)})
        control->setEnabled(details);
}

// ---- Showing a patient -----------------------------------------------------------------------

bool PatientBlock::showPatient(double patientId)
{
    db::Recordset patient;
    if (patientId > 0)
        patient = m_connection().execute(
            QStringLiteral("SELECT PatientID, PatientName, Age, Gender, NICNo, PhoneNo, Address "
                           "FROM PatientsInfo WHERE PatientID = ? ORDER BY PatientID DESC"),
            {qint64(patientId)});
    if (!patient.isEmpty()) {
        showRow(patient);
        return true;
    }
    // A new patient can be typed in: the number and the name stay.
    txt_Age->setText(QStringLiteral("1"));
    Cbo_Gender->setCurrentIndex(0);
    txt_NICNo->clear();
    txt_Phone->clear();
    txt_Address->clear();
    return false;
}

void PatientBlock::showRow(const db::Recordset& patient)
{
    const QScopedValueRollback<bool> showing(m_showingRow, true);
    const QString number = shownValue(patient.value(QStringLiteral("PatientID")));
    if (txt_PatientID->text() != number)
        txt_PatientID->setText(number);
    const QString name = patient.text(QStringLiteral("PatientName"));
    // The row read holds the list's name and number: no second reading of the patient.
    m_patientList->chooseRow(patient);
    if (dbc_Patient->text() != name)
        dbc_Patient->setText(name);
    txt_Age->setText(shownValue(patient.value(QStringLiteral("Age"))));
    // A Null gender reads as 0, "Male"; a value the list lacks leaves the box as it was.
    const int gender = patient.value(QStringLiteral("Gender")).toInt();
    if (gender == 0 || gender == 1)
        Cbo_Gender->setCurrentIndex(gender);
    txt_NICNo->setText(patient.text(QStringLiteral("NICNo")));
    txt_Phone->setText(patient.text(QStringLiteral("PhoneNo")));
    txt_Address->setText(patient.text(QStringLiteral("Address")));
}

void PatientBlock::chooseInList(qint64 patientId)
{
    m_patientList->choose(patientId);
}

// ---- The name list ---------------------------------------------------------------------------

// A change the program makes while another control has the focus, or while it shows the
// patient chosen, is no choice of the user's.
void PatientBlock::nameChanged()
{
    if ((!dbc_Patient->hasFocus() && !m_choosingFromSearch) || m_showingRow)
        return;
    Q_EMIT nameChosen(dbc_Patient->hasChosenRow() ? dbc_Patient->boundValue().toDouble() : 0);
}

void PatientBlock::nameKeyDown(ui::KeyArgs& key)
{
    const bool enter = key.key == Qt::Key_Return || key.key == Qt::Key_Enter;
    if (key.key == Qt::Key_F1 || (enter && dbc_Patient->text().trimmed().isEmpty())) {
        const QVariant chosen = services::SearchPatients(m_connection(), m_owner);
        if (chosen.isValid()) {
            const QScopedValueRollback<bool> choosing(m_choosingFromSearch, true);
            chooseInList(chosen.toLongLong());
        }
        // Enter goes on to the next box.
        key.handled = key.key == Qt::Key_F1;
    } else if (key.key == Qt::Key_Escape) {
        focusIfEnabled(dbc_Patient);
        QCoreApplication::processEvents();
    }
}

// ---- Checks and the save ---------------------------------------------------------------------

bool PatientBlock::validate()
{
    const bool numberChecked = m_options.newPatientNeedsNumber || !Chk_NewEntry->isChecked();
    if (numberChecked && db::numericValue(txt_PatientID->text()) <= 0)
        return refuse(QStringLiteral("Invalid or Missing Patient ID"), txt_PatientID);
    if (dbc_Patient->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Patient Name is missing..."), dbc_Patient);
    return checkAge(txt_Age, QStringLiteral("Invalid or Missing Age"));
}

bool PatientBlock::validateContact()
{
    if (txt_Phone->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Invalid or Missing Phone No"), txt_Phone);
    if (txt_Address->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Invalid or Missing Patient Address"), txt_Address);
    return true;
}

bool PatientBlock::onRecord()
{
    const db::Recordset count = m_connection().execute(
        QStringLiteral("SELECT COUNT(*) AS RecCount FROM PatientsInfo WHERE PatientID = ?"),
        {qint64(db::numericValue(txt_PatientID->text()))});
    if (count.integer(QStringLiteral("RecCount")) > 0)
        return true;
    return refuse(QStringLiteral("Invalid Patient ID..."), txt_PatientID, ui::Icon::Information,
                  QStringLiteral("Repetation Discouraged"));
}

patientstore::PatientRow PatientBlock::row() const
{
    return {.name = dbc_Patient->text(),
            .age = db::numericValue(txt_Age->text()),
            .genderIndex = Cbo_Gender->currentIndex(),
            .nicNo = txt_NICNo->text(),
            .phoneNo = txt_Phone->text(),
            .address = txt_Address->text()};
}

int PatientBlock::write(const db::Connection& connection, int loginId) const
{
    if (Chk_NewEntry->isChecked())
        return patientstore::insertPatient(connection, row(), loginId);
    const int id = int(db::numericValue(txt_PatientID->text()));
    patientstore::updatePatient(connection, id, row());
    return id;
}

} // namespace vouchers
