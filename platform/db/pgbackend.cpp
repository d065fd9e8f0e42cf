// PostgreSQL through libpq. Every value travels as a parameter of the extended protocol,
// never inside the statement text, so no value depends on the server's escaping rules and
// none reaches the server's log with a failing statement. A statement is prepared once per
// connection (per statement text and parameter types) and run again by name, so that the
// server can keep its plan; one whose plan depends on its values is planned with them at
// every run (see PlannedText).
#include "backend.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QScopeGuard>
#include <QTime>
#include <QVector>
#include <cctype>
#include <charconv>
#include <cmath>
#include <libpq-fe.h>

namespace db {

namespace {

// Type identifiers of the server's built-in types.
enum : Oid
{
    kUnknown = 0, // the server takes the type its context gives
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kTimeTz = 1266,
    kNumeric = 1700,
};

// Statements prepared on one connection before they are all dropped and prepared anew as
// they come again.
constexpr int kMaxPrepared = 500;

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Result wrap(PGresult* result)
{
    return Result(result, &PQclear);
}

bool isNameChar(char c)
{
    return std::isalnum(uchar(c)) || c == '_';
}

// The word that ends at end (after spaces), upper-cased, and where it begins.
QByteArray wordBefore(const QByteArray& text, qsizetype& end)
{
    while (end > 0 && std::isspace(uchar(text[end - 1])))
        --end;
    qsizetype begin = end;
    while (begin > 0 && isNameChar(text[begin - 1]))
        --begin;
    const QByteArray word = text.mid(begin, end - begin).toUpper();
    end = begin;
    return word;
}

bool isRangeWord(const QByteArray& word)
{
    return word == "LIKE" || word == "ILIKE" || word == "BETWEEN" || word == "LIMIT" ||
           word == "OFFSET";
}

// Whether the value of a placeholder can change the best plan of its statement: it bounds a
// range or a pattern (a "<" or ">" comparison, BETWEEN, LIKE) or limits the rows. The best
// plan for one key range can walk a whole index for another, and a plan made without the
// values cannot tell them apart. before holds the statement up to the placeholder, after
// the statement and from where the text goes on after it.
bool valueShapesPlan(const QByteArray& before, const QByteArray& after, qsizetype from)
{
    // A value inside a call or a cast counts where the call stands: lower(CAST(? AS TEXT)).
    qsizetype end = before.size();
    for (;;) {
        while (end > 0 && std::isspace(uchar(before[end - 1])))
            --end;
        if (end == 0 || before[end - 1] != '(')
            break;
        --end;
        wordBefore(before, end);
    }
    if (end > 0) {
        const char last = before[end - 1];
        const char previous = end > 1 ? before[end - 2] : ' ';
        if (last == '<' || (last == '>' && previous != '<') ||
            (last == '=' && (previous == '<' || previous == '>')))
            return true;
        if (isRangeWord(wordBefore(before, end)))
            return true;
    }
    // The value on the left: ? <= Date, ? BETWEEN ...
    qsizetype next = from;
    while (next < after.size() && (std::isspace(uchar(after[next])) || after[next] == ')'))
        ++next;
    if (next < after.size() && (after[next] == '<' || after[next] == '>'))
        return !(after[next] == '<' && next + 1 < after.size() && after[next + 1] == '>');
    qsizetype wordEnd = next;
    while (wordEnd < after.size() && isNameChar(after[wordEnd]))
        ++wordEnd;
    return isRangeWord(after.mid(next, wordEnd - next).toUpper());
}

// A statement as the server takes it: the program's "?" placeholders as PostgreSQL's
// $1..$n (a "?" inside a quoted literal, a quoted name, a comment or a dollar-quoted body
// stays as it is), and whether it is to be planned with its values at every run.
struct PlannedText
{
    QByteArray text;
    bool withValues = false;
};

PlannedText numberedPlaceholders(const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    bool withValues = false;
    QByteArray out;
    out.reserve(text.size() + 16);
    int number = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        auto copyUntil = [&](const QByteArray& end) {
            const qsizetype stop = text.indexOf(end, i + 1);
            const qsizetype last = stop < 0 ? n : stop + end.size();
            out += text.mid(i, last - i);
            i = last - 1;
        };
        if (c == '\'') {
            copyUntil("'"); // a doubled '' is two literals in a row: the same text
        } else if (c == '"') {
            copyUntil("\"");
        } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
            copyUntil("\n");
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            copyUntil("*/");
        } else if (c == '$' &&
                   (i == 0 || !(std::isalnum(uchar(text[i - 1])) || text[i - 1] == '_'))) {
            qsizetype j = i + 1;
            while (j < n && (std::isalnum(uchar(text[j])) || text[j] == '_'))
                ++j;
            if (j < n && text[j] == '$' && !(j > i + 1 && std::isdigit(uchar(text[i + 1]))))
                copyUntil(text.mid(i, j - i + 1));
            else
                out += c;
        } else if (c == '?') {
            withValues = withValues || valueShapesPlan(out, text, i + 1);
            out += '$' + QByteArray::number(++number);
        } else {
            out += c;
        }
    }
    return {out, withValues};
}

