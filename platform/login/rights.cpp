/*
 * Turns rights data into its stored form and back, and fills and reads the tables of rights
 * objects. Text is masked character by character and filled up to the column's length; reading
 * cuts the filler off and applies the same mask again. Both tables are written by one routine that
 * is handed the text conversion to use, so their numbering agrees. That numbering matters beyond
 * the tables, because a rights string holds its letters by object number.
 */
#include "rights.h"

#include <QRandomGenerator>

namespace login {

namespace {

// Flipping the low bits only keeps every printable ASCII character inside 0x20..0x7F, and
// no printable character equals the mask, so masked text never holds a zero character.
constexpr char16_t kMask = 0x13;
// Must stay outside the filler's range, or unscrambleText could cut at the wrong place.
constexpr QChar kEndMarker = QChar(0x00A4);
// Filler: printable ASCII from '0' to 'z'.
constexpr int kFillerFirst = 0x30;
constexpr int kFillerLast = 0x7A;

// Every rights object is stored with these same two values; readRightsObjects does not read them
// back.
const QString kObjectType = QStringLiteral("Form");
const QString kObjectLetters = QStringLiteral("NA");

// Exclusive-or is its own inverse, so one function serves both directions: 'A' (0x41) becomes 'R'
// (0x52), and 'R' becomes 'A' again.
QString masked(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = QChar(char16_t(c.unicode() ^ kMask));
    return result;
}

} // namespace

// For example, "NA" at length 5 gives "]R", the end marker and two random characters. Because of
// the random filler, scrambling the same text twice usually gives different results, so stored
// texts must be unscrambled before they are compared.
QString scrambleText(const QString& text, int length)
{
    QString result = masked(text.left(length));
    // A text that fills the whole length has no room for a marker and gets none; an empty text
    // starts with it.
    if (result.size() < length)
        result += kEndMarker;
    auto* random = QRandomGenerator::global();
    // bounded() excludes its upper limit, hence the + 1 that lets 'z' occur.
    while (result.size() < length)
        result += QChar(char16_t(random->bounded(kFillerFirst, kFillerLast + 1)));
    return result;
}

QString unscrambleText(const QString& text)
{
    // No marker means that the text filled its column, so all of it counts.
    const qsizetype end = text.indexOf(kEndMarker);
    return masked(end < 0 ? text : text.left(end));
}

// The letter's distance from 'A' is the index into the table: 'c' becomes 'C', index 2, "ALLOWED,
// EDIT". The letters are no scale of growing rights, as N, which allows nothing, stands between M
// and O; they must not be compared by order.
QString rightsText(QChar letter)
{
    static const char* const texts[] = {"ALLOWED",                                // A
                                        "ALLOWED, ADD NEW",                       // B
                                        "ALLOWED, EDIT",                          // C
                                        "ALLOWED, DELETE",                        // D
                                        "ALLOWED, PRINT",                         // E
                                        "ALLOWED, ADD NEW, EDIT",                 // F
                                        "ALLOWED, ADD NEW, DELETE",               // G
                                        "ALLOWED, ADD NEW, PRINT",                // H
                                        "ALLOWED, EDIT, DELETE",                  // I
                                        "ALLOWED, EDIT, PRINT",                   // J
                                        "ALLOWED, DELETE, PRINT",                 // K
                                        "ALLOWED, ADD NEW, EDIT, DELETE",         // L
                                        "ALLOWED, ADD NEW, EDIT, PRINT",          // M
                                        "NOTHING",                                // N
                                        "ALLOWED, ADD NEW, DELETE, PRINT",        // O
                                        "ALLOWED, EDIT, DELETE, PRINT",           // P
                                        "ALLOWED, ADD NEW, EDIT, DELETE, PRINT"}; // Q
    const char16_t c = letter.toUpper().unicode();
    // Keeps the index inside the 17 entries; a null character falls below 'A' and ends here too.
    // Moving the last letter needs a matching table entry.
    if (c < kFirstRightsLetter || c > kLastRightsLetter)
        return QStringLiteral("NOTHING");
    return QString::fromLatin1(texts[c - kFirstRightsLetter]);
}

namespace {

// Writes the rights objects into one of their two tables (a fixed name), numbered from 1;
// each text goes through text(value, the column's length).
void rewriteRightsObjects(db::Connection& connection, const QString& table,
                          const QList<RightsObjectDefinition>& objects,
                          QString (*text)(const QString&, int))
{
    // The old rows go first so that numbering can start at 1 again. Run it inside a transaction,
    // as setUpAdministrator does, so that a failure midway does not leave a half-filled table.
    connection.execute(QStringLiteral("DELETE FROM ") + table);
    int id = 1;
    // The place in the list becomes the ObjectId. Users' and groups' rights strings are not
    // rewritten here, so inserting or moving an entry changes which object their stored letters
    // apply to.
    for (const RightsObjectDefinition& o : objects)
        connection.execute(QStringLiteral("INSERT INTO ") + table +
                               QStringLiteral(" (ObjectId, ObjectName, ObjectType, MenuName, "
                                              "ObjectLetters) VALUES (?, ?, ?, ?, ?)"),
                           {id++, text(o.caption, 40), text(kObjectType, 15), text(o.key, 40),
                            text(kObjectLetters, 20)});
}

// Has the same signature as scrambleText so that rewriteRightsObjects can take either; it only
// cuts and adds no filler.
QString plainText(const QString& text, int length)
{
    return text.left(length);
}

} // namespace

void writeScrambledRightsObjects(db::Connection& connection,
                                 const QList<RightsObjectDefinition>& objects)
{
    rewriteRightsObjects(connection, QStringLiteral("sec_RightsObjects"), objects, scrambleText);
}

void writePlainRightsObjects(db::Connection& connection,
                             const QList<RightsObjectDefinition>& objects)
{
    rewriteRightsObjects(connection, QStringLiteral("RightsObjects"), objects, plainText);
}

// Both calls get the same list, so an ObjectId means the same object in either table.
void writeRightsObjects(db::Connection& connection, const QList<RightsObjectDefinition>& objects)
{
    writeScrambledRightsObjects(connection, objects);
    writePlainRightsObjects(connection, objects);
}

// Reads the scrambled table, not the plain one. Captions and keys longer than 40 characters come
// back cut, as they were stored.
QList<RightsObject> readRightsObjects(const db::Connection& connection)
{
    QList<RightsObject> list;
    // The order puts object n at list index n - 1, the same index as its letter in a plain rights
    // string.
    db::Recordset rs = connection.execute(QStringLiteral(
        "SELECT ObjectId, ObjectName, MenuName FROM sec_RightsObjects ORDER BY ObjectId"));
    for (; !rs.eof(); rs.moveNext())
        list.append({int(rs.integer(QStringLiteral("ObjectId"))),
                     unscrambleText(rs.text(QStringLiteral("ObjectName"))),
                     unscrambleText(rs.text(QStringLiteral("MenuName")))});
    return list;
}

} // namespace login
