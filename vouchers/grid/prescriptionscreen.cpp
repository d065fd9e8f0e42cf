/*
 * Holds what the prescription-like voucher screens share: the controls of a visit, their layout,
 * and the way a voucher is shown, checked, saved and printed. The constructor makes the controls,
 * and the derived constructor then lays them out. FillCombo() fills the lists before rows are
 * shown, and showRow() refills the header lists when a voucher names a discontinued choice. Saving
 * runs from ValidateEntry() through voucherRow() and voucherColumns() to the store, with the
 * detail lists and pictures written in the same save. Derived screens steer this through virtual
 * methods, above all voucherPrefix(), voucherTypes(), voucherColumns() and printStyleMap().
 */
#include "prescriptionscreen.h"

#include "core/services/formservices.h"
#include "core/services/numbering.h"
#include "platform/db/values.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/numerickeyfilter.h"
#include "platform/ui/textlimit.h"
#include "vouchers/common/detaillists.h"
#include "vouchers/common/environment.h"
#include "vouchers/common/patientblock.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vouchers {

namespace {

// The key filter guards what is typed; the text is still turned into a number with
// db::numericValue() when the voucher is saved.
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

// The settings needed after construction are kept as members, because layout, new entries and
// validation happen later; the rest of the texts is used up here. The caption text comes after
// buildControls(), which makes the label it is set on.
PrescriptionScreen::PrescriptionScreen(const Texts& texts, QWidget* parent)
    : GridVoucherScreen(parent), m_remarksLabel(texts.remarksLabel), m_newRemarks(texts.newRemarks),
      m_typesChargesAndPictures(texts.typesChargesAndPictures),
      m_contactRequired(texts.contactRequired)
{
    setWindowTitle(texts.windowTitle);
    buildControls(texts);
    lbl_Caption->setText(texts.caption);
}

void PrescriptionScreen::buildControls(const Texts& texts)
{
    lbl_Caption = makeCaption();

    dbc_VoucherType = new ui::DataCombo(this);
    dbc_VoucherType->setObjectName(QStringLiteral("dbc_VoucherType"));
    // Wide enough for a type and its name, such as "DS - DISCHARGE SHEET".
    dbc_VoucherType->setMinimumContentsLength(20);
    // With this policy the width follows the minimum contents length set above and not the longest
    // row, so a long type name cannot widen the header.
    dbc_VoucherType->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    dbc_Address = new ui::DataCombo(this);
    dbc_Address->setObjectName(QStringLiteral("dbc_Address"));
    ui::fitWidthTo(dbc_Address, QStringLiteral("Civil Hospital Gujranwala"));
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

    // Just one of the two builders runs. The short one makes neither the other-disease list nor
    // the therapy list, so code that uses those must not count on them for every screen.
    if (texts.fullVisit)
        buildFullVisitLists(texts.pageCaptions);
    else
        buildMedicinesAdviceAndAvoid(texts.pageCaptions);
    // Added after the detail lists, so the picture page follows their five pages, as the 6 in its
    // caption says.
    if (texts.typesChargesAndPictures)
        addPicturePage(QStringLiteral("&6. Image"));

    // Connected while the controls are being built, so the handler can also be reached by changes
    // made from code; voucherTypeChanged() therefore sorts out for itself which changes count.
    on(dbc_VoucherType, &ui::DataCombo::change, [this] { voucherTypeChanged(); });
    // Text that matches no row never stays behind.
    for (ui::DataCombo* list : {dbc_VoucherType, dbc_Address})
        connect(list, &ui::DataCombo::lostFocus, list, &ui::DataCombo::dropUnmatchedText);
}

void PrescriptionScreen::buildFullVisitLists(const QStringList& pageCaptions)
{
    m_otherDetails = new OtherDetailList(this);
    m_advised = new SegmentList(this, QStringLiteral("ADVISED"), QStringLiteral("Advised"),
                                QStringLiteral("Check4"), 4050);
    m_therapy = new SegmentList(this, QStringLiteral("THERAPY"), QStringLiteral("Therapy"),
                                QStringLiteral("Check3"), 4575);
    m_avoid = new SegmentList(this, QStringLiteral("AVOID"), QStringLiteral("Avoid"),
                              QStringLiteral("Check2"), 4575);
    m_medicines = new MedicineList(this);
    const QStringList pages =
        !pageCaptions.isEmpty()
            ? pageCaptions
            : QStringList{QStringLiteral("&1.Other Diseases"), QStringLiteral("&2. Advised"),
                          QStringLiteral("&3.Physio Therapy"), QStringLiteral("&4. Avoid"),
                          QStringLiteral(" &5. Prescription")};
    // The order here is the order of the pages and must match the captions, which are paired by
    // index: index 0 gives the other diseases, index 4 the medicines.
    const QList<DetailList*> lists{m_otherDetails, m_advised, m_therapy, m_avoid, m_medicines};
    for (int i = 0; i < lists.size(); ++i)
        addDetailList(lists[i], pages.value(i));
}

// The advice groups are those after the first, the things to avoid the first group alone;
// several segments of one group are entered one after another from the segment code.
void PrescriptionScreen::buildMedicinesAdviceAndAvoid(const QStringList& pageCaptions)
{
    using Groups = SegmentRowOptions::Groups;
    m_medicines = new MedicineList(this);
    m_advised = new SegmentList(this, QStringLiteral("ADVISED"), QStringLiteral("Advised"),
                                QStringLiteral("Check4"), 4050,
                                {Groups::AdviceGroups, QStringLiteral("2"), true, true});
    m_avoid = new SegmentList(this, QStringLiteral("AVOID"), QStringLiteral("Avoid"),
                              QStringLiteral("Check2"), 4575, {Groups::AvoidGroup, {}, true});
    // The medicines take the first page here, and there are no default captions: value(i) gives an
    // empty caption where the caller's list is too short.
    const QList<DetailList*> lists{m_medicines, m_advised, m_avoid};
    for (int i = 0; i < lists.size(); ++i)
        addDetailList(lists[i], pageCaptions.value(i));
    // The medicines come last in the stored lines, after the advice and the things to avoid.
    m_saveOrder = {m_advised, m_avoid, m_medicines};
}

// Called once by a derived constructor, after it has made its own boxes. A widget takes only one
// top-level layout, so a screen that arranges itself must not call this too. The order list grows
// along with the grids, so a control added to a grid needs its place in that list as well.
void PrescriptionScreen::layoutControls(const Fields& headerFields, const Fields& visitFields)
{
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    QList<QWidget*> order;

    auto* header = new QGroupBox(this);
    auto* h = new QGridLayout(header);
    QLabel* entryNo = label(QStringLiteral("Entr&y No : #"));
    // The buddy makes the label's shortcut, Alt+Y, put the focus into the number box.
    entryNo->setBuddy(txt_VNo);
    Fields headerRow;
    // Without the type choice the list is only hidden. It stays filled and bound, so
    // voucherPrefix() can still read a type from it.
    if (m_typesChargesAndPictures)
        headerRow << Fields{{QStringLiteral("Voucher Type :"), dbc_VoucherType}};
    else
        dbc_VoucherType->hide();
    headerRow += Fields{{QStringLiteral("Address :"), dbc_Address},
                        {QString(), txt_VNo},
                        {QString(), cmd_GO},
                        {QStringLiteral("Entry Date :"), dtp_Date}} +
                 headerFields;
    // The room of the row goes to the lists of names; the entry number needs room for its
    // digits only.
    const QHash<QWidget*, int> stretch{{dbc_VoucherType, 1}, {dbc_Address, 2}};
    txt_VNo->setFixedWidth(txt_VNo->minimumWidth());
    // Each control takes one column and its label, if it has one, the column before. With the type
    // shown, its label and list take 0 and 1, the address 2 and 3, the entry number 4 and 5, the
    // GO button 6 alone, and the entry date 7 and 8; an extra header field starts at 9.
    int column = 0;
    for (const auto& [text, control] : headerRow) {
        if (control == txt_VNo)
            h->addWidget(entryNo, 0, column++);
        else if (!text.isEmpty())
            h->addWidget(label(text), 0, column++);
        // The column is that of the control, since the label has already moved the count on.
        // Controls not in the hash get 0 and do not grow.
        h->setColumnStretch(column, stretch.value(control));
        h->addWidget(control, 0, column++);
        order << control;
    }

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
    order << txt_PatientID << dbc_Patient << Chk_NewEntry << txt_Age << Cbo_Gender << txt_NICNo
          << txt_Phone << txt_Address;
    // Rows 0 to 4 are taken by the patient. The remarks go to 5 and the extra fields below: with
    // two of them, at 6 and 7, the amounts stand at 8 and the charges at 9.
    int row = 5;
    for (const auto& [text, control] : Fields{{m_remarksLabel, txt_Remarks}} + visitFields) {
        p->addWidget(label(text), row, 0);
        p->addWidget(control, row++, 1, 1, 5);
        order << control;
    }
    p->addWidget(label(QStringLiteral("Paid Amount")), row, 0);
    p->addWidget(txt_Amount, row, 1);
    p->addWidget(label(QStringLiteral("Revisit After")), row, 2);
    p->addWidget(txt_Revisit, row, 3);
    p->addWidget(Chk_Panel, row++, 4, 1, 2);
    order << txt_Amount << txt_Revisit << Chk_Panel;
    if (m_typesChargesAndPictures) {
        p->addWidget(label(QStringLiteral("Phy. Charg. :")), row, 0);
        p->addWidget(txt_PhysioCharges, row, 1);
        p->addWidget(label(QStringLiteral("POP Charg. :")), row, 2);
        p->addWidget(txt_POPCharges, row, 3);
        p->addWidget(label(QStringLiteral("Dress. Charg. :")), row, 4);
        p->addWidget(txt_DressingCharges, row++, 5);
        order << txt_PhysioCharges << txt_POPCharges << txt_DressingCharges;
    } else {
        // Hidden boxes still exist and are still cleared, filled and read by the other methods, so
        // those need no test for null.
        for (QWidget* charge : {txt_PhysioCharges, txt_POPCharges, txt_DressingCharges})
            charge->hide();
    }
    p->setColumnStretch(1, 1);
    p->setColumnStretch(3, 1);
    p->setColumnStretch(5, 1);
    order << chk_AutoPrint << Cbo_PrintStyle;

    // The print choices stand under the last visit, beside the patient's last line, so the
    // patient block is a line shorter and the medicine grid below has that room.
    auto* printChoices = new QHBoxLayout;
    printChoices->addWidget(chk_AutoPrint);
    printChoices->addWidget(Cbo_PrintStyle);
    printChoices->addStretch(1);
    auto* lastVisit = new QVBoxLayout;
    lastVisit->addWidget(Frame9, 1);
    lastVisit->addLayout(printChoices);
    auto* middle = new QHBoxLayout;
    middle->addWidget(patient, 3);
    middle->addLayout(lastVisit, 2);

    auto* screen = new QVBoxLayout(this);
    screen->addWidget(lbl_Caption);
    screen->addWidget(header);
    screen->addLayout(middle);
    screen->addWidget(SSTab1, 1);
    screen->addWidget(m_commandBar);
    screen->addWidget(stb_Message);

    // Enter and Tab follow the screen from top to bottom, the pages' boxes page after page.
    applyFocusOrder(order + pageOrder() + commandOrder());
    resize(1000, 720);
}

// ---- Lists ---------------------------------------------------------------------------------

void PrescriptionScreen::FillCombo()
{
    QStringList styles;
    // One entry for each style in the map, numbered from 1. The map is virtual, which is why this
    // is done here and not in the constructor, where the override of a derived class would not yet
    // be called.
    for (int i = 1; i <= printStyleMap().size(); ++i)
        styles << QStringLiteral("Style %1").arg(i);
    fillPrintStyles(styles);
    const db::Connection db = connection();
    fillHeaderLists({}, {});
    // Starting on the first type gives a screen that takes its prefix from this list a usable
    // prefix at once. An empty list leaves nothing chosen.
    if (dbc_VoucherType->rowCount() > 0)
        dbc_VoucherType->setBoundValue(dbc_VoucherType->rowKey(0));
    fillPatientLists();
    fillDetailLists();
    services::letEventsRun(QEventLoop::AllEvents);
}

// The active addresses and voucher types, and the ones a shown voucher keeps (discontinued
// since, they still belong to it).
void PrescriptionScreen::fillHeaderLists(const QVariant& keptAddress, const QVariant& keptType)
{
    // Remembers that the lists now hold more than the active rows, so showRow() knows to reset
    // them for the next voucher. A null argument matches no row in the queries, so a call with two
    // nulls gives the active rows alone and clears the mark.
    m_listsKeepChoices = !keptAddress.isNull() || !keptType.isNull();
    const db::Connection db = connection();
    dbc_Address->setRows(
        db.execute(QStringLiteral("SELECT AddressID, Address FROM AddressInfo WHERE "
                                  "Discontinue = 0 OR AddressID = ? ORDER BY Address"),
                   {keptAddress}),
        QStringLiteral("Address"), QStringLiteral("AddressID"));
    dbc_VoucherType->setRows(voucherTypes(db, keptType), QStringLiteral("Remarks"),
                             QStringLiteral("VoucherType"));
}

bool PrescriptionScreen::PrerequisiteCheck()
{
    return segmentsAndDosesDefined();
}

void PrescriptionScreen::SetControls(int action)
{
    GridVoucherScreen::SetControls(action);
    const QList<QWidget*> entry{txt_Amount,          txt_Revisit, txt_PhysioCharges, txt_POPCharges,
                                txt_DressingCharges, txt_Remarks, Chk_Panel};
    switch (action) {
    case OpenControls:
    case LockControls:
        dbc_Address->setEnabled(action == OpenControls);
        // The type stays selectable even when the rest is locked. A choice made in Browse mode
        // does not renumber the voucher shown, because voucherTypeChanged() returns early there.
        dbc_VoucherType->setEnabled(true);
        for (QWidget* control : entry)
            control->setEnabled(action == OpenControls);
        break;
    case ClearValues:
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

void PrescriptionScreen::showRow(const db::Recordset& row)
{
    // The order matters in what follows: the header lists must hold the voucher's address and type
    // before these are bound, and the patient's number must be in its box before LoadPatient()
    // reads it.
    dtp_Date->setDate(shownDate(row.value(QStringLiteral("VoucherDate"))));
    const QVariant address = row.value(QStringLiteral("AddressID"));
    const QVariant type = row.value(QStringLiteral("VoucherType"));
    // The lists hold another voucher's discontinued choices no longer than it is shown; this
    // voucher's own are added to the active ones (also when the voucher shown before had the
    // same).
    if (m_listsKeepChoices)
        fillHeaderLists({}, {});
    // Only a value that is set and not listed calls for a refill. If a voucher has the
    // discontinued address 7 and an active type, the lists are filled again with 7 kept and null
    // for the type; the next voucher first drops 7 and then makes its own test.
    const bool addressUnlisted = !address.isNull() && dbc_Address->rowWithKey(address) < 0;
    const bool typeUnlisted = !type.isNull() && dbc_VoucherType->rowWithKey(type) < 0;
    if (addressUnlisted || typeUnlisted)
        fillHeaderLists(addressUnlisted ? address : QVariant(), typeUnlisted ? type : QVariant());
    dbc_Address->setBoundValue(address);
    // Only the number goes into the box. The prefix comes back from voucherPrefix() when the
    // voucher number is put together for a save.
    txt_VNo->setText(numberPart(row.text(QStringLiteral("VoucherNo"))));
    dbc_VoucherType->setBoundValue(type);
    txt_Amount->setText(shownValue(row.value(QStringLiteral("Amount"))));
    txt_Revisit->setText(shownValue(row.value(QStringLiteral("Revisit"))));
    Chk_Panel->setChecked(row.value(QStringLiteral("PanelCase")).toInt() != 0);
    txt_PhysioCharges->setText(shownValue(row.value(QStringLiteral("PhysioCharges"))));
    txt_POPCharges->setText(shownValue(row.value(QStringLiteral("POPCharges"))));
    txt_DressingCharges->setText(shownValue(row.value(QStringLiteral("DressingCharges"))));
    txt_Remarks->setText(row.text(QStringLiteral("Remarks")));
    txt_PatientID->setText(shownValue(row.value(QStringLiteral("PatientID"))));
    LoadPatient(db::numericValue(txt_PatientID->text()));
    showDetails(row);
    showPictures(row);
}

void PrescriptionScreen::selectVouchersOfPrefix()
{
    // The condition text depends on the database engine, while the prefix is bound as a parameter
    // and not written into the SQL.
    m_nav.BaseSQL = QStringLiteral("SELECT * FROM Voucher WHERE ") +
                    numbering::voucherPrefixCondition(connection().engine());
    m_nav.BaseParams = {voucherPrefix()};
}

// A null date is shown as today's date from the settings, so the date box always gets a date;
// saving such a voucher then stores the date shown.
QDate PrescriptionScreen::shownDate(const QVariant& value) const
{
    return value.isNull() ? settings().today : db::toDate(value);
}

QList<GridVoucherScreen::CarriedField> PrescriptionScreen::carriedFields() const
{
    return {{QStringLiteral("Remarks"), txt_Remarks}};
}

// ---- Entry -----------------------------------------------------------------------------------

void PrescriptionScreen::prepareNewEntry()
{
    // This is the proposed number for a patient not yet registered; choosing a known patient
    // replaces it.
    txt_PatientID->setText(db::plainNumber(NextPatientID()));
    // The voucher number is read from its box, so that box must be filled before this method runs.
    // With the number 12 the remarks become the given text followed by "12".
    if (!m_newRemarks.isEmpty())
        txt_Remarks->setText(m_newRemarks + db::plainNumber(db::numericValue(txt_VNo->text())));
}

QWidget* PrescriptionScreen::firstEditControl() const
{
    return dbc_Patient;
}

// Changing the type during an entry numbers the voucher under the new type.
void PrescriptionScreen::voucherTypeChanged()
{
    // In Browse mode the number belongs to a stored voucher and must stay as it is. Text that
    // matches no type gives no prefix to number under, so it is passed over too.
    if (m_mode == Browse || !isActive(dbc_VoucherType) || !dbc_VoucherType->hasChosenRow())
        return;
    txt_VNo->setText(db::plainNumber(NextVoucherNo()));
}

// ---- Saving ----------------------------------------------------------------------------------

bool PrescriptionScreen::ValidateEntry()
{
    // The checks stop at the first refusal, which names the control to correct. The prefix comes
    // first because the voucher number means nothing without it.
    if (voucherPrefix().isEmpty())
        return refuse(QStringLiteral("Please Select The Voucher Type"), dbc_VoucherType);
    if (m_contactRequired && !dbc_Address->hasChosenRow())
        return refuse(QStringLiteral("Please Select The Hospital Address"), dbc_Address);
    if (db::numericValue(txt_VNo->text()) <= 0)
        return refuse(QStringLiteral("Invalid or Missing V.No."), txt_VNo);
    // Screens that do not require the contact details use the patient block's own check in place
    // of the fuller one.
    if (!(m_contactRequired ? validatePatient() : m_patient->validate()))
        return false;
    // A new voucher names a registered patient unless the patient is new.
    return m_mode != New || Chk_NewEntry->isChecked() || patientOnRecord();
}

bool PrescriptionScreen::ValidateUpdate()
{
    // ValidateEntry() asks for a registered patient only in New mode. This adds the same demand
    // for a stored voucher, whatever the "New Entry" box says.
    return ValidateEntry() && patientOnRecord();
}

QStringList PrescriptionScreen::voucherColumns() const
{
    return {QStringLiteral("VoucherDate"),     QStringLiteral("VoucherNo"),
            QStringLiteral("VoucherType"),     QStringLiteral("AddressID"),
            QStringLiteral("PatientID"),       QStringLiteral("Amount"),
            QStringLiteral("Revisit"),         QStringLiteral("PanelCase"),
            QStringLiteral("PhysioCharges"),   QStringLiteral("POPCharges"),
            QStringLiteral("DressingCharges"), QStringLiteral("Remarks")};
}

store::VoucherRow PrescriptionScreen::voucherRow() const
{
    // The voucher number and the patient are left out here, because both are settled only during
    // the save; SaveUpdate() shows them being filled in. Derived screens start from this row and
    // add their own fields.
    store::VoucherRow row;
    row.VoucherDate = dtp_Date->date();
    row.VoucherType = voucherPrefix().trimmed();
    row.AddressID = qint64(db::numericValue(dbc_Address->boundValue().toString()));
    row.Amount = db::numericValue(txt_Amount->text());
    row.Revisit = db::numericValue(txt_Revisit->text());
    row.PanelCase = Chk_Panel->isChecked() ? 1 : 0;
    row.PhysioCharges = db::numericValue(txt_PhysioCharges->text());
    row.POPCharges = db::numericValue(txt_POPCharges->text());
    row.DressingCharges = db::numericValue(txt_DressingCharges->text());
    row.Remarks = freeText(txt_Remarks->text());
    // The letterhead doctor.
    row.DoctorID = 1;
    return row;
}

void PrescriptionScreen::SaveNew()
{
    if (!ValidateEntry())
        return;
    // DoctorID is written only for a new voucher: voucherColumns() does not name it, so an update
    // leaves the stored doctor alone. The callbacks work on the connection handed to them, so that
    // details, pictures and patient belong to the same save as the voucher.
    const bool saved = saveNewVoucher(
        voucherRow(), voucherColumns() << QStringLiteral("DoctorID"),
        [this](const db::Connection& db, qint32 key) {
            saveDetails(db, key);
            writePictures(db, key, false);
        },
        [this](const db::Connection& db) { return writePatient(db); },
        m_patient->Chk_NewEntry->isChecked());
    if (saved)
        autoPrintAfterSave();
}

void PrescriptionScreen::SaveUpdate()
{
    if (!ValidateUpdate())
        return;
    // Key and stored number are taken from the current record before the save begins, so the
    // callback does not depend on where the navigation stands by then.
    const qint32 key = m_nav.CurrentID;
    // The number passes through numericValue() and plainNumber(), so it is compared in its plain
    // form and not as typed.
    const QString typed =
        voucherPrefix().trimmed() + '-' + db::plainNumber(db::numericValue(txt_VNo->text()));
    const QString stored = m_nav.Rs.text(QStringLiteral("VoucherNo"));
    // Declared outside the callback, which fills it by reference, because the number finally used
    // is needed again after the save.
    QString voucherNo;
    const bool saved = saveStoredRecord(key, [&](const db::Connection& db) {
        // A voucher moved to another type is numbered under it like a new one. The number
        // before the patient: every save takes them in this order.
        voucherNo = typed.compare(stored, Qt::CaseInsensitive) == 0
                        ? typed
                        : freeVoucherNo(db, db::numericValue(txt_VNo->text()));
        store::VoucherRow row = voucherRow();
        row.VoucherNo = voucherNo;
        // The patient is written first and hands back the number the voucher row has to carry.
        row.PatientID = writePatient(db);
        // Only the columns named are updated. Fields that voucherRow() sets but a screen does not
        // list, such as its charges, keep their stored values.
        store::updateVoucher(db, key, row, voucherColumns());
        replaceDetails(db, key);
        writePictures(db, key, true);
    });
    if (!saved)
        return;
    // Both numbers are passed because they can differ: a voucher moved to another type gets
    // whatever freeVoucherNo() returns, which need not be the number in the box.
    tellSavedNumber(typed, voucherNo);
    autoPrintAfterSave();
}

// ---- Printing --------------------------------------------------------------------------------

PrescriptionPrintRequest PrescriptionScreen::printRequest() const
{
    // The request gathers the choices on the screen at the moment of printing: style, criteria
    // line and Auto Print. The query comes from the virtual printQuery(), so a layout with its own
    // designs can supply its own columns.
    PrescriptionPrintRequest request{printStyleIndex(),
                                     prescriptionCriteriaLine(*dbc_Patient, dtp_Date->date()),
                                     chk_AutoPrint->isChecked()};
    request.mainQuery = printQuery();
    return request;
}

void PrescriptionScreen::PrintVoucher()
{
    // Prints the record the navigation stands on, by its key, so the voucher itself is read from
    // the database and not from the boxes.
    printPrescription(connection(), m_nav.CurrentID, printStyleMap(), printRequest());
}

void PrescriptionScreen::PrintHistory()
{
    // The history goes by the patient number in the box, not by the current voucher, and takes the
    // same request as a single print.
    printPatientHistory(connection(), qint64(db::numericValue(txt_PatientID->text())),
                        printRequest());
}

} // namespace vouchers
