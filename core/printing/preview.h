#pragma once

#include "platform/report/report.h"

#include <functional>

class QWidget;
class frm_ReportViewer;

namespace printing {

// Where a new window goes. The main window sets this to place windows in its work area;
// without it a window shows on its own, maximised.
using WindowPlacer = std::function<void(QWidget* window)>;
void setWindowPlacer(WindowPlacer placer);
void placeWindow(QWidget* window);

// The width of the screen in twips (1440 to the inch).
int screenWidthTwips();

// The zoom level after a report is shown: the page width on a screen of at most 15000
// twips, otherwise the routine's wide-screen value (100 or 120).
int ViewerZoom(int wideScreenZoom, int screenTwips);
int ViewerZoom(int wideScreenZoom);

// Shows a report in a new preview window and zooms it; the caller keeps no reference to
// the window, which lives until the user closes it.
frm_ReportViewer* PreviewInViewer(report::ReportPtr report, int wideScreenZoom);

} // namespace printing
