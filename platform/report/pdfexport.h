#pragma once

#include "report.h"

#include <QObject>
#include <QSaveFile>
#include <atomic>
#include <memory>

class QThread;
class QTimer;

namespace report {

class Layout;

// A shown report written to a PDF file while the program goes on: the rest of the layout is
// done in short slices between the user's keys, then its pages are drawn into the file on a
// thread of their own. The file is written beside its target and put in its place only when
// whole, so a cancelled or failed export leaves no file, nor replaces an earlier one.
class PdfExport : public QObject
{
    Q_OBJECT

public:
    PdfExport(ReportPtr report, std::shared_ptr<Layout> layout, QObject* parent = nullptr);
    // An export not finished is cancelled: its half-written file is removed.
    ~PdfExport() override;

    // False when the file cannot be begun, shown to the user; finished() then never comes.
    bool start(const QString& path);
    // Stops at the next page; finished(false) follows.
    void cancel();
    bool running() const { return m_running; }

    static constexpr int kProgressMax = 1000;

Q_SIGNALS:
    // From 0 to kProgressMax.
    void progressed(int value);
    // Whether the file was written. A cancelled or failed export has said so to the user.
    void finished(bool written);

private:
    void step();
    void startDrawing();
    void drawPages();
    void end();
    int progress() const;

    ReportPtr m_report;
    std::shared_ptr<Layout> m_layout;
    QString m_path;
    QSaveFile m_file;
    QTimer* m_timer = nullptr;
    std::unique_ptr<QThread> m_thread;
    bool m_running = false;
    bool m_laidOutFirst = false; // the layout was not finished when the export began
    int m_pages = 0;
    std::atomic<int> m_drawn{0};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_drawingDone{false};
    // By the drawing thread, read once it has ended.
    bool m_painted = false;
    bool m_committed = false;
};

} // namespace report
