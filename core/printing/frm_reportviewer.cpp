#include "frm_reportviewer.h"

#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace {

bool isEscape(QEvent* event)
{
    return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

} // namespace

frm_ReportViewer::frm_ReportViewer(QWidget* parent)
    : QWidget(parent), m_viewer(new report::Viewer(this))
{
    setObjectName(QStringLiteral("frm_ReportViewer"));
    setWindowTitle(QStringLiteral("Report Viewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(312, 263); // the design size, before the window is maximised
    m_viewer->setObjectName(QStringLiteral("CRViewer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_viewer);

    // The window takes the focus when it opens, so that its keys (Esc) reach it at once.
    setFocusPolicy(Qt::StrongFocus);
    // Key preview: the window sees every key before its controls do.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool frm_ReportViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isEscape(event)) {
        closeWindow();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frm_ReportViewer::keyPressEvent(QKeyEvent* event)
{
    if (isEscape(event))
        closeWindow();
    else
        QWidget::keyPressEvent(event);
}

void frm_ReportViewer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    m_viewer->setReportSource(Temp);
    m_viewer->viewReport();
}

void frm_ReportViewer::closeWindow()
{
    // Inside the main window's work area the frame around the window closes with it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}
