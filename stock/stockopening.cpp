/*
 * Shows the signed opening stock of a group's or category's products in a grid and lets the user
 * edit, save and print it. The database holds one Opening per product; the grid splits it into an
 * In cell when positive and an Out cell when negative, and joinOpening puts the two together on
 * saving. Choosing a group refills the categories, choosing a category counts its products and
 * fills the grid, and the count decides whether Edit is enabled. In Edit the filters are locked
 * and one line edit moves over the quantity cells. m_loaded runs parallel to the grid rows, so
 * saving can tell which rows changed.
 */
#include "stockopening.h"

#include "core/printing/protocol.h"
#include "core/services/searchlists.h"
#include "core/session.h"
#include "core/settings.h"
#include "platform/db/values.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/gridcelleditor.h"
#include "platform/ui/messagebox.h"
#include "vouchers/common/voucherscreen.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace stock {

namespace {

// The two quantity columns have to stay side by side, In first: moveEditor computes a column as
// kIn plus 0 or 1.
constexpr int kIn = 3;
constexpr int kOut = 4;

// Drops the sign, because the column a quantity stands in already tells its direction: an opening
// of -12 is shown as 12 under Stock Out.
QString cellText(const QVariant& value)
{
    return value.isNull() ? QString() : db::plainNumber(std::abs(value.toDouble()));
}

QLineEdit* totalBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// Builds the controls and connects them but reads nothing from the database; the lists and the
// grid are filled from firstActivation on.
frm_StockOpening::frm_StockOpening(QWidget* parent) : core::ChildScreen(parent)
{
    setObjectName(QStringLiteral("frm_StockOpening"));
    setWindowTitle(QStringLiteral(" Stock Opening Balances"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Stock Opening Balances"), this);
    caption->setObjectName(QStringLiteral("lbl_Caption"));
    layout->addWidget(caption);

    auto* filters = new QGridLayout;
    dbc_Group = new ui::DataCombo(this);
    dbc_Group->setObjectName(QStringLiteral("dbc_Group"));
    dbc_Category = new ui::DataCombo(this);
    dbc_Category->setObjectName(QStringLiteral("dbc_Category"));
    Chk_OrderBy = new QCheckBox(QStringLiteral("Order By Product Name"), this);
    Chk_OrderBy->setObjectName(QStringLiteral("Chk_OrderBy"));
    filters->addWidget(new QLabel(QStringLiteral("Group :"), this), 0, 0);
    filters->addWidget(new QLabel(QStringLiteral("Category :"), this), 0, 1);
    filters->addWidget(dbc_Group, 1, 0);
    filters->addWidget(dbc_Category, 1, 1);
    filters->addWidget(Chk_OrderBy, 1, 2);
    layout->addLayout(filters);

    Grid = new QTableWidget(0, 5, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Product Title"),
         QStringLiteral("Stock In Qty"), QStringLiteral("Stock Out Qty")});
    // The hidden column keeps each row's ProductID, which SaveOpenings uses as the key of its
    // update and locateProduct searches.
    Grid->setColumnHidden(0, true);
    // The grid's own editing is off, so that quantities are typed in txt_Grid, where eventFilter
    // checks each key.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setWordWrap(true);
    // Tab leaves the grid; otherwise the focus passing on from the hidden box would also move
    // the current cell.
    Grid->setTabKeyNavigation(false);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setColumnWidth(2, 320);
    layout->addWidget(Grid, 1);

    // A child of the viewport, not of the grid, since visualItemRect gives a cell's place in
    // viewport coordinates and PlaceCellEditor uses it unchanged.
    txt_Grid = new QLineEdit(Grid->viewport());
    txt_Grid->setObjectName(QStringLiteral("txt_Grid"));
    txt_Grid->setMaxLength(12);
    txt_Grid->setAlignment(Qt::AlignCenter);
    QPalette editorColours = txt_Grid->palette();
    editorColours.setColor(QPalette::Base, QColor(255, 255, 192));
    txt_Grid->setPalette(editorColours);
    txt_Grid->hide();
    // Like every cell editor it is no stop of Tab: it opens over a cell of the grid.
    txt_Grid->setFocusPolicy(Qt::ClickFocus);
    // Both filters end in eventFilter: the one on the editor moves it from cell to cell and checks
    // typing, the one on the grid opens the editor by key.
    txt_Grid->installEventFilter(this);
    Grid->installEventFilter(this);

    auto* bar = new QHBoxLayout;
    cmd_New = button(QStringLiteral("cmd_New"), QStringLiteral("Ne&w"), this);
    cmd_Edit = button(QStringLiteral("cmd_Edit"), QStringLiteral("&Edit"), this);
    cmd_Print = button(QStringLiteral("cmd_Print"), QStringLiteral("&Print"), this);
    cmd_Close = button(QStringLiteral("cmd_Close"), QStringLiteral("&Close"), this);
    txt_NetStockIn = totalBox(QStringLiteral("txt_NetStockIn"), this);
    txt_NetStockOut = totalBox(QStringLiteral("txt_NetStockOut"), this);
    for (QWidget* w : {static_cast<QWidget*>(cmd_New), static_cast<QWidget*>(cmd_Edit)})
        bar->addWidget(w);
    bar->addWidget(cmd_Print);
    bar->addWidget(cmd_Close);
    bar->addStretch();
    bar->addWidget(new QLabel(QStringLiteral("Total In Qty :"), this));
    bar->addWidget(txt_NetStockIn);
    bar->addWidget(new QLabel(QStringLiteral("Total Out Qty :"), this));
    bar->addWidget(txt_NetStockOut);
    layout->addLayout(bar);
    stb_Message = new QLabel(this);
    stb_Message->setObjectName(QStringLiteral("stb_Message"));
    layout->addWidget(stb_Message);

    // New stays hidden until a category is loaded; in Edit it is Update.
    cmd_New->hide();
    // Edit and Update start disabled; SetButtons enables Edit once loadCategory has counted at
    // least one product.
    cmd_New->setEnabled(false);
    cmd_Edit->setEnabled(false);

    // Every handler that reads the database shows an unexpected error and lets the screen go on.
    const auto on = [this](auto* sender, auto signal, void (frm_StockOpening::*handler)()) {
        // The inner lambda takes no arguments, so whatever a signal carries is dropped and one
        // handler type fits all these senders.
        connect(sender, signal, this,
                [this, handler] { vouchers::guarded([&] { (this->*handler)(); }); });
    };
    on(dbc_Group, &ui::DataCombo::change, &frm_StockOpening::groupChanged);
    on(dbc_Category, &ui::DataCombo::change, &frm_StockOpening::loadCategory);
    for (ui::DataCombo* list : {dbc_Group, dbc_Category})
        connect(list, &ui::DataCombo::lostFocus, list, &ui::DataCombo::dropUnmatchedText);
    on(Chk_OrderBy, &QCheckBox::clicked, &frm_StockOpening::FillOpeningGrid);
    on(cmd_Edit, &QPushButton::clicked, &frm_StockOpening::BeginEdit);
    // Connected without the guard because SaveOpenings catches the errors of its own transaction.
    // The mode test keeps the button from writing outside Edit.
    connect(cmd_New, &QPushButton::clicked, this, [this] {
        if (m_mode == Edit)
            SaveOpenings();
    });
    connect(cmd_Print, &QPushButton::clicked, this, [this] {
        // Disabled while the print is prepared, so that a second click cannot start another one
        // meanwhile.
        cmd_Print->setEnabled(false);
        PrintOpenings();
        cmd_Print->setEnabled(true);
    });
    on(cmd_Close, &QPushButton::clicked, &frm_StockOpening::cancelOrClose);
    connect(Grid, &QTableWidget::cellClicked, this, [this] {
        if (m_mode != Edit)
            return;
        txt_Grid->hide();
        PlaceCellEditor();
    });
    // The editor does not scroll along with the cells and would end up over another row, so a
    // scroll hides it. Code that may scroll therefore has to do so before it places the editor.
    connect(Grid->verticalScrollBar(), &QScrollBar::valueChanged, txt_Grid, &QWidget::hide);
    // Setting the text to 0 emits textChanged once more; 0 is not negative, so the second call
    // ends there.
    connect(txt_Grid, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (db::numericValue(text) < 0) // only a paste gets a minus sign this far
            txt_Grid->setText(QStringLiteral("0"));
    });
}

// Runs at each activation, while the loading inside firstActivation is done once. Edit takes the
// focus only when products were counted, as a disabled button cannot have it.
void frm_StockOpening::activated()
{
    vouchers::guarded([this] { firstActivation(); });
    if (cmd_Edit->isEnabled())
        cmd_Edit->setFocus();
}

// Without any product there is nothing to open a balance for, so the screen tells the user and
// closes itself.
void frm_StockOpening::firstActivation()
{
    if (!m_activated) {
        const db::Recordset count = core::gConnection.execute(
            QStringLiteral("SELECT COUNT(*) AS RecCount FROM ProductsInfo"));
        if (count.value(0).toInt() == 0) {
            ui::showMessage(
                QStringLiteral("No Products is  Defined. Please First Make At least One Product."),
                ui::Buttons::Ok, ui::Icon::Information);
            close();
            return;
        }
        LoadFilterLists();
        // Set last: if loading the lists throws, the flag stays false and the next activation
        // tries again.
        m_activated = true;
    }
}

void frm_StockOpening::groupChanged()
{
    // Typed text that matches no group leaves the category list and the grid as they are.
    if (dbc_Group->hasChosenRow())
        FillCategoryList();
}

// Turns the two cells of a row back into one signed value. In wins when it is above zero: In 5 and
// Out 2 give 5, In 0 and Out 3 give -3. Two zeros give -0.0, which compares equal to 0.0, so such
// a row does not count as changed from zero.
double frm_StockOpening::joinOpening(const QString& in, const QString& out)
{
    const double inQty = db::numericValue(in);
    return inQty > 0 ? inQty : -db::numericValue(out);
}

void frm_StockOpening::LoadFilterLists()
{
    stb_Message->setText(QStringLiteral("Please wait while loading Products Information"));
    // Groups come first, because FillCategoryList narrows its statement by the group chosen here.
    FillGroupList();
    FillCategoryList();
}

void frm_StockOpening::FillGroupList()
{
    // Choosing the first row would otherwise signal a change and fill the categories, which
    // LoadFilterLists does itself right after.
    QSignalBlocker quiet(dbc_Group);
    dbc_Group->setRows(core::gConnection.execute(QStringLiteral(
                           "SELECT GroupID, GroupTitle FROM GroupInfo WHERE Discontinue = 0 "
                           "ORDER BY GroupTitle")),
                       QStringLiteral("GroupTitle"), QStringLiteral("GroupID"));
    if (dbc_Group->rowCount() > 0)
        dbc_Group->setBoundValue(dbc_Group->rowKey(0));
}

// Lists the categories of the chosen group, or those of every group when none is chosen, chooses
// the first one and loads its products.
void frm_StockOpening::FillCategoryList()
{
    QString sql =
        QStringLiteral("SELECT CategoryID, CategoryTitle FROM CategoryInfo WHERE Discontinue = 0");
    QVariantList params;
    if (dbc_Group->hasChosenRow()) {
        sql += QStringLiteral(" AND GroupID = ?");
        params << dbc_Group->boundValue();
    }
    sql += QStringLiteral(" ORDER BY CategoryTitle");
    {
        // The blocker ends with this block. Choosing the first row stays silent, and the explicit
        // loadCategory after it loads the products once instead of twice.
        QSignalBlocker quiet(dbc_Category);
        dbc_Category->setRows(core::gConnection.execute(sql, params),
                              QStringLiteral("CategoryTitle"), QStringLiteral("CategoryID"));
        if (dbc_Category->rowCount() > 0)
            dbc_Category->setBoundValue(dbc_Category->rowKey(0));
    }
    loadCategory();
}

// The filter's products: the rows the grid lists and the count that enables Edit.
static QString productFilter(const ui::DataCombo* group, const ui::DataCombo* category,
                             QVariantList& params)
{
    // A condition that is true for each row, so that every filter can be added with AND whether or
    // not another precedes it. With neither list chosen all products match.
    QString sql = QStringLiteral(" WHERE 0 = 0");
    if (group->hasChosenRow()) {
        sql += QStringLiteral(" AND GroupID = ?");
        params << group->boundValue();
    }
    if (category->hasChosenRow()) {
        sql += QStringLiteral(" AND CategoryID = ?");
        params << category->boundValue();
    }
    return sql;
}

// The statement behind both the grid and the printout, which keeps their rows and order alike. The
// filter values are appended to params in the order of their placeholders; columns and source go
// into the SQL text itself, so they have to be fixed names from the code and not user input.
QString frm_StockOpening::productRows(const QString& columns, const QString& source,
                                      QVariantList& params) const
{
    return QStringLiteral("SELECT %1 FROM %2").arg(columns, source) +
           productFilter(dbc_Group, dbc_Category, params) +
           (Chk_OrderBy->isChecked() ? QStringLiteral(" ORDER BY ProductTitle")
                                     : QStringLiteral(" ORDER BY ProductCode"));
}

// Counts the products of the current filters, then empties and refills the grid. It does nothing
// outside Browse, so a reload cannot replace quantities being edited.
void frm_StockOpening::loadCategory()
{
    if (m_mode != Browse || !dbc_Category->hasChosenRow())
        return;
    QVariantList params;
    const QString where = productFilter(dbc_Group, dbc_Category, params);
    m_recordCount =
        core::gConnection
            .execute(QStringLiteral("SELECT COUNT(*) FROM ProductsInfo") + where, params)
            .value(0)
            .toInt();
    // Has to follow the count, since SetButtons enables Edit from m_recordCount.
    SetButtons(Browse);
    // Clears the grid first: FillOpeningGrid is skipped for a count of zero, and the products of
    // the previous category would stay in view.
    SetControls(2);
    stb_Message->setText(QStringLiteral("Stock Opening Balances....."));
    if (m_recordCount > 0)
        FillOpeningGrid();
    SetControls(1);
}

void frm_StockOpening::FillOpeningGrid()
{
    txt_Grid->hide();
    QVariantList params;
    db::Recordset rows = core::gConnection.execute(
        productRows(QStringLiteral("ProductID, ProductCode, ProductTitle, Opening"),
                    QStringLiteral("ProductsInfo"), params),
        params);
    // Returns before the grid is cleared, so an empty result leaves the rows and m_loaded as they
    // were, still matching each other.
    if (rows.isEmpty())
        return;
    Grid->setRowCount(0);
    m_loaded.clear();
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const int row = Grid->rowCount();
        Grid->insertRow(row);
        const QVariant opening = rows.value(QStringLiteral("Opening"));
        const double value = opening.isNull() ? 0 : opening.toDouble();
        // The first three texts are read by position and depend on the column order of the SELECT
        // above. A zero or NULL opening leaves both quantity cells blank.
        const QString texts[] = {
            rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(),
            value > 0 ? cellText(opening) : QString(), value < 0 ? cellText(opening) : QString()};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c != 2)
                item->setTextAlignment(Qt::AlignCenter);
            Grid->setItem(row, c, item);
        }
        // Kept as read, NULL included, at the same index as the grid row. Anything that sorts,
        // adds or removes rows has to do the same to m_loaded.
        m_loaded << opening;
    }
    // Brings the end of a long list into view: with 50 rows, row index 30 goes to the top and the
    // last 20 follow it.
    if (Grid->rowCount() > 20)
        Grid->scrollToItem(Grid->item(Grid->rowCount() - 20, 1), QAbstractItemView::PositionAtTop);
    SumOpeningTotals();
}

