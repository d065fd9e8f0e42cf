#include "numbering.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QtEndian>

namespace numbering {

namespace {

// Table and column names are program constants; refuse anything else before it reaches SQL.
void requireIdentifier(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw db::Error(QStringLiteral("Not a table or column name: %1").arg(name));
}

qint64 nextAfter(const db::Recordset& rs)
{
    if (rs.isEmpty() || rs.value(0).isNull())
        return 1;
    return rs.value(0).toLongLong() + 1;
}

// The two parts of Voucher.VoucherNo: the prefix (the text before the last hyphen, in upper
// case) and the number (the whole number after it, Null when it is none). The numbers never
// hold a hyphen, so a prefix may. The unique and numbering indexes of the schema are built on
// these very expressions, so that the next number is read from the index.
struct VoucherNoParts
{
    QString prefix;
    QString number;
};

const VoucherNoParts& voucherNoParts(db::Engine engine)
{
    // SQLite has no regular expressions: the last hyphen is where rtrim stops when it strips
    // every character but the hyphen.
    static const VoucherNoParts sqlite{
        QStringLiteral("upper(substr(VoucherNo, 1, length(rtrim(VoucherNo, replace(VoucherNo, "
                       "'-', ''))) - 1))"),
        QStringLiteral("(CASE WHEN substr(VoucherNo, length(rtrim(VoucherNo, replace(VoucherNo, "
                       "'-', ''))) + 1) GLOB '[0-9]*' AND substr(VoucherNo, length(rtrim("
                       "VoucherNo, replace(VoucherNo, '-', ''))) + 1) NOT GLOB '*[^0-9]*' AND "
                       "length(VoucherNo) - length(rtrim(VoucherNo, replace(VoucherNo, '-', "
                       "''))) <= 18 THEN CAST(substr(VoucherNo, length(rtrim(VoucherNo, "
                       "replace(VoucherNo, '-', ''))) + 1) AS INTEGER) END)")};
    static const VoucherNoParts postgres{
        QStringLiteral("upper(substring(CAST(VoucherNo AS text) FROM '^(.*)-[^-]*$'))"),
        QStringLiteral(
            "CAST(substring(CAST(VoucherNo AS text) FROM '-([0-9]{1,18})$') AS bigint)")};
    return engine == db::Engine::SQLite ? sqlite : postgres;
}

// The highest number under the prefix bound to its one placeholder, Null when there is none:
// read backwards from the index on both parts.
QString highestNumber(const VoucherNoParts& parts)
{
    return QStringLiteral("(SELECT %2 FROM Voucher WHERE %1 = ? AND %2 IS NOT NULL ORDER BY %2 "
                          "DESC LIMIT 1)")
        .arg(parts.prefix, parts.number);
}

// Runs a server function that holds a sequence and reads its next value in one call: the other
// workstations of the sequence wait from the lock on until this transaction ends, so each call
// saved while it is held shortens their wait. Like holdSequence(), only inside a transaction.
db::Recordset heldRead(const db::Connection& connection, const QString& sql,
                       const QVariantList& params)
{
    if (!connection.inTransaction())
        throw db::Error(QStringLiteral("A sequence is held only inside a transaction."), sql);
    return connection.execute(sql, params);
}

} // namespace

qint64 sequenceLockKey(const QString& sequence)
{
    // The first eight bytes of a digest of the name: the same on every workstation.
    const QByteArray digest =
        QCryptographicHash::hash(sequence.toUtf8(), QCryptographicHash::Sha256);
    return qFromBigEndian<qint64>(digest.constData());
}

QString voucherSequence(const QString& prefix)
{
    return QStringLiteral("Voucher.VoucherNo:") + prefix.toUpper();
}

QString patientSequence()
{
    return QStringLiteral("PatientsInfo.PatientID");
}

int nextCode(const db::Connection& connection, const QString& table, const QString& codeColumn)
{
    requireIdentifier(table);
    requireIdentifier(codeColumn);
    return int(nextAfter(connection.execute(
        QStringLiteral("SELECT MAX(%1) AS MaxCode FROM %2").arg(codeColumn, table))));
}

int nextSegmentCode(const db::Connection& connection, int segmentGroupId)
{
    if (segmentGroupId == 0)
        return nextCode(connection, QStringLiteral("SegmentInfo"), QStringLiteral("SegmentCode"));
    return int(nextAfter(connection.execute(
        QStringLiteral(
            "SELECT MAX(SegmentCode) AS MaxCode FROM SegmentInfo WHERE SegmentGroupID = ?"),
        {segmentGroupId})));
}

int nextPatientId(const db::Connection& connection)
{
    return int(nextAfter(
        connection.execute(QStringLiteral("SELECT MAX(PatientID) AS MxVNo FROM PatientsInfo"))));
}

qint64 nextVoucherNo(const db::Connection& connection, const QString& prefix)
{
    const VoucherNoParts& parts = voucherNoParts(connection.engine());
    if (prefix.isEmpty())
        return nextAfter(connection.execute(
            QStringLiteral("SELECT MAX(%1) AS NextVNo FROM Voucher").arg(parts.number)));
    return nextAfter(connection.execute(QStringLiteral("SELECT ") + highestNumber(parts) +
                                            QStringLiteral(" AS NextVNo"),
                                        {prefix.toUpper()}));
}

QString voucherPrefixCondition(db::Engine engine)
{
    return voucherNoParts(engine).prefix + QStringLiteral(" = ?");
}

void holdSequence(const db::Connection& connection, const QString& sequence)
{
    if (!connection.inTransaction())
        throw db::Error(
            QStringLiteral("A sequence is held only inside a transaction: %1").arg(sequence));
    const QString lock = connection.dialect().sequenceLock();
    if (!lock.isEmpty())
        connection.execute(lock, {sequenceLockKey(sequence)});
}

QString codeSequence(const QString& table, const QString& codeColumn, const QVariantList& scope)
{
    QString name = table + '.' + codeColumn;
    for (const QVariant& value : scope)
        name += ':' + value.toString();
    return name;
}

qint64 takeVoucherNo(const db::Connection& connection, const QString& prefix, qint64 shown)
{
    const QString sequence = voucherSequence(prefix);
    if (shown <= 0 || prefix.isEmpty()) {
        holdSequence(connection, sequence);
        return nextVoucherNo(connection, prefix);
    }
    // One statement while the sequence is held: the highest number when the one shown is
    // taken, Null when it is free.
    const QVariantList values{prefix + '-' + QString::number(shown), prefix.toUpper()};
    db::Recordset highest;
    if (connection.engine() == db::Engine::PostgreSQL) {
        highest = heldRead(connection, QStringLiteral("SELECT take_voucher_number(?, ?, ?)"),
                           QVariantList{sequenceLockKey(sequence)} + values);
    } else {
        holdSequence(connection, sequence);
        highest = connection.execute(
            QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM Voucher WHERE VoucherNo = ?) "
                           "THEN ") +
                highestNumber(voucherNoParts(connection.engine())) +
                QStringLiteral(" END AS Highest"),
            values);
    }
    return highest.isEmpty() || highest.value(0).isNull() ? shown : nextAfter(highest);
}

