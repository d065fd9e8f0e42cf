/*
 * Checks the report engine by building small designs in code, giving them rows, formulas and a
 * title, and reading the laid-out document back as text lines, placed items or pixels.
 * tableDesign(), growingDesign() and longRows() serve the tests where whole pages matter; many
 * others build just the element they look at. The later tests compare two ways to the same pages:
 * rows bound whole with setDataSource(), and rows streamed in slices, which are read once to count
 * the pages and again to write them. Item positions are in units of 1/720 inch from the paper's
 * edge.
 */
#include "fixture.h"
#include "platform/report/document.h"
#include "platform/report/fonts.h"
#include "platform/report/layout.h"
#include "platform/report/packedpages.h"
#include "platform/report/report.h"
#include "platform/ui/messagebox.h"
#include "support/pictures.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using report::Design;
using report::Report;

namespace {

// A list with one group level. The prefixes G=, N=, R= and T= mark group sum, group count, running
// sum and grand total, so a test can tell equal numbers apart in the plain list of lines.
report::DesignPtr tableDesign()
{
    auto design = std::make_shared<Design>(QStringLiteral("rpt_Test"));
    auto& header = design->pageHeader();
    header.formula({0, 0, 100, 6}, 1).bold();
    header.title({100, 0, 86, 6}).right();
    auto& group = design->group(QStringLiteral("GroupTitle"));
    group.header().field({0, 0, 100, 6}, QStringLiteral("GroupTitle")).bold();
    auto& footer = group.footer();
    footer.text({0, 0, 60, 6}, QStringLiteral("Group Total"));
    // The 1 ties the sum to the first group level, so it starts again with each group; the report
    // footer's sum has no level and covers all rows.
    footer.sum({100, 0, 30, 6}, QStringLiteral("Quantity"), 1).prefix(QStringLiteral("G="));
    footer.count({140, 0, 30, 6}, 1).prefix(QStringLiteral("N="));
    auto& detail = design->detail();
    detail.field({0, 0, 100, 6}, QStringLiteral("ProductTitle"));
    detail.field({100, 0, 30, 6}, QStringLiteral("Quantity")).number(2);
    // Worked out while its row is laid out, so the sum holds the rows up to and including this
    // one. It runs on across groups: quantities 1, 2 and 4 give R=1.00, R=3.00 and R=7.00.
    detail
        .calc({140, 0, 30, 6},
              [](const report::Context& c) { return c.sum(QStringLiteral("Quantity")); })
        .number(2)
        .prefix(QStringLiteral("R="));
    design->reportFooter().sum({100, 0, 30, 6}, QStringLiteral("Quantity")).prefix("T=");
    design->pageFooter().pageNumber({0, 0, 186, 6}).center();
    return design;
}

// A list whose rows differ in height: remarks that wrap and grow their row, one so long that
// its row runs over more than a page, in groups with totals and under page numbers.
report::DesignPtr growingDesign()
{
    auto design = std::make_shared<Design>(QStringLiteral("rpt_Growing"));
    design->pageHeader().formula({0, 0, 100, 6}, 1).bold();
    auto& group = design->group(QStringLiteral("GroupTitle"));
    group.header().field({0, 0, 100, 6}, QStringLiteral("GroupTitle")).bold();
    group.footer().sum({140, 0, 30, 6}, QStringLiteral("Quantity"), 1).prefix(QStringLiteral("G="));
    auto& detail = design->detail();
    detail.field({0, 0, 40, 6}, QStringLiteral("ProductTitle"));
    // The one element that makes rows differ in height: it keeps its width of 100 mm and gets
    // taller, and the row with it.
    detail.field({40, 0, 100, 6}, QStringLiteral("Remarks")).wrap().grow();
    detail.field({140, 0, 30, 6}, QStringLiteral("Quantity")).number(2);
    detail.line(0, 6, 186, 6);
    design->reportFooter().sum({140, 0, 30, 6}, QStringLiteral("Quantity")).prefix("T=");
    design->pageFooter().pageNumber({0, 0, 186, 6}).center();
    return design;
}

// 150 rows in three groups, for either design: every seventh row's remarks take a few
// lines, the sixtieth row's more than a page.
db::Recordset longRows(fixture::Rows& rows)
{
    QList<QVariantList> data;
    for (int i = 0; i < 150; ++i) {
        // Row 0 gets 30 words, row 7 gets 37, row 147 gets 177 and the others 2. Row 60 is no
        // multiple of seven, so its 1500 words need the case of their own.
        const int words = i == 60 ? 1500 : i % 7 == 0 ? 30 + i : 2;
        // Quantities go round 0.25, 1.25, 2.25, 3.25 and 4.25, which add up to 11.25; 30 rounds
        // give the grand total 337.50. Quarters are exact in binary, so the sums do not depend on
        // how the rows are sliced.
        data << QVariantList{QStringLiteral("Group %1").arg(i / 50), QStringLiteral("P%1").arg(i),
                             i % 5 + 0.25,
                             QStringList(words, QStringLiteral("remark%1").arg(i)).join(' ')};
    }
    // The column order is that of the values above. tableDesign() has no element for Remarks, so
    // there the long texts change nothing.
    return rows.make("GroupTitle TEXT, ProductTitle TEXT, Quantity REAL, Remarks TEXT", data);
}

// Each item of a page as one line: what a printer or a PDF file is given to draw.
QStringList drawn(const report::Page& page)
{
    QStringList lines;
    // Text and font go in with one arg() call, so a percent sign with a digit inside the text is
    // not taken for a place to fill. Sizes are written with six significant digits, and smaller
    // differences do not count.
    for (const report::Item& item : page.items)
        lines << QStringLiteral("%1 %2,%3 %4x%5 %6 %7 %8 %9")
                     .arg(int(item.kind))
                     .arg(item.rect.x())
                     .arg(item.rect.y())
                     .arg(item.rect.width())
                     .arg(item.rect.height())
                     .arg(item.flags)
                     .arg(item.colour)
                     .arg(item.text, item.font.toString());
    return lines;
}

// The text of a PDF file, page by page, as pdftotext reads it.
QByteArray pdfText(const QString& path)
{
    // Callers first make sure pdftotext is installed, since findExecutable() gives an empty path
    // otherwise. The "-layout" option keeps the columns where they stand on the page, and "-"
    // sends the text to standard output.
    QProcess process;
    process.start(QStandardPaths::findExecutable("pdftotext"), {"-layout", path, "-"});
    process.waitForFinished();
    return process.readAllStandardOutput();
}

} // namespace

