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
#include "vouchers/common/voucherscreen.h"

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

const QString kTable = QStringLiteral("PatientsInfo");
const QString kKey = QStringLiteral("PatientID");

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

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

PatientRegister::PatientRegister(QWidget* parent) : core::ChildScreen(parent)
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
    QFont heading(QStringLiteral("Arial"), 15, QFont::Bold);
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

    cmd_First = makeButton(this, "cmd_First", QStringLiteral("&First"));
    cmd_Previous = makeButton(this, "cmd_Previous", QStringLiteral("Pre&vious"));
    cmd_Next = makeButton(this, "cmd_Next", QStringLiteral("Ne&xt"));
    cmd_Last = makeButton(this, "cmd_Last", QStringLiteral("&Last"));
    cmd_New = makeButton(this, "cmd_New", QStringLiteral("Ne&w"));
    cmd_Edit = makeButton(this, "cmd_Edit", QStringLiteral("&Edit"));
    cmd_Delete = makeButton(this, "cmd_Delete", QStringLiteral("&Delete"));
    cmd_Search = makeButton(this, "cmd_Search", QStringLiteral("Searc&h"));
    cmd_Print = makeButton(this, "cmd_Print", QStringLiteral("&Print"));
    cmd_Close = makeButton(this, "cmd_Close", QStringLiteral("&Close"));
    // Esc is the Close (Cancel) button's.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, cmd_Close, &QPushButton::click);

    stb_Message = new QStatusBar(this);
    stb_Message->setObjectName(QStringLiteral("stb_Message"));
    stb_Message->setSizeGripEnabled(false);
    m_panel1 = new QLabel(stb_Message);
    m_panel1->setObjectName(QStringLiteral("stb_Message_Panel1"));
    stb_Message->addWidget(m_panel1, 1);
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
    for (QPushButton* button : {cmd_First, cmd_Previous, cmd_Next, cmd_Last})
        b->addWidget(button);
    b->addStretch(1);
    for (QPushButton* button : {cmd_New, cmd_Edit, cmd_Delete, cmd_Search, cmd_Print, cmd_Close})
        b->addWidget(button);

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
    const auto on = [this](QPushButton* button, std::function<void()> handler) {
        connect(button, &QPushButton::clicked, this, [handler] { guarded(handler); });
    };
    on(cmd_New, [this] {
        if (m_mode == Browse)
            BeginNew();
        else if (m_mode == New)
            SaveNew();
        else
            SaveUpdate();
    });
    on(cmd_Edit, [this] { BeginEdit(); });
    on(cmd_Delete, [this] { DeleteRecord(); });
    on(cmd_Close, [this] {
        if (m_mode != Browse)
            CancelEntry();
        else if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
            window->close();
        else
            close();
    });
    on(cmd_First, [this] { Navigate(services::NavigateFirst); });
    on(cmd_Previous, [this] { Navigate(services::NavigatePrevious); });
    on(cmd_Next, [this] { Navigate(services::NavigateNext); });
    on(cmd_Last, [this] { Navigate(services::NavigateLast); });
    on(cmd_Print, [this] { printClicked(); });
    connect(Label1, &ClickLabel::clicked, this, [this] { guarded([this] { browseFolder(); }); });
    vouchers::KeyHook::install(txt_PatientID, [this](QKeyEvent* key) {
        if (!vouchers::isEnter(key))
            return false;
        guarded([this] { jumpToNumber(); });
        return true;
    });
    connect(dbc_Patient, &ui::DataCombo::keyDown, this,
            [this](ui::KeyArgs& key) { guarded([&] { patientKeyDown(key.key, key.handled); }); });
}

// ---- Rights and buttons ----------------------------------------------------------------------

bool PatientRegister::hasRight(const QString& word) const
{
    return m_rights.contains(word, Qt::CaseSensitive);
}

