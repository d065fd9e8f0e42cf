#pragma once

#include "platform/db/connection.h"

#include <QString>

// Users' rights: each user holds one rights letter per rights object (a menu item, or one of
// the rights keys that are no menu items); a screen asks for its rights text once when it
// loads and again when told that another user has logged in.
namespace core {

// The rights text of a user for the rights object whose menu key is rightsKey (case-blind):
// "NOTHING", "ALLOWED", or "ALLOWED" followed by ", ADD NEW", ", EDIT", ", DELETE", ", PRINT".
// A key that names no rights object, a user without a row or without a letter there gives
// "NOTHING". Reads the database on every call; the first form uses gConnection.
QString GetRights(const QString& rightsKey, int userCode);
QString GetRights(const db::Connection& connection, const QString& rightsKey, int userCode);

// The rights text of one rights letter (A to Q, case-blind; anything else "NOTHING").
QString GetRightsText(const QString& letter);

// The reversible scramble of the rights tables (shared with the log-in component).
QString ScrambleText(const QString& text, int length);
QString UnscrambleText(const QString& text);

// A screen that guards its buttons by the user's rights. After a log-off and a log-in as
// another user, the main window calls applyRights() on every open screen that implements
// this, so each takes the new user's rights (GetRights with currentUserCode()).
class RightsAware
{
public:
    virtual ~RightsAware() = default;
    virtual void applyRights() = 0;
};

} // namespace core
