/*
 * Specialises the general register screen for products, with a group and a category list at the
 * top that act as a filter. The filter's condition goes into both the navigator's query and the
 * grid's, so the two show the same set of products. Changes run downwards: a chosen group refills
 * the categories, and a chosen category loads the newest product of its set. The same two lists
 * supply the group and category a product is saved with, which is why they are locked during New
 * and Edit. A choice from the search window is collected at the next activation and shown by
 * setting the filter first.
 */
#include "productregister.h"

#include "core/services/searchlists.h"
#include "picklists.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/numerickeyfilter.h"
#include "searchwindowproducts.h"
#include "textboxes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace registers {

namespace {

const QString kSaveValidation = QStringLiteral("Save Validation");

} // namespace

ProductRegister::ProductRegister(RegisterSpec spec, QWidget* parent)
    : RegisterScreen(std::move(spec), parent)
{
}

// Describes the table, texts, queries and grid for the base class. The screen name is not set
// here; it is filled in from the registers' table when a spec is asked for by name.
RegisterSpec ProductRegister::registerSpec()
{
    RegisterSpec s;
    s.table = QStringLiteral("ProductsInfo");
    s.keyColumn = QStringLiteral("ProductID");
    s.codeColumn = QStringLiteral("ProductCode");
    s.titleColumn = QStringLiteral("ProductTitle");
    s.messages = RegisterMessages::forEntity(QStringLiteral("Product"));
    s.messages.titleRepeatedOnNew = QStringLiteral("Product Title Already Exists");
    s.messages.titleRepeatedOnUpdate = s.messages.titleRepeatedOnNew;
    // The code box is never typed into.
    s.codeCheckedOnUpdate = false;
    s.caption = QStringLiteral("* Products Information *");
    s.heading = QStringLiteral("Products Information");
    s.codeLabel = QStringLiteral("P.Code :");
    s.titleLabel = QStringLiteral("Product Title :");
    s.codeMaxLength = 8;
    s.titleMaxLength = 100;
    s.titleOnSeveralLines = true;
    s.background = QStringLiteral("reportGraphics");
    // The condition (0=0) is true for all rows and gives the filter's " And ..." parts something
    // to follow; gridSql below ends in the same way.
    s.baseSql = QStringLiteral("SELECT * From ProductsInfo WHERE (0=0)");
    // The three columns stand in the same order as gridFields below, so a column added to one
    // needs the same place in the other, and its field in gridSql.
    s.gridColumns = {{QStringLiteral("id"), 0, 1},
                     {QStringLiteral("Code"), 800, 4},
                     {QStringLiteral("Product Title"), 3500, 1}};
    s.gridSql =
        QStringLiteral("SELECT  ProductID, ProductCode, ProductTitle From ProductsInfo Where 0=0");
    // Products of one code (written by hand elsewhere) keep one order on both engines.
    s.gridOrderBy = QStringLiteral(" Order By ProductCode, ProductID");
    s.gridFields = {QStringLiteral("ProductID"), QStringLiteral("ProductCode"),
                    QStringLiteral("ProductTitle")};
    s.scrollAfterFill = ScrollRule{13, 12};
    s.scrollAfterSave = {11, 10};
    s.movementScroll = ScrollRule{11, 10};
    s.editRefusalTitle = QStringLiteral("Out of Bound");
    return s;
}

// ---- Controls ----------------------------------------------------------------------------------

void ProductRegister::addLeadingFields()
{
    dbc_Group = addPickList(QStringLiteral("dbc_Group"), QStringLiteral("Group :"),
                            QStringLiteral("lbl_TerminalName"));
    dbc_Category = addPickList(QStringLiteral("dbc_Category"), QStringLiteral("Category :"),
                               QStringLiteral("lbl_Category"));
    // Text that names no group leaves the categories as they are. With a group chosen, refilling
    // the categories chooses one of them, and that in turn reaches the handler below.
    connect(dbc_Group, &ui::DataCombo::change, this, [this] {
        if (dbc_Group->hasChosenRow())
            guarded([this] { populateCategories(); });
    });
    connect(dbc_Category, &ui::DataCombo::change, this,
            [this] { guarded([this] { categoryChanged(); }); });
}

