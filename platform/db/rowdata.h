#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <cstring>
#include <memory>
#include <vector>

namespace db {

// The rows a statement returned, as the engine's backend hands them to a Recordset. Each
// row is kept as a run of bytes, its values one after the other, each a kind byte and what
// that kind needs: a whole number in 4 or 8 bytes, a date as its day number, a text as its
// length and UTF-8 bytes, a Null as the kind alone. The runs lie in a few large pieces. A
// large result thus takes little memory and few allocations to fill and to release, and
// the QVariant a reader gets is made only when the value is read.
class RowData
{
public:
    // How a value is kept; the byte before it in its row.
    enum Kind : quint8
    {
        Null,
        Int,        // 4 bytes, read as int
        LongLong,   // 8 bytes, read as qlonglong
        LongLong32, // 4 bytes, read as qlonglong: a whole number that fits in 32 bits
        Double,     // 8 bytes
        False,
        True,
        Date,      // 4 bytes: the Julian day
        Text,      // 4 bytes of length, then as many bytes of UTF-8
        ShortText, // 1 byte of length, then as many bytes of UTF-8: most texts
        Bytes,     // 4 bytes of length, then as many bytes
        TextRef,   // a pointer to UTF-8 ending in a 0 byte, in storage handed to keepAlive()
        Other,     // 4 bytes: the index of a QVariant kept aside (times, dates with a time)
    };

    QStringList names;
    QHash<QString, int> index; // lower-cased name -> column
    int rowCount = 0;

    RowData() = default;
    RowData(RowData&&) = default;
    RowData& operator=(RowData&&) = default;

    void addColumn(const QString& name)
    {
        index.insert(name.toLower(), int(names.size()));
        names << name;
    }
    int columnCount() const { return int(names.size()); }

    // Filling: a new row, then each of its values in column order.
    void beginRow()
    {
        m_rows.push_back(m_free);
        ++rowCount;
    }
    void addNull() { *reserve(1) = Null; }
    void addInt(int value) { put(Int, &value, sizeof value); }
    void addLongLong(qint64 value)
    {
        if (value == qint32(value)) {
            const qint32 small = qint32(value);
            put(LongLong32, &small, sizeof small);
        } else {
            put(LongLong, &value, sizeof value);
        }
    }
    void addDouble(double value) { put(Double, &value, sizeof value); }
    void addBool(bool value) { *reserve(1) = value ? True : False; }
    // A valid date's Julian day.
    void addDate(qint64 julianDay);
    void addText(const char* utf8, qsizetype size)
    {
        if (size > 255) {
            putSized(Text, utf8, size);
            return;
        }
        char* at = reserve(2 + size);
        at[0] = char(ShortText);
        at[1] = char(quint8(size));
        if (size > 0)
            std::memcpy(at + 2, utf8, size_t(size));
    }
    void addBytes(const char* bytes, qsizetype size) { putSized(Bytes, bytes, size); }
    // A text that stays where it is, in storage handed to keepAlive().
    void addTextRef(const char* utf8) { put(TextRef, &utf8, sizeof utf8); }
    // A value of a rare kind, kept as it is.
    void addOther(const QVariant& value);
    // Storage values point into (the engine's own result), released with the rows.
    void keepAlive(std::shared_ptr<const void> owner) { m_owners.push_back(std::move(owner)); }

    // Reading: where a row's first value starts, the value after one, and a value as readers
    // take it (an invalid QVariant for Null).
    const char* row(int r) const { return m_rows[size_t(r)]; }
    static const char* next(const char* value);
    QVariant valueAt(const char* value) const;
    QVariant value(int r, int column) const;

private:
    // Room for size more bytes of the row being filled; a row never spans two pieces.
    char* reserve(qsizetype size)
    {
        if (size > m_left)
            newPiece(size);
        char* at = m_free;
        m_free += size;
        m_left -= size;
        return at;
    }
    void newPiece(qsizetype size);
    void put(Kind kind, const void* payload, qsizetype size)
    {
        char* at = reserve(1 + size);
        *at = char(kind);
        std::memcpy(at + 1, payload, size_t(size));
    }
    void putSized(Kind kind, const char* bytes, qsizetype size);

    std::vector<const char*> m_rows; // where each row starts
    // A piece comes from malloc() or aligned_alloc().
    struct FreePiece
    {
        void operator()(char* piece) const;
    };
    std::vector<std::unique_ptr<char[], FreePiece>> m_pieces;
    char* m_free = nullptr;
    qsizetype m_left = 0;
    qsizetype m_kept = 0; // bytes in all pieces, for the size of the next
    std::vector<std::shared_ptr<const void>> m_owners;
    QVector<QVariant> m_others;
};

} // namespace db
