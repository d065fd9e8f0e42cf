/*
 * Lets one class serve several complaints: a DetailScreenConfig supplies the name, titles, number
 * prefix and list behaviour, and the rest is shared. The constructor hands the texts to
 * PrescriptionScreen, adjusts the controls it inherits, lays them out, orders the focus and fixes
 * the window size last, when the space needed is known. The overrides then narrow the base:
 * vouchers carry no type and are selected by their prefix, and two print styles replace the base's
 * choice. The configuration is kept by reference, so it must outlive the screen.
 */
#include "detailvoucherscreen.h"

#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "platform/ui/twips.h"
#include "vouchers/common/detaillists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace vouchers {

// The values are matched to the struct's fields by position, and four of them are plain strings,
// so a swapped pair would still compile. The extern declarations in the header make these
// constants visible to other files; a const at namespace level is otherwise private to its own.
const DetailScreenConfig kBackacheDetail{"frm_BKVoucher",
                                         " Patients BK (Backache) Detail Information",
                                         "Patients BK Detail Information", "BK", true};
const DetailScreenConfig kFractureDetail{"frm_FRVoucher",
                                         " Patients FR (Fracture) Detail Information",
                                         "Patients FR Detail Information", "FR", false};
const DetailScreenConfig kArthritisDetail{"frm_RAVoucher",
                                          " Patients RA (Rheumatod Arthritis) Detail Information",
                                          "Patients RA Detail Information", "RA", false};

namespace {

// Both the print-style list and printStyleMap() take their length from here, so a style added here
// gets its map entry too.
const QStringList kStyles{QStringLiteral("Style-1"), QStringLiteral("Style-2")};

// The controls in the screen's focus order, which Enter follows as Tab does: the header, the
// patient and the visit, the entry rows page by page, the buttons, the print choices and the
// last-visit panel.
const char* const kFocusOrder[] = {"dbc_Address",
                                   "dtp_Date",
                                   "txt_VNo",
                                   "cmd_GO",
                                   "txt_PatientID",
                                   "dbc_Patient",
                                   "Chk_NewEntry",
                                   "txt_Age",
                                   "Cbo_Gender",
                                   "txt_Phone",
                                   "txt_NICNo",
                                   "txt_Address",
                                   "txt_Remarks",
                                   "txt_Amount",
                                   "txt_Revisit",
                                   "Chk_Panel",
                                   "SSTab1",
                                   "txt_DiseasesCode",
                                   "dbc_Diseases",
                                   "txt_PatientValue",
                                   "Cmd_AddDisesase",
                                   "Cmd_ClearDisesase",
                                   "Grid_OtherDisease",
                                   "txt_GroupAdvised",
                                   "dbc_GroupAdvised",
                                   "txt_CategoryAdvised",
                                   "dbc_CategoryAdvised",
                                   "Cmd_AddAdvised",
                                   "Cmd_ClearAdvised",
                                   "Grid_Advised",
                                   "txt_GroupTherapy",
                                   "dbc_GroupTherapy",
                                   "txt_CategoryTherapy",
                                   "dbc_CategoryTherapy",
                                   "Cmd_AddTherapy",
                                   "Cmd_ClearTherapy",
                                   "Grid_Therapy",
                                   "txt_GroupAvoid",
                                   "dbc_GroupAvoid",
                                   "txt_CategoryAvoid",
                                   "dbc_CategoryAvoid",
                                   "Cmd_AddAvoid",
                                   "Cmd_ClearAvoid",
                                   "Grid_Avoid",
                                   "txt_ItemCode",
                                   "dbc_Item",
                                   "txt_DoseCode",
                                   "dbc_Dose",
                                   "txt_Days",
                                   "cmd_AddPrescription",
                                   "cmd_ClearPrescription",
                                   "Grid",
                                   "cmd_First",
                                   "cmd_Previous",
                                   "cmd_Next",
                                   "cmd_Last",
                                   "cmd_New",
                                   "cmd_Edit",
                                   "cmd_Delete",
                                   "cmd_Search",
                                   "cmd_Print",
                                   "cmd_Close",
                                   "chk_AutoPrint",
                                   "Cbo_PrintStyle",
                                   "Grid_Prv"};

} // namespace

