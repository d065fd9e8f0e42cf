/*
 * Runs the line lists of a voucher: an entry row of boxes and pick lists over a grid, where Add
 * moves a checked row into the grid and a click moves a line back. DetailList holds that flow and
 * leaves boxes, checks and SQL to the lists for other details, segments and medicines. Column
 * order is their shared contract: gridColumns, lineCells, lineColumns and the cell indexes in
 * pullBackLine and insertLine must change together. Grid row 0 is the header, so lines start at
 * row 1 and setRows(1) empties the grid.
 */
#include "detaillists.h"

#include "codelistpairing.h"
#include "core/services/formservices.h"
#include "core/services/lookups.h"
#include "core/services/searchlists.h"
#include "environment.h"
#include "gridvoucherscreen.h"
#include "keyhook.h"
#include "platform/db/values.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/numerickeyfilter.h"
#include "vouchers/store/voucherstore.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vouchers {

namespace {

// Runs a handler inside guarded and drops the signal's arguments. The connection ends with the
// context object, so a handler that captures this is not called after its list is destroyed.
template <typename Sender, typename Signal>
void onSignal(Sender* sender, Signal signal, QObject* context, std::function<void()> handler)
{
    QObject::connect(sender, signal, context, [handler] { guarded(handler); });
}

// A maxLength of 0 sets no limit of its own and leaves the line edit's default; the segment, dose
// and days boxes use that.
QLineEdit* codeBox(QWidget* parent, const QString& name, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    ui::NumericKeyFilter::install(box);
    return box;
}

ui::DataCombo* pickList(QWidget* parent, const QString& name)
{
    auto* list = new ui::DataCombo(parent);
    list->setObjectName(name);
    // Text typed into a pick list that matches no row never stays behind.
    QObject::connect(list, &ui::DataCombo::lostFocus, list, &ui::DataCombo::dropUnmatchedText);
    return list;
}

// Skips a write that would change nothing. When a typed 25 chooses the row with code 25, the
// list's change handler works out 25 again, and writing it would throw the cursor to the end of
// the box.
void setTextIfOther(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

// F1, or Enter while no row is chosen, opens a pick list's search list; the chosen value
// becomes the list's bound value. A list closed without a choice changes nothing.
void searchOnKey(GridVoucherScreen* screen, ui::DataCombo* list,
                 std::function<QVariant()> openSearch)
{
    QObject::connect(list, &ui::DataCombo::keyDown, list,
                     [screen, list, openSearch](ui::KeyArgs& key) {
                         const bool enter = key.key == Qt::Key_Return || key.key == Qt::Key_Enter;
                         if (key.key != Qt::Key_F1 && !(enter && !list->hasChosenRow()))
                             return;
                         guarded([&] {
                             const QVariant chosen = openSearch();
                             if (!chosen.isValid())
                                 return;
                             // Acting through the screen makes the list count as active, so change
                             // handlers that ask isActive respond as they do to a choice by hand.
                             screen->actOn(list, [&] { list->setBoundValue(chosen.toString()); });
                         });
                     });
}

// Gives a key the text form it has in a hidden key column; no key gives an empty cell.
// isLineInGrid compares these texts, so a key must be written into the grid in this same form.
QString keyText(const QVariant& key)
{
    return key.isValid() ? db::plainNumber(key.toDouble()) : QString();
}

// The lookups answer 0 for no row, while a pick list is cleared by an empty value, so 0 must not
// be passed on as a key.
QVariant codeToKeyValue(int key)
{
    return key == 0 ? QVariant() : QVariant(key);
}

} // namespace

// Flattens the columns into one list of caption, width, alignment, caption and so on: three
// entries a column, so a list of four columns gives twelve. Headers built this way can be appended
// to each other.
QVariantList gridHeader(std::initializer_list<GridColumn> columns)
{
    QVariantList header;
    for (const GridColumn& column : columns)
        header << column.caption << column.width << column.alignment;
    return header;
}

void scrollToLastLines(ui::FlexGrid& grid, int rowsInView)
{
    if (grid.rows() > rowsInView)
        grid.setTopRow(grid.rows() - (rowsInView - 1));
}

// ---- DetailList ------------------------------------------------------------------------------

DetailList::DetailList(GridVoucherScreen* screen, const QString& type, const QString& gridName,
                       const QString& clearGridName)
    : QObject(screen), m_screen(screen), m_type(type)
{
    // Builds what the lists have in common. Add and Clear are created here but placed by each
    // subclass through addToRow, since only the subclass knows how many boxes stand before them.
    m_page = new QWidget(screen);
    auto* layout = new QVBoxLayout(m_page);
    m_entryRow = new QWidget(m_page);
    m_entryRow->setObjectName(gridName + QStringLiteral("_EntryRow"));
    m_rowLayout = new QGridLayout(m_entryRow);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setVerticalSpacing(1);
    m_grid = new ui::FlexGrid(m_page);
    m_grid->setObjectName(gridName);
    m_clearGrid = new QCheckBox(QStringLiteral("Clear Grid"), m_entryRow);
    m_clearGrid->setObjectName(clearGridName);
    m_add = new QPushButton(QStringLiteral("&Add "), m_entryRow);
    m_clear = new QPushButton(QStringLiteral("Clea&r "), m_entryRow);
    // In a dialog a push button is auto-default and may be pressed by Enter, which these rows use
    // to step from box to box.
    for (QPushButton* b : {m_add, m_clear})
        b->setAutoDefault(false);
    layout->addWidget(m_entryRow);
    layout->addWidget(m_grid, 1);

    // The handlers call virtual methods such as validateEntryRow and clearEntry. They run only on
    // a click, after the subclass is built; calling those methods directly in this constructor
    // would not reach the subclass.
    onSignal(m_add, &QPushButton::clicked, this, [this] { add(); });
    onSignal(m_clear, &QPushButton::clicked, this, [this] {
        if (entering())
            clearEntry();
    });
    // Ticking or unticking: either click empties the grid.
    onSignal(m_clearGrid, &QCheckBox::clicked, this, [this] { clearGrid(); });
    onSignal(m_grid, &ui::FlexGrid::click, this, [this] { pullBack(); });
}

void DetailList::addToRow(int column, const QString& label, QWidget* control, int stretch)
{
    if (!label.isEmpty())
        m_rowLayout->addWidget(new QLabel(label, m_entryRow), 0, column);
    m_rowLayout->addWidget(control, 1, column);
    m_rowLayout->setColumnStretch(column, stretch);
    m_rowOrder << control;
    // "Clear Grid" stands over Add and Clear, in the captions' line, and so takes no line of
    // the page from the grid; it acts only while a voucher is entered, as the row does.
    if (control == m_clear)
        m_rowLayout->addWidget(m_clearGrid, 0, column - 1, 1, 2, Qt::AlignRight);
}

// The entry row in the order it was built, then the grid and its check box, so the tab order needs
// no list of its own.
QList<QWidget*> DetailList::focusOrder() const
{
    return m_rowOrder + QList<QWidget*>{m_grid, m_clearGrid};
}

void DetailList::onEnter(QWidget* box, std::function<void()> action)
{
    // The action is copied into the hook and so outlives this call. Enter is reported as taken,
    // and other keys are passed on untouched.
    KeyHook::install(box, [action](QKeyEvent* key) {
        if (!isEnter(key))
            return false;
        guarded(action);
        return true;
    });
}

// Moves on only when the code found a row; otherwise the focus goes to the list, where the user
// can choose one.
void DetailList::focusOnChoice(ui::DataCombo* list, QWidget* next)
{
    focusIfEnabled(list->hasChosenRow() ? next : list);
}

void DetailList::setControls(int action)
{
    switch (action) {
    case OpenControls:
    case LockControls:
        m_clearGrid->setEnabled(action == OpenControls);
        break;
    case ClearValues:
        // setChecked does not emit clicked, so unticking the box does not run clearGrid and the
        // grid is emptied here explicitly.
        m_clearGrid->setChecked(false);
        m_grid->setRows(1);
        clearRow();
        break;
    default:
        break;
    }
}

// Lines are added only to a voucher being entered or edited: a line added while browsing
// would show as part of a stored voucher without being stored.
bool DetailList::entering() const
{
    return m_screen->voucherMode() != Browse;
}

// The cells are read before clearRow, which would empty the boxes they come from. A refused row
// leaves both the boxes and the grid unchanged, and after a line is added the focus returns to the
// first box for the next one.
void DetailList::add()
{
    if (!entering() || !validateEntryRow())
        return;
    // The cells travel as one tab-separated string, so their order must be that of gridColumns.
    m_grid->addItem(lineCells().join('\t'));
    clearRow();
    focusIfEnabled(firstBox());
}

void DetailList::clearGrid()
{
    m_grid->setRows(1);
}

// Moves the clicked line back into the entry row for correction. It is moved, not copied: until
// Add is pressed again the line is no longer in the grid and would not be saved.
void DetailList::pullBack()
{
    if (m_screen->voucherMode() == Browse)
        return;
    // Pulling a line back overwrites the boxes, so a half-entered row has to be cleared or added
    // first.
    if (entryShowsText()) {
        ui::showMessage(QStringLiteral("First Clear the above entry...."), ui::Buttons::Ok,
                        ui::Icon::Information);
        return;
    }
    const int row = m_grid->row();
    // Row 0 is the header, and an empty grid has no other row, so a click there pulls nothing
    // back.
    if (row < 1 || row >= m_grid->rows())
        return;
    // The boxes are filled before the removal; afterwards the same row number would name the
    // following line.
    pullBackLine(row);
    m_grid->removeItem(row);
}

// Looks for the key's text in one column, and on a match shows the message and moves the focus.
// refuse returns false, so its negation reports that the line was found. Callers check first that
// a row is chosen, which keeps an empty key from being compared.
bool DetailList::isLineInGrid(int column, const QVariant& key, const QString& message,
                              QWidget* focus)
{
    const QString text = keyText(key);
    for (int row = 1; row < m_grid->rows(); ++row)
        if (m_grid->textMatrix(row, column) == text)
            return !refuse(message, focus);
    return false;
}

QString DetailList::cell(int row, int column) const
{
    return m_grid->textMatrix(row, column);
}

// Brings a cell back to plain number text before it goes into a code box, so any formatting given
// for display does not reach the box.
QString DetailList::codeText(const QString& cell)
{
    return db::plainNumber(db::numericValue(cell));
}

// The way back from a key's cell text to the number that is stored; the counterpart of keyText.
qint64 DetailList::keyOf(const QString& cell)
{
    return qint64(db::roundHalfEven(db::numericValue(cell)));
}

// Joins the subclass's columns and source into one query. lineSource must therefore name
// VoucherDetails as d and hold exactly one placeholder, for the voucher's id. The order by detail
// id keeps the lines in the same sequence each time the voucher is shown.
db::Query DetailList::linesQuery(qint32 voucherId) const
{
    return {QStringLiteral("SELECT ") + lineColumns() + ' ' + lineSource() +
                QStringLiteral(" ORDER BY d.VoucherDetailID"),
            {voucherId}};
}

void DetailList::showLines(db::Recordset lines)
{
    m_grid->setRows(1);
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        QStringList cells;
        // Fields go into cells by position, so the n-th column of lineColumns lands in the n-th
        // column of the grid, hidden keys included.
        for (int c = 0; c < lines.fieldCount(); ++c)
            cells << shownValue(lines.value(c));
        m_grid->addItem(cells.join('\t'));
    }
    scrollToLastLines(*m_grid, rowsInView());
}

