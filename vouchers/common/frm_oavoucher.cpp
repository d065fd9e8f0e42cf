/*
 * Builds the prescription entry screen on top of GridVoucherScreen and moves a voucher between its
 * controls and the Voucher table. The constructor makes the controls, five detail lists and a
 * picture page; FillCombo loads the pick lists, and showRow puts a stored row on the screen. On
 * saving, ValidateEntry or ValidateUpdate runs first, voucherValues reads the controls back, and
 * one transaction writes the voucher, patient, lines and pictures. Numbers shown during an entry
 * are proposals; the number and patient ID that count are settled inside that transaction.
 * Printing works from the voucher the navigator stands on.
 */
#include "frm_oavoucher.h"

#include "core/services/formservices.h"
#include "core/services/numbering.h"
#include "detaillists.h"
#include "environment.h"
#include "platform/db/values.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/numerickeyfilter.h"
#include "prescriptionprint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vouchers {

namespace {

// The limit is ten characters typed, not a range of values. The content stays text until a save
// reads it through db::numericValue.
QLineEdit* numberBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(10);
    box->setAlignment(Qt::AlignCenter);
    ui::NumericKeyFilter::install(box);
    return box;
}

} // namespace

frm_OAVoucher::frm_OAVoucher(QWidget* parent) : GridVoucherScreen(parent)
{
    setObjectName(QStringLiteral("frm_OAVoucher"));
    setWindowTitle(QStringLiteral(" Patients Prescription Entry"));
    // Has to run before layoutControls, which places the pointers created here in layouts and in
    // the tab order.
    buildControls();
    layoutControls();
}

void frm_OAVoucher::buildControls()
{
    lbl_Caption = new QLabel(QStringLiteral("Patients Prescription Entry"), this);
    lbl_Caption->setObjectName(QStringLiteral("lbl_Caption"));
    QFont captionFont = lbl_Caption->font();
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.6);
    captionFont.setBold(true);
    lbl_Caption->setFont(captionFont);
    lbl_Caption->setAlignment(Qt::AlignCenter);

    dbc_VoucherType = new ui::DataCombo(this);
    dbc_VoucherType->setObjectName(QStringLiteral("dbc_VoucherType"));
    dbc_Address = new ui::DataCombo(this);
    dbc_Address->setObjectName(QStringLiteral("dbc_Address"));
    txt_Remarks = new QLineEdit(this);
    txt_Remarks->setObjectName(QStringLiteral("txt_Remarks"));
    txt_Remarks->setMaxLength(150);
    txt_Amount = numberBox(this, QStringLiteral("txt_Amount"));
    txt_Revisit = numberBox(this, QStringLiteral("txt_Revisit"));
    txt_PhysioCharges = numberBox(this, QStringLiteral("txt_PhysioCharges"));
    txt_POPCharges = numberBox(this, QStringLiteral("txt_POPCharges"));
    txt_DressingCharges = numberBox(this, QStringLiteral("txt_DressingCharges"));
    Chk_Panel = new QCheckBox(QStringLiteral("Panel Case"), this);
    Chk_Panel->setObjectName(QStringLiteral("Chk_Panel"));

    // The second argument of each segment list is the Type its lines are stored under in
    // VoucherDetails, so changing one would cut the list off from lines already saved. No options
    // are passed, so these rows offer every active segment group.
    m_otherDetails = new OtherDetailList(this);
    m_advised = new SegmentList(this, QStringLiteral("ADVISED"), QStringLiteral("Advised"),
                                QStringLiteral("Check4"), 4050);
    m_therapy = new SegmentList(this, QStringLiteral("THERAPY"), QStringLiteral("Therapy"),
                                QStringLiteral("Check3"), 4575);
    m_avoid = new SegmentList(this, QStringLiteral("AVOID"), QStringLiteral("Avoid"),
                              QStringLiteral("Check2"), 4575);
    m_medicines = new MedicineList(this);
    // The digit after & in a caption is its Alt shortcut, so the numbers should be kept in step
    // with the order of these calls when a page is added or moved.
    addDetailList(m_otherDetails, QStringLiteral("&1.Other Diseases"));
    addDetailList(m_advised, QStringLiteral("&2. Advised"));
    addDetailList(m_therapy, QStringLiteral("&3.Physio Therapy"));
    addDetailList(m_avoid, QStringLiteral("&4. Avoid"));
    addDetailList(m_medicines, QStringLiteral(" &5. Prescription"));
    addPicturePage(QStringLiteral("&6. Image"));

    // Fires for changes made by the program as well as by the user; voucherTypeChanged sorts out
    // which of them count.
    on(dbc_VoucherType, &ui::DataCombo::change, [this] { voucherTypeChanged(); });
    // Text that matches no row never stays behind.
    for (ui::DataCombo* list : {dbc_VoucherType, dbc_Address})
        connect(list, &ui::DataCombo::lostFocus, list, &ui::DataCombo::dropUnmatchedText);
}

