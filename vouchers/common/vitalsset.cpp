/*
 * Builds and runs a set of seven measurement boxes, two of them calculated from the others. The
 * constructor creates the boxes on the owner widget and records each with its caption and column
 * name in one list, which the layout rows, clearing and showing a stored row all walk. Typing in
 * weight, height, waist or hip recalculates the two results while the screen is in New or Edit.
 * For a save, the values are read back from the box texts and copied into the voucher row.
 */
#include "vitalsset.h"

#include "platform/db/values.h"
#include "platform/ui/numerickeyfilter.h"
#include "recordscreen.h"

#include <QLineEdit>

namespace vouchers {

namespace {

// Every box of the set holds at most this many characters.
constexpr int kBoxLength = 10;

// A quotient rounded half to even to two places; 0 when the divisor is not above 0.
QString quotient(double dividend, double divisor)
{
    // Written as a negation so that a divisor that is not a number is caught too, along with zero
    // and negatives.
    if (!(divisor > 0))
        return QStringLiteral("0");
    // Scaling by 100 before rounding keeps two places: 1 / 8 gives 12.5, which rounds to the even
    // 12 and shows as 0.12.
    return db::plainNumber(db::roundHalfEven(dividend / divisor * 100) / 100);
}

} // namespace

ComputedVitals ComputeVitals(const QString& weight, const QString& height, const QString& waist,
                             const QString& hip)
{
    // The height is squared as typed, with no unit conversion: weight 70 and height 1.75 give 70 /
    // 3.0625, shown as 22.86, while height 175 gives 0.
    const double h = db::numericValue(height);
    return {quotient(db::numericValue(weight), h * h),
            quotient(db::numericValue(waist), db::numericValue(hip))};
}

VitalsSet::VitalsSet(QWidget* owner, std::function<core::screens::RecordMode()> mode,
                     VitalsCaptions captions)
    : QObject(owner), m_mode(std::move(mode))
{
    const QString suffix = captions == VitalsCaptions::Layout4 ? QStringLiteral(" :") : QString();
    auto box = [&](const char* column, const QString& caption) {
        auto* b = new QLineEdit(owner);
        b->setObjectName(QStringLiteral("txt_") + QLatin1String(column));
        b->setMaxLength(kBoxLength);
        b->setAlignment(Qt::AlignCenter);
        // The order of these calls is the order of rows(), and the column name is the key
        // showRow() reads by.
        m_boxes.append({caption + suffix, QLatin1String(column), b});
        return b;
    };
    txt_Weight = box("Weight", QStringLiteral("Weight"));
    txt_Height = box("Height", QStringLiteral("Height"));
    txt_BMI = box("BMI", QStringLiteral("B.M.I"));
    txt_Waist = box("Waist", QStringLiteral("Waist"));
    txt_Hip = box("Hip", QStringLiteral("Hip"));
    txt_WHRatio = box("WHRatio", captions == VitalsCaptions::Layout2 ? QStringLiteral("W/H Ratio")
                                                                     : QStringLiteral("W/H %"));
    txt_BP = box("BP", QStringLiteral("Blood Pressure")); // free text: a reading such as 120/80

    for (QLineEdit* b : {txt_Weight, txt_Height, txt_BMI, txt_Waist, txt_Hip, txt_WHRatio})
        ui::NumericKeyFilter::install(b);
    // textEdited comes from the user's typing only, never from a text set by the program.
    for (QLineEdit* b : {txt_Weight, txt_Height, txt_Waist, txt_Hip})
        connect(b, &QLineEdit::textEdited, this,
                [this] { core::screens::guarded([this] { typed(); }); });
    // Only the background is the box's own; the text colours (locked text kept dark) come from
    // the screen.
    if (captions == VitalsCaptions::Layout2)
        for (QLineEdit* b : {txt_BMI, txt_WHRatio}) {
            QPalette computed = b->palette();
            computed.setColor(QPalette::Base, QColor(192, 255, 192));
            b->setPalette(computed);
        }
}

QList<std::pair<QString, QLineEdit*>> VitalsSet::rows() const
{
    QList<std::pair<QString, QLineEdit*>> list;
    for (const Box& b : m_boxes)
        list.append({b.caption, b.box});
    return list;
}

void VitalsSet::clear()
{
    for (const Box& b : m_boxes)
        b.box->clear();
}

void VitalsSet::setOpen(bool open)
{
    for (QLineEdit* b : {txt_Weight, txt_Height, txt_Waist, txt_Hip, txt_BP})
        b->setEnabled(open);
    // The calculated boxes stay locked even in an open entry, so typed() alone changes them during
    // entry.
    txt_BMI->setEnabled(false);
    txt_WHRatio->setEnabled(false);
}

void VitalsSet::showRow(const db::Recordset& voucher)
{
    // setText does not emit textEdited, so the stored results appear as saved and are not
    // recalculated.
    for (const Box& b : m_boxes)
        b.box->setText(shownValue(voucher.value(b.column)));
}

VitalsSet::Values VitalsSet::values() const
{
    auto number = [](const QLineEdit* b) { return db::numericValue(b->text()); };
    // The results are read from their boxes, not calculated again, so a save keeps the rounded
    // figures on the screen. The initialisers are positional and must follow the field order of
    // Values.
    return {number(txt_Weight), number(txt_Height),  number(txt_BMI), number(txt_Waist),
            number(txt_Hip),    number(txt_WHRatio), txt_BP->text()};
}

QStringList VitalsSet::columns()
{
    // Keep these names in step with those given to the boxes in the constructor.
    return {QStringLiteral("Weight"), QStringLiteral("Height"), QStringLiteral("BMI"),
            QStringLiteral("Waist"),  QStringLiteral("Hip"),    QStringLiteral("WHRatio"),
            QStringLiteral("BP")};
}

void VitalsSet::writeInto(store::VoucherRow& row) const
{
    const Values v = values();
    row.Weight = v.Weight;
    row.Height = v.Height;
    row.BMI = v.BMI;
    row.Waist = v.Waist;
    row.Hip = v.Hip;
    row.WHRatio = v.WHRatio;
    row.BP = v.BP;
}

void VitalsSet::typed()
{
    // The mode is asked for at each keystroke, since the screen changes it after this set is
    // built.
    const core::screens::RecordMode mode = m_mode();
    if (mode != core::screens::Edit && mode != core::screens::New)
        return;
    const ComputedVitals computed =
        ComputeVitals(txt_Weight->text(), txt_Height->text(), txt_Waist->text(), txt_Hip->text());
    txt_BMI->setText(computed.BMI);
    txt_WHRatio->setText(computed.WHRatio);
}

} // namespace vouchers