// Uses the same source as linesQuery, so what is deleted is what the list would show. Lines of the
// voucher that belong to other lists stay, as do lines that the inner joins leave out.
void DetailList::deleteShownLines(const db::Connection& connection, qint32 voucherId) const
{
    connection.execute(QStringLiteral("DELETE FROM VoucherDetails WHERE VoucherDetailID IN "
                                      "(SELECT d.VoucherDetailID ") +
                           lineSource() + ')',
                       {voucherId});
}

// Only inserts. Saving over a stored voucher needs deleteShownLines first, or its lines would be
// written a second time.
void DetailList::save(const db::Connection& connection, qint32 voucherId) const
{
    for (int row = 1; row < m_grid->rows(); ++row)
        insertLine(connection, voucherId, row);
}

// Takes the lines as texts, hidden columns included, without the header. setLines puts the same
// shape back, keys and all, so no lookup is needed.
QVector<QStringList> DetailList::lines() const
{
    QVector<QStringList> result;
    for (int row = 1; row < m_grid->rows(); ++row) {
        QStringList cells;
        for (int c = 0; c < m_grid->cols(); ++c)
            cells << m_grid->textMatrix(row, c);
        result << cells;
    }
    return result;
}

// Replaces whatever the grid holds; each entry must have its cells in grid column order, as lines
// gives them.
void DetailList::setLines(const QVector<QStringList>& lines)
{
    m_grid->setRows(1);
    for (const QStringList& cells : lines)
        m_grid->addItem(cells.join('\t'));
}