void frm_StockOpening::SumOpeningTotals()
{
    // Rounds to two decimals after every addition, so that binary fractions do not pile up over
    // many rows: 0.1 + 0.2 gives 0.30000000000000004, which goes back to 0.3 before the next row
    // is added.
    const auto sum = [this](int column) {
        double total = 0;
        for (int row = 0; row < Grid->rowCount(); ++row)
            total = db::roundHalfEven((total + db::numericValue(Grid->item(row, column)->text())) *
                                      100) /
                    100;
        return db::plainNumber(total);
    };
    txt_NetStockIn->setText(sum(kIn));
    txt_NetStockOut->setText(sum(kOut));
}

// The one place that enters Edit. It sets m_mode together with the buttons, and the captions
// matter too: cancelOrClose reads the Close button's text to tell a cancel from a close.
void frm_StockOpening::SetButtons(Mode mode)
{
    m_mode = mode;
    if (mode == Edit) {
        cmd_Edit->setEnabled(false);
        cmd_New->setText(QStringLiteral("&Update"));
        cmd_New->show();
        cmd_New->setEnabled(true);
        cmd_Close->setText(QStringLiteral("&Cancel"));
        cmd_Print->setEnabled(false);
        return;
    }
    cmd_New->hide();
    cmd_New->setText(QStringLiteral("Ne&w"));
    cmd_New->setEnabled(false);
    cmd_Edit->setEnabled(m_recordCount > 0);
    if (m_recordCount > 0)
        cmd_Print->setEnabled(true);
    cmd_Close->setText(QStringLiteral("&Close"));
}

