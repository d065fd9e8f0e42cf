/*
 * Runs the grid-based voucher entry: tab pages of detail lists and pictures, the patient block and
 * the panel with the patient's last visit. A patient number typed or a name chosen leads to
 * LoadPatient, which fills the block, looks up the previous voucher, shows it in the panel and,
 * outside Browse, copies it into the entry after keeping what the entry held. Loading, saving,
 * clearing and locking walk the shared m_lists, so a list added once takes part in all of them.
 * The save helpers write through the connection their caller passes, and the pictures are updates
 * to a Voucher row that must already exist.
 */
#include "gridvoucherscreen.h"

#include "core/services/formservices.h"
#include "core/services/lookups.h"
#include "detaillists.h"
#include "environment.h"
#include "patientblock.h"
#include "platform/db/values.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/picturebox.h"
#include "platform/ui/taborder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vouchers {

namespace {

// The medicine lines a screen shows whole on the usual 1366 x 768 display, also while the entry
// row stands above them.
constexpr int kLeastMedicineLines = 5;

// The medicine grid keeps room for that many whole lines under its header while the entry row
// stands above it, and in Browse takes the entry row's room as well, so the window keeps its
// size when the row comes and goes; a screen that lacks the height closes up its gaps to give
// it.
void keepRoomForMedicineLines(DetailList& list)
{
    const ui::FlexGrid& grid = *list.grid();
    // With a 30 pixel header, 24 pixel lines and a frame of 1, the room is 30 + 5 * 24 + 2 = 152.
    // If the entry row is hidden and needs 26 plus 6 of spacing, the grid asks for 184, which is
    // what grid and row take together during an entry.
    int room = grid.horizontalHeader()->height() +
               kLeastMedicineLines * grid.verticalHeader()->defaultSectionSize() +
               2 * grid.frameWidth();
    // isHidden tells whether the row itself was hidden. isVisible would also be false while the
    // list's tab page is not the current one, and the room would then be counted twice.
    if (list.entryRow()->isHidden())
        room += list.entryRow()->sizeHint().height() + list.page()->layout()->spacing();
    list.grid()->setMinimumHeight(room);
}

const QString kNoLastVisit = QStringLiteral("* LAST VISIT DETAIL *");
// Indexed by picture slot, so the order here ties each box on the picture page to its column, and
// there must be a name for every slot in m_pictures.
const char* const kPictureColumns[] = {"VoucherImage", "VoucherImage2", "VoucherImage3"};
// The last visit with every column a carry-over may take.
const QString kLastVisit = QStringLiteral("SELECT VoucherID, VoucherDate, VoucherNo, Remarks, "
                                          "injuryDate, Examination, Diagnosis FROM Voucher ");

} // namespace

GridVoucherScreen::GridVoucherScreen(QWidget* parent) : VoucherScreen(parent)
{
    // The tab widget has to exist before a screen adds its pages, since addDetailList and
    // addPicturePage put them straight into it.
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    buildPatientBlock();
}

GridVoucherScreen::~GridVoucherScreen() = default;

bool GridVoucherScreen::isActive(const QWidget* control) const
{
    // A null control is never active, even though m_actingOn is null too when no action is
    // running.
    return control && (control == m_actingOn || control->hasFocus());
}

// The control that was acted on before is put back afterwards, also when the action throws, so
// calls may be nested and a failed action does not leave a control counting as active.
void GridVoucherScreen::actOn(QWidget* control, const std::function<void()>& action)
{
    QWidget* before = m_actingOn;
    m_actingOn = control;
    try {
        action();
    } catch (...) {
        m_actingOn = before;
        throw;
    }
    m_actingOn = before;
}

// ---- Tab pages and detail lists --------------------------------------------------------------

void GridVoucherScreen::addDetailList(DetailList* list, const QString& pageCaption)
{
    // The order of these calls fixes the order of m_lists. The carry-over matches its kept lines
    // to the lists by that position, and a save follows it when m_saveOrder is empty.
    m_lists.append(list);
    SSTab1->addTab(list->page(), pageCaption);
}

