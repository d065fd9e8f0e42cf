#pragma once

#include "document.h"
#include "report.h"

#include <functional>
#include <memory>

namespace report {

// What a streamed layout does with each finished page: the page is the document's page at
// that index, its page numbers filled in; it is dropped once the handler returns.
using PageHandler = std::function<void(const Document& document, int page)>;

// A report being laid out on pages, a few rows at a time, so that a viewer can show the
// first page long before the last one is laid out. The report must outlive its layout.
class Layout
{
public:
    explicit Layout(const Report& report);
    // The report's rows read from a stream as they are laid out, each page handed over when
    // it is finished and then let go, so that only the page being laid out is kept. The page
    // count that "Page x of y" shows must be known first (countPages). Without a handler the
    // pages are only counted. A failure of the stream is thrown on by advance() and finish().
    Layout(const Report& report, RowReader rows, PageHandler handler, int pageCount = 0);
    ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    // Lays out up to `rows` more rows of the report's data; true once every page is done,
    // or once reading the rows has failed. A failure to read them is thrown on once; the
    // layout then stops where it was (failed()).
    bool advance(int rows);
    // Whether the next advance would wait for rows still being read (rows read ahead):
    // whoever lays out between the user's keys comes back later instead.
    bool waitsForRows() const;
    void finish();
    bool finished() const;
    bool failed() const;

    // Keeps each finished page packed small (PackedPages) instead of as drawn items, so that a
    // viewer of a long report holds a tenth of the memory. Only before the first advance.
    void keepPagesPacked();

    // The pages so far; until the layout has finished the last of them may still grow. Packed
    // pages are unpacked for it, every one of them: page() is the way to one page.
    const Document& document() const;
    // One finished page as a document of its own, its number filled in, and the page count
    // once it is known ("..." until then). Safe on any thread once the layout has finished.
    Document page(int index) const;
    QSizeF pageSize() const;
    // How far the layout has come: the rows laid out of all the report's rows. Rows read
    // from a stream are counted as they come: their count is known only at the end.
    int rowsLaidOut() const;
    int rowCount() const;
    bool rowCountKnown() const;
    // The report's rows that the layout holds: every one of bound rows, the last slice or
    // two of a stream.
    int rowsHeld() const;
    // The pages that are done: every page once the layout has finished. A streamed layout
    // keeps none of them: document() holds at most the page being laid out.
    int completePages() const;

private:
    bool advanceRows(int rows);

    struct State;
    std::unique_ptr<State> d;
};

// Whether the design prints "Page x of y": the page count must then be known before the
// first page is drawn.
bool showsPageCount(const Design& design);

// The pages of a report whose rows come from a stream, counted by a pass that measures only
// what moves the page breaks and keeps no page.
int countPages(const Report& report, RowReader rows);

// Lays a report out on pages, with its sub-reports in place, all at once.
Document layOut(const Report& report);

} // namespace report
