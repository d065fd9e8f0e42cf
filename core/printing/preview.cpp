/*
 * Opens reports in new preview windows, placing each through a replaceable function and choosing
 * its zoom from the screen's width in twips.
 */
#include "preview.h"

#include "frm_reportviewer.h"

#include <QGuiApplication>
#include <QScreen>

namespace printing {

namespace {

WindowPlacer& placer()
{
    static WindowPlacer current;
    return current;
}

} // namespace

void setWindowPlacer(WindowPlacer newPlacer)
{
    placer() = std::move(newPlacer);
}

void placeWindow(QWidget* window)
{
    if (placer())
        placer()(window);
    else
        window->showMaximized();
}

int screenWidthTwips()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    // For example, 1000 pixels at 96 dots per inch are 15000 twips, the widest screen that still
    // gets the page width.
    return qRound(screen->geometry().width() * 1440.0 / screen->logicalDotsPerInchX());
}

int ViewerZoom(int wideScreenZoom, int screenTwips)
{
    return screenTwips <= 15000 ? report::Viewer::kPageWidth : wideScreenZoom;
}

int ViewerZoom(int wideScreenZoom)
{
    return ViewerZoom(wideScreenZoom, screenWidthTwips());
}

frm_ReportViewer* PreviewInViewer(report::ReportPtr report, int wideScreenZoom)
{
    auto* window = new frm_ReportViewer;
    window->Temp = std::move(report);
    // Temp must be set by now, because the window loads it when first shown.
    placeWindow(window);
    window->CRViewer()->setZoom(ViewerZoom(wideScreenZoom));
    return window;
}

} // namespace printing
