/*
 * Spreads one prescription entry over six tabbed pages, with a column of step buttons beside them
 * that open the same pages. The boxes, lists and grids are mostly created elsewhere and only
 * placed, put in focus order, given fonts and linked here. The constructor first builds the pages
 * and step buttons, because the focus order and the fonts both read the button array. After that,
 * Enter in certain boxes leads on to the next page, and afterTests leads from the diagnosis page
 * to the prescription page. One page numbering, from 0, ties tabs, captions, buttons and first
 * boxes together.
 */
#include "frm_oavoucher4.h"

#include "frm_oavoucher3.h"
#include "platform/ui/checklist.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "platform/ui/flexgrid.h"
#include "vouchers/common/keyhook.h"
#include "vouchers/common/patientblock.h"
#include "vouchers/common/vitalsset.h"
#include "vouchers/list/testsgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vouchers {

namespace {

// The values serve as indexes, so their order must match the tab and step captions, the pages
// array and m_firstBoxes in layoutPages. Inserting a page means changing all of them at the same
// position.
enum Page
{
    kPatientPage,
    kBasicsPage,
    kComplaintsPage,
    kDiagnosisPage,
    kPrescriptionPage,
    kAdvisedPage
};

// The tab captions and the step buttons' captions, page by page.
const std::array<const char*, 6> kTabCaptions{"&1. Patient info", "&2. Basics info",
                                              "&3. Complaints",   "&4. Diagnosis",
                                              "&5. Prescription", "&6. Advised"};
// Unlike the tab captions, whose ampersands give Alt+1 to Alt+6, these carry no shortcut, so no
// key is claimed twice.
const std::array<const char*, 6> kStepCaptions{"Patient info", "Basic info",   "Complaints",
                                               "Diagnosis",    "Prescription", "Advised"};

// Grid_Med's column widths, its hidden columns as on layout 3.
constexpr std::array<int, 7> kMedicineWidths{0, 950, 4000, 0, 0, 1200, 1050};
constexpr std::array<int, 3> kTestWidths{0, 2200, 3850};

// Bold type of a size, in the face given or the screen's own.
void setType(QWidget* control, double points, const QStringList& families = {})
{
    // Works on a copy of the control's present font, so with no families given the face stays as
    // it was and only size and weight change.
    QFont font = control->font();
    if (!families.isEmpty())
        font.setFamilies(families);
    font.setPointSizeF(points);
    font.setBold(true);
    control->setFont(font);
}

// N is deduced from the array, so a width table can grow without a second count to keep in step.
// Columns from N onwards keep their width.
template <std::size_t N> void setWidths(ui::FlexGrid& grid, const std::array<int, N>& widths)
{
    for (int column = 0; column < int(N); ++column)
        grid.setColWidth(column, widths[column]);
}

// A label and its box.
void addRow(QGridLayout* grid, int row, int column, const QString& caption, QWidget* box,
            int span = 1)
{
    // The buddy link lets a shortcut in the caption focus the box: the ampersand in "Entr&y # :"
    // makes Alt+Y go to the voucher number.
    auto* label = new QLabel(caption, box->parentWidget());
    label->setBuddy(box);
    grid->addWidget(label, row, column);
    // The label takes one column and the box starts in the next. The address, at column 0 with a
    // span of 3, has its label in column 0 and its box across columns 1 to 3.
    grid->addWidget(box, row, column + 1, 1, span);
}

// The patient page's controls in their order.
QList<QWidget*> patientControls(const PatientBlock& p)
{
    // Shared by pageOrder and setFonts, so a control added here joins both the focus order and the
    // larger type.
    return {p.Chk_NewEntry, p.txt_PatientID, p.dbc_Patient, p.txt_Age,
            p.Cbo_Gender,   p.txt_Phone,     p.txt_NICNo,   p.txt_Address};
}

} // namespace

frm_OAVoucher4::frm_OAVoucher4(QWidget* parent)
    : ListVoucherScreen({QStringLiteral(" Patients Prescription Entry (4)"),
                         QStringLiteral("Patients Prescription Entry"), printStyles(),
                         /*keepsPage=*/true},
                        parent)
{
    // printStyles can be passed to the base constructor above because it is static and needs no
    // finished object.
    setObjectName(QStringLiteral("frm_OAVoucher4"));
    layoutPages();
    // Must follow layoutPages, since it sets the font of the step buttons that stepStrip creates.
    setFonts();
    handOver(m_patient->txt_Address, kBasicsPage);
    handOver(txt_Revisit, kComplaintsPage);
    handOver(Lst_Examination, kDiagnosisPage);
    // The avoid list is the end of the entry, so Enter goes to the New button instead of another
    // page.
    KeyHook::install(Lst_Avoid, [this](QKeyEvent* key) {
        if (isEnter(key))
            guarded([this] { focusIfEnabled(cmd_New); });
        return false;
    });
}