void ProductRegister::addFieldsAfterTitle()
{
    // The unit list is made without a search list; the dose and the segment group each pass a
    // function that opens theirs.
    dbc_Unit = addPickList(QStringLiteral("dbc_Unit"), QStringLiteral("In Units :"),
                           QStringLiteral("lbl_Unit"));
    dbc_Dose = addPickList(QStringLiteral("dbc_Dose"), QStringLiteral("In Dose :"),
                           QStringLiteral("lbl_Dose"),
                           [this] { return services::SearchDoses(connection(), this); });
    dbc_SegmentGroupID =
        addPickList(QStringLiteral("dbc_SegmentGroupID"), QStringLiteral("Segment :"),
                    QStringLiteral("lbl_Segment"),
                    [this] { return services::SearchSegmentGroups(connection(), this); });
}

void ProductRegister::addButtons()
{
    cmd_Search = addRecordButton(QStringLiteral("cmd_Search"), QStringLiteral("Searc&h"));
    connect(cmd_Search, &QPushButton::clicked, this,
            [this] { guarded([this] { searchClicked(); }); });
}

void ProductRegister::controlsBuilt()
{
    // Runs on controls that already exist, so the base class's check box, code box and buttons can
    // be renamed and adjusted here.
    chk_Discontinoue->setObjectName(QStringLiteral("chk_discontinue"));
    // The code box is never typed into, but keeps the numeric key rule all the same.
    ui::NumericKeyFilter::install(txt_Code);
    fitGridLines(13);
    QFont bold = cmd_New->font();
    bold.setBold(true);
    cmd_New->setFont(bold);
    cmd_Close->setFont(bold);
}

QList<QWidget*> ProductRegister::leadingTabControls() const
{
    return {dbc_Group, dbc_Category};
}

QList<QWidget*> ProductRegister::afterTitleTabControls() const
{
    return {dbc_Unit, dbc_Dose, dbc_SegmentGroupID};
}

QList<QWidget*> ProductRegister::entryControls() const
{
    // The group and category lists are left out because SetControls switches them by a rule of
    // their own, opposite to that of the entry fields.
    return RegisterScreen::entryControls() << dbc_Unit << dbc_Dose << dbc_SegmentGroupID;
}

void ProductRegister::SetControls(int action)
{
    // The base class goes first so that the filter's own rule has the last word.
    RegisterScreen::SetControls(action);
    // The filter is chosen in Browse only: New and Edit work under the group and category
    // chosen when they began.
    if (action == OpenControls || action == LockControls) {
        // The sense is reversed on purpose: LockControls, which closes the entry fields, opens the
        // filter, and OpenControls closes it. Another action leaves the two lists as they were.
        dbc_Group->setEnabled(action == LockControls);
        dbc_Category->setEnabled(action == LockControls);
    }
}

// ---- The filter and the lists -------------------------------------------------------------------

bool ProductRegister::prerequisiteCheck()
{
    // Answers true, after telling the user, when the table has no rows. The two checks are joined
    // with &&, so with no category defined the units are not counted and a single message appears.
    const auto missing = [this](const QString& table, const QString& message) {
        if (connection()
                .execute(QStringLiteral("SELECT COUNT(*) AS RecCount FROM ") + table)
                .integer(QStringLiteral("RecCount")) > 0)
            return false;
        ui::showMessage(message, ui::Buttons::Ok, ui::Icon::Information);
        return true;
    };
    return !missing(QStringLiteral("CategoryInfo"),
                    QStringLiteral("No Product Category is Defined. Please First Make At least "
                                   "One Product Category.")) &&
           !missing(
               QStringLiteral("UnitsInfo"),
               QStringLiteral("No Product Unit is Defined. Please First Make At least One Unit."));
}

void ProductRegister::initialLoad()
{
    showLoading();
    // Choosing the first group chooses its first category, which loads the set, the record and
    // the grid (categoryChanged).
    populateLists();
}