void frm_OAVoucher::layoutControls()
{
    // A label starts as a child of the screen. Adding it to a group box's layout makes that box
    // its parent, and the box then deletes it.
    auto label = [this](const QString& text) { return new QLabel(text, this); };

    auto* header = new QGroupBox(this);
    auto* h = new QGridLayout(header);
    h->addWidget(label(QStringLiteral("Voucher Type :")), 0, 0);
    h->addWidget(dbc_VoucherType, 0, 1);
    h->addWidget(label(QStringLiteral("Address :")), 0, 2);
    h->addWidget(dbc_Address, 0, 3);
    QLabel* entryNo = label(QStringLiteral("&Entry No : #"));
    // The buddy makes Alt+E, from the & in the label, put the focus in the number box, since a
    // label cannot take it.
    entryNo->setBuddy(txt_VNo);
    h->addWidget(entryNo, 0, 4);
    h->addWidget(txt_VNo, 0, 5);
    h->addWidget(cmd_GO, 0, 6);
    h->addWidget(label(QStringLiteral("Entry Date :")), 0, 7);
    h->addWidget(dtp_Date, 0, 8);
    // Spare width goes to the type, address and number boxes in the ratio 2 : 4 : 1; the columns
    // without a stretch keep about their natural width.
    h->setColumnStretch(1, 2);
    h->setColumnStretch(3, 4);
    h->setColumnStretch(5, 1);

    auto* patient = new QGroupBox(this);
    auto* p = new QGridLayout(patient);
    p->addWidget(label(QStringLiteral("Patient ID   Patient Name :")), 0, 0, 1, 4);
    p->addWidget(txt_PatientID, 1, 0);
    p->addWidget(dbc_Patient, 1, 1, 1, 4);
    p->addWidget(Chk_NewEntry, 1, 5);
    p->addWidget(label(QStringLiteral("Age :")), 2, 0);
    p->addWidget(txt_Age, 2, 1);
    p->addWidget(label(QStringLiteral("Gender :")), 2, 2);
    p->addWidget(Cbo_Gender, 2, 3);
    p->addWidget(label(QStringLiteral("N.I.C. No. :")), 3, 0);
    p->addWidget(txt_NICNo, 3, 1);
    p->addWidget(label(QStringLiteral("Phone No. :")), 3, 2);
    p->addWidget(txt_Phone, 3, 3, 1, 3);
    p->addWidget(label(QStringLiteral("Address :")), 4, 0);
    p->addWidget(txt_Address, 4, 1, 1, 5);
    p->addWidget(label(QStringLiteral("Remarks :")), 5, 0);
    p->addWidget(txt_Remarks, 5, 1, 1, 5);
    p->addWidget(label(QStringLiteral("Paid Amount")), 6, 0);
    p->addWidget(txt_Amount, 6, 1);
    p->addWidget(label(QStringLiteral("Revisit After")), 6, 2);
    p->addWidget(txt_Revisit, 6, 3);
    p->addWidget(Chk_Panel, 6, 4, 1, 2);
    p->addWidget(label(QStringLiteral("Phy. Charg. :")), 7, 0);
    p->addWidget(txt_PhysioCharges, 7, 1);
    p->addWidget(label(QStringLiteral("POP Charg. :")), 7, 2);
    p->addWidget(txt_POPCharges, 7, 3);
    p->addWidget(label(QStringLiteral("Dress. Charg. :")), 7, 4);
    p->addWidget(txt_DressingCharges, 7, 5);
    p->addWidget(chk_AutoPrint, 8, 0, 1, 2);
    p->addWidget(Cbo_PrintStyle, 8, 2, 1, 2);
    p->setColumnStretch(1, 1);
    p->setColumnStretch(3, 1);
    p->setColumnStretch(5, 1);

    auto* middle = new QHBoxLayout;
    middle->addWidget(patient, 3);
    middle->addWidget(Frame9, 2);

    auto* screen = new QVBoxLayout(this);
    screen->addWidget(lbl_Caption);
    screen->addWidget(header);
    screen->addLayout(middle);
    // The one item with a stretch factor, so a taller window gives its extra height to the grids
    // and not to the header.
    screen->addWidget(SSTab1, 1);
    screen->addWidget(m_commandBar);
    screen->addWidget(stb_Message);

    // Enter and Tab follow the screen from top to bottom.
    const QList<QWidget*> order{
        dbc_VoucherType, dbc_Address,       txt_VNo,        cmd_GO,
        dtp_Date,        txt_PatientID,     dbc_Patient,    Chk_NewEntry,
        txt_Age,         Cbo_Gender,        txt_NICNo,      txt_Phone,
        txt_Address,     txt_Remarks,       txt_Amount,     txt_Revisit,
        Chk_Panel,       txt_PhysioCharges, txt_POPCharges, txt_DressingCharges,
        chk_AutoPrint,   Cbo_PrintStyle,    SSTab1};
    // Each call places the second control right after the first, so the pairs must be linked from
    // front to back. The 23 controls need 22 calls, which is why the loop starts at 1.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    resize(1000, 720);
}

