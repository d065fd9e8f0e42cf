#include "report.h"

#include "layout.h"
#include "platform/db/error.h"
#include "platform/ui/messagebox.h"

#include <QCoreApplication>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace report {

namespace {

QString& chosenPrinter()
{
    static QString name;
    return name;
}

PrintHandler& printHandler()
{
    static PrintHandler handler;
    return handler;
}

QPageLayout pageLayoutOf(const Design& design)
{
    // The report draws its own margins: the device page is the whole sheet.
    return QPageLayout(design.pageSize(), design.orientation(), QMarginsF(),
                       QPageLayout::Millimeter);
}

void showError(const QString& text)
{
    ui::showMessage(text, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Error occured"));
}

} // namespace

void showNotWritten(const QString& path)
{
    showError(
        QCoreApplication::translate("report::Report", "The report could not be written to %1.")
            .arg(path));
}

void showFailure(const std::exception& error)
{
    if (const auto* failed = dynamic_cast<const db::Error*>(&error))
        showError(failed->message());
    else if (const auto* misused = dynamic_cast<const Error*>(&error))
        showError(misused->message());
    else
        showError(QString::fromLocal8Bit(error.what()));
}

void setPrinterName(const QString& name)
{
    chosenPrinter() = name;
}

QString printerName()
{
    return chosenPrinter();
}

void setPrintHandler(PrintHandler handler)
{
    printHandler() = std::move(handler);
}

Report::Report(DesignPtr design) : m_design(std::move(design))
{
    for (const auto& [name, sub] : m_design->subreports()) {
        auto report = std::make_unique<Report>(sub);
        report->m_parent = this;
        m_subreports.emplace(name.toLower(), std::move(report));
    }
}

Report::~Report() = default;

void Report::changed()
{
    m_layout.reset();
    if (m_parent)
        m_parent->changed();
}

void Report::setDataSource(const db::Recordset& rows)
{
    m_rows = rows.clone();
    m_stream = {};
    m_opened = {};
    m_bound = true;
    changed();
}

void Report::setDataStream(RowStream rows)
{
    RowReader opened = rows();
    m_rows = opened();
    m_stream = std::move(rows);
    m_opened = std::move(opened);
    m_bound = true;
    changed();
}

RowReader Report::openRows() const
{
    if (!m_opened)
        return m_stream ? m_stream() : RowReader();
    // The first slice, read already, and then the rest of the opened stream.
    struct Opened
    {
        std::optional<db::Recordset> first;
        RowReader rest;
    };
    auto opened = std::make_shared<Opened>(Opened{m_rows.clone(), std::exchange(m_opened, {})});
    return RowReader(
        [opened] {
            if (!opened->first)
                return opened->rest();
            db::Recordset rows = std::move(*opened->first);
            opened->first.reset();
            return rows;
        },
        [opened] { return opened->first || opened->rest.ready(); });
}

void Report::setReportTitle(const QString& title)
{
    m_title = title;
    changed();
}

void Report::setTopMargin(int twips)
{
    m_topMargin = twips;
    changed();
}

void Report::setBottomMargin(int twips)
{
    m_bottomMargin = twips;
    changed();
}

Report& Report::openSubreport(const QString& name)
{
    auto found = m_subreports.find(name.toLower());
    if (found == m_subreports.end())
        throw Error(QStringLiteral("Invalid sub-report name: %1").arg(name));
    return *found->second;
}

const Report* Report::subreport(const QString& name) const
{
    auto found = m_subreports.find(name.toLower());
    return found == m_subreports.end() ? nullptr : found->second.get();
}

QStringList Report::subreportNames() const
{
    QStringList names;
    for (const auto& entry : m_design->subreports())
        names << entry.first;
    return names;
}

void Report::discardSavedData() {}

void Report::setFormula(int position, const QVariant& value)
{
    if (position < 1)
        throw Error(QStringLiteral("Invalid formula position: %1").arg(position));
    if (m_formulas.size() < position)
        m_formulas.resize(position);
    m_formulas[position - 1] = value;
    changed();
}

QVariant Report::formula(int position) const
{
    return position >= 1 && position <= m_formulas.size() ? m_formulas[position - 1] : QVariant();
}

std::shared_ptr<Layout> Report::layout() const
{
    if (!m_layout)
        m_layout = std::make_shared<Layout>(*this);
    return m_layout;
}

const Document& Report::document() const
{
    // The layout is held here while it finishes, in case a change drops it meanwhile.
    const std::shared_ptr<Layout> current = layout();
    current->finish();
    return current->document();
}

namespace {

void paintPage(QPainter& painter, const Document& document, int page, qreal dotsPerInch)
{
    const qreal scale = dotsPerInch / kUnitsPerInch;
    painter.save();
    painter.scale(scale, scale);
    document.paintPage(painter, page);
    painter.restore();
}

// What one thread hands to another, a few at a time: the giver waits while the taker is
// that far behind, so that memory stays flat, and the taker while nothing has come yet.
// Either side may stop it: the taker gets nothing more and the giver's next give fails.
template <typename T> class Handover
{
public:
    explicit Handover(size_t room) : m_room(room) {}

    // False once the handover has stopped: the value is dropped.
    bool give(T value)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopped || m_waiting.size() < m_room; });
        if (m_stopped)
            return false;
        m_waiting.push_back(std::move(value));
        lock.unlock();
        m_changed.notify_all();
        return true;
    }

    // The next value; none once everything given before close() is taken, or after stop().
    std::optional<T> take()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_closed || !m_waiting.empty(); });
        if (m_waiting.empty())
            return std::nullopt;
        T next = std::move(m_waiting.front());
        m_waiting.pop_front();
        lock.unlock();
        m_changed.notify_all();
        return next;
    }

    // Nothing more comes.
    void close() { end(false); }
    // Nothing more comes or goes: what waits is dropped.
    void stop() { end(true); }

