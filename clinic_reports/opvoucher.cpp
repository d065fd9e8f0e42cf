/*
 * Runs the operative voucher screen, from building its controls to saving and printing a voucher.
 * The constructor makes the controls, then layoutControls() fixes their tab order and puts them in
 * frames. showRow() fills the boxes from a Voucher row, and row() reads them back into an
 * OpVoucherRow for opvoucherstore to write. The patient block m_patient is shared by showing,
 * validation and saving; inside a save it is written before the voucher, because the voucher
 * stores the patient number that write returns.
 */
#include "clinic_reports/opvoucher.h"

#include "core/services/numbering.h"
#include "platform/db/values.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "platform/ui/numerickeyfilter.h"
#include "platform/ui/taborder.h"
#include "platform/ui/twips.h"
#include "vouchers/common/environment.h"
#include "vouchers/common/patientblock.h"
#include "vouchers/common/prescriptionprint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

namespace clinic_reports {

using vouchers::focusIfEnabled;
using vouchers::refuse;
using vouchers::shownValue;

// The screen's own controls; the patient block and the voucher controls come from their parts.
struct frm_OPVoucher::Controls
{
    QLabel* lbl_Caption = nullptr;
    ui::DataCombo* dbc_Address = nullptr;
    ui::DateBox* dtp_injuryDate = nullptr;
    QLineEdit* txt_Remarks = nullptr;
    QLineEdit* txt_Examination = nullptr;
    QLineEdit* txt_Diagnosis = nullptr;
    QCheckBox* Chk_Panel = nullptr;
    QLineEdit* txt_SurgeonFee = nullptr;
    QLineEdit* txt_AssistantFee = nullptr;
    QLineEdit* txt_VisitFee = nullptr;
    QLineEdit* txt_AnesthesiaFee = nullptr;
    QLineEdit* txt_OTCharges = nullptr;

