// Voucher prints of the dispensary: the stock voucher and the patient-entry form.

#include "common.h"
#include "designs.h"

namespace designs {

// Builds one group per voucher: header fields, a table of lines, then footer sections that stack
// in the order they are added here. Formula 4 chooses between two kinds of totals, so a voucher
// prints either the single total or the two net rows, not both.
report::DesignPtr stockVoucher()
{
    // Formula 4 tells a voucher whose lines each go in or out (a journal).
    auto design = newDesign(QStringLiteral("rpt_StockVoucher"));
    design->formulas(4);
    heading(*design);
    const qreal w = design->bodyWidth();

    // The voucher's own fields above its lines.
    auto& voucher = design->group(QStringLiteral("VoucherID"));
    Section& head = voucher.header().setHeight(14);
    labelled(head, 0, 1, 24, 50, QStringLiteral("Voucher No:"), QStringLiteral("VoucherNo")).bold();
    // Label and value take 14 + 46 = 60, the same 60 taken off the width, so the date ends at the
    // right edge; change the three numbers together.
    labelled(head, w - 60, 1, 14, 46, QStringLiteral("Date:"), QStringLiteral("VoucherDate"))
        .date();
    head.text({0, 7, 24, 5}, QStringLiteral("Remarks:")).size(8.5).bold();
    head.field({24, 7, w - 24, 5}, QStringLiteral("Remarks")).size(9).autoUrdu().grow();

    Table table(*design,
                {serial(7, 1), whole(QStringLiteral("Code"), QStringLiteral("ProductCode"), 10),
                 text(QStringLiteral("Product"), QStringLiteral("ProductTitle"), 45),
                 text(QStringLiteral("In / Out"), QStringLiteral("InOrOut"), 10),
                 number(QStringLiteral("Quantity"), QStringLiteral("Quantity"), 15, 2, true),
                 text(QStringLiteral("Remarks"), QStringLiteral("DetailRemarks"), 40)},
                &head);
    // A journal totals what came in and what went out apart, as its screen does; the other
    // vouchers go one way and total their quantities.
    table.totals(voucher.footer().when(report::formulaIsFalse(4)), 1,
                 QStringLiteral("Total Quantity"));
    // Index of the Quantity column in the table above, counted from 0 (serial, code, product,
    // in/out, quantity). The net rows take their position from it, so it must change when a column
    // is added or removed before it.
    const int quantity = 4;
    for (const auto& [label, column] :
         {std::pair{QStringLiteral("Net In Quantity"), QStringLiteral("InQuantity")},
          std::pair{QStringLiteral("Net Out Quantity"), QStringLiteral("OutQuantity")}}) {
        // Each pass adds a footer section of its own, which puts the out row below the in row. The
        // sum at level 1 covers one voucher, the only group of this design.
        Section& net = voucher.footer().setHeight(kRow + 1).when(report::formulaIsTrue(4));
        net.line(0, 0.3, w, 0.3).pen(0.3);
        net.text({0.8, 0.5, table.left(quantity) - 1.6, kRow}, label).size(8.5).bold();
        net.sum({table.left(quantity) + 0.8, 0.5, table.width(quantity) - 1.6, kRow}, column, 1)
            .size(8.5)
            .bold()
            .number(2, true);
    }
    // The 14 above the lines is left blank for signing; the captions fill the remaining 4 of the
    // 18.
    Section& sign = voucher.footer().setHeight(18);
    sign.line(0, 14, 50, 14).pen(0.2);
    sign.text({0, 14, 50, 4}, QStringLiteral("Prepared By")).size(8).center();
    sign.line(w - 50, 14, w, 14).pen(0.2);
    sign.text({w - 50, 14, 50, 4}, QStringLiteral("Received By")).size(8).center();
    footing(*design);
    return design;
}

// Builds its own page header from formula 1 and the title instead of using the shared heading. The
// voucher group then has two header sections, the patient's details and the Rx band, followed by
// the medicines and a place to sign.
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
    Section& head = voucher.header();
    const int all = LabelGrid::kAllColumns;
    // Three columns with labels 22 wide, starting at 2, just under the rule at 1. Cells fill in
    // call order and the spans make full rows: Name takes 2 and Age 1, City 1 and Diagnosis 2.
    // Moving or resizing one field shifts those after it.
    LabelGrid grid(head, 2, w, 3, 22);
    grid.field(QStringLiteral("OP No:"), QStringLiteral("OpNo")).number(0).left().bold();
    grid.field(QStringLiteral("Voucher No:"), QStringLiteral("VoucherNo"));
    grid.field(QStringLiteral("Date:"), QStringLiteral("VoucherDate")).date();
    grid.field(QStringLiteral("Name:"), QStringLiteral("PatientName"), 2).bold();
    grid.field(QStringLiteral("Age:"), QStringLiteral("Age"));
    grid.field(QStringLiteral("Sex:"), QStringLiteral("Gender"));
    grid.field(QStringLiteral("Family No:"), QStringLiteral("FamilyNo")).number(0).left();
    grid.field(QStringLiteral("NIC No:"), QStringLiteral("NICNo")).number(0).left();
    grid.field(QStringLiteral("City:"), QStringLiteral("CityName"));
    grid.field(QStringLiteral("Diagnosis:"), QStringLiteral("Diagnosis"), 2).bold();
    grid.field(QStringLiteral("Address:"), QStringLiteral("Address"), all);
    grid.field(QStringLiteral("Remarks:"), QStringLiteral("Remarks"), all);
    head.line(0, 1, w, 1).pen(0.3);
    head.line(0, grid.bottom() + 0.5, w, grid.bottom() + 0.5).pen(0.3);
    // Set last, because the grid's bottom is known only once its fields are in; the closing rule
    // above needs it too.
    head.setHeight(grid.bottom() + 2);

    Section& rx = voucher.header().setHeight(11);
    rx.text({0, 1, 16, 10}, QStringLiteral("Rx")).size(20).bold().italic();

    Table table(*design,
                {serial(7, 1), text(QStringLiteral("Medicine"), QStringLiteral("ProductTitle"), 50),
                 number(QStringLiteral("Quantity"), QStringLiteral("Quantity"), 14, 0),
                 text(QStringLiteral("Remarks"), QStringLiteral("DetailRemarks"), 45)},
                &rx);
    // Constructing the table already adds its columns to the design. This form prints no totals,
    // so the object has no further use.
    Q_UNUSED(table);
    Section& sign = voucher.footer().setHeight(22);
    sign.line(w - 55, 16, w, 16).pen(0.2);
    sign.text({w - 55, 16, 55, 4}, QStringLiteral("Doctor's Signature")).size(8).center();
    return design;
}

} // namespace designs
