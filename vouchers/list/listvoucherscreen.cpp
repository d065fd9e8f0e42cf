/*
 * Runs a prescription entry from choosing the patient to the print, for the screens built on tick
 * lists. The constructor builds and wires the controls but places none; a subclass arranges them
 * through stackScreen(). Choosing a patient or showing a voucher goes through LoadPatient() and
 * LoadDetails(), which put ticks, tests and medicine lines on the screen. Saving goes the other
 * way: validation, joinTexts(), voucherRow() and writeDetails(), with an update first deleting the
 * lines the screen could show. What a carried-in visit replaced is held in m_beforeCarryOver, and
 * the findings as stored in m_shownFindings.
 */
#include "listvoucherscreen.h"

#include "core/services/formservices.h"
#include "core/services/lookups.h"
#include "core/services/searchlists.h"
#include "platform/db/values.h"
#include "platform/ui/checklist.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/gridcelleditor.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/numerickeyfilter.h"
#include "platform/ui/taborder.h"
#include "vouchers/common/codelistpairing.h"
#include "vouchers/common/detaillists.h"
#include "vouchers/common/environment.h"
#include "vouchers/common/keyhook.h"
#include "vouchers/common/urdutext.h"
#include "vouchers/common/vitalsset.h"
#include "vouchers/list/doselist.h"
#include "vouchers/list/testsgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