// The values of one statement as libpq takes them: texts for the server to read, bytes in
// binary. A text value goes without a type, so that it takes its column's (the schema's
// case-blind text type included); every other value names its type.
struct Parameters
{
    QVector<Oid> types;
    QVector<QByteArray> data;
    QVector<const char*> values;
    QVector<int> lengths;
    QVector<int> formats;

    explicit Parameters(const QVariantList& params)
    {
        const int n = int(params.size());
        types.resize(n);
        data.resize(n);
        values.resize(n);
        lengths.resize(n);
        formats.resize(n);
        for (int i = 0; i < n; ++i) {
            const bool present = encode(params[i], types[i], data[i]);
            values[i] = present ? data[i].constData() : nullptr;
            lengths[i] = int(data[i].size());
            formats[i] = types[i] == kBytea ? 1 : 0;
        }
    }

    static bool encode(const QVariant& v, Oid& type, QByteArray& out)
    {
        type = kUnknown;
        if (v.isNull())
            return false;
        switch (v.typeId()) {
        case QMetaType::Bool: // bit columns are 0/1 integers
            type = kInt4;
            out = v.toBool() ? "1" : "0";
            return true;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            type = kInt4;
            out = QByteArray::number(v.toInt());
            return true;
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
            type = kInt8;
            out = QByteArray::number(v.toLongLong());
            return true;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            type = kNumeric;
            out = QByteArray::number(v.toULongLong());
            return true;
        case QMetaType::Double:
        case QMetaType::Float:
            type = kFloat8;
            out = doubleText(v.toDouble());
            return true;
        case QMetaType::QDate:
            type = kDate;
            out = v.toDate().toString(Qt::ISODate).toLatin1();
            return v.toDate().isValid();
        case QMetaType::QTime:
            type = kTime;
            out = v.toTime().toString(Qt::ISODateWithMs).toLatin1();
            return v.toTime().isValid();
        case QMetaType::QDateTime:
            // Wall-clock time, as the program shows it and SQLite keeps it.
            type = kTimestamp;
            out = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
            return v.toDateTime().isValid();
        case QMetaType::QByteArray:
            type = kBytea;
            out = v.toByteArray();
            return true;
        default:
            out = v.toString().toUtf8();
            return true;
        }
    }

    static QByteArray doubleText(double value)
    {
        if (std::isnan(value))
            return "NaN";
        if (std::isinf(value))
            return value > 0 ? "Infinity" : "-Infinity";
        return QByteArray::number(value, 'g', 17);
    }
};

// How a result column becomes a QVariant: the same types Qt's PostgreSQL driver gives.
enum class Column
{
    Int,
    LongLong,
    Double,
    Bool,
    Date,
    Time,
    Timestamp,
    TimestampTz,
    Bytes,
    Text
};

Column columnOf(Oid type)
{
    switch (type) {
    case kInt2:
    case kInt4:
    case kOid:
        return Column::Int;
    case kInt8:
        return Column::LongLong;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return Column::Double;
    case kBool:
        return Column::Bool;
    case kDate:
        return Column::Date;
    case kTime:
    case kTimeTz:
        return Column::Time;
    case kTimestamp:
        return Column::Timestamp;
    case kTimestampTz:
        return Column::TimestampTz;
    case kBytea:
        return Column::Bytes;
    default:
        return Column::Text;
    }
}

