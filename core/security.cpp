/*
 * Works out what a user may do on a screen from two tables whose texts are stored scrambled.
 * GetRights unscrambles the user's letters, finds the rights object with the wanted key, and hands
 * the letter at that object's position to GetRightsText; the log-in component turns the letter
 * into words.
 */
#include "security.h"

#include "platform/login/rights.h"
#include "session.h"

namespace core {

QString GetRights(const QString& rightsKey, int userCode)
{
    return GetRights(gConnection, rightsKey, userCode);
}

QString GetRights(const db::Connection& connection, const QString& rightsKey, int userCode)
{
    const db::Recordset user = connection.execute(
        QStringLiteral("SELECT RightsString  FROM  LoginInfo WHERE (EmployeeCode = ?)"),
        {userCode});
    // The letters end where the stored string's filler begins: a position beyond them holds
    // no letter, never a piece of the filler.
    const QString letters =
        user.isEmpty() ? QString() : UnscrambleText(user.text(QStringLiteral("RightsString")));

    db::Recordset objects = connection.execute(
        QStringLiteral("Select MenuName,ObjectId From sec_RightsObjects Order by ObjectID"));
    const QString wanted = rightsKey.toUpper();
    for (; !objects.eof(); objects.moveNext()) {
        // Menu names are stored scrambled, so the key is compared here and not in the SQL. The
        // first match decides.
        if (UnscrambleText(objects.text(QStringLiteral("MenuName"))).toUpper() != wanted)
            continue;
        const qint64 position = objects.integer(QStringLiteral("ObjectId"));
        // ObjectId counts from 1: object 3 takes letters.mid(2, 1). With no letters, every
        // position fails here.
        if (position < 1 || position > letters.size())
            return GetRightsText(QString());
        return GetRightsText(letters.mid(int(position - 1), 1));
    }
    return GetRightsText(QString());
}

QString GetRightsText(const QString& letter)
{
    return login::rightsText(letter.isEmpty() ? QChar() : letter.at(0));
}

QString ScrambleText(const QString& text, int length)
{
    return login::scrambleText(text, length);
}

QString UnscrambleText(const QString& text)
{
    return login::unscrambleText(text);
}

} // namespace core