namespace vouchers {

namespace {

const QString kNoLastVisit = QStringLiteral("* LAST VISIT DETAIL *");

// Grid_Med's columns; the last, hidden, keeps the dose-register dose of a line written by a
// grid screen, so that an update writes it back.
enum MedicineColumn
{
    // The order is a contract: LoadDetails() copies the query's columns into the grid by these
    // numbers, AddMedicine() lists its cells in the same order, and LayoutScreen() gives the
    // headers. A column added here has to be added in all three.
    kProductId,
    kCode,
    kTitle,
    kDoseSegment,
    kDoseCode,
    kDose,
    kDays,
    kDoseId
};

// The segment group of the tests.
constexpr int kTestsGroup = 11;

// The lengths of the columns that store the joined texts.
constexpr int kComplaintsLength = 250;
// The boxes are shorter: 50 characters for examination and diagnosis, 100 for the complaints. A
// stored text can therefore show cut, and findingsText() goes back to the stored one.
constexpr int kFindingsLength = 100;

// An Urdu title where the row has one, else the English.
const QString kUrduTitle =
    urduOrEnglish(QStringLiteral("SegmentTitleUrdu"), QStringLiteral("SegmentTitle"));

QLineEdit* textBox(QWidget* parent, const QString& name, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    return box;
}

QLineEdit* numberBox(QWidget* parent, const QString& name, int maxLength)
{
    QLineEdit* box = textBox(parent, name, maxLength);
    box->setAlignment(Qt::AlignCenter);
    ui::NumericKeyFilter::install(box);
    return box;
}

ui::CheckList* checkList(QWidget* parent, const QString& name,
                         ui::CheckList::Script script = ui::CheckList::Script::Latin)
{
    auto* list = new ui::CheckList(parent, script);
    list->setObjectName(name);
    return list;
}

QPushButton* button(QWidget* parent, const QString& caption, const QString& name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // In a dialog Qt lets Enter press an auto-default button; on this screen Enter moves to the
    // next box or adds the medicine.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Joins trimmed titles with ", " for as long as the result fits. With a length of 10, "Fever" and
// "Cough" give "Fever", since "Fever, Cough" has 12 characters. A first title that is too long by
// itself gives an empty text.
QString joinWithin(const QStringList& titles, int length)
{
    QString joined;
    for (const QString& title : titles) {
        const QString next =
            joined.isEmpty() ? title.trimmed() : joined + QStringLiteral(", ") + title.trimmed();
        // It stops here and does not try later, shorter titles: the result is a join of the first
        // few, which typedFindings() counts on to recognise it.
        if (next.size() > length)
            break;
        joined = next;
    }
    return joined;
}

// Takes a stored findings text apart again and returns what the user typed before the ticked
// entries. "Pain, Fever, Cough" with Fever and Cough ticked loses its last 14 characters, the
// separator and "Fever, Cough", and leaves "Pain".
QString typedFindings(const QString& text, const QStringList& ticked)
{
    const QString typed = text.trimmed();
    // joinWithin() may have left out the last entries when the text was saved, so shorter runs of
    // the ticks are tried too. The longest run comes first, so that as much of the end as possible
    // is recognised.
    for (qsizetype count = ticked.size(); count > 0; --count) {
        const QString tail = joinWithin(ticked.first(count), std::numeric_limits<int>::max());
        if (typed == tail)
            return {};
        if (typed.endsWith(QStringLiteral(", ") + tail))
            return typed.chopped(tail.size() + 2).trimmed();
    }
    return typed;
}

// One bound VoucherID.
QString ListVoucherScreen::printQuery(const QString& remarks)
{
    // %1 takes an SQL expression such as a column name, not a value, so it must come from the
    // layout's own settings. The inner joins mean that a voucher without its doctor or patient row
    // gives no row to print; one without an address still does.
    return (QStringLiteral(
                "SELECT Voucher.VoucherID, Voucher.VoucherDate, Voucher.VoucherNo, Voucher.Amount, "
                "Voucher.PanelCase, Voucher.Revisit, Voucher.AddressID, AddressInfo.Address, ") +
            letterheadPeopleColumns() +
            QStringLiteral(
                ", PatientsInfo.NICNo, PatientsInfo.PhoneNo, PatientsInfo.Address AS PtAddress, "
                "%1 AS Remarks, "
                "Voucher.Diagnosis, DoctorInfo.HeaderImage, AddressInfo.FooterImage, "
                "DoctorInfo.Experties1st, DoctorInfo.Experties2nd, DoctorInfo.Address1st, "
                "DoctorInfo.Address2nd, ") +
            voucherVitalsColumns() +
            QStringLiteral(
                ", Voucher.Smoking, Voucher.Examination "
                "FROM Voucher INNER JOIN DoctorInfo ON Voucher.DoctorID = DoctorInfo.DoctorCode "
                "LEFT JOIN AddressInfo ON Voucher.AddressID = AddressInfo.AddressID "
                "INNER JOIN PatientsInfo ON Voucher.PatientID = PatientsInfo.PatientID "
                "WHERE Voucher.VoucherID = ?"))
        .arg(remarks);
}

// The caption can be set only after buildControls() has made the label, and the connections need
// the finished controls. Placing them is left to the subclass's constructor, which may first add
// or hide controls of its own.
ListVoucherScreen::ListVoucherScreen(const Layout& layout, QWidget* parent)
    : VoucherScreen(parent), m_layout(layout)
{
    setWindowTitle(layout.windowTitle);
    buildControls();
    lbl_Caption->setText(layout.caption);
    connectControls();
}

ListVoucherScreen::~ListVoucherScreen() = default;

// ---- Controls --------------------------------------------------------------------------------

void ListVoucherScreen::buildControls()
{
    lbl_Caption = makeCaption();

    m_patient = new PatientBlock(
        this, [this] { return connection(); }, m_layout.patientBlock);
    // The mode is passed as a function because it changes after the control is built; the same
    // holds for the tests grid below.
    m_vitals = new VitalsSet(
        this, [this] { return RecordMode(m_mode); }, VitalsCaptions::Layouts3And5);
    txt_Revisit = numberBox(this, QStringLiteral("txt_Revisit"), 10);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    txt_Remarks = textBox(this, QStringLiteral("txt_Remarks"), 100);
    txt_Examination = textBox(this, QStringLiteral("txt_Examination"), 50);
    txt_Diagnosis = textBox(this, QStringLiteral("txt_Diagnosis"), 50);
    Lst_Complaints = checkList(this, QStringLiteral("Lst_Complaints"));
    Lst_Examination = checkList(this, QStringLiteral("Lst_Examination"));
    Lst_Diagnosis = checkList(this, QStringLiteral("Lst_Diagnosis"));
    Lst_Advised = checkList(this, QStringLiteral("Lst_Advised"));
    Lst_Avoid = checkList(this, QStringLiteral("Lst_Avoid"), ui::CheckList::Script::Urdu);
    // This list is not part of m_lists: its tick goes into a medicine line through AddMedicine()
    // and is not written as a line of its own.
    Lst_Dose = checkList(this, QStringLiteral("Lst_Dose"), ui::CheckList::Script::Urdu);
    // In the order their lines are saved, the tests coming after the diagnosis.
    m_lists = {{Lst_Complaints, 3, QStringLiteral("COMPLAINTS")},
               {Lst_Examination, 4, QStringLiteral("EXAMINATION")},
               {Lst_Diagnosis, 5, QStringLiteral("DIAGNOSIS")},
               {Lst_Advised, 2, QStringLiteral("ADVISED")},
               {Lst_Avoid, 1, QStringLiteral("AVOID")}};
    // Without the findings their lines are neither shown nor written.
    if (!m_layout.findings)
        m_lists.remove(0, 2);

    Frame9 = new QGroupBox(kNoLastVisit, this);
    Frame9->setObjectName(QStringLiteral("Frame9"));
    m_lastVisitFrame = Frame9;
    m_tests = new TestsGrid(
        Frame9, [this] { return connection(); }, [this] { return RecordMode(m_mode); });

    txt_ItemCode = numberBox(this, QStringLiteral("txt_ItemCode"), 8);
    dbc_Item = new ui::DataCombo(this);
    dbc_Item->setObjectName(QStringLiteral("dbc_Item"));
    txt_Days = numberBox(this, QStringLiteral("txt_Days"), 10);
    cmd_AddPrescription =
        button(this, QStringLiteral("&Add "), QStringLiteral("cmd_AddPrescription"));
    cmd_ClearPrescription =
        button(this, QStringLiteral("Clea&r "), QStringLiteral("cmd_ClearPrescription"));
    Check1 = new QCheckBox(QStringLiteral("Clear Grid"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Grid_Med = new ui::FlexGrid(this);
    Grid_Med->setObjectName(QStringLiteral("Grid_Med"));
}

void ListVoucherScreen::connectControls()
{
    // While "Make New Patient ID" is ticked the name typed is a new patient's.
    connect(m_patient, &PatientBlock::nameChosen, this, [this](double patientId) {
        if (!m_patient->Chk_NewEntry->isChecked())
            LoadPatient(patientId);
    });
    on(m_patient->txt_PatientID, &QLineEdit::textChanged, [this] { chooseByNumber(); });
    KeyHook::install(m_patient->txt_PatientID, [this](QKeyEvent* key) {
        // LoadPatient() has already run while the number was typed, so a chosen row means that the
        // number belongs to a patient; without one the focus is not moved.
        if (isEnter(key) && m_patient->dbc_Patient->hasChosenRow())
            guarded([this] { focusIfEnabled(boxAfterPatient()); });
        return false;
    });
    KeyHook::install(m_patient->Chk_NewEntry, [this](QKeyEvent* key) {
        if (isEnter(key))
            guarded([this] {
                focusIfEnabled(m_patient->Chk_NewEntry->isChecked()
                                   ? static_cast<QWidget*>(m_patient->dbc_Patient)
                                   : m_patient->txt_PatientID);
            });
        return false;
    });

    m_items = new CodeListPairing(
        txt_ItemCode, dbc_Item,
        {.keyOfCode = [this](int code) { return services::GetProductID(connection(), code); },
         .codeOfKey = [this](int key) { return services::GetProductCode(connection(), key); },
         .searchCodes = [this] { return services::SearchProductCodes(connection(), this); },
         .searchTitles = [this] { return services::SearchProductTitles(connection(), this); },
         .next = txt_Days});
    // Whoever chose the product, its code and doses follow.
    on(dbc_Item, &ui::DataCombo::change, [this] { itemChosen(); });
    connect(dbc_Item, &ui::DataCombo::lostFocus, dbc_Item, &ui::DataCombo::dropUnmatchedText);
    KeyHook::install(txt_Days, [this](QKeyEvent* key) {
        if (!isEnter(key))
            return false;
        guarded([this] { AddMedicine(); });
        return true;
    });
    on(cmd_AddPrescription, &QPushButton::clicked, [this] { AddMedicine(); });
    on(cmd_ClearPrescription, &QPushButton::clicked, [this] { ClearMedicine(); });
    // Clicked, not toggled: ticking and unticking both empty the grid, while the reset in
    // SetControls() does not come through here.
    on(Check1, &QCheckBox::clicked, [this] { ClearGrid(); });
    on(Grid_Med, &ui::FlexGrid::click, [this] { lineDoses(); });
    // A line the user moves to with the keys shows its product's doses, as a click does.
    connect(Grid_Med->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // Filling the grid can move its current row as well; without the focus test that would
        // replace the doses of the product being entered.
        if (Grid_Med->hasFocus())
            guarded([this] { lineDoses(); });
    });
    connect(Grid_Med, &QAbstractItemView::doubleClicked, this,
            [this] { guarded([this] { pullBackMedicine(); }); });
    connect(m_tests, &TestsGrid::passedLastRow, this, [this] { afterTests(); });
    connect(m_tests, &TestsGrid::passedFirstRow, this, [this] { afterTests(); });
}

QList<QWidget*> ListVoucherScreen::tabOrder() const
{
    QList<QWidget*> order{m_patient->Chk_NewEntry, m_patient->txt_PatientID, m_patient->dbc_Patient,
                          m_patient->txt_Age,      m_patient->Cbo_Gender,    m_patient->txt_Phone,
                          m_patient->txt_NICNo,    m_patient->txt_Address};
    for (const auto& [caption, box] : m_vitals->rows())
        order << box;
    order << txt_Revisit << dtp_Date << txt_VNo << cmd_GO << SSTab1 << txt_Remarks << Lst_Complaints
          << txt_Examination << Lst_Examination << txt_Diagnosis << Lst_Diagnosis
          << m_tests->Grid_Prv << txt_ItemCode << dbc_Item << txt_Days << cmd_AddPrescription
          << cmd_ClearPrescription << Check1 << Grid_Med << Lst_Dose << Lst_Advised << Lst_Avoid;
    return order + commandOrder();
}

QList<QWidget*> ListVoucherScreen::commandOrder() const
{
    return {cmd_First,  cmd_Previous, cmd_Next,  cmd_Last,       cmd_New,       cmd_Edit,
            cmd_Delete, cmd_Search,   cmd_Print, Cbo_PrintStyle, chk_AutoPrint, cmd_Close};
}

// Arranges the two-page form: findings with the tests on the first page, medicines with doses,
// advice and things to avoid on the second, and the patient above both. A subclass calls it from
// its constructor, once its own controls exist.
void ListVoucherScreen::layoutControls()
{
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    auto* header = new QGroupBox(this);
    auto* h = new QGridLayout(header);
    h->addWidget(m_patient->Chk_NewEntry, 0, 1);
    h->addWidget(label(QStringLiteral("      ID.#      Patient Name :")), 0, 0);
    const QList<QPair<QString, QWidget*>> patientRow{
        {QString(), m_patient->txt_PatientID},
        {QString(), m_patient->dbc_Patient},
        {QStringLiteral("Age"), m_patient->txt_Age},
        {QStringLiteral("Gender"), m_patient->Cbo_Gender},
        {QStringLiteral("Phone No. :"), m_patient->txt_Phone},
        {QStringLiteral("N.I.C. No. :"), m_patient->txt_NICNo},
        {QStringLiteral("Address :"), m_patient->txt_Address}};
    // The name takes two columns and the address the rest of the row, which the vital signs
    // and the voucher number below make wider.
    int column = 0;
    for (const auto& [text, control] : patientRow) {
        if (!text.isEmpty())
            h->addWidget(label(text), 1, column);
        // The number takes column 0, the name 1 and 2, age 3, gender 4, phone 5, N.I.C. 6, and the
        // address runs from 7 to the last column. In a grid layout -1 means to the end, so the
        // address has to stay last: adding -1 would send a following column backwards.
        const int span = control == m_patient->dbc_Patient   ? 2
                         : control == m_patient->txt_Address ? -1
                                                             : 1;
        h->addWidget(control, 2, column, 1, span);
        column += span;
    }
    QList<QPair<QString, QWidget*>> secondRow;
    for (const auto& [caption, box] : m_vitals->rows())
        secondRow.append({caption, box});
    secondRow << QPair<QString, QWidget*>{QStringLiteral("Revisit"), txt_Revisit}
              << QPair<QString, QWidget*>{QStringLiteral("Entry Date :"), dtp_Date}
              << QPair<QString, QWidget*>{QStringLiteral("Entr&y No : #"), txt_VNo}
              << QPair<QString, QWidget*>{QString(), cmd_GO};
    column = 0;
    for (const auto& [text, control] : secondRow) {
        QLabel* caption = label(text);
        caption->setBuddy(control);
        h->addWidget(caption, 3, column);
        h->addWidget(control, 4, column++);
    }
    h->setColumnStretch(1, 3);

    auto* basic = new QWidget(this);
    auto* b = new QGridLayout(basic);
    const QList<std::tuple<QString, QLineEdit*, ui::CheckList*>> findings{
        {QStringLiteral("Complaints"), txt_Remarks, Lst_Complaints},
        {QStringLiteral("Examination"), txt_Examination, Lst_Examination},
        {QStringLiteral("Diagnosis"), txt_Diagnosis, Lst_Diagnosis}};
    column = 0;
    for (const auto& [caption, box, list] : findings) {
        b->addWidget(label(caption), 0, column);
        b->addWidget(box, 1, column);
        b->addWidget(list, 2, column++);
    }
    auto* frameLayout = new QVBoxLayout(Frame9);
    frameLayout->addWidget(m_tests->Grid_Prv);
    b->addWidget(Frame9, 0, column, 3, 1);
    b->setRowStretch(2, 1);
    SSTab1->addTab(basic, QStringLiteral("&1. Basic Invetigation"));

    auto* prescription = new QWidget(this);
    auto* p = new QGridLayout(prescription);
    p->addWidget(label(QStringLiteral("Code -   Item Name...")), 0, 0, 1, 2);
    p->addWidget(label(QStringLiteral("Days")), 0, 2);
    p->addWidget(txt_ItemCode, 1, 0);
    p->addWidget(dbc_Item, 1, 1);
    p->addWidget(txt_Days, 1, 2);
    p->addWidget(cmd_AddPrescription, 1, 3);
    p->addWidget(cmd_ClearPrescription, 1, 4);
    p->addWidget(Check1, 1, 5);
    p->addWidget(Grid_Med, 2, 0, 2, 6);
    p->addWidget(Lst_Dose, 0, 6, 4, 1);
    p->addWidget(label(QStringLiteral("Advised Tests...")), 0, 7);
    p->addWidget(Lst_Advised, 1, 7, 3, 1);
    p->addWidget(label(QStringLiteral("Avoid to Do...")), 0, 8);
    p->addWidget(Lst_Avoid, 1, 8, 3, 1);
    p->setColumnStretch(1, 3);
    p->setRowStretch(3, 1);
    SSTab1->addTab(prescription, QStringLiteral("&2. Prescription"));
    // One box for each page, in page order: Lst_Complaints for the first, txt_ItemCode for the
    // second. It has to be set before stackScreen(), which hands it on.
    m_firstBoxes = {Lst_Complaints, txt_ItemCode};
    stackScreen(header, SSTab1, tabOrder());
}

// The shared last step of a screen's layout. It installs the layout of the widget, and a Qt widget
// takes one, so a screen calls it once. header may be null, as when the patient's boxes are part
// of body.
void ListVoucherScreen::stackScreen(QWidget* header, QWidget* body, const QList<QWidget*>& order)
{
    // The print style and Auto Print stand in the button bar before Close.
    if (auto* bar = qobject_cast<QBoxLayout*>(m_commandBar->layout())) {
        // Both insertions use the same index, so the second pushes the first along: the order
        // becomes print style, Auto Print, Close.
        const int close = bar->indexOf(cmd_Close);
        bar->insertWidget(close, chk_AutoPrint);
        bar->insertWidget(close, Cbo_PrintStyle);
    }
    auto* screen = new QVBoxLayout(this);
    screen->addWidget(lbl_Caption);
    if (header)
        screen->addWidget(header);
    screen->addWidget(body, 1);
    screen->addWidget(m_commandBar);
    screen->addWidget(stb_Message);
    ui::setTabOrder(order);
    ui::setFirstBoxes(SSTab1, m_firstBoxes);
}

void ListVoucherScreen::LayoutScreen()
{
    VoucherScreen::LayoutScreen();
    // The headers stand in the order of MedicineColumn. Columns of width 0 carry keys and codes
    // that the user does not see but that stay with the line.
    services::SetGridHeader(*Grid_Med, gridHeader({{QStringLiteral("PID"), 0, 1},
                                                   {QStringLiteral("Code"), 650, 4},
                                                   {QStringLiteral("Item Title"), 2200, 1},
                                                   {QStringLiteral("DCID"), 0, 1},
                                                   {QStringLiteral("D.C"), 0, 1},
                                                   {QStringLiteral("Dose"), 1200, 1},
                                                   {QStringLiteral("Days"), 750, 4},
                                                   {QStringLiteral("DoseID"), 0, 1}}));
    Grid_Med->setRowHeight(0, int(db::roundHalfEven(Grid_Med->rowHeight(0) * 1.3)));
    Grid_Med->setWordWrap(true);
    // A narrow grid (layout 6's fixed window) shows a long medicine's title whole with the room
    // its code, dose and days columns do not need.
    Grid_Med->setLendsSpareWidth(true);
}

// Esc cancels or closes, as the Close button does; the tests editor and the patient list keep
// their own Esc.
void ListVoucherScreen::keyPressEvent(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    // The patient combo may give the focus to a child such as its edit field, so its descendants
    // are tested as well as the combo itself.
    const bool ownEsc =
        focus && (focus == static_cast<QWidget*>(m_tests->txt_Grid) ||
                  focus == m_patient->dbc_Patient || m_patient->dbc_Patient->isAncestorOf(focus));
    if (event->key() == Qt::Key_Escape && !ownEsc) {
        guarded([this] { cmd_Close->click(); });
        event->accept();
        return;
    }
    VoucherScreen::keyPressEvent(event);
}

// ---- Modes -----------------------------------------------------------------------------------

void ListVoucherScreen::activated()
{
    // The first activation loads the products with the lists.
    const bool loaded = !m_nav.BaseSQL.isEmpty();
    // The base call can fill BaseSQL, so its state before the call is noted first. On a later
    // activation the products are read again, and ones registered in the meantime appear.
    VoucherScreen::activated();
    // Not loaded now either: the screen refused to open.
    if (!loaded || m_nav.BaseSQL.isEmpty())
        return;
    guarded([this] {
        FillProducts();
        services::letEventsRun();
    });
}

QString ListVoucherScreen::voucherPrefix() const
{
    return m_layout.fixedType.isEmpty() ? m_heldType : m_layout.fixedType;
}

bool ListVoucherScreen::PrerequisiteCheck()
{
    return segmentsAndDosesDefined() && fixedTypeListed();
}

// A screen of a fixed kind needs that kind's row in the voucher-type register, discontinued or
// not: the record list holds only the vouchers of listed types.
bool ListVoucherScreen::fixedTypeListed()
{
    if (m_layout.fixedType.isEmpty())
        return true;
    const db::Recordset count = connection().execute(
        QStringLiteral("SELECT COUNT(*) AS RecCount FROM VoucherTypeInfo WHERE VoucherType = ?"),
        {m_layout.fixedType});
    if (count.integer(QStringLiteral("RecCount")) > 0)
        return true;
    ui::showMessage(
        QStringLiteral("No Voucher Type %1 is Defined. Please First make the Voucher Type %1...")
            .arg(m_layout.fixedType),
        ui::Buttons::Ok, ui::Icon::Information);
    return false;
}

void ListVoucherScreen::SetBaseQuery()
{
    selectVouchersOfListedTypes();
}

void ListVoucherScreen::SetControls(int action)
{
    VoucherScreen::SetControls(action);
    // txt_ItemCode and the two medicine buttons are not listed, as PlaceGrids() hides them outside
    // an entry. Neither is Grid_Med, so its lines can still be clicked in Browse to see their
    // doses.
    const QList<QWidget*> entryControls{txt_Revisit, txt_Remarks, txt_Examination, txt_Diagnosis,
                                        dbc_Item,    txt_Days,    Check1,          Lst_Dose};
    switch (action) {
    case OpenControls:
    case LockControls: {
        const bool open = action == OpenControls;
        m_patient->setOpen(open);
        m_vitals->setOpen(open);
        for (QWidget* control : entryControls)
            control->setEnabled(open);
        for (const SegmentList& segments : m_lists)
            segments.list->setEnabled(open);
        break;
    }
    case ClearValues:
        m_patient->clear();
        m_vitals->clear();
        for (QLineEdit* box : {txt_Revisit, txt_Remarks, txt_Examination, txt_Diagnosis})
            box->clear();
        ClearMedicine();
        Grid_Med->setRows(1);
        Check1->setChecked(false);
        for (const SegmentList& segments : m_lists)
            segments.list->untickAll();
        // A new entry starts with nothing carried over, and names no visit until its patient
        // is chosen: the caption never names the visit of the voucher shown before.
        m_carried = false;
        // joinTexts() then finds default entries here and treats what is in the boxes as typed.
        m_shownFindings.clear();
        showLastVisit(QString());
        break;
    default:
        break;
    }
}

void ListVoucherScreen::PlaceGrids()
{
    // The entry row stands above the medicines only while they are entered.
    for (QWidget* control :
         {static_cast<QWidget*>(txt_ItemCode), static_cast<QWidget*>(dbc_Item),
          static_cast<QWidget*>(txt_Days), static_cast<QWidget*>(cmd_AddPrescription),
          static_cast<QWidget*>(cmd_ClearPrescription)})
        control->setVisible(entering());
}

void ListVoucherScreen::selectFirstPage()
{
    if (!m_layout.keepsPage || m_mode == New)
        SSTab1->setCurrentIndex(0);
}

void ListVoucherScreen::showPage(int page)
{
    SSTab1->setCurrentIndex(page);
    // Also when the page was in front already.
    focusIfEnabled(ui::pageFocusTarget(SSTab1, page));
}

void ListVoucherScreen::showPageOf(const QWidget* box)
{
    // A box outside the pages, as the patient's boxes are in layoutControls(), has no page as
    // ancestor and leaves the tab where it is.
    for (int page = 0; page < SSTab1->count(); ++page)
        if (SSTab1->widget(page)->isAncestorOf(box))
            SSTab1->setCurrentIndex(page);
}

QWidget* ListVoucherScreen::boxAfterPatient() const
{
    return m_vitals->txt_Weight;
}

void ListVoucherScreen::afterTests()
{
    focusIfEnabled(cmd_New);
}

void ListVoucherScreen::showLastVisit(const QString& line)
{
    m_lastVisitFrame->setTitle(line.isEmpty() ? kNoLastVisit : line);
}

// New refills the lists and products first: the number is counted under the type they hold.
void ListVoucherScreen::showNextNumber()
{
    FillCombo();
    VoucherScreen::showNextNumber();
}

QWidget* ListVoucherScreen::firstNewControl() const
{
    return m_patient->txt_PatientID;
}

QWidget* ListVoucherScreen::firstEditControl() const
{
    return m_vitals->txt_BP;
}

// ---- Lists -----------------------------------------------------------------------------------

void ListVoucherScreen::FillCombo()
{
    QStringList styles;
    for (int i = 1; i <= m_layout.printStyles.size(); ++i)
        styles << QStringLiteral("Style %1").arg(i);
    fillPrintStyles(styles);
    m_patient->fillLists();
    const db::Connection db = connection();
    // A new voucher takes the first listed address and type.
    const db::Recordset address = db.execute(QStringLiteral(
        "SELECT AddressID FROM AddressInfo WHERE Discontinue = 0 ORDER BY Address LIMIT 1"));
    // This replaces the address and type held for the voucher on show; showRow() sets them again.
    // With no type listed m_heldType is empty and ValidateEntry() refuses to save.
    m_heldAddress = address.isEmpty() ? QVariant() : address.value(0);
    if (m_layout.fixedType.isEmpty()) {
        const db::Recordset type = db.execute(QStringLiteral(
            "SELECT VoucherType FROM VoucherTypeInfo WHERE Discontinue = 0 ORDER BY VoucherType "
            "LIMIT 1"));
        m_heldType = type.isEmpty() ? QString() : type.text(QStringLiteral("VoucherType"));
    } else {
        m_heldType = m_layout.fixedType;
    }
    fillSegmentLists();
    if (m_layout.findings)
        m_tests->fill();
    // The products are loaded with the lists wherever these are.
    FillProducts();
    services::letEventsRun();
}

void ListVoucherScreen::fillSegmentLists()
{
    const db::Connection db = connection();
    for (const SegmentList& segments : m_lists) {
        // Things to avoid read in Urdu, in the order they were registered.
        const bool urdu = segments.list == Lst_Avoid;
        // Both forms return the text as Title, so the loop below need not know which was asked
        // for. Discontinued segments are left out and have no entry to tick, which is why
        // deleteShownLines() spares their lines.
        const db::Recordset rows = db.execute(
            QStringLiteral("SELECT SegmentID, ") +
                (urdu ? kUrduTitle : QStringLiteral("SegmentTitle")) +
                QStringLiteral(" AS Title FROM SegmentInfo WHERE Discontinue = 0 AND "
                               "SegmentGroupID = ? ORDER BY ") +
                (urdu ? QStringLiteral("SegmentID") : QStringLiteral("SegmentTitle, SegmentID")),
            {segments.group});
        segments.list->clear();
        // The SegmentID goes along as item data: ticks are set by it in LoadDetails() and saved by
        // it in writeDetails(), not by title.
        for (db::Recordset r = rows; !r.eof(); r.moveNext())
            segments.list->addEntry(r.text(QStringLiteral("Title")),
                                    r.integer(QStringLiteral("SegmentID")));
    }
}

void ListVoucherScreen::FillProducts()
{
    const db::Recordset products = services::ProductsInUse(connection());
    // A product being entered stays chosen.
    const QVariant chosen = dbc_Item->hasChosenRow() ? dbc_Item->boundValue() : QVariant();
    dbc_Item->setRows(products, QStringLiteral("ProductTitle"), QStringLiteral("ProductID"));
    if (chosen.isValid())
        dbc_Item->setBoundValue(chosen);
}

// ---- Patient ---------------------------------------------------------------------------------

void ListVoucherScreen::chooseByNumber()
{
    // The number is also set by code, as when a voucher is shown; with no focus in the box nothing
    // was typed. Each keystroke loads a patient, so typing 12 loads 1 and then 12.
    if (!m_patient->txt_PatientID->hasFocus())
        return;
    // Showing the patient chooses it in the name list.
    LoadPatient(db::numericValue(m_patient->txt_PatientID->text()));
}

// Shows a patient and brings the matching visit onto the screen. In an entry, what the user had is
// saved once, before the first visit is carried in. If patient 1 has a visit and 12 has none,
// typing 12 shows the visit of 1 and then puts the saved entry back. m_carried says that such a
// copy exists; ClearValues resets it.
void ListVoucherScreen::LoadPatient(double patientId)
{
    // What the entry holds now, kept should a visit be carried in over it.
    const bool firstCarryOver = entering() && !m_carried;
    // Taken before the ticks are removed below, or the copy would hold empty lists.
    const Entry before = firstCarryOver ? entry() : Entry();
    {
        const QSignalBlocker typing(m_patient->txt_PatientID);
        m_patient->showPatient(patientId);
    }
    for (const SegmentList& segments : m_lists)
        segments.list->untickAll();
    Lst_Dose->clear();

    const qint64 patient = qint64(db::numericValue(m_patient->txt_PatientID->text()));
    const QString visitColumns =
        QStringLiteral("SELECT VoucherID, VoucherDate, VoucherNo, Weight, BP, Occupation, "
                       "Examination, Smoking FROM Voucher WHERE ");
    const db::Connection db = connection();
    db::Recordset visit;
    // Browse reads the voucher on show itself, so its own fields and lines come through the same
    // steps. New takes the patient's latest voucher by VoucherID. Edit does too but leaves out the
    // voucher being edited, which could otherwise count as its own last visit.
    if (m_mode == Browse)
        visit = db.execute(visitColumns + QStringLiteral("VoucherID = ?"), {m_nav.CurrentID});
    else if (m_mode == New)
        visit = db.execute(visitColumns + QStringLiteral("PatientID = ? ORDER BY VoucherID DESC "
                                                         "LIMIT 1"),
                           {patient});
    else
        visit = db.execute(visitColumns + QStringLiteral("VoucherID <> ? AND PatientID = ? "
                                                         "ORDER BY VoucherID DESC LIMIT 1"),
                           {m_nav.CurrentID, patient});
    if (visit.isEmpty()) {
        showLastVisit(QString());
        // What an earlier patient's visit brought in goes out again.
        if (entering() && m_carried) {
            restore(m_beforeCarryOver);
            m_carried = false;
        }
        return;
    }
    if (firstCarryOver) {
        // When another patient's visit follows, the first copy stays: it holds the user's entry
        // and not the visit of the patient before.
        m_beforeCarryOver = before;
        m_carried = true;
    }
    if (const QStringList fields = carriedFieldsOf(visit); !fields.isEmpty())
        showCarriedFields(fields);
    showLastVisit(QStringLiteral("Last Visit Date : ") +
                  db::displayDate(db::toDate(visit.value(QStringLiteral("VoucherDate")))) +
                  QStringLiteral(", V.No # ") + visit.text(QStringLiteral("VoucherNo")));
    LoadDetails(qint32(visit.integer(QStringLiteral("VoucherID"))));
    services::letEventsRun();
}

// Each list ticks its entries from the lines of its own type.
void ListVoucherScreen::LoadDetails(qint32 voucherId)
{
    const db::Connection db = connection();
    const db::Recordset lines = db.execute(
        QStringLiteral("SELECT Type, SegmentID FROM VoucherDetails WHERE VoucherID = ? AND "
                       "SegmentID IS NOT NULL ORDER BY VoucherDetailID"),
        {voucherId});
    // A segment ticks in the list of the line's own Type, so a type unknown to m_lists ticks
    // nothing. Upper and lower case are not told apart.
    for (db::Recordset line = lines; !line.eof(); line.moveNext())
        for (const SegmentList& segments : m_lists)
            if (line.text(QStringLiteral("Type")).compare(segments.type, Qt::CaseInsensitive) == 0)
                segments.list->tickByItemData(line.value(QStringLiteral("SegmentID")));
    if (m_layout.findings)
        m_tests->showValues(voucherId);
    services::letEventsRun();

    Grid_Med->setRows(1);
    // The SELECT order is that of MedicineColumn, for the loop below reads by position. The inner
    // join drops lines whose product is not in vw_ProductsInfo, and deleteShownLines() spares the
    // same ones. The left join keeps a line that has no dose segment.
    const db::Recordset medicines =
        db.execute(QStringLiteral("SELECT d.ProductID, p.ProductCode, p.ProductTitle, d.SegmentID, "
                                  "s.SegmentCode, s.SegmentTitle, d.Quantity, d.DoseID "
                                  "FROM VoucherDetails d "
                                  "INNER JOIN vw_ProductsInfo p ON p.ProductID = d.ProductID "
                                  "LEFT JOIN SegmentInfo s ON s.SegmentID = d.SegmentID "
                                  "WHERE d.VoucherID = ? AND d.Type = 'PRESCRIPTION' "
                                  "ORDER BY d.VoucherDetailID"),
                   {voucherId});
    for (db::Recordset m = medicines; !m.eof(); m.moveNext()) {
        QStringList cells;
        for (int column = kProductId; column <= kDoseId; ++column)
            cells << shownValue(m.value(column));
        Grid_Med->addItem(cells.join('\t'));
    }
    scrollToLastLines(*Grid_Med, m_layout.medicineRowsInView);
}

// Copies what LoadPatient() is about to replace: the ticks by SegmentID, the tests' values, the
// medicine lines with their hidden columns, and the layout's carried fields. Row 0 of both grids
// is the header and is skipped.
ListVoucherScreen::Entry ListVoucherScreen::entry() const
{
    Entry kept;
    for (const SegmentList& segments : m_lists)
        kept.ticks << segments.list->tickedItemData();
    for (int row = 1; row < m_tests->Grid_Prv->rows(); ++row)
        kept.testValues << m_tests->Grid_Prv->textMatrix(row, 2);
    for (int row = 1; row < Grid_Med->rows(); ++row) {
        QStringList cells;
        for (int column = kProductId; column <= kDoseId; ++column)
            cells << Grid_Med->textMatrix(row, column);
        kept.medicines << cells;
    }
    kept.fields = carriedFields();
    return kept;
}

// Puts a copy made by entry() back. Ticks are matched to the lists by index and test values by
// row, so the lists and the tests grid must be the same as when the copy was made.
void ListVoucherScreen::restore(const Entry& kept)
{
    for (int i = 0; i < m_lists.size(); ++i) {
        m_lists[i].list->untickAll();
        for (const QVariant& key : kept.ticks.value(i))
            m_lists[i].list->tickByItemData(key);
    }
    for (int row = 1; row < m_tests->Grid_Prv->rows(); ++row)
        m_tests->Grid_Prv->setTextMatrix(row, 2, kept.testValues.value(row - 1));
    Grid_Med->setRows(1);
    for (const QStringList& cells : kept.medicines)
        Grid_Med->addItem(cells.join('\t'));
    if (!kept.fields.isEmpty())
        showCarriedFields(kept.fields);
}

// ---- Showing ---------------------------------------------------------------------------------

void ListVoucherScreen::showRow(const db::Recordset& row)
{
    dtp_Date->setDate(row.value(QStringLiteral("VoucherDate")).isNull()
                          ? settings().today
                          : db::toDate(row.value(QStringLiteral("VoucherDate"))));
    // The voucher's own address and type, discontinued since or not.
    m_heldAddress = row.value(QStringLiteral("AddressID"));
    // The box holds the number part alone; SaveUpdate() takes the full VoucherNo from the record.
    txt_VNo->setText(numberPart(row.text(QStringLiteral("VoucherNo"))));
    m_heldType = row.text(QStringLiteral("VoucherType"));
    txt_Revisit->setText(shownValue(row.value(QStringLiteral("Revisit"))));
    m_vitals->showRow(row);
    txt_Remarks->setText(row.text(QStringLiteral("Remarks")));
    txt_Examination->setText(row.text(QStringLiteral("Examination")));
    txt_Diagnosis->setText(row.text(QStringLiteral("Diagnosis")));
    {
        // The signal is held back so that the patient is loaded once, by the call below.
        const QSignalBlocker typing(m_patient->txt_PatientID);
        m_patient->txt_PatientID->setText(shownValue(row.value(QStringLiteral("PatientID"))));
    }
    LoadPatient(db::numericValue(m_patient->txt_PatientID->text()));
    // This must come last: it keeps the ticks, which LoadPatient() has just set through
    // LoadDetails(), together with the box texts set above.
    rememberShownFindings(row);
}

// ---- Medicines -------------------------------------------------------------------------------

void ListVoucherScreen::itemChosen()
{
    if (!dbc_Item->hasChosenRow()) {
        // A code being typed that fits no product is left for the user to finish; otherwise the
        // code goes with the product.
        if (!m_items->isActive(txt_ItemCode))
            txt_ItemCode->clear();
        return;
    }
    m_items->showCodeOfRow();
    FillDoseList(dbc_Item->boundValue().toInt());
}

void ListVoucherScreen::FillDoseList(qint32 productId)
{
    ui::DataCombo* patients = m_patient->dbc_Patient;
    const std::optional<qint32> patient =
        patients->hasChosenRow()
            ? std::optional<qint32>(qint32(db::numericValue(patients->boundValue().toString())))
            : std::nullopt;
    const DoseList doses = ProductDoseList(connection(), productId, patient);
    Lst_Dose->clear();
    for (const DoseEntry& dose : doses.entries)
        Lst_Dose->addEntry(dose.title, dose.segmentId);
    // A layout that switches this off leaves the dose to the user, and AddMedicine() refuses a
    // line without one.
    if (preselectsDoses())
        for (qint32 segment : doses.ticked)
            Lst_Dose->tickByItemData(segment);
}

void ListVoucherScreen::lineDoses()
{
    if (Grid_Med->row() > 0)
        FillDoseList(qint32(db::numericValue(Grid_Med->textMatrix(Grid_Med->row(), kProductId))));
}

// Moves the entry row into the grid after three checks: a product is chosen, it is not in the grid
// yet, and a dose is ticked. Nothing is written to the database before the save.
void ListVoucherScreen::AddMedicine()
{
    if (!entering())
        return;
    if (!dbc_Item->hasChosenRow()) {
        refuse(QStringLiteral("Item Name or Title is Missing..."), dbc_Item, ui::Icon::Critical);
        return;
    }
    // The bound value is brought to plain number text, the form in which this method also puts the
    // key into the grid, so the comparison below can work on text.
    const QString product = db::plainNumber(db::numericValue(dbc_Item->boundValue().toString()));
    for (int row = 1; row < Grid_Med->rows(); ++row)
        if (Grid_Med->textMatrix(row, kProductId) == product) {
            refuse(m_layout.duplicateMedicine, dbc_Item);
            return;
        }
    // The ticked dose lowest in the list.
    const QList<int> ticked = Lst_Dose->tickedRows();
    // The ticked rows are read from the end: with rows 1 and 4 ticked, row 4 is taken. No tick
    // gives -1 and so segment 0, which the test below refuses.
    const int dose = ticked.isEmpty() ? -1 : ticked.last();
    const qint64 segment = dose < 0 ? 0 : Lst_Dose->itemData(dose).toLongLong();
    if (segment <= 0) {
        refuse(QStringLiteral("Please Select a valid Dose taken method"), Lst_Dose);
        return;
    }
    // The title is read from the register because the dose list may show another wording;
    // LoadDetails() fills the same column from SegmentTitle too, so new and stored lines look
    // alike.
    const db::Recordset doseRow = connection().execute(
        QStringLiteral("SELECT SegmentCode, SegmentTitle FROM SegmentInfo WHERE SegmentID = ?"),
        {segment});
    // Eight cells in the order of MedicineColumn. The last, the DoseID, is empty for a line
    // entered here and is saved as null.
    Grid_Med->addItem(
        QStringList{product, txt_ItemCode->text(), dbc_Item->text(), QString::number(segment),
                    shownValue(doseRow.value(QStringLiteral("SegmentCode"))),
                    doseRow.text(QStringLiteral("SegmentTitle")), txt_Days->text(), QString()}
            .join('\t'));
    ClearMedicine();
    focusIfEnabled(txt_ItemCode);
}

void ListVoucherScreen::ClearMedicine()
{
    txt_ItemCode->clear();
    dbc_Item->setText(QString());
    txt_Days->clear();
    Lst_Dose->clear();
}

void ListVoucherScreen::ClearGrid()
{
    Grid_Med->setRows(1);
}

void ListVoucherScreen::pullBackMedicine()
{
    if (!entering())
        return;
    if (!dbc_Item->text().isEmpty()) {
        ui::showMessage(QStringLiteral("First Clear the above entry...."), ui::Buttons::Ok,
                        ui::Icon::Information);
        return;
    }
    const int row = Grid_Med->row();
    if (row < 1)
        return;
    dbc_Item->setBoundValue(
        db::plainNumber(db::numericValue(Grid_Med->textMatrix(row, kProductId))));
    // After the product, so that the line's own code stands even if itemChosen() has just put one
    // in.
    txt_ItemCode->setText(db::plainNumber(db::numericValue(Grid_Med->textMatrix(row, kCode))));
    txt_Days->setText(db::plainNumber(db::numericValue(Grid_Med->textMatrix(row, kDays))));
    // With two rows, the header and this line, the grid is set back to the header alone.
    if (Grid_Med->rows() > 2)
        Grid_Med->removeItem(row);
    else
        Grid_Med->setRows(1);
}

// ---- Saving ----------------------------------------------------------------------------------

bool ListVoucherScreen::ValidateEntry()
{
    if (m_heldType.isEmpty())
        return refuse(QStringLiteral("Please Select The Voucher Type"), nullptr);
    if (db::numericValue(txt_VNo->text()) <= 0)
        return refuse(QStringLiteral("Invalid or Missing V.No."), txt_VNo);
    // A failed patient check shows the patient's page, also when its box is locked.
    if (!m_patient->validate()) {
        showPageOf(m_patient->txt_PatientID);
        return false;
    }
    // A new voucher names a registered patient unless the patient is new.
    return m_mode != New || m_patient->Chk_NewEntry->isChecked() || m_patient->onRecord();
}

bool ListVoucherScreen::ValidateUpdate()
{
    // An update needs a registered patient whatever the new-patient tick says; SaveUpdate() passes
    // false for a new voucher when it writes the patient.
    return ValidateEntry() && m_patient->onRecord();
}

QVector<ListVoucherScreen::Findings> ListVoucherScreen::findings() const
{
    // The order, remarks, examination, diagnosis, is relied on by index: rememberShownFindings()
    // pairs it with column names and joinTexts() with its three members.
    return {{txt_Remarks, Lst_Complaints, kComplaintsLength},
            {txt_Examination, Lst_Examination, kFindingsLength},
            {txt_Diagnosis, Lst_Diagnosis, kFindingsLength}};
}

void ListVoucherScreen::rememberShownFindings(const db::Recordset& row)
{
    const QStringList columns{QStringLiteral("Remarks"), QStringLiteral("Examination"),
                              QStringLiteral("Diagnosis")};
    const QVector<Findings> all = findings();
    m_shownFindings.clear();
    // Both forms are kept: the text as the box shows it, perhaps cut to its length, and the text
    // as stored. Comparing the box with the first later tells whether the user has changed it.
    for (int i = 0; i < all.size(); ++i)
        m_shownFindings.append(
            {all[i].box->text(), row.text(columns[i]), all[i].list->tickedTexts()});
}

// A box that still shows the voucher's text stands for the whole text stored, which it may
// show cut; the entries the voucher had ticked at its end stand for their ticks, which the
// list holds now as the user left them.
QString ListVoucherScreen::findingsText(const Findings& findings, const ShownFindings& shown) const
{
    // Suppose "Pain, Cough, Fever" is stored with Cough and Fever ticked, and the user unticks
    // Cough. The box still shows the old text, typedFindings() takes off the old ticks and leaves
    // "Pain", and the ticks held now make it "Pain, Fever".
    const QString text = findings.box->text();
    // The typed text is cut to the column's length because joinWithin() would drop a first item
    // that is too long and return nothing.
    const QString typed = typedFindings(text == shown.shown ? shown.stored : text, shown.ticked)
                              .left(findings.length);
    QStringList items = findings.list->tickedTexts();
    if (!typed.isEmpty())
        items.prepend(typed);
    return joinWithin(items, findings.length);
}

// Must run after validation and before voucherRow(), which reads the three members set here.
void ListVoucherScreen::joinTexts()
{
    const QVector<Findings> all = findings();
    QStringList texts;
    for (int i = 0; i < all.size(); ++i)
        texts << findingsText(all[i], m_shownFindings.value(i));
    // The members keep the full column length; the boxes set below may cut the same text to
    // theirs.
    m_complaints = texts[0];
    m_examination = texts[1];
    m_diagnosis = texts[2];
    for (int i = 0; i < all.size(); ++i)
        all[i].box->setText(texts[i]);
}

QStringList ListVoucherScreen::voucherColumns() const
{
    // DoctorID is not named here; SaveNew() adds it, so the column is passed for a new voucher and
    // not for an update.
    return QStringList{QStringLiteral("VoucherDate"), QStringLiteral("VoucherNo"),
                       QStringLiteral("VoucherType"), QStringLiteral("AddressID"),
                       QStringLiteral("PatientID"),   QStringLiteral("Revisit"),
                       QStringLiteral("Remarks"),     QStringLiteral("Examination"),
                       QStringLiteral("Diagnosis")} +
           VitalsSet::columns();
}

store::VoucherRow ListVoucherScreen::voucherRow() const
{
    // VoucherNo and PatientID are not filled in here; SaveUpdate() sets both itself.
    store::VoucherRow row;
    row.VoucherDate = dtp_Date->date();
    row.VoucherType = m_heldType.trimmed();
    row.AddressID = qint64(db::numericValue(m_heldAddress.toString()));
    row.Revisit = db::numericValue(txt_Revisit->text());
    row.Remarks = m_complaints;
    row.Examination = m_examination;
    row.Diagnosis = m_diagnosis;
    m_vitals->writeInto(row);
    // The letterhead doctor.
    row.DoctorID = 1;
    return row;
}

// Writes the lines in a fixed order, which LoadDetails() gets back by sorting on VoucherDetailID.
// An update must run deleteShownLines() first, or the lines would be there twice.
void ListVoucherScreen::writeDetails(const db::Connection& connection, qint32 voucherId) const
{
    auto writeTicks = [&](const SegmentList& segments) {
        for (const QVariant& segment : segments.list->tickedItemData())
            store::insertLine(connection, voucherId, {.Type = segments.type, .SegmentID = segment});
    };
    // With findings these are complaints, examination and diagnosis, and the tests follow. Without
    // them m_lists holds diagnosis, advised and avoid, so this loop writes the three and the one
    // after the tests has nothing left. m_lists must keep at least three entries.
    for (int i = 0; i < 3; ++i)
        writeTicks(m_lists[i]);
    for (const TestValue& test : m_tests->values())
        store::insertLine(connection, voucherId,
                          {.Type = QStringLiteral("TESTS"),
                           .PatientValue = test.value,
                           .SegmentID = test.segmentId});
    for (int i = 3; i < m_lists.size(); ++i)
        writeTicks(m_lists[i]);
    for (int row = 1; row < Grid_Med->rows(); ++row) {
        const QString doseId = Grid_Med->textMatrix(row, kDoseId);
        const QString segment = Grid_Med->textMatrix(row, kDoseSegment);
        // An empty dose cell is saved as null and not as 0, so a line that came without a dose
        // segment or DoseID goes back the same. The days are stored as Quantity.
        store::insertLine(
            connection, voucherId,
            {.Type = QStringLiteral("PRESCRIPTION"),
             .SegmentID =
                 segment.isEmpty() ? QVariant() : QVariant(qint64(db::numericValue(segment))),
             .ProductID = qint64(db::numericValue(Grid_Med->textMatrix(row, kProductId))),
             .DoseID = doseId.isEmpty() ? QVariant() : QVariant(qint64(db::numericValue(doseId))),
             .Quantity = db::numericValue(Grid_Med->textMatrix(row, kDays))});
    }
}

// The lines the screen showed: those of the listed segments and tests, each of its own type,
// and the medicines. Other lines (other details, therapy, discontinued segments) stay.
void ListVoucherScreen::deleteShownLines(const db::Connection& connection, qint32 voucherId) const
{
    // Matching on group and Discontinue repeats the filter of fillSegmentLists(), so a line goes
    // just when its segment had an entry on the screen that writeDetails() can write again.
    const QString listed = QStringLiteral(
        "DELETE FROM VoucherDetails WHERE VoucherID = ? AND Type = ? AND SegmentID IN "
        "(SELECT SegmentID FROM SegmentInfo WHERE Discontinue = 0 AND SegmentGroupID = ?)");
    for (const SegmentList& segments : m_lists)
        connection.execute(listed, {voucherId, segments.type, segments.group});
    if (m_layout.findings)
        connection.execute(listed, {voucherId, QStringLiteral("TESTS"), kTestsGroup});
    // The same view as in LoadDetails(): a medicine the grid could not show is not deleted.
    connection.execute(
        QStringLiteral("DELETE FROM VoucherDetails WHERE VoucherID = ? AND Type = "
                       "'PRESCRIPTION' AND ProductID IN (SELECT ProductID FROM vw_ProductsInfo)"),
        {voucherId});
}

void ListVoucherScreen::SaveNew()
{
    if (!ValidateEntry())
        return;
    joinTexts();
    // The patient is written by a callback because a new one gets its number only during the save;
    // the detail lines need the new voucher's key in the same way.
    const bool saved = saveNewVoucher(
        voucherRow(), voucherColumns() << QStringLiteral("DoctorID"),
        [this](const db::Connection& db, qint32 key) { writeDetails(db, key); },
        [this](const db::Connection& db) { return writePatient(db, true); },
        m_patient->Chk_NewEntry->isChecked());
    if (!saved)
        return;
    // A new voucher's save ends on the first page.
    SSTab1->setCurrentIndex(0);
    voucherSaved();
    askToPrint();
}

qint32 ListVoucherScreen::writePatient(const db::Connection& connection, bool) const
{
    // The number returned becomes the voucher's PatientID. The flag is ignored here; a subclass
    // may use it to treat a new voucher differently.
    return m_patient->write(connection, environment().userCode());
}

void ListVoucherScreen::SaveUpdate()
{
    if (!ValidateUpdate())
        return;
    joinTexts();
    const qint32 key = m_nav.CurrentID;
    // The voucher keeps its number: the number box is locked and the type is its own.
    const QString voucherNo = m_nav.Rs.text(QStringLiteral("VoucherNo"));
    // Order matters inside: the patient gives the number for the row, the voucher is updated, and
    // the old lines go before the current ones are written.
    const bool saved = saveStoredRecord(key, [&](const db::Connection& db) {
        store::VoucherRow row = voucherRow();
        row.VoucherNo = voucherNo;
        row.PatientID = writePatient(db, false);
        store::updateVoucher(db, key, row, voucherColumns());
        deleteShownLines(db, key);
        writeDetails(db, key);
    });
    if (!saved)
        return;
    voucherSaved();
    askToPrint();
}

// The print after a save is a print too: asked only of a user who may print.
void ListVoucherScreen::askToPrint()
{
    if (!hasRight(QStringLiteral("PRINT")))
        return;
    if (!askYesNo(QStringLiteral("Do you want to ...Print... this Record..."),
                  QStringLiteral("Print Prescription Entry"), ui::Icon::Question, ui::Answer::No))
        return;
    // printRequest() reads this box, so ticking it asks for the print at once. Nothing here
    // unticks it afterwards.
    chk_AutoPrint->setChecked(true);
    PrintVoucher();
}

// ---- Printing --------------------------------------------------------------------------------

PrescriptionPrintRequest ListVoucherScreen::printRequest() const
{
    // No mainQueryValues are given: the query has the VoucherID as its one placeholder. A subclass
    // whose query has more placeholders adds their values.
    return {.styleIndex = printStyleIndex(),
            .criteriaLine = prescriptionCriteriaLine(*m_patient->dbc_Patient, dtp_Date->date()),
            .printAtOnce = chk_AutoPrint->isChecked(),
            .mainQuery = printQuery(m_layout.printedRemarks)};
}

void ListVoucherScreen::PrintVoucher()
{
    printPrescription(connection(), m_nav.CurrentID, m_layout.printStyles, printRequest());
}

bool ListVoucherScreen::historyAllowed()
{
    // The history is read by the number in the box, so a number above 0 is required before it is
    // printed.
    if (db::numericValue(m_patient->txt_PatientID->text()) > 0)
        return true;
    return refuse(QStringLiteral("Invalid or Missing Patient ID"), m_patient->txt_PatientID);
}

void ListVoucherScreen::PrintHistory()
{
    printPatientHistory(connection(), qint64(db::numericValue(m_patient->txt_PatientID->text())),
                        printRequest());
}

} // namespace vouchers
