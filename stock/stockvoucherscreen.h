#pragma once

#include "stockvoucherstore.h"
#include "vouchers/common/detaillists.h"
#include "vouchers/common/voucherscreen.h"

#include <QVector>

class QLabel;
class QLineEdit;
class QComboBox;

namespace ui {
class DataCombo;
class FlexGrid;
} // namespace ui

namespace vouchers {
class CodeListPairing;
}

namespace stock {

// What sets one kind of stock voucher apart from the others.
struct StockVoucherVariant
{
    enum Lines
    {
        AllIn,  // every line "In"
        AllOut, // every line "Out"
        PerLine // each line's own direction, chosen in Cbo_InOrOut
    };

    QString screenName;   // "frm_StockInVoucher"
    QString caption;      // the window's caption; the title label is the same text trimmed
    QString rightsKey;    // the menu key
    QString prefix;       // the voucher numbers' prefix before its hyphen
    QString remarkPrefix; // the default remarks before the number
    Lines lines = AllOut;
    bool address = false; // the header's hospital address list, written to AddressID
    QString baseColumns;  // the navigator's columns over Voucher
    QVector<vouchers::GridColumn> gridColumns;
    QStringList totals;      // the names of the totals boxes: one, or In and Out
    QStringList totalLabels; // their captions
    QString printTitle;
    int quantityLength = 12; // characters of the quantity box
    int height = 6900;       // the window's height in twips
    // The grid's height in twips: in Browse, where it takes the entry row's place, and during
    // an entry, below it.
    int browseHeight = 3900, entryHeight = 3350;
};

// The stock-in, stock-out and stock-journal vouchers: a header (date, number, remarks), one
// product entry row over the grid of lines and their totals, saved as one Voucher row and one
// VoucherDetails row per line, printed on the stock voucher design.
class StockVoucherScreen : public vouchers::VoucherScreen
{
    Q_OBJECT

public:
    explicit StockVoucherScreen(const StockVoucherVariant& variant, QWidget* parent = nullptr);
    ~StockVoucherScreen() override;

    const StockVoucherVariant& variant() const { return m_variant; }

    void SetControls(int action) override;
    // Add: the entry row as one line at the bottom of the grid.
    void AddEntry();
    void ClearEntryRow();
    bool ValidateLine();
    bool ValidateEntry();
    // The grid's current line back into the entry row.
    void RowPullBack();
    void SumLineTotals();
    void LoadDetails(qint32 voucherId);

    QLabel* lbl_Caption = nullptr;
    QLineEdit* txt_Remarks = nullptr;
    ui::DataCombo* dbc_Address = nullptr; // stock in only
    QLineEdit* txt_ProductCode = nullptr;
    ui::DataCombo* dbc_Product = nullptr;
    QComboBox* Cbo_InOrOut = nullptr; // journal only
    QLineEdit* txt_DetailRemarks = nullptr;
    QLineEdit* txt_Quantity = nullptr;
    QPushButton* cmd_AddEntry = nullptr;
    QPushButton* cmd_ClearEntry = nullptr;
    ui::FlexGrid* Grid = nullptr;
    QVector<QLineEdit*> m_totals; // txt_NetQty, or txt_NetInQty and txt_NetOutQty

protected:
    // A variant's own block of controls between the header and the lines, with its controls in
    // their tab order (after the remarks, before the entry row).
    void addHeaderBlock(QWidget* block, const QList<QWidget*>& order);
    // The variant's own checks, run after the number's and before the lines'.
    virtual bool ValidateBlock() { return true; }
    // The variant's own columns of the Voucher row.
    virtual void addBlockColumns(voucherstore::VoucherRow& row) const { Q_UNUSED(row); }

    QString rightsKey() const override { return m_variant.rightsKey; }
    void SetBaseQuery() override;
    QString voucherPrefix() const override { return m_variant.prefix; }
    bool PrerequisiteCheck() override;
    void LayoutScreen() override;
    void FillCombo() override;
    void showRow(const db::Recordset& row) override;
    void PlaceGrids() override;
    void prepareNewEntry() override;
    QWidget* firstNewControl() const override;
    QWidget* firstEditControl() const override;
    void SaveNew() override;
    void SaveUpdate() override;
    void PrintVoucher() override;
    bool printsHistory() const override { return false; }
    bool deleteRefused(qint32 key) override;
    QString typedVoucherNo() const override;
    QString loadingText() const override;
    QString backgroundKey() const override { return QStringLiteral("formGraphicsMedium2"); }

private:
    void buildControls();
    void layoutControls();
    void connectControls();
    void SetupGrids();
    QString defaultRemark() const;
    QString defaultRemarkPrefix() const override;
    int remarksColumn() const;
    int quantityColumn() const;
    voucherstore::VoucherRow voucherRow() const;
    QList<voucherstore::LineRow> lineRows() const;

    StockVoucherVariant m_variant;
    QWidget* m_entryRow = nullptr;
    vouchers::CodeListPairing* m_pairing = nullptr;
};

// The boxes of the stock voucher screens and their blocks: a text box of at most maxLength
// characters (a numeric one centred, under the numeric key filter), and a pick list that drops
// typed text matching none of its rows when it is left.
QLineEdit* textBox(QWidget* parent, const char* name, int maxLength, bool numeric = false);
ui::DataCombo* pickList(QWidget* parent, const char* name);

// A variant's description as the stock-in, stock-out and stock-journal vouchers have it.
StockVoucherVariant makeStockVoucherVariant(StockVoucherVariant::Lines lines,
                                            const char* screenName, const char* title,
                                            const char* rightsKey, const char* prefix);

// The three stock voucher screens by name, for the main window's dispatch.
const QVector<StockVoucherVariant>& stockVoucherVariants();
void registerStockVoucherScreens();

} // namespace stock
