#pragma once

// What every benchmark prints with and how it takes its figures: the median of timed runs.
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace bench {

inline QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// The middle value; 0 for no values.
inline double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median time of runs of a step, in milliseconds.
inline double medianMs(int runs, const std::function<void()>& step)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        step();
        times << clock.nsecsElapsed() / 1e6;
    }
    return median(times);
}

// A figure beside its goal, as every benchmark prints it: "12.30 ms  goal < 20 ms  met".
inline QString besideGoal(double ms, double goalMs)
{
    return QStringLiteral("%1 ms  goal < %2 ms  %3")
        .arg(ms, 8, 'f', 2)
        .arg(goalMs, 0, 'g', 4)
        .arg(ms < goalMs ? QStringLiteral("met") : QStringLiteral("missed"));
}

} // namespace bench
