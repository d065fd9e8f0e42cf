#pragma once

#include "document.h"

namespace report {

class Report;

// Lays a report out on pages, with its sub-reports in place.
Document layOut(const Report& report);

} // namespace report
