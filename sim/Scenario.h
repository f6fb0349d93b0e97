#pragma once
// The readings the simulated meter shows, frame after frame: a plausible air
// stream seen through one of the scenarios. The same kind and seed always give
// the same readings, whatever else the simulator does in between.

#include "sim/LoggerImage.h"
#include "sim/MeterDisplay.h"
#include "sim/TraverseProfile.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <random>

namespace quorvane::sim {

class Scenario {
public:
    enum class Kind { Velocity, Units, Flow, Hold, Overload, Battery, Mixed, Traverse };
    static constexpr int KindCount = 8;

    // Frames each state lasts in the scenarios that step through states.
    static constexpr int StepFrames = 6;
    // Frames each scenario runs in turn in the mixed one.
    static constexpr int MixedTurnFrames = 30;
    // Flow: both unit systems, six range codes, three area codes.
    static constexpr int FlowCombinations = 2 * 6 * 3;

    static std::optional<Kind> kindNamed(const QString &name);
    static QString nameOf(Kind kind);
    static QStringList names();

    Scenario(Kind kind, quint32 seed);

    MeterDisplay next();

    // Traverse: the probe moves to the next point; gives where it now is.
    QString nextTraversePoint();
    TraverseProfile &traverseProfile() { return m_profile; }

    // The datalogger memory a meter running this scenario holds: calibration
    // values drawn from the seed, and the scenario's first `records` readings.
    static LoggerImage loggerImage(Kind kind, quint32 seed, int intervalSeconds, int records);

private:
    MeterDisplay display(Kind kind, int frame);
    void stepAir();
    MeterDisplay velocity(int unitCode, bool fahrenheit) const;
    MeterDisplay flow(int frame);
    MeterDisplay hold(int frame);
    MeterDisplay overload(int frame);
    double uniform(double low, double high);

    Kind m_kind;
    std::mt19937 m_engine;
    std::array<int, KindCount> m_kindFrames{};
    int m_frames = 0;

    // The air: speed in m/s drifting towards a target that changes now and then,
    // temperature in degrees Celsius near 22.
    double m_speed = 0;
    double m_target = 0;
    int m_framesToNewTarget = 0;
    double m_temperature = 22;

    // Traverse: the point the probe is at, and the profile it follows.
    TraverseProfile m_profile;
    int m_traversePoint = 0;
    double m_centreSpeed = 0;

    // Flow: per combination a duct area and a flow level that follows the air speed.
    int m_areaDigits = 0;
    double m_flowDigits = 0;
    double m_flowSpeed = 1;

    // Hold: the display frozen by HOLD and the extremes kept by Max and Min.
    MeterDisplay m_held;
    int m_maxDigits = 0;
    int m_minDigits = 0;
};

} // namespace quorvane::sim
