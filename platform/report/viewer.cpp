/*
 * Shows a report a page at a time, and prints or exports it, while its layout may still be going
 * on. viewReport() takes the layout from the report, works on it until a first page is there and
 * leaves the rest to layOutMore(), which arms a timer again after each short slice. Printing or
 * going to the last page finishes the layout on the spot. m_page counts from 1, with 0 for no
 * page, while the layout counts its pages from 0. A change of page, layout or export is followed
 * by updateControls().
 */
#include "viewer.h"

#include "pdfexport.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {

// How long one slice of the layout may hold up the program: the clock is looked at after
// every row, so that a key typed meanwhile waits well under 20 ms. The first slice is longer,
// so that a short report is shown whole at once; a long one shows its first page and goes on
// in slices.
constexpr qint64 kSliceMs = 8;
constexpr qint64 kFirstSliceMs = 100;
// How soon the layout looks again for rows that were still being read.
constexpr int kRowsAwaitedMs = 2;

const Document& noPages()
{
    // Static, because document() hands out a reference that must outlive the call.
    static const Document empty;
    return empty;
}

QToolButton* makeButton(QWidget* parent, const QString& name, const QString& text,
                        QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(text);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    return button;
}

} // namespace

Viewer::Viewer(QWidget* parent) : QWidget(parent)
{
    m_first = makeButton(this, QStringLiteral("cmd_FirstPage"), tr("First Page"),
                         QStyle::SP_MediaSkipBackward);
    m_previous = makeButton(this, QStringLiteral("cmd_PreviousPage"), tr("Previous Page"),
                            QStyle::SP_MediaSeekBackward);
    m_next = makeButton(this, QStringLiteral("cmd_NextPage"), tr("Next Page"),
                        QStyle::SP_MediaSeekForward);
    m_last = makeButton(this, QStringLiteral("cmd_LastPage"), tr("Last Page"),
                        QStyle::SP_MediaSkipForward);
    m_print = makeButton(this, QStringLiteral("cmd_PrintReport"), tr("Print Report"),
                         QStyle::SP_FileDialogDetailedView);
    m_export = makeButton(this, QStringLiteral("cmd_ExportReport"), tr("Export Report"),
                          QStyle::SP_DialogSaveButton);
    m_exportProgress = new QProgressBar(this);
    m_exportProgress->setObjectName(QStringLiteral("prg_Export"));
    m_exportProgress->setRange(0, PdfExport::kProgressMax);
    m_exportProgress->setMaximumWidth(160);
    m_exportProgress->hide();
    m_cancelExport = new QToolButton(this);
    m_cancelExport->setObjectName(QStringLiteral("cmd_CancelExport"));
    m_cancelExport->setText(tr("Cancel"));
    m_cancelExport->hide();
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lbl_Page"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("Cbo_Zoom"));
    // The item data is the level that setZoom() gets and searches for; the text is for show.
    m_zoomBox->addItem(tr("Page Width"), kPageWidth);
    m_zoomBox->addItem(tr("Whole Page"), kWholePage);
    for (int percent : {25, 50, 75, 100, 120, 150, 200, 300})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    for (QWidget* widget :
         {static_cast<QWidget*>(m_first), static_cast<QWidget*>(m_previous),
          static_cast<QWidget*>(m_pageLabel), static_cast<QWidget*>(m_next),
          static_cast<QWidget*>(m_last), static_cast<QWidget*>(m_zoomBox),
          static_cast<QWidget*>(m_print), static_cast<QWidget*>(m_export),
          static_cast<QWidget*>(m_exportProgress), static_cast<QWidget*>(m_cancelExport)})
        bar->addWidget(widget);
    bar->addStretch();

    // Made without a parent: the scroll area takes ownership in setWidget().
    m_pageView = new QLabel;
    m_pageView->setObjectName(QStringLiteral("pic_Page"));
    m_pageView->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_pageView);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QToolButton::clicked, this, &Viewer::showFirstPage);
    connect(m_previous, &QToolButton::clicked, this, &Viewer::showPreviousPage);
    connect(m_next, &QToolButton::clicked, this, &Viewer::showNextPage);
    connect(m_last, &QToolButton::clicked, this, &Viewer::showLastPage);
    connect(m_print, &QToolButton::clicked, this, &Viewer::printReport);
    connect(m_export, &QToolButton::clicked, this, &Viewer::exportReport);
    connect(m_cancelExport, &QToolButton::clicked, this, &Viewer::cancelExport);
    // activated comes from the user's choice alone, so setCurrentIndex() in setZoom() does not
    // call back here.
    connect(m_zoomBox, &QComboBox::activated, this,
            [this](int index) { setZoom(m_zoomBox->itemData(index).toInt()); });
    setZoom(kPageWidth);
    updateControls();
}

