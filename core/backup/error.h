#pragma once

#include <QString>
#include <stdexcept>

namespace backup {

// A backup or restore that did not happen, with a number and a description for the user.
// Whatever the failure, the database and the device's earlier backup are as they were.
class Error : public std::runtime_error
{
public:
    enum class Code
    {
        InvalidDevice = 1,   // the device name cannot be a file name in the backup folder
        NoPassword = 2,      // no media password is set
        NotABackup = 3,      // the file is no backup of this program
        WrongPassword = 4,   // the media password does not open it (or its start was altered)
        DamagedFile = 5,     // the file was changed, cut short or lengthened after writing
        OtherEngine = 6,     // a backup of the other database engine
        DamagedDatabase = 7, // the decrypted copy fails its check
        DatabaseInUse = 8,   // other connections use the database
        ToolFailed = 9,      // pg_dump or pg_restore failed or could not be run
        FileError = 10,      // reading, writing or renaming a file failed
        DatabaseError = 11,  // a statement on the program's connection failed
        DiskFull = 12        // a disk had no room left for a copy or the backup
    };

    Error(Code code, const QString& message)
        : std::runtime_error(message.toStdString()), m_code(code), m_message(message)
    {
    }
    Code code() const { return m_code; }
    int number() const { return int(m_code); }
    QString message() const { return m_message; }

    // A disk ran out of room while writing; detail says what could not be written.
    static Error diskFull(const QString& detail)
    {
        return Error(Code::DiskFull, QStringLiteral("The disk is full: %1\n\nPlease free some "
                                                    "space on the disk and try again.")
                                         .arg(detail));
    }

private:
    Code m_code;
    QString m_message;
};

} // namespace backup
