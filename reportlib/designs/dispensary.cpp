// Voucher prints of the dispensary: the stock voucher and the patient-entry form.

#include "common.h"
#include "designs.h"

namespace designs {

report::DesignPtr stockVoucher()
{
    auto design = newDesign(QStringLiteral("rpt_StockVoucher"));
    design->formulas(3);
    heading(*design);
    const qreal w = design->bodyWidth();

    // The voucher's own fields above its lines.
    auto& voucher = design->group(QStringLiteral("VoucherID"));
    Section& head = voucher.header().setHeight(14);
    labelled(head, 0, 1, 24, 50, QStringLiteral("Voucher No:"), QStringLiteral("VoucherNo")).bold();
    labelled(head, w - 60, 1, 14, 46, QStringLiteral("Date:"), QStringLiteral("VoucherDate"))
        .date();
    head.text({0, 7, 24, 5}, QStringLiteral("Remarks:")).size(8.5).bold();
    head.field({24, 7, w - 24, 5}, QStringLiteral("Remarks")).size(9).autoUrdu().grow();

    Table table(*design,
                {serial(7, 1), whole(QStringLiteral("Code"), QStringLiteral("ProductCode"), 10),
                 text(QStringLiteral("Product"), QStringLiteral("ProductTitle"), 48),
                 text(QStringLiteral("In / Out"), QStringLiteral("InOrOut"), 10),
                 number(QStringLiteral("Quantity"), QStringLiteral("Quantity"), 12, 2, true),
                 wrapped(QStringLiteral("Remarks"), QStringLiteral("DetailRemarks"), 40)},
                &head);
    table.totals(voucher.footer(), 1, QStringLiteral("Total Quantity"));
    Section& sign = voucher.footer().setHeight(18);
    sign.line(0, 14, 50, 14).pen(0.2);
    sign.text({0, 14, 50, 4}, QStringLiteral("Prepared By")).size(8).center();
    sign.line(w - 50, 14, w, 14).pen(0.2);
    sign.text({w - 50, 14, 50, 4}, QStringLiteral("Received By")).size(8).center();
    footing(*design);
    return design;
}

report::DesignPtr prescriptionForm()
{
    auto design = newDesign(QStringLiteral("rpt_PrescriptionForm"));
    design->formulas(1);
    const qreal w = design->bodyWidth();
    Section& top = design->pageHeader().setHeight(17);
    top.formula({0, 0, w, 8}, 1).size(15).bold().center();
    top.title({0, 8, w, 6}).size(11).bold().center();
    top.line(0, 15, w, 15).pen(0.4);

    auto& voucher = design->group(QStringLiteral("VoucherID"));
    Section& head = voucher.header().setHeight(30);
    const qreal third = w / 3;
    const auto at = [&](int column, int row, const QString& label,
                        const QString& field) -> Element& {
        return labelled(head, column * third + 1.5, 2 + row * 5.5, 22, third - 24.5, label, field);
    };
    at(0, 0, QStringLiteral("OP No:"), QStringLiteral("OpNo")).number(0).left().bold();
    at(1, 0, QStringLiteral("Voucher No:"), QStringLiteral("VoucherNo"));
    at(2, 0, QStringLiteral("Date:"), QStringLiteral("VoucherDate")).date();
    at(0, 1, QStringLiteral("Name:"), QStringLiteral("PatientName")).bold();
    at(1, 1, QStringLiteral("Age:"), QStringLiteral("Age"));
    at(2, 1, QStringLiteral("Sex:"), QStringLiteral("Gender"));
    at(0, 2, QStringLiteral("Family No:"), QStringLiteral("FamilyNo")).number(0).left();
    at(1, 2, QStringLiteral("NIC No:"), QStringLiteral("NICNo")).number(0).left();
    at(2, 2, QStringLiteral("City:"), QStringLiteral("CityName"));
    at(0, 3, QStringLiteral("Address:"), QStringLiteral("Address"));
    at(1, 3, QStringLiteral("Diagnosis:"), QStringLiteral("Diagnosis")).bold();
    head.box({0, 1, w, 23}).pen(0.3);
    head.text({1.5, 24.5, 22, 5}, QStringLiteral("Remarks:")).size(8.5).bold();
    head.field({23.5, 24.5, w - 25, 5}, QStringLiteral("Remarks")).size(9).autoUrdu().grow();

    Section& rx = voucher.header().setHeight(11);
    rx.text({0, 1, 16, 10}, QStringLiteral("Rx")).size(20).bold().italic();

    Table table(*design,
                {serial(7, 1), text(QStringLiteral("Medicine"), QStringLiteral("ProductTitle"), 50),
                 number(QStringLiteral("Quantity"), QStringLiteral("Quantity"), 14, 0),
                 wrapped(QStringLiteral("Remarks"), QStringLiteral("DetailRemarks"), 45)},
                &rx);
    Q_UNUSED(table);
    Section& sign = voucher.footer().setHeight(22);
    sign.line(w - 55, 16, w, 16).pen(0.2);
    sign.text({w - 55, 16, 55, 4}, QStringLiteral("Doctor's Signature")).size(8).center();
    return design;
}

} // namespace designs
