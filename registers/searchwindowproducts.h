#pragma once

#include "searchwindow.h"

#include <array>

class QLabel;
class QLineEdit;

namespace ui {
class DataCombo;
struct KeyArgs;
} // namespace ui

namespace registers {

// The four pick lists of the product search window, in the order a change cascades: a list
// the user changes empties and refills the lists after it.
enum class ProductSearchList
{
    Group,
    Category,
    Unit,
    Product
};

// What one search mode of the product search window reads and shows: mode 0 searches
// products, modes 1 and 2 the parties of kind 1 and 2 by region, area, sector and party in the
// same four lists.
struct ProductSearchMode
{
    struct List
    {
        FilteredQuery<ProductSearchList> query; // empty: the list is not filled
        QString shows;
        QString key;
    };

    QString caption = QStringLiteral(" Search Window -");
    // The labels of the group, category, unit and product lists.
    std::array<QString, 4> labels{QStringLiteral("&Group :"), QStringLiteral("Category :"),
                                  QStringLiteral("Unit :"), QStringLiteral("&Product :")};
    std::array<List, 4> lists;
    FilteredQuery<ProductSearchList> search; // empty: Show finds nothing
    QList<SearchColumn> columns;
    // A choice sets the caller's group and category lists to the chosen product's.
    bool setsCallersGroupAndCategory = false;
    // F1, or Enter while no product is chosen, opens the product-title search list.
    bool searchesProductTitles = false;
};

// A mode's configuration; a mode the window does not know keeps the window's design captions
// and searches nothing.
ProductSearchMode productSearchMode(int mode);

// frm_SearchWindowProducts: finds a product by group, category, unit, product and product code
// (or a party, in the party modes), and hands the chosen row's key back to the screen that opened
// it (a search window, see SearchWindow). The code box and the product list follow each other
// through the product codes; the found rows include discontinued products, the product list does
// not.
class SearchWindowProducts : public SearchWindow
{
    Q_OBJECT

public:
    explicit SearchWindowProducts(int mode = 0, QWidget* parent = nullptr);

    // Fills the group list.
    void FillCombo();

protected:
    void InitialLoad() override;
    void clearFilters() override;
    std::optional<BoundQuery> SearchQuery() const override;
    void noRowsFound() override;
    void rowChosen(int row) override;

private:
    void buildFilters();
    void fillList(ProductSearchList which);
    void listChanged(ProductSearchList which);
    void codeChanged();
    void productChanged();
    void productKeyDown(ui::KeyArgs& key);
    ui::DataCombo* list(ProductSearchList which) const;
    // The chosen row's key of a list; invalid when no row is chosen.
    QVariant keyOf(ProductSearchList which) const;

    ProductSearchMode m_mode;
    std::array<ui::DataCombo*, 4> m_lists{};
    QLineEdit* txt_PCode = nullptr;
};

// The product register's search: opens a new product search window (products) for the
// caller through the caller's protocol, which hands the chosen product's key back at the
// caller's next activation. A choice also sets the caller's dbc_Group and dbc_Category to the
// product's group and category.
void openProductSearch(SearchWindowProtocol& search, QWidget* caller);

} // namespace registers
