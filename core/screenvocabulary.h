#pragma once

#include "core/services/formservices.h"

#include <QWidget>

namespace core::screens {

// The words both screen families (the record screens of vouchers and the register template)
// speak, so that one rule reads the same in every screen.

// The mode a record screen is in; the values are the ones the rest of the program knows.
enum RecordMode : int
{
    Browse = 0,
    Edit = 1,
    New = 2
};

// The arguments of SetControls.
enum ControlAction : int
{
    OpenControls = 0, // New and Edit open the entry controls
    LockControls = 1, // Browse locks them
    ClearValues = 2   // every value emptied
};

// Runs a handler; an unexpected error is shown in a box titled "Error occured", written to
// the log, and the program goes on.
using services::guarded;

// Tells the user that the record a save or delete was meant for is gone (deleted on another
// workstation meanwhile), so nothing was written: "Sorry.. Voucher No Not Found...".
void tellRecordGone();

// Moves the focus to a control when it can take it (enabled and shown).
void focusIfEnabled(QWidget* control);

} // namespace core::screens
