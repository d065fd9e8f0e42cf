/*
 * Runs the entry screen for stock vouchers: one class serves the registered kinds, and a
 * StockVoucherVariant decides which optional controls it builds. Later code often tests whether
 * dbc_Address or Cbo_InOrOut is null instead of asking for the kind. Lines go from the entry row
 * into the grid as text, and the grid is the working store: totals, validation and saving read
 * them back by column number. A stored voucher comes the other way, from the navigator's row
 * through showRow and LoadDetails into the same cells. The column order must therefore agree
 * wherever lines are written or read.
 */
#include "stockvoucherscreen.h"

#include "core/printing/protocol.h"
#include "core/screenregistry.h"
#include "core/services/formservices.h"
#include "core/services/lookups.h"
#include "core/services/numbering.h"
#include "core/services/searchlists.h"
#include "platform/db/values.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datebox.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/numerickeyfilter.h"
#include "platform/ui/taborder.h"
#include "platform/ui/twips.h"
#include "vouchers/common/codelistpairing.h"
#include "vouchers/common/environment.h"
#include "vouchers/common/keyhook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

namespace stock {

using namespace vouchers;

QLineEdit* textBox(QWidget* parent, const char* name, int maxLength, bool numeric)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(maxLength);
    if (numeric) {
        box->setAlignment(Qt::AlignCenter);
        ui::NumericKeyFilter::install(box);
    }
    return box;
}

ui::DataCombo* pickList(QWidget* parent, const char* name)
{
    auto* list = new ui::DataCombo(parent);
    list->setObjectName(QLatin1String(name));
    // Text typed into a pick list that matches no row never stays behind.
    QObject::connect(list, &ui::DataCombo::lostFocus, list, &ui::DataCombo::dropUnmatchedText);
    return list;
}

namespace {

const QString kIn = QStringLiteral("In");
const QString kOut = QStringLiteral("Out");

// The header row of the line grid is half as high again as a line, so its captions wrap.
constexpr double kHeaderRowScale = 1.5;
// Lines in view (header included) before the grid scrolls to the last ones.
constexpr int kRowsInView = 15;

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// A running sum as the totals keep it: rounded to 2 decimals, halves to the even neighbour.
QString addToTotal(const QString& total, double quantity)
{
    // The rounding is applied after each line, not once at the end. A total of "0" plus 0.125
    // becomes 12.5, rounds to 12 and reads 0.12, while 0.375 becomes 37.5, rounds to 38 and reads
    // 0.38. Three lines of 0.004 leave the total at 0, because each addition rounds 0.4 down
    // before the next one starts.
    return db::plainNumber(db::roundHalfEven((db::numericValue(total) + quantity) * 100) / 100);
}

} // namespace

StockVoucherVariant makeStockVoucherVariant(StockVoucherVariant::Lines lines,
                                            const char* screenName, const char* title,
                                            const char* rightsKey, const char* prefix)
{
    const QString p = QLatin1String(prefix);
    const bool perLine = lines == StockVoucherVariant::PerLine;
    const bool address = lines == StockVoucherVariant::AllIn;
    StockVoucherVariant v;
    v.screenName = QLatin1String(screenName);
    v.caption = QLatin1Char(' ') + QLatin1String(title);
    v.rightsKey = QLatin1String(rightsKey);
    v.prefix = p;
    v.remarkPrefix = p + QStringLiteral(".V.No. ");
    v.lines = lines;
    v.address = address;
    v.baseColumns = QStringLiteral("VoucherID, VoucherDate, VoucherNo, Remarks, ReadOnly") +
                    (address ? QStringLiteral(", AddressID") : QString());
    // These positions are a contract with the code that fills and reads the grid: 0 is the product
    // ID, kept at width 0 because only the code needs it, 1 the code and 2 the title. The journal
    // puts the direction at 3, which moves remarks to 4 and quantity to 5; the other kinds have
    // them at 3 and 4. A column added here must also be added in LoadDetails and AddEntry, and
    // remarksColumn must follow.
    v.gridColumns = {{QStringLiteral("ItemID"), 0, 1},
                     {QStringLiteral("Code"), 700, 4},
                     {QStringLiteral("Item Title"), 2850, 1}};
    if (perLine)
        v.gridColumns.append({QStringLiteral("InOrOut"), 700, 4});
    v.gridColumns.append({QStringLiteral("Remarks"), perLine ? 3800 : 4500, 1});
    v.gridColumns.append({QStringLiteral("Quantity"), 1200, 4});
    if (perLine) {
        v.totals = {QStringLiteral("txt_NetInQty"), QStringLiteral("txt_NetOutQty")};
        v.totalLabels = {QStringLiteral("Net In Quantity :"), QStringLiteral("Net Out Quantity :")};
    } else {
        v.totals = {QStringLiteral("txt_NetQty")};
        v.totalLabels = {QStringLiteral("Net Quantity :")};
    }
    v.printTitle = QLatin1String(title);
    return v;
}