Viewer::~Viewer() = default;

// The page on display stays as it is until viewReport() fetches the new report's layout.
void Viewer::setReportSource(ReportPtr report)
{
    m_report = std::move(report);
}

const Document& Viewer::document() const
{
    return m_layout ? m_layout->document() : noPages();
}

// Holds up the caller until the last row is laid out, unlike document(), which gives what is there
// so far.
const Document& Viewer::wholeDocument()
{
    finishLayout();
    return document();
}

void Viewer::viewReport()
{
    m_layout = m_report ? m_report->layout() : nullptr;
    if (m_layout) {
        m_layout->keepPagesPacked();
        layOut([this] {
            QElapsedTimer clock;
            clock.start();
            // Until one page is complete neither the clock nor missing rows end the loop. After
            // that it goes on only within the time and while rows are at hand: a page complete
            // after 30 ms leaves 70 ms for more, one complete after 250 ms ends the loop at once.
            // advance() returns true when the layout is finished.
            while ((m_layout->completePages() == 0 ||
                    (clock.elapsed() < kFirstSliceMs && !m_layout->waitsForRows())) &&
                   !m_layout->advance(1)) {
            }
        });
    }
    m_page = pageCount() > 0 ? 1 : 0;
    paintCurrentPage();
    updateControls();
    if (!isComplete())
        QTimer::singleShot(0, this, &Viewer::layOutMore);
}

void Viewer::layOutMore()
{
    if (!m_layout)
        return;
    // A reference of its own keeps this layout alive if m_layout is replaced during the slice, and
    // lets the two be compared afterwards.
    const std::shared_ptr<Layout> layout = m_layout;
    // A print or an export may have finished it meanwhile.
    bool done = isComplete();
    layOut([&] {
        QElapsedTimer clock;
        clock.start();
        while (!done && clock.elapsed() < kSliceMs && !layout->waitsForRows())
            done = layout->advance(1);
    });
    if (layout != m_layout) // another report was shown meanwhile
        return;
    // Asked again, since a step that threw never assigned its result to done. If the layout goes
    // on, the next slice comes at once, or after a short pause when rows are awaited, so that the
    // event loop does not spin.
    done = isComplete();
    if (done) {
        // Its page count is known now. The page is drawn again on the next turn, so that a key
        // typed meanwhile does not wait for the last slice and the drawing both.
        QTimer::singleShot(0, this, [this, layout] {
            if (layout == m_layout)
                paintCurrentPage();
        });
    } else
        QTimer::singleShot(layout->waitsForRows() ? kRowsAwaitedMs : 0, this, &Viewer::layOutMore);
    updateControls();
}

// Does nothing once the layout is complete. The step uses m_layout unchecked, so isComplete() must
// be true when there is none.
void Viewer::finishLayout()
{
    if (!isComplete()) {
        layOut([this] { m_layout->finish(); });
        paintCurrentPage();
        updateControls();
    }
}

