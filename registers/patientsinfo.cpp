#include "patientsinfo.h"

#include "core/services/formservices.h"
#include "core/services/lookups.h"
#include "core/services/numbering.h"
#include "core/services/searchlists.h"
#include "platform/db/values.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/numerickeyfilter.h"
#include "vouchers/common/environment.h"
#include "vouchers/common/keyhook.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>
#include <limits>

namespace registers {

using vouchers::focusIfEnabled;
using vouchers::guarded;
using vouchers::refuse;

// ---- Opening a folder ------------------------------------------------------------------------

namespace {

FolderOpener& folderOpener()
{
    static FolderOpener opener;
    return opener;
}

const QString kKey = QStringLiteral("PatientID");

QLineEdit* textBox(QWidget* parent, const char* name, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(maxLength);
    return box;
}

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
    if (number != std::floor(number) || number < 1 || number > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(number);
}

} // namespace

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

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}

// ---- Building --------------------------------------------------------------------------------

PatientRegister::PatientRegister(QWidget* parent)
    : vouchers::RecordScreen(QStringLiteral("PatientsInfo"), kKey, parent)
{
    setObjectName(QStringLiteral("frm_PatientsInfo"));
    setWindowTitle(QStringLiteral(" Patients Entry Information"));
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

    txt_PatientID = textBox(this, "txt_PatientID", 12);
    dbc_Patient = new ui::DataCombo(this);
    dbc_Patient->setObjectName(QStringLiteral("dbc_Patient"));
    // PatientName holds no more.
    dbc_Patient->lineEdit()->setMaxLength(patientstore::kNameLength);
    m_names =
        std::make_unique<services::PatientPickList>(dbc_Patient, [this] { return connection(); });
    txt_Age = textBox(this, "txt_Age", 10);
    ui::NumericKeyFilter::install(txt_Age);
    Cbo_Gender = new QComboBox(this);
    Cbo_Gender->setObjectName(QStringLiteral("Cbo_Gender"));
    txt_Phone = textBox(this, "txt_Phone", 30);
    txt_NICNo = textBox(this, "txt_NICNo", 30);
    txt_Address = textBox(this, "txt_Address", 150);
    QFont fieldFont = font();
    fieldFont.setPointSize(12);
    fieldFont.setBold(true);
    for (QWidget* field : std::initializer_list<QWidget*>{
             txt_PatientID, dbc_Patient, txt_Age, Cbo_Gender, txt_Phone, txt_NICNo, txt_Address})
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
    p->addWidget(
        fieldLabel(this, "Label22", QStringLiteral("Patient ID :            Patient Name :")), 0, 0,
        1, 4);
    p->addWidget(fieldLabel(this, "Label11", QStringLiteral("Age :")), 0, 4);
    p->addWidget(fieldLabel(this, "Label7", QStringLiteral("Gender :")), 0, 5);
    p->addWidget(txt_PatientID, 1, 0);
    p->addWidget(dbc_Patient, 1, 1, 1, 3);
    p->addWidget(txt_Age, 1, 4);
    p->addWidget(Cbo_Gender, 1, 5);
    p->addWidget(fieldLabel(this, "Label13", QStringLiteral("Phone No. :")), 2, 0);
    p->addWidget(fieldLabel(this, "Label12", QStringLiteral("N.I.C. No. :")), 2, 3);
    p->addWidget(txt_Phone, 3, 0, 1, 3);
    p->addWidget(txt_NICNo, 3, 3, 1, 3);
    p->addWidget(fieldLabel(this, "Label14", QStringLiteral("Address :")), 4, 0);
    p->addWidget(txt_Address, 5, 0, 1, 6);
    p->addWidget(Cbo_PrintStyle, 6, 4);
    p->addWidget(chk_AutoPrint, 6, 5);
    p->setColumnStretch(2, 1);

    auto* buttons = new QGroupBox(this);
    auto* b = new QHBoxLayout(buttons);
    b->addWidget(m_commandBar);

    auto* screen = new QVBoxLayout(this);
    screen->addLayout(top);
    screen->addWidget(patient, 1);
    screen->addWidget(buttons);
    screen->addWidget(stb_Message);

    // The telephone box comes before the identity-card box to its right.
    const QList<QWidget*> order{
        txt_PatientID, dbc_Patient,    txt_Age,    Cbo_Gender,   txt_Phone, txt_NICNo, txt_Address,
        chk_AutoPrint, Cbo_PrintStyle, cmd_First,  cmd_Previous, cmd_Next,  cmd_Last,  cmd_New,
        cmd_Edit,      cmd_Delete,     cmd_Search, cmd_Print,    cmd_Close};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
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
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, cmd_Close, &QPushButton::click);
    vouchers::KeyHook::install(txt_PatientID, [this](QKeyEvent* key) {
        if (!vouchers::isEnter(key))
            return false;
        guarded([this] { jumpToNumber(); });
        return true;
    });
    connect(dbc_Patient, &ui::DataCombo::keyDown, this,
            [this](ui::KeyArgs& key) { guarded([&] { patientKeyDown(key.key, key.handled); }); });
}