// Layout 3's first five styles, then the letterhead designs 6 to 11.
PrintStyleMap frm_OAVoucher4::printStyles()
{
    using enum PrintFormulas;
    // A style's number is its position in the list. mid(0, 5) drops layout 3's sixth style, so
    // "Style 6" prints rpt_OAVoucher6 here but rpt_OAVoucher10 there. Six more follow, eleven in
    // all; inserting one in the middle renumbers those after it.
    return frm_OAVoucher3::printStyles().mid(0, 5) +
           PrintStyleMap{{QStringLiteral("rpt_OAVoucher6"), Plain, true},
                         {QStringLiteral("rpt_OAVoucher7"), Doctor, true, true},
                         {QStringLiteral("rpt_OAVoucher7"), Doctor, false, true},
                         {QStringLiteral("rpt_OAVoucher8"), Doctor, true, true},
                         {QStringLiteral("rpt_OAVoucher9"), Plain, true},
                         {QStringLiteral("rpt_OAVoucher11"), Plain, true}};
}

// Makes Enter in the box open the given page, which must be a Page value. The hook returns false
// for every key, Enter included.
void frm_OAVoucher4::handOver(QWidget* box, int page)
{
    KeyHook::install(box, [this, page](QKeyEvent* key) {
        if (isEnter(key))
            guarded([this, page] { showPage(page); });
        return false;
    });
}

// ---- Pages -----------------------------------------------------------------------------------

void frm_OAVoucher4::layoutPages()
{
    // The braced list runs the page builders from left to right, in Page order.
    const std::array<QWidget*, 6> pages{patientPage(),   basicsPage(),       complaintsPage(),
                                        diagnosisPage(), prescriptionPage(), advisedPage()};
    for (std::size_t page = 0; page < pages.size(); ++page)
        SSTab1->addTab(pages[page], QString::fromLatin1(kTabCaptions[page]));
    // One box for each page, at the page's index: entry 4, for the prescription page, is the item
    // code.
    m_firstBoxes = {m_patient->txt_PatientID,
                    m_vitals->txt_Weight,
                    Lst_Complaints,
                    Lst_Diagnosis,
                    txt_ItemCode,
                    Lst_Advised};

    auto* body = new QWidget(this);
    auto* b = new QHBoxLayout(body);
    b->setContentsMargins(0, 0, 0, 0);
    b->addWidget(SSTab1, 1);
    b->addWidget(stepStrip());
    // pageOrder reads m_steps, so this call has to come after stepStrip has filled it.
    stackScreen(nullptr, body, pageOrder());
}

QWidget* frm_OAVoucher4::stepStrip()
{
    auto* strip = new QGroupBox(this);
    auto* s = new QVBoxLayout(strip);
    // m_steps must not be longer than kStepCaptions, which is read with the same index. Object
    // names count from 1, so page 0 gets Cmd_Nav1.
    for (std::size_t page = 0; page < m_steps.size(); ++page) {
        auto* step = new QPushButton(QString::fromLatin1(kStepCaptions[page]), strip);
        step->setObjectName(QStringLiteral("Cmd_Nav%1").arg(page + 1));
        // In a dialog an auto-default button can take Enter as a click, and Enter is used here to
        // move through the boxes.
        step->setAutoDefault(false);
        step->setMinimumHeight(45);
        // The page is captured by value, because the loop variable is gone by the time the button
        // is clicked.
        on(step, &QPushButton::clicked, [this, page] { showPage(int(page)); });
        s->addWidget(step);
        m_steps[page] = step;
    }
    s->addStretch(1);
    return strip;
}

