/*
 * Finds products or parties through four dependent lists and a code box. A ProductSearchMode
 * describes each mode as data: labels, list queries, search query and grid columns; the window
 * code is shared and reads that description. A user's change in one list empties and refills the
 * lists after it, while the code box and the product list update each other. The chosen rows
 * become bound conditions in SearchQuery(), which the base window runs and shows. In the products
 * mode a chosen row also sets the caller's group and category lists before the window closes.
 */
#include "searchwindowproducts.h"

#include "core/services/lookups.h"
#include "core/services/searchlists.h"
#include "environment.h"
#include "platform/db/values.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/messagebox.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace registers {

namespace {

using List = ProductSearchList;

// Each entry must stand at the position equal to its own enum value, because listChanged() uses
// one index for both this array and m_lists. The order decides which lists are refilled after a
// change.
constexpr std::array<List, 4> kCascade{List::Group, List::Category, List::Unit, List::Product};

int index(List which)
{
    return int(which);
}

// The code box's text as a product code: a whole number, 0 for text that is no number or
// lies beyond the integer range (no product has code 0).
int typedProductCode(const QString& text)
{
    bool isNumber = false;
    // The conversion to double merely tests the text; codeValue() makes the number. "12a" fails
    // the test and gives 0.
    text.trimmed().toDouble(&isNumber);
    return isNumber ? db::codeValue(text) : 0;
}

// Each list entry holds its query (select, fixed condition, narrowings, order), then the field it
// shows and the field that is its key.
ProductSearchMode productsMode()
{
    ProductSearchMode m;
    m.caption = QStringLiteral("Search Window - Products");
    m.labels = {QStringLiteral("Group :"), QStringLiteral("Category :"), QStringLiteral("Unit :"),
                QStringLiteral("Product :")};
    const QString byGroup = QStringLiteral("GroupID = ?");
    const QString byCategory = QStringLiteral("CategoryID = ?");
    m.lists[index(List::Group)] = {{QStringLiteral("SELECT GroupID, GroupTitle FROM GroupInfo"),
                                    {},
                                    {},
                                    QStringLiteral("GroupTitle")},
                                   QStringLiteral("GroupTitle"),
                                   QStringLiteral("GroupID")};
    // Group is the one filter that narrows the categories; with no group chosen the condition is
    // left out and they are all listed.
    m.lists[index(List::Category)] = {
        {QStringLiteral("SELECT CategoryID, CategoryTitle FROM CategoryInfo"),
         {},
         {{List::Group, byGroup}},
         QStringLiteral("CategoryTitle")},
        QStringLiteral("CategoryTitle"),
        QStringLiteral("CategoryID")};
    // Units depend on no other list, and they narrow the search but not the product list.
    m.lists[index(List::Unit)] = {{QStringLiteral("SELECT UnitID, UnitTitle FROM UnitsInfo"),
                                   {},
                                   {},
                                   QStringLiteral("UnitTitle")},
                                  QStringLiteral("UnitTitle"),
                                  QStringLiteral("UnitID")};
    // With group 3 chosen and no category, boundQuery() ends this statement in "WHERE Discontinue
    // = 0 AND GroupID = ? ORDER BY ProductTitle" and binds 3.
    m.lists[index(List::Product)] = {
        {QStringLiteral("SELECT ProductID, ProductCode, ProductTitle FROM ProductsInfo"),
         QStringLiteral("Discontinue = 0"),
         {{List::Group, byGroup}, {List::Category, byCategory}},
         QStringLiteral("ProductTitle")},
        QStringLiteral("ProductTitle"),
        QStringLiteral("ProductID")};
    // Discontinued products are found too.
    m.search = {QStringLiteral("SELECT * FROM vw_ProductsInfo"),
                QStringLiteral("ProductID > 0"),
                {{List::Group, byGroup},
                 {List::Category, byCategory},
                 {List::Product, QStringLiteral("ProductID = ?")},
                 {List::Unit, QStringLiteral("UnitID = ?")}},
                QStringLiteral("ProductTitle")};
    // rowChosen() reads columns 3 (CategoryID) and 5 (GroupID) by number, so a moved or inserted
    // column must be matched there. Columns of width 0 are hidden but still carry their values.
    m.columns = {{QStringLiteral("ID"), 0, 1, QStringLiteral("ProductID")},
                 {QStringLiteral("Code"), 1300, 4, QStringLiteral("ProductCode")},
                 {QStringLiteral("Product Title"), 5000, 1, QStringLiteral("ProductTitle")},
                 {QStringLiteral("C.I.D"), 0, 1, QStringLiteral("CategoryID")},
                 {QStringLiteral("Category"), 3250, 4, QStringLiteral("CategoryTitle")},
                 {QStringLiteral("G.I.D"), 0, 1, QStringLiteral("GroupID")},
                 {QStringLiteral("Group"), 0, 1, QStringLiteral("GroupTitle")}};
    // Goes with the column layout above: in the parties modes the same two positions hold sector
    // and area keys.
    m.setsCallersGroupAndCategory = true;
    m.searchesProductTitles = true;
    return m;
}

// Modes 1 and 2 find the parties of one kind (PartyTypeID) by region, area, sector and party;
// each mode's party list holds the parties shown to its kind (ShowIN 0, or the other kind's
// number).
ProductSearchMode partiesMode(int kind)
{
    // The four list slots are reused: Group holds regions, Category areas, Unit sectors and
    // Product parties. The cascade and the layout then work unchanged.
    ProductSearchMode m;
    m.caption = QStringLiteral("Search Window - Parties");
    m.labels = {QStringLiteral("Region :"), QStringLiteral("Area :"), QStringLiteral("Sector :"),
                QStringLiteral("Party :")};
    const QString byRegion = QStringLiteral("RegionID = ?");
    const QString byArea = QStringLiteral("AreaID = ?");
    const QString bySector = QStringLiteral("SectorID = ?");
    m.lists[index(List::Group)] = {
        {QStringLiteral("SELECT RegionID, RegionTitle FROM gen_RegionInfo"),
         {},
         {},
         QStringLiteral("RegionTitle")},
        QStringLiteral("RegionTitle"),
        QStringLiteral("RegionID")};
    m.lists[index(List::Category)] = {{QStringLiteral("SELECT AreaID, AreaTitle FROM gen_AreaInfo"),
                                       QStringLiteral("AreaID > 0"),
                                       {{List::Group, byRegion}},
                                       QStringLiteral("AreaTitle")},
                                      QStringLiteral("AreaTitle"),
                                      QStringLiteral("AreaID")};
    // A region narrows the sectors through the areas that belong to it, so it works before an area
    // is chosen. With region 2 and area 7 both conditions apply, and 2 and 7 are bound in the
    // order of their question marks.
    m.lists[index(List::Unit)] = {
        {QStringLiteral("SELECT SectorID, SectorTitle FROM gen_SectorInfo"),
         QStringLiteral("SectorID > 0"),
         {{List::Group,
           QStringLiteral("AreaID IN (SELECT AreaID FROM gen_AreaInfo WHERE RegionID = ?)")},
          {List::Category, byArea}},
         QStringLiteral("SectorTitle")},
        QStringLiteral("SectorTitle"),
        QStringLiteral("SectorID")};
    m.lists[index(List::Product)] = {
        {QStringLiteral("SELECT PartyID, PartyCode, PartyTitle FROM vw_PartiesInfo"),
         kind == 1 ? QStringLiteral("Discontinue = 0 AND ShowIN IN (0, 2)")
                   : QStringLiteral("Discontinue = 0 AND ShowIN IN (0, 1)"),
         {{List::Group, byRegion}, {List::Category, byArea}, {List::Unit, bySector}},
         QStringLiteral("PartyTitle")},
        QStringLiteral("PartyTitle"),
        QStringLiteral("PartyID")};
    // Discontinued parties are found too.
    m.search = {QStringLiteral("SELECT * FROM vw_PartiesInfo"),
                kind == 1 ? QStringLiteral("PartyTypeID = 1") : QStringLiteral("PartyTypeID = 2"),
                {{List::Group, byRegion},
                 {List::Category, byArea},
                 {List::Unit, bySector},
                 {List::Product, QStringLiteral("PartyID = ?")}},
                QStringLiteral("PartyTitle")};
    // The two columns captioned "Sector" differ: the first is hidden and holds the key, the second
    // shows the title.
    m.columns = {{QStringLiteral("ID"), 0, 1, QStringLiteral("PartyID")},
                 {QStringLiteral("Code"), 1300, 4, QStringLiteral("PartyCode")},
                 {QStringLiteral("Party Title"), 5000, 1, QStringLiteral("PartyTitle")},
                 {QStringLiteral("Sector"), 0, 1, QStringLiteral("SectorID")},
                 {QStringLiteral("Sector"), 3250, 4, QStringLiteral("SectorTitle")},
                 {QStringLiteral("AreaID"), 0, 1, QStringLiteral("AreaID")},
                 {QStringLiteral("Area"), 0, 1, QStringLiteral("AreaTitle")}};
    return m;
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// An unknown mode gives an empty description. fillList() and SearchQuery() then do nothing, and
// ChooseRow() stops because there are no columns.
ProductSearchMode productSearchMode(int mode)
{
    switch (mode) {
    case 0:
        return productsMode();
    case 1:
    case 2:
        return partiesMode(mode);
    default:
        return ProductSearchMode();
    }
}

// The mode is ready before the body runs, as buildFilters() takes its labels from it. The object
// name is needed too: SearchWindowProtocol::open stores it as the name of the pending search.
SearchWindowProducts::SearchWindowProducts(int mode, QWidget* parent)
    : SearchWindow(mode, parent), m_mode(productSearchMode(mode))
{
    setObjectName(QStringLiteral("frm_SearchWindowProducts"));
    buildFilters();
    SetCaption(m_mode.caption);
    SetupGrids(m_mode.columns);
}

void SearchWindowProducts::buildFilters()
{
    static const std::array<const char*, 4> names{"dbc_Group", "dbc_Category", "dbc_Unit",
                                                  "dbc_Product"};
    static const std::array<const char*, 4> labelNames{"lbl_Group", "lbl_Category", "lbl_Unit",
                                                       "lbl_Product"};
    std::array<QLabel*, 4> labels{};
    for (const List which : kCascade) {
        const int i = index(which);
        m_lists[i] = new ui::DataCombo(this);
        m_lists[i]->setObjectName(QLatin1String(names[i]));
        labels[i] = new QLabel(m_mode.labels[i], this);
        labels[i]->setObjectName(QLatin1String(labelNames[i]));
        labels[i]->setBuddy(m_lists[i]);
        connect(m_lists[i], &ui::DataCombo::lostFocus, m_lists[i],
                &ui::DataCombo::dropUnmatchedText);
        // The product list ends the cascade, so it gets productChanged() instead, which keeps the
        // code box in step.
        if (which != List::Product)
            connect(m_lists[i], &ui::DataCombo::change, this, [this, which] {
                // When the user changes the group, listChanged() empties the category; without the
                // focus test that change would start a cascade of its own.
                if (list(which)->hasFocus()) // changes made by the window itself do not cascade
                    listChanged(which);
            });
    }
    connect(list(List::Product), &ui::DataCombo::change, this, [this] { productChanged(); });
    connect(list(List::Product), &ui::DataCombo::keyDown, this,
            [this](ui::KeyArgs& key) { productKeyDown(key); });

    txt_PCode = new QLineEdit(this);
    txt_PCode->setObjectName(QStringLiteral("txt_PCode"));
    txt_PCode->setAlignment(Qt::AlignCenter);
    txt_PCode->setMaxLength(6);
    txt_PCode->setFixedWidth(txt_PCode->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 9);
    // textEdited reports typing but not setText(), so a code written by productChanged() does not
    // come back here as a new lookup.
    connect(txt_PCode, &QLineEdit::textEdited, this, [this] { codeChanged(); });
    // While the base window's Enter shortcuts are on, they take the key and start the search. This
    // step to the next control therefore works after the grid has first had the focus.
    connect(txt_PCode, &QLineEdit::returnPressed, this, [this] {
        if (list(List::Product)->hasChosenRow())
            cmd_Show->setFocus();
        else
            list(List::Product)->setFocus();
    });

    QGridLayout* rows = filterRows();
    rows->addWidget(labels[index(List::Group)], 0, 0);
    rows->addWidget(list(List::Group), 0, 1);
    rows->addWidget(labels[index(List::Unit)], 0, 2);
    rows->addWidget(list(List::Unit), 0, 3);
    rows->addWidget(labels[index(List::Category)], 1, 0);
    rows->addWidget(list(List::Category), 1, 1);
    rows->addWidget(labels[index(List::Product)], 1, 2);
    auto* product = new QHBoxLayout;
    product->addWidget(txt_PCode);
    product->addWidget(list(List::Product), 1);
    rows->addLayout(product, 1, 3);
    // The tab order follows the cascade, not the rows on screen: Category comes before Unit
    // although Unit stands beside Group.
    setFilterTabOrder({list(List::Group), list(List::Category), list(List::Unit), txt_PCode,
                       list(List::Product)});
}

ui::DataCombo* SearchWindowProducts::list(List which) const
{
    return m_lists[index(which)];
}

// Typed text without a chosen row counts as no filter: the invalid value makes boundQuery() leave
// that condition out.
QVariant SearchWindowProducts::keyOf(List which) const
{
    return list(which)->hasChosenRow() ? list(which)->boundValue() : QVariant();
}

// Filling runs in cascade order, so each list can be narrowed by the ones before it.
void SearchWindowProducts::InitialLoad()
{
    for (const List which : kCascade)
        fillList(which);
}

void SearchWindowProducts::FillCombo()
{
    fillList(List::Group);
}

// Narrows by what is chosen at this moment, so the lists it depends on must be up to date first. A
// list without a query is left as it is.
void SearchWindowProducts::fillList(List which)
{
    const ProductSearchMode::List& filler = m_mode.lists[index(which)];
    if (filler.query.isEmpty())
        return;
    const BoundQuery query =
        boundQuery(filler.query, [this](List narrowing) { return keyOf(narrowing); });
    list(which)->setRows(connection().execute(query.sql, query.params), filler.shows, filler.key);
}

// The found rows no longer match the filters, so they go first. Each later list is emptied before
// it is refilled, so that its old choice does not narrow the lists after it. Changing the group
// from 1 to 2 thus refills categories for group 2, then units, then products by group 2 with no
// category.
void SearchWindowProducts::listChanged(List which)
{
    ClearGrid();
    guarded([&] {
        for (int i = index(which) + 1; i < int(kCascade.size()); ++i) {
            m_lists[i]->setText(QString());
            fillList(kCascade[i]);
        }
    });
    if (which != List::Unit)
        QCoreApplication::processEvents();
}

// Looks up the product for the typed code on each edit and selects it in the list. An emptied box
// clears the selection without a lookup.
void SearchWindowProducts::codeChanged()
{
    const QString text = txt_PCode->text();
    if (text.isEmpty()) {
        list(List::Product)->setBoundValue(QString());
        return;
    }
    guarded([&] {
        list(List::Product)
            ->setBoundValue(services::GetProductID(connection(), typedProductCode(text)));
    });
}

// Handles a change from either side. While the user types a code, the box is left alone, as
// rewriting it would disturb the typing; otherwise it shows the chosen product's code, or nothing
// when no product is chosen.
void SearchWindowProducts::productChanged()
{
    ClearGrid();
    if (txt_PCode->hasFocus())
        return; // the product follows the code being typed, not the other way round
    if (!list(List::Product)->hasChosenRow()) {
        txt_PCode->clear();
        return;
    }
    guarded([this] {
        const QString code = services::GetProductCode(connection(), keyOf(List::Product).toInt());
        txt_PCode->setText(QString::number(db::codeValue(code)));
    });
}

// F1 opens the title search at any time, Enter just while no product is chosen. Other keys, and
// modes without a title search, leave the key unhandled.
void SearchWindowProducts::productKeyDown(ui::KeyArgs& key)
{
    const bool wanted =
        key.key == Qt::Key_F1 || (isEnter(key.key) && !list(List::Product)->hasChosenRow());
    if (!wanted || !m_mode.searchesProductTitles)
        return;
    key.handled = true;
    guarded([this] {
        // A list closed without a choice chooses nothing.
        const QVariant chosen = services::SearchProductTitles(connection(), this);
        if (chosen.isValid())
            list(List::Product)->setBoundValue(chosen);
    });
}

void SearchWindowProducts::clearFilters()
{
    for (const List which : {List::Unit, List::Group, List::Category})
        list(which)->setText(QString());
    // Clearing the box does not run codeChanged(), so the product list has to be emptied
    // separately.
    txt_PCode->clear();
    list(List::Product)->setText(QString());
}

// With group 2 and unit 5 chosen in mode 0, the statement is the view's select with "WHERE
// ProductID > 0 AND GroupID = ? AND UnitID = ? ORDER BY ProductTitle", binding 2 and 5. No result
// tells ShowResults() to leave the grid alone.
std::optional<BoundQuery> SearchWindowProducts::SearchQuery() const
{
    if (m_mode.search.isEmpty())
        return std::nullopt;
    return boundQuery(m_mode.search, [this](List filter) { return keyOf(filter); });
}

void SearchWindowProducts::noRowsFound()
{
    ui::showMessage(QStringLiteral("No Data Found...."), ui::Buttons::Ok, ui::Icon::Information);
}

// Called from ChooseRow() before the window closes, so the grid row can still be read. A caller
// that has neither list by these names is left unchanged, and so is a search without a caller.
void SearchWindowProducts::rowChosen(int row)
{
    if (!m_mode.setsCallersGroupAndCategory || !gCallingObject)
        return;
    // The caller's lists react as to the user's choice: the group first, then its category.
    const auto setList = [&](const char* name, int column) {
        if (auto* callers = gCallingObject->findChild<ui::DataCombo*>(QLatin1String(name)))
            callers->setBoundValue(db::numericValue(Grid->textMatrix(row, column)));
    };
    setList("dbc_Group", 5);
    setList("dbc_Category", 3);
}

// The window deletes itself when it closes, so the caller keeps no pointer to it. The chosen key
// is fetched later through search.takeChosenKey().
void openProductSearch(SearchWindowProtocol& search, QWidget* caller)
{
    search.open(new SearchWindowProducts(0), caller);
}

} // namespace registers