// ---- Other details ---------------------------------------------------------------------------

OtherDetailList::OtherDetailList(GridVoucherScreen* screen)
    : DetailList(screen, QStringLiteral("OTHERDETAIL"), QStringLiteral("Grid_OtherDisease"),
                 QStringLiteral("Check5"))
{
    txt_DiseasesCode = codeBox(m_entryRow, QStringLiteral("txt_DiseasesCode"), 8);
    dbc_Diseases = pickList(m_entryRow, QStringLiteral("dbc_Diseases"));
    txt_PatientValue = new QLineEdit(m_entryRow);
    txt_PatientValue->setObjectName(QStringLiteral("txt_PatientValue"));
    txt_PatientValue->setMaxLength(100);
    m_add->setObjectName(QStringLiteral("Cmd_AddDisesase"));
    m_clear->setObjectName(QStringLiteral("Cmd_ClearDisesase"));
    addToRow(0, QString(), txt_DiseasesCode, 1);
    addToRow(1, QStringLiteral("Other Diseases / Other Details"), dbc_Diseases, 5);
    addToRow(2, QStringLiteral("Patient Value"), txt_PatientValue, 3);
    addToRow(3, QString(), m_add);
    addToRow(4, QString(), m_clear);

    // The code is looked up only while the user works in the box. A text set by code, as in
    // pullBackLine, must not choose a row over the one just set.
    onSignal(txt_DiseasesCode, &QLineEdit::textChanged, this, [this] {
        if (!m_screen->isActive(txt_DiseasesCode))
            return;
        dbc_Diseases->setBoundValue(keyOfCode(txt_DiseasesCode->text(), [](int code) {
            return services::GetOtherDetailID(connection(), code);
        }));
    });
    onSignal(dbc_Diseases, &ui::DataCombo::change, this, [this] {
        setTextIfOther(txt_DiseasesCode,
                       dbc_Diseases->hasChosenRow()
                           ? QString::number(services::GetOtherDetailCode(
                                 connection(), dbc_Diseases->boundValue().toInt()))
                           : QString());
    });
    // The search runs when the key is pressed, so it uses the connection in force at that moment.
    searchOnKey(screen, dbc_Diseases,
                [screen] { return services::SearchOtherDetails(connection(), screen); });
    onEnter(txt_DiseasesCode, [this] {
        if (!dbc_Diseases->hasChosenRow()) {
            focusIfEnabled(dbc_Diseases);
            return;
        }
        focusIfEnabled(txt_PatientValue);
        QCoreApplication::processEvents();
    });
    // The value is the last box of the row, so Enter here does what Add does.
    onEnter(txt_PatientValue, [this] { add(); });
}