void ProductRegister::populateLists()
{
    // The unit, dose and segment lists are filled before the group. Filling the group chooses a
    // row and so loads a record, and showExtra can bind that record's keys only to lists that
    // already have their rows.
    populatePickList(dbc_Unit,
                     QStringLiteral("SELECT UnitID, UnitTitle From UnitsInfo  Order By UnitTitle"),
                     QStringLiteral("UnitTitle"), QStringLiteral("UnitID"));
    populatePickList(dbc_Dose,
                     QStringLiteral("SELECT DoseID, DoseName From DoseInfo  Order By DoseName"),
                     QStringLiteral("DoseName"), QStringLiteral("DoseID"));
    populatePickList(dbc_SegmentGroupID,
                     QStringLiteral("SELECT SegmentGroupID, SegmentGroup From SegmentGroupInfo "
                                    "WHERE (Discontinue=0) Order By SegmentGroup DESC "),
                     QStringLiteral("SegmentGroup"), QStringLiteral("SegmentGroupID"));
    populatePickList(dbc_Group,
                     QStringLiteral("SELECT GroupID, GroupTitle From GroupInfo WHERE "
                                    "(Discontinue=0)  Order By GroupTitle "),
                     QStringLiteral("GroupTitle"), QStringLiteral("GroupID"));
    // Without a group the categories of every group are offered.
    if (!dbc_Group->hasChosenRow())
        populateCategories();
}

void ProductRegister::populateCategories()
{
    // With a group chosen, its key travels as a parameter and the condition becomes
    // "(Discontinue=0) And GroupID = ?"; without one, the parameter list stays empty and the
    // categories of all groups qualify.
    QVariantList params;
    QString sql =
        QStringLiteral("SELECT CategoryID, CategoryTitle From CategoryInfo WHERE (Discontinue=0) ");
    if (dbc_Group->hasChosenRow()) {
        sql += QStringLiteral(" And GroupID = ?");
        params << dbc_Group->boundValue();
    }
    sql += QStringLiteral(" Order By CategoryTitle ");
    populatePickList(dbc_Category, sql, QStringLiteral("CategoryTitle"),
                     QStringLiteral("CategoryID"), params);
}

void ProductRegister::categoryChanged()
{
    // A text that names no category reloads nothing; outside Browse the list is not the user's
    // (Cancel loads the screen itself).
    if (!dbc_Category->hasChosenRow() || registerMode() != Browse)
        return;
    // Changing the filter changes the set, so the record on display may no longer belong to it;
    // the newest of the new set takes its place.
    showNewest();
}

// Appends the values in the same order as their placeholders, which the positional parameters
// depend on. Group 2 with category 5 gives " And GroupID = ? And CategoryID = ?" and adds 2, then
// 5. With neither chosen the text is empty and the set is not narrowed. Each part begins with a
// blank and And, so the query before it needs a WHERE.
QString ProductRegister::filterCondition(QVariantList& params) const
{
    QString condition;
    if (dbc_Group->hasChosenRow()) {
        condition += QStringLiteral(" And GroupID = ?");
        params << dbc_Group->boundValue();
    }
    if (dbc_Category->hasChosenRow()) {
        condition += QStringLiteral(" And CategoryID = ?");
        params << dbc_Category->boundValue();
    }
    return condition;
}

void ProductRegister::setBaseQuery()
{
    // The base class has to set up the query first, because the next line appends to its text and
    // its parameters.
    RegisterScreen::setBaseQuery();
    m_nav.BaseSQL += filterCondition(m_nav.BaseParams);
}

QString ProductRegister::gridFilter(QVariantList& params) const
{
    // The same condition as the navigator's: if the two differed, the grid could list products
    // that the movement buttons do not reach.
    return filterCondition(params);
}

void ProductRegister::cancelOperation()
{
    // Back to the first group and its first category.
    showLoading();
    populateLists();
    // Called outright because categoryChanged reloads nothing outside Browse, so refilling the
    // lists is not enough to bring a record back.
    showNewest();
    focusIfEnabled(dbc_Category);
}

// ---- Record ------------------------------------------------------------------------------------

