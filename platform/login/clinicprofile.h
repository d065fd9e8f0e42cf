#pragma once

#include "platform/db/connection.h"

#include <QString>

namespace login {

// The clinic's name and the footer line of its letterhead (address, telephone), which head and
// close every print. They live in the one CompanyInfo row; a new clinic database is given them
// with its administrator, so that no print shows a name or an address the clinic never gave.
struct ClinicProfile
{
    QString name;   // CompanyInfo.CompanyName
    QString footer; // CompanyInfo.LetterHeadFooter
};

inline constexpr int kClinicNameLength = 60;
inline constexpr int kLetterHeadFooterLength = 150;

// Why a text cannot be stored (empty once its surrounding blanks are removed, or longer than
// its column), or empty when it can: the name, the footer, the name and then the footer.
QString clinicNameProblem(const QString& name);
QString letterHeadFooterProblem(const QString& footer);
QString clinicProfileProblem(const ClinicProfile& profile);

// The stored profile; empty texts when there is none.
ClinicProfile clinicProfile(const db::Connection& connection);

// Stores the profile, each text without its surrounding blanks, in the CompanyInfo row, which
// is made when there is none; the row's contact person stays. Runs in the caller's
// transaction.
void storeClinicProfile(db::Connection& connection, const ClinicProfile& profile);

} // namespace login
