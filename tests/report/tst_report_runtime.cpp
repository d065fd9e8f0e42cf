#include "fixture.h"
#include "platform/report/report.h"
#include "platform/ui/messagebox.h"
#include "support/pictures.h"

#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using report::Design;
using report::Report;

namespace {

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
    footer.sum({100, 0, 30, 6}, QStringLiteral("Quantity"), 1).prefix(QStringLiteral("G="));
    footer.count({140, 0, 30, 6}, 1).prefix(QStringLiteral("N="));
    auto& detail = design->detail();
    detail.field({0, 0, 100, 6}, QStringLiteral("ProductTitle"));
    detail.field({100, 0, 30, 6}, QStringLiteral("Quantity")).number(2);
    detail
        .calc({140, 0, 30, 6},
              [](const report::Context& c) { return c.sum(QStringLiteral("Quantity")); })
        .number(2)
        .prefix(QStringLiteral("R="));
    design->reportFooter().sum({100, 0, 30, 6}, QStringLiteral("Quantity")).prefix("T=");
    design->pageFooter().pageNumber({0, 0, 186, 6}).center();
    return design;
}

} // namespace

class TestReportRuntime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        ui::setMessageHandler(nullptr);
        report::setPrintHandler(nullptr);
        report::setPrinterName({});
    }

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

    void formulas_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << QVariant("City Clinic") << "City Clinic";
        QTest::newRow("number") << QVariant(3.0) << "3";
        QTest::newRow("true") << QVariant(true) << "Yes";
        QTest::newRow("false") << QVariant(false) << "No";
    }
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

    void formulaPositionsStartAtOne()
    {
        Report report(tableDesign());
        QVERIFY_THROWS_EXCEPTION(report::Error, report.setFormula(0, "x"));
    }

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
        QVERIFY(!lines.contains("syrups"));
        QVERIFY(lines.contains("G=3.00"));
        QVERIFY(lines.contains("N=2"));
        QVERIFY(lines.contains("G=4.00"));
        QVERIFY(lines.contains("N=1"));
        QVERIFY(lines.contains("R=3.00"));
        QVERIFY(lines.contains("R=7.00"));
        QVERIFY(lines.contains("T=7.00"));
        QVERIFY(lines.indexOf("G=3.00") < lines.indexOf("Tablets"));
    }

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

    void unboundReportRendersLikeAnEmptyOne()
    {
        Report report(tableDesign());
        QCOMPARE(report.render().pageCount(), 1);
    }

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
            for (const report::Item& item : document.pages[page].items)
                QVERIFY(item.rect.bottom() <= document.pageSize.height());
        }
        QCOMPARE(document.lines().filter(QRegularExpression("^P\\d+$")).size(), 120);
    }

    void subreportsShowOnlyTheirLinkedRows()
    {
        auto design = std::make_shared<Design>("h");
        design->detail().field({0, 0, 50, 6}, "VoucherNo");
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
        report.openSubreport("RPT_LINES.RPT")
            .setDataSource(rows.make("ProductTitle TEXT, VoucherID INTEGER",
                                     {{"Brufen", 9}, {"Panadol", 7}, {"Augmentin", 9}}));
        const QStringList lines = report.render().lines();
        QCOMPARE(lines, (QStringList{"V-7", "Panadol", "V-9", "Brufen", "Augmentin", "V-11"}));
    }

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
        const report::Page page = report.render().pages[0];
        for (const report::Item& item : page.items) {
            if (item.text == "After")
                QCOMPARE(qRound(item.rect.top() / report::kUnitsPerMm), qRound(afterTopMm));
            if (item.text == "Beside")
                QCOMPARE(qRound(item.rect.top() / report::kUnitsPerMm), 1);
        }
    }

    void unknownSubreportIsRefused()
    {
        Report report(tableDesign());
        QVERIFY_THROWS_EXCEPTION(report::Error, report.openSubreport("rpt_None.rpt"));
    }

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
        QVERIFY2(QFontMetricsF(item.font).inFont(heading.at(0)), qPrintable(family));
    }

    void topMarginInTwipsMovesThePage()
    {
        auto design = std::make_shared<Design>("m");
        design->reportHeader().text({0, 0, 50, 6}, "Top");
        Report report(design);
        report.setTopMargin(1440);
        QCOMPARE(report.render().pages[0].items[0].rect.top(), 720.0);
        report.setTopMargin(0);
        QVERIFY(qAbs(report.render().pages[0].items[0].rect.top() - 12 * report::kUnitsPerMm) <
                0.01);
    }

    void picturesComeFromImageBytes()
    {
        auto design = std::make_shared<Design>("p");
        design->reportHeader().picture({0, 0, 40, 40}, "HeaderImage");
        fixture::Rows rows;
        Report report(design);
        report.setDataSource(
            rows.make("HeaderImage BLOB", {{testpictures::plainPicture(40, 20, Qt::red)}}));
        const report::Item& item = report.render().pages[0].items[0];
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
        QVERIFY(file.read(5) == "%PDF-");
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (!pdftotext.isEmpty()) {
            QProcess process;
            process.start(pdftotext, {path, "-"});
            QVERIFY(process.waitForFinished());
            QVERIFY(process.readAllStandardOutput().contains("Panadol"));
        }
        const QImage image = report.render().pageImage(0, 60);
        QCOMPARE(image.size(), QSize(qCeil(210 / 25.4 * 60), qCeil(297 / 25.4 * 60)));
    }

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

QTEST_MAIN(TestReportRuntime)
#include "tst_report_runtime.moc"