// Takes 2 to empty the grid, the totals and m_loaded, leaving the filters alone; 1 unlocks the two
// filter lists and 0 locks them.
void frm_StockOpening::SetControls(int n)
{
    if (n == 2) {
        txt_Grid->hide();
        txt_NetStockIn->clear();
        txt_NetStockOut->clear();
        Grid->setRowCount(0);
        m_loaded.clear();
        return;
    }
    dbc_Group->setEnabled(n == 1);
    dbc_Category->setEnabled(n == 1);
}

void frm_StockOpening::BeginEdit()
{
    if (m_recordCount == 0) {
        ui::showMessage(QStringLiteral("Please Select The Proper Record."), ui::Buttons::Ok,
                        ui::Icon::Information, QStringLiteral("Edit Validation"));
        return;
    }
    if (ui::showMessage(QStringLiteral("Are you sure you want to Edit this Record..."),
                        ui::Buttons::YesNo, ui::Icon::Information) != ui::Answer::Yes)
        return;
    SetButtons(Edit);
    // The filters are locked because they have to go on describing the rows in the grid while
    // these are edited.
    SetControls(0);
    // With the focus on the grid, Enter, F1 or a digit goes through eventFilter at once, without a
    // click first.
    Grid->setFocus();
}

// Writes the changed rows in one transaction. On failure the mode stays Edit and the grid keeps
// its texts, so the user can correct and press Update again.
void frm_StockOpening::SaveOpenings()
{
    txt_Grid->hide();
    QWidget* main = window();
    // Disables the whole window, not just this screen, so that no input changes the grid while its
    // rows are being written.
    main->setEnabled(false);
    try {
        db::Transaction transaction(core::gConnection);
        db::Statement update(
            core::gConnection,
            QStringLiteral("UPDATE ProductsInfo SET Opening = ? WHERE ProductID = ?"));
        // Only the rows the user changed: an opening another workstation saved meanwhile stays.
        for (int row = 0; row < Grid->rowCount(); ++row) {
            const double value =
                joinOpening(Grid->item(row, kIn)->text(), Grid->item(row, kOut)->text());
            // A NULL opening counts as 0 here, so a row whose cells come to 0 is skipped and keeps
            // its NULL. Clearing a stored 5 gives 0 against 5 and is written.
            const QVariant& loaded = m_loaded.value(row);
            if (value == (loaded.isNull() ? 0.0 : loaded.toDouble()))
                continue;
            update.run({value, Grid->item(row, 0)->text().toInt()});
        }
        transaction.commit();
    } catch (const std::exception& error) {
        // Enabled again before the message appears, so that the window is usable once the error is
        // dismissed.
        main->setEnabled(true);
        core::ShowError(QString::fromUtf8(error.what()));
        // Disabling the window took the focus away: the edit goes on in the grid.
        Grid->setFocus();
        return;
    }
    SetButtons(Browse);
    SetControls(1);
    main->setEnabled(true);
    // Reads the rows again, which shows openings saved elsewhere in the meantime and gives
    // m_loaded the new values to compare the next edit with.
    FillOpeningGrid();
    // Disabling the window took the focus away: it goes where the screen's activation puts it.
    if (cmd_Edit->isEnabled())
        cmd_Edit->setFocus();
}