// Static, and given the configuration as an argument, because it runs to build the base's
// argument, before m_config is bound.
PrescriptionScreen::Texts DetailVoucherScreen::textsOf(const DetailScreenConfig& config)
{
    Texts texts{QLatin1String(config.windowTitle), QLatin1String(config.caption),
                QStringLiteral("Remarks :")};
    texts.pageCaptions = {QStringLiteral("&1.Other Diseases"), QStringLiteral("&2.Advised Sec."),
                          QStringLiteral("&3.Physio Therapy"), QStringLiteral("&4.Avoid/Dont Take"),
                          QStringLiteral("&5.Prescription Info")};
    // For the prefix BK this gives "Patient BK.V.No. ", ending in a blank so that more text can
    // follow directly.
    texts.newRemarks =
        QStringLiteral("Patient ") + QLatin1String(config.prefix) + QStringLiteral(".V.No. ");
    texts.typesChargesAndPictures = false;
    return texts;
}

// The base is built before m_config is bound, and virtual calls made during that time do not reach
// this class. Whatever depends on the configuration or on an override, such as voucherPrefix(),
// therefore belongs in this body or later.
DetailVoucherScreen::DetailVoucherScreen(const DetailScreenConfig& config, QWidget* parent)
    : PrescriptionScreen(textsOf(config), parent), m_config(config)
{
    setObjectName(QLatin1String(config.screenName));
    m_lastVisitIntoEntry = false;
    applyLook();
    // One flag fills the first two settings of the medicine list's rule, so they are switched on
    // or off together.
    const bool follows = config.productListsFollowEveryChange;
    m_medicines->setListRule({follows, follows, QStringLiteral("0")});
    m_otherDetails->txt_PatientValue->setMaxLength(50);
    // The lists are emptied line by line here: no "Clear Grid" boxes.
    for (DetailList* list : m_lists)
        list->clearGridBox()->hide();
    layoutControls({}, {});
    setFocusOrder();
    // Esc is the Close (Cancel) button's.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc answers while the focus is on the screen or on one of its children, rather than anywhere
    // in the window that holds it.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // Esc goes through the button's own click, so it takes the same path as the mouse and does
    // nothing while Close is disabled.
    connect(escape, &QShortcut::activated, cmd_Close, &QPushButton::click);
    // A fixed window of the screen's size, grown where the controls need more room with this
    // program's fonts (else the detail grids would show a single line).
    setFixedSize(QSize(ui::twipsToPixels(14505), ui::twipsToPixels(7785)).expandedTo(sizeHint()));
}

void DetailVoucherScreen::applyLook()
{
    // A fixed single border without minimise and maximise, on the report background.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Works on a copy of the present palette and changes a single role, so the other colours stay
    // as they were; the frame and the heading below are treated likewise.
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(235, 235, 235));
    setPalette(background);
    // A widget inside another does not fill its own background by default; this has the grey
    // painted in that case too.
    setAutoFillBackground(true);
    // The leading blanks push the heading to the right within the frame's title line.
    Frame9->setTitle(QString(36, ' ') + QStringLiteral("* LAST VISIT DETAIL *"));
    QPalette framePalette = Frame9->palette();
    framePalette.setColor(QPalette::WindowText, QColor(192, 0, 192));
    Frame9->setPalette(framePalette);
    QFont captionFont(QStringLiteral("Arial"), 15, QFont::Bold);
    lbl_Caption->setFont(captionFont);
    QPalette captionPalette = lbl_Caption->palette();
    captionPalette.setColor(QPalette::WindowText, QColor(13, 29, 66));
    lbl_Caption->setPalette(captionPalette);
}

void DetailVoucherScreen::setFocusOrder()
{
    QList<QWidget*> order;
    // Controls are found by object name at any depth. A name without a match is passed over
    // silently, so a renamed control simply drops out of the order until kFocusOrder is changed
    // with it.
    for (const char* name : kFocusOrder)
        if (auto* control = findChild<QWidget*>(QLatin1String(name)))
            order << control;
    applyFocusOrder(order);
}