const QVector<StockVoucherVariant>& stockVoucherVariants()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it.
    static const QVector<StockVoucherVariant> variants{
        makeStockVoucherVariant(StockVoucherVariant::AllIn, "frm_StockInVoucher",
                                "Stock In Voucher", "mnuStockInVoucher", "SI"),
        makeStockVoucherVariant(StockVoucherVariant::AllOut, "frm_StockOutVoucher",
                                "Stock Out Voucher", "mnuStockOutVoucher", "SO"),
        makeStockVoucherVariant(StockVoucherVariant::PerLine, "frm_StockJounralVoucher",
                                "Stock Journal Voucher", "mnuStockJournalVoucher", "SJ")};
    return variants;
}

void registerStockVoucherScreens()
{
    // The factory captures its variant by value, so it doesn't depend on the list, and each call
    // creates a separate screen with no parent.
    for (const StockVoucherVariant& v : stockVoucherVariants())
        core::registerScreen(v.screenName, [v] { return new StockVoucherScreen(v); });
}

// The order of the calls matters: the layout and the connections use pointers that buildControls
// fills, and the two grid calls need Grid and m_entryRow. PlaceGrids is virtual, but while this
// constructor runs the call reaches this class's version, not one from a derived class. A derived
// screen adds its own block from its own constructor or later, when the layout exists.
StockVoucherScreen::StockVoucherScreen(const StockVoucherVariant& variant, QWidget* parent)
    : VoucherScreen(parent), m_variant(variant)
{
    setObjectName(m_variant.screenName);
    setWindowTitle(m_variant.caption);
    buildControls();
    layoutControls();
    connectControls();
    SetupGrids();
    PlaceGrids();
}

StockVoucherScreen::~StockVoucherScreen() = default;

// ---- Controls --------------------------------------------------------------------------------

void StockVoucherScreen::buildControls()
{
    lbl_Caption = new QLabel(m_variant.caption.trimmed(), this);
    lbl_Caption->setObjectName(QStringLiteral("lbl_Caption"));
    QFont captionFont(QStringLiteral("Arial"), 15);
    captionFont.setBold(true);
    lbl_Caption->setFont(captionFont);

    cmd_GO->setText(QStringLiteral("&?"));
    QFont bold = cmd_GO->font();
    bold.setBold(true);
    cmd_GO->setFont(bold);
    dtp_Date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    txt_Remarks = textBox(this, "txt_Remarks", 100);
    // Stays null for variants without an address. The rest of the class tests this pointer before
    // touching the list, and the AddressID column is in the base query under the same flag.
    if (m_variant.address)
        dbc_Address = pickList(this, "dbc_Address");

    // The entry controls share one container, so PlaceGrids can show or hide the whole row with a
    // single call.
    m_entryRow = new QWidget(this);
    m_entryRow->setObjectName(QStringLiteral("EntryRow"));
    txt_ProductCode = textBox(m_entryRow, "txt_ProductCode", 6, true);
    dbc_Product = pickList(m_entryRow, "dbc_Product");
    // Exists only on the journal, and a non-null pointer is what later marks the extra direction
    // column. "In" is added first, so resetting the list to index 0 selects it.
    if (m_variant.lines == StockVoucherVariant::PerLine) {
        Cbo_InOrOut = new QComboBox(m_entryRow);
        Cbo_InOrOut->setObjectName(QStringLiteral("Cbo_InOrOut"));
        Cbo_InOrOut->addItems({kIn, kOut});
    }
    txt_DetailRemarks = textBox(m_entryRow, "txt_DetailRemarks", 100);
    txt_Quantity = textBox(m_entryRow, "txt_Quantity", m_variant.quantityLength, true);
    cmd_AddEntry = button(m_entryRow, "cmd_AddEntry", QStringLiteral("&Add "));
    cmd_ClearEntry = button(m_entryRow, "cmd_ClearEntry", QStringLiteral("Clea&r "));

    Grid = new ui::FlexGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // The boxes are appended in the order of the variant's names, and SumLineTotals relies on it:
    // index 0 takes the net or the In quantity, index 1 the Out quantity. They are read-only and
    // disabled because their text is computed from the grid.
    for (const QString& name : m_variant.totals) {
        QLineEdit* total = textBox(this, qPrintable(name), 32);
        total->setAlignment(Qt::AlignCenter);
        total->setReadOnly(true);
        total->setEnabled(false);
        m_totals.append(total);
    }

    // Both styles print the one stock voucher design.
    Cbo_PrintStyle->addItems({QStringLiteral("Style-1"), QStringLiteral("Style-2")});
    Cbo_PrintStyle->setCurrentIndex(0);
}

