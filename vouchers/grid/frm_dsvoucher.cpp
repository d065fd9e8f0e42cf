/*
 * Adapts the prescription screen to vouchers of the one prefix "DS". The constructor makes three
 * extra boxes and hands them to layoutControls(), which places them among the inherited ones. From
 * then on the boxes follow the life of a voucher: showRow() fills them from the stored row,
 * SetControls() opens, locks or clears them, and voucherRow() together with voucherColumns()
 * carries them into a save. These overrides, except voucherColumns(), also call the base version,
 * which handles the shared fields.
 */
#include "frm_dsvoucher.h"

#include "platform/db/values.h"
#include "platform/ui/datebox.h"
#include "vouchers/common/environment.h"

#include <QLineEdit>

namespace vouchers {

namespace {

QLineEdit* textBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(100);
    return box;
}

} // namespace

frm_DSVoucher::frm_DSVoucher(QWidget* parent)
    : PrescriptionScreen({QStringLiteral(" Patients Discharge Sheet Entry"),
                          QStringLiteral("Patients Discharge Sheet Entry"),
                          QStringLiteral("Operation Procedure / Remarks :")},
                         parent)
{
    setObjectName(QStringLiteral("frm_DSVoucher"));
    dtp_injuryDate = new ui::DateBox(this);
    dtp_injuryDate->setObjectName(QStringLiteral("dtp_injuryDate"));
    txt_Examination = textBox(this, QStringLiteral("txt_Examination"));
    txt_Diagnosis = textBox(this, QStringLiteral("txt_Diagnosis"));
    // The boxes must exist before this call, because it puts them straight into the grids and the
    // focus order. The date joins the header row; the two texts follow the remarks in the patient
    // block.
    layoutControls({{QStringLiteral("injury Date :"), dtp_injuryDate}},
                   {{QStringLiteral("Examination :"), txt_Examination},
                    {QStringLiteral("Diagnosis :"), txt_Diagnosis}});
}

void frm_DSVoucher::SetBaseQuery()
{
    selectVouchersOfPrefix();
}

// The number as typed: "07" is no sheet's number.
QString frm_DSVoucher::typedVoucherNo() const
{
    // The text goes in unchanged: "7" gives "DS-7" and "07" gives "DS-07".
    return voucherPrefix() + '-' + txt_VNo->text();
}

QWidget* frm_DSVoucher::firstNewControl() const
{
    return txt_PatientID;
}

// The one type of the sheets.
db::Recordset frm_DSVoucher::voucherTypes(const db::Connection& connection, const QVariant&) const
{
    return connection.execute(
        QStringLiteral("SELECT 'DS' AS VoucherType, 'DS - DISCHARGE SHEET' AS Remarks"));
}

// Styles 5 to 8 print on the design of "Style 1" as "Style 2" does.
PrintStyleMap frm_DSVoucher::printStyleMap() const
{
    PrintStyleMap styles = gridPrescriptionStyles();
    // A copy, not a reference: appending to the list can move its elements, and a reference to the
    // first one would then dangle.
    const PrintStyle first = styles.first();
    // Four more entries follow the four of the base screen. FillCombo() names the styles by the
    // size of this map, so the list then runs from "Style 1" to "Style 8".
    for (int style = 5; style <= 8; ++style)
        styles << first;
    return styles;
}

QStringList frm_DSVoucher::voucherColumns() const
{
    // This list replaces the base list and does not extend it, so a column added there must be
    // added here as well. A box reaches the table only if voucherRow() sets its field and its
    // column is named here.
    return {QStringLiteral("VoucherNo"),  QStringLiteral("VoucherDate"),
            QStringLiteral("injuryDate"), QStringLiteral("VoucherType"),
            QStringLiteral("AddressID"),  QStringLiteral("PatientID"),
            QStringLiteral("Amount"),     QStringLiteral("Revisit"),
            QStringLiteral("PanelCase"),  QStringLiteral("PhysioCharges"),
            QStringLiteral("POPCharges"), QStringLiteral("DressingCharges"),
            QStringLiteral("Remarks"),    QStringLiteral("Examination"),
            QStringLiteral("Diagnosis")};
}

store::VoucherRow frm_DSVoucher::voucherRow() const
{
    store::VoucherRow row = PrescriptionScreen::voucherRow();
    row.injuryDate = dtp_injuryDate->date();
    row.Examination = freeText(txt_Examination->text());
    row.Diagnosis = freeText(txt_Diagnosis->text());
    return row;
}

void frm_DSVoucher::SetControls(int action)
{
    PrescriptionScreen::SetControls(action);
    switch (action) {
    case OpenControls:
    case LockControls:
        for (QWidget* control :
             {static_cast<QWidget*>(dtp_injuryDate), static_cast<QWidget*>(txt_Examination),
              static_cast<QWidget*>(txt_Diagnosis)})
            control->setEnabled(action == OpenControls);
        break;
    case ClearValues:
        // Today, the same date showRow() gives through shownDate() to a row without an injury
        // date.
        dtp_injuryDate->setDate(settings().today);
        txt_Examination->clear();
        txt_Diagnosis->clear();
        break;
    default:
        break;
    }
}

void frm_DSVoucher::showRow(const db::Recordset& row)
{
    dtp_injuryDate->setDate(shownDate(row.value(QStringLiteral("injuryDate"))));
    txt_Examination->setText(row.text(QStringLiteral("Examination")));
    txt_Diagnosis->setText(row.text(QStringLiteral("Diagnosis")));
    PrescriptionScreen::showRow(row);
}

QList<GridVoucherScreen::CarriedField> frm_DSVoucher::carriedFields() const
{
    return PrescriptionScreen::carriedFields() +
           QList<CarriedField>{{QStringLiteral("Examination"), txt_Examination},
                               {QStringLiteral("Diagnosis"), txt_Diagnosis},
                               {QStringLiteral("injuryDate"), dtp_injuryDate}};
}

} // namespace vouchers