// ---- Buttons and controls --------------------------------------------------------------------

int PatientRegister::SetButtons(int newMode, double recordCount)
{
    const int mode = RecordScreen::SetButtons(newMode, recordCount);
    // Search does nothing on this screen; it is open in Browse only.
    if (newMode == vouchers::Browse) {
        setEnabledUnlessHeld(cmd_Search, true);
        cmd_Search->setText(QStringLiteral("Searc&h"));
    } else if (newMode == vouchers::Edit || newMode == vouchers::New) {
        setEnabledUnlessHeld(cmd_Search, false);
    }
    return mode;
}

void PatientRegister::SetControls(int action)
{
    const QList<QWidget*> fields{dbc_Patient, txt_Age,   Cbo_Gender,
                                 txt_NICNo,   txt_Phone, txt_Address};
    switch (action) {
    case vouchers::OpenControls:
    case vouchers::LockControls: {
        const bool open = action == vouchers::OpenControls;
        txt_PatientID->setEnabled(!open);
        for (QWidget* field : fields)
            field->setEnabled(open);
        setEnabledUnlessHeld(chk_AutoPrint, !open);
        Cbo_PrintStyle->setEnabled(!open);
        break;
    }
    case vouchers::ClearValues:
        for (QLineEdit* box : {txt_PatientID, txt_Age, txt_NICNo, txt_Phone, txt_Address})
            box->clear();
        dbc_Patient->setText(QString());
        Cbo_Gender->setCurrentIndex(0);
        Cbo_PrintStyle->setCurrentIndex(0);
        break;
    default:
        break;
    }
}

QWidget* PatientRegister::firstNewControl() const
{
    return dbc_Patient;
}

QWidget* PatientRegister::firstEditControl() const
{
    return dbc_Patient;
}

// ---- Loading and showing ---------------------------------------------------------------------

void PatientRegister::SetBaseQuery()
{
    m_nav.BaseSQL = QStringLiteral("SELECT     PatientID, PatientName, Age, Gender, NICNo, "
                                   "PhoneNo, Address, LoginID, EntryDateTime, HostName"
                                   " FROM PatientsInfo ");
    m_nav.BaseParams.clear();
}

void PatientRegister::InitialLoad()
{
    RecordScreen::InitialLoad();
    chk_AutoPrint->setChecked(vouchers::settings().autoPrint);
}

void PatientRegister::FillCombo()
{
    Cbo_Gender->clear();
    Cbo_Gender->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
    // The name list fills itself as the user types; it only supplies names here.
    m_names->clear();
}

void PatientRegister::showRow(const db::Recordset& row)
{
    txt_PatientID->setText(vouchers::shownValue(row.value(kKey)));
    m_names->choose(row.integer(kKey));
    dbc_Patient->setText(row.text(QStringLiteral("PatientName")));
    txt_Age->setText(vouchers::shownValue(row.value(QStringLiteral("Age"))));
    // A Null gender shows "Male".
    Cbo_Gender->setCurrentIndex(row.value(QStringLiteral("Gender")).toInt() == 1 ? 1 : 0);
    txt_NICNo->setText(row.text(QStringLiteral("NICNo")));
    txt_Phone->setText(row.text(QStringLiteral("PhoneNo")));
    txt_Address->setText(row.text(QStringLiteral("Address")));
}

void PatientRegister::showNextNumber()
{
    txt_PatientID->setText(QString::number(numbering::nextPatientId(connection())));
}

// ---- Finding a patient -----------------------------------------------------------------------

void PatientRegister::jumpToNumber()
{
    if (txt_PatientID->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("Invalid or Missing Patient ID..."), txt_PatientID);
        return;
    }
    const qint32 number = typedPatientNumber(txt_PatientID->text());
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
               txt_PatientID);
    focusIfEnabled(cmd_New);
}