void StockVoucherScreen::layoutControls()
{
    const auto label = [this](const QString& text, QWidget* buddy = nullptr) {
        auto* l = new QLabel(text, this);
        if (buddy)
            l->setBuddy(buddy);
        return l;
    };

    auto* header = new QGroupBox(this);
    auto* h = new QGridLayout(header);
    h->addWidget(label(QStringLiteral("Date :")), 0, 0);
    h->addWidget(dtp_Date, 1, 0);
    h->addWidget(label(QStringLiteral("V.N&o :"), txt_VNo), 0, 1, 1, 2);
    h->addWidget(txt_VNo, 1, 1);
    h->addWidget(cmd_GO, 1, 2);
    h->addWidget(label(QStringLiteral("Remarks")), 0, 3);
    h->addWidget(txt_Remarks, 1, 3);
    // Stretch factors only set proportions, so twip widths can serve as they are. Without an
    // address the remarks get 5565, which is the 3465 and 2100 that remarks and address share
    // otherwise.
    h->setColumnStretch(3, m_variant.address ? 3465 : 5565);
    if (dbc_Address) {
        h->addWidget(label(QStringLiteral("Address")), 0, 4);
        h->addWidget(dbc_Address, 1, 4);
        h->setColumnStretch(4, 2100);
    }
    cmd_GO->setMaximumWidth(ui::twipsToPixels(600));
    txt_VNo->setMaximumWidth(ui::twipsToPixels(1100));

    // The entry row: labels over their boxes, Add above Clear at its right end.
    auto* e = new QGridLayout(m_entryRow);
    e->setContentsMargins(0, 0, 0, 0);
    e->setVerticalSpacing(1);
    int column = 0;
    // Adds one labelled control and moves on to the next column. The label's buddy gives its
    // mnemonic a target, so Alt+T reaches the product list. After the last call, column is the
    // first free one, where Add and Clear go: 5 on the journal, 4 elsewhere.
    const auto entry = [&](const QString& caption, QWidget* control, int twips) {
        auto* l = new QLabel(caption, m_entryRow);
        l->setBuddy(control);
        e->addWidget(l, 0, column);
        e->addWidget(control, 1, column);
        e->setColumnStretch(column, twips);
        ++column;
    };
    entry(QStringLiteral("Code"), txt_ProductCode, 675);
    entry(QStringLiteral("Product &Title"), dbc_Product, 2835);
    if (Cbo_InOrOut)
        entry(QStringLiteral("In Or Out"), Cbo_InOrOut, 945);
    entry(QStringLiteral("Remarks"), txt_DetailRemarks, Cbo_InOrOut ? 3525 : 4485);
    entry(QStringLiteral("Qty"), txt_Quantity, 1035);
    e->addWidget(cmd_AddEntry, 0, column);
    e->addWidget(cmd_ClearEntry, 1, column);

    auto* totals = new QHBoxLayout;
    totals->addWidget(chk_AutoPrint);
    totals->addStretch(1);
    for (int i = 0; i < m_totals.size(); ++i) {
        // Labels are matched to boxes by index, so a variant needs at least as many totalLabels as
        // totals.
        totals->addWidget(label(m_variant.totalLabels[i]));
        m_totals[i]->setMaximumWidth(ui::twipsToPixels(1035));
        totals->addWidget(m_totals[i]);
    }

    auto* lines = new QGroupBox(this);
    auto* l = new QVBoxLayout(lines);
    l->addWidget(m_entryRow);
    l->addWidget(Grid, 1);
    l->addLayout(totals);

    // The button bar in the screen's order: Search before Print, the print style before Close.
    auto* bar = static_cast<QHBoxLayout*>(m_commandBar->layout());
    // Search is taken out before the position of Print is looked up, so the index is counted
    // without it. Removing it from the layout doesn't delete the button.
    bar->removeWidget(cmd_Search);
    bar->insertWidget(bar->indexOf(cmd_Print), cmd_Search);
    auto* styleLabel = new QLabel(QStringLiteral("Print Style"), m_commandBar);
    // The position of Close is looked up again for the second insertion, because the label has
    // pushed it one place to the right. That puts the label directly before the print style list,
    // and the list directly before Close.
    bar->insertWidget(bar->indexOf(cmd_Close), styleLabel);
    Cbo_PrintStyle->setParent(m_commandBar);
    bar->insertWidget(bar->indexOf(cmd_Close), Cbo_PrintStyle);

    auto* screen = new QVBoxLayout(this);
    screen->addWidget(lbl_Caption);
    screen->addWidget(header);
    screen->addWidget(lines, 1);
    screen->addWidget(m_commandBar);
    screen->addWidget(stb_Message);

    // Enter and Tab go through the header, the entry row, the buttons, then totals and grid.
    QList<QWidget*> order{dtp_Date, txt_VNo, cmd_GO, txt_Remarks};
    if (dbc_Address)
        order << dbc_Address;
    order << txt_ProductCode << dbc_Product;
    if (Cbo_InOrOut)
        order << Cbo_InOrOut;
    order << txt_DetailRemarks << txt_Quantity << cmd_AddEntry << cmd_ClearEntry << cmd_First
          << cmd_Previous << cmd_Next << cmd_Last << cmd_New << cmd_Edit << cmd_Delete << cmd_Search
          << cmd_Print << Cbo_PrintStyle << cmd_Close << chk_AutoPrint;
    for (QLineEdit* total : m_totals)
        order << total;
    order << Grid;
    ui::setTabOrder(order);

    resize(ui::twipsToPixels(9810), ui::twipsToPixels(m_variant.height));
}

