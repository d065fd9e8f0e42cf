#pragma once

#include "layout.h"
#include "report.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QProgressBar;
class QScrollArea;
class QToolButton;

namespace report {

class PdfExport;

// The viewer control: shows a report page by page, with page moves, zoom levels and print.
// Preview windows and report screens both carry one.
class Viewer : public QWidget
{
    Q_OBJECT

public:
    // Zoom levels: besides a percentage, the two fitted levels.
    static constexpr int kPageWidth = 1;
    static constexpr int kWholePage = 2;

    explicit Viewer(QWidget* parent = nullptr);
    ~Viewer() override;

    void setReportSource(ReportPtr report);
    ReportPtr reportSource() const { return m_report; }
    // Saves the shown report's pages as a PDF file at `path` while the program goes on, with
    // its progress and a Cancel button on the viewer's bar; the pages are those of the
    // viewer's own layout, so nothing is read or laid out twice. False when it cannot begin
    // (shown); exportFinished() tells the end.
    bool startExport(const QString& path);
    // The same, waiting for the end while the program goes on: whether the file was written.
    // A failure or a cancel is shown.
    bool exportTo(const QString& path);
    bool isExporting() const;
    void cancelExport();
    // Shows the report's first page as soon as it is laid out; the rest of the report is laid
    // out a slice at a time while the program goes on.
    void viewReport();
    // Whether every page of the shown report is laid out, or no more will be: its rows could
    // not be read (shown), and the pages laid out before stay.
    bool isComplete() const { return !m_layout || m_layout->finished() || m_layout->failed(); }

    // 1 is the page width, 2 the whole page, any other value a percentage.
    void setZoom(int level);
    int zoom() const { return m_zoom; }

    // Pages count from 1; 0 when nothing is shown. While the report is being laid out the
    // count is that of the pages done so far. The pages are kept packed; the shown one is
    // unpacked to be drawn.
    int currentPage() const { return m_page; }
    int pageCount() const { return m_layout ? m_layout->completePages() : 0; }
    void showPage(int page);
    // The pages laid out so far, every one of them unpacked; every page of the report once
    // it is complete.
    const Document& document() const;
    // Every page of the report, laid out to the end first when it is not yet.
    const Document& wholeDocument();

public Q_SLOTS:
    void showFirstPage() { showPage(1); }
    void showPreviousPage() { showPage(m_page - 1); }
    void showNextPage();
    // The last page of the whole report: the rest of the layout is finished first.
    void showLastPage();
    // The print dialog, preset to the program's chosen printer.
    void printReport();
    // Saves the report as a PDF file chosen by the user.
    void exportReport();

Q_SIGNALS:
    void exportFinished(bool written);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutMore();
    void finishLayout();
    // Runs a step of the layout; a failure to read the report's rows is shown, and false.
    bool layOut(const std::function<void()>& step);
    void paintCurrentPage();
    void updateControls();
    qreal dotsPerInch() const;

    void exportEnded(bool written);

    ReportPtr m_report;
    std::shared_ptr<Layout> m_layout;
    PdfExport* m_exporting = nullptr;
    int m_page = 0;
    int m_zoom = kPageWidth;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageView = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    QToolButton* m_print = nullptr;
    QToolButton* m_export = nullptr;
    QProgressBar* m_exportProgress = nullptr;
    QToolButton* m_cancelExport = nullptr;
};

} // namespace report
