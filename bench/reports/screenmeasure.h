#pragma once

// What a user meets at a report screen: Show, the viewer's background layout and Export
// Report, timed at the screen, with the longest wait of a typed key and the process's private
// memory.
#include "bench/measure.h"
#include "clinic_reports/visitsquery.h"
#include "clinic_reports/visitsreport.h"
#include "platform/report/viewer.h"
#include "platform/ui/datebox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QInputDevice>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <pthread.h>
#include <stdexcept>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace bench {

// Processor time of the process in seconds: on a busy machine it says more than the clock.
inline double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// A memory figure of the process in MB from /proc/self/status: "VmHWM" the peak, "VmRSS"
// what is in use now, "RssAnon" the resident private memory that no file backs.
inline double megabytes(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// The process's private memory in MB from /proc/self/smaps_rollup: every page that no other
// process maps (Private_Clean + Private_Dirty), and of it the anonymous pages.
struct Private
{
    double all = 0;
    double anonymous = 0;
};
inline Private privateMemory()
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    Private memory;
    if (!rollup.open(QIODevice::ReadOnly | QIODevice::Text))
        return memory;
    const auto kb = [](const QByteArray& line) {
        return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    };
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        if (line.startsWith("Private_"))
            memory.all += kb(line);
        else if (line.startsWith("Anonymous:"))
            memory.anonymous = kb(line);
    }
    return memory;
}

// Starts the peak over from the memory in use now, so each report has its own figure.
inline void resetPeak()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The resident anonymous memory in MB from /proc/self/statm (resident less file-backed and
// shared pages): counters only, cheap enough to read every few milliseconds.
inline double anonymousNow()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 3)
        return 0;
    static const double pageMb = double(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
    return (fields[1].toDouble() - fields[2].toDouble()) * pageMb;
}