    // SetControls() clears and enables the fees through this list, so a fee box missing from it
    // would keep the last voucher's amount in a new entry.
    QList<QLineEdit*> fees() const
    {
        return {txt_SurgeonFee, txt_AssistantFee, txt_VisitFee, txt_AnesthesiaFee, txt_OTCharges};
    }
    QList<QLineEdit*> texts() const { return {txt_Remarks, txt_Examination, txt_Diagnosis}; }
};

namespace {

// The limit holds for text set by code too: QLineEdit cuts whatever it is given to maxLength
// characters.
QLineEdit* textBox(QWidget* parent, const QString& name, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    return box;
}

// Eight characters in all, the decimal point included: 12345.50 just fits.
QLineEdit* feeBox(QWidget* parent, const QString& name)
{
    QLineEdit* box = textBox(parent, name, 8);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

// One control of a frame with the label above it.
struct Field
{
    QString label; // empty: none
    QWidget* control;
    int row;
    int column;
    int span = 1;
    bool onLabelRow = false; // stands beside the labels (a check box)
    int labelSpan = 0;       // 0: as wide as the control
};

// Qt keeps a window's focus chain in the order its controls were made, and setTabOrder() does
// not move every control (Qt 6.4); a control that changes window joins the end of the chain.
// So each control, in tab order, leaves the window and comes back, before a layout holds it.
void chainInOrder(const QList<QWidget*>& controls)
{
    for (QWidget* control : controls) {
        QWidget* parent = control->parentWidget();
        control->setParent(nullptr);
        control->setParent(parent);
    }
}

QList<QWidget*> controlsOf(const QList<Field>& fields)
{
    QList<QWidget*> controls;
    for (const Field& f : fields)
        controls << f.control;
    return controls;
}

// Labels go on the even grid rows and controls on the odd rows below. A field in row 3 has its
// label in grid row 6 and its control in row 7; with onLabelRow the control itself goes in row 6.
void placeFields(QGroupBox* frame, const QList<Field>& fields)
{
    // The cast is unchecked: the frame must already have a grid layout, as frameOf() gives it.
    auto* grid = static_cast<QGridLayout*>(frame->layout());
    for (const Field& f : fields) {
        if (!f.label.isEmpty()) {
            auto* label = new QLabel(f.label, frame);
            // The buddy makes a label's & key work: Alt+Y on Entr&y moves the focus to the voucher
            // number.
            label->setBuddy(f.control);
            grid->addWidget(label, 2 * f.row, f.column, 1, f.labelSpan ? f.labelSpan : f.span);
        }
        // The grid makes the frame the control's new parent. Both are in the same window, so the
        // focus chain made by chainInOrder() stays as it is.
        grid->addWidget(f.control, 2 * f.row + (f.onLabelRow ? 0 : 1), f.column, 1, f.span);
    }
}

QGroupBox* frameOf(QWidget* parent, const QList<Field>& fields)
{
    auto* frame = new QGroupBox(parent);
    auto* grid = new QGridLayout(frame);
    grid->setVerticalSpacing(2);
    placeFields(frame, fields);
    return frame;
}

} // namespace

frm_OPVoucher::frm_OPVoucher(QWidget* parent)
    : VoucherScreen(parent), m_c(std::make_unique<Controls>())
{
    setObjectName(QStringLiteral("frm_OPVoucher"));
    setWindowTitle(QStringLiteral(" Patients Operative Detail Entry (OT)"));
    // A fixed single border, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // layoutControls() uses the pointers buildControls() sets, so the two calls cannot change
    // places.
    buildControls();
    layoutControls();
}

// Defaulted here, where Controls is complete; the header only declares it, and unique_ptr cannot
// delete an incomplete type.
frm_OPVoucher::~frm_OPVoucher() = default;

void frm_OPVoucher::buildControls()
{
    Controls& c = *m_c;
    c.lbl_Caption = new QLabel(QStringLiteral("Patients Operative Detail Entry"), this);
    c.lbl_Caption->setObjectName(QStringLiteral("lbl_Caption"));
    QFont captionFont(QStringLiteral("Arial"), 15, QFont::Bold);
    c.lbl_Caption->setFont(captionFont);
    QPalette captionColour = c.lbl_Caption->palette();
    captionColour.setColor(QPalette::WindowText, QColor(13, 29, 66));
    c.lbl_Caption->setPalette(captionColour);

    c.dbc_Address = new ui::DataCombo(this);
    c.dbc_Address->setObjectName(QStringLiteral("dbc_Address"));
    // Text that matches no address never stays behind.
    connect(c.dbc_Address, &ui::DataCombo::lostFocus, c.dbc_Address,
            &ui::DataCombo::dropUnmatchedText);
    c.dtp_injuryDate = new ui::DateBox(this);
    c.dtp_injuryDate->setObjectName(QStringLiteral("dtp_injuryDate"));

    // The block gets a function rather than a connection, so connection() is called only when the
    // block asks for it.
    m_patient = new vouchers::PatientBlock(this, [this] { return connection(); });
    // While "New Entry" is ticked the name is a new patient's: a name chosen loads nothing.
    connect(m_patient, &vouchers::PatientBlock::nameChosen, this, [this](double patientId) {
        if (!m_patient->Chk_NewEntry->isChecked())
            LoadPatient(patientId);
    });
    on(m_patient->txt_PatientID, &QLineEdit::textChanged, [this] { patientNumberTyped(); });

    c.txt_Remarks = textBox(this, QStringLiteral("txt_Remarks"), 150);
    c.txt_Examination = textBox(this, QStringLiteral("txt_Examination"), 100);
    c.txt_Diagnosis = textBox(this, QStringLiteral("txt_Diagnosis"), 100);
    c.Chk_Panel = new QCheckBox(QStringLiteral("Panel Case"), this);
    c.Chk_Panel->setObjectName(QStringLiteral("Chk_Panel"));
    c.txt_SurgeonFee = feeBox(this, QStringLiteral("txt_SurgeonFee"));
    c.txt_AssistantFee = feeBox(this, QStringLiteral("txt_AssistantFee"));
    c.txt_VisitFee = feeBox(this, QStringLiteral("txt_VisitFee"));
    c.txt_AnesthesiaFee = feeBox(this, QStringLiteral("txt_AnesthesiaFee"));
    c.txt_OTCharges = feeBox(this, QStringLiteral("txt_OTCharges"));
    // The surgeon's fee takes any key; the save reads its leading number.
    for (QLineEdit* fee : c.fees())
        if (fee != c.txt_SurgeonFee)
            ui::NumericKeyFilter::install(fee);

    // A design-time list: the screen shows "Style-2" for every voucher it shows.
    Cbo_PrintStyle->addItems({QStringLiteral("Style-1"), QStringLiteral("Style-2")});
    // The operative screen has no History print.
    cmd_Search->hide();
    // Close (Cancel during an entry) is the window's cancel button: Esc clicks it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // click() does nothing on a disabled button, so Esc works only when Close itself does.
    connect(escape, &QShortcut::activated, cmd_Close, &QPushButton::click);
}

// A control's place in these lists sets its tab order, while its row and column set where it
// stands. The chaining runs before frameOf() because taking a control out of the window would also
// take it out of its grid.
void frm_OPVoucher::layoutControls()
{
    const Controls& c = *m_c;
    const vouchers::PatientBlock& p = *m_patient;
    // Each frame's fields in tab order.
    const QList<Field> headerFields{{QStringLiteral("Address :"), c.dbc_Address, 0, 0, 3},
                                    {QStringLiteral("Operation Date :"), dtp_Date, 0, 3},
                                    {QStringLiteral("injury Date :"), c.dtp_injuryDate, 0, 4},
                                    {QStringLiteral("Entr&y No : #"), txt_VNo, 0, 5},
                                    {QString(), cmd_GO, 0, 6}};
    // Chk_NewEntry is first in tab order though it stands in column 2, beside the label. That
    // label has labelSpan 2, so it heads both the number box in column 0 and the name list that
    // starts in column 1.
    const QList<Field> patientFields{
        {QString(), p.Chk_NewEntry, 0, 2, 1, true},
        {QStringLiteral("Patient ID   Patient Name :"), p.txt_PatientID, 0, 0, 1, false, 2},
        {QString(), p.dbc_Patient, 0, 1, 3},
        {QStringLiteral("Age :"), p.txt_Age, 0, 4},
        {QStringLiteral("Gender :"), p.Cbo_Gender, 0, 5},
        {QStringLiteral("Phone No. :"), p.txt_Phone, 1, 0, 3},
        {QStringLiteral("N.I.C. No. :"), p.txt_NICNo, 1, 3, 3},
        {QStringLiteral("Address :"), p.txt_Address, 2, 0, 6},
        {QStringLiteral("Operation Procedure / Remarks :"), c.txt_Remarks, 3, 0, 6},
        {QStringLiteral("Examination :"), c.txt_Examination, 4, 0, 3},
        {QStringLiteral("Diagnosis :"), c.txt_Diagnosis, 4, 3, 2},
        {QString(), c.Chk_Panel, 4, 5}};
    const QList<Field> feeFields{{QStringLiteral("Suregeon Fee"), c.txt_SurgeonFee, 0, 0},
                                 {QStringLiteral("Assistant Fee"), c.txt_AssistantFee, 0, 1},
                                 {QStringLiteral("Visit Fee"), c.txt_VisitFee, 0, 2},
                                 {QStringLiteral("Anaesthesia Fee"), c.txt_AnesthesiaFee, 0, 3},
                                 {QStringLiteral("O.T Charges"), c.txt_OTCharges, 0, 4}};
    // Both name row 0, column 5, right of the five fees: the check box takes the label row and the
    // style list the control row under it.
    const QList<Field> printFields{{QString(), chk_AutoPrint, 0, 5, 1, true},
                                   {QString(), Cbo_PrintStyle, 0, 5}};

    // Enter moves from the fees to the buttons, the moves first; "Auto Print" and the style
    // come last.
    chainInOrder(controlsOf(headerFields) + controlsOf(patientFields) + controlsOf(feeFields) +
                 QList<QWidget*>{m_commandBar});
    const QList<QWidget*> commands{cmd_First, cmd_Previous, cmd_Next,  cmd_Last, cmd_New,
                                   cmd_Edit,  cmd_Delete,   cmd_Print, cmd_Close};
    ui::setTabOrder(commands);
    chainInOrder(controlsOf(printFields));

    QGroupBox* header = frameOf(this, headerFields);
    // The address is the header's widest box.
    static_cast<QGridLayout*>(header->layout())->setColumnStretch(0, 3);
    QGroupBox* patient = frameOf(this, patientFields);
    auto* patientGrid = static_cast<QGridLayout*>(patient->layout());
    // The name list covers columns 1 to 3, so extra width goes to it and the number box keeps its
    // size.
    for (int column : {1, 2, 3})
        patientGrid->setColumnStretch(column, 1);
    QGroupBox* amounts = frameOf(this, feeFields + printFields);
    auto* buttons = new QGroupBox(this);
    (new QVBoxLayout(buttons))->addWidget(m_commandBar);

    auto* screen = new QVBoxLayout(this);
    screen->setSpacing(2);
    screen->addWidget(c.lbl_Caption);
    screen->addWidget(header);
    screen->addWidget(patient);
    screen->addWidget(amounts);
    screen->addWidget(buttons);
    screen->addWidget(stb_Message);
    // A twip is 1/1440 inch: at 96 pixels to the inch 15 twips make one pixel, so this is 589 by
    // 409 pixels.
    resize(ui::twipsToPixels(8835), ui::twipsToPixels(6135));
}

// ---- Lists and the set browsed ---------------------------------------------------------------

void frm_OPVoucher::FillCombo()
{
    m_c->dbc_Address->setRows(
        connection().execute(QStringLiteral("SELECT AddressID, Address FROM AddressInfo "
                                            "WHERE Discontinue = 0 ORDER BY Address")),
        QStringLiteral("Address"), QStringLiteral("AddressID"));
    m_patient->fillLists();
    // Handles waiting events, such as repaints, before returning. Slots can run during this call,
    // so it comes after the lists are filled.
    QCoreApplication::processEvents();
}

// The vouchers numbered under "OT", as the numbering reads them; never those whose number
// merely contains "OT-".
void frm_OPVoucher::SetBaseQuery()
{
    m_nav.BaseSQL = QStringLiteral("SELECT * FROM Voucher WHERE ") +
                    numbering::voucherPrefixCondition(connection().engine());
    m_nav.BaseParams = {opvoucherstore::kPrefix.toUpper()};
}

QString frm_OPVoucher::typedVoucherNo() const
{
    return opvoucherstore::kPrefix + '-' + txt_VNo->text();
}

// ---- Controls --------------------------------------------------------------------------------

void frm_OPVoucher::SetControls(int action)
{
    VoucherScreen::SetControls(action);
    const Controls& c = *m_c;
    switch (action) {
    case vouchers::OpenControls:
    case vouchers::LockControls: {
        const bool open = action == vouchers::OpenControls;
        m_patient->setOpen(open);
        for (QWidget* control : QList<QWidget*>{c.dbc_Address, c.dtp_injuryDate, c.Chk_Panel})
            control->setEnabled(open);
        for (QLineEdit* box : c.texts() + c.fees())
            box->setEnabled(open);
        break;
    }
    case vouchers::ClearValues:
        // The address stays: a new voucher starts with the one shown before.
        c.dtp_injuryDate->setDate(vouchers::settings().today);
        m_patient->clear();
        for (QLineEdit* box : c.texts() + c.fees())
            box->clear();
        c.Chk_Panel->setChecked(false);
        Cbo_PrintStyle->setCurrentIndex(1);
        break;
    default:
        break;
    }
}

// ---- Showing ---------------------------------------------------------------------------------

void frm_OPVoucher::showRow(const db::Recordset& row)
{
    const Controls& c = *m_c;
    dtp_Date->setDate(db::toDate(row.value(QStringLiteral("VoucherDate"))));
    c.dbc_Address->setBoundValue(row.value(QStringLiteral("AddressID")));
    txt_VNo->setText(numberPart(row.text(QStringLiteral("VoucherNo"))));
    const QVariant injury = row.value(QStringLiteral("injuryDate"));
    // A voucher stored without an injury date shows its voucher date, so dtp_Date has to be set
    // first. row() reads the box back, so a voucher dated 3 May with no injury date is stored with
    // 3 May after an update that leaves the box alone.
    c.dtp_injuryDate->setDate(injury.isNull() ? dtp_Date->date() : db::toDate(injury));
    c.txt_Remarks->setText(row.text(QStringLiteral("Remarks")));
    c.txt_Examination->setText(row.text(QStringLiteral("Examination")));
    c.txt_Diagnosis->setText(row.text(QStringLiteral("Diagnosis")));
    c.txt_SurgeonFee->setText(shownValue(row.value(QStringLiteral("SurgeonFee"))));
    c.txt_AssistantFee->setText(shownValue(row.value(QStringLiteral("AssistantFee"))));
    c.txt_VisitFee->setText(shownValue(row.value(QStringLiteral("VisitFee"))));
    // Box and column differ in name here: txt_AnesthesiaFee belongs to AnesthetistFee, in
    // opvoucherstore as well.
    c.txt_AnesthesiaFee->setText(shownValue(row.value(QStringLiteral("AnesthetistFee"))));
    c.txt_OTCharges->setText(shownValue(row.value(QStringLiteral("OTCharges"))));
    c.Chk_Panel->setChecked(row.value(QStringLiteral("PanelCase")).toInt() != 0);
    m_patient->txt_PatientID->setText(shownValue(row.value(QStringLiteral("PatientID"))));
    // Called outright because patientNumberTyped() ignores text set by code while the number box
    // lacks the focus.
    LoadPatient(db::numericValue(m_patient->txt_PatientID->text()));
}

void frm_OPVoucher::LoadPatient(double patientId)
{
    m_patient->showPatient(patientId);
}

// A number the user types chooses that patient in the list and shows the patient, also while
// "New Entry" is ticked.
void frm_OPVoucher::patientNumberTyped()
{
    QLineEdit* number = m_patient->txt_PatientID;
    // showRow() and prepareNewEntry() set this text too, and textChanged fires for them as for
    // typing; the focus tells a typed number apart. Without the test, the number proposed for a
    // new patient would be looked up as if the user had chosen it.
    if (!number->hasFocus())
        return;
    const double patientId = db::numericValue(number->text());
    m_patient->chooseInList(qint64(patientId));
    LoadPatient(patientId);
}

// ---- Entry -----------------------------------------------------------------------------------

void frm_OPVoucher::prepareNewEntry()
{
    m_patient->txt_PatientID->setText(db::plainNumber(NextPatientID()));
    // Needs the new voucher number in txt_VNo already. Reading the box as a number drops leading
    // zeros: 0012 gives Patient OT.V.No. 12.
    m_c->txt_Remarks->setText(QStringLiteral("Patient OT.V.No. ") +
                              db::plainNumber(db::numericValue(txt_VNo->text())));
}

QWidget* frm_OPVoucher::firstNewControl() const
{
    // The address comes earlier in tab order, but a new entry keeps the last one shown, so entry
    // starts at the date.
    return dtp_Date;
}

QWidget* frm_OPVoucher::firstEditControl() const
{
    return m_c->txt_Remarks;
}

// ---- Saving ----------------------------------------------------------------------------------

bool frm_OPVoucher::ValidateEntry()
{
    // The checks stop at the first that fails: address, then voucher number, then the patient
    // block. refuse() also gets the control concerned.
    if (!m_c->dbc_Address->hasChosenRow())
        return refuse(QStringLiteral("Please Select The Hospital Address"), m_c->dbc_Address);
    // Zero and negative numbers are refused. Only the value is checked here; whether the number is
    // still free is left to the save.
    if (db::numericValue(txt_VNo->text()) <= 0)
        return refuse(QStringLiteral("Invalid or Missing V.No."), txt_VNo);
    return m_patient->validate() && m_patient->validateContact();
}

bool frm_OPVoucher::ValidateUpdate()
{
    // An update needs the patient on record whatever New Entry says; SaveNew() waives this for a
    // new patient. onRecord() is asked only once the entry itself has passed.
    return ValidateEntry() && m_patient->onRecord();
}

opvoucherstore::OpVoucherRow frm_OPVoucher::row() const
{
    const Controls& c = *m_c;
    // Number and patient stay blank: SaveNew() fills both during the save, SaveUpdate() only the
    // patient, since an update never writes the number. The address key comes out of the list as
    // text and is turned back into a whole number.
    return {.voucherNo = {},
            .voucherDate = dtp_Date->date(),
            .injuryDate = c.dtp_injuryDate->date(),
            .addressId = qint64(db::numericValue(c.dbc_Address->boundValue().toString())),
            .patientId = 0,
            .surgeonFee = db::numericValue(c.txt_SurgeonFee->text()),
            .assistantFee = db::numericValue(c.txt_AssistantFee->text()),
            .visitFee = db::numericValue(c.txt_VisitFee->text()),
            .anesthetistFee = db::numericValue(c.txt_AnesthesiaFee->text()),
            .otCharges = db::numericValue(c.txt_OTCharges->text()),
            .panelCase = c.Chk_Panel->isChecked(),
            .remarks = vouchers::freeText(c.txt_Remarks->text()),
            .examination = vouchers::freeText(c.txt_Examination->text()),
            .diagnosis = vouchers::freeText(c.txt_Diagnosis->text())};
}

// Reads the boxes into a voucher, then lets saveNewRecord() run the writes. The function handed
// over changes voucher by reference, so the number it settles is still there for the message
// afterwards.
void frm_OPVoucher::SaveNew()
{
    // A new voucher names a registered patient unless the patient is new.
    if (!ValidateEntry() || (!m_patient->Chk_NewEntry->isChecked() && !m_patient->onRecord()))
        return;
    const double number = db::numericValue(txt_VNo->text());
    opvoucherstore::OpVoucherRow voucher = row();
    const bool saved = saveNewRecord([&](const db::Connection& db) {
        // The number before the patient: every voucher save takes them in this order.
        voucher.voucherNo = freeVoucherNo(db, number);
        // The patient goes in before the voucher, whose PatientID is the value returned here.
        voucher.patientId = m_patient->write(db, vouchers::environment().userCode());
        return opvoucherstore::insertVoucher(db, voucher);
    });
    if (!saved)
        return;
    // Passes the number asked for and the number stored, both in full. If freeVoucherNo() gave 13
    // where 12 was typed, these are OT-12 and OT-13.
    tellSavedNumber(opvoucherstore::kPrefix + '-' + db::plainNumber(number), voucher.voucherNo);
    autoPrintAfterSave();
}

void frm_OPVoucher::SaveUpdate()
{
    if (!ValidateUpdate())
        return;
    // One copy of the key serves saveStoredRecord() and the update alike, so both name the same
    // row.
    const qint32 key = m_nav.CurrentID;
    opvoucherstore::OpVoucherRow voucher = row();
    // The voucher has no lines: an update leaves VoucherDetails alone.
    const bool saved = saveStoredRecord(key, [&](const db::Connection& db) {
        voucher.patientId = m_patient->write(db, vouchers::environment().userCode());
        opvoucherstore::updateVoucher(db, key, voucher);
    });
    if (!saved)
        return;
    autoPrintAfterSave();
}

// ---- Printing --------------------------------------------------------------------------------

void frm_OPVoucher::PrintVoucher()
{
    // The key picks the stored voucher, while the patient list, date and style come from the
    // controls, so the screen must be showing that same voucher.
    vouchers::printDetailVoucher(connection(), m_nav.CurrentID, *m_patient->dbc_Patient,
                                 dtp_Date->date(), printStyleIndex(), chk_AutoPrint->isChecked());
}

} // namespace clinic_reports
