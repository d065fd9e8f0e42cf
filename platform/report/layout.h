#pragma once

#include "document.h"

#include <memory>

namespace report {

class Report;

// A report being laid out on pages, a few rows at a time, so that a viewer can show the
// first page long before the last one is laid out. The report must outlive its layout.
class Layout
{
public:
    explicit Layout(const Report& report);
    ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    // Lays out up to `rows` more rows of the report's data; true once every page is done.
    bool advance(int rows);
    void finish();
    bool finished() const;

    // The pages so far; until the layout has finished the last of them may still grow.
    const Document& document() const;
    // The pages that are done: every page once the layout has finished.
    int completePages() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

// Lays a report out on pages, with its sub-reports in place, all at once.
Document layOut(const Report& report);

} // namespace report
