#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// A database failure: the engine's own words and the statement that failed. Screens catch
// it, roll their transaction back and show message() in a message box.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message, const QString& statement = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement)
    {
    }
    QString message() const { return m_message; }
    QString statement() const { return m_statement; }

private:
    QString m_message;
    QString m_statement;
};

} // namespace db
