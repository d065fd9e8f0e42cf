#pragma once

#include "prescriptionscreen.h"

namespace vouchers {

// What sets one detail screen apart from the others.
struct DetailScreenConfig
{
    const char* screenName;
    const char* windowTitle;
    const char* caption;
    // The prefix of the voucher numbers: the screen walks, numbers and finds only these.
    const char* prefix;
    // The product and dose lists follow every change of their row and a product presets its
    // default dose (backache), or they answer only the user's own choice (the others).
    bool productListsFollowEveryChange;
};

// The backache, fracture and rheumatoid-arthritis screens.
extern const DetailScreenConfig kBackacheDetail;
extern const DetailScreenConfig kFractureDetail;
extern const DetailScreenConfig kArthritisDetail;

// A patient's visit for one complaint: the visit's lists, remarks, paid amount and revisit,
// numbered under the complaint's own prefix without a voucher type; printed on the letterhead
// in two styles.
class DetailVoucherScreen : public PrescriptionScreen
{
    Q_OBJECT

public:
    DetailVoucherScreen(const DetailScreenConfig& config, QWidget* parent = nullptr);

    void FillCombo() override;

protected:
    void SetBaseQuery() override;
    QString voucherPrefix() const override;
    QWidget* firstNewControl() const override;
    db::Recordset voucherTypes(const db::Connection& connection,
                               const QVariant& keptType) const override;
    PrintStyleMap printStyleMap() const override;
    QStringList voucherColumns() const override;
    store::VoucherRow voucherRow() const override;
    void SetControls(int action) override;
    QVariantList lastVisitColumns() const override;
    bool printsHistory() const override { return false; }
    void PrintVoucher() override;

private:
    static Texts textsOf(const DetailScreenConfig& config);
    // The window, its background and the colours and fonts of the heading and the panel.
    void applyLook();
    void setFocusOrder();

    const DetailScreenConfig& m_config;
};

} // namespace vouchers
