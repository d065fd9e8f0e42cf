/*
 * Runs the screen that shows and edits one patient at a time, together with the folder opening
 * behind its blue label. The constructor creates the widgets, places them and connects them, in
 * that order. PatientBlock holds the patient fields: rows are shown through it, then validated and
 * read back from it for a save. m_nav.CurrentID names the record that updates, the existence check
 * and the new picture folder use. Writes are handed as functions to helpers of the base class, and
 * what follows depends on the result they return.
 */
#include "patientsinfo.h"

#include "core/screenenvironment.h"
#include "core/services/formservices.h"
#include "core/services/numbering.h"
#include "platform/db/values.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/numerickeyfilter.h"
#include "platform/ui/taborder.h"
#include "vouchers/common/keyhook.h"
#include "vouchers/common/patientblock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace registers {

using core::screens::focusIfEnabled;
using core::screens::guarded;
using vouchers::refuse;

namespace {

const QString kKey = QStringLiteral("PatientID");

// The labels start as children of the screen; adding one to a group box's layout makes that box
// its parent.
QLabel* fieldLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// The patient a typed number names: a whole number in the key's range, or none (0).
qint32 typedPatientNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!ui::readsAsNumber(trimmed))
        return 0;
    const double number = trimmed.toDouble();
    // The range test has to come before the cast, since converting a double outside the target's
    // range is undefined. 12.5 differs from its floor 12 and gives 0; 3000000000 is above
    // 2147483647 and gives 0; 57 passes and is returned.
    if (number != std::floor(number) || number < 1 || number > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(number);
}

// Returns a reference to one static object, so what setFolderOpener() assigns is what openFolder()
// later finds. It starts as an empty function, which tests false and leaves the work to the
// desktop.
FolderOpener& folderOpener()
{
    static FolderOpener opener;
    return opener;
}

} // namespace

// ---- Opening a folder ------------------------------------------------------------------------