QWidget* frm_OAVoucher4::patientPage()
{
    auto* page = new QWidget(this);
    auto* g = new QGridLayout(page);
    PatientBlock* p = m_patient;
    g->addWidget(p->Chk_NewEntry, 0, 1);
    addRow(g, 1, 0, QStringLiteral("ID-Name :"), p->txt_PatientID);
    g->addWidget(p->dbc_Patient, 1, 2, 1, 2);
    addRow(g, 2, 0, QStringLiteral("Age :"), p->txt_Age);
    addRow(g, 2, 2, QStringLiteral("Sex :"), p->Cbo_Gender);
    addRow(g, 3, 0, QStringLiteral("Cell No. :"), p->txt_Phone);
    addRow(g, 3, 2, QStringLiteral("N.I.C :"), p->txt_NICNo);
    addRow(g, 4, 0, QStringLiteral("Address :"), p->txt_Address, 3);
    p->txt_Address->setMinimumHeight(60);
    g->setColumnStretch(3, 1);
    // Row 5 is empty and takes the spare height, which keeps the filled rows together at the top.
    g->setRowStretch(5, 1);
    return page;
}

QWidget* frm_OAVoucher4::basicsPage()
{
    auto* page = new QWidget(this);
    auto* g = new QGridLayout(page);
    addRow(g, 0, 0, QStringLiteral("Entry Date :"), dtp_Date);
    addRow(g, 0, 2, QStringLiteral("Entr&y # :"), txt_VNo);
    g->addWidget(cmd_GO, 0, 4);
    const QList<std::pair<QString, QLineEdit*>> vitals{
        {QStringLiteral("Weight :"), m_vitals->txt_Weight},
        {QStringLiteral("Height :"), m_vitals->txt_Height},
        {QStringLiteral("B.M.I :"), m_vitals->txt_BMI},
        {QStringLiteral("Waist :"), m_vitals->txt_Waist},
        {QStringLiteral("Hip :"), m_vitals->txt_Hip},
        {QStringLiteral("W/H % :"), m_vitals->txt_WHRatio},
        {QStringLiteral("Blood Pressure :"), m_vitals->txt_BP},
        {QStringLiteral("Revisit :"), txt_Revisit}};
    // Three label and box pairs to a row, below the date row. For i = 4 (Hip) the row is 1 + 4 / 3
    // = 2 and the label column 2 * (4 % 3) = 2, with the box in column 3. The eight entries end in
    // row 3; a tenth would reach row 4, where the visit line stands.
    for (int i = 0; i < int(vitals.size()); ++i)
        addRow(g, 1 + i / 3, 2 * (i % 3), vitals[i].first, vitals[i].second);
    // Created here and not in the base, so showLastVisit may be called only once this page is
    // built.
    lbl_VisitInfo = new QLabel(page);
    lbl_VisitInfo->setObjectName(QStringLiteral("lbl_VisitInfo"));
    lbl_VisitInfo->setAlignment(Qt::AlignCenter);
    g->addWidget(lbl_VisitInfo, 4, 0, 1, 6);
    g->setRowStretch(4, 1);
    return page;
}

