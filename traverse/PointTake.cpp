#include "traverse/PointTake.h"

#include "traverse/VelocityUnits.h"

#include <QRegularExpression>

namespace quorvane {

namespace {

const QString NoCom = QStringLiteral("NO COM");

bool overload(const QString &value)
{
    return value == u"OL" || value == u"-OL";
}

QString unitList()
{
    return velocityUnits().join(QStringLiteral(", "));
}

} // namespace

std::optional<double> PointTake::velocityIn(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*-?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return text.trimmed().toDouble();
}

std::optional<std::pair<double, QString>> PointTake::temperatureIn(const QString &text)
{
    static const QRegularExpression temperature(QStringLiteral("^\\s*(-?\\d+\\.?\\d*)\\s*([CF])\\s*$"));
    const QRegularExpressionMatch match = temperature.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return std::make_pair(match.captured(1).toDouble(), match.captured(2));
}

QString PointTake::refusal(const QString &unit, const QString &value)
{
    if (value == NoCom)
        return QStringLiteral(
            "The meter is silent (\"NO COM\"): check its cable and that it is switched on.");
    if (unit.isEmpty())
        return QStringLiteral("No reading from the meter yet: wait for its value to show.");
    if (unit == u"HOLD")
        return QStringLiteral("The meter is on \"HOLD\": release HOLD to take a point.");
    if (isFlowUnit(unit))
        return QStringLiteral(
                   "The meter shows a flow (%1): switch it to a velocity unit (%2) for a traverse.")
            .arg(unit, unitList());
    if (!isVelocityUnit(unit))
        return QStringLiteral("The meter's unit \"%1\" is not a velocity unit (%2).").arg(unit, unitList());
    return QString();
}

void PointTake::begin(const QString &unit)
{
    m_running = true;
    m_unit = unit;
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

std::optional<QString> PointTake::valueShown(const QString &value)
{
    if (!m_running)
        return std::nullopt;
    if (value == NoCom)
        return interrupt(QStringLiteral("the meter fell silent (\"NO COM\")"));
    if (overload(value))
        return interrupt(QStringLiteral("the meter showed \"%1\" (over its range)").arg(value));
    return std::nullopt;
}

std::optional<QString> PointTake::addReading(const QString &unit, const QString &value,
                                             const QString &temperature)
{
    if (!m_running)
        return std::nullopt;
    if (unit == u"HOLD")
        return interrupt(QStringLiteral("the meter was put on \"HOLD\""));
    if (unit != m_unit)
        return interrupt(QStringLiteral("the unit changed from %1 to %2").arg(m_unit, unit));
    if (std::optional<QString> ended = valueShown(value))
        return ended;
    const std::optional<double> velocity = velocityIn(value);
    // An empty value text (a frame without digits) is no reading at all.
    if (!velocity)
        return std::nullopt;
    if (m_samples == 0) {
        m_minimum = m_maximum = *velocity;
    } else {
        m_minimum = std::min(m_minimum, *velocity);
        m_maximum = std::max(m_maximum, *velocity);
    }
    m_sum += *velocity;
    ++m_samples;
    if (const auto degrees = temperatureIn(temperature)) {
        if (m_temperatureUnit.isEmpty())
            m_temperatureUnit = degrees->second;
        // A change between C and F mid-take is rare; such readings are left out.
        if (degrees->second == m_temperatureUnit) {
            m_temperatureSum += degrees->first;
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