QVariantList DetailVoucherScreen::lastVisitColumns() const
{
    return gridHeader({{QStringLiteral("ID"), 0, 1},
                       {QStringLiteral("MEDICINES"), 2300, 1},
                       {QStringLiteral("DOSE VALUE"), 1900, 1}});
}

void DetailVoucherScreen::FillCombo()
{
    // Runs first, so that the two styles set below have the last word on the print list.
    PrescriptionScreen::FillCombo();
    // Two styles, the first preset whatever style the prescription screens default to.
    Cbo_PrintStyle->clear();
    Cbo_PrintStyle->addItems(kStyles);
    // The configured default style, which fillPrintStyles() would apply, is not consulted here.
    Cbo_PrintStyle->setCurrentIndex(0);
}

void DetailVoucherScreen::SetBaseQuery()
{
    // Selection goes by number prefix because voucherRow() stores no type: the query of
    // selectVouchersOfListedTypes() would leave all such vouchers out.
    selectVouchersOfPrefix();
}

QString DetailVoucherScreen::voucherPrefix() const
{
    // This is the part before the hyphen when VoucherScreen numbers, finds and saves: with BK, a
    // 12 in the number box stands for "BK-12".
    return QLatin1String(m_config.prefix);
}

QWidget* DetailVoucherScreen::firstNewControl() const
{
    // The patient's number, although kFocusOrder begins with the address and the date.
    return txt_PatientID;
}

// The detail vouchers have no type.
db::Recordset DetailVoucherScreen::voucherTypes(const db::Connection& connection,
                                                const QVariant&) const
{
    // The condition is never true, so the result has both columns but no rows, and code that reads
    // them by name still works. The kept type, left unnamed in the signature, plays no part.
    return connection.execute(
        QStringLiteral("SELECT VoucherType, Remarks FROM VoucherTypeInfo WHERE 0 = 1"));
}

PrintStyleMap DetailVoucherScreen::printStyleMap() const
{
    // One equal entry for each style: Style-1 and Style-2 both lead to rpt_OAVoucher.
    return PrintStyleMap(kStyles.size(), PrintStyle{QStringLiteral("rpt_OAVoucher")});
}

QStringList DetailVoucherScreen::voucherColumns() const
{
    // VoucherType is not listed, in keeping with voucherRow(), which empties it. Remarks is;
    // saveNewVoucher() corrects the number in a default remark only when that column is in the
    // list it is given.
    return {QStringLiteral("VoucherDate"), QStringLiteral("VoucherNo"), QStringLiteral("AddressID"),
            QStringLiteral("PatientID"),   QStringLiteral("Amount"),    QStringLiteral("Revisit"),
            QStringLiteral("PanelCase"),   QStringLiteral("Remarks")};
}

store::VoucherRow DetailVoucherScreen::voucherRow() const
{
    store::VoucherRow row = PrescriptionScreen::voucherRow();
    // Removes any type the base has put into the row, so that it agrees with voucherTypes(), which
    // offers none.
    row.VoucherType = QVariant();
    return row;
}

void DetailVoucherScreen::SetControls(int action)
{
    // The base acts first. Clearing then also returns the style to Style-1, which
    // VoucherScreen::SetControls() does not do, so a chosen style lasts only until the next
    // ClearValues.
    PrescriptionScreen::SetControls(action);
    if (action == ClearValues)
        Cbo_PrintStyle->setCurrentIndex(0);
}

// The letterhead without its pictures.
void DetailVoucherScreen::PrintVoucher()
{
    // Starts from the base's request and changes one flag, so its other settings carry over. The
    // voucher is passed by its key in m_nav.CurrentID, and this same path serves the Print button
    // and Auto Print.
    PrescriptionPrintRequest request = printRequest();
    request.letterheadPictures = false;
    printPrescription(connection(), m_nav.CurrentID, printStyleMap(), request);
}

} // namespace vouchers