void PatientRegister::applyRights()
{
    m_rights = vouchers::environment().rights(QStringLiteral("mnuPatientInfo"));
    m_mode = SetButtons(m_mode, m_nav.RecordCount);
}

int PatientRegister::SetButtons(int newMode, double recordCount)
{
    if (newMode == Browse) {
        const bool records = recordCount > 0;
        for (QPushButton* b : {cmd_First, cmd_Previous, cmd_Next, cmd_Last})
            b->setEnabled(records);
        cmd_Edit->setEnabled(records && hasRight(QStringLiteral("EDIT")));
        cmd_Delete->setEnabled(records && hasRight(QStringLiteral("DELETE")));
        cmd_Print->setEnabled(records && hasRight(QStringLiteral("PRINT")));
        cmd_Search->setEnabled(true);
        cmd_New->setEnabled(hasRight(QStringLiteral("ADD NEW")));
        cmd_Close->setEnabled(true);
        cmd_New->setText(QStringLiteral("&New"));
        cmd_Search->setText(QStringLiteral("Searc&h"));
        cmd_Close->setText(QStringLiteral("&Close"));
    } else if (newMode == Edit || newMode == New) {
        for (QPushButton* b : {cmd_First, cmd_Print, cmd_Last, cmd_Previous, cmd_Next, cmd_Edit,
                               cmd_Delete, cmd_Search})
            b->setEnabled(false);
        // The save button follows the right of what it saves.
        cmd_New->setEnabled(
            hasRight(newMode == Edit ? QStringLiteral("EDIT") : QStringLiteral("ADD NEW")));
        cmd_New->setText(newMode == Edit ? QStringLiteral("&Update") : QStringLiteral("&Save"));
        cmd_Close->setText(QStringLiteral("&Cancel"));
    }
    return newMode;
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
        chk_AutoPrint->setEnabled(!open);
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

// ---- Activation, load and close --------------------------------------------------------------

void PatientRegister::activated()
{
    guarded([this] {
        if (!m_loaded) {
            m_rights = vouchers::environment().rights(QStringLiteral("mnuPatientInfo"));
            m_loaded = true;
            const QPixmap background =
                vouchers::environment().picture(QStringLiteral("formGraphicsMedium2"));
            if (!background.isNull()) {
                QPalette palette = this->palette();
                palette.setBrush(QPalette::Window, background);
                setPalette(palette);
                setAutoFillBackground(true);
            }
            if (QWidget* main = vouchers::environment().mainWindow())
                services::CenterForm(this, main);
            InitialLoad();
            chk_AutoPrint->setChecked(vouchers::settings().autoPrint);
        }
        focusIfEnabled(cmd_New);
    });
}

void PatientRegister::InitialLoad()
{
    QCoreApplication::processEvents();
    FillCombo();
    m_nav.BaseSQL = QStringLiteral("SELECT     PatientID, PatientName, Age, Gender, NICNo, "
                                   "PhoneNo, Address, LoginID, EntryDateTime, HostName"
                                   " FROM PatientsInfo ");
    services::NavigateRecords(connection(), m_nav, kTable, kKey, services::NavigateNewest);
    m_mode = SetButtons(Browse, m_nav.RecordCount);
    SetControls(vouchers::LockControls);
    ShowRecord();
}

void PatientRegister::FillCombo()
{
    Cbo_Gender->clear();
    Cbo_Gender->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
    // The name list fills itself as the user types; it only supplies names here.
    m_names->clear();
}

void PatientRegister::closeEvent(QCloseEvent* event)
{
    if (m_mode != Browse) {
        ui::showMessage(QStringLiteral("Current Entry Must be Save or Cancel ? "), ui::Buttons::Ok,
                        ui::Icon::Information);
        event->ignore();
        return;
    }
    event->accept();
}

// ---- Showing and moving ----------------------------------------------------------------------

void PatientRegister::Navigate(int mode)
{
    const services::NavigateResult result =
        services::NavigateRecords(connection(), m_nav, kTable, kKey, mode);
    if (result == services::NavigateResult::AtFirstRecord ||
        result == services::NavigateResult::AtLastRecord)
        return;
    if (m_mode == Browse)
        m_mode = SetButtons(Browse, m_nav.RecordCount);
    ShowRecord();
}

void PatientRegister::ShowRecord()
{
    SetControls(vouchers::ClearValues);
    setStatus(QStringLiteral("Record:") + db::plainNumber(m_nav.RecordPosition) + '/' +
              db::plainNumber(m_nav.RecordCount));
    if (m_nav.Rs.isEmpty())
        return;
    showPatient(m_nav.Rs);
}

void PatientRegister::showPatient(const db::Recordset& row)
{
    txt_PatientID->setText(vouchers::shownValue(row.value(kKey)));
    m_names->choose(row.integer(kKey));
    dbc_Patient->setText(row.text(QStringLiteral("PatientName")));
    txt_Age->setText(vouchers::shownValue(row.value(QStringLiteral("Age"))));
    const int gender = row.value(QStringLiteral("Gender")).toInt();
    Cbo_Gender->setCurrentIndex(gender == 1 ? 1 : 0);
    txt_NICNo->setText(row.text(QStringLiteral("NICNo")));
    txt_Phone->setText(row.text(QStringLiteral("PhoneNo")));
    txt_Address->setText(row.text(QStringLiteral("Address")));
}

void PatientRegister::jumpToNumber()
{
    if (txt_PatientID->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("Invalid or Missing Patient ID..."), txt_PatientID);
        return;
    }
    const qint32 number = typedPatientNumber(txt_PatientID->text());
    const bool found =
        number > 0 && !connection()
                           .execute(QStringLiteral("SELECT PatientID FROM "
                                                   "PatientsInfo WHERE PatientID = ?"),
                                    {number})
                           .isEmpty();
    if (found) {
        Navigate(number);
    } else {
        refuse(QStringLiteral("Sorry... No Data Not Found Against This PatientID..."),
               txt_PatientID);
    }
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

// ---- New, Edit, Cancel -----------------------------------------------------------------------

void PatientRegister::BeginNew()
{
    m_mode = SetButtons(New, m_nav.RecordCount);
    SetControls(vouchers::OpenControls);
    SetControls(vouchers::ClearValues);
    txt_PatientID->setText(QString::number(numbering::nextPatientId(connection())));
    setStatus(QStringLiteral("Record:") + db::plainNumber(m_nav.RecordCount + 1) + '/' +
              db::plainNumber(m_nav.RecordCount + 1));
    QCoreApplication::processEvents();
    focusIfEnabled(dbc_Patient);
}

void PatientRegister::BeginEdit()
{
    if (m_nav.Rs.isEmpty()) {
        ui::showMessage(QStringLiteral("Please Select The Proper Record."), ui::Buttons::Ok,
                        ui::Icon::Information, QStringLiteral("Edit Validation"));
        return;
    }
    if (!vouchers::askYesNo(QStringLiteral("Are you sure you want to Edit this Record..."), {},
                            ui::Icon::Information, ui::Answer::Yes))
        return;
    m_mode = SetButtons(Edit, m_nav.RecordCount);
    SetControls(vouchers::OpenControls);
    focusIfEnabled(dbc_Patient);
}

void PatientRegister::CancelEntry()
{
    if (!vouchers::askYesNo(QStringLiteral("Cancel the Current Voucher???"),
                            QStringLiteral("Voucher Cancellation"), ui::Icon::Question,
                            ui::Answer::Yes))
        return;
    m_mode = SetButtons(Browse, m_nav.RecordCount);
    SetControls(vouchers::LockControls);
    ShowRecord();
    focusIfEnabled(cmd_New);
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

bool PatientRegister::writeInTransaction(const std::function<void(const db::Connection&)>& write)
{
    try {
        numbering::writeRetrying(connection(), write);
        return true;
    } catch (const std::exception& error) {
        // Rolled back: nothing of it stays, and the screen keeps what the user typed.
        services::ShowError(error);
        return false;
    }
}

void PatientRegister::SaveNew()
{
    if (!ValidateEntry())
        return;
    int saved = 0;
    const patientstore::PatientRow row = patientRow();
    const int user = vouchers::environment().userCode();
    if (!writeInTransaction(
            [&](const db::Connection& db) { saved = patientstore::insertPatient(db, row, user); }))
        return;
    finishSave(saved);
}

void PatientRegister::SaveUpdate()
{
    if (!ValidateUpdate())
        return;
    const qint32 key = m_nav.CurrentID;
    const patientstore::PatientRow row = patientRow();
    if (!writeInTransaction(
            [&](const db::Connection& db) { patientstore::updatePatient(db, key, row); }))
        return;
    finishSave(key);
}

void PatientRegister::finishSave(qint32 patientId)
{
    services::NavigateRecords(connection(), m_nav, kTable, kKey, patientId);
    m_mode = SetButtons(Browse, m_nav.RecordCount);
    SetControls(vouchers::LockControls);
    FillCombo();
    ShowRecord();
    services::CreatePatientImageFolder(m_nav.CurrentID);
}

// ---- Delete ----------------------------------------------------------------------------------

void PatientRegister::DeleteRecord()
{
    if (m_nav.Rs.isEmpty())
        return;
    if (!vouchers::askYesNo(QStringLiteral("Are you sure you want to Delete this Record..."),
                            QStringLiteral("Delete Confirmation"), ui::Icon::Critical,
                            ui::Answer::No))
        return;
    const qint32 key = m_nav.CurrentID;
    bool used = false;
    if (!writeInTransaction([&](const db::Connection& db) {
            used = db.execute(QStringLiteral("SELECT COUNT(*) AS RecCount FROM Voucher "
                                             "WHERE PatientID = ?"),
                              {key})
                       .value(QStringLiteral("RecCount"))
                       .toLongLong() > 0;
            if (!used)
                db.execute(QStringLiteral("DELETE FROM PatientsInfo WHERE PatientID = ?"), {key});
        }))
        return;
    // Told once the transaction has ended.
    if (used)
        ui::showMessage(QStringLiteral("This Patient ID is used in Hospital Vouchers..."),
                        ui::Buttons::Ok, ui::Icon::Information);
    // The neighbour by the counters as they stood before the delete.
    int move = services::NavigateNewest;
    if (key > m_nav.MinID)
        move = services::NavigatePrevious;
    else if (key < m_nav.MaxID)
        move = services::NavigateNext;
    services::NavigateRecords(connection(), m_nav, kTable, kKey, move);
    m_mode = SetButtons(Browse, m_nav.RecordCount);
    ShowRecord();
}

// ---- Print, folder ---------------------------------------------------------------------------

void PatientRegister::printClicked()
{
    // The screen prints nothing; the buttons are held while the print would run.
    cmd_Print->setEnabled(false);
    chk_AutoPrint->setEnabled(false);
    cmd_Print->setEnabled(true);
    chk_AutoPrint->setEnabled(true);
}

void PatientRegister::browseFolder()
{
    const double shown = db::numericValue(txt_PatientID->text());
    const bool inRange = shown >= 0 && shown <= std::numeric_limits<qint32>::max();
    openFolder(services::patientImageFolder(inRange ? qint32(shown) : 0));
}

// ---- Helpers ---------------------------------------------------------------------------------

void PatientRegister::setStatus(const QString& text)
{
    m_panel1->setText(text);
}

QString PatientRegister::statusText() const
{
    return m_panel1->text();
}

db::Connection PatientRegister::connection() const
{
    return vouchers::connection();
}

} // namespace registers