// Index 2 counts the caption at 0 and the header at 1, so the block pushes the lines down. The
// cast holds because layoutControls installs a QVBoxLayout on the screen, which means this can be
// called only after that layout exists. Changing the order in which layoutControls adds its parts
// changes where the block lands.
void StockVoucherScreen::addHeaderBlock(QWidget* block, const QList<QWidget*>& order)
{
    // Below the caption and the header.
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, block);
    // setTabOrder places its second widget right after its first, so walking the list with the
    // previous control builds a chain from the remarks through the block to the product code.
    QWidget* previous = txt_Remarks;
    for (QWidget* control : order) {
        setTabOrder(previous, control);
        previous = control;
    }
    setTabOrder(previous, txt_ProductCode);
}

void StockVoucherScreen::connectControls()
{
    // Each lookup asks for the connection at the moment it runs, so none is held from the time the
    // screen was built.
    const auto db = [] { return vouchers::connection(); };
    // Ties the code box and the product list together. The callbacks turn a typed code into a
    // product ID, turn an ID back into its code, and open the searches by code and by title.
    m_pairing = new CodeListPairing(
        txt_ProductCode, dbc_Product,
        {[db](int code) { return services::GetProductID(db(), code); },
         [db](int key) { return services::GetProductCode(db(), key); },
         [this, db] { return services::SearchProductCodes(db(), this); },
         [this, db] { return services::SearchProductTitles(db(), this); }, txt_DetailRemarks});
    if (dbc_Address)
        CodeListPairing::searchOnKey(
            dbc_Address, [this, db] { return services::SearchAddresses(db(), this); },
            [this](QWidget* control, const std::function<void()>& action) {
                m_pairing->actOn(control, action);
            });

    on(cmd_AddEntry, &QPushButton::clicked, [this] { AddEntry(); });
    // ClearEntryRow doesn't look at the mode itself, so the check is made here; AddEntry makes its
    // own.
    on(cmd_ClearEntry, &QPushButton::clicked, [this] {
        if (m_mode != Browse)
            ClearEntryRow();
    });
    // Enter in the quantity box adds the line, and AddEntry then puts the focus back on the
    // product code, so several lines can be keyed in without the mouse. Other keys return false
    // and are left to the box.
    KeyHook::install(txt_Quantity, [this](QKeyEvent* key) {
        if (!isEnter(key))
            return false;
        guarded([this] { AddEntry(); });
        return true;
    });
    // textChanged also fires when code sets the text, for example in showRow. The focus test
    // limits the copy to changes made while the user is in the box, so loading a voucher doesn't
    // overwrite the line remarks.
    on(txt_Remarks, &QLineEdit::textChanged, [this] {
        if (txt_Remarks->hasFocus())
            txt_DetailRemarks->setText(txt_Remarks->text().trimmed());
    });
    connect(Grid, &QAbstractItemView::doubleClicked, this,
            [this] { guarded([this] { RowPullBack(); }); });
    // Esc presses Close (Cancel during an entry).
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Limits Esc to the times when the focus is on this screen or one of its children. The
    // shortcut goes through click(), so it runs whatever the Close button itself runs.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (cmd_Close->isEnabled())
            cmd_Close->click();
    });
}

