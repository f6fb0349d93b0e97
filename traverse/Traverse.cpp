/*
 * Maps point states to and from their file names, bounds and checks the dwell, and keeps one
 * PointRecord per plan point. The record list is sized from the plan at construction, so record
 * and point indices match.
 */
#include "traverse/Traverse.h"

#include "session/LiveSession.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

QString stateName(PointRecord::State state)
{
    // Pending, and any value outside the listed cases, falls through to "pending".
    switch (state) {
    case PointRecord::State::Taken:
        return QStringLiteral("taken");
    case PointRecord::State::Manual:
        return QStringLiteral("manual");
    case PointRecord::State::Skipped:
        return QStringLiteral("skipped");
    case PointRecord::State::Pending:
        break;
    }
    return QStringLiteral("pending");
}

std::optional<PointRecord::State> stateNamed(const QString &name)
{
    // The inverse of stateName, found by comparing names; the match is exact and case-sensitive,
    // and an unknown name gives nullopt.
    for (auto state : {PointRecord::State::Pending, PointRecord::State::Taken, PointRecord::State::Manual,
                       PointRecord::State::Skipped}) {
        if (stateName(state) == name)
            return state;
    }
    return std::nullopt;
}

double shortestDwellSeconds()
{
    return LiveSession::ReceptionIntervalMs / 1000.0;
}

QString dwellProblem(double seconds)
{
    const auto number = [](double value) { return QString::number(value, 'g', 10); };
    // Finiteness is tested first because a NaN fails both comparisons below and would otherwise
    // pass as a dwell.
    if (!std::isfinite(seconds))
        return QStringLiteral("%1 is not a number of seconds").arg(number(seconds));
    if (seconds < shortestDwellSeconds())
        return QStringLiteral("%1 s is shorter than one reading of the meter: the shortest dwell is %2 s")
            .arg(number(seconds), number(shortestDwellSeconds()));
    if (seconds > LongestDwellSeconds)
        return QStringLiteral("%1 s is longer than the longest dwell, %2 s")
            .arg(number(seconds), number(LongestDwellSeconds));
    return QString();
}

int Traverse::dwellMs() const
{
    // A non-finite dwell becomes 0 and is then raised to the shortest dwell. For example, 2.5 s
    // gives 2500 ms, and 1000 s is cut to 600000 ms.
    const double seconds = std::isfinite(m_setup.dwellSeconds) ? m_setup.dwellSeconds : 0.0;
    return int(std::lround(std::clamp(seconds, shortestDwellSeconds(), LongestDwellSeconds) * 1000));
}

Traverse::Traverse(TraverseSetup setup) : m_setup(std::move(setup))
{
    m_records.resize(m_setup.plan.points.size());
}

void Traverse::setRecord(int index, const PointRecord &record)
{
    PointRecord &kept = m_records[index];
    kept = record;
    if (kept.time.isValid())
        kept.time = kept.time.addMSecs(-kept.time.time().msec());
}

int Traverse::nextPending(int from) const
{
    const int count = pointCount();
    for (int step = 0; step < count; ++step) {
        // A negative `from` starts at 0. With 5 points and `from` 3, the order checked is 3, 4, 0,
        // 1, 2. An empty plan runs no step and gives -1.
        const int index = (qMax(0, from) + step) % count;
        if (m_records[index].state == PointRecord::State::Pending)
            return index;
    }
    return -1;
}

int Traverse::countIn(PointRecord::State state) const
{
    return int(std::count_if(m_records.begin(), m_records.end(),
                             [state](const PointRecord &record) { return record.state == state; }));
}

int Traverse::indexOf(const QString &line, int number) const
{
    for (int i = 0; i < pointCount(); ++i) {
        if (point(i).line == line && point(i).number == number)
            return i;
    }
    return -1;
}

} // namespace quorvane
