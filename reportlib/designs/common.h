#pragma once

#include "platform/report/context.h"
#include "platform/report/design.h"

#include <functional>
#include <memory>
#include <vector>

// Pieces that many designs share: the page heading and footing, and tables of columns.
namespace designs {

using report::Design;
using report::Element;
using report::Section;

constexpr qreal kRow = 5.5;         // millimetres of a table row
constexpr qreal kCaptionSize = 8.5; // points of a table's column captions
extern const QColor kShade;         // caption rows
extern const QColor kRule;          // hairlines between rows

std::shared_ptr<Design> newDesign(const QString& name, bool landscape = false);

// Every page opens with the company name, the title and the criteria line, and ends with
// the letter-head footer and the page number. Each takes its formula positions.
void heading(Design& design, int companyFormula = 1, int criteriaFormula = 2);
void footing(Design& design, int footerFormula = 3);

// A label and a value beside it, as in a form; a value longer than its place wraps and
// pushes down what stands under it.
Element& labelled(Section& section, qreal x, qreal y, qreal labelWidth, qreal valueWidth,
                  const QString& label, const QString& field);

// Labelled values flowing row by row through equal columns, as in a form. A value may span
// several columns (kAllColumns: the whole width); one that does not fit the rest of its row
// starts the next.
class LabelGrid
{
public:
    static constexpr int kAllColumns = 1000;

    LabelGrid(Section& section, qreal top, qreal width, int columns, qreal labelWidth);

    Element& field(const QString& label, const QString& column, int span = 1);
    Element& calc(const QString& label, report::Calculation calculation, int span = 1);
    // Closes the current row, so that the next value starts a new one.
    void newRow();
    // The declared bottom of the rows placed so far, in millimetres.
    qreal bottom() const;

private:
    QRectF place(int span);

    Section& m_section;
    qreal m_top;
    qreal m_columnWidth;
    int m_columns;
    qreal m_labelWidth;
    int m_row = 0;
    int m_column = 0;
    QRectF m_labelRect;
};

// Whether a text fits on one line of the given width (millimetres) in a style's font.
bool fitsOneLine(const QString& text, const report::Style& style, qreal widthMm);

struct Column
{
    enum class Kind
    {
        Text,
        Number,
        Whole,
        Date,
        Urdu,
        Stored // a number as stored: 4.5 prints "4.5", 30 prints "30"
    };
    QString caption;
    QString field;
    qreal width = 20; // relative: the columns share the page width in these proportions
    Kind kind = Kind::Text;
    int decimals = 2;
    int decimalsFormula = 0;  // decimals read from this formula when set
    bool total = false;       // added up in group and report totals
    int captionFormula = 0;   // caption read from this formula when set
    report::Calculation calc; // a worked-out value instead of a column
    // A worked-out column's total over a group (level n) or the report (0), from the totals
    // of the columns it is worked out from.
    std::function<QVariant(const report::Context&, int level)> totalCalc;
};

Column text(const QString& caption, const QString& field, qreal width);
Column number(const QString& caption, const QString& field, qreal width, int decimals = 2,
              bool total = false);
Column whole(const QString& caption, const QString& field, qreal width, bool total = false);
// A number printed as stored, with the decimals it has and no more (an age of 4.5 years).
Column stored(const QString& caption, const QString& field, qreal width);
Column date(const QString& caption, const QString& field, qreal width);
Column urdu(const QString& caption, const QString& field, qreal width);
// The row's place in the report (level 0) or in its group of that level.
Column serial(qreal width, int level = 0);

// A table: a caption row and one row per record.
class Table
{
public:
    // The caption row goes on every page under the heading, or at the foot of the given
    // section (a group header) when there is one.
    Table(Design& design, std::vector<Column> columns, Section* captionSection = nullptr);

    // Totals of the columns marked for it, over a group (level n) or the report (0), with a
    // label in the columns before the first total.
    void totals(Section& section, int level, const QString& label) const;
    qreal left(int column) const { return m_left[column]; }
    qreal width(int column) const { return m_width[column]; }
    qreal fullWidth() const { return m_fullWidth; }
    // The detail section that holds one record's row.
    Section& row() const { return *m_row; }

private:
    Element& cell(Section& section, int column) const;

    std::vector<Column> m_columns;
    std::vector<qreal> m_left;
    std::vector<qreal> m_width;
    qreal m_fullWidth = 0;
    Section* m_row = nullptr;
};

// The number of records so far in the report (level 0) or the current group of a level.
report::Calculation serialNumber(int level = 0);

// A list: the heading, one table of the columns, the totals of the columns marked for them
// ("Total"), when asked the number of records ("Records"), and the footing.
struct ListOptions
{
    int formulas = 3;
    bool totals = false;
    bool landscape = false;
    bool recordCount = false;
};
std::shared_ptr<Design> listDesign(const QString& name, std::vector<Column> columns,
                                   const ListOptions& options);

} // namespace designs