void ProductRegister::showExtra(const db::Recordset& rs)
{
    // Only the three entry lists follow the record. The group and category stay untouched, since
    // setting them would change the filter and so the set being walked.
    dbc_Unit->setBoundValue(rs.value(QStringLiteral("UnitID")));
    dbc_Dose->setBoundValue(rs.value(QStringLiteral("DoseID")));
    dbc_SegmentGroupID->setBoundValue(rs.value(QStringLiteral("SegmentGroupID")));
}

void ProductRegister::addExtraValues(QList<ColumnValue>& values, bool inserting) const
{
    // An update joins the lines of the remarks with one blank; an insert joins them without.
    if (!inserting) {
        // The carriage returns go first, so that a Windows line end becomes one blank and not two:
        // "a", CR, LF, "b" is saved as "a b". The value is replaced in the entry that is already
        // in the list, so the remarks column is not written twice.
        QString remarks = boxText(txt_Remarks);
        remarks.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        for (ColumnValue& v : values)
            if (v.column == spec().remarksColumn)
                v.value = remarks.trimmed();
    }
    // pickedKey gives Null for a list with no chosen row. The dose and the segment group may
    // therefore be saved as Null, while validateEntry insists on a group, a category and a unit.
    values.push_back({QStringLiteral("GroupID"), pickedKey(dbc_Group)});
    values.push_back({QStringLiteral("CategoryID"), pickedKey(dbc_Category)});
    values.push_back({QStringLiteral("UnitID"), pickedKey(dbc_Unit)});
    values.push_back({QStringLiteral("DoseID"), pickedKey(dbc_Dose)});
    values.push_back({QStringLiteral("SegmentGroupID"), pickedKey(dbc_SegmentGroupID)});
}

bool ProductRegister::validateEntry()
{
    // Checked in the order of the array, and the first list without a choice ends the check, so
    // one message is shown and the focus goes to that list.
    const std::pair<ui::DataCombo*, QString> required[] = {
        {dbc_Group, QStringLiteral(" Please Select The Group Title ")},
        {dbc_Category, QStringLiteral(" Please Select The Category ")},
        {dbc_Unit, QStringLiteral(" Please Select The Unit Title ")}};
    for (const auto& [list, message] : required)
        if (!list->hasChosenRow()) {
            inform(message, kSaveValidation);
            focusIfEnabled(list);
            return false;
        }
    // Then the code and the title.
    return RegisterScreen::validateEntry();
}

// ---- Search ------------------------------------------------------------------------------------

void ProductRegister::searchClicked()
{
    // Opens the window and does not deal with its result here; the choice is picked up through
    // m_search in activated().
    openProductSearch(m_search, this);
}

void ProductRegister::activated()
{
    // The base class goes first because the first activation loads the screen, and showProduct
    // needs the filter's lists to be filled.
    RegisterScreen::activated();
    if (const std::optional<int> chosen = m_search.takeChosenKey())
        showProduct(*chosen);
}

void ProductRegister::showProduct(qint32 productId)
{
    guarded([&] {
        // During New or Edit the choice is ignored, so that showing another product does not
        // overwrite what is being entered.
        if (registerMode() != Browse)
            return;
        const db::Recordset product = connection().execute(
            QStringLiteral("SELECT GroupID, CategoryID FROM ProductsInfo WHERE ProductID = ?"),
            {productId});
        // With no row, as for a product deleted since it was chosen, the filter stays as it is and
        // the navigator is still asked for the key.
        if (!product.isEmpty()) {
            const QVariant group = product.value(QStringLiteral("GroupID"));
            const QVariant category = product.value(QStringLiteral("CategoryID"));
            // Choosing the group offers its categories; choosing the category loads its set.
            if (dbc_Group->rowWithKey(group) >= 0) {
                // The group has to be set before the category is looked up, because its change
                // handler replaces the category rows. Looked up earlier, a category of the new
                // group would be missing from the old group's list.
                dbc_Group->setBoundValue(group);
                if (dbc_Category->rowWithKey(category) >= 0)
                    dbc_Category->setBoundValue(category);
            }
        }
        // A product outside the set shown: the navigator shows the set's newest.
        navigate(productId);
        SetButtons(Browse);
        showRecord();
    });
}

} // namespace registers
