/*
 * Turns the shared list screen into a one-page prescription form for a single voucher type. The
 * base constructor has already built and wired its controls; here some are hidden, a few boxes are
 * added and the rest are laid out again. The overrides that extend a step call the base first, so
 * loading, saving and printing keep the base's path. The boxes for occupation, H/O A.T.T and
 * smoking are filled through the carried fields, which LoadPatient() shows both for a voucher on
 * show and for a last visit. Smoking travels as a list position, or as held text when the stored
 * value fits no position.
 */
#include "frm_oavoucher6.h"

#include "core/services/patientstore.h"
#include "platform/db/values.h"
#include "platform/ui/checklist.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/textlimit.h"
#include "platform/ui/twips.h"
#include "vouchers/common/environment.h"
#include "vouchers/common/vitalsset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vouchers {

namespace {

// The one voucher type of this screen. As the layout's fixedType it is held for a new voucher,
// serves as the voucher prefix and must have its row in VoucherTypeInfo for PrerequisiteCheck() to
// pass.
const QString kKind = QStringLiteral("GD");

// The position in this list is what a voucher stores, so a changed order would give stored
// vouchers another status. showSmoking() reads one digit, which limits the list to ten entries.
const QStringList kSmoking{QStringLiteral("Smoker"), QStringLiteral("Non Smoker"),
                           QStringLiteral("Ex. Smoker"), QStringLiteral("Huqqa Smoker")};

// A new patient's contact columns, which the screen has no boxes for.
const QString kNewPatientNICNo = QStringLiteral("71946");
const QString kNewPatientPhone = QStringLiteral("0300");
const QString kNewPatientAddress = QStringLiteral("Norvale");

// The voucher as layout 6 prints it: the patient's identity number, phone and address, the
// hospital address the voucher names; the smoking status as the screen shows it (bound first);
// the occupation, vital signs, blood pressure and remarks the visit keeps, for the designs that
// show them; every partner row optional. Then one bound VoucherID.
const QString kPrintQuery =
    QStringLiteral(
        "SELECT Voucher.VoucherID, Voucher.VoucherDate, Voucher.VoucherNo, Voucher.Amount, "
        "Voucher.PanelCase, Voucher.Revisit, Voucher.AddressID, AddressInfo.Address, ") +
    letterheadPeopleColumns() +
    QStringLiteral(", PatientsInfo.NICNo, PatientsInfo.PhoneNo, PatientsInfo.Address AS PtAddress, "
                   "Voucher.Occupation, DoctorInfo.HeaderImage, AddressInfo.FooterImage, "
                   "CAST(? AS VARCHAR(50)) AS Smoking, Voucher.Diagnosis, Voucher.Examination, "
                   "DoctorInfo.Experties1st, DoctorInfo.Experties2nd, DoctorInfo.Address1st, "
                   "DoctorInfo.Address2nd, ") +
    voucherVitalsColumns() +
    QStringLiteral(
        ", Voucher.BP, Voucher.Remarks "
        "FROM Voucher LEFT JOIN PatientsInfo ON Voucher.PatientID = PatientsInfo.PatientID "
        "LEFT JOIN DoctorInfo ON Voucher.DoctorID = DoctorInfo.DoctorCode "
        "LEFT JOIN AddressInfo ON Voucher.AddressID = AddressInfo.AddressID "
        "WHERE Voucher.VoucherID = ?");

// The heights of the medicine grid: under the medicine row while entering, over it in Browse.
constexpr int kGridEnteringTwips = 4275;
// In Browse the grid is 4850 - 4275 = 575 twips taller, filling room that the hidden entry row
// gives up.
constexpr int kGridBrowsingTwips = 4850;

} // namespace

// Without findings the base drops the complaints and examination lists and does not load the
// tests. printStyles() can be called before the base exists because it is static. By the time the
// body runs the base has built its controls; buildOwnControls() must come before
// layoutOwnControls(), which places what it makes.
frm_OAVoucher6::frm_OAVoucher6(QWidget* parent)
    : ListVoucherScreen(
          {.windowTitle = QStringLiteral(" Patients Prescription Entry (6)"),
           .caption = QStringLiteral("Patients Prescription Entry"),
           .printStyles = printStyles(),
           .fixedType = kKind,
           .patientBlock = {.newEntryCaption = QStringLiteral("Check ON for New Patient ID"),
                            .detailsOnlyForNewPatient = false,
                            .newPatientNeedsNumber = false},
           .findings = false,
           .duplicateMedicine = QStringLiteral("This Medicine Name Already has Been Entered..."),
           .medicineRowsInView = 18},
          parent)
{
    setObjectName(QStringLiteral("frm_OAVoucher6"));
    buildOwnControls();
    layoutOwnControls();
}

