/*
 * Generates meter displays from a seeded random model of air: stepAir() pulls speed toward a
 * drifting target and temperature toward 22 each frame, and display() shows that air as the
 * scenario kind does. Each kind keeps its own frame counter, so in mixed every kind resumes where
 * it stopped, and within a kind the display changes every StepFrames frames.
 */
#include "sim/Scenario.h"

#include "sim/FrameEncoder.h"

#include <algorithm>

namespace quorvane::sim {

namespace {

// Indexed by Kind's value in both directions, so this order must match the enumeration's.
const std::array<QString, Scenario::KindCount> kindNames = {
    QStringLiteral("velocity"), QStringLiteral("units"),    QStringLiteral("flow"),
    QStringLiteral("hold"),     QStringLiteral("overload"), QStringLiteral("battery"),
    QStringLiteral("mixed"),    QStringLiteral("traverse"),
};

// Mixed cycles through these six kinds, MixedTurnFrames frames each, and then repeats; traverse is
// not among them.
constexpr std::array<Scenario::Kind, 6> mixedOrder = {
    Scenario::Kind::Velocity, Scenario::Kind::Units,    Scenario::Kind::Flow,
    Scenario::Kind::Hold,     Scenario::Kind::Overload, Scenario::Kind::Battery,
};

constexpr std::array<int, 6> flowRangeCodes = {1, 2, 4, 8, 16, 32};
constexpr std::array<int, 3> areaCodes = {8, 16, 32};

// Conversions of m/s into each velocity unit, with the range code the meter
// shows that unit in (its full scale fits four digits).
struct UnitScale {
    double perMetrePerSecond;
    int rangeCode;
};
// Indexed by unit code 0-4. Example: 2 m/s in knots is 2 times 1.943844 = 3.89, which code 16
// shows as 389.
constexpr std::array<UnitScale, 5> unitScales = {{
    {1.0, 16},      // m/s, 45.00
    {196.8504, 4},  // ft/min, 8800
    {1.943844, 16}, // knots, 88.00
    {3.6, 8},       // km/hr, 140.0
    {2.236936, 8},  // MPH, 100.0
}};

int kindIndex(Scenario::Kind kind)
{
    return int(kind);
}

} // namespace

std::optional<Scenario::Kind> Scenario::kindNamed(const QString &name)
{
    for (int i = 0; i < KindCount; ++i)
        if (kindNames[std::size_t(i)] == name)
            return Kind(i);
    return std::nullopt;
}

QString Scenario::nameOf(Kind kind)
{
    return kindNames[std::size_t(kindIndex(kind))];
}

QStringList Scenario::names()
{
    return QStringList(kindNames.begin(), kindNames.end());
}

Scenario::Scenario(Kind kind, quint32 seed) : m_kind(kind), m_engine(seed)
{
    m_speed = uniform(2.0, 6.0);
    m_target = m_speed;
    m_temperature = uniform(21.0, 23.0);
}

double Scenario::uniform(double low, double high)
{
    return std::uniform_real_distribution<double>(low, high)(m_engine);
}

void Scenario::stepAir()
{
    // A new target is drawn every 20 to 60 frames.
    if (--m_framesToNewTarget <= 0) {
        m_target = uniform(1.5, 9.0);
        m_framesToNewTarget = std::uniform_int_distribution<int>(20, 60)(m_engine);
    }
    std::normal_distribution<double> gust(0.0, 0.06);
    // Speed closes 5% of the gap per frame plus a gust: speed 3 with target 5 gives 3.1 before the
    // gust; the 44.99 cap keeps m/s within four digits at code 16.
    m_speed = std::clamp(m_speed + 0.05 * (m_target - m_speed) + gust(m_engine), 0.0, 44.99);
    std::normal_distribution<double> drift(0.0, 0.04);
    m_temperature = std::clamp(m_temperature + 0.05 * (22.0 - m_temperature) + drift(m_engine), 19.0, 25.0);
}

MeterDisplay Scenario::next()
{
    stepAir();
    Kind kind = m_kind;
    if (kind == Kind::Mixed)
        kind = mixedOrder[std::size_t(m_frames / MixedTurnFrames) % mixedOrder.size()];
    ++m_frames;
    const int frame = m_kindFrames[std::size_t(kindIndex(kind))]++;
    return display(kind, frame);
}

MeterDisplay Scenario::display(Kind kind, int frame)
{
    const int step = frame / StepFrames;
    switch (kind) {
    case Kind::Units: {
        // Units steps through the five unit codes; feet per minute and MPH are sent with the
        // temperature in Fahrenheit.
        const int unit = step % 5;
        const bool imperial = unit == MeterDisplay::FeetPerMinute || unit == MeterDisplay::MilesPerHour;
        return velocity(unit, imperial);
    }
    case Kind::Flow:
        return flow(frame);
    case Kind::Hold:
        return hold(frame);
    case Kind::Overload:
        return overload(frame);
    case Kind::Battery: {
        MeterDisplay d = velocity(MeterDisplay::MetresPerSecond, false);
        // Battery low is on for every odd step and off for even ones.
        d.batteryLow = step % 2 == 1;
        return d;
    }
    case Kind::Traverse: {
        // A steady fan: the centre speed stays; each point sees its share, with gusts.
        if (m_centreSpeed <= 0)
            m_centreSpeed = 3.0 + m_speed;
        MeterDisplay d = velocity(MeterDisplay::MetresPerSecond, false);
        std::normal_distribution<double> gust(0.0, 0.03);
        const double speed = m_centreSpeed * m_profile.share(m_traversePoint) * (1.0 + gust(m_engine));
        d.valueDigits = digitsFor(std::clamp(speed, 0.0, 44.99), d.rangeCode);
        return d;
    }
    case Kind::Velocity:
    case Kind::Mixed:
        break;
    }
    return velocity(MeterDisplay::MetresPerSecond, false);
}

QString Scenario::nextTraversePoint()
{
    ++m_traversePoint;
    return m_profile.describe(m_traversePoint);
}

MeterDisplay Scenario::velocity(int unitCode, bool fahrenheit) const
{
    const UnitScale scale = unitScales[std::size_t(unitCode)];
    MeterDisplay d;
    d.unitCode = unitCode;
    d.rangeCode = scale.rangeCode;
    d.valueDigits = digitsFor(m_speed * scale.perMetrePerSecond, d.rangeCode);
    d.fahrenheit = fahrenheit;
    d.tempAreaCode = 8;
    // Fahrenheit is 1.8 times Celsius plus 32: 22 gives 71.6, shown with code 8 (step 0.1) as 716.
    d.tempAreaDigits = digitsFor(fahrenheit ? m_temperature * 1.8 + 32 : m_temperature, d.tempAreaCode);
    return d;
}

MeterDisplay Scenario::flow(int frame)
{
    // Each step shows one combination of value range, area range, unit system and function,
    // wrapping after FlowCombinations steps.
    const int combination = (frame / StepFrames) % FlowCombinations;
    // Area and flow level are drawn at a step's first frame; the flow then follows the air speed
    // relative to the speed at that moment, so doubling the speed doubles the digits, and the 0.1
    // floor keeps the divisor above zero.
    if (frame % StepFrames == 0) {
        // A new duct: the level is drawn so that the value uses its four digits well.
        m_areaDigits = std::uniform_int_distribution<int>(100, 9999)(m_engine);
        m_flowDigits = uniform(1000, 9000);
        m_flowSpeed = std::max(m_speed, 0.1);
    }
    MeterDisplay d;
    d.flow = true;
    d.imperial = combination >= FlowCombinations / 2;
    // Combination 4 gives value code flowRangeCodes[1] = 2 and area code areaCodes[1] = 16.
    d.rangeCode = flowRangeCodes[std::size_t(combination / 3 % 6)];
    d.tempAreaCode = areaCodes[std::size_t(combination % 3)];
    d.tempAreaDigits = m_areaDigits;
    d.valueDigits = std::clamp(qRound(m_flowDigits * m_speed / m_flowSpeed), 0, 9999);
    switch (combination % 5) {
    case 0:
        break;
    case 1:
        d.flowFunction = MeterDisplay::Average;
        break;
    case 2:
        d.flowFunction = MeterDisplay::TwoThirdsVmax;
        break;
    case 3:
        d.minMax = MeterDisplay::Max;
        break;
    case 4:
        d.minMax = MeterDisplay::Min;
        break;
    }
    return d;
}

MeterDisplay Scenario::hold(int frame)
{
    MeterDisplay live = velocity(MeterDisplay::MetresPerSecond, false);
    const bool stepStart = frame % StepFrames == 0;
    // Four steps cycle: the live reading (remembered), that reading held, a running maximum, a
    // running minimum.
    switch (frame / StepFrames % 4) {
    case 0:
        m_held = live;
        return live;
    case 1: {
        MeterDisplay held = m_held;
        held.hold = true;
        return held;
    }
    case 2:
        // At a step's first frame the running value restarts from the live reading.
        m_maxDigits = stepStart ? live.valueDigits : std::max(m_maxDigits, live.valueDigits);
        live.minMax = MeterDisplay::Max;
        live.valueDigits = m_maxDigits;
        return live;
    default:
        m_minDigits = stepStart ? live.valueDigits : std::min(m_minDigits, live.valueDigits);
        live.minMax = MeterDisplay::Min;
        live.valueDigits = m_minDigits;
        return live;
    }
}

MeterDisplay Scenario::overload(int frame)
{
    MeterDisplay d = velocity(MeterDisplay::MetresPerSecond, false);
    switch (frame / StepFrames % 8) {
    case 1:
        d.valueOverload = true;
        break;
    case 3:
        d.temperatureOverload = true;
        break;
    case 4:
        d.temperatureOutOfRange = true;
        break;
    case 5:
        d.fahrenheit = true;
        d.temperatureOverload = true;
        d.temperatureOutOfRange = true;
        break;
    case 6:
    case 7: {
        // CFM over its range: flagged, or shown with no decimal point at all.
        MeterDisplay f;
        f.flow = true;
        f.imperial = true;
        f.tempAreaCode = 16;
        f.tempAreaDigits = 150;
        f.rangeCode = 4;
        // CFM at 1.5 times the ft/min reading: 3 m/s gives 3 times 196.8504 times 1.5 = 885.8,
        // shown with code 4 as 886.
        f.valueDigits = digitsFor(m_speed * unitScales[1].perMetrePerSecond * 1.5, 4);
        if (frame / StepFrames % 8 == 6)
            f.imperialOverload = true;
        else
            f.rangeCode = 0;
        return f;
    }
    default:
        break;
    }
    return d;
}

LoggerImage Scenario::loggerImage(Kind kind, quint32 seed, int intervalSeconds, int records)
{
    LoggerImage image;
    // Calibration values use their own generator, so the records are those a new scenario with
    // this seed sends first.
    std::mt19937 calibration(seed ^ 0x9E3779B9u);
    image.data1 = quint16(std::uniform_int_distribution<int>(0, 0xFFFF)(calibration));
    image.data2 = quint8(std::uniform_int_distribution<int>(0, 0xFF)(calibration));
    image.data3 = quint8(std::uniform_int_distribution<int>(0, 0xFF)(calibration));
    image.intervalSeconds = quint8(std::clamp(intervalSeconds, 0, 255));
    Scenario scenario(kind, seed);
    // The count is limited to 0-MaxRecords so the header address fits 16 bits, as the interval is
    // limited to one byte.
    const int count = std::clamp(records, 0, LoggerImage::MaxRecords);
    image.records.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        image.records.push_back(scenario.next());
    return image;
}

} // namespace quorvane::sim