template <class T> T number(const char* s, int length)
{
    T value{};
    std::from_chars(s, s + length, value);
    return value;
}

double doubleValue(const char* s, int length)
{
    // from_chars reads "nan" and "inf" but not the server's "Infinity" sign before it.
    if (length > 0 && (s[0] == 'N' || s[length - 1] == 'y'))
        return QByteArray(s, length).toDouble();
    return number<double>(s, length);
}

// "yyyy-MM-dd" (the ISO date style this connection sets) read by hand: every date of every
// row passes here.
QDate dateValue(const char* s, int length)
{
    if (length != 10 || s[4] != '-' || s[7] != '-')
        return QDate::fromString(QString::fromLatin1(s, length), Qt::ISODate);
    return QDate(number<int>(s, 4), number<int>(s + 5, 2), number<int>(s + 8, 2));
}

// "yyyy-MM-dd HH:mm:ss[.ffffff][+hh[:mm]]" as ISO text Qt reads.
QString isoDateTime(const char* s, int length)
{
    QString text = QString::fromLatin1(s, length);
    if (text.size() > 10 && text[10] == u' ')
        text[10] = u'T';
    const qsizetype sign = qMax(text.lastIndexOf(u'+'), text.lastIndexOf(u'-'));
    if (sign > 10 && text.size() - sign == 3) // "+05" -> "+05:00"
        text += QStringLiteral(":00");
    return text;
}

QByteArray byteaValue(const char* s, int length)
{
    if (length >= 2 && s[0] == '\\' && s[1] == 'x')
        return QByteArray::fromHex(QByteArray::fromRawData(s + 2, length - 2));
    size_t size = 0;
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(s), &size);
    QByteArray value(reinterpret_cast<const char*>(bytes), qsizetype(size));
    PQfreemem(bytes);
    return value;
}

// One value into the row being filled: numbers and dates as such, a text where it lies in
// the result (which the rows keep), the rare kinds as the QVariant Qt's PostgreSQL driver
// gave.
void decode(Column column, const char* s, int length, RowData& rows)
{
    switch (column) {
    case Column::Int:
        rows.addInt(number<int>(s, length));
        return;
    case Column::LongLong:
        rows.addLongLong(number<qlonglong>(s, length));
        return;
    case Column::Double:
        rows.addDouble(doubleValue(s, length));
        return;
    case Column::Bool:
        rows.addBool(s[0] == 't');
        return;
    case Column::Date:
        if (const QDate date = dateValue(s, length); date.isValid())
            rows.addDate(date.toJulianDay());
        else
            rows.addOther(date); // "infinity" and the like
        return;
    case Column::Time:
        rows.addOther(
            QTime::fromString(QString::fromLatin1(s, qMin(length, 12)), Qt::ISODateWithMs));
        return;
    case Column::Timestamp:
        rows.addOther(QDateTime::fromString(isoDateTime(s, length), Qt::ISODateWithMs));
        return;
    case Column::TimestampTz:
        rows.addOther(
            QDateTime::fromString(isoDateTime(s, length), Qt::ISODateWithMs).toLocalTime());
        return;
    case Column::Bytes: {
        const QByteArray bytes = byteaValue(s, length);
        rows.addBytes(bytes.constData(), bytes.size());
        return;
    }
    case Column::Text:
        // libpq ends every value with a 0 byte, and no text of the server's holds one.
        rows.addTextRef(s);
        return;
    }
}

// The columns of a result, named in rows, and how each is read.
QVector<Column> startColumns(const PGresult* result, RowData& rows)
{
    rows = RowData();
    const int columns = PQnfields(result);
    QVector<Column> kinds(columns);
    for (int c = 0; c < columns; ++c) {
        rows.addColumn(QString::fromUtf8(PQfname(result, c)));
        kinds[c] = columnOf(PQftype(result, c));
    }
    return kinds;
}