// ---- Lists ---------------------------------------------------------------------------------

void frm_OAVoucher::FillCombo()
{
    fillPrintStyles({QStringLiteral("Style 1"), QStringLiteral("Style 2"),
                     QStringLiteral("Style 3"), QStringLiteral("Style 4")});
    const db::Connection db = connection();
    dbc_Address->setRows(db.execute(QStringLiteral("SELECT AddressID, Address FROM AddressInfo "
                                                   "WHERE Discontinue = 0 ORDER BY Address")),
                         QStringLiteral("Address"), QStringLiteral("AddressID"));
    // The list shows the type joined with its remarks but is bound to the type alone: type "A"
    // with remarks "General" reads "A - General" and yields "A". The joined text takes the alias
    // Remarks because setRows finds its display column by that name.
    const db::Recordset types =
        db.execute(QStringLiteral("SELECT VoucherType, ") +
                   db.dialect().concat({QStringLiteral("VoucherType"), QStringLiteral("' - '"),
                                        QStringLiteral("Remarks")}) +
                   QStringLiteral(" AS Remarks FROM VoucherTypeInfo WHERE Discontinue = 0 "
                                  "ORDER BY VoucherType"));
    dbc_VoucherType->setRows(types, QStringLiteral("Remarks"), QStringLiteral("VoucherType"));
    // The first type in order is chosen at the start. With no active type nothing is chosen,
    // voucherPrefix() is empty and ValidateEntry refuses the save.
    if (!types.isEmpty())
        dbc_VoucherType->setBoundValue(types.value(QStringLiteral("VoucherType")));
    fillPatientLists();
    fillDetailLists();
    // Waiting events are handled before this method returns, so other handlers can run from inside
    // this call. It stands last so that they find the lists filled.
    QCoreApplication::processEvents();
}

void frm_OAVoucher::SetBaseQuery()
{
    // The condition 0=0 is true for every row and lets each further condition simply begin with
    // "And". The subquery does not look at Discontinue, so vouchers of a discontinued type can
    // still be browsed although the pick list no longer offers that type.
    m_nav.BaseSQL = QStringLiteral("SELECT     * ") + QStringLiteral(" FROM Voucher WHERE 0=0 ") +
                    QStringLiteral(" And VoucherType IN (SELECT VoucherType From VoucherTypeInfo)");
    // The query above has no placeholders, so a value left here would have nothing to bind to.
    m_nav.BaseParams.clear();
}

// The type before the hyphen of a voucher number, as "A" in "A-12". Text typed without a matching
// row gives an empty string, so the savers rely on ValidateEntry having required a chosen row.
QString frm_OAVoucher::voucherPrefix() const
{
    return dbc_VoucherType->hasChosenRow() ? dbc_VoucherType->boundValue().toString() : QString();
}