void StockVoucherScreen::SetupGrids()
{
    // The header call takes one flat list in which each column contributes its caption, width and
    // alignment, in that order.
    QVariantList columns;
    for (const GridColumn& c : m_variant.gridColumns)
        columns << c.caption << c.width << c.alignment;
    services::SetGridHeader(*Grid, columns);
    Grid->setRowHeight(0, int(db::roundHalfEven(Grid->rowHeight(0) * kHeaderRowScale)));
    Grid->setWordWrap(true);
    // Row 0 is the header, so one row means no lines. Calling SetupGrids therefore also drops the
    // lines in the grid, and they have to be loaded again afterwards.
    Grid->setRows(1);
}

void StockVoucherScreen::LayoutScreen()
{
    VoucherScreen::LayoutScreen();
    SetupGrids();
}

// In Browse the grid takes the entry row's place; during an entry it stands below it.
void StockVoucherScreen::PlaceGrids()
{
    const bool browse = m_mode == Browse;
    m_entryRow->setVisible(!browse);
    Grid->setMinimumHeight(
        ui::twipsToPixels(browse ? m_variant.browseHeight : m_variant.entryHeight));
}

void StockVoucherScreen::SetControls(int action)
{
    VoucherScreen::SetControls(action);
    // The base class has already handled the shared controls; this list holds what the stock
    // screen adds. A new entry control must be listed here, or it keeps its enabled state when the
    // screen is opened or locked.
    QList<QWidget*> entry{txt_Remarks,       txt_ProductCode, dbc_Product,   txt_Quantity,
                          txt_DetailRemarks, cmd_AddEntry,    cmd_ClearEntry};
    if (dbc_Address)
        entry << dbc_Address;
    if (Cbo_InOrOut)
        entry << Cbo_InOrOut;
    switch (action) {
    case OpenControls:
    case LockControls:
        for (QWidget* control : entry)
            control->setEnabled(action == OpenControls);
        break;
    // Clears the values and also cuts the grid back to its header, so the lines go together with
    // their totals. The direction returns to "In".
    case ClearValues:
        for (QLineEdit* box : {txt_Remarks, txt_ProductCode, txt_Quantity, txt_DetailRemarks})
            box->clear();
        dbc_Product->setText(QString());
        if (dbc_Address)
            dbc_Address->setText(QString());
        if (Cbo_InOrOut)
            Cbo_InOrOut->setCurrentIndex(0);
        for (QLineEdit* total : m_totals)
            total->clear();
        Grid->setRows(1);
        break;
    default:
        break;
    }
}

// ---- Loading and showing ---------------------------------------------------------------------

QString StockVoucherScreen::loadingText() const
{
    return QStringLiteral("Please wait while loading Products Information");
}

// A line can't be added without a chosen product, so with an empty product table the user is told
// and the check fails.
bool StockVoucherScreen::PrerequisiteCheck()
{
    const qint64 products =
        connection()
            .execute(QStringLiteral("SELECT COUNT(*) AS RecCount FROM ProductsInfo"))
            .integer(QStringLiteral("RecCount"));
    if (products > 0)
        return true;
    ui::showMessage(
        QStringLiteral("No Product is Defined. Please First Make At least One Product."),
        ui::Buttons::Ok, ui::Icon::Information);
    return false;
}

void StockVoucherScreen::FillCombo()
{
    const db::Connection db = connection();
    // The list shows the title and carries the ID as its bound value. AddEntry stores that ID in
    // the hidden column, and RowPullBack uses it to select the product again.
    dbc_Product->setRows(services::ProductsInUse(db), QStringLiteral("ProductTitle"),
                         QStringLiteral("ProductID"));
    if (dbc_Address)
        dbc_Address->setRows(db.execute(QStringLiteral("SELECT AddressID, Address FROM "
                                                       "AddressInfo WHERE Discontinue = 0 "
                                                       "ORDER BY Address")),
                             QStringLiteral("Address"), QStringLiteral("AddressID"));
}

void StockVoucherScreen::SetBaseQuery()
{
    // The vouchers numbered under the prefix, as the numbering reads them.
    m_nav.BaseSQL = QStringLiteral(" SELECT     ") + m_variant.baseColumns +
                    QStringLiteral(" FROM Voucher WHERE ") +
                    numbering::voucherPrefixCondition(connection().engine());
    // The prefix is passed as a bound parameter and not written into the SQL text. It is
    // uppercased, so a variant given as "sj" would be queried as "SJ".
    m_nav.BaseParams = {m_variant.prefix.toUpper()};
}

