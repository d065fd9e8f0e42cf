#pragma once

#include "registerscreen.h"
#include "searchwindow.h"

namespace ui {
class DataCombo;
}

namespace registers {

// frm_Product: the medicines of the dispensary. The set shown is the products of the group
// and category chosen in the filter at the top; a product is saved under that group and
// category and carries a unit, an optional default dose and an optional dose segment group.
// The navigator walks the set by key, the grid lists it by code, and the movement buttons
// move both.
class ProductRegister : public RegisterScreen
{
    Q_OBJECT

public:
    // Made by the registers' table, which gives the spec its screen name.
    explicit ProductRegister(RegisterSpec spec, QWidget* parent = nullptr);
    static RegisterSpec registerSpec();

    // Shows the product with this key, its group and category chosen in the filter (a product
    // chosen in the product search window). When the lists cannot offer them (discontinued
    // since), the newest product of the set the lists show is shown instead.
    void showProduct(qint32 productId);
    // Every activation; the first loads the screen. After the product search window has
    // closed with a choice, the chosen product is shown.
    void activated() override;

protected:
    void addLeadingFields() override;
    void addFieldsAfterTitle() override;
    void addButtons() override;
    void controlsBuilt() override;
    QList<QWidget*> leadingTabControls() const override;
    QList<QWidget*> afterTitleTabControls() const override;
    QList<QWidget*> entryControls() const override;
    void SetControls(int action) override;
    void showExtra(const db::Recordset& rs) override;
    void addExtraValues(QList<ColumnValue>& values, bool inserting) const override;
    bool validateEntry() override;
    void setBaseQuery() override;
    QString gridFilter(QVariantList& params) const override;
    bool prerequisiteCheck() override;
    void initialLoad() override;
    void cancelOperation() override;

private:
    // The filter's condition over ProductsInfo, with its values.
    QString filterCondition(QVariantList& params) const;
    void populateLists();
    void populateCategories();
    void categoryChanged();
    void searchClicked();

    ui::DataCombo* dbc_Group = nullptr;
    ui::DataCombo* dbc_Category = nullptr;
    ui::DataCombo* dbc_Unit = nullptr;
    ui::DataCombo* dbc_Dose = nullptr;
    ui::DataCombo* dbc_SegmentGroupID = nullptr;
    QPushButton* cmd_Search = nullptr;
    SearchWindowProtocol m_search;
};

} // namespace registers