private:
    void end(bool stop)
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            if (stop) {
                m_stopped = true;
                m_waiting.clear();
            }
        }
        m_changed.notify_all();
    }

    const size_t m_room;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<T> m_waiting;
    bool m_closed = false;
    bool m_stopped = false;
};

// Paints pages into a PDF file on a thread of its own, so that the next pages are laid out,
// and their rows read, while the ones before are drawn and compressed: the two take about
// as long as each other. A few pages wait at most; a layout that runs ahead waits for room,
// so that a long report still takes no more memory than a short one.
class PdfPageWriter
{
public:
    using Prepare = std::function<void(QPdfWriter& writer)>;

    PdfPageWriter(QIODevice& file, Prepare prepare)
        : m_thread(QThread::create([this, &file, prepare = std::move(prepare)] {
              QPdfWriter writer(&file);
              prepare(writer);
              m_painted = drawPages(writer);
              m_pages.stop(); // a layout still giving pages goes on without waiting
          }))
    {
        m_thread->start();
    }

    // A writer not finished gives up: the pages still waiting are dropped.
    ~PdfPageWriter()
    {
        m_pages.stop();
        m_thread->wait();
    }

    PdfPageWriter(const PdfPageWriter&) = delete;
    PdfPageWriter& operator=(const PdfPageWriter&) = delete;

    // Takes a finished page of the layout's document to be drawn. A page given after the
    // file could not be begun is dropped: finish() tells.
    void add(const Document& document, int page)
    {
        Document one;
        one.pageSize = document.pageSize;
        one.pages = {document.pages[page]};
        one.pictures = document.pictures;
        m_pages.give(std::move(one));
    }

    // Waits until every page is drawn and the file is closed; false when drawing failed.
    bool finish()
    {
        m_pages.close();
        m_thread->wait();
        return m_painted;
    }

private:
    // The drawing thread: its painter, and the fonts its pages are drawn in, are its own.
    bool drawPages(QPdfWriter& writer)
    {
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        for (bool first = true;; first = false) {
            const std::optional<Document> next = m_pages.take();
            if (!next)
                break;
            if (!first)
                writer.newPage();
            paintPage(painter, *next, 0, kUnitsPerInch);
        }
        return painter.end();
    }

