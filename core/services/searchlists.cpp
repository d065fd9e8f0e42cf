/*
 * Builds and opens the pick lists with which screens choose a product, patient, city or other
 * record. Data takes one path: searchListConfig turns a kind into a plain description (query,
 * columns, return field), configureSearchList copies that onto the search control, and
 * openSearchList shows the control and hands back the chosen value. The Search... functions at the
 * end are named entries to openSearchList, each with a fixed kind. No state is kept between calls,
 * since the control and its description are made anew for each opening.
 */
#include "searchlists.h"

#include <QWidget>

namespace services {

namespace {

// Appended straight after a table name, so the leading space is needed. It brings the WHERE with
// it: a query that carries it can take further conditions only with And, as the segments list
// does.
const QString kNotDiscontinued = QStringLiteral(" WHERE Discontinue = 0 ");

// A list over one register: its first column is the display and find column, its middle
// column the hidden key it returns, its last the code.
SearchListConfig registerList(const QString& title, const QString& select, const QString& text,
                              const QString& key, const QString& code)
{
    // The values fill SearchListConfig by position, so the order of its fields must not change
    // without changing these lists too. For cities the query becomes "SELECT  CityName, CityID,
    // CityCode From CityInfo WHERE Discontinue = 0 ". The key column has width 0: it has to be in
    // the row to be returned, but takes no room. The text field serves as both find and display
    // field, and screenFace keeps its default of false.
    return {title, select + kNotDiscontinued,
            {},    {{text, text, 7500}, {key, key, 0}, {code, code, 3000}},
            key,   text,
            {}};
}

} // namespace

// Only builds text and parameters and does not touch the database. In each list the field names of
// the columns, the return field and the find field must match the names the query gives its
// columns, aliases included.
SearchListConfig searchListConfig(SearchListKind kind, int segmentGroupId)
{
    switch (kind) {
    // Returns the code the user sees, not the ProductID, which is fetched in a column of width 0.
    case SearchListKind::ProductCodes:
        return {QStringLiteral("Product Codes Search List ..."),
                QStringLiteral("SELECT  ProductCode, ProductID, ProductTitle, CategoryTitle, "
                               "GroupTitle From vw_ProductsInfo") +
                    kNotDiscontinued,
                {},
                {{"ProductCode", "ProductCode", 2000},
                 {"ProductID", "ProductID", 0},
                 {"ProductTitle", "ProductTitle", 7000},
                 {"CategoryTitle", "CategoryTitle", 2500},
                 {"GroupTitle", "GroupTitle", 2500}},
                QStringLiteral("ProductCode"),
                QStringLiteral("ProductCode"),
                {}};
    // The same view as the product codes list, but led by the title and returning the hidden
    // ProductID. The query renames its columns, so the find field is the alias Product_Title and
    // not ProductTitle.
    case SearchListKind::ProductTitles:
        return {QStringLiteral("Product Titles Search List ..."),
                QStringLiteral("SELECT  ProductTitle AS Product_Title, ProductCode AS P_Code, "
                               "ProductID, CategoryTitle AS Category_Title, GroupTitle AS "
                               "Group_Title From vw_ProductsInfo") +
                    kNotDiscontinued,
                {},
                {{"Product_Title", "Product_Title", 7000},
                 {"P_Code", "P_Code", 1500},
                 {"ProductID", "ProductID", 0},
                 {"Category_Title", "Category_Title", 2500},
                 {"Group_Title", "Group_Title", 2500}},
                QStringLiteral("ProductID"),
                QStringLiteral("Product_Title"),
                {}};
    case SearchListKind::Addresses:
        return registerList(
            QStringLiteral("Address Search List ..."),
            QStringLiteral("SELECT Address, AddressID, AddressCode From AddressInfo"), "Address",
            "AddressID", "AddressCode");
    case SearchListKind::Cities:
        return registerList(QStringLiteral("City Search List ..."),
                            QStringLiteral("SELECT  CityName, CityID, CityCode From CityInfo"),
                            "CityName", "CityID", "CityCode");
    case SearchListKind::Departments:
        return registerList(
            QStringLiteral("Department Search List ..."),
            QStringLiteral(
                "SELECT  DepartmentName, DepartmentID, DepartmentCode From DepartmentInfo"),
            "DepartmentName", "DepartmentID", "DepartmentCode");
    case SearchListKind::Diagnoses:
        return registerList(
            QStringLiteral("Diagnosis Search List ..."),
            QStringLiteral("SELECT  Diagnosis, DiagnosisID, DiagnosisCode From DiagnosisInfo"),
            "Diagnosis", "DiagnosisID", "DiagnosisCode");
    // DISTINCT folds vouchers that agree in all five columns into one row; a patient entered with
    // two different ages still gives two rows. The inner join drops vouchers whose AddressID has
    // no match in AddressInfo. The name itself is returned, so rows that share a name give the
    // caller the same value.
    case SearchListKind::VoucherPatients:
        return {QStringLiteral("Patients Name Search List ..."),
                QStringLiteral("SELECT DISTINCT Voucher.PatientName, Voucher.Age, "
                               "Voucher.Gender, Voucher.FamilyNo, AddressInfo.Address"
                               " FROM Voucher INNER JOIN AddressInfo ON Voucher.AddressID = "
                               "AddressInfo.AddressID"
                               " WHERE  (Voucher.PatientName IS NOT NULL)"),
                {},
                {{"PatientName", "PatientName", 6000},
                 {"Age", "Age", 1000},
                 {"Gender", "Gender", 1000},
                 {"FamilyNo", "FamilyNo", 1000},
                 {"Address", "Address", 4000}},
                QStringLiteral("PatientName"),
                QStringLiteral("PatientName"),
                // The names' own index, instead of every distinct row up to each name.
                QStringLiteral("SELECT PatientName FROM Voucher WHERE PatientName IS NOT NULL")};
    // This list does not filter on Discontinue. "WHERE 0 = 0" holds for every row and leaves the
    // query in a form where a condition can be added with And. The empty braces before the final
    // true stand for keySource; without them the true would not land on screenFace.
    case SearchListKind::Patients:
        return {QStringLiteral("Patients Name Search List ..."),
                QStringLiteral("SELECT PatientName AS Patient_Name, PatientID AS PT_ID, Age, "
                               "PhoneNo, Address From PatientsInfo"
                               " WHERE 0 = 0 "),
                {},
                // The address takes the room the list has left, so that it shows whole.
                {{"Patient_Name", "Patient Name", 4200},
                 {"PT_ID", "Patient ID", 1000},
                 {"Age", "Age", 600},
                 {"PhoneNo", "Phone No", 1700},
                 {"Address", "Address", 6500}},
                QStringLiteral("PT_ID"),
                QStringLiteral("Patient_Name"),
                {},
                true};
    case SearchListKind::OtherDetails:
        return registerList(
            QStringLiteral("Other Detail / Other Diseases Search List ..."),
            QStringLiteral(
                "SELECT  OtherDetail, OtherDetailID, OtherDetailCode From OtherDetailInfo"),
            "OtherDetail", "OtherDetailID", "OtherDetailCode");
    case SearchListKind::SegmentGroups:
        return registerList(
            QStringLiteral("Segment Groups Search List ..."),
            QStringLiteral(
                "SELECT  SegmentGroup, SegmentGroupID, SegmentGroupCode From SegmentGroupInfo"),
            "SegmentGroup", "SegmentGroupID", "SegmentGroupCode");
    case SearchListKind::Segments: {
        SearchListConfig config = registerList(
            QStringLiteral("Segments Names Search List ..."),
            QStringLiteral("SELECT  SegmentTitle, SegmentID, SegmentCode FROM   SegmentInfo"),
            "SegmentTitle", "SegmentID", "SegmentCode");
        // With group 3 the query ends in "WHERE Discontinue = 0  And SegmentGroupID = ?" and
        // params holds 3; with 0 neither is added and the segments of every group are listed. The
        // placeholder and its value must be added together, or the query and its parameters no
        // longer agree.
        if (segmentGroupId != 0) {
            config.sql += QStringLiteral(" And SegmentGroupID = ?");
            config.params << segmentGroupId;
        }
        return config;
    }
    case SearchListKind::Doses:
        return registerList(QStringLiteral("Dose Names Search List ..."),
                            QStringLiteral("SELECT  DoseName, DoseID, DoseCode From DoseInfo"),
                            "DoseName", "DoseID", "DoseCode");
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers that check
    // enum switches can warn when a new kind has no case here.
    return {};
}

void configureSearchList(search::SearchList& list, const db::Connection& connection,
                         const SearchListConfig& config)
{
    list.setConnection(connection);
    // Changes the control's own font in place. openSearchList may replace the whole font
    // afterwards.
    list.font().setPointSize(16);
    list.setTitle(config.title);
    // At 1440 twips to the inch the window is about 10.2 by 7.3 inches. The widest lists here have
    // columns adding up to 14000 twips, as the patients do with 4200 + 1000 + 600 + 1700 + 6500,
    // which fits the 14750 of the window.
    list.setWindowHeight(10500);
    list.setWindowWidth(14750);
    list.setSQLString(config.sql, config.params);
    // The columns are added in the order of the configuration, which in each list here is also the
    // order of the query's select list.
    for (const search::Column& column : config.columns)
        list.addColumn(column.width, column.field, column.caption);
    list.setReturnField(config.returnField);
    // Empty for every list but the voucher patients.
    list.setKeySource(config.keySource);
    list.setDisplayField(config.findField);
    list.setFindField(config.findField);
    list.setSearchType(2);
}

// Reads the selection straight after showList returns, so it relies on showList coming back only
// when the user has chosen or closed the list.
QVariant openSearchList(const db::Connection& connection, SearchListKind kind, QWidget* parent,
                        int segmentGroupId)
{
    search::SearchList list;
    const SearchListConfig config = searchListConfig(kind, segmentGroupId);
    configureSearchList(list, connection, config);
    // Must follow configureSearchList, which would otherwise set the size back to 16 points.
    // Without a parent there is no face to copy and the 16-point font stays.
    if (config.screenFace && parent)
        list.font() = parent->font();
    list.showList(parent);
    return list.selectedValue();
}

// Like the functions below, this spares the caller the kind, and parent may be null.
QVariant SearchProductCodes(const db::Connection& connection, QWidget* parent)
{
    return openSearchList(connection, SearchListKind::ProductCodes, parent);
}
QVariant SearchProductTitles(const db::Connection& connection, QWidget* parent)
{
    return openSearchList(connection, SearchListKind::ProductTitles, parent);
}
QVariant SearchAddresses(const db::Connection& connection, QWidget* parent)
{
    return openSearchList(connection, SearchListKind::Addresses, parent);
}
QVariant SearchCities(const db::Connection& connection, QWidget* parent)
{
    return openSearchList(connection, SearchListKind::Cities, parent);
}
QVariant SearchDepartments(const db::Connection& connection, QWidget* parent)
{
    return openSearchList(connection, SearchListKind::Departments, parent);
}
QVariant SearchDiagnoses(const db::Connection& connection, QWidget* parent)
{
    return openSearchList(connection, SearchListKind::Diagnoses, parent);
}
QVariant SearchVoucherPatients(const db::Connection& connection, QWidget* parent)
{
    return openSearchList(connection, SearchListKind::VoucherPatients, parent);
}
// Of these lists only this one takes over the parent's font, so here the parent also decides how
// large the rows are written.
QVariant SearchPatients(const db::Connection& connection, QWidget* parent)
{
    return openSearchList(connection, SearchListKind::Patients, parent);
}
QVariant SearchOtherDetails(const db::Connection& connection, QWidget* parent)
{
    return openSearchList(connection, SearchListKind::OtherDetails, parent);
}
QVariant SearchSegmentGroups(const db::Connection& connection, QWidget* parent)
{
    return openSearchList(connection, SearchListKind::SegmentGroups, parent);
}
// The group comes before the parent here, while openSearchList takes them the other way round. It
// has no default value: pass 0 to list the segments of every group.
QVariant SearchSegments(const db::Connection& connection, int segmentGroupId, QWidget* parent)
{
    return openSearchList(connection, SearchListKind::Segments, parent, segmentGroupId);
}
QVariant SearchDoses(const db::Connection& connection, QWidget* parent)
{
    return openSearchList(connection, SearchListKind::Doses, parent);
}

} // namespace services
