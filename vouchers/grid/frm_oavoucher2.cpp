#include "frm_oavoucher2.h"

#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "vouchers/common/keyhook.h"
#include "vouchers/common/vitalsset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vouchers {

namespace {

// What a cleared patient block offers: the mobile prefix and the clinic's city.
const QString kMobilePrefix = QStringLiteral("0300");
const QString kCity = QStringLiteral("Norvale");

QLineEdit* textBox(QWidget* parent, const QString& name, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    return box;
}

} // namespace

PrescriptionScreen::Texts frm_OAVoucher2::texts()
{
    Texts texts{QStringLiteral(" Patients Prescription Entry (2)"),
                QStringLiteral("Patients Prescription Entry"),
                QStringLiteral("Presenting Complaints :"),
                {QStringLiteral("&1. Prescription"), QStringLiteral("&2. Advised"),
                 QStringLiteral("&3. Avoid")},
                QString()};
    texts.typesChargesAndPictures = false;
    texts.fullVisit = false;
    texts.contactRequired = false;
    return texts;
}

namespace {

// The voucher with the hospital address it names and the patient's identity number and phone,
// and the occupation, smoking history, diagnosis, examination and vital signs of the visit. The
// diagnosis stands twice, the second time under a name of its own, so that a field by name is never
// ambiguous. The hospital address is optional, as on every prescription print.
const QString kPrintQuery =
    QStringLiteral(
        "SELECT Voucher.VoucherID, Voucher.VoucherDate, Voucher.VoucherNo, Voucher.Amount, "
        "Voucher.PanelCase, Voucher.Revisit, Voucher.AddressID, AddressInfo.Address, ") +
    letterheadPeopleColumns() +
    QStringLiteral(
        ", Voucher.Occupation, PatientsInfo.PhoneNo, PatientsInfo.Address AS PtAddress, "
        "Voucher.Diagnosis, DoctorInfo.HeaderImage, AddressInfo.FooterImage, Voucher.Smoking, "
        "Voucher.Diagnosis AS Diagnosis2, Voucher.Examination, ") +
    voucherVitalsColumns() +
    QStringLiteral(", PatientsInfo.NICNo FROM Voucher INNER JOIN DoctorInfo ON Voucher.DoctorID = "
                   "DoctorInfo.DoctorID "
                   "LEFT JOIN AddressInfo ON Voucher.AddressID = AddressInfo.AddressID "
                   "INNER JOIN PatientsInfo ON Voucher.PatientID = PatientsInfo.PatientID "
                   "WHERE Voucher.VoucherID = ?");

} // namespace

frm_OAVoucher2::frm_OAVoucher2(QWidget* parent) : frm_OAVoucher(texts(), parent)
{
    setObjectName(QStringLiteral("frm_OAVoucher2"));
    m_vitals = new VitalsSet(this, [this] { return RecordMode(m_mode); });
    txt_Occupation = textBox(this, QStringLiteral("txt_Occupation"), 50);
    txt_Smoking = textBox(this, QStringLiteral("txt_Smoking"), 50);
    txt_Examination = textBox(this, QStringLiteral("txt_Examination"), 50);
    txt_Diagnosis = textBox(this, QStringLiteral("txt_Diagnosis"), 50);
    txt_Remarks->setMaxLength(100);
    layoutScreen();
    // Enter on "New Entry" goes on to the name of a new patient or the number of a known one.
    KeyHook::install(Chk_NewEntry, [this](QKeyEvent* key) {
        if (!isEnter(key))
            return false;
        guarded([this] {
            focusIfEnabled(Chk_NewEntry->isChecked() ? static_cast<QWidget*>(dbc_Patient)
                                                     : txt_PatientID);
        });
        return true;
    });
}

