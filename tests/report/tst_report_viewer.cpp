#include "core/printing/frm_reportviewer.h"
#include "core/printing/preview.h"
#include "fixture.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QtTest>

namespace {

// A report of `rows` lines, about forty to a page; each line may take a little time.
report::ReportPtr listReport(fixture::Rows& data, int rows, int msPerLine = 0)
{
    auto design = std::make_shared<report::Design>("rpt_List");
    design->pageHeader().text({0, 0, 100, 6}, "Product");
    design->detail().field({0, 0, 100, 6}, "ProductTitle");
    if (msPerLine > 0)
        design->detail().calc({100, 0, 1, 6}, [msPerLine](const report::Context&) {
            QThread::msleep(msPerLine);
            return QString();
        });
    QList<QVariantList> values;
    for (int i = 0; i < rows; ++i)
        values << QVariantList{QStringLiteral("Item %1").arg(i)};
    auto report = std::make_shared<report::Report>(design);
    report->setDataSource(data.make("ProductTitle TEXT", values));
    return report;
}

// A report whose every line shows how many lines were laid out before it: laid out a second
// time, its numbers would run on from where the first layout ended. Each line may take a
// little time, so that the whole layout is slow.
report::ReportPtr countingReport(fixture::Rows& data, int rows, int& laidOut, int msPerLine = 0)
{
    auto design = std::make_shared<report::Design>("rpt_Counting");
    design->pageHeader().text({0, 0, 100, 6}, "Counted lines");
    design->detail().calc({0, 0, 100, 6}, [&laidOut, msPerLine](const report::Context&) {
        if (msPerLine > 0)
            QThread::msleep(msPerLine);
        return QStringLiteral("line %1").arg(++laidOut);
    });
    design->pageFooter().pageNumber({0, 0, 100, 6});
    QList<QVariantList> values;
    for (int i = 0; i < rows; ++i)
        values << QVariantList{i};
    auto report = std::make_shared<report::Report>(design);
    report->setDataSource(data.make("N INTEGER", values));
    return report;
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// How far apart two pictures of a page are: the mean difference of their grey levels, 0 to
// 255. Text edges drawn by two renderers differ a little; a moved or missing line, much.
double difference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage y = b.convertToFormat(QImage::Format_Grayscale8).scaled(x.size());
    double total = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int col = 0; col < x.width(); ++col)
            total += qAbs(int(p[col]) - int(q[col]));
    }
    return total / (x.width() * x.height());
}

} // namespace

class TestReportViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { printing::setWindowPlacer(nullptr); }

    void pageMovesStayWithinTheReport()
    {
        fixture::Rows data;
        report::Viewer viewer;
        viewer.resize(800, 600);
        viewer.setReportSource(listReport(data, 100));
        viewer.viewReport();
        const int pages = viewer.pageCount();
        QVERIFY(pages >= 3);
        QCOMPARE(viewer.currentPage(), 1);
        auto* next = viewer.findChild<QToolButton*>("cmd_NextPage");
        auto* previous = viewer.findChild<QToolButton*>("cmd_PreviousPage");
        auto* last = viewer.findChild<QToolButton*>("cmd_LastPage");
        auto* first = viewer.findChild<QToolButton*>("cmd_FirstPage");
        QVERIFY(!previous->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(viewer.currentPage(), 2);
        QTest::mouseClick(last, Qt::LeftButton);
        QCOMPARE(viewer.currentPage(), pages);
        QVERIFY(!next->isEnabled());
        viewer.showNextPage();
        QCOMPARE(viewer.currentPage(), pages);
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(viewer.currentPage(), 1);
        QCOMPARE(viewer.findChild<QLabel*>("lbl_Page")->text(),
                 QStringLiteral("Page 1 of %1").arg(pages));
    }

    void firstPageShowsBeforeTheLastIsLaidOut()
    {
        fixture::Rows data;
        int laidOut = 0;
        report::Viewer viewer;
        viewer.resize(800, 600);
        viewer.show();
        auto report = countingReport(data, 400, laidOut, 2);
        viewer.setReportSource(report);
        viewer.viewReport();
        QCOMPARE(viewer.currentPage(), 1);
        QVERIFY(!viewer.isComplete());
        QVERIFY(laidOut < 400);
        QVERIFY(!viewer.findChild<QLabel*>("pic_Page")->pixmap().isNull());
        QVERIFY(viewer.findChild<QLabel*>("lbl_Page")->text().endsWith("+"));
        QTRY_VERIFY_WITH_TIMEOUT(viewer.isComplete(), 20000);
        QCOMPARE(laidOut, 400);
        const int pages = viewer.pageCount();
        QCOMPARE(pages, report->document().pageCount());
        QCOMPARE(viewer.findChild<QLabel*>("lbl_Page")->text(),
                 QStringLiteral("Page 1 of %1").arg(pages));
        QCOMPARE(laidOut, 400); // the report kept the viewer's pages
    }

    void whatNeedsEveryPageFinishesTheLayout_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("onLastPage");
        QTest::newRow("last page") << "last page" << true;
        QTest::newRow("PDF written meanwhile") << "pdf" << false;
    }
    void whatNeedsEveryPageFinishesTheLayout()
    {
        QFETCH(QString, action);
        QFETCH(bool, onLastPage);
        fixture::Rows data;
        int laidOut = 0;
        report::Viewer viewer;
        viewer.resize(800, 600);
        auto report = countingReport(data, 300, laidOut, 1);
        viewer.setReportSource(report);
        viewer.viewReport();
        QVERIFY(!viewer.isComplete());
        QTemporaryDir dir;
        if (action == "last page")
            QTest::mouseClick(viewer.findChild<QToolButton*>("cmd_LastPage"), Qt::LeftButton);
        else
            QVERIFY(report->writePdf(dir.filePath("r.pdf")));
        QVERIFY(viewer.isComplete());
        QCOMPARE(laidOut, 300);
        QVERIFY(viewer.document().lines().contains("line 300"));
        const int pages = viewer.pageCount();
        QCOMPARE(viewer.currentPage(), onLastPage ? pages : 1);
        QTRY_COMPARE(viewer.findChild<QLabel*>("lbl_Page")->text(),
                     QStringLiteral("Page %1 of %2").arg(viewer.currentPage()).arg(pages));
    }

    // The preview, the PDF file and the print are drawn from the one layout: the same numbers
    // on the same pages, and the pages look alike.
    void previewPdfAndPrintShowTheSamePages()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
        if (pdftotext.isEmpty() || pdftoppm.isEmpty())
            QSKIP("poppler-utils is not installed");
        fixture::Rows data;
        int laidOut = 0;
        report::Viewer viewer;
        viewer.resize(800, 600);
        auto report = countingReport(data, 120, laidOut);
        viewer.setReportSource(report);
        viewer.viewReport();
        QTRY_VERIFY(viewer.isComplete());
        const report::Document& shown = viewer.document();
        QVERIFY(shown.pageCount() >= 3);

        QTemporaryDir dir;
        const QString pdf = dir.filePath("report.pdf");
        QVERIFY(report->writePdf(pdf));
        const QString printed = dir.filePath("printed.pdf");
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            report->print(printer);
        }
        QCOMPARE(laidOut, 120);

        for (const QString& file : {pdf, printed}) {
            for (int page = 0; page < shown.pageCount(); ++page) {
                const QString number = QString::number(page + 1);
                QStringList words =
                    run(pdftotext, {"-layout", "-f", number, "-l", number, file, "-"})
                        .split(QRegularExpression("\\s*\\n\\s*"), Qt::SkipEmptyParts);
                for (QString& word : words)
                    word = word.simplified();
                words.removeAll(QString());
                QCOMPARE(words, shown.pages[page].lines());
            }
        }
        // The first and the last page, as pictures.
        for (int page : {1, shown.pageCount()}) {
            const QString number = QString::number(page);
            run(pdftoppm, {"-r", "40", "-gray", "-f", number, "-l", number, "-singlefile", "-png",
                           pdf, dir.filePath("page")});
            const QImage fromPdf(dir.filePath("page.png"));
            QVERIFY(!fromPdf.isNull());
            const double apart = difference(shown.pageImage(page - 1, 40), fromPdf);
            QVERIFY2(apart < 4, qPrintable(QString::number(apart)));
            const double otherPage = difference(shown.pageImage(page == 1 ? 1 : 0, 40), fromPdf);
            QVERIFY2(otherPage > apart, qPrintable(QString::number(otherPage)));
        }
    }

    // Given the shown report's rows as a stream, the export reads them from it a slice at a
    // time and leaves the preview's layout where it was; a new report forgets the stream, and
    // a stream that fails is shown and leaves no file.
    void exportWritesFromTheRowStream()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        QList<ui::Message> messages;
        ui::setMessageHandler([&](const ui::Message& m) {
            messages << m;
            return ui::Answer::Ok;
        });
        fixture::Rows data;
        report::Viewer viewer;
        viewer.resize(800, 600);
        viewer.setReportSource(listReport(data, 200, 2));
        QList<QVariantList> streamed;
        for (int i = 0; i < 200; ++i)
            streamed << QVariantList{QStringLiteral("Streamed %1").arg(i)};
        data.make("ProductTitle TEXT", streamed);
        viewer.setRowStream(data.slices(30));
        viewer.viewReport();
        QVERIFY(!viewer.isComplete());

        QTemporaryDir dir;
        const QString path = dir.filePath("export.pdf");
        QVERIFY(viewer.exportTo(path));
        QVERIFY(!viewer.isComplete());
        const QString text = run(QStandardPaths::findExecutable("pdftotext"), {path, "-"});
        QVERIFY(text.contains("Streamed 0"));
        QVERIFY(text.contains("Streamed 199"));
        QVERIFY(!text.contains("Item"));

        viewer.setReportSource(listReport(data, 50));
        viewer.viewReport();
        QVERIFY(viewer.exportTo(path));
        QVERIFY(viewer.isComplete());
        const QString whole = run(QStandardPaths::findExecutable("pdftotext"), {path, "-"});
        QVERIFY(whole.contains("Item 49"));
        QVERIFY(!whole.contains("Streamed"));
        QVERIFY(messages.isEmpty());

        viewer.setRowStream(data.slices(30));
        data.connection().execute("DROP TABLE t3");
        const QString failed = dir.filePath("failed.pdf");
        QVERIFY(!viewer.exportTo(failed));
        QVERIFY(!QFile::exists(failed));
        QCOMPARE(messages.size(), 1); // the database's error, once
        QCOMPARE(messages.last().title, QString("Error occured"));

        messages.clear();
        QVERIFY(!viewer.exportTo(dir.filePath("no such folder/report.pdf")));
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.last().text.contains("could not be written"));
        ui::setMessageHandler(nullptr);
    }

    void zoomLevels()
    {
        fixture::Rows data;
        report::Viewer viewer;
        viewer.resize(900, 700);
        viewer.show();
        viewer.setReportSource(listReport(data, 3));
        viewer.viewReport();
        auto* page = viewer.findChild<QLabel*>("pic_Page");
        viewer.setZoom(100);
        QCOMPARE(viewer.zoom(), 100);
        // A4 is 8.27 inches wide.
        QVERIFY(qAbs(page->pixmap().width() - 8.27 * viewer.logicalDpiX()) < 3);
        viewer.setZoom(report::Viewer::kPageWidth);
        const int widthFit = page->pixmap().width();
        QVERIFY(widthFit > 800 && widthFit <= 900);
        QCOMPARE(viewer.findChild<QComboBox*>("Cbo_Zoom")->currentText(),
                 QStringLiteral("Page Width"));
        viewer.setZoom(120);
        QCOMPARE(viewer.findChild<QComboBox*>("Cbo_Zoom")->currentText(), QStringLiteral("120%"));
    }

    void viewerZoom_data()
    {
        QTest::addColumn<int>("wide");
        QTest::addColumn<int>("screenTwips");
        QTest::addColumn<int>("level");
        QTest::newRow("narrow screen, prescription") << 120 << 15000 << 1;
        QTest::newRow("wide screen, prescription") << 120 << 15001 << 120;
        QTest::newRow("narrow screen, stock voucher") << 100 << 12000 << 1;
        QTest::newRow("wide screen, stock voucher") << 100 << 19200 << 100;
    }
    void viewerZoom()
    {
        QFETCH(int, wide);
        QFETCH(int, screenTwips);
        QFETCH(int, level);
        QCOMPARE(printing::ViewerZoom(wide, screenTwips), level);
    }

    void everyPreviewOpensItsOwnWindowAndEscClosesOnlyThatOne()
    {
        fixture::Rows data;
        QList<QWidget*> placed;
        printing::setWindowPlacer([&](QWidget* window) {
            placed << window;
            window->showMaximized();
        });
        auto first = listReport(data, 2);
        std::weak_ptr<report::Report> firstHeld = first;
        QPointer<frm_ReportViewer> one = printing::PreviewInViewer(std::move(first), 120);
        QPointer<frm_ReportViewer> two = printing::PreviewInViewer(listReport(data, 2), 120);
        QCOMPARE(placed.size(), 2);
        QVERIFY(one != two);
        QCOMPARE(one->windowTitle(), QStringLiteral("Report Viewer"));
        QVERIFY(one->isMaximized());
        QCOMPARE(one->CRViewer()->objectName(), QStringLiteral("CRViewer"));
        QCOMPARE(one->CRViewer()->pageCount(), 1);
        QCOMPARE(one->CRViewer()->zoom(), printing::ViewerZoom(120));
        QVERIFY(one->CRViewer()->document().lines().contains("Item 1"));

        // Esc pressed on a control inside the window reaches the window first.
        QTest::keyClick(one->CRViewer()->findChild<QComboBox*>("Cbo_Zoom"), Qt::Key_Escape);
        QTRY_VERIFY(one.isNull());
        QVERIFY(!two.isNull());
        // The closed window took its report with it.
        QVERIFY(firstHeld.expired());
        delete two.data();
    }

    void withoutAPlacerTheWindowStandsAlone()
    {
        fixture::Rows data;
        QPointer<frm_ReportViewer> window = printing::PreviewInViewer(listReport(data, 1), 100);
        QVERIFY(window->isWindow());
        QVERIFY(window->isMaximized());
        delete window.data();
    }
};

QTEST_MAIN(TestReportViewer)
#include "tst_report_viewer.moc"
