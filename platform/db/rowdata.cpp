#include "rowdata.h"

#include <QDate>
#include <cstdlib>
#include <new>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace db {

namespace {
// The first piece is small, for the many results of a row or two; each next one is as large
// as all before it, up to a size that keeps a piece's unused end small beside a large result.
constexpr qsizetype kFirstPiece = 512;
constexpr qsizetype kLargestPiece = 4 << 20;
// A large result's pieces are asked of the system in its large pages (2 MB on Linux, where it
// has them to give): each 4 kB page costs a fault of its own when first written, and the
// faults of a result of 100,000 rows cost about a tenth of its fetch. A piece not of whole
// large pages, or a system without them, takes ordinary memory.
constexpr qsizetype kLargePage = 2 << 20;

char* allocatePiece(qsizetype size)
{
#ifdef Q_OS_LINUX
    if (size % kLargePage == 0) {
        void* piece = std::aligned_alloc(size_t(kLargePage), size_t(size));
        if (piece)
            madvise(piece, size_t(size), MADV_HUGEPAGE);
        return static_cast<char*>(piece);
    }
#endif
    return static_cast<char*>(std::malloc(size_t(size)));
}

template <class T> T read(const char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
} // namespace

void RowData::newPiece(qsizetype size)
{
    // The row being filled moves to the new piece whole.
    const char* start = m_rows.empty() ? m_free : m_rows.back();
    const qsizetype partial = m_free - start;
    const qsizetype piece = qMax(partial + size, qBound(kFirstPiece, m_kept, kLargestPiece));
    char* at = allocatePiece(piece);
    if (!at)
        throw std::bad_alloc();
    m_pieces.emplace_back(at);
    if (partial > 0)
        std::memcpy(at, start, size_t(partial));
    if (!m_rows.empty())
        m_rows.back() = at;
    m_free = at + partial;
    m_left = piece - partial;
    m_kept += piece;
}

void RowData::FreePiece::operator()(char* piece) const
{
    std::free(piece);
}

void RowData::putSized(Kind kind, const char* bytes, qsizetype size)
{
    const quint32 length = quint32(size);
    char* at = reserve(1 + qsizetype(sizeof length) + size);
    *at = char(kind);
    std::memcpy(at + 1, &length, sizeof length);
    if (size > 0)
        std::memcpy(at + 1 + sizeof length, bytes, size_t(size));
}

void RowData::addDate(qint64 julianDay)
{
    if (julianDay == qint32(julianDay)) {
        const qint32 day = qint32(julianDay);
        put(Date, &day, sizeof day);
    } else {
        addOther(QDate::fromJulianDay(julianDay));
    }
}

void RowData::addOther(const QVariant& value)
{
    const qint32 at = qint32(m_others.size());
    m_others.append(value);
    put(Other, &at, sizeof at);
}

const char* RowData::next(const char* value)
{
    switch (Kind(*value)) {
    case Null:
    case False:
    case True:
        return value + 1;
    case Int:
    case LongLong32:
    case Date:
    case Other:
        return value + 1 + 4;
    case LongLong:
    case Double:
    case TextRef:
        return value + 1 + 8;
    case Text:
    case Bytes:
        return value + 1 + 4 + read<quint32>(value + 1);
    case ShortText:
        return value + 2 + quint8(value[1]);
    }
    return value + 1;
}

QVariant RowData::valueAt(const char* value) const
{
    const char* payload = value + 1;
    switch (Kind(*value)) {
    case Null:
        break;
    case Int:
        return read<qint32>(payload);
    case LongLong:
        return qlonglong(read<qint64>(payload));
    case LongLong32:
        return qlonglong(read<qint32>(payload));
    case Double:
        return read<double>(payload);
    case False:
        return false;
    case True:
        return true;
    case Date:
        return QDate::fromJulianDay(read<qint32>(payload));
    case Text:
        return QString::fromUtf8(payload + 4, read<quint32>(payload));
    case ShortText:
        return QString::fromUtf8(payload + 1, quint8(payload[0]));
    case Bytes:
        return QByteArray(payload + 4, read<quint32>(payload));
    case TextRef:
        return QString::fromUtf8(read<const char*>(payload));
    case Other:
        return m_others.at(read<qint32>(payload));
    }
    return {};
}

QVariant RowData::value(int r, int column) const
{
    const char* value = row(r);
    for (int c = 0; c < column; ++c)
        value = next(value);
    return valueAt(value);
}

} // namespace db