// Four rows of boxes, each under its label, beside the last visit; the lists below them.
void frm_OAVoucher2::layoutScreen()
{
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    QList<QWidget*> order;
    // A box under its label, taking its share of the row.
    auto column = [&](QHBoxLayout* row, QWidget* caption, QWidget* box, int stretch) {
        auto* v = new QVBoxLayout;
        v->setSpacing(1);
        v->addWidget(caption);
        v->addWidget(box);
        row->addLayout(v, stretch);
        order << box;
    };

    auto* header = new QGroupBox(this);
    header->setObjectName(QStringLiteral("Frame2"));
    auto* h = new QHBoxLayout(header);
    QLabel* entryNo = label(QStringLiteral("Entr&y No : #"));
    entryNo->setBuddy(txt_VNo);
    h->addWidget(label(QStringLiteral("Entry Date :")));
    h->addWidget(dtp_Date);
    h->addSpacing(20);
    h->addWidget(entryNo);
    h->addWidget(txt_VNo);
    h->addWidget(cmd_GO);
    h->addStretch(1);
    order << dtp_Date << txt_VNo << cmd_GO;

    auto* visit = new QGroupBox(this);
    visit->setObjectName(QStringLiteral("Frame1"));
    auto* rows = new QVBoxLayout(visit);
    auto newRow = [&] {
        auto* row = new QHBoxLayout;
        rows->addLayout(row);
        return row;
    };
    QHBoxLayout* row = newRow();
    // "New Entry" beside the patient's caption, the number beside the name.
    auto* patientCaption = new QHBoxLayout;
    patientCaption->addWidget(label(QStringLiteral("Patient ID   Patient Name :")));
    patientCaption->addStretch(1);
    patientCaption->addWidget(Chk_NewEntry);
    auto* patient = new QHBoxLayout;
    patient->addWidget(txt_PatientID, 1);
    patient->addWidget(dbc_Patient, 3);
    auto* patientColumn = new QVBoxLayout;
    patientColumn->setSpacing(1);
    patientColumn->addLayout(patientCaption);
    patientColumn->addLayout(patient);
    row->addLayout(patientColumn, 5);
    order << Chk_NewEntry << txt_PatientID << dbc_Patient;
    column(row, label(QStringLiteral("Age")), txt_Age, 1);
    column(row, label(QStringLiteral("Gender")), Cbo_Gender, 1);
    column(row, label(QStringLiteral("Phone No. :")), txt_Phone, 2);
    column(row, label(QStringLiteral("N.I.C. No. :")), txt_NICNo, 2);

    row = newRow();
    column(row, label(QStringLiteral("Address :")), txt_Address, 4);
    for (const auto& [caption, box] : m_vitals->rows())
        if (box != m_vitals->txt_BP)
            column(row, label(caption), box, 1);

    row = newRow();
    column(row, label(QStringLiteral("Occupation")), txt_Occupation, 3);
    column(row, label(QStringLiteral("Smoking History")), txt_Smoking, 3);
    column(row, label(QStringLiteral("Blood Pressure")), m_vitals->txt_BP, 1);
    column(row, label(QStringLiteral("Revisit")), txt_Revisit, 1);

    row = newRow();
    column(row, label(QStringLiteral("Presenting Complaints :")), txt_Remarks, 4);
    column(row, label(QStringLiteral("Examination :")), txt_Examination, 3);
    column(row, label(QStringLiteral("Diagnosis :")), txt_Diagnosis, 3);

    // What layout 2 does not have stays out of sight.
    for (QWidget* unused :
         {static_cast<QWidget*>(dbc_Address), static_cast<QWidget*>(dbc_VoucherType),
          static_cast<QWidget*>(txt_Amount), static_cast<QWidget*>(Chk_Panel),
          static_cast<QWidget*>(txt_PhysioCharges), static_cast<QWidget*>(txt_POPCharges),
          static_cast<QWidget*>(txt_DressingCharges)})
        unused->hide();

    // The print style and Auto Print stand in the button bar, before Close.
    auto* bar = static_cast<QHBoxLayout*>(m_commandBar->layout());
    for (QWidget* control :
         {static_cast<QWidget*>(Cbo_PrintStyle), static_cast<QWidget*>(chk_AutoPrint)}) {
        control->setParent(m_commandBar);
        bar->insertWidget(bar->indexOf(cmd_Close), control);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(header);
    left->addWidget(visit);
    left->addWidget(SSTab1, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 2);
    middle->addWidget(Frame9, 1);

    auto* screen = new QVBoxLayout(this);
    screen->addWidget(lbl_Caption);
    screen->addLayout(middle, 1);
    screen->addWidget(m_commandBar);
    screen->addWidget(stb_Message);

    // Enter and Tab follow the screen from top to bottom: the pages' entry rows after the
    // diagnosis, then the button bar as it stands.
    QList<QWidget*> commands = commandOrder();
    commands.insert(commands.indexOf(cmd_Close), chk_AutoPrint);
    commands.insert(commands.indexOf(chk_AutoPrint), Cbo_PrintStyle);
    applyFocusOrder(order + pageOrder() + commands);
    resize(1100, 680);
}

void frm_OAVoucher2::FillCombo()
{
    frm_OAVoucher::FillCombo();
    // The hidden address list starts at its first address, as the type list at its first type.
    if (dbc_Address->rowCount() > 0)
        dbc_Address->setBoundValue(dbc_Address->rowKey(0));
}

QWidget* frm_OAVoucher2::firstNewControl() const
{
    return Chk_NewEntry;
}

// "Style 1" and "Style 2" print the same design, the first without the letterhead.
PrintStyleMap frm_OAVoucher2::printStyleMap() const
{
    return {{QStringLiteral("rpt_OAVoucher11")},
            {QStringLiteral("rpt_OAVoucher11")},
            {QStringLiteral("rpt_OAVoucher3"), PrintFormulas::UrduHeading, {}, true},
            {QStringLiteral("rpt_OAVoucher4")}};
}

QString frm_OAVoucher2::printQuery() const
{
    return kPrintQuery;
}

// Eighteen columns; a new voucher also gets DoctorID. The amount, panel case, charges and
// pictures of a voucher written elsewhere keep their values.
QStringList frm_OAVoucher2::voucherColumns() const
{
    return QStringList{QStringLiteral("VoucherNo"),   QStringLiteral("VoucherDate"),
                       QStringLiteral("VoucherType"), QStringLiteral("AddressID"),
                       QStringLiteral("PatientID"),   QStringLiteral("Revisit"),
                       QStringLiteral("Remarks"),     QStringLiteral("Examination"),
                       QStringLiteral("Diagnosis"),   QStringLiteral("Occupation"),
                       QStringLiteral("Smoking")} +
           VitalsSet::columns();
}

store::VoucherRow frm_OAVoucher2::voucherRow() const
{
    store::VoucherRow row = PrescriptionScreen::voucherRow();
    m_vitals->writeInto(row);
    row.Examination = freeText(txt_Examination->text());
    row.Diagnosis = freeText(txt_Diagnosis->text());
    row.Occupation = freeText(txt_Occupation->text());
    row.Smoking = freeText(txt_Smoking->text());
    return row;
}

void frm_OAVoucher2::SetControls(int action)
{
    PrescriptionScreen::SetControls(action);
    const QList<QLineEdit*> texts{txt_Occupation, txt_Smoking, txt_Examination, txt_Diagnosis};
    switch (action) {
    case OpenControls:
    case LockControls:
        m_vitals->setOpen(action == OpenControls);
        for (QLineEdit* box : texts)
            box->setEnabled(action == OpenControls);
        break;
    case ClearValues:
        txt_Phone->setText(kMobilePrefix);
        txt_Address->setText(kCity);
        m_vitals->clear();
        for (QLineEdit* box : texts)
            box->clear();
        break;
    default:
        break;
    }
}

void frm_OAVoucher2::showRow(const db::Recordset& row)
{
    m_vitals->showRow(row);
    txt_Occupation->setText(row.text(QStringLiteral("Occupation")));
    txt_Smoking->setText(row.text(QStringLiteral("Smoking")));
    txt_Examination->setText(row.text(QStringLiteral("Examination")));
    txt_Diagnosis->setText(row.text(QStringLiteral("Diagnosis")));
    PrescriptionScreen::showRow(row);
}

// Esc presses Close, when no control has taken the key for itself.
void frm_OAVoucher2::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        cmd_Close->isEnabled()) {
        cmd_Close->click();
        return;
    }
    frm_OAVoucher::keyPressEvent(event);
}

} // namespace vouchers
