#pragma once

#include "searchwindow.h"

#include <memory>

class QLineEdit;

namespace ui {
class DataCombo;
class OptionalDateBox;
} // namespace ui

namespace registers {

struct VoucherSearchMode;

// The filters of the voucher search, in the order the search applies them: the mode's voucher
// type, the voucher number, the four pick lists, and the date rule (one day, or the two ends
// of a range).
enum class VoucherSearchFilter
{
    Type,
    Number,
    Session,
    Party,
    Salesman,
    BusinessUnit,
    OnDate,
    FromDate,
    ToDate
};

// frm_SearchWindowSystem: finds a purchase, sales or stock voucher of data_SalesInfo by
// session, business unit, party, salesman, voucher number and a date or a date range, and
// hands the chosen voucher's SalesID back to the screen that opened it (a search window, see
// SearchWindow). Its mode (0 to 7) is the kind of voucher searched; it writes into no other
// screen. The salesman code box and the salesman list follow each other through the staff
// register's codes; the party code box only clears the party.
class SearchWindowSystem : public SearchWindow
{
    Q_OBJECT

public:
    explicit SearchWindowSystem(int mode = 0, QWidget* parent = nullptr);
    ~SearchWindowSystem() override;

    // Fills the session, business-unit, party and salesman lists; the newest current session
    // and the first business unit by title are chosen.
    void FillCombo();

protected:
    void InitialLoad() override;
    void clearFilters() override;
    std::optional<BoundQuery> SearchQuery() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Controls;

    void buildFilters();
    void connectFilters();
    void SetVoucherPrefix();
    void showEmployeeCode();
    void employeeCodeEdited();
    // The key a filter adds to the search; invalid while it adds nothing.
    QVariant keyOf(VoucherSearchFilter filter) const;

    const VoucherSearchMode* m_mode = nullptr; // none for a mode the window does not know
    std::unique_ptr<Controls> m_controls;
};

} // namespace registers
