#pragma once

#include "core/childscreen.h"

class QLineEdit;
class QPushButton;
class QStatusBar;

namespace ui {
class DataCombo;
}

namespace registers {

// Moves one product to another group and category: the user picks the target group and
// category and the product (by list or by code), confirms, and the product's row takes the new
// GroupID and CategoryID in one update. Voucher lines name only the product, so all of its
// lines follow.
class ProductGroupChange : public core::ChildScreen
{
    Q_OBJECT
public:
    explicit ProductGroupChange(QWidget* parent = nullptr);

    // The lists and the code box are filled afresh at every activation; without any product
    // the screen says so and closes.
    void activated() override;
    void PopulateProducts();

private:
    void buildControls();
    void initialLoad();
    void FillGroups();
    void FillCategories();
    void codeChanged();
    void productChanged();
    void transfer();
    bool validated();
    // No product chosen, or the chosen one is gone: the user picks another.
    void refuseProduct();
    // The update and the commit; the success message follows the commit, or the refusal
    // when no product was shifted.
    void shiftProduct();
    QString successText() const;
    void setBusy(bool busy);
    void closeScreen();

    ui::DataCombo* dbc_Group = nullptr;
    ui::DataCombo* dbc_Category = nullptr;
    ui::DataCombo* dbc_Product = nullptr;
    QLineEdit* txt_PCode = nullptr;
    QPushButton* cmd_Transfer = nullptr;
    QPushButton* cmd_Close = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    bool m_centred = false;
};

} // namespace registers
