#pragma once

#include "document.h"

#include <QByteArray>
#include <QFont>
#include <QVector>
#include <vector>

namespace report {

// Finished pages kept small: each page's items written out and compressed, its fonts kept
// once for all pages. A page of drawn items takes about ten times the room, so a viewer of a
// report of thousands of pages keeps them packed and unpacks the page it shows.
class PackedPages
{
public:
    void add(const Page& page);
    int count() const { return int(m_pages.size()); }
    // The memory the packed pages take, their fonts left out.
    qsizetype keptBytes() const;
    // The page as it was added. Safe on any thread once no page is being added.
    Page page(int index) const;

private:
    int fontIndex(const QFont& font);

    std::vector<QByteArray> m_pages;
    QVector<QFont> m_fonts;
};

} // namespace report