// Takes a whole result into rows, which keep it: its texts are read where they lie.
void takeRows(Result result, RowData& rows)
{
    const std::shared_ptr<PGresult> kept(result.release(), &PQclear);
    const QVector<Column> kinds = startColumns(kept.get(), rows);
    rows.keepAlive(kept);
    const PGresult* r = kept.get();
    const int columns = int(kinds.size());
    const int count = PQntuples(r);
    for (int row = 0; row < count; ++row) {
        rows.beginRow();
        for (int c = 0; c < columns; ++c) {
            // A Null stays a Null, never a typed zero.
            if (PQgetisnull(r, row, c))
                rows.addNull();
            else
                decode(kinds[c], PQgetvalue(r, row, c), PQgetlength(r, row, c), rows);
        }
    }
}

// Why a connection could not be made, told as what happened where libpq knows it: a mistake in
// the connection string, a server that asks for a password none was given for, a server that
// refused the password. These carry a code (a mistyped string 22023, a password 28P01), as the
// server's own refusals do; a failure without one is a server that could not be reached.
Error connectFailure(PGconn* connection, const QByteArray& conninfo)
{
    const QString reason = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    // A bare word is a database name; only a keyword string or a URI is parsed as one.
    const bool connectionString = conninfo.contains('=') || conninfo.startsWith("postgres");
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.constData(), &parseError);
    PQconninfoFree(options);
    if (parseError) {
        const QString mistake = QString::fromUtf8(parseError).trimmed();
        PQfreemem(parseError);
        if (connectionString)
            return Error(QStringLiteral("The connection string is not right: %1. Please "
                                        "correct it (for example host=server dbname=tibra "
                                        "user=clinic).")
                             .arg(mistake),
                         {}, Error::Kind::Other, QStringLiteral("22023"));
    }
    const QString user = QString::fromUtf8(PQuser(connection));
    if (PQconnectionNeedsPassword(connection))
        return Error(QStringLiteral("The database server asks for the password of the user "
                                    "\"%1\", and none was given. Please type the server's "
                                    "password, or keep it in the password file (~/.pgpass).")
                         .arg(user),
                     {}, Error::Kind::Other, QStringLiteral("28P01"));
    if (PQconnectionUsedPassword(connection))
        return Error(QStringLiteral("The database server did not accept the password given for "
                                    "the user \"%1\": %2")
                         .arg(user, reason),
                     {}, Error::Kind::Other, QStringLiteral("28P01"));
    return Error(reason);
}

class PgBackend : public Backend
{
public:
    explicit PgBackend(const QString& conninfo) : m_conninfo(conninfo) {}
    ~PgBackend() override { close(); }

    bool isOpen() const override { return m_conn != nullptr; }
    void close() override
    {
        if (m_conn)
            PQfinish(m_conn);
        m_conn = nullptr;
        m_statements.clear();
    }

    void open(const QString& password) override
    {
        close();
        QByteArray secret = password.toUtf8();
        const QByteArray info = m_conninfo.toUtf8();
        // The connection string is expanded in place of dbname; the keywords after it win.
        const char* keys[] = {"dbname", "client_encoding",
                              password.isEmpty() ? nullptr : "password", nullptr};
        const char* values[] = {info.constData(), "UTF8", secret.constData(), nullptr};
        m_conn = PQconnectdbParams(keys, values, 1);
        if (PQstatus(m_conn) != CONNECTION_OK) {
            const Error failure = connectFailure(m_conn, info);
            const QString missing = m_opened ? QString() : missingDatabase(secret);
            secret.fill('\0');
            close();
            if (!missing.isEmpty())
                throw Error(missing, {}, Error::Kind::Other, QStringLiteral("3D000"));
            throw failure;
        }
        secret.fill('\0');
        m_opened = true;
        // Dates come back as "yyyy-MM-dd", whatever the server's default style.
        RowData none;
        run(QStringLiteral("SET DateStyle TO ISO"), {}, none);
    }

    bool isAlive() override
    {
        // A server that went away has closed the socket; reading what is waiting tells.
        return !m_conn || (PQstatus(m_conn) == CONNECTION_OK && PQconsumeInput(m_conn) == 1 &&
                           PQstatus(m_conn) == CONNECTION_OK);
    }

