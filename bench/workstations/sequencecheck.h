#pragma once

// What a run of saves left in one numbered sequence, measured against what the numbering
// promises: each new number is the highest so far plus one, so the numbers saved after the
// highest one found at the start run on from it, each once, with no gap.
#include <QList>
#include <algorithm>

namespace workstations {

struct SequenceCheck
{
    qint64 repeated = 0; // numbers held by more than one save
    qint64 missing = 0;  // numbers skipped between the start and the highest saved
    qint64 below = 0;    // numbers at or below the highest found at the start

    bool sound() const { return repeated == 0 && missing == 0 && below == 0; }
    SequenceCheck& operator+=(const SequenceCheck& other)
    {
        repeated += other.repeated;
        missing += other.missing;
        below += other.below;
        return *this;
    }
};

// numbers: every number the saves stored (or reported) in one sequence, in any order.
inline SequenceCheck checkSequence(qint64 highestBefore, QList<qint64> numbers)
{
    SequenceCheck check;
    std::sort(numbers.begin(), numbers.end());
    qint64 expected = highestBefore + 1;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const qint64 n = numbers[i];
        if (n <= highestBefore)
            ++check.below;
        else if (i > 0 && n == numbers[i - 1])
            ++check.repeated;
        else {
            check.missing += n - expected;
            expected = n + 1;
        }
    }
    return check;
}

} // namespace workstations
