#pragma once

#include "core/screenenvironment.h"

namespace registers {

// The register screens run in the program's one screen environment (environment(),
// setEnvironment(), connection()).
using namespace core::screens;
using RegisterEnvironment = ScreenEnvironment;

} // namespace registers