    int run(const QString& sql, const QVariantList& params, RowData& rows) override
    {
        if (!m_conn)
            throw Error(QStringLiteral("The database connection is closed."), sql);
        if (params.isEmpty()) {
            if (!PQsendQuery(m_conn, sql.toUtf8().constData()))
                throw error(nullptr, sql);
            return receive(sql, rows);
        }
        const Parameters p(params);
        return againIfPreparedWentStale([&] { return runStatement(sql, p, rows); });
    }

    void read(const QList<Query>& queries, std::vector<RowData>& rows) override
    {
        if (!m_conn)
            throw Error(QStringLiteral("The database connection is closed."));
        if (queries.size() < 2)
            return Backend::read(queries, rows);
        againIfPreparedWentStale([&] { readPipelined(queries, rows); });
    }

    // Runs the work; when a table changed under a prepared query (its columns), or the
    // statement was dropped, outside a transaction it is prepared again and runs once more.
    template <class Work> auto againIfPreparedWentStale(Work work) -> decltype(work())
    {
        try {
            return work();
        } catch (const Error& e) {
            if ((e.code() == u"0A000" || e.code() == u"26000") &&
                PQtransactionStatus(m_conn) == PQTRANS_IDLE) {
                forgetPrepared();
                return work();
            }
            throw;
        }
    }

    // The queries go in one pipeline, each as run() sends it, closed by one sync: the server
    // answers them all after a single wait. Their results come back in order, each ended by
    // a null result; after a failure the server skips the rest up to the sync.
    void readPipelined(const QList<Query>& queries, std::vector<RowData>& rows)
    {
        // Prepared before the pipeline: a statement new to this connection is prepared with
        // a wait of its own, once. Room is made first, so that none prepared here is
        // forgotten for the next.
        if (m_statements.size() + queries.size() >= kMaxPrepared &&
            PQtransactionStatus(m_conn) == PQTRANS_IDLE)
            forgetPrepared();
        std::vector<std::unique_ptr<Parameters>> values;
        QList<PlannedText> texts;
        QList<QByteArray> names;
        for (const Query& query : queries) {
            values.push_back(std::make_unique<Parameters>(query.params));
            texts << statement(query.sql);
            names << (texts.last().withValues
                          ? QByteArray()
                          : preparedName(query.sql, texts.last(), *values.back()));
        }
        if (!PQenterPipelineMode(m_conn))
            throw error(nullptr, queries.first().sql);
        const auto leave = qScopeGuard([this] { PQexitPipelineMode(m_conn); });
        qsizetype sent = 0;
        while (sent < queries.size() && send(texts[sent], *values[sent], names[sent]))
            ++sent;
        if (!PQpipelineSync(m_conn))
            throw error(nullptr, queries.first().sql);

        rows.resize(queries.size());
        Result failure = wrap(nullptr);
        QString failedSql = sent < queries.size() ? queries[sent].sql : QString();
        for (qsizetype i = 0; i < sent; ++i) {
            while (PGresult* raw = PQgetResult(m_conn)) {
                Result result = wrap(raw);
                const ExecStatusType status = PQresultStatus(raw);
                if (status == PGRES_TUPLES_OK) {
                    takeRows(std::move(result), rows[size_t(i)]);
                } else if (status != PGRES_COMMAND_OK && status != PGRES_PIPELINE_ABORTED &&
                           !failure) {
                    failure = std::move(result);
                    failedSql = queries[i].sql;
                }
            }
            if (PQstatus(m_conn) != CONNECTION_OK)
                throw error(failure.get(), queries[i].sql);
        }
        const Result sync = wrap(PQgetResult(m_conn));
        if (failure || sent < queries.size()) {
            rows.clear();
            throw error(failure.get(), failedSql);
        }
    }

    std::function<void(const QVariantList&)> prepare(const QString& sql) override
    {
        return [this, sql](const QVariantList& params) {
            RowData rows;
            run(sql, params, rows);
        };
    }

    void begin() override { command("BEGIN"); }
    void commit() override
    {
        // A transaction that failed part-way answers COMMIT with ROLLBACK.
        if (command("COMMIT") == "ROLLBACK")
            throw Error(QStringLiteral("The transaction could not be committed; nothing of it "
                                       "was saved."),
                        QStringLiteral("COMMIT"));
    }
    void rollback() override
    {
        // A lost connection took its transaction with it.
        if (m_conn && PQstatus(m_conn) == CONNECTION_OK)
            command("ROLLBACK");
    }