void openFolder(const QString& path)
{
    if (folderOpener())
        folderOpener()(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setFolderOpener(FolderOpener opener)
{
    folderOpener() = std::move(opener);
}

// A click counts on release, and only for the left button with the pointer still inside the label.
// Pressing and then dragging off before letting go therefore emits nothing.
void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    // This runs after the directly connected slots, so such a slot must not delete the label.
    QLabel::mouseReleaseEvent(event);
}

// ---- Building --------------------------------------------------------------------------------

PatientRegister::PatientRegister(QWidget* parent)
    : vouchers::RecordScreen(QStringLiteral("PatientsInfo"), kKey, parent)
{
    setObjectName(QStringLiteral("frm_PatientsInfo"));
    setWindowTitle(QStringLiteral(" Patients Entry Information"));
    // The three steps depend on each other: layoutControls() and connectControls() use pointers
    // that are null until buildControls() has set them.
    buildControls();
    layoutControls();
    connectControls();
}

PatientRegister::~PatientRegister() = default;

void PatientRegister::buildControls()
{
    lbl_Caption = fieldLabel(this, "lbl_Caption", QStringLiteral("Patients Entry Information"));
    const QFont heading(QStringLiteral("Arial"), 15, QFont::Bold);
    lbl_Caption->setFont(heading);
    lbl_Caption->setStyleSheet(QStringLiteral("color: rgb(13, 29, 66)"));
    Label1 = new ClickLabel(QStringLiteral("Click To Browse Reports"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(heading);
    Label1->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255)"));
    Label1->setCursor(Qt::PointingHandCursor);

    // The block is given a function instead of an open connection, so it can ask for one when it
    // has to reach the database.
    m_patient = new vouchers::PatientBlock(this, [this] { return connection(); });
    // The register registers every patient it saves: it has no "New Entry".
    m_patient->Chk_NewEntry->hide();
    QFont fieldFont = font();
    fieldFont.setPointSize(12);
    fieldFont.setBold(true);
    // The list type is spelled out because the fields are of different widget classes, and a bare
    // braced list would give the loop no common type.
    for (QWidget* field : std::initializer_list<QWidget*>{
             m_patient->txt_PatientID, m_patient->dbc_Patient, m_patient->txt_Age,
             m_patient->Cbo_Gender, m_patient->txt_Phone, m_patient->txt_NICNo,
             m_patient->txt_Address})
        field->setFont(fieldFont);

    Cbo_PrintStyle = new QComboBox(this);
    Cbo_PrintStyle->setObjectName(QStringLiteral("Cbo_PrintStyle"));
    Cbo_PrintStyle->addItems({QStringLiteral("Style-1"), QStringLiteral("Style-2")});
    chk_AutoPrint = new QCheckBox(QStringLiteral("Auto Print"), this);
    chk_AutoPrint->setObjectName(QStringLiteral("chk_AutoPrint"));
}

void PatientRegister::layoutControls()
{
    auto* top = new QHBoxLayout;
    top->addWidget(lbl_Caption);
    top->addStretch(1);
    top->addWidget(Label1);

    auto* patient = new QGroupBox(this);
    auto* p = new QGridLayout(patient);
    // One label heads two boxes. It spans the columns of both, and the run of blanks inside its
    // text moves the second caption towards the name box, so a change of wording or font shifts
    // that caption.
    p->addWidget(
        fieldLabel(this, "Label22", QStringLiteral("Patient ID :            Patient Name :")), 0, 0,
        1, 4);
    p->addWidget(fieldLabel(this, "Label11", QStringLiteral("Age :")), 0, 4);
    p->addWidget(fieldLabel(this, "Label7", QStringLiteral("Gender :")), 0, 5);
    p->addWidget(m_patient->txt_PatientID, 1, 0);
    p->addWidget(m_patient->dbc_Patient, 1, 1, 1, 3);
    p->addWidget(m_patient->txt_Age, 1, 4);
    p->addWidget(m_patient->Cbo_Gender, 1, 5);
    p->addWidget(fieldLabel(this, "Label13", QStringLiteral("Phone No. :")), 2, 0);
    p->addWidget(fieldLabel(this, "Label12", QStringLiteral("N.I.C. No. :")), 2, 3);
    p->addWidget(m_patient->txt_Phone, 3, 0, 1, 3);
    p->addWidget(m_patient->txt_NICNo, 3, 3, 1, 3);
    p->addWidget(fieldLabel(this, "Label14", QStringLiteral("Address :")), 4, 0);
    p->addWidget(m_patient->txt_Address, 5, 0, 1, 6);
    p->addWidget(Cbo_PrintStyle, 6, 4);
    p->addWidget(chk_AutoPrint, 6, 5);
    // Spare width goes to column 2, which the name, telephone and address boxes span. They grow
    // with the window, while age and gender, in columns 4 and 5, get no share of it.
    p->setColumnStretch(2, 1);

    // Search stands before Print on this screen.
    if (auto* bar = qobject_cast<QBoxLayout*>(m_commandBar->layout())) {
        // Search is taken out first, so that Print's index is looked up in the bar as it then
        // stands. With Print at 5 and Search at 6, Search goes in at 5 and Print moves to 6.
        // Removing a widget from a layout does not delete it.
        bar->removeWidget(cmd_Search);
        bar->insertWidget(bar->indexOf(cmd_Print), cmd_Search);
    }
    auto* buttons = new QGroupBox(this);
    auto* b = new QHBoxLayout(buttons);
    b->addWidget(m_commandBar);

    auto* screen = new QVBoxLayout(this);
    screen->addLayout(top);
    screen->addWidget(patient, 1);
    screen->addWidget(buttons);
    screen->addWidget(stb_Message);

    // The telephone box comes before the identity-card box to its right.
    const QList<QWidget*> order{m_patient->txt_PatientID,
                                m_patient->dbc_Patient,
                                m_patient->txt_Age,
                                m_patient->Cbo_Gender,
                                m_patient->txt_Phone,
                                m_patient->txt_NICNo,
                                m_patient->txt_Address,
                                chk_AutoPrint,
                                Cbo_PrintStyle,
                                cmd_First,
                                cmd_Previous,
                                cmd_Next,
                                cmd_Last,
                                cmd_New,
                                cmd_Edit,
                                cmd_Delete,
                                cmd_Search,
                                cmd_Print,
                                cmd_Close};
    // The tab order follows this list and not the grid: Auto Print comes before the print style,
    // although it stands to its right.
    ui::setTabOrder(order);
    resize(618, 385);
}

void PatientRegister::connectControls()
{
    // The screen prints nothing; its print controls are held while the button acts.
    on(cmd_Print, &QPushButton::clicked, [this] {
        BusyControls busy(this, {cmd_Print, chk_AutoPrint});
    });
    on(Label1, &ClickLabel::clicked, [this] { browseFolder(); });
    // Esc is the Close (Cancel) button's.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut works only while the focus is on this screen or one of its children, so Esc
    // pressed in another window does not close it.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // click() does nothing on a disabled button, so Esc is open exactly when the button is.
    connect(escape, &QShortcut::activated, cmd_Close, &QPushButton::click);
    vouchers::KeyHook::install(m_patient->txt_PatientID, [this](QKeyEvent* key) {
        if (!vouchers::isEnter(key))
            return false;
        guarded([this] { jumpToNumber(); });
        return true;
    });
}

// ---- Buttons and controls --------------------------------------------------------------------

int PatientRegister::SetButtons(int newMode, double recordCount)
{
    // The base class goes first, so that the Search settings below are the ones that stand. They
    // test the mode asked for, not the one returned, and in a mode other than Browse, Edit or New
    // they leave Search as the base class set it.
    const int mode = RecordScreen::SetButtons(newMode, recordCount);
    // Search does nothing on this screen; it is open in Browse only.
    if (newMode == core::screens::Browse) {
        setEnabledUnlessHeld(cmd_Search, true);
        // The ampersand makes Alt+H the button's shortcut key.
        cmd_Search->setText(QStringLiteral("Searc&h"));
    } else if (newMode == core::screens::Edit || newMode == core::screens::New) {
        setEnabledUnlessHeld(cmd_Search, false);
    }
    return mode;
}

void PatientRegister::SetControls(int action)
{
    switch (action) {
    case core::screens::OpenControls:
    case core::screens::LockControls: {
        // Opening and locking share one branch with opposite states: the patient fields follow
        // this flag, while the number box, Auto Print and the print style follow its reverse.
        const bool open = action == core::screens::OpenControls;
        // This must precede the line for the number box, which belongs to the same block and needs
        // the opposite state.
        m_patient->setOpen(open);
        // The number box is for the jump: open in Browse only.
        m_patient->txt_PatientID->setEnabled(!open);
        setEnabledUnlessHeld(chk_AutoPrint, !open);
        Cbo_PrintStyle->setEnabled(!open);
        break;
    }
    case core::screens::ClearValues:
        m_patient->clear();
        // Clearing puts the style back to Style-1, the first item added. Auto Print is left alone
        // and keeps the user's choice from one record to the next.
        Cbo_PrintStyle->setCurrentIndex(0);
        break;
    default:
        break;
    }
}

// The name is the first field to fill in, as the number box is locked during entry.
QWidget* PatientRegister::firstNewControl() const
{
    return m_patient->dbc_Patient;
}

QWidget* PatientRegister::firstEditControl() const
{
    return m_patient->dbc_Patient;
}

// ---- Loading and showing ---------------------------------------------------------------------

void PatientRegister::SetBaseQuery()
{
    // The trailing blank keeps the table name apart from any clause added after it.
    m_nav.BaseSQL = QStringLiteral("SELECT     PatientID, PatientName, Age, Gender, NICNo, "
                                   "PhoneNo, Address, LoginID, EntryDateTime, HostName"
                                   " FROM PatientsInfo ");
    // The query has no placeholders, so no parameter may remain from an earlier one.
    m_nav.BaseParams.clear();
}

void PatientRegister::InitialLoad()
{
    RecordScreen::InitialLoad();
    // The configured value is applied at loading only; SetControls() enables or disables the box
    // but does not change its tick.
    chk_AutoPrint->setChecked(core::screens::settings().autoPrint);
}

void PatientRegister::FillCombo()
{
    m_patient->fillLists();
}

void PatientRegister::showRow(const db::Recordset& row)
{
    m_patient->showRow(row);
}

void PatientRegister::showNextNumber()
{
    m_patient->txt_PatientID->setText(QString::number(numbering::nextPatientId(connection())));
}

// ---- Finding a patient -----------------------------------------------------------------------

void PatientRegister::jumpToNumber()
{
    // An empty box has its own message and returns at once, without a query or a change of focus
    // to New.
    if (m_patient->txt_PatientID->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("Invalid or Missing Patient ID..."), m_patient->txt_PatientID);
        return;
    }
    // Text that names no patient comes back as 0. The test for a number above 0 then stops the
    // expression before the query, so 12.5 is refused without asking the database, while 57 is
    // looked up first and navigated to only if its row exists.
    const qint32 number = typedPatientNumber(m_patient->txt_PatientID->text());
    const bool found =
        number > 0 &&
        !connection()
             .execute(QStringLiteral("SELECT PatientID FROM PatientsInfo WHERE PatientID = ?"),
                      {number})
             .isEmpty();
    if (found)
        Navigate(number);
    else
        refuse(QStringLiteral("Sorry... No Data Not Found Against This PatientID..."),
               m_patient->txt_PatientID);
    // Reached after a successful jump and after a refused number alike; only the empty box returns
    // earlier.
    focusIfEnabled(cmd_New);
}

// ---- Validation and saves --------------------------------------------------------------------

bool PatientRegister::ValidateEntry()
{
    return m_patient->validate();
}

bool PatientRegister::ValidateUpdate()
{
    // The fields are checked first, so a faulty entry is refused without a query.
    if (!ValidateEntry())
        return false;
    // COUNT yields one row even when nothing matches, so the value can be read without testing for
    // an empty result.
    const db::Recordset count = connection().execute(
        QStringLiteral("SELECT COUNT(*) AS RecCount FROM PatientsInfo WHERE PatientID = ?"),
        {m_nav.CurrentID});
    if (count.value(QStringLiteral("RecCount")).toLongLong() > 0)
        return true;
    // Deleted meanwhile, on another workstation.
    tellRecordGone();
    focusIfEnabled(m_patient->txt_PatientID);
    return false;
}

void PatientRegister::SaveNew()
{
    if (!ValidateEntry())
        return;
    // The fields are read once, before the write begins, and the function below uses this copy by
    // reference.
    const patientstore::PatientRow row = m_patient->row();
    // The user's code goes with an insert only; updatePatient() is not given one.
    const int user = core::screens::environment().userCode();
    if (saveNewRecord(
            [&](const db::Connection& db) { return patientstore::insertPatient(db, row, user); }))
        patientSaved();
}

void PatientRegister::SaveUpdate()
{
    if (!ValidateUpdate())
        return;
    // The key is copied before the save, so the helper and the update inside it name the same
    // patient even if the navigator's current record changes meanwhile.
    const qint32 key = m_nav.CurrentID;
    const patientstore::PatientRow row = m_patient->row();
    if (saveStoredRecord(
            key, [&](const db::Connection& db) { patientstore::updatePatient(db, key, row); }))
        patientSaved();
}

// Call this only after a save helper has returned true: it takes the number from m_nav.CurrentID,
// which for a new patient must already be the number just given.
void PatientRegister::patientSaved()
{
    // A folder that cannot be made is told and leaves the save as it is.
    services::CreatePatientImageFolder(m_nav.CurrentID);
}

// ValidateUpdate() calls this too, so a vanished patient is reported there in the same words.
void PatientRegister::tellRecordGone()
{
    ui::showMessage(QStringLiteral("Invalid Patient ID..."), ui::Buttons::Ok, ui::Icon::Information,
                    QStringLiteral("Repetation Discouraged"));
}

// ---- Delete ----------------------------------------------------------------------------------

bool PatientRegister::deleteStoredRecord(qint32 key)
{
    // Carries the voucher count's answer out of the function below, so that the message can wait
    // until the write is over.
    bool used = false;
    if (!writeStoredRecord(key, [&](const db::Connection& db) {
            used = db.execute(QStringLiteral("SELECT COUNT(*) AS RecCount FROM Voucher "
                                             "WHERE PatientID = ?"),
                              {key})
                       .value(QStringLiteral("RecCount"))
                       .toLongLong() > 0;
            // The count and the delete use the same connection, and the count must come first.
            // With two vouchers RecCount is 2, the delete is skipped and the function still ends
            // normally; with none it is 0 and the row is deleted.
            if (!used)
                db.execute(QStringLiteral("DELETE FROM PatientsInfo WHERE PatientID = ?"), {key});
        }))
        return false;
    // Told once the transaction has ended; the screen moves on in both cases.
    if (used)
        ui::showMessage(QStringLiteral("This Patient ID is used in Hospital Vouchers..."),
                        ui::Buttons::Ok, ui::Icon::Information);
    // True means that the write step ran through, not that the patient is gone: it is also
    // returned when vouchers kept the row. False comes only from a failed writeStoredRecord().
    return true;
}

// ---- Picture folder --------------------------------------------------------------------------

void PatientRegister::browseFolder()
{
    // The number comes from the box, not from the current record, so a number typed in Browse
    // opens its folder even before Enter is pressed.
    const double shown = db::numericValue(m_patient->txt_PatientID->text());
    // Checked before the cast for the same reason as in typedPatientNumber(), but a value out of
    // range becomes 0 instead of being refused, and a fraction is cut: -3 gives 0 and 12.9 gives
    // 12.
    const bool inRange = shown >= 0 && shown <= std::numeric_limits<qint32>::max();
    openFolder(services::patientImageFolder(inRange ? qint32(shown) : 0));
}

} // namespace registers