// The group and category whose products are listed: the chosen ones. A group typed that names
// none is dropped from its box and leaves the category shown, whose group it then is.
std::pair<QString, QString> frm_StockOpening::listedGroupAndCategory() const
{
    const QString category = dbc_Category->hasChosenRow() ? dbc_Category->text() : QString();
    // The database is asked for a group title only when a category is chosen without a group; in
    // the other cases the boxes already hold the answer.
    if (dbc_Group->hasChosenRow() || !dbc_Category->hasChosenRow())
        return {dbc_Group->hasChosenRow() ? dbc_Group->text() : QString(), category};
    const db::Recordset group = core::gConnection.execute(
        QStringLiteral(
            "SELECT GroupInfo.GroupTitle FROM CategoryInfo INNER JOIN GroupInfo ON "
            "CategoryInfo.GroupID = GroupInfo.GroupID WHERE CategoryInfo.CategoryID = ?"),
        {dbc_Category->boundValue()});
    return {group.isEmpty() ? QString() : group.text(QStringLiteral("GroupTitle")), category};
}

// The stored openings, signed, as the database holds them: never the grid's unsaved text.
void frm_StockOpening::PrintOpenings()
{
    printing::VoucherPrint job;
    QString group, category;
    try {
        std::tie(group, category) = listedGroupAndCategory();
        QVariantList params;
        // Uses the same filters and order as the grid but reads the view, and takes Opening with
        // its sign instead of two columns.
        job.main = core::gConnection.execute(
            productRows(QStringLiteral("ProductID, ProductTitle, Opening"),
                        QStringLiteral("vw_ProductsInfo"), params),
            params);
    } catch (const std::exception& error) {
        core::ShowError(QString::fromUtf8(error.what()));
        return;
    }
    const QString criteria = printing::stockOpeningCriteria(core::gToday, group, category);
    job.design = QStringLiteral("rpt_ProductsInfo3");
    job.title = QStringLiteral("Stock Opening Balances of Current ") + group + '-' + category;
    job.formulas = [criteria](report::Report& report) {
        printing::HeadingFormulas(report, criteria);
        report.setFormula(4, 0);
    };
    job.wideScreenZoom = 100;
    frm_ReportViewer* window = nullptr;
    printing::printVoucher(job, &window);
    m_preview = window;
}

