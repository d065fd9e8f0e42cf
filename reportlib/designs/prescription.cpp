// The prescription family on the doctor's letterhead, and the patient history.

#include "common.h"
#include "designs.h"
#include "platform/db/values.h"

namespace designs {

namespace {

using report::Context;
using report::formulaIsTrue;

// How a design reads formulas 1 to 3 (and 5, 6): the plain set (company name, criteria,
// letter-head footer), the doctor set (expertise lines, Urdu heading, address lines), or
// either, told apart by the script of formulas 2 and 3.
enum class Formulas
{
    Plain,
    Doctor,
    Either
};
// The clinical fields a design adds to the patient block.
enum class Extra
{
    None,
    Vitals,
    Clinical,
    Reduced
};

struct Options
{
    Formulas formulas = Formulas::Plain;
    Extra extra = Extra::None;
    bool twoColumns = true;
    bool joinedTitles = false; // advice and avoid shown as the joined texts when given
    bool a5 = false;
};

const QString kAvoidUrdu = QString::fromUtf8("پرہیز");

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

report::Condition noFormula(int position)
{
    return [position](const Context& c) { return textOf(c.formula(position)).trimmed().isEmpty(); };
}

// The Urdu heading of the patient's instructions, wherever the caller put it (2 or 3).
QVariant urduHeading(const Context& c)
{
    for (int position : {2, 3}) {
        const QString text = textOf(c.formula(position));
        if (report::hasArabicScript(text))
            return text;
    }
    return {};
}

// A medicine's days as the prescription keeps them: half a day is "0.5", a whole number
// has no decimals.
QVariant days(const Context& c)
{
    const QVariant quantity = c.field(QStringLiteral("Quantity"));
    if (quantity.isNull())
        return {};
    return db::plainNumber(quantity.toDouble());
}

// A list entry with its bullet in one text, so that the bullet stands on the entry's line:
// before an English title, and before (to the right of) an Urdu one, which runs right to left.
QVariant bulleted(const Context& c, const QString& column)
{
    const QString title = textOf(c.field(column)).trimmed();
    if (title.isEmpty())
        return {};
    return QString(QChar(0x2022)) + QStringLiteral("  ") + title;
}

// The joined titles as given; between Urdu titles each comma stands apart from the words on
// both sides, so that a cursive word is not read (or copied from the PDF) together with it.
QVariant joinedTitles(const Context& c)
{
    QString text = textOf(c.formula(1));
    if (report::hasArabicScript(text))
        text.replace(QStringLiteral(", "), QStringLiteral(" ، "));
    return text;
}

// A list's caption over a rule; an Urdu caption beside it stands on a taller band, so that its
// tall Nastaliq letters stay above the rule.
void subreportHeading(Design& sub, const QString& caption, qreal width, const QString& urdu = {})
{
    const qreal rule = urdu.isEmpty() ? 6.5 : 10;
    Section& header = sub.reportHeader().setHeight(rule + 0.5);
    header.text({0, rule - 5.5, width, 5.5}, caption).size(9.5).bold();
    if (!urdu.isEmpty())
        header.text({width / 2, 0, width / 2, rule - 0.5}, urdu).size(9.5).bold().urdu();
    header.line(0, rule, width, rule).pen(0.2).colour(kRule);
}

// The five sub-reports of a design; the history design links them to each voucher, so
// they also carry VoucherID.
void addSubreports(Design& design, qreal side, qreal main)
{
    {
        Design& sub = design.subreport(kOtherDetail);
        sub.hideWhenEmpty();
        subreportHeading(sub, QStringLiteral("Clinical Details"), side);
        Section& row = sub.detail().setHeight(5);
        row.field({0, 0, side * 0.45, 5}, QStringLiteral("OtherDetail"))
            .size(8.5)
            .bold()
            .autoUrdu()
            .grow();
        row.field({side * 0.45, 0, side * 0.55, 5}, QStringLiteral("PatientValue"))
            .size(8.5)
            .autoUrdu()
            .grow();
    }
    // Titles under their segment group; shown when the condition holds.
    const auto titles = [side](Design& sub, const QString& caption, report::Condition shown) {
        sub.hideWhenEmpty();
        subreportHeading(sub, caption, side);
        Section& group =
            sub.group(QStringLiteral("SegmentGroup")).header().setHeight(5).when(shown);
        group.field({0, 0, side, 5}, QStringLiteral("SegmentGroup"))
            .size(8.5)
            .italic()
            .underline()
            .autoUrdu()
            .grow();
        sub.detail()
            .setHeight(5)
            .when(shown)
            .calc({1, 0, side - 1, 5},
                  [](const Context& c) { return bulleted(c, QStringLiteral("SegmentTitle")); })
            .size(9)
            .autoUrdu()
            .grow();
    };
    titles(design.subreport(kAdvised), QStringLiteral("Advice"), {});
    {
        // With the joined titles given, one paragraph stands for the list.
        Design& sub = design.subreport(kTherapy);
        titles(sub, QStringLiteral("Advice / Therapy"), noFormula(1));
        sub.reportHeader().setHeight(1).formula({0, 0, side, 1}, 1).size(9).autoUrdu().grow();
    }
    {
        Design& sub = design.subreport(kAvoid);
        sub.hideWhenEmpty();
        subreportHeading(sub, QStringLiteral("Avoid"), side, kAvoidUrdu);
        sub.reportHeader()
            .setHeight(1)
            .calc({0, 0, side, 1}, joinedTitles)
            .size(9.5)
            .autoUrdu()
            .grow();
        sub.detail()
            .setHeight(5.5)
            .when(noFormula(1))
            .calc({1, 0, side - 1, 5.5},
                  [](const Context& c) { return bulleted(c, QStringLiteral("SegmentTitle")); })
            .size(9.5)
            .autoUrdu()
            .grow();
    }
    {
        Design& sub = design.subreport(kPrescription);
        Section& header = sub.reportHeader().setHeight(11);
        header.text({0, 0, 16, 10}, QStringLiteral("Rx")).size(22).bold().italic();
        header.text({16, 4, main - 16, 6}, QStringLiteral("Medicine")).size(8).bold();
        header.line(0, 10.5, main, 10.5).pen(0.3);
        Section& row = sub.detail().setHeight(6.5);
        row.calc({0, 0.5, 6, 6}, serialNumber()).size(8.5).suffix(QStringLiteral("."));
        row.field({6, 0.5, main * 0.44 - 6, 6}, QStringLiteral("ProductTitle"))
            .size(9.5)
            .bold()
            .grow();
        row.field({main * 0.44, 0.5, main * 0.34, 6}, QStringLiteral("DoseName"))
            .size(9.5)
            .autoUrdu()
            .grow();
        row.calc({main * 0.78, 0.5, main * 0.22, 6}, days)
            .size(9)
            .right()
            .top()
            .suffix(QStringLiteral(" days"));
        row.line(0, 6.5, main, 6.5).pen(0.1).colour(kRule);
    }
}

// The doctor in English on the left and in Urdu on the right, the header picture between
// them. Long names and qualifications wrap and push down what follows.
void letterhead(Design& design, Section& head, const Options& options)
{
    const qreal w = design.bodyWidth();
    const qreal col = w * 0.38;
    head.setHeight(39);
    const auto shown = formulaIsTrue(4);
    const qreal big = options.a5 ? 12 : 13;
    head.field({0, 0, col, 8}, QStringLiteral("DoctorName")).size(big).bold().grow().when(shown);
    head.field({0, 8, col, 5}, QStringLiteral("Qualification1st")).size(8.5).grow().when(shown);
    head.field({0, 13, col, 5}, QStringLiteral("Qualification2nd")).size(8.5).grow().when(shown);
    head.field({w - col, 0, col, 9}, QStringLiteral("DoctorNameUrdu"))
        .size(big)
        .bold()
        .urdu()
        .grow()
        .when(shown);
    head.field({w - col, 9, col, 6}, QStringLiteral("Qualification1stUrdu"))
        .size(9)
        .urdu()
        .grow()
        .when(shown);
    head.field({w - col, 15, col, 6}, QStringLiteral("Qualification2ndUrdu"))
        .size(9)
        .urdu()
        .grow()
        .when(shown);
    head.picture({col + 2, 0, w - 2 * col - 4, 23}, QStringLiteral("HeaderImage")).when(shown);
    switch (options.formulas) {
    case Formulas::Plain:
        head.formula({0, 25, w, 7}, 1).size(12).bold().center().grow().when(shown);
        break;
    case Formulas::Doctor:
        head.formula({0, 24, w, 5}, 1).size(9.5).italic().center().grow().when(shown);
        head.formula({0, 29, w, 5}, 2).size(9.5).italic().center().grow().when(shown);
        break;
    case Formulas::Either:
        head.formula({0, 24, w, 5}, 1).size(9.5).italic().center().autoUrdu().grow().when(shown);
        head.formula({0, 29, w, 5}, 2)
            .size(9.5)
            .italic()
            .center()
            .grow()
            .when([](const Context& c) {
                return report::isTrue(c.formula(4)) &&
                       !report::hasArabicScript(textOf(c.formula(2)));
            });
        break;
    }
    head.line(0, 35, w, 35).pen(0.7).when(shown);
    head.line(0, 36, w, 36).pen(0.2).when(shown);
}

// The footer picture, the doctor's footer and the address lines; texts that hold up to 150
// characters have room for two lines.
Section& letterFooter(Design& design, const Options& options)
{
    const qreal w = design.bodyWidth();
    const auto shown = formulaIsTrue(4);
    const qreal picture = options.a5 ? 8 : 11;
    const qreal y = picture + 1;
    const qreal twoLines = 8;
    Section& foot = design.pageFooter();
    foot.line(0, 0.5, w, 0.5).pen(0.2).when(shown);
    foot.picture({0, 1, w, picture}, QStringLiteral("FooterImage")).when(shown);
    foot.field({0, y, w, twoLines}, QStringLiteral("DoctorFooter"))
        .size(8)
        .center()
        .autoUrdu()
        .wrap()
        .top()
        .when(shown);
    qreal bottom = y + twoLines;
    const auto line = [&](int position, qreal height) -> Element& {
        Element& e = foot.formula({0, bottom, w, height}, position).size(8).center().when(shown);
        bottom += height;
        return e;
    };
    switch (options.formulas) {
    case Formulas::Plain:
        line(3, twoLines).autoUrdu().wrap().top();
        break;
    case Formulas::Doctor:
        line(5, 4);
        line(6, 4);
        break;
    case Formulas::Either:
        line(5, 4);
        line(6, 4);
        line(3, twoLines).wrap().top().when([](const Context& c) {
            return report::isTrue(c.formula(4)) && !report::hasArabicScript(textOf(c.formula(3)));
        });
        break;
    }
    foot.setHeight(bottom + 0.5);
    return foot;
}

// The voucher rows of layout 2, told by their second diagnosis column, carry the visit's
// occupation where other rows have the voucher's remarks.
bool visitRows(const Context& c)
{
    return c.hasField(QStringLiteral("Diagnosis2"));
}

bool notVisitRows(const Context& c)
{
    return !visitRows(c);
}

QVariant examination(const Context& c)
{
    return c.field(c.hasField(QStringLiteral("Exam")) ? QStringLiteral("Exam")
                                                      : QStringLiteral("Examination"));
}

QVariant ageAndSex(const Context& c)
{
    const QString age = c.field(QStringLiteral("Age")).isNull()
                            ? QString()
                            : QString::number(c.field(QStringLiteral("Age")).toDouble());
    const QString sex = textOf(c.field(QStringLiteral("Gender")));
    if (age.isEmpty() || sex.isEmpty())
        return age + sex;
    return age + QStringLiteral(" / ") + sex;
}

// The patient block: three columns of labelled values between two rules, the long ones
// (name, address, hospital) given the width they need, then the clinical extras.
void patientBlock(Design& design, const Options& options)
{
    const qreal w = design.bodyWidth();
    Section& block = design.detail().setHeight(30);
    if (options.formulas == Formulas::Plain)
        block.formula({0, 0, w, 4.5}, 2).size(7.5).italic().right().grow();

    // Three columns on A4 and A5 alike, so that the block leaves the lists their room on the
    // smaller sheet; the long values span what they need.
    const int columns = 3;
    const qreal label = 22;
    const int all = LabelGrid::kAllColumns;
    LabelGrid grid(block, 6, w, columns, label);
    const bool reduced = options.extra == Extra::Reduced;
    grid.field(QStringLiteral("Patient ID:"), QStringLiteral("PatientID"));
    grid.field(QStringLiteral("Date:"), QStringLiteral("VoucherDate")).date();
    grid.field(QStringLiteral("Voucher No:"), QStringLiteral("VoucherNo"));
    grid.field(QStringLiteral("Name:"), QStringLiteral("PatientName"), 2).bold();
    grid.calc(QStringLiteral("Age / Sex:"), ageAndSex);
    if (reduced) {
        grid.field(QStringLiteral("Occupation:"), QStringLiteral("Occupation"));
        grid.field(QStringLiteral("Weight:"), QStringLiteral("Weight"));
    } else {
        grid.field(QStringLiteral("Phone:"), QStringLiteral("PhoneNo"));
        grid.field(QStringLiteral("NIC No:"), QStringLiteral("NICNo"));
    }
    grid.field(QStringLiteral("Panel Case:"), QStringLiteral("PanelCase"))
        .boolean(QStringLiteral("Yes"), QStringLiteral("No"));
    grid.field(QStringLiteral("Revisit:"), QStringLiteral("Revisit"))
        .number(0)
        .left()
        .blankZero()
        .suffix(QStringLiteral(" days"));
    grid.field(QStringLiteral("Charges:"), QStringLiteral("Amount")).number(2, true).left();
    grid.field(QStringLiteral("Address:"), QStringLiteral("PtAddress"), all);
    grid.field(QStringLiteral("Hospital:"), QStringLiteral("Address"), all);
    const qreal bottom = grid.bottom();
    block.line(0, 5, w, 5).pen(0.3);
    block.line(0, bottom + 0.5, w, bottom + 0.5).pen(0.3);
    block.setHeight(bottom + 1.5);

    Section& more = design.detail().setHeight(1);
    qreal y = 0.5;
    const auto wide = [&](const QString& caption, const QString& field) {
        more.text({1.5, y, label + 4, 5}, caption).size(8.5).bold().top();
        more.field({label + 6, y, w - label - 7.5, 5}, field).size(9).autoUrdu().grow();
        y += 5.5;
    };
    switch (options.extra) {
    case Extra::Vitals: {
        const qreal sixth = w / 6;
        const QStringList captions{QStringLiteral("Height:"), QStringLiteral("Weight:"),
                                   QStringLiteral("BMI:"),    QStringLiteral("Waist:"),
                                   QStringLiteral("Hip:"),    QStringLiteral("W/H Ratio:")};
        const QStringList fields{QStringLiteral("Height"), QStringLiteral("Weight"),
                                 QStringLiteral("BMI"),    QStringLiteral("Waist"),
                                 QStringLiteral("Hip"),    QStringLiteral("WHRatio")};
        for (int i = 0; i < 6; ++i) {
            more.text({i * sixth + 1.5, y, 18, 5}, captions[i]).size(8).bold();
            Element& v = more.field({i * sixth + 19.5, y, sixth - 20, 5}, fields[i]).size(9);
            if (i == 2 || i == 5)
                v.number(2);
        }
        y += 5.5;
        break;
    }
    case Extra::Clinical:
        wide(QStringLiteral("Smoking:"), QStringLiteral("Smoking"));
        wide(QStringLiteral("Diagnosis:"), QStringLiteral("Diagnosis"));
        more.text({1.5, y, label + 4, 5}, QStringLiteral("Examination:")).size(8.5).bold().top();
        more.calc({label + 6, y, w - label - 7.5, 5}, examination).size(9).autoUrdu().grow();
        y += 5.5;
        break;
    case Extra::Reduced:
        wide(QStringLiteral("BP:"), QStringLiteral("BP"));
        wide(QStringLiteral("Smoking:"), QStringLiteral("Smoking"));
        wide(QStringLiteral("Diagnosis:"), QStringLiteral("Diagnosis"));
        wide(QStringLiteral("Examination:"), QStringLiteral("Examination"));
        break;
    case Extra::None:
        break;
    }
    if (reduced)
        return;
    // The visit's occupation stands where other rows have the voucher's remarks.
    for (const auto& [caption, column, shown] :
         {std::tuple{QStringLiteral("Remarks:"), QStringLiteral("Remarks"),
                     report::Condition(notVisitRows)},
          std::tuple{QStringLiteral("Occupation:"), QStringLiteral("Occupation"),
                     report::Condition(visitRows)}}) {
        more.text({1.5, y, label + 4, 5}, caption).size(8.5).bold().top().when(shown);
        more.field({label + 6, y, w - label - 7.5, 5}, column)
            .size(9)
            .autoUrdu()
            .grow()
            .when(shown);
    }
}

// The lists: clinical details, the Urdu heading where a style gives it, advice, avoid and
// the medicines; side by side or one under the other. Lists longer than what is left of the
// first sheet run on over the next, so that the sheet never holds the patient alone.
void lists(Design& design, const Options& options)
{
    const qreal w = design.bodyWidth();
    Section& body = design.detail().setHeight(1).mayBreak();
    const QString advice = options.joinedTitles ? kTherapy : kAdvised;
    if (options.twoColumns) {
        const qreal side = w * 0.37;
        const qreal main = w * 0.60;
        body.subreport({0, 0, side, 1}, kOtherDetail);
        body.calc({0, 1, side, 8}, urduHeading).size(11).bold().urdu().center();
        body.subreport({0, 9, side, 1}, advice);
        body.subreport({0, 10, side, 1}, kAvoid);
        body.subreport({w - main, 0, main, 1}, kPrescription);
    } else {
        body.subreport({0, 0, w, 1}, kPrescription);
        body.subreport({0, 1, w, 1}, kOtherDetail);
        body.calc({0, 2, w, 8}, urduHeading).size(11).bold().urdu().center();
        body.subreport({0, 10, w, 1}, advice);
        body.subreport({0, 11, w, 1}, kAvoid);
    }
    // Room to sign above the line; less of it on A5.
    const qreal room = options.a5 ? 7 : 12;
    Section& sign = design.detail().setHeight(room + 4);
    sign.line(w - 55, room, w, room).pen(0.2);
    sign.text({w - 55, room, 55, 4}, QStringLiteral("Signature")).size(8).center();
}

Options optionsOf(const QString& name)
{
    Options o;
    const int number = name.mid(QStringLiteral("rpt_OAVoucher").size()).toInt();
    switch (number) {
    case 3:
        o = {Formulas::Either, Extra::Vitals, true, true, false};
        break;
    case 4:
        o = {Formulas::Plain, Extra::Vitals, false, false, false};
        break;
    case 5:
        o = {Formulas::Doctor, Extra::Vitals, true, true, false};
        break;
    case 6:
        o = {Formulas::Plain, Extra::None, false, false, false};
        break;
    case 7:
        o = {Formulas::Doctor, Extra::Vitals, false, true, false};
        break;
    case 8:
        o = {Formulas::Doctor, Extra::Vitals, true, true, false};
        break;
    case 9:
        o = {Formulas::Plain, Extra::None, false, false, false};
        break;
    case 10:
        o = {Formulas::Plain, Extra::None, true, false, true};
        break;
    case 11:
        o = {Formulas::Plain, Extra::Clinical, true, false, false};
        break;
    case 12:
        o = {Formulas::Plain, Extra::Reduced, true, false, false};
        break;
    default:
        o = {Formulas::Plain, Extra::None, true, false, false};
    }
    return o;
}

} // namespace

report::DesignPtr prescription(const QString& name)
{
    const Options options = optionsOf(name);
    auto design = std::make_shared<Design>(name);
    // A5 keeps narrow side margins: the patient block's three columns need the width.
    if (options.a5)
        design->page(QPageSize::A5, QPageLayout::Portrait).margins(6, 8, 6, 8);
    else
        design->page(QPageSize::A4, QPageLayout::Portrait).margins(14, 10, 14, 10);
    design->formulas(options.formulas == Formulas::Plain ? 4 : 6);
    const qreal w = design->bodyWidth();
    addSubreports(*design, options.twoColumns ? w * 0.37 : w, options.twoColumns ? w * 0.60 : w);
    letterhead(*design, design->pageHeader(), options);
    patientBlock(*design, options);
    lists(*design, options);
    letterFooter(*design, options);
    return design;
}

report::DesignPtr history()
{
    auto design = newDesign(QStringLiteral("rpt_OAVoucher2"));
    design->margins(14, 10, 14, 10);
    design->formulas(4);
    const qreal w = design->bodyWidth();
    const qreal side = w * 0.40;
    const qreal main = w * 0.58;
    addSubreports(*design, side, main);

    // The letterhead opens the history; later pages carry the title and criteria only.
    const Options options;
    letterhead(*design, design->reportHeader(), options);
    Section& top = design->pageHeader().setHeight(13);
    top.title({0, 0, w, 6}).size(11).bold().center().grow();
    top.formula({0, 6, w, 5}, 2).size(8.5).italic().center().grow();
    top.line(0, 12, w, 12).pen(0.4);
    Section& foot = letterFooter(*design, options);
    foot.setHeight(foot.height + 4);
    foot.pageNumber({0, foot.height - 4, w, 4}).size(7.5).right();

    // The patient once, above the vouchers.
    const int all = LabelGrid::kAllColumns;
    Section& patient = design->group(QStringLiteral("PatientID")).header();
    LabelGrid person(patient, 1.5, w, 3, 22);
    person.field(QStringLiteral("Patient ID:"), QStringLiteral("PatientID"));
    person.calc(QStringLiteral("Age / Sex:"), ageAndSex);
    person.field(QStringLiteral("NIC No:"), QStringLiteral("NICNo"));
    person.field(QStringLiteral("Name:"), QStringLiteral("PatientName"), 2).bold();
    person.field(QStringLiteral("Phone:"), QStringLiteral("PhoneNo"));
    person.field(QStringLiteral("Address:"), QStringLiteral("PtAddress"), all);
    patient.line(0, 0.5, w, 0.5).pen(0.3);
    patient.line(0, person.bottom() + 0.5, w, person.bottom() + 0.5).pen(0.3);
    patient.setHeight(person.bottom() + 2);

    // Each voucher: a shaded bar with its number, date and charges, the doctor and hospital
    // under it, its remarks, then its own lines only.
    Section& bar = design->detail().setHeight(1);
    bar.box({0, 1, w, 6.5}).fill(kShade).pen(0.1);
    LabelGrid shaded(bar, 1.8, w, 3, 22);
    shaded.field(QStringLiteral("Voucher No:"), QStringLiteral("VoucherNo")).bold();
    shaded.field(QStringLiteral("Date:"), QStringLiteral("VoucherDate")).date();
    shaded.field(QStringLiteral("Charges:"), QStringLiteral("Amount")).number(2, true).left();
    LabelGrid more(bar, 8, w, 3, 22);
    more.field(QStringLiteral("Doctor:"), QStringLiteral("DoctorName"), 2);
    more.field(QStringLiteral("Revisit:"), QStringLiteral("Revisit"))
        .number(0)
        .left()
        .blankZero()
        .suffix(QStringLiteral(" days"));
    more.field(QStringLiteral("Hospital:"), QStringLiteral("Address"), 2);
    more.field(QStringLiteral("Panel Case:"), QStringLiteral("PanelCase"))
        .boolean(QStringLiteral("Yes"), QStringLiteral("No"));
    bar.setHeight(more.bottom() + 0.5);
    Section& notes = design->detail().setHeight(1);
    notes.field({1.5, 0.5, w - 3, 0.5}, QStringLiteral("Remarks"))
        .size(8.5)
        .italic()
        .autoUrdu()
        .grow();
    Section& body = design->detail().setHeight(4);
    body.subreport({0, 0, side, 1}, kOtherDetail).linkOn(QStringLiteral("VoucherID"));
    body.subreport({0, 1, side, 1}, kAdvised).linkOn(QStringLiteral("VoucherID"));
    body.subreport({0, 2, side, 1}, kAvoid).linkOn(QStringLiteral("VoucherID"));
    body.subreport({w - main, 0, main, 1}, kPrescription).linkOn(QStringLiteral("VoucherID"));
    return design;
}

} // namespace designs