void StockVoucherScreen::showRow(const db::Recordset& row)
{
    dtp_Date->setDate(db::toDate(row.value(QStringLiteral("VoucherDate"))));
    // The box holds only the number; typedVoucherNo and SaveNew put the prefix and hyphen back in
    // front of it.
    txt_VNo->setText(numberPart(row.text(QStringLiteral("VoucherNo"))));
    txt_Remarks->setText(row.text(QStringLiteral("Remarks")));
    if (dbc_Address)
        dbc_Address->setBoundValue(row.value(QStringLiteral("AddressID")));
    LoadDetails(qint32(row.integer(QStringLiteral("VoucherID"))));
}

void StockVoucherScreen::LoadDetails(qint32 voucherId)
{
    Grid->setRows(1);
    db::Recordset lines = voucherstore::shownLines(connection(), voucherId);
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        // The cells are collected in grid column order, so the direction has to go in between
        // title and remarks, and only on the journal.
        QStringList cells;
        for (const char* column : {"ProductID", "ProductCode", "ProductTitle"})
            cells << shownValue(lines.value(QLatin1String(column)));
        if (Cbo_InOrOut)
            cells << lines.text(QStringLiteral("InOrOut"));
        cells << lines.text(QStringLiteral("Remarks"))
              << shownValue(lines.value(QStringLiteral("Quantity")));
        // The old row count is the index of the row about to be added: with only the header
        // present, rows() is 1 and the first line goes into row 1.
        const int row = Grid->rows();
        Grid->setRows(row + 1);
        for (int c = 0; c < cells.size(); ++c)
            Grid->setTextMatrix(row, c, cells[c]);
    }
    if (Grid->rows() > 1)
        SumLineTotals();
    scrollToLastLines(*Grid, kRowsInView);
}

// ---- The lines -------------------------------------------------------------------------------

int StockVoucherScreen::remarksColumn() const
{
    // The direction occupies column 3 on the journal and pushes the remarks to 4. The quantity
    // follows from this value, but other methods use 3 directly for the direction, so moving that
    // column means changing them too.
    return Cbo_InOrOut ? 4 : 3;
}

int StockVoucherScreen::quantityColumn() const
{
    return remarksColumn() + 1;
}

QString StockVoucherScreen::defaultRemark() const
{
    // The number is taken from the box and reformatted, so with prefix SI and 012 in the box the
    // remark reads "SI.V.No. 12".
    return m_variant.remarkPrefix + db::plainNumber(db::numericValue(txt_VNo->text()));
}

QString StockVoucherScreen::defaultRemarkPrefix() const
{
    return m_variant.remarkPrefix;
}

bool StockVoucherScreen::ValidateLine()
{
    // Text in the list is not enough: a row must be chosen, because the line is stored by the
    // product's ID.
    if (!dbc_Product->hasChosenRow())
        return refuse(QStringLiteral(" Product Title is Missing"), dbc_Product, ui::Icon::Critical);
    // Zero and negative quantities are refused like a missing one, and the box is emptied so that
    // the next attempt starts afresh.
    if (db::numericValue(txt_Quantity->text()) <= 0) {
        txt_Quantity->clear();
        return refuse(QStringLiteral("Product Quantity is Missing"), txt_Quantity);
    }
    return true;
}

void StockVoucherScreen::AddEntry()
{
    if (m_mode == Browse || !ValidateLine())
        return;
    const QString remark = txt_DetailRemarks->text().trimmed();
    // The cells must match the grid columns. A journal line for product 7 with code 3 and quantity
    // 5 becomes "7", "3", the title, "Out", the remark and "5". The ID is kept as text and turned
    // back into a number in lineRows.
    QStringList cells{db::plainNumber(dbc_Product->boundValue().toDouble()),
                      txt_ProductCode->text(), dbc_Product->text()};
    if (Cbo_InOrOut)
        cells << Cbo_InOrOut->currentText();
    cells << (remark.isEmpty() ? defaultRemark() : remark)
          << db::plainNumber(db::numericValue(txt_Quantity->text()));
    const int row = Grid->rows();
    Grid->setRows(row + 1);
    for (int c = 0; c < cells.size(); ++c)
        Grid->setTextMatrix(row, c, cells[c]);
    SumLineTotals();
    ClearEntryRow();
    focusIfEnabled(txt_ProductCode);
}

