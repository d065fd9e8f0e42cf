#include "pdfexport.h"

#include "layout.h"
#include "platform/ui/messagebox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>
#include <QTimer>

namespace report {

namespace {

// How long one slice of the layout may hold up the program: well under what a typed key
// may wait.
constexpr qint64 kSliceMs = 8;
// How soon the layout looks again for rows that were still being read.
constexpr int kRowsAwaitedMs = 2;
// How often the progress is looked at while the pages are drawn.
constexpr int kLookMs = 50;

} // namespace

PdfExport::PdfExport(ReportPtr report, std::shared_ptr<Layout> layout, QObject* parent)
    : QObject(parent), m_report(std::move(report)), m_layout(std::move(layout)),
      m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &PdfExport::step);
}

PdfExport::~PdfExport()
{
    m_cancelled = true;
    if (m_thread)
        m_thread->wait();
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool PdfExport::start(const QString& path)
{
    m_path = path;
    m_file.setFileName(path);
    if (!m_report || !m_layout || !m_file.open(QIODevice::WriteOnly)) {
        showNotWritten(path);
        return false;
    }
    m_running = true;
    m_laidOutFirst = !m_layout->finished();
    m_timer->start(0);
    return true;
}

void PdfExport::cancel()
{
    m_cancelled = true;
}

int PdfExport::progress() const
{
    const int drawnShare = m_laidOutFirst ? kProgressMax / 2 : kProgressMax;
    if (!m_thread) {
        // Rows read from a stream are not counted until the last of them has come.
        if (!m_layout->rowCountKnown())
            return 0;
        const int rows = std::max(1, m_layout->rowCount());
        return int(qint64(kProgressMax - drawnShare) * m_layout->rowsLaidOut() / rows);
    }
    return kProgressMax - drawnShare + int(qint64(drawnShare) * m_drawn / std::max(1, m_pages));
}

void PdfExport::step()
{
    if (m_cancelled && !m_thread) {
        end();
        return;
    }
    if (!m_thread) {
        // The layout goes on where the viewer left it, a slice at a time.
        QElapsedTimer clock;
        clock.start();
        bool done = m_layout->finished() || m_layout->failed();
        try {
            while (!done && clock.elapsed() < kSliceMs && !m_layout->waitsForRows())
                done = m_layout->advance(1);
        } catch (const std::exception& error) {
            showFailure(error);
        }
        if (m_layout->failed()) {
            end();
            return;
        }
        if (done)
            startDrawing();
        else
            m_timer->setInterval(m_layout->waitsForRows() ? kRowsAwaitedMs : 0);
    } else if (m_drawingDone) {
        end();
        return;
    }
    Q_EMIT progressed(progress());
}

void PdfExport::startDrawing()
{
    m_pages = m_layout->completePages();
    m_thread.reset(QThread::create([this] { drawPages(); }));
    m_thread->start();
    m_timer->setInterval(kLookMs);
}

// The drawing thread: its writer, painter and fonts are its own; the finished layout is only
// read. It also lets go of the writer and puts the whole file in its place, which waits for
// the disk: the program's thread, told only then, has nothing left to wait for.
void PdfExport::drawPages()
{
    {
        QPdfWriter writer(&m_file);
        m_report->preparePdf(writer);
        QPainter painter;
        if (painter.begin(&writer)) {
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            for (int page = 0; page < m_pages && !m_cancelled; ++page) {
                if (page > 0)
                    writer.newPage();
                const Document one = m_layout->page(page);
                painter.save();
                one.paintPage(painter, 0);
                painter.restore();
                ++m_drawn;
            }
            m_painted = painter.end();
        }
    }
    if (m_painted && !m_cancelled)
        m_committed = m_file.commit();
    m_drawingDone = true;
}

void PdfExport::end()
{
    m_timer->stop();
    if (m_thread)
        m_thread->wait();
    m_running = false;
    bool written = false;
    if (m_layout->failed()) {
        m_file.cancelWriting(); // the failure has been shown
        m_file.commit();
    } else if (m_committed) {
        written = true;
    } else if (m_cancelled) {
        m_file.cancelWriting();
        m_file.commit(); // removes what was written
        ui::showMessage(QCoreApplication::translate("report::PdfExport",
                                                    "The export was cancelled: %1 was not "
                                                    "written.")
                            .arg(m_path),
                        ui::Buttons::Ok, ui::Icon::Information, ui::kApplicationTitle);
    } else if (!m_painted) {
        m_file.cancelWriting();
        m_file.commit();
        showNotWritten(m_path);
    } else {
        showNotWritten(m_path); // painted, but the file could not be put in its place
    }
    Q_EMIT finished(written);
}

} // namespace report
