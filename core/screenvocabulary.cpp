#include "screenvocabulary.h"

#include "core/services/formservices.h"

namespace core::screens {

void guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        services::ShowError(error);
    }
}

void focusIfEnabled(QWidget* control)
{
    if (control && services::CanTakeFocus(control))
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace core::screens