QWidget* OtherDetailList::firstBox() const
{
    return txt_DiseasesCode;
}

QVariantList OtherDetailList::gridColumns() const
{
    // The first column has no width and stays out of sight, but it holds the key that the
    // duplicate check, pullBackLine and insertLine work with.
    return gridHeader({{QStringLiteral("ODID"), 0, 1},
                       {QStringLiteral("Code"), 700, 4},
                       {QStringLiteral("Other Diseases / Detail"), 4845, 1},
                       {QStringLiteral("Patient Value"), 3075, 4}});
}

void OtherDetailList::fillLists(const db::Connection& connection)
{
    // Only titles still in use are offered for new lines. lineSource has no such filter, so a
    // stored line still shows after its title is discontinued.
    dbc_Diseases->setRows(
        connection.execute(QStringLiteral("SELECT OtherDetailID, OtherDetail FROM OtherDetailInfo "
                                          "WHERE Discontinue = 0 ORDER BY OtherDetail")),
        QStringLiteral("OtherDetail"), QStringLiteral("OtherDetailID"));
}

void OtherDetailList::clearEntry()
{
    txt_DiseasesCode->clear();
    dbc_Diseases->setText(QString());
}

// The value is the line's own: Clear keeps it for another title, Add does not.
void OtherDetailList::clearRow()
{
    clearEntry();
    txt_PatientValue->clear();
}

QStringList OtherDetailList::lineCells() const
{
    // Key, code, title and value, the order of gridColumns and lineColumns.
    return {keyText(dbc_Diseases->boundValue()), txt_DiseasesCode->text(), dbc_Diseases->text(),
            txt_PatientValue->text()};
}

