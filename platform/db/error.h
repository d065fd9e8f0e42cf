#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// A database failure: the engine's own words, the statement that failed and what kind of
// failure it was. Screens catch it, roll their transaction back and show message() in a
// message box; a save that meets a unique key taken meanwhile retries with the next number.
class Error : public std::runtime_error
{
public:
    enum class Kind
    {
        Other,
        UniqueViolation, // a row with the same unique key exists (another workstation's)
        ConnectionLost   // the server went away; the open transaction is gone
    };

    explicit Error(const QString& message, const QString& statement = {}, Kind kind = Kind::Other,
                   const QString& code = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement),
          m_kind(kind), m_code(code)
    {
    }
    QString message() const { return m_message; }
    QString statement() const { return m_statement; }
    Kind kind() const { return m_kind; }
    bool isUniqueViolation() const { return m_kind == Kind::UniqueViolation; }
    // The engine's own code: the SQLSTATE on PostgreSQL, the extended result code on SQLite.
    QString code() const { return m_code; }

private:
    QString m_message;
    QString m_statement;
    Kind m_kind = Kind::Other;
    QString m_code;
};

} // namespace db
