/*
 * Reads an age box's text as a number and takes it only above 0 and up to kOldestAge inclusive, so
 * 150 passes and 151 is refused.
 */
#include "agecheck.h"

#include "platform/db/values.h"
#include "recordscreen.h"

#include <QLineEdit>

namespace vouchers {

bool checkAge(QLineEdit* box, const QString& missing)
{
    const double age = db::numericValue(box->text());
    if (age <= 0)
        return refuse(missing, box);
    if (age > kOldestAge)
        return refuse(
            QStringLiteral("Invalid Age: a patient's age is at most %1 years.").arg(kOldestAge),
            box);
    return true;
}

} // namespace vouchers