    Handover<Document> m_pages{4};
    bool m_painted = false; // by the drawing thread, read once it has ended
    std::unique_ptr<QThread> m_thread;
};

// The pages counted on a thread of its own while this one reads the rows for it: reading,
// and a database server's work for it, then overlap with measuring them. The connection is
// used on this thread only.
int countPagesReadingAhead(const Report& report, const RowReader& rows)
{
    Handover<db::Recordset> slices(2);
    int count = 0;
    std::exception_ptr failure;
    const std::unique_ptr<QThread> counting(QThread::create([&] {
        try {
            count = countPages(report, [&] { return slices.take().value_or(db::Recordset()); });
        } catch (...) {
            failure = std::current_exception();
        }
        slices.stop();
    }));
    counting->start();
    try {
        // The last slice, empty, goes too: it still names the columns of a report without rows.
        for (bool more = true; more;) {
            db::Recordset slice = rows();
            more = !slice.isEmpty();
            if (!slices.give(std::move(slice)))
                break;
        }
        slices.close();
    } catch (...) {
        slices.stop();
        counting->wait();
        throw;
    }
    counting->wait();
    if (failure)
        std::rethrow_exception(failure);
    return count;
}

} // namespace

void Report::paint(const Document& document, QPagedPaintDevice& device, qreal dotsPerInch)
{
    QPainter painter(&device);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0)
            device.newPage();
        paintPage(painter, document, page, dotsPerInch);
    }
}

void Report::preparePrinter(QPrinter& printer) const
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(*m_design));
    printer.setDocName(m_title.isEmpty() ? name() : m_title);
}

void Report::print(QPrinter& printer) const
{
    preparePrinter(printer);
    paint(document(), printer, printer.resolution());
}

void Report::preparePdf(QPdfWriter& writer) const
{
    writer.setResolution(int(kUnitsPerInch));
    writer.setPageLayout(pageLayoutOf(*m_design));
    writer.setCreator(ui::kApplicationTitle);
    writer.setTitle(m_title.isEmpty() ? name() : m_title);
}

bool Report::writePdf(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        showNotWritten(path);
        return false;
    }
    QPdfWriter writer(&file);
    preparePdf(writer);
    paint(document(), writer, kUnitsPerInch);
    return true;
}

bool Report::writePdf(const QString& path, const RowStream& rows) const
{
    // Written beside the path and put in its place only when whole: a stream that fails
    // half-way unwinds past the commit and the half-written file is removed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        showNotWritten(path);
        return false;
    }
    try {
        const int pageCount = showsPageCount(*m_design) ? countPagesReadingAhead(*this, rows()) : 0;
        PdfPageWriter writer(file, [this](QPdfWriter& pdf) { preparePdf(pdf); });
        Layout layout(
            *this, rows(), [&](const Document& document, int page) { writer.add(document, page); },
            pageCount);
        layout.finish();
        if (!writer.finish()) {
            showNotWritten(path);
            return false;
        }
    } catch (const db::Error& error) {
        showError(error.message());
        return false;
    } catch (const Error& error) {
        showError(error.message());
        return false;
    }
    if (!file.commit()) {
        showNotWritten(path);
        return false;
    }
    return true;
}

bool Report::printOut() const
{
    const QString name = printerName();
    if (printHandler())
        return printHandler()(*this, name);

    const QPrinterInfo info =
        name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
    if (info.isNull()) {
        const QString text =
            name.isEmpty()
                ? QStringLiteral("No printer is installed. Add a printer, then choose it with "
                                 "Select Printer.")
                : QStringLiteral("The printer \"%1\" is not available. Choose another printer "
                                 "with Select Printer.")
                      .arg(name);
        showError(text);
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    print(printer);
    if (printer.printerState() == QPrinter::Error) {
        showError(QStringLiteral("The report could not be sent to the printer \"%1\".")
                      .arg(info.printerName()));
        return false;
    }
    return true;
}

} // namespace report
