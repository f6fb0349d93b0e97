/*
 * Accumulates one point's readings. refusal() vets the standing reading before begin(); begin()
 * fixes the unit and clears the sums; addReading() folds in each reading or ends the take with a
 * message; finish() turns the sums into a PointRecord. interrupt() and finish() both clear
 * m_running, so later readings are ignored until the next begin().
 */
#include "traverse/PointTake.h"

#include "meter/ReadingText.h"
#include "traverse/VelocityUnits.h"

namespace quorvane {

namespace {

QString unitList()
{
    return velocityUnits().join(QStringLiteral(", "));
}

} // namespace

QString PointTake::refusal(const Reading &standing)
{
    // The checks run in this order, so the first problem found is the one reported: a silent meter
    // is named before a missing unit, a hold, a flow or a wrong unit.
    if (!standing.hasSignal())
        return QStringLiteral("The meter is silent (\"%1\"): check its cable and that it is switched on.")
            .arg(ReadingText::noSignal());
    if (standing.unit == Unit::None)
        return QStringLiteral("No reading from the meter yet: wait for its value to show.");
    const QString unit = ReadingText::unit(standing);
    if (standing.held)
        return QStringLiteral("The meter is on \"%1\": release %1 to take a point.").arg(unit);
    if (standing.isFlow())
        return QStringLiteral(
                   "The meter shows a flow (%1): switch it to a velocity unit (%2) for a traverse.")
            .arg(unit, unitList());
    if (!isVelocityUnit(unit))
        return QStringLiteral("The meter's unit \"%1\" is not a velocity unit (%2).").arg(unit, unitList());
    return QString();
}

void PointTake::begin(const Reading &standing)
{
    m_running = true;
    m_unit = ReadingText::unit(standing);
    m_samples = 0;
    m_sum = m_minimum = m_maximum = 0;
    m_temperatures = 0;
    m_temperatureSum = 0;
    m_temperatureUnit.clear();
}

std::optional<QString> PointTake::interrupt(const QString &message)
{
    m_running = false;
    return message;
}

std::optional<QString> PointTake::addReading(const Reading &reading)
{
    if (!m_running)
        return std::nullopt;
    // Checked in order: silence, hold, a unit other than the one begin() fixed, then overload.
    // Each stops the take and returns its message.
    if (!reading.hasSignal())
        return interrupt(QStringLiteral("the meter fell silent (\"%1\")").arg(ReadingText::noSignal()));
    if (reading.held)
        return interrupt(QStringLiteral("the meter was put on \"%1\"").arg(ReadingText::unit(reading)));
    const QString unit = ReadingText::unit(reading);
    if (unit != m_unit)
        return interrupt(QStringLiteral("the unit changed from %1 to %2").arg(m_unit, unit));
    if (reading.isOverload())
        return interrupt(
            QStringLiteral("the meter showed \"%1\" (over its range)").arg(ReadingText::value(reading)));
    // A frame without digits is no reading at all.
    if (!reading.value)
        return std::nullopt;
    const double velocity = reading.value->value;
    // The first counted sample sets both bounds. For example, readings 2.0, 3.5 and 2.5 give
    // minimum 2.0, maximum 3.5, sum 8.0 and 3 samples, which finish() turns into a mean of about
    // 2.667.
    if (m_samples == 0) {
        m_minimum = m_maximum = velocity;
    } else {
        m_minimum = std::min(m_minimum, velocity);
        m_maximum = std::max(m_maximum, velocity);
    }
    m_sum += velocity;
    ++m_samples;
    const SecondReading &second = reading.second;
    if (second.kind == SecondReading::Kind::Temperature && second.number) {
        const QString degrees = second.fahrenheit ? QStringLiteral("F") : QStringLiteral("C");
        // The first temperature seen fixes C or F for the rest of the take.
        if (m_temperatureUnit.isEmpty())
            m_temperatureUnit = degrees;
        // A change between C and F mid-take is rare; such readings are left out.
        if (degrees == m_temperatureUnit) {
            m_temperatureSum += second.number->value;
            ++m_temperatures;
        }
    }
    return std::nullopt;
}

PointTake::Finished PointTake::finish(const QDateTime &time)
{
    Finished finished;
    if (!m_running) {
        finished.error = QStringLiteral("no take is running");
        return finished;
    }
    // The take ends here even with no sample, so a second finish() reports that no take is
    // running.
    m_running = false;
    if (m_samples == 0) {
        finished.error = QStringLiteral("no reading arrived during the dwell");
        return finished;
    }
    PointRecord record;
    record.state = PointRecord::State::Taken;
    record.velocity = m_sum / m_samples;
    record.unit = m_unit;
    record.minimum = m_minimum;
    record.maximum = m_maximum;
    record.samples = m_samples;
    if (m_temperatures > 0) {
        record.temperature = m_temperatureSum / m_temperatures;
        record.temperatureUnit = m_temperatureUnit;
    }
    record.time = time;
    finished.record = record;
    return finished;
}

} // namespace quorvane
