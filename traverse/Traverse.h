#pragma once
// One traverse as the window, the command line and the file share it: the set-up
// (name, time, plan, dwell, design flow) and what each point holds. Which point
// comes next and the result follow from these values alone.

#include "traverse/TraversePlan.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quorvane {

struct PointRecord {
    enum class State { Pending, Taken, Manual, Skipped };
    State state = State::Pending;
    double velocity = 0; // the mean of the readings, in `unit`
    QString unit;        // the meter's velocity unit: "m/s", "ft/min", ...
    double minimum = 0;  // of the readings (a value typed by hand: itself)
    double maximum = 0;
    int samples = 0;                   // readings averaged; 0 for a value typed by hand
    std::optional<double> temperature; // mean of the readings that had one
    QString temperatureUnit;           // "C" or "F"
    QDateTime time;                    // when the point was taken, skipped or typed

    bool hasValue() const { return state == State::Taken || state == State::Manual; }
    double spread() const { return maximum - minimum; }
    bool operator==(const PointRecord &) const = default;
};

QString stateName(PointRecord::State state); // "pending", "taken", "manual", "skipped"
std::optional<PointRecord::State> stateNamed(const QString &name);

// The dwell a take may have. The live session reads the meter once per reception
// tick: a shorter dwell could average no reading at all.
double shortestDwellSeconds();
constexpr double LongestDwellSeconds = 600;
// Why `seconds` cannot be a dwell ("0.1 s is shorter than ..."); empty when it can.
QString dwellProblem(double seconds);

struct TraverseSetup {
    QString name;
    QDateTime created;
    TraversePlan plan;
    double dwellSeconds = 5;
    std::optional<double> designFlow; // m3/h for a duct in mm, CFM for one in inches
    double tolerancePercent = 10;
};

class Traverse {
public:
    Traverse() = default;
    explicit Traverse(TraverseSetup setup);

    const TraverseSetup &setup() const { return m_setup; }
    TraverseSetup &setup() { return m_setup; }
    const TraversePlan &plan() const { return m_setup.plan; }
    int pointCount() const { return int(m_records.size()); }
    const TraversePoint &point(int index) const { return m_setup.plan.points.at(index); }
    const PointRecord &record(int index) const { return m_records.at(index); }
    const QList<PointRecord> &records() const { return m_records; }
    // The dwell of a take, never shorter than one reading (a file may hold less).
    int dwellMs() const;
    // The time is kept to the second, as the file keeps it.
    void setRecord(int index, const PointRecord &record);

    // The first point still pending at or after `from`, then from the start; -1 when none is.
    int nextPending(int from = 0) const;
    int countIn(PointRecord::State state) const;
    bool complete() const { return nextPending() < 0; }
    // The index of the point `line`/`number`, -1 when the plan has none.
    int indexOf(const QString &line, int number) const;

private:
    TraverseSetup m_setup;
    QList<PointRecord> m_records;
};

} // namespace quorvane