// Remarks and direction are left as they are, so the next line starts with the same ones.
void StockVoucherScreen::ClearEntryRow()
{
    txt_ProductCode->clear();
    dbc_Product->setText(QString());
    txt_Quantity->clear();
}

void StockVoucherScreen::SumLineTotals()
{
    // The boxes hold the running sums themselves, since addToTotal reads the previous value from
    // their text. They must be set to 0 first, or a second call would add the lines on top of the
    // old totals. On the journal, In 2.5, Out 1 and In 4 end as 6.5 and 1.
    for (QLineEdit* total : m_totals)
        total->setText(QStringLiteral("0"));
    for (int row = 1; row < Grid->rows(); ++row) {
        // On the journal an exact "In" counts in, anything else out.
        QLineEdit* total =
            Cbo_InOrOut && Grid->textMatrix(row, 3).trimmed() != kIn ? m_totals[1] : m_totals[0];
        total->setText(
            addToTotal(total->text(), db::numericValue(Grid->textMatrix(row, quantityColumn()))));
    }
}

void StockVoucherScreen::RowPullBack()
{
    if (m_mode == Browse)
        return;
    // A half-filled entry would be overwritten, so the user has to clear or add it first. The
    // remarks are not checked and are replaced by the line's own.
    if (!dbc_Product->text().isEmpty() || !txt_Quantity->text().isEmpty() ||
        !txt_ProductCode->text().isEmpty()) {
        ui::showMessage(QStringLiteral("First Clear the above entry...."), ui::Buttons::Ok,
                        ui::Icon::Information);
        return;
    }
    // Row 0 is the header and can't be pulled back, which also covers a grid without lines.
    const int row = Grid->row();
    if (row < 1 || row >= Grid->rows())
        return;
    const auto number = [&](int column) {
        return db::plainNumber(db::numericValue(Grid->textMatrix(row, column)));
    };
    dbc_Product->setBoundValue(number(0));
    txt_ProductCode->setText(number(1));
    if (Cbo_InOrOut)
        Cbo_InOrOut->setCurrentText(Grid->textMatrix(row, 3).trimmed());
    txt_DetailRemarks->setText(Grid->textMatrix(row, remarksColumn()).trimmed());
    txt_Quantity->setText(number(quantityColumn()));
    // The line is moved, not copied, so its cells must be read before this. If it isn't added
    // again, it is missing from the voucher when saved; if it is, AddEntry puts it at the bottom,
    // not in its old place.
    Grid->removeItem(row);
    SumLineTotals();
}

// ---- New, Edit and saving --------------------------------------------------------------------

void StockVoucherScreen::prepareNewEntry()
{
    // The voucher number must already be in its box, as defaultRemark reads it. Both boxes are set
    // here because the copy from header to line remarks works only while the header box has the
    // focus.
    txt_Remarks->setText(defaultRemark());
    txt_DetailRemarks->setText(defaultRemark());
}

QWidget* StockVoucherScreen::firstNewControl() const
{
    return txt_ProductCode;
}

QWidget* StockVoucherScreen::firstEditControl() const
{
    return txt_ProductCode;
}

bool StockVoucherScreen::ValidateEntry()
{
    if (db::numericValue(txt_VNo->text()) <= 0)
        return refuse(QStringLiteral("Invalid or Missing V.No."), txt_ProductCode);
    if (!ValidateBlock())
        return false;
    // Fewer than two rows means that only the header is left.
    if (Grid->rows() < 2)
        return refuse(QStringLiteral("Sorry, Empty Detail Of Voucher Not Allowed...."),
                      txt_ProductCode);
    return true;
}

voucherstore::VoucherRow StockVoucherScreen::voucherRow() const
{
    voucherstore::VoucherRow row;
    row.date = dtp_Date->date();
    row.remarks = freeText(txt_Remarks->text());
    row.withAddress = dbc_Address != nullptr;
    // Without a chosen address the value is a null of the integer type, not 0, so it can't be
    // mistaken for an address key.
    if (dbc_Address && dbc_Address->hasChosenRow())
        row.addressId = qint64(db::numericValue(dbc_Address->boundValue().toString()));
    else
        row.addressId = QVariant(QMetaType::fromType<qint64>());
    // Called last, so a derived screen sees the standard columns filled in and can add to them or
    // change them.
    addBlockColumns(row);
    return row;
}