// Entry needs at least one segment group and one dose to pick from. The first empty table ends the
// check with its message. All rows count, discontinued ones too.
bool frm_OAVoucher::PrerequisiteCheck()
{
    const db::Connection db = connection();
    // The table name is joined into the SQL text, not bound, so pass only names fixed in the code.
    auto count = [&](const QString& table) {
        return db.execute(QStringLiteral("SELECT COUNT(*) AS RecCount FROM ") + table)
            .integer(QStringLiteral("RecCount"));
    };
    if (count(QStringLiteral("SegmentGroupInfo")) == 0) {
        ui::showMessage(QStringLiteral("No Segment Group is Defined. Please First make atleast "
                                       "one Segment Group..."),
                        ui::Buttons::Ok, ui::Icon::Information);
        return false;
    }
    if (count(QStringLiteral("DoseInfo")) == 0) {
        ui::showMessage(QStringLiteral("No Doses Detail is  Defined. Please First Make At least "
                                       "One Dose Information."),
                        ui::Buttons::Ok, ui::Icon::Information);
        return false;
    }
    return true;
}

void frm_OAVoucher::SetControls(int action)
{
    // The base handles the shared controls for the same action; what follows covers just the
    // controls this screen adds.
    GridVoucherScreen::SetControls(action);
    const QList<QWidget*> entry{txt_Amount,          txt_Revisit, txt_PhysioCharges, txt_POPCharges,
                                txt_DressingCharges, txt_Remarks, Chk_Panel};
    switch (action) {
    case OpenControls:
    case LockControls:
        dbc_Address->setEnabled(action == OpenControls);
        // Stays open even when the rest is locked. A choice made while browsing does not touch the
        // number, because voucherTypeChanged returns in Browse mode.
        dbc_VoucherType->setEnabled(true);
        for (QWidget* control : entry)
            control->setEnabled(action == OpenControls);
        break;
    case ClearValues:
        // The voucher type and the address are not among the controls emptied here, so their
        // choice is not reset by this step.
        for (QLineEdit* box : {txt_Amount, txt_Revisit, txt_PhysioCharges, txt_POPCharges,
                               txt_DressingCharges, txt_Remarks})
            box->clear();
        Chk_Panel->setChecked(false);
        break;
    default:
        break;
    }
}

// ---- Showing ---------------------------------------------------------------------------------

void frm_OAVoucher::showRow(const db::Recordset& row)
{
    dtp_Date->setDate(db::toDate(row.value(QStringLiteral("VoucherDate"))));
    dbc_Address->setBoundValue(row.value(QStringLiteral("AddressID")));
    // The stored number has the form type, hyphen, number, such as "A-12". The type list shows the
    // first part, so the box takes the number alone, and the savers join the two again.
    txt_VNo->setText(numberPart(row.text(QStringLiteral("VoucherNo"))));
    dbc_VoucherType->setBoundValue(row.value(QStringLiteral("VoucherType")));
    txt_Amount->setText(shownValue(row.value(QStringLiteral("Amount"))));
    txt_Revisit->setText(shownValue(row.value(QStringLiteral("Revisit"))));
    // Any value other than 0 ticks the box; NULL reads as 0 and clears it. voucherValues writes
    // back 1 or 0.
    Chk_Panel->setChecked(row.value(QStringLiteral("PanelCase")).toInt() != 0);
    txt_PhysioCharges->setText(shownValue(row.value(QStringLiteral("PhysioCharges"))));
    txt_POPCharges->setText(shownValue(row.value(QStringLiteral("POPCharges"))));
    txt_DressingCharges->setText(shownValue(row.value(QStringLiteral("DressingCharges"))));
    txt_Remarks->setText(row.text(QStringLiteral("Remarks")));
    txt_PatientID->setText(shownValue(row.value(QStringLiteral("PatientID"))));
    // Reads the ID from the box, so the line above must come first or the previous patient would
    // be loaded.
    LoadPatient(db::numericValue(txt_PatientID->text()));
    showDetails(row);
    showPictures(row);
}

// ---- Entry -----------------------------------------------------------------------------------

void frm_OAVoucher::prepareNewEntry()
{
    // Only a proposal for the screen: the ID stored with the voucher is the one writePatient
    // returns during the save.
    txt_PatientID->setText(db::plainNumber(NextPatientID()));
    // Takes the number from the box, so txt_VNo must be filled before this method is called. With
    // 12 in the box the remark ends in "V.No. 12".
    txt_Remarks->setText(QStringLiteral("Patient Detail Entry V.No. ") +
                         db::plainNumber(db::numericValue(txt_VNo->text())));
}