void frm_StockOpening::cancelOrClose()
{
    if (cmd_Close->text() != QStringLiteral("&Cancel")) {
        close();
        return;
    }
    if (ui::showMessage(QStringLiteral("Do you want to Cancel Current Operation"),
                        ui::Buttons::YesNo, ui::Icon::Critical,
                        QStringLiteral("Cancel Confirmation")) != ui::Answer::Yes)
        return;
    // The typed quantities go; the refilled lists load their first category, if there is one.
    m_mode = Browse;
    m_recordCount = 0;
    SetControls(2);
    LoadFilterLists();
    SetButtons(Browse);
    SetControls(1);
    if (dbc_Category->isEnabled())
        dbc_Category->setFocus();
}

// Lays the editor over the current cell with its text selected, so that typing replaces the old
// quantity. Any column but In and Out is refused; this also covers a grid without a current cell,
// where the column is -1 and there is no item to read.
void frm_StockOpening::PlaceCellEditor()
{
    const int column = Grid->currentColumn();
    if (m_mode != Edit || Grid->rowCount() == 0 || (column != kIn && column != kOut))
        return;
    txt_Grid->setGeometry(Grid->visualItemRect(Grid->currentItem()));
    txt_Grid->setText(Grid->currentItem()->text());
    txt_Grid->show();
    txt_Grid->setFocus();
    txt_Grid->selectAll();
}