// Appends three slots to m_pictures and is meant to run once per screen: a further set would have
// indexes beyond kPictureColumns.
void GridVoucherScreen::addPicturePage(const QString& pageCaption)
{
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    auto* buttons = new QVBoxLayout;
    const char* const names[] = {"1st", "2nd", "3rd"};
    for (int slot = 0; slot < 3; ++slot) {
        PictureSlot picture;
        picture.box = new ui::PictureBox(page);
        picture.box->setObjectName(QStringLiteral("pic_") + QLatin1String(names[slot]));
        picture.box->setFrameShape(QFrame::Box);
        picture.box->setMinimumSize(120, 120);
        picture.add = new QPushButton(QStringLiteral("Add %1").arg(slot + 1), page);
        picture.add->setObjectName(QStringLiteral("Cmd_AddImage") + QLatin1String(names[slot]));
        picture.clear = new QPushButton(QStringLiteral("Clear %1").arg(slot + 1), page);
        picture.clear->setObjectName(QStringLiteral("Cmd_ClearImage") + QLatin1String(names[slot]));
        for (QPushButton* b : {picture.add, picture.clear}) {
            b->setAutoDefault(false);
            buttons->addWidget(b);
        }
        layout->addWidget(picture.box, 1);
        // The slot number is captured by value, because the loop variable is gone by the time a
        // button is clicked.
        on(picture.add, &QPushButton::clicked, [this, slot] { addPicture(slot); });
        on(picture.clear, &QPushButton::clicked, [this, slot] { clearPicture(slot); });
        m_pictures.append(picture);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    SSTab1->addTab(page, pageCaption);
}

void GridVoucherScreen::LayoutScreen()
{
    // The base layout runs first. SetupGrids then cuts every grid down to its heading row, so
    // lines have to be loaded after the layout, not before it.
    VoucherScreen::LayoutScreen();
    SetupGrids();
}

void GridVoucherScreen::SetupGrids()
{
    QVector<QPair<ui::FlexGrid*, QVariantList>> grids;
    for (DetailList* list : m_lists)
        grids.append({list->grid(), list->gridColumns()});
    grids.append({Grid_Prv, lastVisitColumns()});
    for (auto& [grid, columns] : grids) {
        services::SetGridHeader(*grid, columns);
        // Gives the heading row 1.3 times its height, so 20 becomes 26. The factor applies to the
        // current height, so the result depends on what SetGridHeader left there.
        grid->setRowHeight(0, int(db::roundHalfEven(grid->rowHeight(0) * 1.3)));
        grid->setWordWrap(true);
        grid->setRows(1);
    }
    // The last visit's section markers show whole: the medicines column and the dose column
    // are at least as wide as the widest of them.
    const QFontMetrics metrics(Grid_Prv->font());
    // Allows for the space a cell keeps around its text; the bare text width would still cut the
    // marker short.
    const int cellMargins = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 6;
    const int marker =
        metrics.horizontalAdvance(QStringLiteral("   >>>>> SEGMENTS <<<<<   ")) + cellMargins;
    // Only widens: a column that is already wider than the marker keeps its width. The text
    // measured must stay the widest marker that showLastVisit puts into these two columns.
    for (int col : {1, 2})
        Grid_Prv->setColumnWidth(col, std::max(Grid_Prv->columnWidth(col), marker));
}

QVariantList GridVoucherScreen::lastVisitColumns() const
{
    // showLastVisit fills the panel by position with ID, title and remarks, so an override has to
    // keep these meanings in this order.
    return gridHeader({{QStringLiteral("ID"), 0, 1},
                       {QStringLiteral("MEDICINES"), 2500, 1},
                       {QStringLiteral("DOSE VALUE"), 2200, 1}});
}

void GridVoucherScreen::selectFirstPage()
{
    SSTab1->setCurrentIndex(0);
}

// In Browse the grids cover the whole page; during an entry the entry rows stand above them.
void GridVoucherScreen::PlaceGrids()
{
    for (DetailList* list : m_lists) {
        // The row's visibility is set before the medicine grid's room is worked out, because
        // keepRoomForMedicineLines reads it.
        list->entryRow()->setVisible(m_mode != Browse);
        if (qobject_cast<MedicineList*>(list))
            keepRoomForMedicineLines(*list);
    }
}

QList<QWidget*> GridVoucherScreen::pageOrder() const
{
    // Goes by the tab index rather than by m_lists, so the order follows the tabs as shown.
    // Pictures have no list of their own and are found through the page that contains their
    // buttons.
    QList<QWidget*> order;
    for (int page = 0; page < SSTab1->count(); ++page) {
        for (DetailList* list : m_lists)
            if (list->page() == SSTab1->widget(page))
                order += list->focusOrder();
        for (const PictureSlot& picture : m_pictures)
            if (SSTab1->widget(page)->isAncestorOf(picture.add))
                order << picture.add << picture.clear;
    }
    return order;
}

QList<QWidget*> GridVoucherScreen::commandOrder() const
{
    return {cmd_First, cmd_Previous, cmd_Next,   cmd_Last,  cmd_New,
            cmd_Edit,  cmd_Delete,   cmd_Search, cmd_Print, cmd_Close};
}

void GridVoucherScreen::applyFocusOrder(const QList<QWidget*>& order)
{
    ui::setTabOrder(order);
    // A page without an entry row (the pictures) begins with its own first control.
    QList<QWidget*> firstBoxes;
    for (int page = 0; page < SSTab1->count(); ++page) {
        QWidget* box = nullptr;
        for (DetailList* list : m_lists)
            if (list->page() == SSTab1->widget(page))
                box = list->firstBox();
        // One entry is added for every page, null where no list belongs to it, so that positions
        // in firstBoxes stay equal to tab indexes.
        firstBoxes << box;
    }
    ui::setFirstBoxes(SSTab1, firstBoxes);
}

void GridVoucherScreen::fillDetailLists()
{
    const db::Connection db = connection();
    for (DetailList* list : m_lists)
        list->fillLists(db);
    // Each segment list follows its group list.
    for (DetailList* list : m_lists)
        if (auto* segments = qobject_cast<SegmentList*>(list))
            segments->FillSegments();
}

void GridVoucherScreen::LoadDetails(qint32 voucherId)
{
    // Every list's lines in one reading: one wait for the server, not one a list.
    QList<db::Query> queries;
    for (const DetailList* list : std::as_const(m_lists))
        queries << list->linesQuery(voucherId);
    const QList<db::Recordset> lines = connection().read(queries);
    // Results are matched to lists by position alone, so the queries above must be gathered from
    // m_lists in the same order, one for each list.
    for (qsizetype i = 0; i < m_lists.size(); ++i)
        m_lists[i]->showLines(lines[i]);
}

void GridVoucherScreen::showDetails(const db::Recordset& row)
{
    LoadDetails(qint32(row.integer(QStringLiteral("VoucherID"))));
}

void GridVoucherScreen::saveDetails(const db::Connection& connection, qint32 voucherId) const
{
    // A non-empty m_saveOrder replaces m_lists completely, so it has to name every list. After
    // replaceDetails has deleted the shown lines of all lists, one left out here would not get its
    // lines back.
    for (DetailList* list : m_saveOrder.isEmpty() ? m_lists : m_saveOrder)
        list->save(connection, voucherId);
}

void GridVoucherScreen::replaceDetails(const db::Connection& connection, qint32 voucherId) const
{
    for (DetailList* list : m_lists)
        list->deleteShownLines(connection, voucherId);
    saveDetails(connection, voucherId);
}

void GridVoucherScreen::SetControls(int action)
{
    VoucherScreen::SetControls(action);
    // Other actions are left wholly to the base class; the patient block, pictures and detail
    // lists see just these three.
    if (action != OpenControls && action != LockControls && action != ClearValues)
        return;
    const bool open = action == OpenControls;
    if (action == ClearValues) {
        m_patient->clear();
        Grid_Prv->setRows(1);
        // The caption is reset only on screens that carry the visit into the entry, since
        // LoadPatient puts a date into it only on those.
        if (m_lastVisitIntoEntry)
            Frame9->setTitle(kNoLastVisit);
        for (PictureSlot& slot : m_pictures) {
            slot.box->clearPicture();
            slot.chosen = false;
        }
    } else {
        m_patient->setOpen(open);
        for (const PictureSlot& slot : m_pictures)
            for (QWidget* control :
                 {static_cast<QWidget*>(slot.box), static_cast<QWidget*>(slot.add),
                  static_cast<QWidget*>(slot.clear)})
                control->setEnabled(open);
    }
    for (DetailList* list : m_lists)
        list->setControls(action);
    // A new entry starts with nothing carried over.
    if (action != LockControls)
        m_beforeCarryOver = {};
}

// ---- Patient block ---------------------------------------------------------------------------

void GridVoucherScreen::buildPatientBlock()
{
    m_patient = new PatientBlock(this, [this] { return connection(); });
    txt_PatientID = m_patient->txt_PatientID;
    dbc_Patient = m_patient->dbc_Patient;
    txt_Age = m_patient->txt_Age;
    Cbo_Gender = m_patient->Cbo_Gender;
    txt_NICNo = m_patient->txt_NICNo;
    txt_Phone = m_patient->txt_Phone;
    txt_Address = m_patient->txt_Address;
    Chk_NewEntry = m_patient->Chk_NewEntry;
    // While "New Entry" is ticked the name typed is a new patient's: a name chosen loads nothing.
    connect(m_patient, &PatientBlock::nameChosen, this, [this](double patientId) {
        // Screens that only show the visit in the panel load the patient even while "New Entry" is
        // ticked.
        if (!Chk_NewEntry->isChecked() || !m_lastVisitIntoEntry)
            LoadPatient(patientId);
    });
    on(txt_PatientID, &QLineEdit::textChanged, [this] { patientNumberTyped(); });

    Frame9 = new QGroupBox(kNoLastVisit, this);
    Frame9->setObjectName(QStringLiteral("Frame9"));
    Grid_Prv = new ui::FlexGrid(Frame9);
    Grid_Prv->setObjectName(QStringLiteral("Grid_Prv"));
    auto* frameLayout = new QVBoxLayout(Frame9);
    frameLayout->addWidget(Grid_Prv);
}

void GridVoucherScreen::patientNumberTyped()
{
    // textChanged also fires when code sets the text. The first test drops changes made while the
    // user is elsewhere; the second stops LoadPatient from calling itself when it shows the number
    // in a box that has the focus. Typing 123 loads for 1, then 12, then 123.
    if (!isActive(txt_PatientID) || m_loadingPatient)
        return;
    // Showing the patient chooses it in the name list; a number that names no patient leaves
    // the name as typed or chosen.
    LoadPatient(db::numericValue(txt_PatientID->text()));
}

void GridVoucherScreen::fillPatientLists()
{
    m_patient->fillLists();
}

void GridVoucherScreen::LoadPatient(double patientId)
{
    // Showing the patient's number is no typing of the user's.
    const QScopedValueRollback<bool> loading(m_loadingPatient, true);
    m_patient->showPatient(patientId);
    // Emptied before the lookup because showLastVisit only appends; a patient without a visit is
    // then left with an empty panel.
    Grid_Prv->setRows(1);

    const qint64 shownPatient = qint64(db::numericValue(txt_PatientID->text()));
    const db::Connection db = connection();
    // Last means the highest VoucherID. Outside New, the voucher on screen is excluded so that it
    // does not count as its own previous visit: with vouchers 10, 14 and 20, New finds 20, while
    // editing 20 finds 14.
    const db::Recordset visit =
        m_mode == New
            ? db.execute(kLastVisit + QStringLiteral("WHERE PatientID = ? "
                                                     "ORDER BY VoucherID DESC LIMIT 1"),
                         {shownPatient})
            : db.execute(kLastVisit + QStringLiteral("WHERE VoucherID <> ? AND PatientID = ? "
                                                     "ORDER BY VoucherID DESC LIMIT 1"),
                         {m_nav.CurrentID, shownPatient});
    if (visit.isEmpty()) {
        if (m_lastVisitIntoEntry)
            Frame9->setTitle(kNoLastVisit);
        // What an earlier patient's visit brought into the entry goes out again.
        if (m_mode != Browse && m_beforeCarryOver.carried) {
            // Puts back the fields and every list's lines, then drops the copy so that the next
            // carry-over takes a fresh one.
            showCarriedValues(m_beforeCarryOver.fields);
            for (int i = 0; i < m_lists.size(); ++i)
                m_lists[i]->setLines(m_beforeCarryOver.lines.value(i));
            m_beforeCarryOver = {};
        }
        return;
    }
    const qint32 visitId = qint32(visit.integer(QStringLiteral("VoucherID")));
    if (!m_lastVisitIntoEntry) {
        showLastVisit(visitId);
        return;
    }
    if (m_mode != Browse) {
        // The copy is taken once, before the first carry-over. If typing 12 first brings in
        // patient 1's visit, the second load must not take those values for the user's own; should
        // patient 12 have no visit, the entry returns to what it held before either.
        if (!m_beforeCarryOver.carried) {
            m_beforeCarryOver.carried = true;
            m_beforeCarryOver.fields = carriedValues();
            m_beforeCarryOver.lines.clear();
            for (DetailList* list : m_lists)
                m_beforeCarryOver.lines.append(list->lines());
        }
        // Built in the order of carriedFields, as showCarriedValues pairs values with fields by
        // position. Each column named there must be among those kLastVisit selects.
        QVariantList visitValues;
        for (const CarriedField& field : carriedFields())
            visitValues << visit.value(field.column);
        showCarriedValues(visitValues);
    }
    Frame9->setTitle(QStringLiteral("Last Visit Date : ") +
                     db::displayDate(db::toDate(visit.value(QStringLiteral("VoucherDate")))) +
                     QStringLiteral(", V.No # ") + visit.text(QStringLiteral("VoucherNo")));
    showLastVisit(visitId);
    // Replaces the lines in the entry grids, so it must come after the copy of the old lines
    // above.
    if (m_mode != Browse)
        LoadDetails(visitId);
    // Clicks and keys wait until the voucher is wholly on screen.
    services::letEventsRun();
}

// Anything that is not a date box is cast to QLineEdit without a check, so carriedFields may name
// only these two kinds of control.
QVariantList GridVoucherScreen::carriedValues() const
{
    QVariantList values;
    for (const CarriedField& field : carriedFields())
        if (auto* date = qobject_cast<ui::DateBox*>(field.control))
            values << date->date();
        else
            values << static_cast<QLineEdit*>(field.control)->text();
    return values;
}

void GridVoucherScreen::showCarriedValues(const QVariantList& values)
{
    const QList<CarriedField> fields = carriedFields();
    // Takes both kept entry values and raw column values of a visit. Stopping at the shorter list
    // leaves fields without a value as they are.
    for (int i = 0; i < fields.size() && i < values.size(); ++i)
        if (auto* date = qobject_cast<ui::DateBox*>(fields[i].control))
            date->setDate(values[i].isNull() ? settings().today : db::toDate(values[i]));
        else
            static_cast<QLineEdit*>(fields[i].control)->setText(shownValue(values[i]));
}

// The previous visit in three sections: medicines, advice and therapy, other details.
void GridVoucherScreen::showLastVisit(qint32 visitId)
{
    // Section sorts the parts and Line keeps the stored order within each, as a UNION ALL promises
    // no order. The heading rows come out even when their part is empty: two medicines, no advice
    // and one other detail give 2 + 1 + 0 + 1 + 1 = 5 rows. The inner joins leave out a line whose
    // dose, product, segment or other detail has no matching row.
    db::Recordset rows = connection().execute(
        QStringLiteral(
            "SELECT ID, Title, Remarks FROM ("
            "SELECT 1 AS Section, d.VoucherDetailID AS Line, d.VoucherID AS ID, "
            "p.ProductTitle AS Title, o.DoseName AS Remarks FROM VoucherDetails d "
            "INNER JOIN DoseInfo o ON o.DoseID = d.DoseID "
            "INNER JOIN vw_ProductsInfo p ON p.ProductID = d.ProductID "
            "WHERE d.VoucherID = ? AND d.Type = 'PRESCRIPTION' "
            "UNION ALL SELECT 2, 0, 123456, '   >>>>> GROUPS <<<<<   ', "
            "'   >>>>> SEGMENTS <<<<<   ' "
            "UNION ALL SELECT 3, d.VoucherDetailID, d.VoucherID, g.SegmentGroup, s.SegmentTitle "
            "FROM VoucherDetails d INNER JOIN SegmentInfo s ON s.SegmentID = d.SegmentID "
            "INNER JOIN SegmentGroupInfo g ON g.SegmentGroupID = s.SegmentGroupID "
            "WHERE d.VoucherID = ? AND d.Type IN ('ADVISED', 'THERAPY') "
            "UNION ALL SELECT 4, 0, 654321, '   >>>>> DISEASES <<<<<   ', "
            "'   >>>>> DETAILS <<<<<   ' "
            "UNION ALL SELECT 5, d.VoucherDetailID, d.VoucherID, o.OtherDetail, d.PatientValue "
            "FROM VoucherDetails d INNER JOIN OtherDetailInfo o ON o.OtherDetailID = "
            "d.OtherDetailID WHERE d.VoucherID = ? AND d.Type = 'OTHERDETAIL'"
            ") LastVisit ORDER BY Section, Line"),
        {visitId, visitId, visitId});
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        Grid_Prv->addItem(shownValue(rows.value(0)) + '\t' + rows.text(QStringLiteral("Title")) +
                          '\t' + rows.text(QStringLiteral("Remarks")));
    scrollToLastLines(*Grid_Prv, 12);
}

bool GridVoucherScreen::validatePatient()
{
    // The contact checks run only once the first group has passed.
    return m_patient->validate() && m_patient->validateContact();
}

bool GridVoucherScreen::patientOnRecord()
{
    return m_patient->onRecord();
}

bool GridVoucherScreen::historyAllowed()
{
    if (db::numericValue(txt_PatientID->text()) > 0)
        return true;
    return refuse(QStringLiteral("Invalid or Missing Patient ID"), txt_PatientID);
}

qint32 GridVoucherScreen::writePatient(const db::Connection& connection)
{
    return m_patient->write(connection, environment().userCode());
}

// ---- Pictures --------------------------------------------------------------------------------

void GridVoucherScreen::addPicture(int slot)
{
    const QString path = ui::chooseOpenFile(this, QStringLiteral("Open Image File...."),
                                            QStringLiteral("Image Files (*.jpg)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return; // unreadable: the slot stays as it was
    file.close();
    // The picture is read into memory now; the save writes these very bytes.
    if (!m_pictures[slot].box->loadFile(path)) {
        ui::showMessage(QStringLiteral("It's Not a picture..."), ui::Buttons::Ok,
                        ui::Icon::Warning);
        return;
    }
    m_pictures[slot].chosen = true;
}

void GridVoucherScreen::clearPicture(int slot)
{
    // The empty box is what makes an edit store Null for this slot; chosen matters to
    // writePictures only while the box holds a picture.
    m_pictures[slot].chosen = false;
    m_pictures[slot].box->clearPicture();
    QCoreApplication::processEvents();
}

void GridVoucherScreen::showPictures(const db::Recordset& row)
{
    for (int slot = 0; slot < m_pictures.size(); ++slot) {
        m_pictures[slot].box->loadBytes(
            row.value(QLatin1String(kPictureColumns[slot])).toByteArray());
        // A picture read from the row is not a new choice. Without this reset, a mark left from
        // earlier would make an edit write the stored picture again.
        m_pictures[slot].chosen = false;
    }
}

void GridVoucherScreen::writePictures(const db::Connection& connection, qint32 voucherId,
                                      bool edited) const
{
    // Each slot is decided on its own. In an edit with the first picture replaced, the second
    // untouched and the third cleared, the first column gets the new bytes, the second is skipped
    // and the third becomes Null. A new voucher writes only the slots that hold a picture.
    for (int slot = 0; slot < m_pictures.size(); ++slot) {
        const PictureSlot& picture = m_pictures[slot];
        const QString column = QLatin1String(kPictureColumns[slot]);
        QVariant value;
        if (picture.box->hasPicture()) {
            // An edit keeps a stored picture that was not replaced.
            if (edited && !picture.chosen)
                continue;
            value = picture.box->bytes();
        } else {
            if (!edited)
                continue;
            // A null value that still carries the byte array type, so the parameter is bound as an
            // empty binary column rather than as a value of unknown type.
            value = QVariant(QMetaType::fromType<QByteArray>());
        }
        // A column name cannot be bound as a parameter, so it is joined into the statement; it
        // comes only from the fixed names in kPictureColumns.
        connection.execute(QStringLiteral("UPDATE Voucher SET ") + column +
                               QStringLiteral(" = ? WHERE VoucherID = ?"),
                           {value, voucherId});
    }
}

} // namespace vouchers
