// SQLite through Qt's QSQLITE driver.
#include "backend.h"

#include <QAtomicInt>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>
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

// Bit columns are 0/1 integers.
QVariant bindable(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    return value;
}

// SQLite hands dates back as their ISO text ("yyyy-MM-dd"); give readers a real date for
// such a value. Every text of every fetched row passes here, so the test is done by hand
// rather than by a general parser.
void normaliseSqliteValue(QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return;
    const QString& s = *static_cast<const QString*>(value.constData());
    if (s.size() != 10 || s[4] != u'-' || s[7] != u'-')
        return;
    int digits[8];
    int n = 0;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char16_t ch = s[i].unicode();
        if (ch < u'0' || ch > u'9')
            return;
        digits[n++] = ch - u'0';
    }
    const QDate date(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3],
                     digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]);
    if (date.isValid())
        value = date;
}

// casefold(text): the text with every letter in one case, by Unicode's case folding (É and é
// alike). SQLite's own NOCASE and lower() fold only the letters A to Z; duplicate checks
// compare through this function instead. NOCASE itself stays as it is, since the indexes of
// existing database files are ordered by it.
void casefold(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(argv[0]));
    const int bytes = sqlite3_value_bytes16(argv[0]);
    const QString folded = QString::fromUtf16(text, bytes / int(sizeof(char16_t))).toCaseFolded();
    sqlite3_result_text16(context, folded.utf16(), int(folded.size() * sizeof(char16_t)),
                          SQLITE_TRANSIENT);
}

// The program's own SQL functions, on every connection it opens.
void registerFunctions(const QSqlDatabase& handle)
{
    const QVariant native = handle.driver()->handle();
    sqlite3* connection = native.isValid() && qstrcmp(native.typeName(), "sqlite3*") == 0
                              ? *static_cast<sqlite3* const*>(native.constData())
                              : nullptr;
    if (!connection ||
        sqlite3_create_function_v2(connection, "casefold", 1,
                                   SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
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

class SqliteBackend : public Backend
{
public:
    SqliteBackend(const QString& filePath, bool create)
        : m_name(newConnectionName()), m_path(filePath), m_create(create)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(filePath);
    }
    ~SqliteBackend() override
    {
        close();
        QSqlDatabase::removeDatabase(m_name);
    }

    bool isOpen() const override { return db().isOpen(); }
    void close() override
    {
        QSqlDatabase handle = db();
        if (handle.isOpen())
            handle.close();
    }
    void open(const QString&) override
    {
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
            registerFunctions(handle);
        } catch (...) {
            handle.close();
            throw;
        }
        // Only a database's file: another file opened by mistake is refused as it is.
        QSqlQuery catalogue(handle);
        if (catalogue.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            keepOwnerOnly(m_path, exists);
    }

    int run(const QString& sql, const QVariantList& params, RowData& rows) override
    {
        QSqlQuery query(db());
        query.setForwardOnly(true); // every row is copied out at once
        bool ok = true;
        if (params.isEmpty()) {
            ok = query.exec(sql);
        } else {
            ok = query.prepare(sql);
            if (ok) {
                for (const QVariant& p : params)
                    query.addBindValue(bindable(p));
                ok = query.exec();
            }
        }
        if (!ok)
            throw queryError(query, sql);
        if (!query.isSelect())
            return query.numRowsAffected();

        const QSqlRecord record = query.record();
        const int columns = record.count();
        for (int c = 0; c < columns; ++c)
            rows.addColumn(record.fieldName(c));
        while (query.next()) {
            QVariant* row = rows.appendRow();
            for (int c = 0; c < columns; ++c) {
                // The driver hands a Null over as a typed null variant; it is kept as an
                // invalid QVariant, never a typed zero.
                QVariant v = query.value(c);
                if (v.isNull())
                    continue;
                normaliseSqliteValue(v);
                row[c] = std::move(v);
            }
        }
        if (query.lastError().isValid())
            throw queryError(query, sql);
        return 0;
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
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    QString m_name; // Qt's connection name
    QString m_path;
    bool m_create = false; // the file is made by the first opening
};

} // namespace

std::unique_ptr<Backend> openSqliteBackend(const QString& filePath, bool create)
{
    auto backend = std::make_unique<SqliteBackend>(filePath, create);
    backend->open({});
    return backend;
}

} // namespace db