QWidget* frm_OAVoucher::firstNewControl() const
{
    // A new entry starts at the type because a choice made there gives the voucher its number.
    return dbc_VoucherType;
}

QWidget* frm_OAVoucher::firstEditControl() const
{
    return dbc_Patient;
}

// Changing the type during an entry numbers the voucher under the new type.
void frm_OAVoucher::voucherTypeChanged()
{
    // Three cases leave the number alone: browsing, a change made by the program while the list is
    // not active (as when showRow binds a stored type), and text that matches no row, which gives
    // no type to number under.
    if (m_mode == Browse || !isActive(dbc_VoucherType) || !dbc_VoucherType->hasChosenRow())
        return;
    txt_VNo->setText(db::plainNumber(NextVoucherNo()));
}

// ---- Saving ----------------------------------------------------------------------------------

bool frm_OAVoucher::ValidateEntry()
{
    // The checks run in the order of the screen and stop at the first failure, naming the control
    // to correct. The savers depend on them: without a chosen type the number would have no
    // prefix, and without a chosen address there is no AddressID to store.
    if (!dbc_VoucherType->hasChosenRow())
        return refuse(QStringLiteral("Please Select The Voucher Type"), dbc_VoucherType);
    if (!dbc_Address->hasChosenRow())
        return refuse(QStringLiteral("Please Select The Hospital Address"), dbc_Address);
    if (db::numericValue(txt_VNo->text()) <= 0)
        return refuse(QStringLiteral("Invalid or Missing V.No."), txt_VNo);
    if (!validatePatient())
        return false;
    // A new voucher names a registered patient unless the patient is new.
    return m_mode != New || Chk_NewEntry->isChecked() || patientOnRecord();
}

bool frm_OAVoucher::ValidateUpdate()
{
    // ValidateEntry looks for the patient's record only in New mode, so the test is added here.
    // Unlike a new voucher, an edited one gets no exception for a ticked Chk_NewEntry.
    return ValidateEntry() && patientOnRecord();
}

// The twelve values stand in the order of the columns in both the INSERT and the UPDATE, which
// bind them by position; a new column must go to the same place in all three. The number and
// patient are parameters because SaveNew does not have them yet when it inserts, while SaveUpdate
// does.
QVariantList frm_OAVoucher::voucherValues(const QVariant& voucherNo,
                                          const QVariant& patientId) const
{
    return {dtp_Date->date(),
            voucherNo,
            voucherPrefix().trimmed(),
            qint64(db::numericValue(dbc_Address->boundValue().toString())),
            patientId,
            db::numericValue(txt_Amount->text()),
            db::numericValue(txt_Revisit->text()),
            Chk_Panel->isChecked() ? 1 : 0,
            db::numericValue(txt_PhysioCharges->text()),
            db::numericValue(txt_POPCharges->text()),
            db::numericValue(txt_DressingCharges->text()),
            freeText(txt_Remarks->text())};
}

