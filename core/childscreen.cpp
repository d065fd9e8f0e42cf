#include "childscreen.h"

#include "core/services/formservices.h"

namespace core {

ChildScreen::ChildScreen(QWidget* parent) : QWidget(parent)
{
    services::installFormKeys(this);
}

} // namespace core
