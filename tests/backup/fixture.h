#pragma once

// A small clinic for the backup tests: pictures (blob bytes spanning several encrypted
// chunks) and Urdu texts, and a snapshot of the rows to compare before and after.
#include "core/backup/keyring.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fixture {

// The per-user settings, data and temporary folders of the tests live in a throw-away
// folder, so the media password, the PostgreSQL backup folder and the work folders never
// touch the real user's, nor another test's.
inline void isolateUserFolders(const QTemporaryDir& home)
{
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    QDir().mkpath(home.filePath(QStringLiteral("tmp")));
    // The desktop's keyring is never reached: the tests put one of their own in its place.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("TMPDIR", home.filePath(QStringLiteral("tmp")).toUtf8());
    QCoreApplication::setOrganizationName(QStringLiteral("Tibra"));
    QCoreApplication::setApplicationName(QStringLiteral("Tibra"));
}

// A keyring of the test's own: it answers or not, and keeps its secrets in memory.
struct Keyring
{
    // What an answering keyring does with a secret it is given: keeps it, refuses it, or says
    // it is kept and keeps nothing.
    enum class Writes
    {
        Kept,
        Refused,
        Lost
    };
    bool answers = true;
    Writes writes = Writes::Kept;
    QHash<QString, QString> secrets;

    // Puts this keyring in the place of the desktop's while the object lives.
    void install()
    {
        backup::keyring::Access access;
        access.read = [this](const QString& key) -> std::optional<QString> {
            if (!answers)
                return std::nullopt;
            return secrets.value(key);
        };
        access.write = [this](const QString& key, const QString& secret) {
            if (answers && writes == Writes::Kept)
                secrets[key] = secret;
            return answers && writes != Writes::Refused;
        };
        access.remove = [this](const QString& key) {
            secrets.remove(key);
            return answers;
        };
        backup::keyring::setAccess(access);
    }
    ~Keyring() { backup::keyring::setAccess({}); }
};

// What the per-user settings file holds, as bytes (empty when there is none).
inline QByteArray settingsFileBytes()
{
    QSettings settings;
    settings.sync();
    QFile file(settings.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes every later write of the open file at path fail as on a full disk (ENOSPC), by putting
// the system's full device in the place of its handle. False where that cannot be done.
inline bool fillDiskUnder(const QString& path)
{
#ifdef Q_OS_LINUX
    const QDir handles(QStringLiteral("/proc/self/fd"));
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QString& name :
         handles.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(handles.filePath(name)).symLinkTarget() != target)
            continue;
        const int full = ::open("/dev/full", O_WRONLY);
        if (full < 0)
            return false;
        const bool done = ::dup2(full, name.toInt()) >= 0;
        ::close(full);
        return done;
    }
#else
    Q_UNUSED(path);
#endif
    return false;
}

inline QByteArray picture(quint32 seed, int size)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& b : bytes)
        b = char(random.bounded(256));
    bytes[0] = '\0'; // a zero byte first, as in JPEG markers' neighbours
    return bytes;
}

inline void fill(db::Connection& c)
{
    c.execute(QStringLiteral("INSERT INTO DoctorInfo (DoctorCode, DoctorName, DoctorNameUrdu, "
                             "HeaderImage, FooterImage) VALUES (?, ?, ?, ?, ?)"),
              {2, QStringLiteral("Dr O'Brien"), QStringLiteral("ڈاکٹر احمد خان"),
               picture(1, 150 * 1024), picture(2, 3)});
    c.execute(QStringLiteral("INSERT INTO Voucher (VoucherNo, VoucherDate, Remarks, VoucherImage, "
                             "DoctorID) VALUES (?, ?, ?, ?, 1)"),
              {QStringLiteral("GD-1"), QDate(2024, 2, 29), QStringLiteral("مریض کو آرام کرنا ہے"),
               picture(3, 70 * 1024)});
    c.execute(QStringLiteral("INSERT INTO DoseInfo (DoseCode, DoseName, DoseNameUrdu) "
                             "VALUES (?, ?, ?)"),
              {91, QStringLiteral("Twice daily"), QStringLiteral("دن میں دو بار")});
}

// Changes made after a backup, which a restore must take away again.
inline void change(db::Connection& c)
{
    c.execute(QStringLiteral("DELETE FROM Voucher WHERE VoucherNo = ?"), {QStringLiteral("GD-1")});
    c.execute(QStringLiteral("UPDATE DoctorInfo SET DoctorNameUrdu = ?, HeaderImage = ? "
                             "WHERE DoctorCode = 2"),
              {QStringLiteral("بدلا ہوا"), picture(4, 10)});
    c.execute(QStringLiteral("INSERT INTO DoseInfo (DoseCode, DoseName) VALUES (?, ?)"),
              {92, QStringLiteral("Later")});
}

// The work folders that backups and restores left in the temporary folder.
inline QStringList workFolders()
{
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral(".tibra-work-*")}, QDir::Dirs | QDir::Hidden);
}

// Every row of the tables the fixture writes, pictures as their hashes.
inline QStringList snapshot(const db::Connection& c)
{
    QStringList rows;
    const QStringList queries = {
        QStringLiteral("SELECT DoctorID, DoctorCode, DoctorName, DoctorNameUrdu, HeaderImage, "
                       "FooterImage FROM DoctorInfo ORDER BY DoctorID"),
        QStringLiteral("SELECT VoucherID, VoucherNo, VoucherDate, Remarks, VoucherImage "
                       "FROM Voucher ORDER BY VoucherID"),
        QStringLiteral("SELECT DoseID, DoseCode, DoseName, DoseNameUrdu FROM DoseInfo "
                       "ORDER BY DoseID")};
    for (const QString& sql : queries) {
        for (db::Recordset rs = c.execute(sql); !rs.eof(); rs.moveNext()) {
            QStringList fields;
            for (int i = 0; i < rs.fieldCount(); ++i) {
                const QVariant v = rs.value(i);
                fields << (v.typeId() == QMetaType::QByteArray
                               ? QString::fromLatin1(
                                     QCryptographicHash::hash(v.toByteArray(),
                                                              QCryptographicHash::Sha256)
                                         .toHex())
                               : v.toString());
            }
            rows << fields.join('|');
        }
    }
    return rows;
}

} // namespace fixture
