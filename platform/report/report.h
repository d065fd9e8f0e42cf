#pragma once

#include "context.h"
#include "design.h"
#include "document.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

namespace report {

class Layout;

// A query read a slice at a time: each call gives the next rows, an empty set once every row
// has been read. A failure throws (db::Error).
class RowReader
{
public:
    using Next = std::function<db::Recordset()>;

    RowReader() = default;
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, RowReader> &&
                                                      std::is_invocable_r_v<db::Recordset, F&>>>
    RowReader(F next) : m_next(std::move(next))
    {
    }
    // ready: whether the next slice has been read already, for rows read ahead elsewhere.
    RowReader(Next next, std::function<bool()> ready)
        : m_next(std::move(next)), m_ready(std::move(ready))
    {
    }

    db::Recordset operator()() const { return m_next(); }
    explicit operator bool() const { return bool(m_next); }
    // Whether the next call gives its rows without waiting for them to be read.
    bool ready() const { return !m_ready || m_ready(); }

private:
    Next m_next;
    std::function<bool()> m_ready;
};
// Opens a query from its first row: a report whose page count shows reads its rows twice.
using RowStream = std::function<RowReader()>;
// Opens a query from its first row over the connection given.
using ConnectedStream = std::function<RowReader(const db::Connection& connection)>;

// The stream of open's rows read ahead, a slice or two at a time, on a thread of its own over
// a second connection to connection's database (set up by setUp, when given), so that
// whoever lays them out only takes rows already read. Where a second connection cannot be
// opened, the rows are read over connection itself as they are asked for. Each opening reads
// on a thread of its own, which stops when its reader is let go of.
RowStream readAhead(const db::Connection& connection, ConnectedStream open,
                    std::function<void(const db::Connection& own)> setUp = {});

// A misuse of a report object: an unknown sub-report, a formula position below 1.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A report: one design with the data, formulas and title of one print. The print routine
// binds its rows, opens sub-reports by name to bind theirs, sets the formulas by position
// and then prints, previews or writes the report.
class Report
{
public:
    explicit Report(DesignPtr design);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    const Design& design() const { return *m_design; }
    QString name() const { return m_design->name(); }

    // The data: fields are matched to columns by name, case-blind. The report keeps its own
    // cursor over the rows.
    void setDataSource(const db::Recordset& rows);
    // The data read a slice at a time as the report is laid out: a viewer of a long report
    // then holds the pages it has laid out, not every row beside them. The first slice is read
    // at once and is the dataSource() (every row of a report that fits in one slice); a
    // failure to read it throws (db::Error). A report laid out again opens the stream again.
    void setDataStream(RowStream rows);
    const db::Recordset& dataSource() const { return m_rows; }
    bool hasDataSource() const { return m_bound; }
    bool hasDataStream() const { return bool(m_stream); }
    // The rows of a report bound to a stream, from the first one.
    RowReader openRows() const;

    // A sub-report of the design by its name (case-blind). Throws Error for a name the
    // design does not contain.
    Report& openSubreport(const QString& name);
    const Report* subreport(const QString& name) const;
    QStringList subreportNames() const;

    // Designs keep no rows of their own, so there is nothing saved to drop; the call stays
    // so that every print follows the same steps.
    void discardSavedData();

    void setReportTitle(const QString& title);
    QString reportTitle() const { return m_title; }

    // Formula fields by 1-based position: a text, a number or a Boolean. Throws Error for a
    // position below 1.
    void setFormula(int position, const QVariant& value);
    // Null when the position was never set.
    QVariant formula(int position) const;

    // Margins in twips (1440 to the inch); 0 keeps the design's own margin.
    void setTopMargin(int twips);
    void setBottomMargin(int twips);
    int topMargin() const { return m_topMargin; }
    int bottomMargin() const { return m_bottomMargin; }

    // The report is laid out once: the preview, the print and the PDF file all show the same
    // pages. It is laid out again only after its data, formulas, title or margins (or those
    // of a sub-report) change.
    // The layout, perhaps not finished yet: a viewer lays it out a few rows at a time.
    std::shared_ptr<Layout> layout() const;
    // The finished pages.
    const Document& document() const;
    Document render() const { return document(); }

    // Prints at once, with no dialog, on the program's chosen printer (setPrinterName). A
    // printer that is missing is reported in a message box; returns whether it printed.
    bool printOut() const;
    // Draws every page on a printer or PDF writer whose page set-up the report has made.
    void print(QPrinter& printer) const;
    // Writes the pages to a PDF file; false when the file cannot be written (and shown).
    bool writePdf(const QString& path) const;
    // Writes the report with its rows read from a stream instead of its bound data: each
    // page goes to the file as soon as it is laid out, so that a long report takes no more
    // memory than a short one. The file appears only whole: a stream that fails is shown in
    // a message box, and no file is left (nor an earlier one replaced). Every failure, the
    // file's own included, is shown once here; false then.
    bool writePdf(const QString& path, const RowStream& rows) const;
    static void paint(const Document& document, QPagedPaintDevice& device, qreal dotsPerInch);
    // Sets up a printer for this report's paper: size, orientation, full page.
    void preparePrinter(QPrinter& printer) const;
    // Page set-up, creator and title of a PDF file of this report.
    void preparePdf(QPdfWriter& writer) const;

    // Holds whatever must live as long as the report (the library that made its design
    // counts the reports it handed out).
    void setLifetimeToken(std::shared_ptr<void> token) { m_token = std::move(token); }

private:
    // Drops the layout of this report and of the report that shows it as a sub-report.
    void changed();

    DesignPtr m_design;
    Report* m_parent = nullptr;
    mutable std::shared_ptr<Layout> m_layout;
    db::Recordset m_rows;
    RowStream m_stream;
    // The stream opened by setDataStream, read past its first slice (m_rows): the first
    // layout goes on from it instead of reading that slice again.
    mutable RowReader m_opened;
    bool m_bound = false;
    QString m_title;
    QVector<QVariant> m_formulas;
    int m_topMargin = 0;
    int m_bottomMargin = 0;
    std::map<QString, std::unique_ptr<Report>> m_subreports; // by lower-case name
    std::shared_ptr<void> m_token;
};

using ReportPtr = std::shared_ptr<Report>;

// Tells the user that a report file could not be written to `path`.
void showNotWritten(const QString& path);
// Tells the user what went wrong while a report was laid out (its rows could not be read).
void showFailure(const std::exception& error);

// The printer that direct prints use: the name of an installed printer, empty for the
// system's default printer.
void setPrinterName(const QString& name);
QString printerName();

// Tests and other callers can take over direct printing: while a handler is set, printOut()
// hands the report to it instead of a printer, and returns what it answers.
using PrintHandler = std::function<bool(const Report& report, const QString& printerName)>;
void setPrintHandler(PrintHandler handler);

} // namespace report