void frm_OAVoucher::SaveNew()
{
    if (!ValidateEntry())
        return;
    // The number as the user saw it, kept to compare with the one finally given: type "A" and 12
    // in the box make "A-12".
    const QString typed =
        voucherPrefix() + '-' + db::plainNumber(db::numericValue(txt_VNo->text()));
    // Both are set inside the transaction through the lambda's references and mean something only
    // when it reports success.
    QString voucherNo;
    qint32 key = 0;
    // The number and patient go in as NULL and are filled by the UPDATE at the end, so both
    // columns must accept NULL. DoctorID is appended as the thirteenth value, fixed at 1.
    const bool saved = writeInTransaction([&](const db::Connection& db) {
        // The voucher with its lines and pictures first, its number and patient last: the
        // type's numbers and the patients' (which every workstation shares, so taken last of
        // all) are held only for the end of the transaction, so that other workstations wait
        // for them as briefly as can be.
        db.execute(QStringLiteral("INSERT INTO Voucher (VoucherDate, VoucherNo, VoucherType, "
                                  "AddressID, PatientID, Amount, Revisit, PanelCase, "
                                  "PhysioCharges, POPCharges, DressingCharges, Remarks, DoctorID) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   voucherValues(QVariant(), QVariant()) + QVariantList{1});
        // Must be read on the same connection before the next insert, since that would replace the
        // last ID. The lines and pictures need this key, so the voucher row is written ahead of
        // them.
        key = qint32(db.lastInsertId());
        saveDetails(db, key);
        writePictures(db, key, false);
        // Starts from the number in the box but may return another, which is why the result is
        // what gets stored and later reported.
        voucherNo = freeVoucherNo(db, db::numericValue(txt_VNo->text()));
        const qint32 patientId = writePatient(db);
        db.execute(QStringLiteral("UPDATE Voucher SET VoucherNo = ?, PatientID = ? WHERE "
                                  "VoucherID = ?"),
                   {voucherNo, patientId, key});
    });
    // After a failed write finishSave is not reached, and nothing is reported as saved or printed.
    if (!saved)
        return;
    // The voucher just saved, found by its own key.
    finishSave(key);
    tellSavedNumber(typed, voucherNo);
    // Comes after finishSave because printing goes by m_nav.CurrentID, which must already stand on
    // the voucher just saved.
    autoPrintAfterSave();
}

void frm_OAVoucher::SaveUpdate()
{
    if (!ValidateUpdate())
        return;
    // Copied before the save, so every later step refers to the same voucher even if the navigator
    // moves.
    const qint32 key = m_nav.CurrentID;
    const QString typed =
        voucherPrefix().trimmed() + '-' + db::plainNumber(db::numericValue(txt_VNo->text()));
    // The number in the navigator's row, which decides below whether the voucher keeps its own.
    // With "A-12" stored, "a-12" counts as unchanged, while "B-12" or "A-13" goes through
    // freeVoucherNo.
    const QString stored = m_nav.Rs.text(QStringLiteral("VoucherNo"));
    QString voucherNo;
    const bool saved = writeStoredRecord(key, [&](const db::Connection& db) {
        // A voucher moved to another type is numbered under it like a new one. The number
        // before the patient: every save takes them in this order.
        voucherNo = typed.compare(stored, Qt::CaseInsensitive) == 0
                        ? typed
                        : freeVoucherNo(db, db::numericValue(txt_VNo->text()));
        // The returned ID is written to the voucher, so an edit can also move the voucher to
        // another patient.
        const qint32 patientId = writePatient(db);
        db.execute(QStringLiteral("UPDATE Voucher SET VoucherDate = ?, VoucherNo = ?, "
                                  "VoucherType = ?, AddressID = ?, PatientID = ?, Amount = ?, "
                                  "Revisit = ?, PanelCase = ?, PhysioCharges = ?, POPCharges = ?, "
                                  "DressingCharges = ?, Remarks = ? WHERE VoucherID = ?"),
                   voucherValues(voucherNo, patientId) + QVariantList{key});
        // The lines are replaced as a set, not compared one by one. The voucher's key exists
        // already, so unlike in SaveNew the final number and patient can be written before them.
        replaceDetails(db, key);
        writePictures(db, key, true);
    });
    if (!saved)
        return;
    // The key is unchanged by the edit, so the voucher is found again even when its type and
    // number are new.
    finishSave(key);
    tellSavedNumber(typed, voucherNo);
    autoPrintAfterSave();
}

// ---- Printing --------------------------------------------------------------------------------

void frm_OAVoucher::PrintVoucher()
{
    // The voucher is named by its key, so the print covers what is stored and not unsaved changes.
    // The criteria line is taken from the patient list and date box, so these should show the same
    // voucher.
    printPrescription(connection(), m_nav.CurrentID, gridPrescriptionStyles(),
                      {printStyleIndex(), prescriptionCriteriaLine(*dbc_Patient, dtp_Date->date()),
                       chk_AutoPrint->isChecked()});
}

void frm_OAVoucher::PrintHistory()
{
    // Goes by the patient ID in the box and not by the current voucher, so it follows whichever
    // patient the screen shows.
    printPatientHistory(connection(), qint64(db::numericValue(txt_PatientID->text())),
                        {printStyleIndex(),
                         prescriptionCriteriaLine(*dbc_Patient, dtp_Date->date()),
                         chk_AutoPrint->isChecked()});
}

} // namespace vouchers
