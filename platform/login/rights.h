#pragma once

#include "platform/db/connection.h"

#include <QList>
#include <QString>

// Users' rights as the log-in component stores them and the program reads them: one rights
// letter (A to Q) per rights object, the objects numbered 1..n in menu order. The letters of
// a user or a group and the texts of sec_RightsObjects are kept scrambled.
namespace login {

// The scramble pair. scrambleText keeps at most length characters, masks each one, and
// pads a shorter result with the end marker and random printable filler to exactly length
// characters; unscrambleText cuts at the end marker and unmasks. The mask keeps printable
// ASCII printable (and never yields a zero character); the end marker lies outside 7-bit
// ASCII, so it never occurs inside masked text or filler.
QString scrambleText(const QString& text, int length);
QString unscrambleText(const QString& text);

// The rights text of one letter (case-blind): "ALLOWED", "ALLOWED, ADD NEW", ...,
// "NOTHING" for N, any other character or none.
QString rightsText(QChar letter);
// The letters in order, for pick lists.
inline constexpr char kFirstRightsLetter = 'A';
inline constexpr char kLastRightsLetter = 'Q';
inline constexpr QChar kAllRights = QLatin1Char('Q');
inline constexpr QChar kNoRights = QLatin1Char('N');
// Rights strings are at most this long.
inline constexpr int kRightsStringLength = 500;

// A rights object as the menu tree defines it.
struct RightsObjectDefinition
{
    QString caption;
    QString key;
};

// A rights object as the database holds it.
struct RightsObject
{
    int id = 0;
    QString caption;
    QString key;
};

// Replaces the rights objects, numbered 1..n in the order given: sec_RightsObjects with
// every text scrambled (widths 40, 15, 40, 20), RightsObjects with the same texts plain.
// Runs on the caller's transaction, if any.
void writeScrambledRightsObjects(db::Connection& connection,
                                 const QList<RightsObjectDefinition>& objects);
void writePlainRightsObjects(db::Connection& connection,
                             const QList<RightsObjectDefinition>& objects);
void writeRightsObjects(db::Connection& connection, const QList<RightsObjectDefinition>& objects);
// The rights objects, made plain, in their order.
QList<RightsObject> readRightsObjects(const db::Connection& connection);

// A stored rights string made plain: the letters, one per rights object.
inline QString plainLetters(const QString& stored)
{
    return unscrambleText(stored);
}
inline QString storedLetters(const QString& letters)
{
    return scrambleText(letters, kRightsStringLength);
}

} // namespace login