void PatientRegister::patientKeyDown(int key, bool& handled)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_F1 || (enter && dbc_Patient->text().trimmed().isEmpty())) {
        // Only the name is taken: the number and the other fields stay those of the entry.
        const QVariant chosen = services::SearchPatients(connection(), this);
        if (chosen.isValid())
            m_names->choose(chosen.toLongLong());
        handled = key == Qt::Key_F1;
    } else if (key == Qt::Key_Escape) {
        focusIfEnabled(dbc_Patient);
        QCoreApplication::processEvents();
    }
}

// ---- Validation and saves --------------------------------------------------------------------

bool PatientRegister::ValidateEntry()
{
    if (db::numericValue(txt_PatientID->text()) <= 0)
        return refuse(QStringLiteral("Invalid or Missing Patient ID"), txt_PatientID);
    if (dbc_Patient->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Patient Name is missing..."), dbc_Patient);
    if (db::numericValue(txt_Age->text()) <= 0)
        return refuse(QStringLiteral("Invalid or Missing Age"), txt_Age);
    return true;
}

bool PatientRegister::ValidateUpdate()
{
    if (!ValidateEntry())
        return false;
    const db::Recordset count = connection().execute(
        QStringLiteral("SELECT COUNT(*) AS RecCount FROM PatientsInfo WHERE PatientID = ?"),
        {m_nav.CurrentID});
    if (count.value(QStringLiteral("RecCount")).toLongLong() > 0)
        return true;
    return refuse(QStringLiteral("Invalid Patient ID..."), txt_PatientID, ui::Icon::Information,
                  QStringLiteral("Repetation Discouraged"));
}

patientstore::PatientRow PatientRegister::patientRow() const
{
    return {.name = dbc_Patient->text(),
            .age = db::numericValue(txt_Age->text()),
            .genderIndex = Cbo_Gender->currentIndex(),
            .nicNo = txt_NICNo->text(),
            .phoneNo = txt_Phone->text(),
            .address = txt_Address->text()};
}

void PatientRegister::SaveNew()
{
    if (!ValidateEntry())
        return;
    int saved = 0;
    const patientstore::PatientRow row = patientRow();
    const int user = vouchers::environment().userCode();
    if (writeInTransaction(
            [&](const db::Connection& db) { saved = patientstore::insertPatient(db, row, user); }))
        finishPatientSave(saved);
}

void PatientRegister::SaveUpdate()
{
    if (!ValidateUpdate())
        return;
    const qint32 key = m_nav.CurrentID;
    const patientstore::PatientRow row = patientRow();
    if (writeStoredRecord(
            key, [&](const db::Connection& db) { patientstore::updatePatient(db, key, row); }))
        finishPatientSave(key);
}

void PatientRegister::finishPatientSave(qint32 patientId)
{
    finishSave(patientId);
    // A folder that cannot be made is told and leaves the save as it is.
    services::CreatePatientImageFolder(m_nav.CurrentID);
}

void PatientRegister::tellRecordGone()
{
    ui::showMessage(QStringLiteral("Invalid Patient ID..."), ui::Buttons::Ok, ui::Icon::Information,
                    QStringLiteral("Repetation Discouraged"));
}

// ---- Delete ----------------------------------------------------------------------------------

bool PatientRegister::deleteStoredRecord(qint32 key)
{
    bool used = false;
    if (!writeStoredRecord(key, [&](const db::Connection& db) {
            used = db.execute(QStringLiteral("SELECT COUNT(*) AS RecCount FROM Voucher "
                                             "WHERE PatientID = ?"),
                              {key})
                       .value(QStringLiteral("RecCount"))
                       .toLongLong() > 0;
            if (!used)
                db.execute(QStringLiteral("DELETE FROM PatientsInfo WHERE PatientID = ?"), {key});
        }))
        return false;
    // Told once the transaction has ended; the screen moves on in both cases.
    if (used)
        ui::showMessage(QStringLiteral("This Patient ID is used in Hospital Vouchers..."),
                        ui::Buttons::Ok, ui::Icon::Information);
    return true;
}

// ---- Picture folder --------------------------------------------------------------------------

void PatientRegister::browseFolder()
{
    const double shown = db::numericValue(txt_PatientID->text());
    const bool inRange = shown >= 0 && shown <= std::numeric_limits<qint32>::max();
    openFolder(services::patientImageFolder(inRange ? qint32(shown) : 0));
}

} // namespace registers