// The highest private memory seen while it runs, looked at every ten milliseconds: the kernel
// keeps no peak of private memory alone. `smaps` reads /proc/self/smaps_rollup (Private_*),
// otherwise RssAnon. smaps_rollup walks every page of the process while it holds the lock of
// the process's memory map, so that a thread growing its heap meanwhile waits: it is read
// only when the anonymous memory has grown by a megabyte since it was last read, which is
// where a new peak can be.
class PrivatePeak
{
public:
    explicit PrivatePeak(bool smaps = false)
        : m_smaps(smaps), m_thread([this] {
              while (!m_stop.load()) {
                  look();
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          })
    {
    }
    ~PrivatePeak() { stop(); }
    double stop()
    {
        if (m_thread.joinable()) {
            m_stop = true;
            m_thread.join();
            look();
        }
        return m_peak;
    }
    // The anonymous part at the time of the peak (smaps only).
    double anonymousAtPeak() const { return m_anonymous; }

private:
    void look()
    {
        if (!m_smaps) {
            m_peak = std::max(m_peak.load(), megabytes("RssAnon"));
            return;
        }
        const double anonymous = anonymousNow();
        if (anonymous < m_lastRead + 1 && m_peak.load() > 0)
            return;
        m_lastRead = anonymous;
        const Private now = privateMemory();
        if (now.all > m_peak.load()) {
            m_peak = now.all;
            m_anonymous = now.anonymous;
        }
    }

    const bool m_smaps;
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_peak{0};
    std::atomic<double> m_anonymous{0};
    double m_lastRead = 0; // the anonymous memory when smaps_rollup was last read
    std::thread m_thread;
};

// A typist on a thread of its own: every few milliseconds, once the key before has been
// handled, it posts a key to a widget of its own and the widget notes how long the key waited
// for the screen's thread. The longest wait is what a user typing meets while that thread
// works in slices.
class KeyWaits : public QWidget
{
public:
    // Made on the screen's thread, whose processor time it reads. The keys name the primary
    // keyboard, which the first key made would otherwise make on the typist's thread as a
    // child of the application.
    KeyWaits()
    {
        pthread_getcpuclockid(pthread_self(), &m_screenClock);
        QInputDevice::primaryKeyboard();
    }
    ~KeyWaits() override { stop(); }
    void start()
    {
        stop();
        m_longest = 0;
        m_longestWork = 0;
        m_keys = 0;
        m_running = true;
        m_typist = std::thread([this] {
            while (m_running.load()) {
                if (!m_pending.exchange(true)) {
                    m_posted.store(now());
                    m_postedWork.store(screenWork());
                    QCoreApplication::postEvent(this,
                                                new QKeyEvent(QEvent::KeyPress, Qt::Key_A,
                                                              Qt::NoModifier, QStringLiteral("a")));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        });
    }
    void stop()
    {
        m_running = false;
        if (m_typist.joinable())
            m_typist.join();
    }
    double longestMs() const { return m_longest; }
    // Of a key's wait, the longest part that the screen's thread was at work: the rest is
    // the time others had the processor, on a loaded machine.
    double longestWorkMs() const { return m_longestWork; }
    int keys() const { return m_keys; }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QWidget::event(event);
        m_longest = std::max(m_longest, (now() - m_posted.load()) / 1e6);
        m_longestWork = std::max(m_longestWork, (screenWork() - m_postedWork.load()) / 1e6);
        ++m_keys;
        m_pending = false;
        return true;
    }

private:
    qint64 screenWork() const
    {
        timespec time{};
        clock_gettime(m_screenClock, &time);
        return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
    }
    static qint64 now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_pending{false};
    std::atomic<qint64> m_posted{0};
    std::atomic<qint64> m_postedWork{0};
    clockid_t m_screenClock{};
    double m_longest = 0;
    double m_longestWork = 0;
    int m_keys = 0;
    std::thread m_typist;
};

inline QString besideGoal(double value, double goal, const QString& unit)
{
    return QStringLiteral("%1 %2  goal < %3 %2  %4")
        .arg(value, 0, 'f', 2)
        .arg(unit)
        .arg(goal, 0, 'g', 4)
        .arg(value < goal ? QStringLiteral("met") : QStringLiteral("missed"));
}

inline QString load()
{
    QFile average(QStringLiteral("/proc/loadavg"));
    if (!average.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("?");
    return QString::fromLatin1(average.readAll().split(' ').first());
}

// Runs the event loop until `done` holds, the key prober posting keys meanwhile. The loop
// sleeps while no event comes, as a program's does: processEvents with a time limit would
// not wait for events and would keep the screen's thread busy. A timer looks at `done`.
inline void runUntil(const std::function<bool()>& done, KeyWaits& keys)
{
    keys.start();
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(10);
    if (!done())
        loop.exec();
    keys.stop();
    QCoreApplication::processEvents(); // the last key
}

// The visits report screen in a style over the dates: Show, the background layout, and Export
// Report from the viewer, as a user meets them. A first Show in the process loads the report
// library.
inline void showAndExport(clinic_reports::VisitStyle style, const QString& name, const QDate& first,
                          const QDate& last, const QString& folder, int runs)
{
    clinic_reports::frm_rpt_PatientVisitsOPReport screen;
    screen.resize(1600, 900);
    screen.show();
    screen.activated();
    screen.findChild<QComboBox*>(QStringLiteral("Cbo_Style"))->setCurrentIndex(int(style));
    screen.findChild<ui::DateBox*>(QStringLiteral("dtp_From"))->setDate(first);
    screen.findChild<ui::DateBox*>(QStringLiteral("dtp_To"))->setDate(last);
    report::Viewer& viewer = *screen.CRViewer;
    KeyWaits keys;
    const QString path = QDir(folder).filePath(QStringLiteral("visits-exported.pdf"));

    QList<double> shows;
    QList<double> exports;
    QList<double> exportCpu;
    double layoutKey = 0;
    double exportKey = 0;
    double layoutWork = 0;
    double exportWork = 0;
    double peak = 0;
    double anonymous = 0;
    Private laidOut;
    int pages = 0;
    int keysLaidOut = 0;
    int keysExported = 0;
    for (int run = 0; run < runs; ++run) {
        QFile::remove(path);
        resetPeak();
        PrivatePeak sampler(true);
        QElapsedTimer clock;
        clock.start();
        if (!screen.ShowReport())
            throw std::runtime_error("The visits report could not be shown.");
        shows << clock.nsecsElapsed() / 1e6;
        runUntil([&] { return viewer.isComplete(); }, keys);
        malloc_trim(0);
        laidOut = privateMemory();
        layoutKey = std::max(layoutKey, keys.longestMs());
        layoutWork = std::max(layoutWork, keys.longestWorkMs());
        keysLaidOut += keys.keys();
        pages = viewer.pageCount();

        bool written = false;
        bool ended = false;
        const QMetaObject::Connection connection =
            QObject::connect(&viewer, &report::Viewer::exportFinished, [&](bool result) {
                written = result;
                ended = true;
            });
        const double cpu = cpuSeconds();
        clock.restart();
        if (viewer.startExport(path))
            runUntil([&] { return ended; }, keys);
        QObject::disconnect(connection);
        if (!written)
            throw std::runtime_error("The PDF file could not be exported.");
        exports << clock.nsecsElapsed() / 1e9;
        exportCpu << cpuSeconds() - cpu;
        exportKey = std::max(exportKey, keys.longestMs());
        exportWork = std::max(exportWork, keys.longestWorkMs());
        keysExported += keys.keys();
        const double runPeak = sampler.stop();
        if (runPeak > peak) {
            peak = runPeak;
            anonymous = sampler.anonymousAtPeak();
        }
    }
    const double exportSeconds = bench::median(exports);
    out() << QStringLiteral("%1, on the screen: %2 pages  load %3\n")
                 .arg(name)
                 .arg(pages)
                 .arg(load());
    out() << QStringLiteral("  first Show (report library loaded by it): %1\n")
                 .arg(besideGoal(shows.first(), 5000, QStringLiteral("ms")));
    if (shows.size() > 1)
        out() << QStringLiteral("  later Show (median of %1):              %2\n")
                     .arg(shows.size() - 1)
                     .arg(besideGoal(bench::median(shows.mid(1)), 5000, QStringLiteral("ms")));
    out() << QStringLiteral("  longest key wait while pages are laid out: %1  (%2 keys)\n"
                            "    the screen's thread at work in a key's wait, at most: %3\n")
                 .arg(besideGoal(layoutKey, 20, QStringLiteral("ms")))
                 .arg(keysLaidOut)
                 .arg(besideGoal(layoutWork, 20, QStringLiteral("ms")));
    out() << QStringLiteral("  export after Show (median of %1): %2 s  processor %3 s\n")
                 .arg(exports.size())
                 .arg(exportSeconds, 0, 'f', 2)
                 .arg(bench::median(exportCpu), 0, 'f', 2);
    out() << QStringLiteral("  export a page:    %1  processor %2 ms\n")
                 .arg(besideGoal(exportSeconds * 1000 / std::max(1, pages), 2.5,
                                 QStringLiteral("ms")))
                 .arg(bench::median(exportCpu) * 1000 / std::max(1, pages), 0, 'f', 2);
    out() << QStringLiteral("  longest key wait while it exports:         %1  (%2 keys)\n"
                            "    the screen's thread at work in a key's wait, at most: %3\n")
                 .arg(besideGoal(exportKey, 20, QStringLiteral("ms")))
                 .arg(keysExported)
                 .arg(besideGoal(exportWork, 20, QStringLiteral("ms")));
    out() << QStringLiteral(
                 "  private memory once every page is laid out: %1 MB  (anonymous %2 MB)\n")
                 .arg(laidOut.all, 0, 'f', 1)
                 .arg(laidOut.anonymous, 0, 'f', 1);
    out() << QStringLiteral("  private memory through Show and export: %1  (anonymous %2 MB)\n")
                 .arg(besideGoal(peak, 120, QStringLiteral("MB")))
                 .arg(anonymous, 0, 'f', 1);
    out().flush();
}

} // namespace bench
