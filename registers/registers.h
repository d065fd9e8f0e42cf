#pragma once

#include "registerscreen.h"

#include <QStringList>

namespace registers {

// The twelve register screens by name, in the order of the General menu.
QStringList registerScreenNames();
// Every screen the registers make: the twelve, the doctor, product and staff registers.
QStringList screenNames();

// Makes a register screen and runs its Load; nullptr for a name that is no register. The
// screen is shown by the caller (the main window puts it in a child window).
RegisterScreen* makeRegister(const QString& screenName, QWidget* parent = nullptr);

// The spec of a register by its screen name; an empty spec for a name that is no register.
RegisterSpec registerSpec(const QString& screenName);

} // namespace registers
