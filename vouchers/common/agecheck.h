#pragma once

class QLineEdit;
class QString;

namespace vouchers {

// The oldest age, in years, that a patient's age box takes: anything above it is a slip of
// the keys (1234567890), never a patient's age.
inline constexpr double kOldestAge = 150;

// The check of a patient's age box before a save, the same on every screen that has one: an
// empty or non-positive age is refused with the screen's own message for it, an age above
// kOldestAge with a message that names the limit; the focus goes to the box. True when the
// age is taken.
bool checkAge(QLineEdit* box, const QString& missing);

} // namespace vouchers