// Runs a step of the layout and turns its exception into a message, so that none escapes into the
// event loop. The callers here ignore the result and ask the layout how far it got.
bool Viewer::layOut(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        showFailure(error);
    }
    return false;
}

void Viewer::setZoom(int level)
{
    m_zoom = level < 1 ? kPageWidth : level;
    const int index = m_zoomBox->findData(m_zoom);
    // A percentage not in the list is added at its end: 90 becomes "90%" and is found there the
    // next time.
    if (index < 0) {
        m_zoomBox->addItem(QStringLiteral("%1%").arg(m_zoom), m_zoom);
        m_zoomBox->setCurrentIndex(m_zoomBox->count() - 1);
    } else {
        m_zoomBox->setCurrentIndex(index);
    }
    paintCurrentPage();
}

void Viewer::showPage(int page)
{
    if (pageCount() == 0)
        return;
    // Out of range goes to the nearest page: of 10 pages, 0 shows page 1 and 12 shows page 10.
    m_page = qBound(1, page, pageCount());
    paintCurrentPage();
    updateControls();
    m_scroll->verticalScrollBar()->setValue(0);
}

// On page 3 with 3 laid out so far, the rest is laid out first and page 4 shown. If page 3 proves
// to be the last, showPage() stays on it.
void Viewer::showNextPage()
{
    if (m_page >= pageCount())
        finishLayout(); // the next page is not laid out yet
    showPage(m_page + 1);
}

void Viewer::showLastPage()
{
    // Must come first: until then pageCount() is only the number of pages so far.
    finishLayout();
    showPage(pageCount());
}

// The resolution that gives the page its size on screen, in logical pixels. For a page 8 inches
// wide in a viewport of 824 pixels, page width gives (824 - 24) / 8 = 100; a zoom of 150 on a 96
// dpi screen gives 144.
qreal Viewer::dotsPerInch() const
{
    if (!m_layout)
        return logicalDpiX();
    const QSizeF inches = m_layout->pageSize() / kUnitsPerInch;
    // An empty page size would make the divisions below divide by zero.
    if (inches.isEmpty())
        return logicalDpiX();
    // Room for the page inside the scroll area, less a small border and the scroll bar.
    const qreal width = m_scroll->viewport()->width() - 24;
    const qreal height = m_scroll->viewport()->height() - 16;
    switch (m_zoom) {
    case kPageWidth:
        // The lower bound matters for a tiny viewport: one 20 pixels wide leaves -4, which is no
        // usable scale.
        return qMax<qreal>(10, width / inches.width());
    case kWholePage:
        return qMax<qreal>(10, qMin(width / inches.width(), height / inches.height()));
    default:
        return logicalDpiX() * m_zoom / 100.0;
    }
}

void Viewer::paintCurrentPage()
{
    if (m_page < 1 || m_page > pageCount()) {
        m_pageView->setPixmap(QPixmap());
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Drawn in device pixels and then marked with the ratio: at a ratio of 2, 100 dpi is drawn at
    // 200 and shown at the same size, only sharper. page() gives a document holding the wanted
    // page at index 0.
    QImage image = m_layout->page(m_page - 1).pageImage(0, dotsPerInch() * ratio);
    image.setDevicePixelRatio(ratio);
    m_pageView->setPixmap(QPixmap::fromImage(image));
}

void Viewer::updateControls()
{
    const bool shown = pageCount() > 0;
    m_first->setEnabled(shown && m_page > 1);
    m_previous->setEnabled(shown && m_page > 1);
    // While the layout goes on, more pages follow the last one shown so far.
    const bool later = m_page < pageCount() || !isComplete();
    m_next->setEnabled(shown && later);
    m_last->setEnabled(shown && later);
    m_print->setEnabled(m_report != nullptr);
    m_export->setEnabled(m_report != nullptr && !isExporting());
    // While the layout goes on the count is a lower bound, shown as "12+".
    const QString count = isComplete() ? QString::number(pageCount()) : tr("%1+").arg(pageCount());
    m_pageLabel->setText(shown ? tr("Page %1 of %2").arg(m_page).arg(count) : tr("No Page"));
}

void Viewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A percentage does not depend on the viewport, so its image stays valid.
    if (m_zoom == kPageWidth || m_zoom == kWholePage)
        paintCurrentPage();
}