bool OtherDetailList::validateEntryRow()
{
    if (!dbc_Diseases->hasChosenRow())
        return refuse(QStringLiteral("Diseses / Other Detail Title is Missing..."), dbc_Diseases,
                      ui::Icon::Critical);
    if (txt_PatientValue->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Diseases Patient Value is Missing..."), txt_PatientValue);
    // Compares the hidden key in column 0, so the same title is refused even with a different
    // patient value.
    return !isLineInGrid(
        0, dbc_Diseases->boundValue(),
        QStringLiteral("This Diseases or Other Detail Information Already has Been Entered..."),
        dbc_Diseases);
}

// Only the title counts. Clear keeps the patient value, and if that value counted too, no line
// could be pulled back after Clear until the box was emptied by hand.
bool OtherDetailList::entryShowsText() const
{
    return !dbc_Diseases->text().isEmpty();
}

void OtherDetailList::pullBackLine(int row)
{
    // The list comes first because its change handler writes the row's code; the line's own code
    // then has the last word.
    dbc_Diseases->setBoundValue(cell(row, 0));
    txt_DiseasesCode->setText(codeText(cell(row, 1)));
    txt_PatientValue->setText(cell(row, 3).trimmed());
}

QString OtherDetailList::lineColumns() const
{
    return QStringLiteral("d.OtherDetailID, o.OtherDetailCode, o.OtherDetail, d.PatientValue");
}

// Every line that names an other detail, whatever its type.
QString OtherDetailList::lineSource() const
{
    return QStringLiteral(
        "FROM VoucherDetails d INNER JOIN OtherDetailInfo o ON o.OtherDetailID = d.OtherDetailID "
        "WHERE d.VoucherID = ?");
}

void OtherDetailList::insertLine(const db::Connection& connection, qint32 voucherId, int row) const
{
    // Only the key and the value are stored. Code and title are read again through the join when
    // the voucher is shown, so a renamed title appears under its new name.
    store::DetailLine line{type()};
    line.OtherDetailID = keyOf(cell(row, 0));
    line.PatientValue = cell(row, 3).trimmed();
    store::insertLine(connection, voucherId, line);
}

// ---- Segment lists ---------------------------------------------------------------------------

SegmentList::SegmentList(GridVoucherScreen* screen, const QString& type, const QString& name,
                         const QString& clearGridName, int titleWidth,
                         const SegmentRowOptions& options)
    : DetailList(screen, type, QStringLiteral("Grid_") + name, clearGridName), m_name(name),
      m_titleWidth(titleWidth), m_options(options)
{
    // The object names carry the list's name as a suffix, which keeps the controls of several
    // segment lists on one screen apart.
    txt_Group = codeBox(m_entryRow, QStringLiteral("txt_Group") + name, 8);
    dbc_Group = pickList(m_entryRow, QStringLiteral("dbc_Group") + name);
    txt_Category = codeBox(m_entryRow, QStringLiteral("txt_Category") + name, 0);
    dbc_Category = pickList(m_entryRow, QStringLiteral("dbc_Category") + name);
    m_add->setObjectName(QStringLiteral("Cmd_Add") + name);
    m_clear->setObjectName(QStringLiteral("Cmd_Clear") + name);
    addToRow(0, QString(), txt_Group, 1);
    addToRow(1, QStringLiteral("Segment Group"), dbc_Group, 4);
    addToRow(2, QString(), txt_Category, 1);
    addToRow(3, QStringLiteral("Segment Title"), dbc_Category, 5);
    addToRow(4, QString(), m_add);
    addToRow(5, QString(), m_clear);

    onSignal(txt_Group, &QLineEdit::textChanged, this, [this] {
        if (!m_screen->isActive(txt_Group))
            return;
        dbc_Group->setBoundValue(keyOfCode(txt_Group->text(), [](int code) {
            return services::GetSegmentGroupID(connection(), code);
        }));
    });
    // Answers each change of the group, whoever made it, because the segment list has to match the
    // group at all times.
    onSignal(dbc_Group, &ui::DataCombo::change, this, [this] {
        setTextIfOther(txt_Group, dbc_Group->hasChosenRow()
                                      ? QString::number(
                                            services::GetSegmentGroupCode(connection(), groupKey()))
                                      : m_options.codeWithoutGroup);
        // The segment belonged to the former group, so its code and title go before the list is
        // refilled with the new group's segments.
        txt_Category->clear();
        dbc_Category->setText(QString());
        FillSegments();
    });
    onSignal(txt_Category, &QLineEdit::textChanged, this, [this] {
        if (!m_screen->isActive(txt_Category))
            return;
        // A segment code is looked up within the chosen group, so the group has to be settled
        // first; groupKey passes 0 when there is none.
        dbc_Category->setBoundValue(keyOfCode(txt_Category->text(), [this](int code) {
            return services::GetSegmentID(connection(), groupKey(), code);
        }));
    });
    onSignal(dbc_Category, &ui::DataCombo::change, this, [this] { segmentChanged(); });
    searchOnKey(screen, dbc_Group,
                [screen] { return services::SearchSegmentGroups(connection(), screen); });
    searchOnKey(screen, dbc_Category, [this, screen] {
        return services::SearchSegments(connection(), groupKey(), screen);
    });
    onEnter(txt_Group, [this] { focusOnChoice(dbc_Group, txt_Category); });
    // The segment is the last choice in the row, so Enter on a code that found one adds the line
    // at once, and otherwise leads to the list.
    onEnter(txt_Category, [this] {
        if (dbc_Category->hasChosenRow())
            add();
        else
            focusIfEnabled(dbc_Category);
    });
}

// The segment code follows the segment list only while the user works in the list itself,
// so a code typed into the code box stays as typed.
void SegmentList::segmentChanged()
{
    if (!m_screen->isActive(dbc_Category))
        return;
    setTextIfOther(txt_Category,
                   dbc_Category->hasChosenRow()
                       ? QString::number(services::GetSegmentCode(
                             connection(), groupKey(), dbc_Category->boundValue().toInt()))
                       : QString());
}

// Gives 0 while no group is chosen, the same value that the lookups use for no row.
int SegmentList::groupKey() const
{
    return dbc_Group->hasChosenRow() ? dbc_Group->boundValue().toInt() : 0;
}

// With startAtSegment the focus skips the group, which suits a list whose group is already chosen
// by fillLists.
QWidget* SegmentList::firstBox() const
{
    return m_options.startAtSegment ? txt_Category : txt_Group;
}

QVariantList SegmentList::gridColumns() const
{
    // Columns 0 and 3 are the hidden keys of group and segment. The optional kind becomes column
    // 6, and lineCells, lineColumns and insertLine test the same option so that they agree on it.
    QVariantList columns = gridHeader({{QStringLiteral("SGID"), 0, 1},
                                       {QStringLiteral("S.G.C"), 600, 4},
                                       {QStringLiteral("Segment Group"), 3075, 1},
                                       {QStringLiteral("S.I.D"), 0, 1},
                                       {QStringLiteral("S.C"), 550, 4},
                                       {QStringLiteral("Segment Title"), m_titleWidth, 1}});
    // A hidden last column keeps each line's kind.
    if (m_options.withTherapy)
        columns += gridHeader({{QStringLiteral("Type"), 0, 1}});
    return columns;
}

void SegmentList::fillLists(const db::Connection& connection)
{
    using Groups = SegmentRowOptions::Groups;
    const QString select = QStringLiteral(
        "SELECT SegmentGroupID, SegmentGroup FROM SegmentGroupInfo WHERE Discontinue = 0");
    QString sql;
    // AvoidGroup takes only the group with key 1 and AdviceGroups those above it, so no group is
    // offered by both. These two are sorted by code, the full list by title.
    switch (m_options.groups) {
    case Groups::All:
        sql = select + QStringLiteral(" ORDER BY SegmentGroup");
        break;
    case Groups::AdviceGroups:
        sql = select + QStringLiteral(" AND SegmentGroupID > 1 ORDER BY SegmentGroupCode");
        break;
    case Groups::AvoidGroup:
        sql = select + QStringLiteral(" AND SegmentGroupID = 1 ORDER BY SegmentGroupCode");
        break;
    }
    dbc_Group->setRows(connection.execute(sql), QStringLiteral("SegmentGroup"),
                       QStringLiteral("SegmentGroupID"));
    // A restricted list starts with its first group chosen, and the change this causes also loads
    // that group's segments. An empty result chooses nothing.
    if (m_options.groups != Groups::All && dbc_Group->rowCount() > 0)
        dbc_Group->setBoundValue(dbc_Group->rowKey(0));
}

// Without a chosen group, segments of all groups are offered. The condition and its parameter are
// added together, so placeholders and values stay equal in number.
void SegmentList::FillSegments()
{
    QString sql =
        QStringLiteral("SELECT SegmentID, SegmentTitle FROM SegmentInfo WHERE Discontinue = 0");
    QVariantList params;
    if (dbc_Group->hasChosenRow()) {
        sql += QStringLiteral(" AND SegmentGroupID = ?");
        params << groupKey();
    }
    sql += QStringLiteral(" ORDER BY SegmentTitle");
    dbc_Category->setRows(connection().execute(sql, params), QStringLiteral("SegmentTitle"),
                          QStringLiteral("SegmentID"));
}

// The group and its code stay, so several segments of one group can be entered one after another.
void SegmentList::clearEntry()
{
    txt_Category->clear();
    dbc_Category->setText(QString());
}

QStringList SegmentList::lineCells() const
{
    QStringList cells{
        keyText(dbc_Group->boundValue()),    txt_Group->text(),    dbc_Group->text(),
        keyText(dbc_Category->boundValue()), txt_Category->text(), dbc_Category->text()};
    // A line from the entry row gets the list's own type as its kind; a THERAPY kind comes only
    // from lines that were loaded or put back.
    if (m_options.withTherapy)
        cells << type();
    return cells;
}

bool SegmentList::validateEntryRow()
{
    if (!dbc_Group->hasChosenRow())
        return refuse(m_name + QStringLiteral(" Group Segment Title is Missing..."), dbc_Group,
                      ui::Icon::Critical);
    if (!dbc_Category->hasChosenRow())
        return refuse(m_name + QStringLiteral(" Segment Title is Missing..."), dbc_Category,
                      ui::Icon::Critical);
    // Checks the segment's key in column 3 alone; the group plays no part, as a segment belongs to
    // one group.
    return !isLineInGrid(
        3, dbc_Category->boundValue(),
        QStringLiteral("This ") + m_name +
            QStringLiteral(" Segment Title Information Already has Been Entered..."),
        dbc_Category);
}

// The group is left out on purpose of this test: it stays after clearEntry, and counting it would
// block pulling back a line as long as a group is chosen.
bool SegmentList::entryShowsText() const
{
    return !dbc_Category->text().isEmpty();
}

void SegmentList::pullBackLine(int row)
{
    // The group first: its change reloads the segment list the segment is chosen from.
    dbc_Group->setBoundValue(cell(row, 0));
    txt_Group->setText(codeText(cell(row, 1)));
    // By now the list holds the segments of the line's group. Set before the group, this choice
    // would be wiped by the group's change handler.
    dbc_Category->setBoundValue(cell(row, 3));
    txt_Category->setText(codeText(cell(row, 4)));
}

// One answer for both reading and saving: lineSource selects these types and insertLine keeps only
// these, so a saved line is found again on the next load.
QStringList SegmentList::shownTypes() const
{
    return m_options.withTherapy ? QStringList{type(), QStringLiteral("THERAPY")}
                                 : QStringList{type()};
}

QString SegmentList::lineColumns() const
{
    return QStringLiteral("s.SegmentGroupID, g.SegmentGroupCode, g.SegmentGroup, d.SegmentID, "
                          "s.SegmentCode, s.SegmentTitle") +
           (m_options.withTherapy ? QStringLiteral(", d.Type") : QString());
}

// The types are written into the text as quoted literals; a list of type A with therapy gives IN
// ('A', 'THERAPY'). That leaves the voucher's id as the single placeholder, as linesQuery and
// deleteShownLines require.
QString SegmentList::lineSource() const
{
    return QStringLiteral("FROM VoucherDetails d "
                          "INNER JOIN SegmentInfo s ON s.SegmentID = d.SegmentID "
                          "INNER JOIN SegmentGroupInfo g ON g.SegmentGroupID = s.SegmentGroupID "
                          "WHERE d.VoucherID = ? AND d.Type IN ('") +
           shownTypes().join(QStringLiteral("', '")) + QStringLiteral("')");
}

void SegmentList::insertLine(const db::Connection& connection, qint32 voucherId, int row) const
{
    // A line keeps its kind when it is one the list shows; a line of the entry row is the
    // list's own.
    const QString kept = m_options.withTherapy ? cell(row, 6) : QString();
    // With therapy shown, a loaded THERAPY line is stored as THERAPY again, while a kind outside
    // shownTypes falls back to the list's type.
    store::DetailLine line{shownTypes().contains(kept) ? kept : type()};
    line.SegmentID = keyOf(cell(row, 3));
    store::insertLine(connection, voucherId, line);
}

// ---- Medicines -------------------------------------------------------------------------------

MedicineList::MedicineList(GridVoucherScreen* screen)
    : DetailList(screen, QStringLiteral("PRESCRIPTION"), QStringLiteral("Grid"),
                 QStringLiteral("Check1"))
{
    txt_ItemCode = codeBox(m_entryRow, QStringLiteral("txt_ItemCode"), 8);
    dbc_Item = pickList(m_entryRow, QStringLiteral("dbc_Item"));
    txt_DoseCode = codeBox(m_entryRow, QStringLiteral("txt_DoseCode"), 0);
    dbc_Dose = pickList(m_entryRow, QStringLiteral("dbc_Dose"));
    txt_Days = codeBox(m_entryRow, QStringLiteral("txt_Days"), 0);
    m_add->setObjectName(QStringLiteral("cmd_AddPrescription"));
    m_clear->setObjectName(QStringLiteral("cmd_ClearPrescription"));
    addToRow(0, QString(), txt_ItemCode, 1);
    addToRow(1, QStringLiteral("Item Code - Title"), dbc_Item, 5);
    addToRow(2, QString(), txt_DoseCode, 1);
    addToRow(3, QStringLiteral("D.C. - Dose Details"), dbc_Dose, 5);
    addToRow(4, QStringLiteral("Days"), txt_Days, 1);
    addToRow(5, QString(), m_add);
    addToRow(6, QString(), m_clear);

    // A typed code chooses the product, whose change handler may then preset the dose. The handler
    // stays silent for texts set by code, which ends the round trip.
    onSignal(txt_ItemCode, &QLineEdit::textChanged, this, [this] {
        if (!m_screen->isActive(txt_ItemCode))
            return;
        dbc_Item->setBoundValue(keyOfCode(txt_ItemCode->text(), [](int code) {
            return services::GetProductID(connection(), code);
        }));
    });
    // Carries a product choice on to the code box and, where the rule asks for it, to the dose
    // list. Without a product, the code box takes the rule's noProductCode and a preset dose is
    // dropped as well.
    onSignal(dbc_Item, &ui::DataCombo::change, this, [this] {
        if (!answers(dbc_Item))
            return;
        if (!dbc_Item->hasChosenRow()) {
            setTextIfOther(txt_ItemCode, m_rule.noProductCode);
            if (m_rule.presetsDose)
                dbc_Dose->setText(QString());
            return;
        }
        const int product = dbc_Item->boundValue().toInt();
        setTextIfOther(txt_ItemCode, services::GetProductCode(connection(), product));
        // The product's default dose, or none.
        if (m_rule.presetsDose)
            dbc_Dose->setBoundValue(
                codeToKeyValue(services::GetProductDoseID(connection(), product)));
    });
    onSignal(txt_DoseCode, &QLineEdit::textChanged, this, [this] {
        if (!m_screen->isActive(txt_DoseCode))
            return;
        dbc_Dose->setBoundValue(keyOfCode(txt_DoseCode->text(), [](int code) {
            return services::GetDoseID(connection(), code);
        }));
    });
    onSignal(dbc_Dose, &ui::DataCombo::change, this, [this] {
        if (!answers(dbc_Dose))
            return;
        setTextIfOther(txt_DoseCode, dbc_Dose->hasChosenRow()
                                         ? QString::number(services::GetDoseCode(
                                               connection(), dbc_Dose->boundValue().toInt()))
                                         : QString());
    });
    searchOnKey(screen, dbc_Item,
                [screen] { return services::SearchProductTitles(connection(), screen); });
    searchOnKey(screen, dbc_Dose, [screen] { return services::SearchDoses(connection(), screen); });
    // F1 in the product code box: the code chosen in the search list, as if typed.
    KeyHook::install(txt_ItemCode, [this, screen](QKeyEvent* key) {
        if (key->key() != Qt::Key_F1)
            return false;
        guarded([&] {
            const QVariant code = services::SearchProductCodes(connection(), screen);
            // The box must count as active here, or its textChanged handler would return before
            // looking the product up.
            if (code.isValid())
                screen->actOn(txt_ItemCode, [&] { txt_ItemCode->setText(code.toString()); });
        });
        return true;
    });
    onEnter(txt_ItemCode, [this] { focusOnChoice(dbc_Item, txt_DoseCode); });
    onEnter(txt_DoseCode, [this] { focusOnChoice(dbc_Dose, txt_Days); });
    onEnter(txt_Days, [this] { add(); });
}

// Decides whether a list's change is passed on to its code box. With followsEveryChange that
// includes changes made by code, such as a dose preset by the product; otherwise only the list the
// user works in answers.
bool MedicineList::answers(const QWidget* list) const
{
    return m_rule.followsEveryChange || m_screen->isActive(list);
}

QWidget* MedicineList::firstBox() const
{
    return txt_ItemCode;
}

QVariantList MedicineList::gridColumns() const
{
    // Columns 0 and 3 are the hidden keys of product and dose; the days stand in column 6.
    // validateEntryRow, pullBackLine and insertLine rely on these positions.
    return gridHeader({{QStringLiteral("PID"), 0, 1},
                       {QStringLiteral("Code"), 650, 4},
                       {QStringLiteral("Item Title"), 3050, 1},
                       {QStringLiteral("DCID"), 0, 1},
                       {QStringLiteral("D.C"), 650, 4},
                       {QStringLiteral("Dose Taken Detail"), 3100, 1},
                       {QStringLiteral("Days"), 500, 4}});
}

void MedicineList::fillLists(const db::Connection& connection)
{
    dbc_Item->setRows(services::ProductsInUse(connection), QStringLiteral("ProductTitle"),
                      QStringLiteral("ProductID"));
    dbc_Dose->setRows(connection.execute(QStringLiteral("SELECT DoseID, DoseName FROM DoseInfo "
                                                        "WHERE Discontinue = 0 ORDER BY DoseName")),
                      QStringLiteral("DoseName"), QStringLiteral("DoseID"));
}

void MedicineList::setControls(int action)
{
    // The base comes first: for ClearValues it empties the grid and calls clearRow, whose list
    // changes may write into the code boxes.
    DetailList::setControls(action);
    switch (action) {
    case OpenControls:
    case LockControls:
        for (QWidget* w : std::initializer_list<QWidget*>{dbc_Item, dbc_Dose, txt_Days})
            w->setEnabled(action == OpenControls);
        break;
    case ClearValues:
        dbc_Dose->setText(QString());
        txt_Days->clear();
        // Clearing the code boxes last leaves them empty even if a change handler has just put the
        // rule's noProductCode there.
        txt_ItemCode->clear();
        txt_DoseCode->clear();
        break;
    default:
        break;
    }
}

// Here each code box is emptied before its list, so a noProductCode written by the product list's
// change handler remains in view.
void MedicineList::clearEntry()
{
    txt_ItemCode->clear();
    dbc_Item->setText(QString());
    txt_DoseCode->clear();
    dbc_Dose->setText(QString());
    txt_Days->clear();
}

// Seven cells in the order of gridColumns; lineColumns selects the same seven, so typed and loaded
// lines look alike to the other methods.
QStringList MedicineList::lineCells() const
{
    return {keyText(dbc_Item->boundValue()),
            txt_ItemCode->text(),
            dbc_Item->text(),
            keyText(dbc_Dose->boundValue()),
            txt_DoseCode->text(),
            dbc_Dose->text(),
            txt_Days->text()};
}

// Checks from left to right and stops at the first failure, so one message appears and the focus
// lands on the box it is about. Days must be above 0, which refuses a typed 0 as well.
bool MedicineList::validateEntryRow()
{
    if (!dbc_Item->hasChosenRow())
        return refuse(QStringLiteral("Item Name or Title is Missing..."), dbc_Item,
                      ui::Icon::Critical);
    if (!dbc_Dose->hasChosenRow())
        return refuse(QStringLiteral("Dose Name or Title is Missing..."), dbc_Dose,
                      ui::Icon::Critical);
    if (db::numericValue(txt_Days->text()) <= 0)
        return refuse(QStringLiteral("Prescription Days is Missing..."), txt_Days,
                      ui::Icon::Critical);
    // The product's key alone decides, so the same product cannot be entered twice with two
    // different doses.
    return !isLineInGrid(0, dbc_Item->boundValue(),
                         QStringLiteral("This Item Name Already has Been Entered..."), dbc_Item);
}

// Either title is enough to hold back a pull, since a dose can be chosen before any product and
// would be overwritten.
bool MedicineList::entryShowsText() const
{
    return !dbc_Item->text().isEmpty() || !dbc_Dose->text().isEmpty();
}

void MedicineList::pullBackLine(int row)
{
    // The product first: its change preselects the default dose, which the line's dose
    // then replaces.
    dbc_Item->setBoundValue(cell(row, 0));
    // The codes are set after their lists, so the line's own code replaces whatever the list's
    // change handler wrote.
    txt_ItemCode->setText(codeText(cell(row, 1)));
    dbc_Dose->setBoundValue(cell(row, 3));
    txt_DoseCode->setText(codeText(cell(row, 4)));
    txt_Days->setText(codeText(cell(row, 6)));
}

QString MedicineList::lineColumns() const
{
    // Quantity is shown in the days column, where insertLine takes it from again.
    return QStringLiteral("d.ProductID, p.ProductCode, p.ProductTitle, d.DoseID, o.DoseCode, "
                          "o.DoseName, d.Quantity");
}

// Both joins are inner, so a line appears only when its dose and its product are both found;
// deleteShownLines leaves the same lines out.
QString MedicineList::lineSource() const
{
    return QStringLiteral("FROM VoucherDetails d INNER JOIN DoseInfo o ON o.DoseID = d.DoseID "
                          "INNER JOIN vw_ProductsInfo p ON p.ProductID = d.ProductID "
                          "WHERE d.VoucherID = ? AND d.Type = 'PRESCRIPTION'");
}

void MedicineList::insertLine(const db::Connection& connection, qint32 voucherId, int row) const
{
    store::DetailLine line{type()};
    // Keys go through keyOf, while the days are taken as a plain numeric value. Codes and titles
    // in the other cells are not stored.
    line.ProductID = keyOf(cell(row, 0));
    line.DoseID = keyOf(cell(row, 3));
    line.Quantity = db::numericValue(cell(row, 6));
    store::insertLine(connection, voucherId, line);
}

} // namespace vouchers
