// SQLite: Qt's QSQLITE driver opens the file and runs the transactions; statements run on
// its handle through SQLite's own C API, which hands every value over in its own type
// without a QVariant between.
#include "backend.h"
#include "dialect.h"

#include <QAtomicInt>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVarLengthArray>
#include <algorithm>
#include <mutex>
#include <sqlite3.h>
#include <vector>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace db {

namespace {

QString newConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("tibra-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString errorText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("Unknown database error") : text;
}

Error queryError(const QSqlQuery& query, const QString& sql)
{
    // SQLITE_CONSTRAINT_UNIQUE (2067) or SQLITE_CONSTRAINT_PRIMARYKEY (1555).
    const QString code = query.lastError().nativeErrorCode();
    const bool unique = code == QLatin1String("2067") || code == QLatin1String("1555");
    return Error(errorText(query.lastError()), sql,
                 unique ? Error::Kind::UniqueViolation : Error::Kind::Other, code);
}

// The error SQLite reports on the connection, by its extended code as Qt's driver gives it.
Error engineError(sqlite3* connection, const QString& sql)
{
    const int code = sqlite3_extended_errcode(connection);
    const bool unique = code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY;
    const QString text = QString::fromUtf8(sqlite3_errmsg(connection)).trimmed();
    return Error(text.isEmpty() ? QStringLiteral("Unknown database error") : text, sql,
                 unique ? Error::Kind::UniqueViolation : Error::Kind::Other, QString::number(code));
}

// Bit columns are 0/1 integers.
QVariant bindable(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    return value;
}

// Whether a value binds as Null: an invalid QVariant, or a null text, byte string or date,
// as Qt's driver has always bound them.
bool bindsAsNull(const QVariant& value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(value.constData())->isNull();
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QTime:
        return !value.toTime().isValid();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    default:
        return false;
    }
}

int bindText(sqlite3_stmt* statement, int at, const QString& text)
{
    return sqlite3_bind_text16(statement, at, text.utf16(), int(text.size() * sizeof(char16_t)),
                               SQLITE_TRANSIENT);
}

// One value into its placeholder (from 1), in the type Qt's driver gave it: whole numbers
// and fractions as numbers, bytes as a blob, times and dates with a time as ISO text,
// everything else as its text.
int bindValue(sqlite3_stmt* statement, int at, const QVariant& value)
{
    if (bindsAsNull(value))
        return sqlite3_bind_null(statement, at);
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(value.constData());
        return sqlite3_bind_blob(statement, at, bytes->constData(), int(bytes->size()),
                                 SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool: // bit columns are 0/1 integers
        return sqlite3_bind_int(statement, at, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, at, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, at, value.toLongLong());
    case QMetaType::QDateTime:
        return bindText(statement, at, value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return bindText(statement, at, value.toTime().toString(u"hh:mm:ss.zzz"));
    case QMetaType::QString: {
        const auto* text = static_cast<const QString*>(value.constData());
        return sqlite3_bind_text16(statement, at, text->utf16(),
                                   int(text->size() * sizeof(char16_t)), SQLITE_STATIC);
    }
    default:
        return bindText(statement, at, value.toString());
    }
}

// SQLite hands dates back as their ISO text ("yyyy-MM-dd"); readers get a real date for
// such a value. Every text of every fetched row passes here, so the test is done by hand
// on its bytes rather than by a general parser.
bool isoDate(const unsigned char* s, int size, qint64& julianDay)
{
    if (size != 10 || s[4] != '-' || s[7] != '-')
        return false;
    int digits[8];
    int n = 0;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        digits[n++] = s[i] - '0';
    }
    const QDate date(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3],
                     digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]);
    julianDay = date.toJulianDay();
    return date.isValid();
}

// A column's value of the current row into the row being filled.
void readValue(sqlite3_stmt* statement, int column, RowData& rows)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        rows.addNull();
        return;
    case SQLITE_INTEGER:
        rows.addLongLong(sqlite3_column_int64(statement, column));
        return;
    case SQLITE_FLOAT:
        rows.addDouble(sqlite3_column_double(statement, column));
        return;
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        rows.addBytes(bytes, sqlite3_column_bytes(statement, column));
        return;
    }
    default: {
        const unsigned char* text = sqlite3_column_text(statement, column);
        const int size = sqlite3_column_bytes(statement, column);
        if (qint64 day = 0; isoDate(text, size, day))
            rows.addDate(day);
        else
            rows.addText(reinterpret_cast<const char*>(text), size);
    }
    }
}