// Every test makes its own design, rows and report; what they share are the message handler, the
// print handler and the printer name, which cleanup() puts back.
class TestReportRuntime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test and each data row, failed ones too. Handlers hold references to a
    // test's locals, and a printer name left behind would send the next printOut() to it.
    void cleanup()
    {
        ui::setMessageHandler(nullptr);
        report::setPrintHandler(nullptr);
        report::setPrinterName({});
    }

    // The table has the design's columns in another order and another case, so neither position
    // nor exact spelling can be what binds them. 2.5 shows as 2.50 because the design asks for two
    // decimals.
    void bindsColumnsByNameWhateverTheirCase()
    {
        fixture::Rows rows;
        Report report(tableDesign());
        report.setDataSource(rows.make("producttitle TEXT, QUANTITY REAL, grouptitle TEXT",
                                       {{"Panadol", 2.5, "Tablets"}}));
        const QStringList lines = report.render().lines();
        QVERIFY(lines.contains("Panadol"));
        QVERIFY(lines.contains("2.50"));
        QVERIFY(lines.contains("Tablets"));
    }

    // A whole number held as a double shows without decimals, and truth values show as words.
    void formulas_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << QVariant("City Clinic") << "City Clinic";
        QTest::newRow("number") << QVariant(3.0) << "3";
        QTest::newRow("true") << QVariant(true) << "Yes";
        QTest::newRow("false") << QVariant(false) << "No";
    }
    // An underlined heading's line stands under its words, wherever the words stand in their
    // place and upright or slanted: nothing is drawn left or right of the words, and the line
    // runs unbroken under them.
    void underlineUnderTheWords_data()
    {
        // The alignment travels as an int, a type that test data columns take without being
        // registered.
        QTest::addColumn<bool>("italic");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("words");
        const QString advice = QStringLiteral("Advice");
        QTest::newRow("italic on the left") << true << int(Qt::AlignLeft) << advice;
        QTest::newRow("upright on the left") << false << int(Qt::AlignLeft) << advice;
        QTest::newRow("italic in the middle") << true << int(Qt::AlignHCenter) << advice;
        QTest::newRow("italic on the right") << true << int(Qt::AlignRight) << advice;
        QTest::newRow("beyond plain letters")
            << true << int(Qt::AlignLeft) << QString::fromUtf8("Advice \u2013 Therapy");
    }
    // Draws the page and looks at its pixels, because the underline is part of how the text is
    // painted and not an item that could be read back. Each row of pixels is scanned for the
    // outermost ink and the longest unbroken run.
    void underlineUnderTheWords()
    {
        QFETCH(bool, italic);
        QFETCH(int, alignment);
        QFETCH(QString, words);
        auto design = std::make_shared<Design>(QStringLiteral("rpt_Underline"));
        // The left margin of 14 mm and the element's own 40 mm are the numbers the pixel limits
        // below are made of.
        design->margins(14, 10, 14, 10);
        report::Element& heading = design->reportHeader().setHeight(8).text({40, 0, 80, 6}, words);
        heading.size(8.5).italic(italic).underline();
        if (alignment == Qt::AlignHCenter)
            heading.center();
        else if (alignment == Qt::AlignRight)
            heading.right();
        fixture::Rows rows;
        Report report(design);
        report.setDataSource(rows.make(QStringLiteral("Title TEXT")));
        // At 288 dpi a millimetre is about 11.3 pixels, fine enough for gaps between letters to
        // show and for a limit of two pixels to mean less than 0.2 mm.
        const qreal dpi = 288;
        const QImage page = report.render().pageImage(0, dpi);
        const qreal pxPerMm = dpi / 25.4;
        // These start the wrong way round, so a page without ink fails at right > left and does
        // not pass as perfectly placed.
        int left = page.width(), right = -1, longestRun = 0;
        for (int y = 0; y < page.height(); ++y) {
            int run = 0;
            for (int x = 0; x < page.width(); ++x) {
                const bool ink = qGray(page.pixel(x, y)) < 128;
                // One light pixel ends the run, and every row starts at zero, so the longest run
                // is the longest unbroken piece of a single row.
                run = ink ? run + 1 : 0;
                longestRun = qMax(longestRun, run);
                if (ink) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
            }
        }
        QVERIFY(right > left);
        // Within the place (40 mm into a body that starts 14 mm from the paper's edge).
        QVERIFY2(left >= (14 + 40) * pxPerMm - 2, qPrintable(QString::number(left)));
        // The place ends 14 + 40 + 80 = 134 mm from the edge, about pixel 1519; two pixels are
        // allowed for softened edges.
        QVERIFY2(right <= (14 + 120) * pxPerMm + 2, qPrintable(QString::number(right)));
        // Letters leave gaps in every row of pixels; only the line spans the words.
        QVERIFY2(longestRun >= 0.85 * (right - left),
                 qPrintable(QStringLiteral("%1 of %2").arg(longestRun).arg(right - left)));
    }

    // The header has only this formula, so the whole document must be the one expected line. No
    // rows are bound, and the formula shows all the same.
    void formulas()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        auto design = std::make_shared<Design>("f");
        design->reportHeader().formula({0, 0, 50, 6}, 2);
        Report report(design);
        report.setFormula(2, value);
        QCOMPARE(report.formula(2), value);
        QVERIFY(report.formula(1).isNull());
        QCOMPARE(report.render().lines(), QStringList{shown});
    }

    // Position 0 is an error and is not taken as another name for the first formula.
    void formulaPositionsStartAtOne()
    {
        Report report(tableDesign());
        QVERIFY_THROWS_EXCEPTION(report::Error, report.setFormula(0, "x"));
    }

    // The first group adds 1 and 2 over two rows and the second has a 4 of its own, so a total
    // that failed to start again would show as G=7.00 or N=3.
    void groupsCarryTheirOwnTotalsAndRunningSums()
    {
        fixture::Rows rows;
        Report report(tableDesign());
        report.setDataSource(
            rows.make("GroupTitle TEXT, ProductTitle TEXT, Quantity REAL",
                      {{"Syrups", "A", 1}, {"syrups", "B", 2}, {"Tablets", "C", 4}}));
        const QStringList lines = report.render().lines();
        // Group names compare case-blind: "syrups" stays in the first group.
        QCOMPARE(lines.count("Syrups"), 1);
        // The group shows the spelling of its first row.
        QVERIFY(!lines.contains("syrups"));
        QVERIFY(lines.contains("G=3.00"));
        QVERIFY(lines.contains("N=2"));
        QVERIFY(lines.contains("G=4.00"));
        QVERIFY(lines.contains("N=1"));
        QVERIFY(lines.contains("R=3.00"));
        QVERIFY(lines.contains("R=7.00"));
        QVERIFY(lines.contains("T=7.00"));
        // A group's footer has to come before the next group's header.
        QVERIFY(lines.indexOf("G=3.00") < lines.indexOf("Tablets"));
    }

    // The list is compared whole, so no group header, group footer or detail may appear. The title
    // and formula 1 come from the page header, and the page count is known although there is
    // nothing to count.
    void emptyDataGivesHeadersWithoutDetails()
    {
        fixture::Rows rows;
        Report report(tableDesign());
        report.setFormula(1, "City Clinic");
        report.setReportTitle("Stock");
        report.setDataSource(rows.make("GroupTitle TEXT, ProductTitle TEXT, Quantity REAL"));
        const report::Document document = report.render();
        QCOMPARE(document.pageCount(), 1);
        // The grand total of nothing still prints, as 0.
        QCOMPARE(document.lines(), (QStringList{"City Clinic", "Stock", "T=0.00", "Page 1 of 1"}));
    }

    // Rendering must not depend on setDataSource() having been called: one page comes out, as for
    // a table without rows.
    void unboundReportRendersLikeAnEmptyOne()
    {
        Report report(tableDesign());
        QCOMPARE(report.render().pageCount(), 1);
    }

    // 120 details of 6 mm need 720 mm, and a sheet is 297 mm high, so there must be at least three
    // pages whatever the margins and headers take.
    void longDataRunsOverPagesWithHeadersOnEach()
    {
        fixture::Rows rows;
        QList<QVariantList> data;
        for (int i = 0; i < 120; ++i)
            data << QVariantList{"G", QStringLiteral("P%1").arg(i), 1};
        Report report(tableDesign());
        report.setFormula(1, "City Clinic");
        report.setDataSource(rows.make("GroupTitle TEXT, ProductTitle TEXT, Quantity REAL", data));
        const report::Document document = report.render();
        QVERIFY(document.pageCount() > 2);
        for (int page = 0; page < document.pageCount(); ++page) {
            const QStringList lines = document.pages[page].lines();
            QCOMPARE(lines.first(), QStringLiteral("City Clinic"));
            QCOMPARE(lines.last(),
                     QStringLiteral("Page %1 of %2").arg(page + 1).arg(document.pageCount()));
            // Nothing may be placed beyond the lower edge of the paper, where it would be lost in
            // print.
            for (const report::Item& item : document.pages[page].items)
                QVERIFY(item.rect.bottom() <= document.pageSize.height());
        }
        // Every row shows once, with none lost or repeated at a page break. The pattern wants
        // digits right after the P, so "Page 1 of 3" is not counted.
        QCOMPARE(document.lines().filter(QRegularExpression("^P\\d+$")).size(), 120);
    }

    // The sub-report is laid out anew for each voucher with just the rows of the same VoucherID.
    // V-11 has no rows and adds nothing, as hideWhenEmpty() drops an empty sub-report.
    void subreportsShowOnlyTheirLinkedRows()
    {
        auto design = std::make_shared<Design>("h");
        design->detail().field({0, 0, 50, 6}, "VoucherNo");
        // detail() gives the same section as the line before, so the sub-report joins the voucher
        // number's band. Its place is only 1 mm high and grows with its rows.
        design->detail()
            .setHeight(1)
            .subreport({10, 0, 100, 1}, "rpt_Lines.rpt")
            .linkOn("VoucherID");
        Design& sub = design->subreport("rpt_Lines.rpt");
        sub.detail().field({0, 0, 80, 5}, "ProductTitle");
        sub.hideWhenEmpty();

        fixture::Rows rows;
        Report report(design);
        report.setDataSource(
            rows.make("VoucherID INTEGER, VoucherNo TEXT", {{7, "V-7"}, {9, "V-9"}, {11, "V-11"}}));
        // The name is found whatever its case. The rows of voucher 9 stand on both sides of the
        // one of voucher 7, so the link has to pick rows by value and cannot just read on.
        report.openSubreport("RPT_LINES.RPT")
            .setDataSource(rows.make("ProductTitle TEXT, VoucherID INTEGER",
                                     {{"Brufen", 9}, {"Panadol", 7}, {"Augmentin", 9}}));
        const QStringList lines = report.render().lines();
        QCOMPARE(lines, (QStringList{"V-7", "Panadol", "V-9", "Brufen", "Augmentin", "V-11"}));
    }

    // "After" is designed at 1 mm, right under a sub-report place 1 mm high. With no rows that
    // place shrinks to nothing and "After" moves up to 0; with two rows of 5 mm it moves down to
    // 10.
    void growingElementsPushDownWhatLiesBelow_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<qreal>("afterTopMm");
        QTest::newRow("empty sub-report takes no room") << 0 << 0.0;
        QTest::newRow("two lines push down") << 2 << 10.0;
    }
    void growingElementsPushDownWhatLiesBelow()
    {
        QFETCH(int, lines);
        QFETCH(qreal, afterTopMm);
        auto design = std::make_shared<Design>("g");
        // Without margins an item's position on the paper is its position in the section.
        design->margins(0, 0, 0, 0);
        auto& body = design->reportHeader().setHeight(6);
        body.subreport({0, 0, 100, 1}, "rpt_Sub.rpt");
        body.text({0, 1, 100, 5}, "After");
        body.text({120, 1, 50, 5}, "Beside"); // another column: stays where it is
        Design& sub = design->subreport("rpt_Sub.rpt");
        sub.hideWhenEmpty();
        sub.detail().setHeight(5).field({0, 0, 100, 5}, "Line");
        fixture::Rows rows;
        Report report(design);
        QList<QVariantList> values;
        for (int i = 0; i < lines; ++i)
            values << QVariantList{QStringLiteral("L%1").arg(i)};
        report.openSubreport("rpt_Sub.rpt").setDataSource(rows.make("Line TEXT", values));
        // The page is copied, so its items can be read after the document that render() returned
        // is gone.
        const report::Page page = report.render().pages[0];
        for (const report::Item& item : page.items) {
            // Compared in whole millimetres, so rounding in the units does not matter.
            if (item.text == "After")
                QCOMPARE(qRound(item.rect.top() / report::kUnitsPerMm), qRound(afterTopMm));
            if (item.text == "Beside")
                QCOMPARE(qRound(item.rect.top() / report::kUnitsPerMm), 1);
        }
    }

    // A wrong name raises an error when the sub-report is opened, before any layout.
    void unknownSubreportIsRefused()
    {
        Report report(tableDesign());
        QVERIFY_THROWS_EXCEPTION(report::Error, report.openSubreport("rpt_None.rpt"));
    }

    // The text has to stay in reading order, with only the item's flags telling the drawing code
    // about direction and side.
    void urduRunsRightToLeftInAnArabicScriptFont()
    {
        auto design = std::make_shared<Design>("u");
        design->reportHeader().formula({0, 0, 100, 8}, 3).urdu();
        Report report(design);
        const QString heading = QString::fromUtf8("ہدايات برائے مريض");
        report.setFormula(3, heading);
        const report::Document document = report.render();
        const report::Item& item = document.pages[0].items[0];
        QCOMPARE(item.text, heading);
        QVERIFY(item.rightToLeft);
        QVERIFY(item.flags & Qt::AlignRight);
        const QString family = QFontInfo(item.font).family();
        // Asks whether the chosen font has the heading's first letter, and does not insist on a
        // family name, since the fonts differ from machine to machine.
        QVERIFY2(QFontMetricsF(item.font).inFont(heading.at(0)), qPrintable(family));
    }

    void topMarginInTwipsMovesThePage()
    {
        auto design = std::make_shared<Design>("m");
        design->reportHeader().text({0, 0, 50, 6}, "Top");
        Report report(design);
        report.setTopMargin(1440);
        // 1440 twips are one inch, and an inch is 720 units, so one unit is two twips.
        QCOMPARE(report.render().pages[0].items[0].rect.top(), 720.0);
        // Zero means no margin of one's own: the design's 12 mm apply, about 340 units. Taken as a
        // real margin it would put the text on the paper's edge.
        report.setTopMargin(0);
        QVERIFY(qAbs(report.render().pages[0].items[0].rect.top() - 12 * report::kUnitsPerMm) <
                0.01);
    }

    // The picture must be fitted into its place without stretching, so a picture twice as wide as
    // high stays that way on the page.
    void picturesComeFromImageBytes()
    {
        auto design = std::make_shared<Design>("p");
        design->reportHeader().picture({0, 0, 40, 40}, "HeaderImage");
        fixture::Rows rows;
        Report report(design);
        report.setDataSource(
            rows.make("HeaderImage BLOB", {{testpictures::plainPicture(40, 20, Qt::red)}}));
        const report::Document document = report.render(); // the item lives as long as it
        const report::Item& item = document.pages[0].items[0];
        QCOMPARE(item.kind, report::Item::Kind::Picture);
        // 40 x 20 keeps its shape in a 40 mm square.
        QVERIFY(qAbs(item.rect.width() - 2 * item.rect.height()) < 0.5);
    }

    void writesPdfAndPageImages()
    {
        fixture::Rows rows;
        Report report(tableDesign());
        report.setDataSource(
            rows.make("GroupTitle TEXT, ProductTitle TEXT, Quantity REAL", {{"G", "Panadol", 1}}));
        QTemporaryDir dir;
        const QString path = dir.filePath("r.pdf");
        QVERIFY(report.writePdf(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Every PDF file starts with these five bytes. The text inside is read back only where
        // pdftotext is installed.
        QVERIFY(file.read(5) == "%PDF-");
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (!pdftotext.isEmpty()) {
            QProcess process;
            process.start(pdftotext, {path, "-"});
            QVERIFY(process.waitForFinished());
            QVERIFY(process.readAllStandardOutput().contains("Panadol"));
        }
        const QImage image = report.render().pageImage(0, 60);
        // An A4 sheet at 60 dpi is 496.06 by 701.57 pixels. Rounding up to 497 by 702 keeps the
        // last part of a pixel inside the picture.
        QCOMPARE(image.size(), QSize(qCeil(210 / 25.4 * 60), qCeil(297 / 25.4 * 60)));
    }

    // One row for each kind of change that has to make a finished layout out of date.
    void aChangeLaysTheReportOutAgain_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("formula") << "formula";
        QTest::newRow("title") << "title";
        QTest::newRow("data") << "data";
        QTest::newRow("sub-report data") << "sub";
    }
    // A layout is kept and shown again until something changes, so a setter that forgot to drop it
    // would go on showing "Before". The sub-report is the hard case: the change is made on another
    // report than the one rendered.
    void aChangeLaysTheReportOutAgain()
    {
        QFETCH(QString, change);
        auto design = std::make_shared<Design>("c");
        design->reportHeader().formula({0, 0, 50, 6}, 1);
        design->reportHeader().title({60, 0, 50, 6});
        design->detail().field({0, 0, 50, 6}, "Name");
        design->reportFooter().subreport({0, 0, 100, 1}, "rpt_Sub.rpt");
        design->subreport("rpt_Sub.rpt").detail().field({0, 0, 50, 6}, "Name");
        fixture::Rows rows;
        Report report(design);
        report.setFormula(1, "Before");
        report.setReportTitle("Before title");
        report.setDataSource(rows.make("Name TEXT", {{"Before row"}}));
        report.openSubreport("rpt_Sub.rpt").setDataSource(rows.make("Name TEXT", {{"Before sub"}}));
        const QStringList before = report.render().lines();
        QCOMPARE(report.render().lines(), before); // laid out once, shown again
        if (change == "formula")
            report.setFormula(1, "After");
        else if (change == "title")
            report.setReportTitle("After");
        else if (change == "data")
            report.setDataSource(rows.make("Name TEXT", {{"After"}}));
        else
            report.openSubreport("rpt_Sub.rpt").setDataSource(rows.make("Name TEXT", {{"After"}}));
        QVERIFY2(report.render().lines().contains("After"),
                 qPrintable(report.render().lines().join('|')));
    }

    // A text in a place 30 mm wide and 6 mm high, at 10 points.
    void textThatDoesNotFitShrinksWrapsOrIsListed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("grow");
        QTest::addColumn<bool>("smaller");
        QTest::addColumn<bool>("taller");
        QTest::addColumn<bool>("clipped");
        QTest::newRow("fits") << "Panadol" << false << false << false << false;
        QTest::newRow("a little too long shrinks")
            << "Paracetamol Suspension" << false << true << false << false;
        // The text is made as small as is allowed, still does not fit, and is cut. Only then does
        // it go on the document's list of clipped fields.
        QTest::newRow("far too long is cut and listed")
            << "Paracetamol Suspension 120mg/5ml for children, twice a day after meals" << false
            << true << false << true;
        QTest::newRow("may grow: wraps at its size")
            << "Paracetamol Suspension 120mg/5ml for children, twice a day after meals" << true
            << false << true << false;
        // Wrapping needs a space to break at. A single word has none, so it is made smaller even
        // where growing is allowed, and its one line needs no more height.
        QTest::newRow("may grow: a word wider than the place shrinks")
            << "Paracetamolsuspension" << true << true << false << false;
    }
    void textThatDoesNotFitShrinksWrapsOrIsListed()
    {
        QFETCH(QString, text);
        QFETCH(bool, grow);
        QFETCH(bool, smaller);
        QFETCH(bool, taller);
        QFETCH(bool, clipped);
        auto design = std::make_shared<Design>("rpt_Fit");
        report::Element& element = design->detail().setHeight(6).field({0, 0, 30, 6}, "Remarks");
        element.size(10);
        if (grow)
            element.grow();
        // Stands directly under the field, so it shows whether a field that grows takes the rest
        // of the section with it.
        design->detail().text({0, 6, 30, 5}, "Below");
        fixture::Rows rows;
        Report report(design);
        report.setDataSource(rows.make("Remarks TEXT", {{text}}));
        const report::Document document = report.render();
        const report::Item* shown = nullptr;
        const report::Item* below = nullptr;
        for (const report::Item& item : document.pages[0].items) {
            // An item keeps its full text even when it is drawn cut, so it is found by the whole
            // string. The pointers lead into the document, which has to stay alive as long as they
            // are used.
            if (item.text == text)
                shown = &item;
            if (item.text == "Below")
                below = &item;
        }
        QVERIFY(shown && below);
        // Font sizes are in the same units as places: 10 points are 100 units, so anything below
        // that was made smaller.
        QCOMPARE(shown->font.pixelSize() < 100, smaller);
        // However long the text, it never goes below the smallest size allowed; from there on it
        // is cut.
        QVERIFY(shown->font.pixelSize() >= qRound(report::kSmallestPoints * 10));
        // 6 mm are about 170 units; the extra 1 keeps rounding from counting as growth.
        QCOMPARE(shown->rect.height() > 6 * report::kUnitsPerMm + 1, taller);
        // What grows pushes the next line down.
        QVERIFY(below->rect.top() >= shown->rect.bottom() - 1);
        if (!clipped) {
            QVERIFY(document.clipped.isEmpty());
            return;
        }
        QCOMPARE(document.clipped.size(), 1);
        const report::ClippedField& cut = document.clipped.first();
        QCOMPARE(cut.design, QStringLiteral("rpt_Fit"));
        QCOMPARE(cut.section, QStringLiteral("Details"));
        QCOMPARE(cut.field, QStringLiteral("Remarks"));
        QCOMPARE(cut.text, text);
        // Pages are numbered from 1 here, while document.pages starts at 0.
        QCOMPARE(cut.page, 1);
    }

    // Each entry has to lead to the place in the design. A formula has no column and goes by its
    // number, a group header carries its level, and a field in a sub-report is listed under the
    // sub-report's design, not the main one's.
    void clippedFieldsNameTheirSectionAndSubreport()
    {
        auto design = std::make_shared<Design>("rpt_Main");
        design->pageHeader().formula({0, 0, 10, 6}, 1);
        design->group("G").header().field({0, 0, 10, 6}, "G");
        design->detail().setHeight(1).subreport({0, 0, 100, 1}, "rpt_Sub.rpt");
        design->subreport("rpt_Sub.rpt").detail().field({0, 0, 10, 6}, "Line");
        const QString tooLong = "A text far too long for a place of ten millimetres";
        fixture::Rows rows;
        Report report(design);
        report.setFormula(1, tooLong);
        report.setDataSource(rows.make("G TEXT", {{tooLong}}));
        report.openSubreport("rpt_Sub.rpt").setDataSource(rows.make("Line TEXT", {{tooLong}}));
        QStringList where;
        for (const report::ClippedField& cut : report.render().clipped)
            where << QStringList{cut.design, cut.section, cut.field}.join('/');
        QCOMPARE(where, (QStringList{"rpt_Main/Page Header/Formula 1", "rpt_Main/Group Header 1/G",
                                     "rpt_Sub.rpt/Details/Line"}));
    }

    // Groups of a header and `lines` details, 6 mm each, on pages of 45 such bands (and half
    // a band to spare): without
    // keeping the header with its first line some header would end a page.
    void groupHeaderKeepsWithItsFirstLine_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("three lines a group") << 3;
        QTest::newRow("one line a group") << 1;
    }
    void groupHeaderKeepsWithItsFirstLine()
    {
        QFETCH(int, lines);
        auto design = std::make_shared<Design>("k");
        // The bottom margin comes to 14 mm and leaves a body of 273 mm: 45 bands of 6 mm and 3 mm
        // to spare. A group of three lines takes 4 bands, so 11 groups fill 44 and the twelfth
        // header would be the 45th. Groups of one line take 2 bands, and the 23rd header would end
        // the page.
        design->margins(10, 10, 10, 297 - 10 - 45 * 6 - 3);
        design->group("Voucher").header().setHeight(6).field({0, 0, 50, 6}, "Voucher");
        design->detail().setHeight(6).field({0, 0, 50, 6}, "Line");
        QList<QVariantList> data;
        for (int v = 0; v < 40; ++v)
            for (int l = 0; l < lines; ++l)
                data << QVariantList{QStringLiteral("V-%1").arg(v),
                                     QStringLiteral("line %1").arg(l)};
        fixture::Rows rows;
        Report report(design);
        report.setDataSource(rows.make("Voucher TEXT, Line TEXT", data));
        const report::Document document = report.render();
        QVERIFY(document.pageCount() > 1);
        for (int page = 0; page < document.pageCount(); ++page) {
            const QString last = document.pages[page].lines().last();
            // Page headers and footers are empty here, so the last line of a page is the last band
            // on it; one starting with "V-" is a header parted from its lines.
            QVERIFY2(!last.startsWith("V-"),
                     qPrintable(QStringLiteral("page %1 ends with %2").arg(page + 1).arg(last)));
        }
        // Moving a header to the next page must neither drop nor repeat a detail.
        QCOMPARE(document.lines().filter(QRegularExpression("^line")).size(), 40 * lines);
    }

    // The side follows the script only where the design leaves it open. A design that says left
    // keeps the text on the left, though still in the Urdu face and running right to left.
    void arabicScriptTextTakesTheUrduFaceAndTheRightEdge_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("designSaysLeft");
        QTest::addColumn<bool>("urdu");
        QTest::addColumn<int>("side");
        QTest::newRow("urdu") << QString::fromUtf8("پیناڈول") << false << true
                              << int(Qt::AlignRight);
        QTest::newRow("urdu, design says left")
            << QString::fromUtf8("پیناڈول") << true << true << int(Qt::AlignLeft);
        QTest::newRow("english") << "Panadol" << false << false << int(Qt::AlignLeft);
    }
    void arabicScriptTextTakesTheUrduFaceAndTheRightEdge()
    {
        QFETCH(QString, text);
        QFETCH(bool, designSaysLeft);
        QFETCH(bool, urdu);
        QFETCH(int, side);
        auto design = std::make_shared<Design>("a");
        report::Element& element = design->detail().field({0, 0, 60, 8}, "Title");
        // Called only for that case: leaving the alignment unset is not the same as setting it to
        // left.
        if (designSaysLeft)
            element.left();
        fixture::Rows rows;
        Report report(design);
        report.setDataSource(rows.make("Title TEXT", {{text}}));
        const report::Item item = report.render().pages[0].items[0];
        QCOMPARE(item.rightToLeft, urdu);
        // The flags may hold vertical alignment and wrapping too; the mask leaves just the side.
        QCOMPARE(int(item.flags & Qt::AlignHorizontal_Mask), side);
        // QFontInfo names the font really used, not the one asked for, so this also needs Noto
        // Nastaliq Urdu to be installed.
        QCOMPARE(QFontInfo(item.font).family() == QLatin1String("Noto Nastaliq Urdu"), urdu);
    }

    // Nastaliq letters reach far above and below their line, so lines spaced as for a Latin face
    // would run into each other or be cut.
    void nastaliqLinesGetTheirFullHeight()
    {
        auto design = std::make_shared<Design>("n");
        design->detail().setHeight(5).field({0, 0, 40, 5}, "Note").grow();
        design->detail().text({0, 5, 40, 5}, "Below");
        const QString note =
            QString::fromUtf8("دن میں تین بار کھانے کے بعد ایک گولی لیں اور پانی زیادہ پئیں");
        fixture::Rows rows;
        Report report(design);
        report.setDataSource(rows.make("Note TEXT", {{note}}));
        const report::Document document = report.render();
        const report::Item& item = document.pages[0].items[0];
        QCOMPARE(item.text, note);
        const QFontMetricsF metrics(item.font);
        // Counts the lines by wrapping the note to the item's width in a space with practically no
        // lower limit, and dividing the height by the line spacing.
        const int lineCount = qRound(
            metrics.boundingRect(QRectF(0, 0, item.rect.width(), 1e6), Qt::TextWordWrap, note)
                .height() /
            metrics.lineSpacing());
        // With a single line the checks below would say nothing about wrapping.
        QVERIFY(lineCount >= 2);
        // Every wrapped line has the whole height of the Nastaliq face, and the next text
        // starts below the last of them.
        QVERIFY(item.rect.height() >= lineCount * metrics.height());
        QVERIFY(document.pages[0].items[1].rect.top() >= item.rect.bottom() - 1);
        QVERIFY(document.clipped.isEmpty());
    }

    // Text drawn as shapes alone would look right but could not be searched or copied, so the
    // words are read back from the file.
    void urduWordsCanBeFoundInThePdf()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        auto design = std::make_shared<Design>("u");
        design->reportHeader().setHeight(14).formula({0, 0, 180, 14}, 3).urdu().size(14);
        design->detail().field({0, 0, 80, 8}, "Title");
        const QString heading = QString::fromUtf8("ہدایات برائے مریض");
        const QString line = QString::fromUtf8("پانی زیادہ پئیں");
        fixture::Rows rows;
        Report report(design);
        report.setFormula(3, heading);
        report.setDataSource(rows.make("Title TEXT", {{line}}));
        QTemporaryDir dir;
        const QString path = dir.filePath("u.pdf");
        QVERIFY(report.writePdf(path));
        QProcess process;
        process.start(pdftotext, {path, "-"});
        QVERIFY(process.waitForFinished());
        // pdftotext puts direction marks around text that runs right to left. Splitting at them as
        // well as at spaces leaves the bare words.
        const QStringList words =
            QString::fromUtf8(process.readAllStandardOutput())
                .split(QRegularExpression("[\\s\\x{200e}\\x{200f}\\x{202a}-\\x{202e}]+"),
                       Qt::SkipEmptyParts);
        // Each word is looked up by itself, so the order in which the tool gives the words does
        // not matter.
        for (const QString& word : (heading + ' ' + line).split(' '))
            QVERIFY2(words.contains(word), qPrintable(word + " not in: " + words.join('|')));
    }

    // Rows read a slice at a time give the same pages as rows held whole, whatever the
    // slices: running sums and group totals across slices, page breaks of rows that grow or
    // run over a page, page numbers counted before the first page is handed over. The
    // document never holds more than the page being handed over.
    void streamedPagesEqualKeptPages_data()
    {
        // Slices of 1 put a break after every row. Slices of 7 do not divide the groups of 50, so
        // groups change inside a slice. 1000 takes all 150 rows at one reading.
        QTest::addColumn<QString>("design");
        QTest::addColumn<int>("slice");
        for (const char* design : {"table", "growing"})
            for (int slice : {1, 7, 1000})
                QTest::newRow(qPrintable(QStringLiteral("%1, slices of %2").arg(design).arg(slice)))
                    << QString(design) << slice;
    }
    void streamedPagesEqualKeptPages()
    {
        QFETCH(QString, design);
        QFETCH(int, slice);
        fixture::Rows rows;
        Report report(design == "table" ? tableDesign() : growingDesign());
        report.setFormula(1, "City Clinic");
        // slices() reads the table made last, so the rows bound here and the rows streamed below
        // are the same ones.
        report.setDataSource(longRows(rows));
        const report::Document& kept = report.document();
        QVERIFY(kept.pageCount() > 3);

        // The first of two passes over the rows. Each pass opens a reader of its own, since a
        // reader only moves forward and a used one would start behind the last row.
        const int count = report::countPages(report, rows.slices(slice)());
        QCOMPARE(count, kept.pageCount());
        QVector<report::Page> streamed;
        int heldAtMost = 0;
        // The count goes in beforehand because "Page 1 of N" is laid out with the first page, when
        // the later ones are still unread.
        report::Layout layout(
            report, rows.slices(slice)(),
            [&](const report::Document& document, int page) {
                heldAtMost = qMax(heldAtMost, document.pageCount());
                // The page is copied here because the layout does not hold on to it after the
                // call.
                streamed << document.pages[page];
            },
            count);
        // The last page is complete only when no more rows can come, so it is compared only after
        // this call.
        layout.finish();
        QCOMPARE(heldAtMost, 1);
        QCOMPARE(streamed.size(), kept.pageCount());
        // Places, sizes, flags, colours, texts and fonts all have to agree, not just the words on
        // the page.
        for (int page = 0; page < kept.pageCount(); ++page)
            QCOMPARE(drawn(streamed[page]), drawn(kept.pages[page]));
    }

    // The streamed file is drawn on a thread of its own while the next pages are laid out:
    // every page, the last and a lone empty one among them, in its own fonts, Urdu too.
    void streamedPdfReadsAsTheKeptPdf_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("shows");
        QTest::newRow("rows over many pages") << "long"
                                              << "T=337.50";
        QTest::newRow("no row at all") << "none"
                                       << "City Clinic";
        // 120 rows of quantity 2 make the 240.00.
        QTest::newRow("Urdu remarks") << "urdu"
                                      << "T=240.00";
    }
    void streamedPdfReadsAsTheKeptPdf()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        QFETCH(QString, rows);
        QFETCH(QString, shows);
        fixture::Rows data;
        Report report(growingDesign());
        report.setFormula(1, "City Clinic");
        if (rows == "long") {
            report.setDataSource(longRows(data));
        } else {
            const QString remark = QString::fromUtf8("پانی زیادہ پئیں");
            QList<QVariantList> urdu;
            // For "none" the condition is false from the start. The table is then made without
            // rows, and the streamed file must still have its one page.
            for (int i = 0; rows == "urdu" && i < 120; ++i)
                urdu << QVariantList{QStringLiteral("Group %1").arg(i / 40),
                                     QStringLiteral("P%1").arg(i), 2,
                                     QStringList(i % 4 + 1, remark).join(' ')};
            report.setDataSource(
                data.make("GroupTitle TEXT, ProductTitle TEXT, Quantity REAL, Remarks TEXT", urdu));
        }
        QTemporaryDir dir;
        QVERIFY(report.writePdf(dir.filePath("kept.pdf")));
        // The report still has its rows bound from before; this call takes its rows from the
        // stream, 7 at a time, from the table made last.
        QVERIFY(report.writePdf(dir.filePath("streamed.pdf"), data.slices(7)));
        const QByteArray text = pdfText(dir.filePath("streamed.pdf"));
        QVERIFY2(text.contains(shows.toUtf8()), text.constData());
        // Both marks are filled with the page count, which is the footer of the last page. Finding
        // it shows that the last page was written and that the total was right.
        QVERIFY(text.contains(
            QStringLiteral("Page %1 of %1").arg(report.document().pageCount()).toUtf8()));
        QCOMPARE(text, pdfText(dir.filePath("kept.pdf")));
    }

    // A query that fails part of the way shows its error; the file is written only whole, so
    // no half-written file is left and an earlier file of that name stays as it was.
    void aFailingStreamShowsItsErrorAndLeavesNoFile_data()
    {
        QTest::addColumn<int>("failingReading"); // 1: while pages are counted; 2: written
        QTest::addColumn<bool>("earlierFile");
        QTest::newRow("while counting") << 1 << false;
        QTest::newRow("while writing") << 2 << false;
        QTest::newRow("while writing over an earlier file") << 2 << true;
    }
    void aFailingStreamShowsItsErrorAndLeavesNoFile()
    {
        QFETCH(int, failingReading);
        QFETCH(bool, earlierFile);
        fixture::Rows rows;
        Report report(tableDesign());
        // Makes the table only. The rows are not bound to the report, so all it shows has to come
        // through the stream.
        longRows(rows);
        const report::RowStream good = rows.slices(10);
        const db::Connection connection = rows.connection();
        int readings = 0;
        // Counts how often the stream is opened. writePdf() opens it once to count the pages and
        // once to write them, so the number of the opening says which pass is to fail.
        const report::RowStream failing = [&]() -> report::RowReader {
            const bool fails = ++readings == failingReading;
            // A good reader is opened for each pass, so both start at the first row. In the
            // failing pass two slices, 20 rows, go through and the third query names a table that
            // does not exist.
            return [reader = good(), fails, connection, slices = 0]() mutable {
                if (fails && ++slices == 3)
                    return connection.execute("SELECT * FROM no_such_table");
                return reader();
            };
        };
        ui::Message shown;
        ui::setMessageHandler([&](const ui::Message& message) {
            shown = message;
            return ui::Answer::Ok;
        });
        QTemporaryDir dir;
        const QString path = dir.filePath("r.pdf");
        if (earlierFile) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("earlier");
        }

        QVERIFY(!report.writePdf(path, failing));
        // After the failure the stream is not opened again: an error while counting means that
        // writing never starts.
        QCOMPARE(readings, failingReading);
        QCOMPARE(shown.title, QStringLiteral("Error occured"));
        QCOMPARE(shown.icon, ui::Icon::Critical);
        QVERIFY2(shown.text.contains("no_such_table"), qPrintable(shown.text));
        // Hidden files are listed too, so a temporary file left beside the target would be found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 earlierFile ? QStringList{"r.pdf"} : QStringList{});
        // An earlier file must still have its old bytes, which shows that it was not opened for
        // writing before the new one was complete.
        if (earlierFile) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("earlier"));
        }
    }

    // A packed page keeps what it packs to, not the room set aside while packing it: a long
    // report's pages would otherwise take about as much as their items written out.
    void packedPagesKeepNoSpareRoom()
    {
        report::Page page;
        for (int i = 0; i < 400; ++i) {
            report::Item item;
            item.rect = QRectF(0, i * 10, 100, 10);
            item.text = QStringLiteral("Patient %1, Near General Hospital").arg(i);
            page.items << item;
        }
        report::PackedPages packed;
        const int pages = 20;
        for (int i = 0; i < pages; ++i)
            packed.add(page);
        // A page taken from the middle has to come back as it went in; the small size would be
        // worth nothing otherwise.
        QCOMPARE(packed.page(7).lines(), page.lines());
        // Written out, each item takes about a hundred bytes.
        const qsizetype perPage = packed.keptBytes() / pages;
        // The limit is 400 * 100 / 4 = 10000 bytes a page, or 25 an item, a quarter of the size
        // written out.
        QVERIFY2(perPage < 400 * 100 / 4, qPrintable(QString::number(perPage)));
    }

    // The font a page is drawn with on the drawing thread is equal to the laid-out font but
    // shares none of its data, whatever the font was made with.
    void drawingFontIsItsOwn_data()
    {
        // Covers both ways to size a font, in points and in pixels, since a QFont keeps one and
        // leaves the other unset, and a copy made by hand could easily carry over the wrong one.
        QTest::addColumn<QFont>("font");
        QFont points(report::latinFamilies().value(0));
        points.setPointSizeF(9.5);
        QTest::newRow("point size") << points;
        QFont pixels(report::latinFamilies().value(0));
        pixels.setPixelSize(14);
        QTest::newRow("pixel size") << pixels;
        // A plain QFont copy shares its data until it is changed; the setters below part it from
        // the first font.
        QFont styled = points;
        styled.setBold(true);
        styled.setItalic(true);
        styled.setUnderline(true);
        QTest::newRow("bold italic underlined") << styled;
        QFont unkerned = pixels;
        unkerned.setKerning(false);
        QTest::newRow("without kerning") << unkerned;
        QFont urdu(report::urduFamilies().value(0));
        urdu.setPointSize(14);
        QTest::newRow("Urdu") << urdu;
        QTest::newRow("the shared no-text font") << report::noFont();
    }
    void drawingFontIsItsOwn()
    {
        QFETCH(QFont, font);
        const QFont own = report::fontOfItsOwn(font);
        // isCopyOf() is true for fonts that share their data. An ordinary copy would pass every
        // check below and fail only here.
        QVERIFY(!own.isCopyOf(font));
        QCOMPARE(own, font);
        QCOMPARE(own.kerning(), font.kerning());
        // Equal requests are not enough: the font Qt picks for them must be the same too, or the
        // drawn letters would not fit the places worked out in the layout.
        QCOMPARE(QFontInfo(own).family(), QFontInfo(font).family());
        QCOMPARE(QFontInfo(own).pixelSize(), QFontInfo(font).pixelSize());
    }

    // No print handler is set here, so printOut() goes on to look for the printer itself. The
    // failure is told by the return value and by a message that names the printer.
    void printOutReportsAMissingPrinter()
    {
        ui::Message shown;
        ui::setMessageHandler([&](const ui::Message& message) {
            shown = message;
            return ui::Answer::Ok;
        });
        report::setPrinterName("No Such Printer 42");
        Report report(tableDesign());
        QVERIFY(!report.printOut());
        QCOMPARE(shown.title, QStringLiteral("Error occured"));
        QCOMPARE(shown.icon, ui::Icon::Critical);
        QVERIFY(shown.text.contains("No Such Printer 42"));
    }

    // The handler gets the very report that was printed, not a copy, together with the name set by
    // setPrinterName(), and its answer becomes the result of printOut().
    void printOutGoesToTheChosenPrinter()
    {
        QString printer;
        const Report* printed = nullptr;
        report::setPrintHandler([&](const Report& r, const QString& name) {
            printed = &r;
            printer = name;
            return true;
        });
        report::setPrinterName("Front Desk");
        Report report(tableDesign());
        QVERIFY(report.printOut());
        QCOMPARE(printed, &report);
        QCOMPARE(printer, QStringLiteral("Front Desk"));
    }
};

// Makes the application object that fonts, pictures and PDF writing need before any slot runs. The
// include below brings in the generated code for the class with Q_OBJECT defined in this source
// file.
QTEST_MAIN(TestReportRuntime)
#include "tst_report_runtime.moc"