// Formula 4 is false for "Style 1" and "Style 3"; the doctor styles print the joined texts
// into the therapy and avoid sub-reports.
PrintStyleMap frm_OAVoucher6::printStyles()
{
    using enum PrintFormulas;
    // The position is the style number less one, since FillCombo() names the entries "Style 1"
    // upwards; a design added at the end leaves the numbers as they are. Styles 3 and 4 share a
    // report and differ in formula 4 alone.
    return {{QStringLiteral("rpt_OAVoucher12"), Plain, false},
            {QStringLiteral("rpt_OAVoucher11"), Plain, true},
            {QStringLiteral("rpt_OAVoucher3"), Doctor, false, true},
            {QStringLiteral("rpt_OAVoucher3"), Doctor, true, true},
            {QStringLiteral("rpt_OAVoucher5"), Doctor, true, true},
            {QStringLiteral("rpt_OAVoucher10"), Plain, true}};
}

// ---- Controls --------------------------------------------------------------------------------

void frm_OAVoucher6::buildOwnControls()
{
    txt_Occupation = new QLineEdit(this);
    txt_Occupation->setObjectName(QStringLiteral("txt_Occupation"));
    txt_Occupation->setMaxLength(50);
    txt_HOATT = new QLineEdit(this);
    txt_HOATT->setObjectName(QStringLiteral("txt_HOATT"));
    txt_HOATT->setMaxLength(50);
    ui::fitWidthTo(txt_Occupation, QStringLiteral("Government Servant"));
    ui::fitWidthTo(txt_HOATT, QStringLiteral("Completed in 2019"));
    cbo_Smoke = new QComboBox(this);
    cbo_Smoke->setObjectName(QStringLiteral("cbo_Smoke"));
    txt_Revisit->setMaxLength(3);
    // It starts with Frame9's title, the caption for no last visit, because Frame9 itself is
    // hidden on this screen.
    Frame4 = new QGroupBox(Frame9->title(), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    // From here showLastVisit() writes the visit's date and number into this frame's title.
    m_lastVisitFrame = Frame4;
    // The history print is not offered here.
    cmd_Search->hide();
}

// Used in place of the base's layoutControls(), which this class does not call. Controls without a
// place here are hidden and not deleted, since base code goes on using them: txt_Diagnosis, for
// one, still receives the stored text in showRow(), and joinTexts() joins it with the ticked
// diagnoses for the Diagnosis column.
void frm_OAVoucher6::layoutOwnControls()
{
    auto label = [this](const QString& text, QWidget* buddy = nullptr) {
        auto* caption = new QLabel(text, this);
        caption->setBuddy(buddy);
        return caption;
    };
    // What layout 3 has and this screen has not.
    for (QWidget* unused :
         {static_cast<QWidget*>(SSTab1), static_cast<QWidget*>(Frame9),
          static_cast<QWidget*>(Lst_Complaints), static_cast<QWidget*>(Lst_Examination),
          static_cast<QWidget*>(txt_Remarks), static_cast<QWidget*>(txt_Examination),
          static_cast<QWidget*>(txt_Diagnosis), static_cast<QWidget*>(m_patient->txt_NICNo),
          static_cast<QWidget*>(m_patient->txt_Phone),
          static_cast<QWidget*>(m_patient->txt_Address),
          static_cast<QWidget*>(m_vitals->txt_Height), static_cast<QWidget*>(m_vitals->txt_BMI),
          static_cast<QWidget*>(m_vitals->txt_Waist), static_cast<QWidget*>(m_vitals->txt_Hip),
          static_cast<QWidget*>(m_vitals->txt_WHRatio)})
        unused->hide();

    // One column of captioned rows, the record number and the new-patient tick among them, so
    // that the medicine frame has the width to show the doses whole.
    auto* number = new QHBoxLayout;
    // The record number and its Go button share one cell of the form, so the row needs a layout in
    // place of a single field.
    number->addWidget(txt_VNo);
    number->addWidget(cmd_GO);
    struct Row
    {
        // An empty caption lets the field take both columns. With fieldLayout set, that layout
        // goes into the cell, while field still names the box the caption belongs to.
        QString caption;
        QWidget* field;
        QLayout* fieldLayout = nullptr;
    };
    const QList<Row> rows{{QStringLiteral("Date :"), dtp_Date},
                          {QStringLiteral("Record # :"), txt_VNo, number},
                          {QStringLiteral("ID # :"), m_patient->txt_PatientID},
                          {QString(), m_patient->Chk_NewEntry},
                          {QStringLiteral("Name :"), m_patient->dbc_Patient},
                          {QStringLiteral("Age :"), m_patient->txt_Age},
                          {QStringLiteral("Gender :"), m_patient->Cbo_Gender},
                          {QStringLiteral("Weight :"), m_vitals->txt_Weight},
                          {QStringLiteral("B / P :"), m_vitals->txt_BP},
                          {QStringLiteral("Occupation :"), txt_Occupation},
                          {QStringLiteral("H/O A.T.T :"), txt_HOATT},
                          {QStringLiteral("Smoking :"), cbo_Smoke},
                          {QStringLiteral("Revisit :"), txt_Revisit}};
    auto* form = new QGridLayout;
    for (int row = 0; row < rows.size(); ++row) {
        const Row& r = rows[row];
        if (r.caption.isEmpty()) {
            form->addWidget(r.field, row, 0, 1, 2, Qt::AlignRight);
            continue;
        }
        QLabel* caption = label(r.caption, r.field);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addWidget(caption, row, 0);
        if (r.fieldLayout)
            form->addLayout(r.fieldLayout, row, 1);
        else
            form->addWidget(r.field, row, 1);
    }
    form->setColumnMinimumWidth(1, ui::twipsToPixels(1725));
    // There are 13 rows, 0 to 12, so the stretch goes to the empty row 13 and holds the boxes
    // together at the top.
    form->setRowStretch(rows.size(), 1);

    auto* diagnosis = new QVBoxLayout;
    diagnosis->addWidget(label(QStringLiteral("Diagnosis"), Lst_Diagnosis));
    diagnosis->addWidget(Lst_Diagnosis, 1);

    auto* medicines = new QGridLayout(Frame4);
    QLabel* item = label(QStringLiteral("Code    &Medicine Name"), txt_ItemCode);
    QLabel* days = label(QStringLiteral("Days"), txt_Days);
    // The base's PlaceGrids() shows and hides the boxes and buttons of the entry row but not
    // these, so they are kept for the override below.
    m_entryRowExtras = {item, days, Check1};
    medicines->addWidget(item, 0, 0, 1, 2);
    medicines->addWidget(days, 0, 2);
    medicines->addWidget(txt_ItemCode, 1, 0);
    medicines->addWidget(dbc_Item, 1, 1);
    medicines->addWidget(txt_Days, 1, 2);
    medicines->addWidget(cmd_AddPrescription, 1, 3);
    medicines->addWidget(cmd_ClearPrescription, 1, 4);
    medicines->addWidget(Check1, 1, 5, Qt::AlignLeft);
    // Aligned to the bottom, so that a change of the fixed height in PlaceGrids() moves the upper
    // edge and leaves the lower one.
    medicines->addWidget(Grid_Med, 2, 0, 1, 5, Qt::AlignBottom);
    medicines->addWidget(Lst_Dose, 2, 5);
    medicines->addWidget(label(QStringLiteral("Avoid to Do"), Lst_Avoid), 3, 0, 1, 5);
    medicines->addWidget(label(QStringLiteral("Advised Tests"), Lst_Advised), 3, 5);
    medicines->addWidget(Lst_Avoid, 4, 0, 1, 5);
    medicines->addWidget(Lst_Advised, 4, 5);
    medicines->setColumnStretch(1, 3);
    // The dose list, and the advised tests under it, wide enough for a long Urdu dose on one or
    // two lines.
    for (QWidget* list : {static_cast<QWidget*>(Lst_Dose), static_cast<QWidget*>(Lst_Advised)})
        list->setFixedWidth(ui::twipsToPixels(3600));
    txt_ItemCode->setFixedWidth(ui::twipsToPixels(700));
    txt_Days->setFixedWidth(ui::twipsToPixels(600));
    // The diagnoses side by side with the medicines: as wide as the longest usual diagnosis,
    // no wider; a longer one goes on over two lines.
    ui::fitWidthTo(Lst_Diagnosis, QStringLiteral("Prolapsed Intervertebral Disc"));
    Lst_Diagnosis->setFixedWidth(Lst_Diagnosis->minimumWidth());
    txt_VNo->setFixedWidth(ui::twipsToPixels(800));
    for (QWidget* b :
         {static_cast<QWidget*>(cmd_AddPrescription), static_cast<QWidget*>(cmd_ClearPrescription)})
        b->setFixedSize(ui::twipsToPixels(900), txt_ItemCode->sizeHint().height());

    auto* entry = new QHBoxLayout;
    entry->addLayout(form);
    entry->addLayout(diagnosis);
    entry->addWidget(Frame4, 1);

    // Down the form, then diagnosis, medicines and buttons. cmd_Search and txt_Diagnosis are
    // hidden here; Qt passes over hidden widgets when Tab is pressed.
    const QList<QWidget*> order{dtp_Date,
                                txt_VNo,
                                cmd_GO,
                                m_patient->txt_PatientID,
                                m_patient->Chk_NewEntry,
                                m_patient->dbc_Patient,
                                m_patient->txt_Age,
                                m_patient->Cbo_Gender,
                                m_vitals->txt_Weight,
                                m_vitals->txt_BP,
                                txt_Occupation,
                                txt_HOATT,
                                cbo_Smoke,
                                txt_Revisit,
                                Lst_Diagnosis,
                                txt_ItemCode,
                                dbc_Item,
                                txt_Days,
                                Lst_Dose,
                                cmd_AddPrescription,
                                cmd_ClearPrescription,
                                Grid_Med,
                                Check1,
                                Lst_Avoid,
                                Lst_Advised,
                                cmd_First,
                                cmd_Previous,
                                cmd_Next,
                                cmd_Last,
                                cmd_New,
                                cmd_Edit,
                                cmd_Delete,
                                cmd_Search,
                                cmd_Print,
                                Cbo_PrintStyle,
                                chk_AutoPrint,
                                cmd_Close,
                                txt_Diagnosis};
    auto* body = new QWidget(this);
    entry->setContentsMargins(0, 0, 0, 0);
    body->setLayout(entry);
    // No header is passed: the patient's boxes are part of the body. stackScreen() also sets the
    // tab order, so it comes after the controls have been placed.
    stackScreen(nullptr, body, order);
    setFixedSize(ui::twipsToPixels(14715), ui::twipsToPixels(8970));
}

void frm_OAVoucher6::PlaceGrids()
{
    ListVoucherScreen::PlaceGrids();
    const bool entering = voucherMode() != Browse;
    for (QWidget* control : m_entryRowExtras)
        control->setVisible(entering);
    Grid_Med->setFixedHeight(ui::twipsToPixels(entering ? kGridEnteringTwips : kGridBrowsingTwips));
}

// ---- Lists and modes -------------------------------------------------------------------------

void frm_OAVoucher6::FillCombo()
{
    ListVoucherScreen::FillCombo();
    // showNextNumber() refills the lists for a new entry, so the old entries are removed before
    // the four are added again. The reset to '0' also drops a held smoking text.
    cbo_Smoke->clear();
    cbo_Smoke->addItems(kSmoking);
    showSmoking(QStringLiteral("0"));
}

void frm_OAVoucher6::SetControls(int action)
{
    ListVoucherScreen::SetControls(action);
    switch (action) {
    case OpenControls:
    case LockControls:
        for (QWidget* control :
             {static_cast<QWidget*>(txt_Occupation), static_cast<QWidget*>(txt_HOATT),
              static_cast<QWidget*>(cbo_Smoke)})
            control->setEnabled(action == OpenControls);
        break;
    case ClearValues:
        txt_Occupation->clear();
        txt_HOATT->clear();
        showSmoking(QStringLiteral("0"));
        // A new entry is a new patient's until the user unticks the box.
        m_patient->Chk_NewEntry->setChecked(true);
        break;
    default:
        break;
    }
}

// New offers the next patient number with the next voucher number.
void frm_OAVoucher6::showNextNumber()
{
    ListVoucherScreen::showNextNumber();
    // Setting the text would fire textChanged, which is wired to chooseByNumber(); the offered
    // number is not a patient the user chose and must not be looked up as if typed.
    const QSignalBlocker typing(m_patient->txt_PatientID);
    m_patient->txt_PatientID->setText(db::plainNumber(NextPatientID()));
}

QWidget* frm_OAVoucher6::firstNewControl() const
{
    // The number has been filled in by showNextNumber() and the new-patient tick is set, so entry
    // begins with the name.
    return m_patient->dbc_Patient;
}

QWidget* frm_OAVoucher6::firstEditControl() const
{
    return m_vitals->txt_Weight;
}

// ---- Smoking status --------------------------------------------------------------------------

void frm_OAVoucher6::showSmoking(const QString& stored)
{
    // The positions are stored as '0' to '3'; any other text chooses no entry.
    const QString value = stored.trimmed();
    // Exactly one digit below the list's size counts: with four entries '2' selects "Ex. Smoker",
    // while '4', "12" or an empty text leave the box without a choice.
    const bool listed =
        value.size() == 1 && value[0] >= u'0' && value[0].unicode() < u'0' + kSmoking.size();
    cbo_Smoke->setCurrentIndex(listed ? value.toInt() : -1);
    // Kept untrimmed, so that a voucher saved again without a new choice writes back the text it
    // came with.
    m_heldSmoking = listed ? QString() : stored;
}

QString frm_OAVoucher6::smokingValue() const
{
    // A choice in the box wins over held text; index 2 gives "2".
    return cbo_Smoke->currentIndex() >= 0 ? QString::number(cbo_Smoke->currentIndex())
                                          : m_heldSmoking;
}

QString frm_OAVoucher6::smokingText() const
{
    return cbo_Smoke->currentIndex() >= 0 ? cbo_Smoke->currentText() : m_heldSmoking;
}

// ---- The last visit --------------------------------------------------------------------------

QStringList frm_OAVoucher6::carriedFields() const
{
    // The order is shared with showCarriedFields() and carriedFieldsOf(), which read and build the
    // list by position: weight, blood pressure, occupation, H/O A.T.T, smoking. A new field has to
    // be added to all three.
    return {m_vitals->txt_Weight->text(), m_vitals->txt_BP->text(), txt_Occupation->text(),
            txt_HOATT->text(), smokingValue()};
}

void frm_OAVoucher6::showCarriedFields(const QStringList& values)
{
    // value() gives an empty string for a position the list does not have, so a short list clears
    // the remaining boxes.
    m_vitals->txt_Weight->setText(values.value(0));
    m_vitals->txt_BP->setText(values.value(1));
    txt_Occupation->setText(values.value(2));
    txt_HOATT->setText(values.value(3));
    showSmoking(values.value(4));
}

// The "H/O A.T.T" text is kept in Examination; a visit without a smoking status reads as
// "Smoker".
QStringList frm_OAVoucher6::carriedFieldsOf(const db::Recordset& visit) const
{
    const QVariant smoking = visit.value(QStringLiteral("Smoking"));
    return {shownValue(visit.value(QStringLiteral("Weight"))), visit.text(QStringLiteral("BP")),
            visit.text(QStringLiteral("Occupation")), visit.text(QStringLiteral("Examination")),
            smoking.isNull() ? QStringLiteral("0") : smoking.toString()};
}

// ---- Saving ----------------------------------------------------------------------------------

QStringList frm_OAVoucher6::voucherColumns() const
{
    // The names passed to the save with the row. AddressID and Remarks, which the base names and
    // its row fills, are left out; Occupation and Smoking are added.
    return {
        QStringLiteral("VoucherDate"), QStringLiteral("VoucherNo"), QStringLiteral("VoucherType"),
        QStringLiteral("PatientID"),   QStringLiteral("Revisit"),   QStringLiteral("Weight"),
        QStringLiteral("Diagnosis"),   QStringLiteral("BP"),        QStringLiteral("Occupation"),
        QStringLiteral("Examination"), QStringLiteral("Smoking")};
}

store::VoucherRow frm_OAVoucher6::voucherRow() const
{
    // The base puts its own examination text into the row; the H/O A.T.T text must be set
    // afterwards to take its place.
    store::VoucherRow row = ListVoucherScreen::voucherRow();
    row.Occupation = txt_Occupation->text();
    row.Examination = txt_HOATT->text();
    row.Smoking = smokingValue();
    return row;
}

// Only a new voucher registers a patient; otherwise the chosen patient is corrected in name,
// age and gender, the columns the screen shows.
qint32 frm_OAVoucher6::writePatient(const db::Connection& connection, bool newVoucher) const
{
    patientstore::PatientRow row = m_patient->row();
    // The fixed contact values go in just for a patient being registered. The returned number is
    // the one the voucher is saved under, so both paths must return it.
    if (newVoucher && m_patient->Chk_NewEntry->isChecked()) {
        row.nicNo = kNewPatientNICNo;
        row.phoneNo = kNewPatientPhone;
        row.address = kNewPatientAddress;
        return patientstore::insertPatient(connection, row, environment().userCode());
    }
    const int patientId = int(db::numericValue(m_patient->txt_PatientID->text()));
    patientstore::updateNameAgeGender(connection, patientId, row);
    return patientId;
}

// ---- Printing --------------------------------------------------------------------------------

PrescriptionPrintRequest frm_OAVoucher6::printRequest() const
{
    PrescriptionPrintRequest request = ListVoucherScreen::printRequest();
    request.mainQuery = kPrintQuery;
    // The query has two placeholders: this value fills the first, Smoking, and the VoucherID the
    // second. Passing the text means the report prints "Ex. Smoker" and not the stored "2".
    request.mainQueryValues = {smokingText()};
    request.applyMargins = true;
    return request;
}

} // namespace vouchers
