#include "core/printing/frm_reportviewer.h"
#include "core/printing/preview.h"
#include "fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QtTest>

namespace {

// A report of `rows` lines, about forty to a page.
report::ReportPtr listReport(fixture::Rows& data, int rows)
{
    auto design = std::make_shared<report::Design>("rpt_List");
    design->pageHeader().text({0, 0, 100, 6}, "Product");
    design->detail().field({0, 0, 100, 6}, "ProductTitle");
    QList<QVariantList> values;
    for (int i = 0; i < rows; ++i)
        values << QVariantList{QStringLiteral("Item %1").arg(i)};
    auto report = std::make_shared<report::Report>(design);
    report->setDataSource(data.make("ProductTitle TEXT", values));
    return report;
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
