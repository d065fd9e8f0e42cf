#pragma once

#include "reportscreen.h"

class QRadioButton;

namespace stock {

// frm_rpt_ProductsReport: the product register by group and category, or as a list with each
// product's stored opening, in three styles.
class frm_rpt_ProductsReport : public ReportScreen
{
    Q_OBJECT
public:
    explicit frm_rpt_ProductsReport(QWidget* parent = nullptr);
    QRadioButton* Opt_Code = nullptr;
    QRadioButton* Opt_Title = nullptr;

protected:
    void InitReportFilters() override;
    printing::ScreenReport job() override;

private:
    db::Recordset rows() const;
};

// frm_rpt_ProductWiseStockReport: every product's stock before From and its movements over the
// period.
class frm_rpt_ProductWiseStockReport : public ReportScreen
{
    Q_OBJECT
public:
    explicit frm_rpt_ProductWiseStockReport(QWidget* parent = nullptr);
    QCheckBox* Chk_WithPSize = nullptr;
    QCheckBox* Chk_ShowAll = nullptr;

protected:
    void InitReportFilters() override;
    printing::ScreenReport job() override;
};

// frm_rpt_ProductLedgerReport: one product's stock before From, then each of its lines of the
// period in date order.
class frm_rpt_ProductLedgerReport : public ReportScreen
{
    Q_OBJECT
public:
    explicit frm_rpt_ProductLedgerReport(QWidget* parent = nullptr);
    ui::DataCombo* dbc_Address = nullptr;
    QComboBox* cbo_Decimal = nullptr;

    void activated() override;

protected:
    void InitReportFilters() override;
    printing::ScreenReport job() override;
    bool checkBeforeShow() override;

private:
    db::Recordset rows() const;
};

// frm_rpt_ProductCurrentBalanceReport: every product's opening, out and in quantities of the
// period, and so its balance at To.
class frm_rpt_ProductCurrentBalanceReport : public ReportScreen
{
    Q_OBJECT
public:
    explicit frm_rpt_ProductCurrentBalanceReport(QWidget* parent = nullptr);
    QCheckBox* Chk_ShowAll = nullptr;
    QComboBox* cbo_Decimal = nullptr;

protected:
    void InitReportFilters() override;
    printing::ScreenReport job() override;
};

// The stock screens by name, for the main window's dispatch.
void registerScreens();

} // namespace stock
