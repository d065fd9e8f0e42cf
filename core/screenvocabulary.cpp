/*
 * Shows a fixed notice and moves the focus on behalf of the screens.
 */
#include "screenvocabulary.h"

#include "core/services/formservices.h"
#include "platform/ui/messagebox.h"

namespace core::screens {

void tellRecordGone()
{
    ui::showMessage(QStringLiteral("Sorry.. Voucher No Not Found..."), ui::Buttons::Ok,
                    ui::Icon::Information);
}

void focusIfEnabled(QWidget* control)
{
    // The null test comes first, so a missing control is simply ignored.
    if (control && services::CanTakeFocus(control))
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace core::screens
