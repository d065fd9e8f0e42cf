#pragma once

#include "platform/report/viewer.h"

#include <QWidget>

// The preview window: one new window for every preview, holding its own report until it
// closes. Esc closes it.
class frm_ReportViewer : public QWidget
{
    Q_OBJECT

public:
    explicit frm_ReportViewer(QWidget* parent = nullptr);

    // The report to show; set before the window is first shown.
    report::ReportPtr Temp;

    report::Viewer* CRViewer() const { return m_viewer; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void closeWindow();

    report::Viewer* m_viewer;
    bool m_loaded = false;
};