// A prepared statement, finalised when it goes.
using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// casefold(text): the text with every letter in one case, by Dialect::foldedText (É and é
// alike). SQLite's own NOCASE and lower() fold only the letters A to Z; duplicate checks
// compare through this function instead. NOCASE itself stays as it is, since the indexes of
// existing database files are ordered by it.
void casefold(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    // Most texts are plain ASCII, whose folding is A to Z lowered: done here without the
    // conversions, since a search over every patient folds every name.
    QVarLengthArray<char, 256> lowered(bytes);
    for (int i = 0; i < bytes; ++i) {
        const char c = text[i];
        if (uchar(c) >= 0x80) {
            const QByteArray folded = Dialect::foldedText(QString::fromUtf8(text, bytes)).toUtf8();
            sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
            return;
        }
        lowered[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    sqlite3_result_text(context, lowered.constData(), bytes, SQLITE_TRANSIENT);
}

// SQLite's own handle of an open Qt connection; none when Qt's driver has another.
sqlite3* nativeHandle(const QSqlDatabase& handle)
{
    const QVariant native = handle.driver()->handle();
    return native.isValid() && qstrcmp(native.typeName(), "sqlite3*") == 0
               ? *static_cast<sqlite3* const*>(native.constData())
               : nullptr;
}

// The program's own SQL functions, on every connection it opens.
void registerFunctions(sqlite3* connection)
{
    if (!connection ||
        sqlite3_create_function_v2(connection, "casefold", 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   casefold, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Error(QStringLiteral("The database's text functions could not be set up."));
}

// The database holds every patient's data: a file of this user's that other users may read
// is made readable by its owner only (its journal files with it, which hold the same data).
// The log tells of a file that was open to others before; a file just made is quietly set.
void keepOwnerOnly(const QString& filePath, bool announce)
{
#ifdef Q_OS_UNIX
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString path = filePath + QLatin1String(suffix);
        const QFileInfo info(path);
        if (!info.isFile() || info.ownerId() != ::geteuid() || !(info.permissions() & others))
            continue;
        const bool done = QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        if (!announce)
            continue;
        if (done)
            qInfo("The database file %s could be read by other users; it is now readable by "
                  "its owner only.",
                  qPrintable(path));
        else
            qWarning("The database file %s can be read by other users, and its permissions "
                     "could not be changed.",
                     qPrintable(path));
    }
#else
    Q_UNUSED(filePath)
    Q_UNUSED(announce)
#endif
}

class SqliteBackend;

// Qt keeps every named connection in a registry of its own, which ends at the program's exit.
// A connection kept in a global or static of the program may end after it, and would then
// reach into a registry that is gone. Every SQLite connection is listed here, and this list
// is made just after Qt's registry first holds a connection, so it ends just before it: at
// that point it closes the connections still open and takes them out of Qt's registry. A
// connection that ends later has nothing left to close.
class OpenConnections
{
public:
    static OpenConnections& instance()
    {
        static OpenConnections list;
        return list;
    }
    ~OpenConnections();

    void add(SqliteBackend* backend)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_backends.push_back(backend);
    }
    void remove(SqliteBackend* backend)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_backends.erase(std::remove(m_backends.begin(), m_backends.end(), backend),
                         m_backends.end());
    }

private:
    OpenConnections() = default;
    std::mutex m_mutex;
    std::vector<SqliteBackend*> m_backends;
};

class SqliteBackend : public Backend
{
public:
    SqliteBackend(const QString& filePath, bool create)
        : m_name(newConnectionName()), m_path(filePath), m_create(create)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(filePath);
        // Only after Qt's registry exists, so that the list ends before it.
        OpenConnections::instance().add(this);
    }
    ~SqliteBackend() override
    {
        if (m_released)
            return;
        OpenConnections::instance().remove(this);
        release();
    }

    // Closes the connection and takes it out of Qt's registry for good.
    void release()
    {
        close();
        QSqlDatabase::removeDatabase(m_name);
        m_released = true;
    }

    bool isOpen() const override { return !m_released && db().isOpen(); }
    void close() override
    {
        m_native = nullptr;
        if (m_released)
            return;
        QSqlDatabase handle = db();
        if (handle.isOpen())
            handle.close();
    }
    void open(const QString&) override
    {
        if (m_released)
            throw Error(QStringLiteral("The database connection is closed."));
        // SQLite would make an empty database in place of a file that went away (a restore
        // that failed half-way): only the first opening of a new database makes the file.
        const bool exists = QFileInfo::exists(m_path);
        if (!m_create && !exists)
            throw Error(QStringLiteral("The database file \"%1\" does not exist.").arg(m_path));
        QSqlDatabase handle = db();
        if (!handle.open())
            throw Error(errorText(handle.lastError()));
        m_create = false;
        try {
            m_native = nativeHandle(handle);
            registerFunctions(m_native);
        } catch (...) {
            close();
            throw;
        }
        // Only a database's file: another file opened by mistake is refused as it is.
        QSqlQuery catalogue(handle);
        if (catalogue.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            keepOwnerOnly(m_path, exists);
    }

    int run(const QString& sql, const QVariantList& params, RowData& rows) override
    {
        if (!m_native)
            throw Error(QStringLiteral("The database connection is closed."), sql);
        const Statement statement = prepareOne(sql);
        sqlite3_stmt* st = statement.get();
        if (sqlite3_bind_parameter_count(st) != params.size())
            throw Error(QStringLiteral("Parameter count mismatch"), sql);
        for (int i = 0; i < params.size(); ++i)
            if (bindValue(st, i + 1, params[i]) != SQLITE_OK)
                throw engineError(m_native, sql);

        // Quotes around a name are not part of it, as Qt's driver gave names.
        const int columns = sqlite3_column_count(st);
        for (int c = 0; c < columns; ++c)
            rows.addColumn(QString::fromUtf8(sqlite3_column_name(st, c)).remove(u'"'));
        int step;
        while ((step = sqlite3_step(st)) == SQLITE_ROW) {
            rows.beginRow();
            for (int c = 0; c < columns; ++c)
                readValue(st, c, rows);
        }
        if (step != SQLITE_DONE)
            throw engineError(m_native, sql);
        return columns > 0 ? 0 : sqlite3_changes(m_native);
    }

    std::function<void(const QVariantList&)> prepare(const QString& sql) override
    {
        auto query = std::make_shared<QSqlQuery>(db());
        if (!query->prepare(sql))
            throw Error(errorText(query->lastError()), sql);
        return [query, sql](const QVariantList& params) {
            for (int i = 0; i < params.size(); ++i)
                query->bindValue(i, bindable(params[i]));
            if (!query->exec())
                throw queryError(*query, sql);
        };
    }

    void begin() override
    {
        // Every transaction of the program writes: taking the write lock at once makes two
        // savers wait for each other at the start (within the command time-out) instead of
        // both reading the same next number and one failing at its first write.
        QSqlQuery begin(db());
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw Error(errorText(begin.lastError()), QStringLiteral("BEGIN IMMEDIATE"));
    }
    void commit() override
    {
        QSqlDatabase handle = db();
        if (!handle.commit()) {
            const QString reason = errorText(handle.lastError());
            handle.rollback();
            throw Error(reason, QStringLiteral("COMMIT"));
        }
    }
    void rollback() override
    {
        QSqlDatabase handle = db();
        if (handle.isOpen() && !handle.rollback())
            throw Error(errorText(handle.lastError()), QStringLiteral("ROLLBACK"));
    }

    QStringList tables() override { return db().tables(QSql::Tables) + db().tables(QSql::Views); }
    QStringList columns(const QString& table) override
    {
        const QSqlRecord record = db().record(table);
        QStringList names;
        for (int c = 0; c < record.count(); ++c)
            names << record.fieldName(c);
        return names;
    }

    QSqlDatabase sqlDatabase() const override { return db(); }

private:
    QSqlDatabase db() const
    {
        return m_released ? QSqlDatabase() : QSqlDatabase::database(m_name, false);
    }

    // The statement of a text that holds one; a second statement after it is refused, as a
    // value spliced into the text could add one.
    Statement prepareOne(const QString& sql) const
    {
        sqlite3_stmt* raw = nullptr;
        const void* tail = nullptr;
        const int prepared = sqlite3_prepare16_v2(m_native, sql.utf16(),
                                                  int(sql.size() * sizeof(char16_t)), &raw, &tail);
        Statement statement(raw, &sqlite3_finalize);
        if (prepared != SQLITE_OK)
            throw engineError(m_native, sql);
        const auto* rest = static_cast<const char16_t*>(tail);
        const auto* end = reinterpret_cast<const char16_t*>(sql.utf16()) + sql.size();
        if (rest && !QStringView(rest, end).trimmed().isEmpty())
            throw Error(QStringLiteral("Unable to execute multiple statements at a time"), sql);
        if (!statement)
            throw Error(QStringLiteral("No query"), sql);
        return statement;
    }

    QString m_name; // Qt's connection name
    QString m_path;
    bool m_create = false;       // the file is made by the first opening
    sqlite3* m_native = nullptr; // SQLite's handle while the connection is open
    bool m_released = false;     // out of Qt's registry: the program is ending
};

OpenConnections::~OpenConnections()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (SqliteBackend* backend : m_backends)
        backend->release();
    m_backends.clear();
}

} // namespace

std::unique_ptr<Backend> openSqliteBackend(const QString& filePath, bool create)
{
    auto backend = std::make_unique<SqliteBackend>(filePath, create);
    backend->open({});
    return backend;
}

} // namespace db