QList<voucherstore::LineRow> StockVoucherScreen::lineRows() const
{
    QList<voucherstore::LineRow> lines;
    for (int row = 1; row < Grid->rows(); ++row) {
        voucherstore::LineRow line;
        // Rounding before the cast gives a whole ID even if the parsed number is slightly off; the
        // cast alone would cut it down.
        line.productId = qint64(db::roundHalfEven(db::numericValue(Grid->textMatrix(row, 0))));
        line.quantity = db::numericValue(Grid->textMatrix(row, quantityColumn()));
        line.remarks = freeText(Grid->textMatrix(row, remarksColumn()).trimmed());
        // Only the journal reads the direction from the grid. In the other kinds column 3 holds
        // the remarks, so the direction comes from the kind itself.
        switch (m_variant.lines) {
        case StockVoucherVariant::AllIn:
            line.direction = kIn;
            break;
        case StockVoucherVariant::AllOut:
            line.direction = kOut;
            break;
        case StockVoucherVariant::PerLine:
            line.direction = Grid->textMatrix(row, 3).trimmed();
            break;
        }
        lines << line;
    }
    return lines;
}

void StockVoucherScreen::SaveNew()
{
    if (!ValidateEntry())
        return;
    const double number = db::numericValue(txt_VNo->text());
    const QString typed = m_variant.prefix + '-' + db::plainNumber(number);
    // The controls are read before the save starts. The callback changes copies of the row and
    // lines, so the originals keep the remarks as entered while the copies take those for the
    // number actually assigned.
    const voucherstore::VoucherRow row = voucherRow();
    const QList<voucherstore::LineRow> lines = lineRows();
    QString voucherNo;
    const bool saved = saveNewRecord([&](const db::Connection& db) {
        voucherNo = freeVoucherNo(db, number);
        // Default remarks name the number the voucher is saved under.
        voucherstore::VoucherRow numbered = row;
        numbered.remarks = remarkForSavedNumber(row.remarks, number, voucherNo);
        QList<voucherstore::LineRow> numberedLines = lines;
        for (voucherstore::LineRow& line : numberedLines)
            line.remarks = remarkForSavedNumber(line.remarks, number, voucherNo);
        // The voucher goes in first because the lines need the key it returns.
        const qint32 key = voucherstore::insertVoucher(db, voucherNo, numbered);
        voucherstore::insertLines(db, key, numberedLines);
        return key;
    });
    if (!saved)
        return;
    tellSavedNumber(typed, voucherNo);
    autoPrintAfterSave();
}

// An update rewrites the lines the screen showed and is never printed at once.
void StockVoucherScreen::SaveUpdate()
{
    if (!ValidateEntry())
        return;
    const qint32 key = m_nav.CurrentID;
    const voucherstore::VoucherRow row = voucherRow();
    const QList<voucherstore::LineRow> lines = lineRows();
    saveStoredRecord(key, [&](const db::Connection& db) {
        voucherstore::updateVoucher(db, key, row);
        // The old lines must go before the new ones are inserted. The delete is given only the
        // voucher's key, so running it afterwards could remove the new lines as well.
        voucherstore::deleteShownLines(db, key);
        voucherstore::insertLines(db, key, lines);
    });
}

bool StockVoucherScreen::deleteRefused(qint32 key)
{
    return services::IsRecordReferenced(connection(), QStringLiteral("Voucher"),
                                        QStringLiteral("VoucherID"), key);
}

// Go finds the number as typed: 12 finds SJ-12, 012 finds nothing.
QString StockVoucherScreen::typedVoucherNo() const
{
    return m_variant.prefix + '-' + txt_VNo->text();
}

// ---- Print -----------------------------------------------------------------------------------

void StockVoucherScreen::PrintVoucher()
{
    printing::VoucherPrint job;
    job.design = QStringLiteral("rpt_StockVoucher");
    job.title = m_variant.printTitle;
    // The rows are read from the database by the current key, so the printout shows the stored
    // voucher and not unsaved changes in the grid.
    job.main = voucherstore::printRows(connection(), m_nav.CurrentID);
    const QString criteria = printing::stockVoucherCriteria(dtp_Date->date());
    const bool journal = m_variant.lines == StockVoucherVariant::PerLine;
    // Captures criteria and journal by reference, so it may run only while this method is active;
    // keeping the job for later would leave it pointing at dead locals.
    job.formulas = [&](report::Report& report) {
        printing::HeadingFormulas(report, criteria);
        report.setFormula(4, journal);
    };
    job.autoPrint = chk_AutoPrint->isChecked();
    job.wideScreenZoom = 100;
    printing::printVoucher(job);
}

} // namespace stock
