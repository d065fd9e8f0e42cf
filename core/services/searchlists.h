#pragma once

#include "platform/db/connection.h"
#include "platform/search/searchlist.h"

#include <QVariant>

class QWidget;

namespace services {

// The search lists of the screens: each opens the search-list control over one register with
// its fixed title, query, columns and return column. Each returns the chosen row's value of
// the return column (a key for most lists, the product code for SearchProductCodes, the
// patient's name for SearchVoucherPatients), or an invalid value when the user closed the list
// without choosing: then the caller changes nothing.
enum class SearchListKind
{
    ProductCodes,
    ProductTitles,
    Addresses,
    Cities,
    Departments,
    Diagnoses,
    VoucherPatients,
    Patients,
    OtherDetails,
    SegmentGroups,
    Segments,
    Doses
};

struct SearchListConfig
{
    QString title;
    QString sql;
    QVariantList params;
    QVector<search::Column> columns; // field and caption alike, widths in twips
    QString returnField;
    QString findField; // also the display field
    // The return column's values in order, where the list's own query is slow to give them
    // so (see search::SearchList::setKeySource).
    QString keySource;
    // The list writes in the face of the screen that opens it instead of the lists' larger
    // one, where its rows are long (the patients with their addresses).
    bool screenFace = false;
};

// The configuration of one list; segmentGroupId narrows SearchSegments (0: every group).
SearchListConfig searchListConfig(SearchListKind kind, int segmentGroupId = 0);

// Sets the control up from a configuration, as every list does (font size 16, window
// 14750 x 10500 twips, search type 2).
void configureSearchList(search::SearchList& list, const db::Connection& connection,
                         const SearchListConfig& config);

QVariant openSearchList(const db::Connection& connection, SearchListKind kind,
                        QWidget* parent = nullptr, int segmentGroupId = 0);

QVariant SearchProductCodes(const db::Connection& connection, QWidget* parent = nullptr);
QVariant SearchProductTitles(const db::Connection& connection, QWidget* parent = nullptr);
QVariant SearchAddresses(const db::Connection& connection, QWidget* parent = nullptr);
QVariant SearchCities(const db::Connection& connection, QWidget* parent = nullptr);
QVariant SearchDepartments(const db::Connection& connection, QWidget* parent = nullptr);
QVariant SearchDiagnoses(const db::Connection& connection, QWidget* parent = nullptr);
QVariant SearchVoucherPatients(const db::Connection& connection, QWidget* parent = nullptr);
QVariant SearchPatients(const db::Connection& connection, QWidget* parent = nullptr);
QVariant SearchOtherDetails(const db::Connection& connection, QWidget* parent = nullptr);
QVariant SearchSegmentGroups(const db::Connection& connection, QWidget* parent = nullptr);
QVariant SearchSegments(const db::Connection& connection, int segmentGroupId,
                        QWidget* parent = nullptr);
QVariant SearchDoses(const db::Connection& connection, QWidget* parent = nullptr);

} // namespace services