    QStringList tables() override
    {
        return firstColumn(
            QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c "
                           "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                           "WHERE c.relkind IN ('r', 'p', 'v', 'm') AND n.nspname = ANY "
                           "(current_schemas(false)) "
                           "ORDER BY c.relname"),
            {});
    }
    QStringList columns(const QString& table) override
    {
        return firstColumn(
            QStringLiteral("SELECT a.attname FROM pg_catalog.pg_attribute a "
                           "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                           "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                           "WHERE c.relname = ? AND n.nspname = ANY (current_schemas(false)) "
                           "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
            {table});
    }

    QString connectionString() const override { return m_conninfo; }

private:
    // After a first connection that failed: when the server answers on its maintenance
    // database but has no database of the name asked for, what to do about it; empty
    // otherwise. The server's own words for it depend on its language; the catalogue does not.
    QString missingDatabase(const QByteArray& password) const
    {
        const QByteArray database = PQdb(m_conn);
        const QByteArray info = m_conninfo.toUtf8();
        // The keywords after the expanded connection string win: the same server and user,
        // the maintenance database that every server has, and a short wait, since a server
        // that did not answer before keeps the user waiting again.
        const char* keys[] = {"dbname",
                              "dbname",
                              "connect_timeout",
                              "client_encoding",
                              password.isEmpty() ? nullptr : "password",
                              nullptr};
        const char* values[] = {info.constData(), "postgres",           "5",
                                "UTF8",           password.constData(), nullptr};
        PGconn* probe = PQconnectdbParams(keys, values, 1);
        const auto finish = qScopeGuard([probe] { PQfinish(probe); });
        if (PQstatus(probe) != CONNECTION_OK)
            return {};
        const char* params[] = {database.constData()};
        const Result found =
            wrap(PQexecParams(probe, "SELECT 1 FROM pg_catalog.pg_database WHERE datname = $1", 1,
                              nullptr, params, nullptr, nullptr, 0));
        if (PQresultStatus(found.get()) != PGRES_TUPLES_OK || PQntuples(found.get()) > 0)
            return {};
        return QStringLiteral("The server %1 answered, but it has no database \"%2\". Make the "
                              "database first with PostgreSQL's createdb, for example: "
                              "createdb -h %1 -p %3 -U %4 %2")
            .arg(QString::fromUtf8(PQhost(probe)), QString::fromUtf8(database),
                 QString::fromUtf8(PQport(probe)), QString::fromUtf8(PQuser(probe)));
    }

    // What the server takes for this statement text, worked out once per connection.
    PlannedText& statement(const QString& sql)
    {
        if (const auto it = m_statements.find(sql); it != m_statements.end())
            return it->planned;
        if (m_statements.size() >= kMaxPrepared && PQtransactionStatus(m_conn) == PQTRANS_IDLE)
            forgetPrepared();
        return m_statements.insert(sql, {numberedPlaceholders(sql), {}})->planned;
    }

    // The statement prepared for this text and these parameter types, prepared now when it
    // is new.
    QByteArray preparedName(const QString& sql, const PlannedText& planned, const Parameters& p)
    {
        const QByteArray signature(reinterpret_cast<const char*>(p.types.constData()),
                                   p.types.size() * qsizetype(sizeof(Oid)));
        QHash<QByteArray, QByteArray>& names = m_statements[sql].names;
        if (const auto it = names.constFind(signature); it != names.constEnd())
            return *it;
        const QByteArray name = "tibra_" + QByteArray::number(++m_nameCounter);
        const Result result = wrap(PQprepare(m_conn, name.constData(), planned.text.constData(),
                                             int(p.types.size()), p.types.constData()));
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            throw error(result.get(), sql);
        names.insert(signature, name);
        return name;
    }

    // A statement whose plan depends on its values goes as libpq's unnamed statement, which
    // the server plans with the values it comes with; any other runs as a prepared statement,
    // whose plan the server keeps once it finds one that does as well whatever the values.
    int runStatement(const QString& sql, const Parameters& p, RowData& rows)
    {
        const PlannedText& planned = statement(sql);
        if (!send(planned, p, planned.withValues ? QByteArray() : preparedName(sql, planned, p)))
            throw error(nullptr, sql);
        return receive(sql, rows);
    }

    // Sends a statement as the prepared one of this name, or without a name as libpq's
    // unnamed statement; false when it could not be sent.
    bool send(const PlannedText& planned, const Parameters& p, const QByteArray& preparedName)
    {
        const int n = int(p.values.size());
        if (preparedName.isEmpty())
            return PQsendQueryParams(m_conn, planned.text.constData(), n, p.types.constData(),
                                     p.values.constData(), p.lengths.constData(),
                                     p.formats.constData(), 0);
        return PQsendQueryPrepared(m_conn, preparedName.constData(), n, p.values.constData(),
                                   p.lengths.constData(), p.formats.constData(), 0);
    }

    // Reads the results of the statement just sent; as with a plain PQexec, the last result
    // of the text counts. Each result comes whole: taken a row at a time, libpq makes a result
    // object for every row, which costs more than reading while the server sends. Returns the
    // rows changed.
    int receive(const QString& sql, RowData& rows)
    {
        Result failure = wrap(nullptr);
        int changed = 0;
        while (PGresult* raw = PQgetResult(m_conn)) {
            Result result = wrap(raw);
            switch (PQresultStatus(raw)) {
            case PGRES_TUPLES_OK:
                takeRows(std::move(result), rows);
                changed = 0;
                break;
            case PGRES_COMMAND_OK:
                rows = RowData();
                changed = number<int>(PQcmdTuples(raw), int(qstrlen(PQcmdTuples(raw))));
                break;
            case PGRES_EMPTY_QUERY:
                break;
            default:
                if (!failure)
                    failure = std::move(result);
            }
        }
        if (failure) {
            rows = RowData();
            throw error(failure.get(), sql);
        }
        return changed;
    }

    void forgetPrepared()
    {
        RowData none;
        m_statements.clear();
        run(QStringLiteral("DEALLOCATE ALL"), {}, none);
    }

    // Runs a statement of the transaction's own; returns the server's command tag.
    QByteArray command(const char* sql)
    {
        if (!m_conn)
            throw Error(QStringLiteral("The database connection is closed."),
                        QString::fromLatin1(sql));
        const Result result = wrap(PQexec(m_conn, sql));
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            throw error(result.get(), QString::fromLatin1(sql));
        return PQcmdStatus(result.get());
    }

    QStringList firstColumn(const QString& sql, const QVariantList& params)
    {
        RowData rows;
        run(sql, params, rows);
        QStringList list;
        for (int r = 0; r < rows.rowCount; ++r)
            list << rows.value(r, 0).toString();
        return list;
    }

    // The server's message with its SQLSTATE; a connection that is gone says so by its kind.
    Error error(const PGresult* result, const QString& sql) const
    {
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        const QString code = QString::fromLatin1(state);
        QString text =
            QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(m_conn))
                .trimmed();
        if (text.isEmpty())
            text = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        const bool lost = PQstatus(m_conn) != CONNECTION_OK || code.startsWith(u"08") ||
                          code == u"57P01" || code == u"57P02" || code == u"57P03";
        if (lost)
            return Error(
                QStringLiteral("The connection to the database server was lost: %1").arg(text), sql,
                Error::Kind::ConnectionLost, code.isEmpty() ? QStringLiteral("08006") : code);
        return Error(text.isEmpty() ? QStringLiteral("Unknown database error") : text, sql,
                     code == u"23505" ? Error::Kind::UniqueViolation : Error::Kind::Other, code);
    }

    QString m_conninfo;
    PGconn* m_conn = nullptr;
    bool m_opened = false; // connected once at least
    // Statement text -> how it goes, and by parameter types the name of its prepared statement.
    struct Known
    {
        PlannedText planned;
        QHash<QByteArray, QByteArray> names;
    };
    QHash<QString, Known> m_statements;
    quint64 m_nameCounter = 0;
};

} // namespace

std::unique_ptr<Backend> openPostgresBackend(const QString& conninfo, const QString& password)
{
    auto backend = std::make_unique<PgBackend>(conninfo);
    backend->open(password);
    return backend;
}

} // namespace db