void Viewer::printReport()
{
    if (!m_report)
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName().isEmpty())
        printer.setPrinterName(printerName());
    // Before the dialog, so that it opens with the report's paper and orientation.
    m_report->preparePrinter(printer);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // After the dialog, so that a cancelled print does not wait for the whole layout.
    finishLayout();
    if (m_layout && m_layout->failed())
        return; // the rows could not be read: shown, and no part of the report is printed
    // A page at a time, as the viewer keeps them: the whole report is never unpacked at once.
    QPainter painter(&printer);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const qreal scale = printer.resolution() / kUnitsPerInch;
    for (int page = 0; page < pageCount(); ++page) {
        // The painter has already begun the first sheet; a new one is needed only between pages.
        if (page > 0)
            printer.newPage();
        // scale() multiplies what is set already: without save and restore, a scale of 2 would be
        // 4 on the second page.
        painter.save();
        painter.scale(scale, scale);
        m_layout->page(page).paintPage(painter, 0);
        painter.restore();
    }
}

void Viewer::exportReport()
{
    if (!m_report)
        return;
    const QString path = QFileDialog::getSaveFileName(this, tr("Export Report"),
                                                      m_report->name() + QStringLiteral(".pdf"),
                                                      tr("PDF files (*.pdf)"));
    if (!path.isEmpty())
        startExport(path);
}

bool Viewer::isExporting() const
{
    return m_exporting && m_exporting->running();
}

// True means only that the export has begun; its outcome comes later through exportFinished.
bool Viewer::startExport(const QString& path)
{
    if (!m_report || isExporting())
        return false;
    if (m_layout && m_layout->failed()) {
        showNotWritten(path);
        return false;
    }
    // The export goes on with the layout on display, so pages already laid out are not made again.
    auto* job = new PdfExport(m_report, m_layout ? m_layout : m_report->layout(), this);
    // finished() never comes from a job that did not start, so it is deleted here; start() has
    // told the user.
    if (!job->start(path)) {
        delete job;
        return false;
    }
    m_exporting = job;
    connect(job, &PdfExport::progressed, m_exportProgress, &QProgressBar::setValue);
    connect(job, &PdfExport::finished, this, &Viewer::exportEnded);
    m_exportProgress->setValue(0);
    m_exportProgress->show();
    m_cancelExport->show();
    updateControls();
    return true;
}

// The progress bar and the button stay until the job answers with finished(false) and
// exportEnded() runs.
void Viewer::cancelExport()
{
    if (m_exporting)
        m_exporting->cancel();
}

void Viewer::exportEnded(bool written)
{
    m_exportProgress->hide();
    m_cancelExport->hide();
    if (m_exporting) {
        // The job is still emitting the signal that led here, so it may not be deleted at once.
        m_exporting->deleteLater();
        m_exporting = nullptr;
    }
    // After m_exporting is cleared, so that the export button is enabled again; the signal goes
    // last, when another export can be started from its handler.
    updateControls();
    Q_EMIT exportFinished(written);
}

// Waits in an event loop of its own, as the export needs timers and signals to go on; user input
// is handled meanwhile.
bool Viewer::exportTo(const QString& path)
{
    bool written = false;
    QEventLoop wait;
    const QMetaObject::Connection ended =
        connect(this, &Viewer::exportFinished, &wait, [&](bool result) {
            written = result;
            wait.quit();
        });
    // When the export does not start no signal comes, and the loop would never end.
    if (startExport(path))
        wait.exec();
    disconnect(ended);
    return written;
}

} // namespace report
