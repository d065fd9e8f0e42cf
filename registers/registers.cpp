/*
 * Holds the descriptions of the register screens and makes a screen from its name. A table pairs
 * each screen name with a function that builds its spec and one that constructs its class; listing
 * the names, fetching a spec and making a screen all read that table. Simple registers start from
 * a common code-and-title spec and change single fields, while segments and categories start from
 * a shared grouped spec and get a second description of their parent. Making a screen takes the
 * spec by name first, so that it carries the screen name, then constructs the screen and loads it.
 */
#include "registers.h"

#include "addressregister.h"
#include "childregisterscreen.h"
#include "core/services/numbering.h"
#include "doctorregister.h"
#include "employeeregister.h"
#include "productregister.h"
#include "unitregister.h"

namespace registers {

namespace {

RegisterSpec department()
{
    // The texts are matched by position and are all strings, so two of them swapped would still
    // compile. The order is table, key, code and title columns, entity word, heading, and the
    // labels of code and title.
    return codeAndTitleRegister(
        QStringLiteral("DepartmentInfo"), QStringLiteral("DepartmentID"),
        QStringLiteral("DepartmentCode"), QStringLiteral("DepartmentName"),
        QStringLiteral("Department"), QStringLiteral("Department Informations"),
        QStringLiteral("Department ID "), QStringLiteral("Department Name "));
}

RegisterSpec city()
{
    return codeAndTitleRegister(QStringLiteral("CityInfo"), QStringLiteral("CityID"),
                                QStringLiteral("CityCode"), QStringLiteral("CityName"),
                                QStringLiteral("City"), QStringLiteral("City Informations"),
                                QStringLiteral("City ID "), QStringLiteral("City Name "));
}

RegisterSpec diagnosis()
{
    RegisterSpec s =
        codeAndTitleRegister(QStringLiteral("DiagnosisInfo"), QStringLiteral("DiagnosisID"),
                             QStringLiteral("DiagnosisCode"), QStringLiteral("Diagnosis"),
                             QStringLiteral("Diagnosis"), QStringLiteral("Diagnosis Informations"),
                             QStringLiteral("Diagnosis ID "), QStringLiteral("Diagnosis Name "));
    // The columns are written out, among them ViewFortNightly, which flagColumn below names; a
    // flag column absent from this query could not be read from the record.
    s.baseSql = QStringLiteral(
        " SELECT DiagnosisInfo.DiagnosisID, DiagnosisInfo.DiagnosisCode, DiagnosisInfo.Diagnosis, "
        "DiagnosisInfo.Remarks, DiagnosisInfo.Discontinue, DiagnosisInfo.ViewFortNightly  FROM "
        "DiagnosisInfo  Where 0=0 ");
    s.flagColumn = QStringLiteral("ViewFortNightly");
    s.flagControl = QStringLiteral("Chk_FortNightly");
    s.flagCaption = QStringLiteral("View in Fort Nightly Report");
    return s;
}

RegisterSpec otherDetail()
{
    RegisterSpec s = codeAndTitleRegister(
        QStringLiteral("OtherDetailInfo"), QStringLiteral("OtherDetailID"),
        QStringLiteral("OtherDetailCode"), QStringLiteral("OtherDetail"),
        QStringLiteral("Other Detail"), QStringLiteral("Other Detail / Diseases Informations"),
        QStringLiteral("OtherDetail ID "), QStringLiteral("Other Detail / Diseases"));
    // Only the message for a new record is replaced; the one for an update stays as the common
    // spec sets it.
    s.messages.titleRepeatedOnNew = QStringLiteral("OtherDetail Name or Title Already Exists");
    return s;
}

RegisterSpec segmentGroup()
{
    // A group marked Discontinue disappears from the parent list of the segments and from the
    // segment list of the products, as both queries ask for Discontinue = 0.
    RegisterSpec s = codeAndTitleRegister(
        QStringLiteral("SegmentGroupInfo"), QStringLiteral("SegmentGroupID"),
        QStringLiteral("SegmentGroupCode"), QStringLiteral("SegmentGroup"),
        QStringLiteral("Segment Group"), QStringLiteral("Segment Groups Information"),
        QStringLiteral("SegmentGroup ID "), QStringLiteral("Segment Group Title"));
    s.messages.titleRepeatedOnNew = QStringLiteral("SegmentGroup Name or Title Already Exists");
    // The one register whose Discontinue box the user sees and sets.
    s.discontinueShown = true;
    s.systemWindowColour = true;
    return s;
}

RegisterSpec voucherType()
{
    RegisterSpec s = codeAndTitleRegister(
        QStringLiteral("VoucherTypeInfo"), QStringLiteral("VoucherTypeID"),
        QStringLiteral("VoucherTypeCode"), QStringLiteral("VoucherType"),
        QStringLiteral("VoucherType"), QStringLiteral("Voucher Type Informations"),
        QStringLiteral("VoucherType ID "), QStringLiteral("VoucherType Name "));
    s.caption = QStringLiteral(" Voucher Types Information");
    s.systemWindowColour = true;
    // The prefixes of the program's own vouchers: a prescription type of the same text would
    // number and find those vouchers as its own.
    s.reservedTitles = {QStringLiteral("SI"), QStringLiteral("SO"), QStringLiteral("SJ"),
                        QStringLiteral("PE"), QStringLiteral("OT"), QStringLiteral("DS"),
                        QStringLiteral("BK"), QStringLiteral("FR"), QStringLiteral("RA")};
    // Goes with the list above. A further voucher prefix of the program's own has to be added to
    // that list, or a type of the same text could be saved.
    s.reservedTitleMessage =
        QStringLiteral("VoucherType Name or Title is Reserved for the System's Own Vouchers");
    return s;
}

RegisterSpec productGroup()
{
    RegisterSpec s =
        codeAndTitleRegister(QStringLiteral("GroupInfo"), QStringLiteral("GroupID"),
                             QStringLiteral("GroupCode"), QStringLiteral("GroupTitle"),
                             QStringLiteral("Group"), QStringLiteral("Groups Informations"),
                             QStringLiteral("Group ID "), QStringLiteral("Group Name "));
    s.codeLabel = QStringLiteral("G.Code :");
    s.titleLabel = QStringLiteral("Group Title :");
    // ProductsInfo holds a GroupID in its rows, so a group can still be referred to from there;
    // the message names that screen for the user.
    s.inUseTable = QStringLiteral("ProductsInfo");
    s.inUseMessage = QStringLiteral("This Group is Used in Products Information...");
    return s;
}

RegisterSpec dose()
{
    RegisterSpec s = codeAndTitleRegister(
        QStringLiteral("DoseInfo"), QStringLiteral("DoseID"), QStringLiteral("DoseCode"),
        QStringLiteral("DoseName"), QStringLiteral("Dose"), QStringLiteral("Doses Informations"),
        QStringLiteral("Dose ID "), QStringLiteral("Dose Name "));
    // DoseNameUrdu is read here because urduTitleColumn names it; the two have to change together.
    s.baseSql = QStringLiteral(" SELECT DoseID, DoseCode, DoseName, DoseNameUrdu, Remarks, "
                               "Discontinue  FROM DoseInfo  Where 0=0 ");
    s.background = QStringLiteral("reportGraphics");
    s.urduTitleColumn = QStringLiteral("DoseNameUrdu");
    s.titleOnSeveralLines = true;
    s.keepLineBreaks = true;
    s.gridRowChangeShowsRecord = true;
    return s;
}

// A register whose rows belong to a group (segments, categories): key, code and title columns
// and labels named after the entity word, codes of up to nine digits checked only on New, and
// the grid's last line marked after a save or an update.
RegisterSpec groupedRegister(const QString& table, const QString& entity, const QString& heading)
{
    // Leaves baseSql, the grid's columns, fields and queries, and the scroll rules unset. They
    // name the parent's table or depend on the screen, so the caller has to add them.
    RegisterSpec s;
    s.table = table;
    // The columns follow from the entity word: "Segment" gives SegmentID, SegmentCode and
    // SegmentTitle, and further down the labels "S.Code :" and "Segment Title :". A table whose
    // columns are named otherwise cannot use this function unchanged.
    s.keyColumn = entity + QStringLiteral("ID");
    s.codeColumn = entity + QStringLiteral("Code");
    s.titleColumn = entity + QStringLiteral("Title");
    s.messages = RegisterMessages::forEntity(entity);
    // The %1 is replaced by the entity, so "Segment" reads "SegmentCode No." in the message.
    s.messages.codeMissing = QStringLiteral(" Please Enter The Valid %1Code No. ").arg(entity);
    s.codeCheckedOnUpdate = false;
    s.caption = ' ' + heading + QStringLiteral("          ");
    s.heading = heading;
    s.codeLabel = entity.left(1) + QStringLiteral(".Code :");
    s.titleLabel = entity + QStringLiteral(" Title :");
    // The largest code of nine digits, 999999999, fits a 32-bit integer; one of ten digits may
    // not.
    s.codeMaxLength = 9;
    s.lastRowAfterUpdate = true;
    s.editRefusalTitle = QStringLiteral("Out of Bound");
    return s;
}

RegisterSpec segment()
{
    RegisterSpec s = groupedRegister(QStringLiteral("SegmentInfo"), QStringLiteral("Segment"),
                                     QStringLiteral("Segments Information"));
    s.background = QStringLiteral("reportGraphics");
    s.baseSql = QStringLiteral("SELECT  SegmentID, SegmentCode, SegmentTitle, SegmentTitleUrdu, "
                               "Remarks, Discontinue, SegmentGroupID FROM SegmentInfo  Where 0=0");
    // These four stand in the order of gridFields below, not in that of the SELECT list, which
    // begins with the segment group.
    s.gridColumns = {{QStringLiteral("Segment ID "), 0, 1},
                     {QStringLiteral("Segment Title"), 4150, 1},
                     {QStringLiteral("Segment Group ID "), 0, 1},
                     {QStringLiteral("Segment Group "), 0, 1}};
    // The outer join keeps a segment in the grid even when its group's row is gone; an inner join
    // would drop it. SegmentGroupID exists in both tables, so it has to be written with its table
    // name.
    s.gridSql = QStringLiteral(
        "SELECT SegmentInfo.SegmentGroupID, SegmentGroupInfo.SegmentGroup, SegmentInfo.SegmentID, "
        "SegmentInfo.SegmentTitle, SegmentInfo.Remarks FROM SegmentInfo LEFT OUTER JOIN "
        "SegmentGroupInfo ON SegmentGroupInfo.SegmentGroupID = SegmentInfo.SegmentGroupID "
        "Where 0=0");
    s.gridOrderBy =
        QStringLiteral(" ORDER BY SegmentGroupInfo.SegmentGroup, SegmentInfo.SegmentTitle");
    s.gridFields = {QStringLiteral("SegmentID"), QStringLiteral("SegmentTitle"),
                    QStringLiteral("SegmentGroupID"), QStringLiteral("SegmentGroup")};
    s.scrollAfterFill = ScrollRule{15, 14};
    s.scrollAfterSave = {15, 14};
    s.gridRowChangeShowsRecord = true;
    s.inUseTable = QStringLiteral("VoucherDetails");
    s.inUseMessage = QStringLiteral("This Segment is Used in Vouchers Information...");
    // Names a column that baseSql above already reads; removing it there would leave the Urdu
    // title without a source.
    s.urduTitleColumn = QStringLiteral("SegmentTitleUrdu");
    return s;
}

ChildSpec segmentParent()
{
    ChildSpec c;
    c.parentTable = QStringLiteral("SegmentGroupInfo");
    c.parentKey = QStringLiteral("SegmentGroupID");
    c.parentTitle = QStringLiteral("SegmentGroup");
    c.parentListSql = QStringLiteral("SELECT SegmentGroupID, SegmentGroup From SegmentGroupInfo "
                                     "where Discontinue = 0 Order By SegmentGroup");
    // Written with its table name because the grid's query joins two tables that both have a
    // SegmentGroupID; the bare name would be ambiguous in a condition.
    c.gridParentColumn = QStringLiteral("SegmentInfo.SegmentGroupID");
    // Codes and titles are counted within one segment group, so the same code may appear under two
    // groups. This has to agree with nextCode below, which numbers by the group's key.
    c.scopedToParent = true;
    c.nextCode = [](const db::Connection& connection, int groupId) {
        return numbering::nextSegmentCode(connection, groupId);
    };
    c.noParentDefined = QStringLiteral(
        "No Segment Group is Defined. Please First make atleast one Segment Group...");
    c.selectParent = QStringLiteral("Please Select The Valid Segment Group");
    return c;
}

// Follows the pattern of segment() with groups as the parents, but has no Urdu title and does not
// set the grid to show a record on a change of row.
RegisterSpec category()
{
    RegisterSpec s = groupedRegister(QStringLiteral("CategoryInfo"), QStringLiteral("Category"),
                                     QStringLiteral("Category Information"));
    s.baseSql = QStringLiteral("SELECT  CategoryID, CategoryCode, CategoryTitle, Remarks, "
                               "Discontinue, GroupID FROM CategoryInfo  Where 0=0");
    s.gridColumns = {{QStringLiteral("Category ID "), 0, 1},
                     {QStringLiteral("Category Title "), 3650, 1},
                     {QStringLiteral("Group ID "), 0, 1},
                     {QStringLiteral("Group Title "), 0, 1}};
    // As with the segments, the outer join keeps categories whose group is missing. The filter on
    // GroupID needs the table name, since GroupInfo and CategoryInfo both have that column.
    s.gridSql = QStringLiteral(
        "SELECT CategoryInfo.GroupID, GroupInfo.GroupTitle, CategoryInfo.CategoryID, "
        "CategoryInfo.CategoryTitle, CategoryInfo.Remarks FROM CategoryInfo LEFT OUTER JOIN "
        "GroupInfo ON GroupInfo.GroupID = CategoryInfo.GroupID Where 0=0");
    s.gridOrderBy = QStringLiteral(" ORDER BY GroupInfo.GroupTitle, CategoryInfo.CategoryTitle");
    s.gridFields = {QStringLiteral("CategoryID"), QStringLiteral("CategoryTitle"),
                    QStringLiteral("GroupID"), QStringLiteral("GroupTitle")};
    s.scrollAfterFill = ScrollRule{8, 7};
    s.scrollAfterSave = {8, 7};
    s.inUseTable = QStringLiteral("ProductsInfo");
    s.inUseMessage = QStringLiteral("This Category is Used in Products Information...");
    return s;
}

ChildSpec categoryParent()
{
    ChildSpec c;
    c.parentTable = QStringLiteral("GroupInfo");
    c.parentKey = QStringLiteral("GroupID");
    c.parentTitle = QStringLiteral("GroupTitle");
    c.parentListSql = QStringLiteral(
        "SELECT GroupID, GroupTitle From GroupInfo where Discontinue = 0 order By GroupTitle");
    c.gridParentColumn = QStringLiteral("CategoryInfo.GroupID");
    // Codes and titles run over every category, whatever its group.
    c.scopedToParent = false;
    // The group's key is accepted because the function type asks for it, and left unnamed because
    // it is not used: one sequence of codes runs through the whole table, in keeping with
    // scopedToParent being false. Numbering by group here would offer codes that are already taken
    // in another group.
    c.nextCode = [](const db::Connection& connection, int) {
        return numbering::nextCode(connection, QStringLiteral("CategoryInfo"),
                                   QStringLiteral("CategoryCode"));
    };
    c.noParentDefined = QStringLiteral(
        "No Product Group is Defined. Please First make atleast one Product Group...");
    c.selectParent = QStringLiteral("Please Select The Valid Product Group");
    c.reloadParentsOnCancel = true;
    return c;
}

// Gives all screen classes one function signature, so that a plain pointer to it fits the table. A
// class used here needs a constructor taking the spec and the parent. Qt's parent owns the new
// screen; with a null parent the caller does.
template <class Screen> RegisterScreen* made(RegisterSpec spec, QWidget* parent)
{
    return new Screen(std::move(spec), parent);
}

// A child register under the parents the function describes.
template <ChildSpec (*parents)()> RegisterScreen* madeChild(RegisterSpec spec, QWidget* parent)
{
    // The parent function is a template argument, not a call argument, so the resulting function
    // keeps the signature the table expects. It is called anew for each screen made.
    return new ChildRegisterScreen(std::move(spec), parents(), parent);
}

// Every register: its screen name, its spec and how it is made. The registers of the General
// menu stand in the menu's order.
struct RegisterRow
{
    QString name;
    // A function and not a finished spec, so a spec is built when it is asked for and each caller
    // gets its own copy to change.
    RegisterSpec (*spec)();
    RegisterScreen* (*make)(RegisterSpec spec, QWidget* parent);
    // Rows that leave this out are in the menu; the doctor, product and employee rows set it to
    // false.
    bool inGeneralMenu = true;
};

const QList<RegisterRow>& registerTable()
{
    // Built once, at the first call, and constant from then on, so the pointers findRow gives into
    // it stay valid. The order of the rows is also the order of the names handed out below, so
    // moving a row moves its place there.
    static const QList<RegisterRow> rows = {
        {QStringLiteral("frm_DepartmentInfo"), department, made<RegisterScreen>},
        {QStringLiteral("frm_CityInfo"), city, made<RegisterScreen>},
        {QStringLiteral("frm_AddressInfo"), AddressRegister::registerSpec, made<AddressRegister>},
        {QStringLiteral("frm_DiagnosisInfo"), diagnosis, made<RegisterScreen>},
        {QStringLiteral("frm_OtherDetailInfo"), otherDetail, made<RegisterScreen>},
        {QStringLiteral("frm_DoseInfo"), dose, made<RegisterScreen>},
        {QStringLiteral("frm_SegmentGroupInfo"), segmentGroup, made<RegisterScreen>},
        {QStringLiteral("frm_SegmentsInfo"), segment, madeChild<segmentParent>},
        {QStringLiteral("frm_VoucherTypeInfo"), voucherType, made<RegisterScreen>},
        {QStringLiteral("frm_GroupInfo"), productGroup, made<RegisterScreen>},
        {QStringLiteral("frm_CategoryInfo"), category, madeChild<categoryParent>},
        {QStringLiteral("frm_UnitsInformation"), UnitRegister::registerSpec, made<UnitRegister>},
        {QStringLiteral("frm_DoctorInfo"), DoctorRegister::registerSpec, made<DoctorRegister>,
         false},
        {QStringLiteral("frm_Product"), ProductRegister::registerSpec, made<ProductRegister>,
         false},
        {QStringLiteral("frm_EmployeesInfo"), EmployeeRegister::registerSpec,
         made<EmployeeRegister>, false},
    };
    return rows;
}

// Compares the whole name with regard to case and gives null for an unknown one, which both
// callers test before they use the row.
const RegisterRow* findRow(const QString& screenName)
{
    for (const RegisterRow& row : registerTable())
        if (row.name == screenName)
            return &row;
    return nullptr;
}

} // namespace

QStringList registerScreenNames()
{
    QStringList names;
    // Keeps the table's order and skips the rows marked as outside the General menu; screenNames()
    // below lists those as well.
    for (const RegisterRow& row : registerTable())
        if (row.inGeneralMenu)
            names << row.name;
    return names;
}

QStringList screenNames()
{
    QStringList names;
    for (const RegisterRow& row : registerTable())
        names << row.name;
    return names;
}

RegisterSpec registerSpec(const QString& screenName)
{
    const RegisterRow* row = findRow(screenName);
    // An unknown name gives a default spec with an empty screen name, by which a caller can tell
    // it from a real one.
    if (!row)
        return {};
    RegisterSpec spec = row->spec();
    // The spec functions do not know the name they are listed under, so it is added here. A spec
    // taken straight from row->spec() would lack it.
    spec.screenName = row->name;
    return spec;
}

RegisterScreen* makeRegister(const QString& screenName, QWidget* parent)
{
    const RegisterRow* row = findRow(screenName);
    if (!row)
        return nullptr;
    // Goes through registerSpec() and not row->spec(), so that the screen receives its name along
    // with the rest.
    RegisterScreen* screen = row->make(registerSpec(screenName), parent);
    // Called on the finished object: virtual calls made in a base class's constructor would not
    // reach overrides such as those of ProductRegister. Code that makes a register screen without
    // this function has to call load() itself.
    screen->load();
    return screen;
}

} // namespace registers