// Enter on the grid opens the cell editor as a click on the cell does, so that the quantities
// can be typed without the mouse: on the current quantity cell, else on the row's In cell.
void frm_StockOpening::openEditorByKey()
{
    if (Grid->rowCount() == 0)
        return;
    const int column = Grid->currentColumn();
    // With no current cell the row is -1, and the maximum with 0 takes the first row instead.
    Grid->setCurrentCell(std::max(0, Grid->currentRow()),
                         column == kIn || column == kOut ? column : kIn);
    PlaceCellEditor();
}

// Writes the editor's text into the current cell and renews the totals. It has to run before the
// current cell moves, or the quantity would land in the next cell; editorKey keeps to this order.
void frm_StockOpening::commitCell()
{
    Grid->currentItem()->setText(txt_Grid->text());
    SumOpeningTotals();
    txt_Grid->hide();
}

// The quantity cells read as one sequence, In then Out of each row: a move past either end
// goes to Update.
void frm_StockOpening::moveEditor(int rowStep, int columnStep)
{
    // Numbers the cells 0, 1 for the first row, 2, 3 for the second and so on. From Out of row
    // index 1, Right gives 1 * 2 + 1 + 1 = 4, which is In of row index 2; Up gives 1, Out of row
    // index 0.
    const int place =
        Grid->currentRow() * 2 + (Grid->currentColumn() - kIn) + rowStep * 2 + columnStep;
    // Tested before the division, because -1 / 2 is 0 in C++ and would pass for the first row.
    if (place < 0 || place >= Grid->rowCount() * 2) {
        toUpdate();
        return;
    }
    // Moving the current cell may scroll the grid, which hides the editor, so the editor is placed
    // afterwards.
    Grid->setCurrentCell(place / 2, kIn + place % 2);
    PlaceCellEditor();
}

void frm_StockOpening::toUpdate()
{
    txt_Grid->hide();
    if (cmd_New->isEnabled())
        cmd_New->setFocus();
}