QWidget* frm_OAVoucher4::complaintsPage()
{
    auto* page = new QWidget(this);
    auto* g = new QGridLayout(page);
    g->addWidget(txt_Remarks, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Complaints"), page), 1, 0);
    g->addWidget(Lst_Complaints, 2, 0);
    g->addWidget(txt_Examination, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Examination"), page), 1, 1);
    g->addWidget(Lst_Examination, 2, 1);
    g->setRowStretch(2, 1);
    return page;
}

QWidget* frm_OAVoucher4::diagnosisPage()
{
    auto* page = new QWidget(this);
    auto* g = new QGridLayout(page);
    g->addWidget(txt_Diagnosis, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Diagnosis"), page), 1, 0);
    g->addWidget(Lst_Diagnosis, 2, 0);
    // The tests' frame has no caption here: the last visit is told on the basics page.
    Frame9->setTitle(QString());
    (new QVBoxLayout(Frame9))->addWidget(m_tests->Grid_Prv);
    // Spans the three rows of the diagnosis box, heading and list, so the tests grid gets the full
    // page height.
    g->addWidget(Frame9, 0, 1, 3, 1);
    g->setColumnStretch(1, 1);
    g->setRowStretch(2, 1);
    return page;
}

QWidget* frm_OAVoucher4::prescriptionPage()
{
    auto* page = new QWidget(this);
    auto* g = new QGridLayout(page);
    g->addWidget(new QLabel(QStringLiteral("Code -   Item Name..."), page), 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Days"), page), 0, 2);
    // The position in this list is the grid column. The headings above rely on it: the first
    // covers columns 0 and 1 (code and product), "Days" stands over column 2. The medicine grid
    // spans these six columns and the dose list takes column 6.
    const QList<QWidget*> entryRow{txt_ItemCode,          dbc_Item, txt_Days, cmd_AddPrescription,
                                   cmd_ClearPrescription, Check1};
    for (int column = 0; column < int(entryRow.size()); ++column)
        g->addWidget(entryRow[column], 1, column);
    // The code and days boxes hold a few digits; the product's title takes the rest.
    txt_ItemCode->setMaximumWidth(130);
    txt_Days->setMaximumWidth(100);
    g->addWidget(Grid_Med, 2, 0, 1, 6);
    g->addWidget(Lst_Dose, 0, 6, 3, 1);
    g->setColumnStretch(1, 3);
    g->setRowStretch(2, 1);
    return page;
}

QWidget* frm_OAVoucher4::advisedPage()
{
    auto* page = new QWidget(this);
    auto* g = new QGridLayout(page);
    g->addWidget(new QLabel(QStringLiteral("Advised Tests..."), page), 0, 0);
    g->addWidget(Lst_Advised, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Avoid to Do..."), page), 0, 1);
    g->addWidget(Lst_Avoid, 1, 1);
    g->setColumnStretch(0, 2);
    g->setColumnStretch(1, 3);
    return page;
}

// Page after page, then the step buttons, the button bar and the medicines last.
QList<QWidget*> frm_OAVoucher4::pageOrder() const
{
    // Follows the entry work, not strictly the placing: Check1 comes before the item code although
    // it stands last in its row.
    QList<QWidget*> order = patientControls(*m_patient);
    order << dtp_Date << txt_VNo << cmd_GO;
    for (const auto& [caption, box] : m_vitals->rows())
        order << box;
    order << txt_Revisit << txt_Remarks << Lst_Complaints << txt_Examination << Lst_Examination
          << txt_Diagnosis << Lst_Diagnosis << m_tests->Grid_Prv << Check1 << txt_ItemCode
          << dbc_Item << txt_Days << Lst_Dose << cmd_AddPrescription << cmd_ClearPrescription
          << Lst_Advised << Lst_Avoid;
    for (QPushButton* step : m_steps)
        order << step;
    // Plus binds tighter than the shift operator, so Grid_Med is appended after the joined button
    // bar.
    return order + commandOrder() << Grid_Med;
}

// Larger bold type: the patient's boxes, the date and Go larger still, the vital signs, the
// number and the revisit narrow, the lists smaller.
void frm_OAVoucher4::setFonts()
{
    const QStringList narrow{QStringLiteral("Arial Narrow"),
                             QStringLiteral("Liberation Sans Narrow"),
                             QStringLiteral("DejaVu Sans Condensed")};
    for (QWidget* control :
         QList<QWidget*>{txt_ItemCode, dbc_Item, txt_Days, txt_Remarks, txt_Examination,
                         txt_Diagnosis, Grid_Med, m_tests->Grid_Prv, Cbo_PrintStyle})
        setType(control, 12);
    for (QPushButton* step : m_steps)
        setType(step, 12);
    for (QWidget* control : patientControls(*m_patient))
        setType(control, 13.5);
    setType(dtp_Date, 13.5);
    setType(cmd_GO, 13.5);
    for (const auto& [caption, box] : m_vitals->rows())
        setType(box, 14.25, narrow);
    setType(txt_VNo, 14.25, narrow);
    setType(txt_Revisit, 14.25, narrow);
    for (const SegmentList& segments : segmentLists())
        setType(segments.list, 9.75);
    setType(Lst_Dose, 9.75);
}

// The widths are set after the base layout has run, so they hold over any it gives the same
// columns.
void frm_OAVoucher4::LayoutScreen()
{
    ListVoucherScreen::LayoutScreen();
    setWidths(*Grid_Med, kMedicineWidths);
    setWidths(*m_tests->Grid_Prv, kTestWidths);
}

QWidget* frm_OAVoucher4::firstNewControl() const
{
    return m_patient->Chk_NewEntry;
}

// The age box follows the patient combo in patientControls, so this agrees with the focus order.
QWidget* frm_OAVoucher4::boxAfterPatient() const
{
    return m_patient->txt_Age;
}

// Takes the diagnosis page on to the prescription page, a step that has no handOver in the
// constructor.
void frm_OAVoucher4::afterTests()
{
    showPage(kPrescriptionPage);
}

// The line goes to the basics page's label, as the tests' frame keeps an empty title on this
// layout.
void frm_OAVoucher4::showLastVisit(const QString& line)
{
    lbl_VisitInfo->setText(line);
}

} // namespace vouchers