int takePatientId(const db::Connection& connection)
{
    if (connection.engine() == db::Engine::PostgreSQL)
        return int(nextAfter(heldRead(connection, QStringLiteral("SELECT take_patient_number(?)"),
                                      {sequenceLockKey(patientSequence())})));
    holdSequence(connection, patientSequence());
    return nextPatientId(connection);
}

int takeCode(const db::Connection& connection, const QString& table, const QString& codeColumn,
             int shown, const QString& scope, const QVariantList& scopeParams)
{
    requireIdentifier(table);
    requireIdentifier(codeColumn);
    // The one condition a register's group gives: its column and one value.
    static const QRegularExpression groupCondition(
        QStringLiteral("^ AND ([A-Za-z_][A-Za-z0-9_]*) = \\?$"));
    const QRegularExpressionMatch group = groupCondition.match(scope);
    if (!scope.isEmpty() && (!group.hasMatch() || scopeParams.size() != 1))
        throw db::Error(QStringLiteral("Not a group condition: %1").arg(scope));
    const QString sequence = codeSequence(table, codeColumn, scopeParams);
    if (connection.engine() == db::Engine::PostgreSQL) {
        const QVariant groupColumn = scope.isEmpty() ? QVariant() : QVariant(group.captured(1));
        const QVariant groupId = scope.isEmpty() ? QVariant() : scopeParams.first();
        return int(
            heldRead(connection, QStringLiteral("SELECT take_code(?, ?, ?, ?, ?, ?)"),
                     {sequenceLockKey(sequence), table, codeColumn, shown, groupColumn, groupId})
                .value(0)
                .toLongLong());
    }
    holdSequence(connection, sequence);
    const QString sql =
        QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM %1 WHERE %2 = ?%3) THEN (SELECT "
                       "COALESCE(MAX(%2), 0) + 1 FROM %1 WHERE 0=0%3) ELSE ? END AS Code")
            .arg(table, codeColumn, scope);
    return int(
        connection
            .execute(sql, QVariantList{shown} + scopeParams + scopeParams + QVariantList{shown})
            .value(0)
            .toLongLong());
}

int writeRetrying(db::Connection connection,
                  const std::function<void(const db::Connection&)>& write)
{
    // Each round holds the sequence before it reads, so only a writer that holds nothing can
    // take a number between the read and the insert; a few rounds outlast any such race.
    constexpr int kRounds = 5;
    for (int round = 1;; ++round) {
        try {
            db::Transaction transaction(connection);
            write(connection);
            transaction.commit();
            return round - 1;
        } catch (const db::Error& error) {
            if (!error.isUniqueViolation() || round == kRounds)
                throw;
        }
    }
}

} // namespace numbering