// Returns true for a key it has used up, which eventFilter then keeps from the line edit. Left and
// Right therefore move between cells and not within the text.
bool frm_StockOpening::editorKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right:
        commitCell();
        moveEditor(0, 1);
        return true;
    case Qt::Key_Left:
        commitCell();
        moveEditor(0, -1);
        return true;
    case Qt::Key_Down:
        commitCell();
        moveEditor(1, 0);
        return true;
    case Qt::Key_Up:
        commitCell();
        moveEditor(-1, 0);
        return true;
    // Closes the editor without writing its text, so the cell keeps the quantity it had.
    case Qt::Key_Escape:
        txt_Grid->hide();
        Grid->setFocus();
        return true;
    default:
        return false;
    }
}

// F1 in the grid: the chosen product's row becomes the current row, shown at the top.
void frm_StockOpening::locateProduct()
{
    const QVariant chosen = services::SearchProductTitles(core::gConnection, this);
    for (int row = 0; row < Grid->rowCount(); ++row) {
        // A search left without a choice gives a null value, which matches no row; the grid then
        // goes back to showing the end of the list.
        if (db::numericValue(Grid->item(row, 0)->text()) != chosen.toDouble() || chosen.isNull())
            continue;
        Grid->setCurrentCell(row, 0);
        Grid->selectRow(row);
        // Aims at the code column, as a table view does not scroll to a cell in a hidden column.
        Grid->scrollToItem(Grid->item(row, 1), QAbstractItemView::PositionAtTop);
        return;
    }
    if (Grid->rowCount() > 20)
        Grid->scrollToItem(Grid->item(Grid->rowCount() - 20, 1), QAbstractItemView::PositionAtTop);
}

// Returning true ends an event here; false lets the grid or the line edit handle it as usual.
// Outside Edit the grid's keys are left to the base class.
bool frm_StockOpening::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Grid && event->type() == QEvent::KeyPress && m_mode == Edit) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F1) {
            vouchers::guarded([this] { locateProduct(); });
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openEditorByKey();
            return true;
        }
        // A quantity typed on the grid begins with the key that opens its editor.
        if (const auto* typed = static_cast<QKeyEvent*>(event); ui::typesCharacter(typed)) {
            openEditorByKey();
            ui::passOpeningKey(txt_Grid, typed);
            return true;
        }
    }
    if (watched != txt_Grid)
        return core::ChildScreen::eventFilter(watched, event);
    // Hides the editor without writing its text. The text reaches the cell through commitCell or
    // the Tab branch below, both of which act before the focus moves.
    if (event->type() == QEvent::FocusOut) {
        txt_Grid->hide();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (editorKey(key->key()))
        return true;
    // Tab leaves the grid with the quantity kept; the focus moving on hides the editor.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        // Writes the cell as commitCell does but leaves the editor open, and returns false so that
        // Qt still moves the focus on.
        Grid->currentItem()->setText(txt_Grid->text());
        SumOpeningTotals();
        return false;
    }
    // Typing keeps the text a plain number: digits and one decimal point.
    const QString typed = key->text();
    // Keys without printable text, such as Delete or a paste shortcut, pass to the line edit
    // unchecked; a pasted negative number is caught by the textChanged handler.
    if (typed.isEmpty() || key->key() == Qt::Key_Backspace || !typed.at(0).isPrint())
        return false;
    // Tests the key as if it were added at the end of the text: a second point after 12.5 gives
    // 12.5., which is no number, and the key is dropped.
    bool number = false;
    (txt_Grid->text() + typed).toDouble(&number);
    return !number || QStringLiteral(" +,-$").contains(typed.at(0));
}

// Escape acts as the Close button and so asks before it cancels an edit. Pressed in the cell
// editor it does not get here, since editorKey uses it up.
void frm_StockOpening::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cmd_Close->click();
        return;
    }
    core::ChildScreen::keyPressEvent(event);
}

// Refuses to close during an edit, whichever way the close was asked for, so that typed quantities
// are given up only through the cancel question.
void frm_StockOpening::closeEvent(QCloseEvent* event)
{
    if (m_mode != Browse) {
        ui::showMessage(QStringLiteral("Current Entry Must be Save or Cancel ? "), ui::Buttons::Ok,
                        ui::Icon::Information);
        event->ignore();
        return;
    }
    core::ChildScreen::closeEvent(event);
}

} // namespace stock
