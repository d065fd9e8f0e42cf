#include "platform/db/backgroundreader.h"
#include "platform/db/error.h"
#include "report.h"

#include <utility>

namespace report {

namespace {

// How many slices are read and not yet laid out at most: the layout never waits while the
// next is read, and the rows held stay a few slices however long the report.
constexpr int kSlicesAhead = 2;

// One opening of a stream read ahead.
class ReadAheadRows
{
public:
    ReadAheadRows(const db::Connection& connection, ConnectedStream open,
                  const std::function<void(const db::Connection&)>& setUp)
        : m_connection(connection), m_open(std::move(open)),
          m_background(std::make_unique<db::BackgroundReader>(connection, kSlicesAhead))
    {
        m_background->read([open = m_open, setUp](const db::Connection& own) {
            if (setUp)
                setUp(own);
            return [rows = open(own)] {
                db::Stretch stretch;
                stretch.rows = rows();
                stretch.last = stretch.rows.isEmpty();
                return stretch;
            };
        });
    }

    db::Recordset next()
    {
        if (m_here)
            return m_here();
        if (!m_background)
            return {};
        std::optional<db::Stretch> stretch = m_background->take(true);
        if (!stretch || stretch->last)
            m_background.reset();
        if (!stretch)
            return {};
        if (stretch->unavailable) {
            m_here = m_open(m_connection);
            return m_here();
        }
        if (!stretch->error.isEmpty())
            throw db::Error(stretch->error);
        return std::move(stretch->rows);
    }

    bool ready() const { return m_here || !m_background || m_background->ready(); }

private:
    db::Connection m_connection;
    ConnectedStream m_open;
    std::unique_ptr<db::BackgroundReader> m_background; // none once the reading has ended
    RowReader m_here; // the rows read over m_connection: no second connection could be opened
};

} // namespace

RowStream readAhead(const db::Connection& connection, ConnectedStream open,
                    std::function<void(const db::Connection& own)> setUp)
{
    return [connection, open = std::move(open), setUp = std::move(setUp)]() -> RowReader {
        auto rows = std::make_shared<ReadAheadRows>(connection, open, setUp);
        return RowReader([rows] { return rows->next(); }, [rows] { return rows->ready(); });
    };
}

} // namespace report
