/*
 * Drives the report viewer and its preview windows with small reports built in code, and checks
 * page moves, gradual layout, printing, PDF export, streamed rows, zoom and closing. The lines are
 * numbered, some from the rows and some by a counter that grows during layout, so a line lost,
 * repeated or laid out twice shows as a wrong number or total. Layout goes on after viewReport
 * returns, while events are handled, so what is checked straight after that call differs from what
 * is waited for with QTRY. Rows and counters are declared before the viewer that draws on them, so
 * that they outlive it. Checks on finished PDF files read them back with the poppler tools and are
 * skipped where those are not installed.
 */
#include "core/printing/frm_reportviewer.h"
#include "core/printing/preview.h"
#include "fixture.h"
#include "platform/ui/messagebox.h"
#include "support/messagelog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QtTest>
#include <atomic>
#include <memory>

namespace {

// A report of `rows` lines, about forty to a page; each line may take a little time.
report::ReportPtr listReport(fixture::Rows& data, int rows, int msPerLine = 0)
{
    auto design = std::make_shared<report::Design>("rpt_List");
    design->pageHeader().text({0, 0, 100, 6}, "Product");
    design->detail().field({0, 0, 100, 6}, "ProductTitle");
    if (msPerLine > 0)
        design->detail().calc({100, 0, 1, 6}, [msPerLine](const report::Context&) {
            // The sleep sits in a calculated field, so the time is spent as a line is laid out and
            // not while the rows are built.
            QThread::msleep(msPerLine);
            return QString();
        });
    QList<QVariantList> values;
    // Numbering starts at 0: a report of 2 rows holds "Item 0" and "Item 1", and the preview test
    // looks for the second.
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
    // The counter is held by reference and is still written to after this function returns, for as
    // long as lines are laid out. The caller's variable must therefore outlive the layout.
    design->detail().calc({0, 0, 100, 6}, [&laidOut, msPerLine](const report::Context&) {
        if (msPerLine > 0)
            QThread::msleep(msPerLine);
        return QStringLiteral("line %1").arg(++laidOut);
    });
    design->pageFooter().pageNumber({0, 0, 100, 6});
    QList<QVariantList> values;
    // The values are not printed; it is the number of rows that decides how many lines there are.
    for (int i = 0; i < rows; ++i)
        values << QVariantList{i};
    auto report = std::make_shared<report::Report>(design);
    report->setDataSource(data.make("N INTEGER", values));
    return report;
}

// A numbered list of `rows` lines, about forty to a page, each page numbered of the count;
// its rows are the last table of `data`.
report::ReportPtr numberedList(fixture::Rows& data, int rows)
{
    auto design = std::make_shared<report::Design>("rpt_Numbered");
    design->pageHeader().text({0, 0, 100, 6}, "Numbered lines");
    design->detail().field({0, 0, 100, 6}, "Line");
    design->pageFooter().pageNumber({0, 0, 100, 6});
    QList<QVariantList> values;
    // Starts at 1 so that the texts match the tests' own count, which is raised before each
    // comparison.
    for (int i = 1; i <= rows; ++i)
        values << QVariantList{QStringLiteral("line %1").arg(i)};
    auto report = std::make_shared<report::Report>(design);
    report->setDataSource(data.make("Line TEXT", values));
    return report;
}

// Returns what the program wrote to its standard output, read as UTF-8. The exit code is not
// looked at: a program that cannot be started gives an empty string, so callers find the tool
// first and judge by the text or the file it made.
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
    // Two renderers may round the page size differently by a pixel. Bringing the second picture to
    // the size of the first lets one pair of loop bounds serve both.
    const QImage y = b.convertToFormat(QImage::Format_Grayscale8).scaled(x.size());
    double total = 0;
    for (int row = 0; row < x.height(); ++row) {
        // Rows are fetched one by one because QImage pads each to a multiple of four bytes, so the
        // pixels of a whole picture need not lie back to back.
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int col = 0; col < x.width(); ++col)
            total += qAbs(int(p[col]) - int(q[col]));
    }
    // For example, in a picture of 100 by 100 pixels, 500 of them turned from white to black add
    // 500 * 255 = 127500, and the mean is 12.75.
    return total / (x.width() * x.height());
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// test of the same name. The tests build their own rows, report and viewer, so none depends on
// what another left behind.
class TestReportViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test, also a failed one. The placer set by the preview test refers to a
    // local list of that test, so it must be gone before another window is opened, and the last
    // test counts on there being none.
    void cleanup() { printing::setWindowPlacer(nullptr); }

    void pageMovesStayWithinTheReport()
    {
        fixture::Rows data;
        report::Viewer viewer;
        viewer.resize(800, 600);
        viewer.setReportSource(listReport(data, 100));
        viewer.viewReport();
        const int pages = viewer.pageCount();
        // 100 lines at about forty to a page make three pages, the fewest that give a middle page
        // between first and last. The count read here is taken as final, as the move to the last
        // page is compared with it.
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
        // The button is disabled by now and would swallow a click, so the method is called
        // directly: it has to stop at the last page by itself.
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
        // 400 lines of at least 2 ms take 0.8 seconds or more, which leaves room to look at the
        // viewer between the first page and the last.
        auto report = countingReport(data, 400, laidOut, 2);
        viewer.setReportSource(report);
        viewer.viewReport();
        QCOMPARE(viewer.currentPage(), 1);
        QVERIFY(!viewer.isComplete());
        QVERIFY(laidOut < 400);
        QVERIFY(!viewer.findChild<QLabel*>("pic_Page")->pixmap().isNull());
        // A plus sign at the end of the label marks a page count that is still growing.
        QVERIFY(viewer.findChild<QLabel*>("lbl_Page")->text().endsWith("+"));
        // Waiting handles events, and that is what lets the viewer lay out the rest.
        QTRY_VERIFY_WITH_TIMEOUT(viewer.isComplete(), 20000);
        QCOMPARE(laidOut, 400);
        const int pages = viewer.pageCount();
        // Asking the report itself for its document must give the layout the viewer finished.
        // Laying out afresh would take the counter from 400 to 800 and fail the last check.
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
        // No events are handled since viewReport returned, so the layout stands where that call
        // left it. Without this check the test could pass with nothing left to finish.
        QVERIFY(!viewer.isComplete());
        QTemporaryDir dir;
        if (action == "last page")
            QTest::mouseClick(viewer.findChild<QToolButton*>("cmd_LastPage"), Qt::LeftButton);
        else
            QVERIFY(report->writePdf(dir.filePath("r.pdf")));
        // Checked without waiting: both the click and writePdf have to finish the layout before
        // they return.
        QVERIFY(viewer.isComplete());
        QCOMPARE(laidOut, 300);
        QVERIFY(viewer.document().lines().contains("line 300"));
        const int pages = viewer.pageCount();
        // Writing the PDF completes the pages behind the viewer's back but must not move it from
        // page 1.
        QCOMPARE(viewer.currentPage(), onLastPage ? pages : 1);
        // The label is waited for, unlike the page number above, as it may catch up only when
        // events are next handled.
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
            // The printer lives in a block of its own, so that it is done with its file before
            // pdftotext reads it.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            report->print(printer);
        }
        // Preview, PDF and print together have laid out 120 lines, not 240 or 360, so all three
        // were drawn from the same layout.
        QCOMPARE(laidOut, 120);

        for (const QString& file : {pdf, printed}) {
            for (int page = 0; page < shown.pageCount(); ++page) {
                // pdftotext counts pages from 1, the document's list from 0.
                const QString number = QString::number(page + 1);
                // With -layout the text keeps its place on the page by means of added spaces.
                // Splitting at line ends together with the white space around them, then
                // simplifying, leaves the bare lines in page order.
                QStringList words =
                    run(pdftotext, {"-layout", "-f", number, "-l", number, file, "-"})
                        .split(QRegularExpression("\\s*\\n\\s*"), Qt::SkipEmptyParts);
                for (QString& word : words)
                    word = word.simplified();
                // Empty parts were skipped before the words were simplified, so a part holding
                // nothing but white space turns empty only here.
                words.removeAll(QString());
                QCOMPARE(words, shown.pages[page].lines());
            }
        }
        // The first and the last page, as pictures.
        for (int page : {1, shown.pageCount()}) {
            const QString number = QString::number(page);
            // With -singlefile the picture is called page.png, without a page number, and the
            // second round overwrites the first. The 40 dots per inch match those asked of
            // pageImage below, so both pictures come out at about the same size.
            run(pdftoppm, {"-r", "40", "-gray", "-f", number, "-l", number, "-singlefile", "-png",
                           pdf, dir.filePath("page")});
            const QImage fromPdf(dir.filePath("page.png"));
            QVERIFY(!fromPdf.isNull());
            const double apart = difference(shown.pageImage(page - 1, 40), fromPdf);
            QVERIFY2(apart < 4, qPrintable(QString::number(apart)));
            // A check on the measure itself. Pages are mostly white, so even different ones lie
            // close together; the right page must still be closer than a wrong one. Page 1 is held
            // against the second page, the last page against the first.
            const double otherPage = difference(shown.pageImage(page == 1 ? 1 : 0, 40), fromPdf);
            QVERIFY2(otherPage > apart, qPrintable(QString::number(otherPage)));
        }
    }

    // The export writes the pages the viewer laid out: the same text as a PDF of the whole
    // report, every page numbered of the right count, the layout done once, and the viewer's
    // own layout finished by it.
    void exportWritesTheShownPages()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        testsupport::MessageLog log;
        // Refers to the list inside the log, so it shows messages added later. That it is still
        // empty after the export means the user was told nothing.
        const QList<ui::Message>& messages = log.messages;
        fixture::Rows data;
        int laidOut = 0;
        report::Viewer viewer;
        viewer.resize(800, 600);
        auto report = countingReport(data, 300, laidOut, 1);
        viewer.setReportSource(report);
        viewer.viewReport();
        QVERIFY(!viewer.isComplete());

        QTemporaryDir dir;
        const QString path = dir.filePath("export.pdf");
        // exportTo returns once the export has ended, so the file and the finished layout can be
        // checked at once, without waiting.
        QVERIFY(viewer.exportTo(path));
        QVERIFY(viewer.isComplete());
        QVERIFY(messages.isEmpty());
        const QString whole = dir.filePath("whole.pdf");
        QVERIFY(report->writePdf(whole));
        // Still 300 after the export and a second PDF of the whole report: neither laid out a line
        // again.
        QCOMPARE(laidOut, 300);
        const QString text = run(pdftotext, {path, "-"});
        QCOMPARE(text, run(pdftotext, {whole, "-"}));
        const int pages = viewer.pageCount();
        QVERIFY(pages >= 5);
        // The two files agreeing does not prove the numbers right, so each page's number is also
        // held against the viewer's count.
        for (int page = 1; page <= pages; ++page)
            QVERIFY2(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)),
                     qPrintable(QString::number(page)));
        QVERIFY(text.contains("line 300"));
        // Nothing but the file is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"export.pdf", "whole.pdf"}));
    }

    // Cancel, while the pages are still being laid out, leaves no file (not even the one it
    // was written into), says so, and leaves the viewer as usable as before: pages move and a
    // second export writes the whole report.
    void cancelledExportLeavesNoFile()
    {
        testsupport::MessageLog log;
        const QList<ui::Message>& messages = log.messages;
        fixture::Rows data;
        int laidOut = 0;
        report::Viewer viewer;
        viewer.resize(800, 600);
        // The window has to be shown, since isVisible is false for any control inside a hidden one
        // and the checks on the progress bar and the Cancel button would fail.
        viewer.show();
        viewer.setReportSource(countingReport(data, 400, laidOut, 2));
        viewer.viewReport();
        QVERIFY(!viewer.isComplete());

        QTemporaryDir dir;
        const QString path = dir.filePath("export.pdf");
        // The spy is in place before the export starts, so that an early end is not missed.
        QSignalSpy ended(&viewer, &report::Viewer::exportFinished);
        QVERIFY(viewer.startExport(path));
        auto* progress = viewer.findChild<QProgressBar*>("prg_Export");
        auto* cancel = viewer.findChild<QToolButton*>("cmd_CancelExport");
        QVERIFY(progress->isVisible());
        QVERIFY(cancel->isVisible());
        // While one export runs, the button that would start another is disabled.
        QVERIFY(!viewer.findChild<QToolButton*>("cmd_ExportReport")->isEnabled());
        QTest::mouseClick(cancel, Qt::LeftButton);
        // The end may come only while events are handled, so it is waited for. The spy must hold
        // exactly one signal, and its argument is false for an export that did not succeed.
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
        QCOMPARE(ended.first().first().toBool(), false);
        QVERIFY(!viewer.isExporting());
        QVERIFY(!progress->isVisible());
        // Hidden files are listed too, so that a temporary file whose name begins with a dot would
        // be found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().text.contains("cancelled"), qPrintable(messages.first().text));
        QVERIFY(messages.first().text.contains(path));

        QTest::mouseClick(viewer.findChild<QToolButton*>("cmd_NextPage"), Qt::LeftButton);
        QCOMPARE(viewer.currentPage(), 2);
        QVERIFY(viewer.findChild<QToolButton*>("cmd_ExportReport")->isEnabled());
        QVERIFY(viewer.exportTo(path));
        QVERIFY(QFile::exists(path));
        QVERIFY(viewer.isComplete());
        // The total is 400 over both exports: the second went on from the pages already laid out.
        // Starting again would have counted some lines twice.
        QCOMPARE(laidOut, 400);
        // Still the one message about the cancelling; the export that succeeded adds none.
        QCOMPARE(messages.size(), 1);
    }

    // A target that cannot be written is named to the user, never reported as written.
    void failedExportIsNamed_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing folder") << "no such folder/report.pdf";
        // Here the parent of the target exists but is a plain file, so nothing can be created
        // below it. The test makes that file first, for both rows of data.
        QTest::newRow("folder that is a file") << "plain.txt/report.pdf";
    }
    void failedExportIsNamed()
    {
        QFETCH(QString, target);
        testsupport::MessageLog log;
        const QList<ui::Message>& messages = log.messages;
        QTemporaryDir dir;
        {
            QFile plain(dir.filePath("plain.txt"));
            QVERIFY(plain.open(QIODevice::WriteOnly));
        }
        fixture::Rows data;
        report::Viewer viewer;
        viewer.resize(800, 600);
        viewer.setReportSource(listReport(data, 50));
        viewer.viewReport();
        const QString path = dir.filePath(target);
        // A failed export has to return false, leave nothing at the path and show one message that
        // names the path.
        QVERIFY(!viewer.exportTo(path));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.last().title, QString("Error occured"));
        QVERIFY(messages.last().text.contains("could not be written"));
        QVERIFY(messages.last().text.contains(path));
        QVERIFY(!viewer.isExporting());
    }

    // The viewer keeps its pages packed: each one, unpacked, carries its own number and, once
    // the last page is laid out, the count of all of them.
    void everyPageIsNumbered()
    {
        fixture::Rows data;
        int laidOut = 0;
        report::Viewer viewer;
        viewer.resize(800, 600);
        auto report = countingReport(data, 500, laidOut);
        viewer.setReportSource(report);
        viewer.viewReport();
        QTRY_VERIFY(viewer.isComplete());
        const int pages = viewer.pageCount();
        QVERIFY(pages >= 10);
        const report::Document& shown = viewer.document();
        QCOMPARE(shown.pageCount(), pages);
        // The count runs on across pages, so a line dropped or repeated at a page break shows up
        // on the next page.
        int line = 0;
        for (int page = 0; page < pages; ++page) {
            const QStringList lines = shown.pages[page].lines();
            QCOMPARE(lines.first(), QString("Counted lines"));
            QCOMPARE(lines.last(), QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
            // Leaves out the page header and footer: of 42 texts on a page, the 40 from the second
            // to the last but one are report lines.
            for (const QString& text : lines.mid(1, lines.size() - 2))
                QCOMPARE(text, QStringLiteral("line %1").arg(++line));
        }
        QCOMPARE(line, 500);
        QCOMPARE(laidOut, 500);
    }

    // A report whose rows come a slice at a time: once every page is laid out the viewer
    // holds a slice or two of them beside its pages; every page is numbered of the count, and
    // the export gives the same text as the report written straight from its rows. Rows read
    // ahead on a thread of their own come the same, and so do they where the database cannot
    // be opened a second time.
    void streamedReportKeepsFewRows_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::newRow("as laid out") << "here";
        QTest::newRow("read ahead") << "ahead";
        QTest::newRow("no second connection") << "alone";
    }
    void streamedReportKeepsFewRows()
    {
        QFETCH(QString, reading);
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        testsupport::MessageLog log;
        const QList<ui::Message>& messages = log.messages;
        fixture::Rows data;
        const int lines = 3000;
        auto report = numberedList(data, lines);
        // The open connection reads on; a new one finds no file.
        const QString path = data.connection().filePath();
        if (reading == "alone")
            QVERIFY(QFile::rename(path, path + ".away"));
        // slices reads 100 rows at a time over the connection already open, whereas slicesOver
        // makes a reader for whichever connection it is handed, which lets readAhead use one of
        // its own.
        report->setDataStream(reading == "here"
                                  ? data.slices(100)
                                  : report::readAhead(data.connection(), data.slicesOver(100)));
        // The file gets its name back as soon as the stream is set, so an attempt to open the
        // database between the two renames is what fails.
        if (reading == "alone")
            QVERIFY(QFile::rename(path + ".away", path));
        // Setting the stream has already read the first slice: the report's source holds 100 rows,
        // not 3000.
        QCOMPARE(report->dataSource().recordCount(), 100);
        report::Viewer viewer;
        viewer.resize(800, 600);
        viewer.setReportSource(report);
        viewer.viewReport();
        QTRY_VERIFY_WITH_TIMEOUT(viewer.isComplete(), 60000);
        // 200 rows are two slices of 100. Holding on to slices already laid out would bring this
        // towards 3000.
        QVERIFY2(report->layout()->rowsHeld() <= 200,
                 qPrintable(QString::number(report->layout()->rowsHeld())));
        QCOMPARE(report->layout()->rowsLaidOut(), lines);

        const int pages = viewer.pageCount();
        // 3000 lines at about forty to a page make some 75 pages, so 50 leaves room for other
        // fonts.
        QVERIFY(pages >= 50);
        int line = 0;
        for (int page = 0; page < pages; ++page) {
            const QStringList texts = report->layout()->page(page).lines();
            QCOMPARE(texts.first(), QString("Numbered lines"));
            QCOMPARE(texts.last(), QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
            for (const QString& text : texts.mid(1, texts.size() - 2))
                QCOMPARE(text, QStringLiteral("line %1").arg(++line));
        }
        QCOMPARE(line, lines);

        QTemporaryDir dir;
        const QString exported = dir.filePath("exported.pdf");
        QVERIFY(viewer.exportTo(exported));
        const QString streamed = dir.filePath("streamed.pdf");
        // A second database with the same rows, so that this PDF shares neither rows nor stream
        // with the report shown above.
        fixture::Rows other;
        QVERIFY(numberedList(other, lines)->writePdf(streamed, other.slices(100)));
        QVERIFY(messages.isEmpty());
        QCOMPARE(run(pdftotext, {exported, "-"}), run(pdftotext, {streamed, "-"}));
    }

    // Rows that cannot be read half-way through the layout, as it goes or read ahead: the
    // failure is shown once, the pages laid out before stay and move, no more are looked for,
    // and an export is refused without leaving a file.
    void failedStreamStopsTheLayout_data()
    {
        QTest::addColumn<bool>("ahead");
        QTest::newRow("as laid out") << false;
        QTest::newRow("read ahead") << true;
    }
    void failedStreamStopsTheLayout()
    {
        QFETCH(bool, ahead);
        testsupport::MessageLog log;
        const QList<ui::Message>& messages = log.messages;
        fixture::Rows data;
        auto report = numberedList(data, 2000);
        const report::ConnectedStream failing =
            [good = data.slicesOver(100)](const db::Connection& over) -> report::RowReader {
            // The reader counts its own calls, and must be mutable for that. It keeps a copy of
            // the connection because the failing query runs long after this function has returned.
            return [reader = good(over), over, slices = 0]() mutable {
                // Calls one to seven give 100 rows each and the eighth asks for a table that does
                // not exist. So 700 of the 2000 rows arrive, about seventeen pages, which is why
                // ten can be asked for below.
                if (++slices == 8)
                    return over.execute("SELECT * FROM no_such_table");
                return reader();
            };
        };
        const db::Connection connection = data.connection();
        // Both ways of reading use the same failing reader: one on the connection readAhead passes
        // in, the other on the one already open.
        report->setDataStream(ahead ? report::readAhead(connection, failing)
                                    : report::RowStream([=] { return failing(connection); }));
        report::Viewer viewer;
        viewer.resize(800, 600);
        viewer.setReportSource(report);
        viewer.viewReport();
        // Complete means here that no more pages will come, not that all rows were read: a failed
        // stream ends the layout as well.
        QTRY_VERIFY_WITH_TIMEOUT(viewer.isComplete(), 30000);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().title, QString("Error occured"));
        QVERIFY2(messages.first().text.contains("no_such_table"),
                 qPrintable(messages.first().text));
        const int pages = viewer.pageCount();
        QVERIFY(pages >= 10);
        // Going to the last page asks for the whole layout. After a failure it must settle for the
        // pages there are, without reading again or showing the message a second time.
        QTest::mouseClick(viewer.findChild<QToolButton*>("cmd_LastPage"), Qt::LeftButton);
        QCOMPARE(viewer.currentPage(), pages);
        QCOMPARE(viewer.pageCount(), pages);
        QCOMPARE(messages.size(), 1);

        QTemporaryDir dir;
        const QString path = dir.filePath("export.pdf");
        QVERIFY(!viewer.exportTo(path));
        // The refused export adds its own message, which names the file, to the one about the
        // rows.
        QCOMPARE(messages.size(), 2);
        QVERIFY(messages.last().text.contains(path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Rows read ahead stop being read when the viewer closes half-way through the layout, or
    // when it shows another report: no thread reads on, and none is left waiting.
    void readingAheadStopsWithTheLayout_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("viewer closed") << true;
        QTest::newRow("another report shown") << false;
    }
    void readingAheadStopsWithTheLayout()
    {
        QFETCH(bool, close);
        fixture::Rows data;
        const int lines = 100000;
        auto report = numberedList(data, 1);
        data.connection().execute(
            "INSERT INTO t1 (Line) WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 "
            "FROM n WHERE i < ?) SELECT 'line ' || i FROM n",
            {lines});
        // Counted on the reading thread and read on this one, hence atomic. The shared pointer
        // keeps the counter alive for whichever side lets go last.
        auto slicesRead = std::make_shared<std::atomic<int>>(0);
        report->setDataStream(
            report::readAhead(data.connection(),
                              [slicesRead, over = data.slicesOver(100)](const db::Connection& own) {
                                  return [slicesRead, reader = over(own)] {
                                      // Counted before the read, so a slice still being fetched is
                                      // included.
                                      ++*slicesRead;
                                      return reader();
                                  };
                              }));
        auto viewer = std::make_unique<report::Viewer>();
        viewer->resize(800, 600);
        viewer->setReportSource(report);
        viewer->viewReport();
        // 20 slices are 2000 of the 100000 rows: reading is well under way and far from its end.
        QTRY_VERIFY_WITH_TIMEOUT(*slicesRead >= 20, 30000);
        QVERIFY(!viewer->isComplete());
        // The test watches the report through a weak pointer and then gives up its own reference,
        // so that keeping the report alive is left to the viewer and the layout.
        std::weak_ptr<report::Report> shown = report;
        report.reset();
        if (close) {
            viewer.reset();
        } else {
            // Three rows fit on one page, which the final check uses to see that the new report
            // replaced the old one.
            viewer->setReportSource(listReport(data, 3));
            viewer->viewReport();
        }
        // Checked at once: the report has to be released by the time the viewer is gone or shows
        // another, not at some later moment.
        QVERIFY(shown.expired());
        const int read = *slicesRead;
        // A thread still reading would raise the counter during this pause.
        QTest::qWait(200);
        QCOMPARE(int(*slicesRead), read);
        // All the rows make 1000 slices. Had they been read to the end, the counter would stand
        // still for that reason alone and the check above would prove nothing.
        QVERIFY(read < lines / 100);
        if (viewer)
            QCOMPARE(viewer->pageCount(), 1);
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
        // At 96 dots per inch a page at 100 percent is about 794 pixels wide. More than 800
        // therefore shows that it grew with the window of 900, and at most 900 that it still fits.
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
        // This row and the next lie on either side of the limit: at 15000 twips the result is 1,
        // one twip more gives the zoom asked for.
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
        // Stands in for the application's own window handling: it notes each window and maximizes
        // it. The list is held by reference, so the placer must not outlive this test.
        printing::setWindowPlacer([&](QWidget* window) {
            placed << window;
            window->showMaximized();
        });
        auto first = listReport(data, 2);
        // Taken before the report is moved into the preview. After that the test holds no
        // reference of its own, so the report's end depends on the window alone.
        std::weak_ptr<report::Report> firstHeld = first;
        // A QPointer turns null when its window is deleted, which is how the test sees that
        // closing also destroys it.
        QPointer<frm_ReportViewer> one = printing::PreviewInViewer(std::move(first), 120);
        QPointer<frm_ReportViewer> two = printing::PreviewInViewer(listReport(data, 2), 120);
        QCOMPARE(placed.size(), 2);
        QVERIFY(one != two);
        QCOMPARE(one->windowTitle(), QStringLiteral("Report Viewer"));
        QVERIFY(one->isMaximized());
        QCOMPARE(one->CRViewer()->objectName(), QStringLiteral("CRViewer"));
        QCOMPARE(one->CRViewer()->pageCount(), 1);
        // The expected zoom comes from the same function with its default screen, so the check
        // holds on narrow and wide screens alike.
        QCOMPARE(one->CRViewer()->zoom(), printing::ViewerZoom(120));
        QVERIFY(one->CRViewer()->document().lines().contains("Item 1"));

        // Esc pressed on a control inside the window reaches the window first.
        QTest::keyClick(one->CRViewer()->findChild<QComboBox*>("Cbo_Zoom"), Qt::Key_Escape);
        // The window may be deleted only once events are handled after the key press, so this is
        // waited for.
        QTRY_VERIFY(one.isNull());
        QVERIFY(!two.isNull());
        // The closed window took its report with it.
        QVERIFY(firstHeld.expired());
        // Esc closed the first window alone; the second has no owner here and is deleted by hand.
        delete two.data();
    }

    void withoutAPlacerTheWindowStandsAlone()
    {
        fixture::Rows data;
        QPointer<frm_ReportViewer> window = printing::PreviewInViewer(listReport(data, 1), 100);
        QVERIFY(window->isWindow());
        // With no placer set, the preview has to maximize the window itself.
        QVERIFY(window->isMaximized());
        delete window.data();
    }
};

// Supplies main with the application object that widgets need. The moc file is included after it
// because a class with Q_OBJECT declared in a source file needs its generated code in the same
// unit.
QTEST_MAIN(TestReportViewer)
#include "tst_report_viewer.moc"
