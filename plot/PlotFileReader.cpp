#include "plot/PlotFileReader.h"

#include "common/NumberText.h"
#include "common/RecordedValue.h"
#include "recording/FileLines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quorvane {

namespace {

// Characters from 1-based position `from`, `count` of them or fewer at the line's end.
QByteArrayView slice(QByteArrayView line, int from, int count)
{
    const qsizetype start = from - 1;
    if (start < 0 || start >= line.size() || count <= 0)
        return {};
    return line.sliced(start, std::min<qsizetype>(count, line.size() - start));
}

// The most points a plot with c records per point has.
qint64 pointsAllowedFor(qint64 c)
{
    return c == 1 ? ChartModel::MaxPoints - 1 : ChartModel::MaxFoldedPoints;
}

// Of a line, only what the plot looks at is kept: the fields end at character
// 50, and lineLength() tells the length of the rest.
constexpr qsizetype KeptBytes = 64;

// Characters a time label is made of.
constexpr int TimeWidth = 10;

// Points being built: the maxima and minima of c records each, with the time
// and the record numbers of each point, kept as bytes until the labels are chosen.
class PointFold {
public:
    PointFold(qint64 c, int start, int width)
        : m_c(c), m_allowed(pointsAllowedFor(c)), m_start(start), m_width(width)
    {
    }

    // The line of record `record` (counted in the whole file).
    void add(QByteArrayView line, qint64 record)
    {
        const qint64 point = m_records++ / m_c;
        if (point >= m_allowed) {
            m_overflow = true; // another fold: the points are made again
            return;
        }
        const double v = fieldValue(line, m_start, m_width);
        if (point == qint64(m_high.size())) {
            m_high.push_back(v);
            m_low.push_back(v);
            const QByteArrayView time = line.first(std::min<qsizetype>(line.size(), TimeWidth));
            m_times.append(time);
            m_times.append(TimeWidth - time.size(), '\0');
            m_firstRecord.push_back(record);
            m_lastRecord.push_back(record);
        } else {
            m_high.back() = std::max(m_high.back(), v);
            m_low.back() = std::min(m_low.back(), v);
            m_lastRecord.back() = record;
        }
    }

    qint64 records() const { return m_records; }
    // Whether the points are those of `records` records.
    bool fits(qint64 records) const { return !m_overflow && ChartModel::recordsPerPoint(records) == m_c; }

    // The points into the result, labelled every k; the record numbers at the
    // labels when records of other units were left out.
    void into(PlotRead &read, bool recordLabels)
    {
        const qint64 points = qint64(m_high.size());
        read.plotted = true;
        read.recordsPerPoint = int(m_c);
        read.labelInterval = labelIntervalFor(points);
        read.timeLabels.clear();
        read.labelRecords.clear();
        for (qint64 p = 1; p <= points && read.timeLabels.size() < PlotState::MaxTimeLabels; ++p) {
            if (!isLabelledPoint(p, read.labelInterval))
                continue;
            const QByteArrayView time = QByteArrayView(m_times).sliced((p - 1) * TimeWidth, TimeWidth);
            const qsizetype length = time.indexOf('\0');
            read.timeLabels << timeLabel(length < 0 ? time : time.first(length));
            if (recordLabels)
                read.labelRecords << (p == 1 ? m_firstRecord.front() : m_lastRecord[size_t(p - 1)]);
        }
        read.high = std::move(m_high);
        if (m_c > 1)
            read.low = std::move(m_low);
    }

private:
    qint64 m_c;
    qint64 m_allowed;
    int m_start;
    int m_width;
    qint64 m_records = 0;
    bool m_overflow = false;
    std::vector<double> m_high;
    std::vector<double> m_low;
    QByteArray m_times;
    std::vector<qint64> m_firstRecord, m_lastRecord;
};

PlotRead failed(PlotRead read, PlotRead::Outcome outcome, const QString &problem, const FileLines &file)
{
    read.outcome = outcome;
    read.problem = problem;
    read.bytesRead = file.bytesRead();
    return read;
}

PlotRead notOpened(const FileLines &file)
{
    PlotRead read;
    read.outcome = PlotRead::NotOpened;
    read.problem = file.errorString();
    read.notRegularFile = file.notRegularFile();
    return read;
}

QString tooLong()
{
    return QStringLiteral("a line is longer than %1 bytes").arg(PlotRead::LongestLine);
}

// Reads on to the end of the file as it was opened, counting the lines.
qint64 countLines(FileLines &file)
{
    qint64 lines = 0;
    QByteArrayView line;
    while (file.position() < file.size() && file.readLine(line, 0))
        ++lines;
    return lines;
}

// What the first line, or the heading's next one, says: the layout, the heading, the Y title.
struct FirstLines {
    bool wellFormed = false;
    bool heading = false;
    QString unit; // positions 12-18 of the first line
    char column50 = ' ';
    qint64 firstLength = 0;
};

FirstLines firstLineOf(QByteArrayView line, qint64 length)
{
    FirstLines first;
    first.wellFormed = CheckRecordFormat(line) == 1;
    first.heading = slice(line, 7, 4) == QByteArrayView("TIME");
    first.unit = QString::fromLatin1(slice(line, 12, 7));
    first.column50 = line.size() >= 50 ? line[49] : ' ';
    first.firstLength = length;
    return first;
}

// The Y title of a file without a heading, from its first line and the field plotted.
std::optional<QString> titleFor(const FirstLines &first, int column)
{
    if (column == PlotState::ValueColumn)
        return first.unit;
    if (column != PlotState::TemperatureColumn)
        return std::nullopt;
    if (first.unit == u"    CMM")
        return QStringLiteral("m2");
    if (first.unit == u"    CFM")
        return QStringLiteral("ft2");
    if (first.column50 == 'C')
        return QStringLiteral("degree C");
    if (first.column50 == 'F')
        return QStringLiteral("degree F");
    return std::nullopt;
}

// The records a file of one record width holds from `from` on, each of them
// `width` bytes with a line end of `end` bytes, the last one perhaps without
// it; nothing when the size or the last record says otherwise. The last record
// is read to check it starts where the width puts it and has the layout.
std::optional<qint64> recordsBySize(FileLines &file, qint64 from, qint64 width, qint64 end)
{
    const qint64 rest = file.size() - from;
    if (width <= end || rest <= 0)
        return std::nullopt;
    qint64 records = rest / width;
    qint64 last = width;
    if (rest % width == width - end) {
        ++records; // the last line has no line end
        last = width - end;
    } else if (rest % width != 0) {
        return std::nullopt;
    }
    const qint64 lastStart = file.size() - last;
    QByteArrayView line;
    if (lastStart <= from)
        return records;
    // The byte before the last record ends a line; the record then ends the file.
    if (!file.seek(lastStart - 1) || !file.readLine(line, KeptBytes) || file.position() != lastStart ||
        !file.readLine(line, KeptBytes) || file.lineLength() != width - end ||
        file.position() != file.size() || CheckRecordFormat(line) != 1)
        return std::nullopt;
    return records;
}

// After a first line that lacks the record layout, the caller's answer; the
// lines are counted all the same, so that a range offers the file's total.
std::optional<PlotRead> declinedOrOn(PlotRead &read, FileLines &file, const FirstLines &first,
                                     const std::function<bool()> &proceedAnyway)
{
    if (first.wellFormed || (proceedAnyway && proceedAnyway()))
        return std::nullopt;
    const qint64 lines = 1 + countLines(file);
    if (file.error() != 0)
        return failed(read, PlotRead::Failed, file.errorString(), file);
    read.lines = lines;
    const qint64 records = first.heading ? lines - 1 : lines;
    if (records > std::numeric_limits<qint32>::max())
        return failed(read, PlotRead::Failed, QStringLiteral("the file has too many lines"), file);
    read.recordCount = qint32(records);
    return failed(read, PlotRead::Declined, QStringLiteral("the first line is not a record"), file);
}

// Where the records start: after the heading line when there is one; `any` is
// false when the file has a heading and nothing after it.
struct RecordsStart {
    qint64 from = 0;
    bool any = true;
};

// The start both whole-file reads share: the first line read and judged (a
// refusal or failure returned), the heading passed over, the left title taken;
// `line` is left on the first record.
std::optional<PlotRead> readStart(FileLines &file, const PlotState &state,
                                  const std::function<bool()> &proceedAnyway, PlotRead &read,
                                  QByteArrayView &line, RecordsStart &start)
{
    if (!file.readLine(line, KeptBytes))
        return failed(read, PlotRead::Failed,
                      file.error() != 0 ? file.errorString() : QStringLiteral("the file is empty"), file);
    const FirstLines first = firstLineOf(line, file.lineLength());
    read.estimatedRecords = nearestWhole(double(file.size()) / double(first.firstLength + 2));
    read.headingLine = first.heading;
    if (auto declined = declinedOrOn(read, file, first, proceedAnyway))
        return declined;
    read.newPlot = true;
    if (first.heading) {
        start.from = file.position();
        start.any = file.position() < file.size() && file.readLine(line, KeptBytes);
        if (start.any)
            read.leftTitle = QString::fromLatin1(slice(line, 12, 7));
    } else {
        read.leftTitle = titleFor(first, state.dataColumnStart);
    }
    return std::nullopt;
}

QString fewerLines(const FileLines &file)
{
    return file.error() != 0 ? file.errorString() : QStringLiteral("the file has fewer lines than before");
}

// With a unit asked for, the lines before the first one with a unit go with
// that first unit: it is looked for after `line` (the line at `from`), then
// the file is put back on it. Nothing to do when `line` has a unit.
bool prepareFilter(UnitFilter &filter, FileLines &file, qint64 from, QByteArrayView &line, int column)
{
    if (filter.unit().isEmpty() || !UnitFilter::unitOf(line, column).isEmpty())
        return true;
    QString first;
    QByteArrayView next;
    while (first.isEmpty() && file.position() < file.size() && file.readLine(next, KeptBytes))
        first = UnitFilter::unitOf(next, column);
    filter.startWith(first);
    return file.error() == 0 && file.seek(from) && file.readLine(line, KeptBytes);
}

// Why nothing was plotted of the unit asked for, and what there is instead;
// `where` is what holds nothing of it, with its verb.
QString noRecordOf(const UnitFilter &filter, const QString &where)
{
    if (filter.units().isEmpty())
        return QStringLiteral("%1 no record in %2: its lines carry no unit").arg(where, filter.unit());
    return QStringLiteral("%1 no record in %2 (units found: %3)")
        .arg(where, filter.unit(), filter.units().join(QStringLiteral(", ")));
}

} // namespace

int CheckRecordFormat(QByteArrayView line)
{
    return line.size() >= 30 && line[10] == ',' && line[18] == ',' && line[29] == ',' ? 1 : 0;
}

double fieldValue(QByteArrayView line, int start, int width)
{
    return recordedNumber(slice(line, start, width));
}

double answerValue(const QString &answer)
{
    QString text = answer;
    text.remove(u' ').remove(u'\t');
    return numericValue(text);
}

UnitFilter::UnitFilter(const QString &wanted, int column) : m_wanted(wanted), m_column(column)
{
    settle();
}

QString UnitFilter::unitOf(QByteArrayView line, int column)
{
    if (CheckRecordFormat(line) != 1 || slice(line, 7, 4) == QByteArrayView("TIME"))
        return {};
    const QByteArrayView unit = slice(line, 12, 7).trimmed();
    if (unit.isEmpty() || unit == QByteArrayView("HOLD"))
        return {};
    if (column != PlotState::TemperatureColumn)
        return QString::fromLatin1(unit);
    if (unit == QByteArrayView("CMM"))
        return QStringLiteral("m2");
    if (unit == QByteArrayView("CFM"))
        return QStringLiteral("ft2");
    const char degree = line.size() >= 50 ? line[49] : ' ';
    if (degree == 'C' || degree == 'F')
        return QString(QLatin1Char(degree));
    return {};
}

QString UnitFilter::titleOf(const QString &unit, int column)
{
    if (column != PlotState::TemperatureColumn)
        return unit.rightJustified(7, u' ');
    if (unit == u"C" || unit == u"F")
        return QStringLiteral("degree ") + unit;
    return unit;
}

void UnitFilter::startWith(const QString &unit)
{
    m_current = unit;
    m_noted = false;
    settle();
}

void UnitFilter::settle()
{
    m_taking = m_current.isEmpty() ? m_wanted.isEmpty() : m_current == m_wanted;
}

bool UnitFilter::newUnit(QByteArrayView line, QString &name)
{
    // Nearly every line has the unit of the one before: its name is made again
    // only when the bytes it comes from change.
    std::array<char, 10> key;
    key.fill(' ');
    const QByteArrayView unit = slice(line, 12, 7);
    std::copy(unit.begin(), unit.end(), key.begin());
    key[7] = line.size() >= 50 ? line[49] : ' ';
    key[8] = char('0' + CheckRecordFormat(line));
    key[9] = slice(line, 7, 4) == QByteArrayView("TIME") ? 'T' : ' ';
    if (m_keyed && key == m_lastKey)
        return false;
    m_keyed = true;
    m_lastKey = key;
    name = unitOf(line, m_column);
    return !name.isEmpty();
}

void UnitFilter::pass(QByteArrayView line)
{
    QString name;
    if (newUnit(line, name))
        startWith(name);
}

bool UnitFilter::take(QByteArrayView line)
{
    QString name;
    if (newUnit(line, name)) {
        m_current = name;
        m_noted = false;
    }
    if (!m_noted && !m_current.isEmpty()) {
        m_noted = true;
        if (m_wanted.isEmpty())
            m_wanted = m_current;
        m_currentIndex = int(m_units.indexOf(m_current));
        if (m_currentIndex < 0) {
            m_currentIndex = int(m_units.size());
            m_units << m_current;
        }
        settle();
    }
    if (m_current.isEmpty())
        m_currentIndex = -1;
    return m_taking;
}

QString timeLabel(QByteArrayView line)
{
    return QString::fromLatin1(slice(line, 1, 10)).leftJustified(12, u' ');
}

bool isLabelledPoint(qint64 p, int k)
{
    return p == 1 || k == 1 || (k > 0 && p % k == 1);
}

qint64 nearestWhole(double value)
{
    return qint64(std::nearbyint(value));
}

int labelIntervalFor(qint64 points)
{
    return int(std::max<qint64>(1, nearestWhole(double(points) / 5.0)));
}

PlotRead ReadPlotFile(const PlotState &state, const std::function<bool()> &proceedAnyway,
                      const std::function<void()> &opened)
{
    FileLines file;
    if (!file.open(state.plotFileName))
        return notOpened(file);
    if (opened)
        opened();
    PlotRead read;
    QByteArrayView line;
    RecordsStart start;
    if (auto ended = readStart(file, state, proceedAnyway, read, line, start))
        return *ended;
    const int column = state.dataColumnStart;
    UnitFilter filter(state.unit, column);
    if (start.any && !prepareFilter(filter, file, start.from, line, column))
        return failed(read, PlotRead::Failed, fewerLines(file), file);
    // The fold comes from the count the first record's width gives; the
    // records counted on the way tell whether it was the right one.
    const qint64 width = file.position() - start.from;
    const qint64 guessed = start.any && width > 0 ? (file.size() - start.from + width - 1) / width : 0;
    qint64 records = 0; // of every unit
    const auto fold = [&](PointFold &points, UnitFilter &units, qint64 most) {
        qint64 record = 0;
        do {
            if (file.lineLength() > PlotRead::LongestLine)
                return false;
            ++record;
            if (units.take(line))
                points.add(line, record);
        } while (record < most && file.position() < file.size() && file.readLine(line, KeptBytes));
        records = record;
        return true;
    };
    PointFold points(ChartModel::recordsPerPoint(guessed), column, state.dataColumnWidth);
    if (start.any && !fold(points, filter, std::numeric_limits<qint64>::max()))
        return failed(read, PlotRead::Failed, tooLong(), file);
    if (file.error() != 0)
        return failed(read, PlotRead::Failed, file.errorString(), file);
    read.lines = records + (read.headingLine ? 1 : 0);
    if (records > std::numeric_limits<qint32>::max())
        return failed(read, PlotRead::Failed, QStringLiteral("the file has too many lines"), file);
    read.recordCount = qint32(records);
    if (records <= 0)
        return failed(read, PlotRead::Failed, QStringLiteral("the file holds no records"), file);
    read.units = filter.units();
    read.unit = filter.unit();
    if (!filter.found()) {
        read.noSuchUnit = true;
        return failed(read, PlotRead::Failed, noRecordOf(filter, QStringLiteral("the file holds")), file);
    }
    const qint64 taken = points.records();

    if (!points.fits(taken)) {
        // The lines differ in width, or other units' records were left out:
        // read again with the fold the count gives.
        PointFold again(ChartModel::recordsPerPoint(taken), column, state.dataColumnWidth);
        UnitFilter units(filter.unit(), column);
        units.startWith(filter.units().value(0));
        if (!file.seek(start.from) || !file.readLine(line, KeptBytes))
            return failed(read, PlotRead::Failed, fewerLines(file), file);
        if (!fold(again, units, records))
            return failed(read, PlotRead::Failed, tooLong(), file);
        if (file.error() != 0)
            return failed(read, PlotRead::Failed, file.errorString(), file);
        points = std::move(again);
    }
    const bool severalUnits = read.units.size() > 1;
    points.into(read, severalUnits);
    if (severalUnits)
        read.leftTitle = UnitFilter::titleOf(read.unit, column);
    read.sequenceOffset = 0;
    read.outcome = PlotRead::Loaded;
    read.bytesRead = file.bytesRead();
    return read;
}

PlotRead ReadPlotRange(const PlotState &state, qint64 start, qint64 count,
                       const std::function<void()> &opened)
{
    FileLines file;
    if (!file.open(state.plotFileName))
        return notOpened(file);
    if (opened)
        opened();
    PlotRead read;
    count = std::clamp<qint64>(count, 1, ChartModel::MaxPoints);
    const int column = state.dataColumnStart;
    UnitFilter filter(state.unit, column);
    QByteArrayView line;
    bool have = file.readLine(line, KeptBytes);
    if (have && !prepareFilter(filter, file, 0, line, column))
        return failed(read, PlotRead::Failed, fewerLines(file), file);
    // The lines before the range tell the unit its first lines go with.
    qint64 lineNumber = have ? 1 : 0;
    while (have && lineNumber < start) {
        filter.pass(line);
        have = file.readLine(line, KeptBytes);
        lineNumber += have ? 1 : 0;
    }
    if (!have && (file.error() != 0 || lineNumber < start - 1))
        return failed(read, PlotRead::Failed, fewerLines(file), file);
    std::vector<double> values;
    QStringList times;
    QList<qint64> numbers;
    qint64 inRange = 0; // lines of the range read
    while (have && inRange < count) {
        ++inRange;
        if (filter.take(line)) {
            values.push_back(fieldValue(line, column, state.dataColumnWidth));
            times << timeLabel(line);
            numbers << start - 1 + inRange;
        }
        // No line after the last one asked for.
        if (inRange < count)
            have = file.readLine(line, KeptBytes);
    }
    if (file.error() != 0)
        return failed(read, PlotRead::Failed, file.errorString(), file);
    read.lines = inRange;
    read.units = filter.units();
    read.unit = filter.unit();
    const QString range = QStringLiteral("records %1 to %2 hold").arg(start).arg(start + count - 1);
    if (!filter.found() || (values.empty() && inRange > 0)) {
        read.noSuchUnit = true;
        return failed(read, PlotRead::Failed, noRecordOf(filter, range), file);
    }
    // With one unit a range has a point for every record asked for, also past the file's end.
    const bool severalUnits = read.units.size() > 1;
    const qint64 points = severalUnits ? qint64(values.size()) : count;
    read.recordsPerPoint = 1;
    read.labelInterval = labelIntervalFor(points);
    read.sequenceOffset = qint32(start - 1);
    values.resize(size_t(points), 0.0);
    read.high = std::move(values);
    for (qint64 p = 1; p <= times.size() && read.timeLabels.size() < PlotState::MaxTimeLabels; ++p) {
        if (!isLabelledPoint(p, read.labelInterval))
            continue;
        read.timeLabels << times[p - 1];
        if (severalUnits)
            read.labelRecords << numbers[p - 1];
    }
    if (severalUnits)
        read.leftTitle = UnitFilter::titleOf(read.unit, column);
    read.plotted = true;
    read.outcome = PlotRead::Loaded;
    read.bytesRead = file.bytesRead();
    return read;
}

PlotRead ReadPlotHeading(const PlotState &state, const std::function<bool()> &proceedAnyway)
{
    FileLines file;
    if (!file.open(state.plotFileName))
        return notOpened(file);
    PlotRead read;
    QByteArrayView line;
    RecordsStart start;
    if (auto ended = readStart(file, state, proceedAnyway, read, line, start))
        return *ended;
    const qint64 width = file.position() - start.from;
    const qint64 end = width - file.lineLength();
    std::optional<qint64> records;
    if (!start.any)
        records = 0;
    else if (CheckRecordFormat(line) == 1)
        records = recordsBySize(file, start.from, width, end);
    if (!records) {
        // Not one width: counted.
        if (file.error() == 0 && file.seek(start.from))
            records = countLines(file);
        if (file.error() != 0)
            return failed(read, PlotRead::Failed, file.errorString(), file);
    }
    read.lines = *records + (read.headingLine ? 1 : 0);
    if (*records > std::numeric_limits<qint32>::max())
        return failed(read, PlotRead::Failed, QStringLiteral("the file has too many lines"), file);
    read.recordCount = qint32(*records);
    if (*records <= 0)
        return failed(read, PlotRead::Failed, QStringLiteral("the file holds no records"), file);
    read.outcome = PlotRead::Loaded;
    read.bytesRead = file.bytesRead();
    return read;
}

void applyPlotRead(const PlotRead &read, PlotState &state, ChartModel &chart)
{
    if (read.recordCount)
        state.recordCount = *read.recordCount;
    if (read.newPlot) {
        state.userYMin = false;
        state.userYMax = false;
        chart.yAxisStyle = ChartModel::YAxisAuto;
    }
    if (read.leftTitle)
        chart.leftTitle = *read.leftTitle;
    if (read.newPlot)
        state.units = read.units;
    if (!read.plotted)
        return;
    state.unit = read.unit;
    state.labelRecords = read.labelRecords;
    state.recordsPerPoint = read.recordsPerPoint;
    state.labelInterval = read.labelInterval;
    state.sequenceOffset = read.sequenceOffset;
    state.timeLabels = read.timeLabels;
    const bool folded = !read.low.empty();
    const int points = int(read.high.size());
    chart.setShape(folded ? 2 : 1, points);
    chart.setLabelEvery(read.labelInterval);
    for (int p = 1; p <= points; ++p) {
        chart.setValue(1, p, read.high[size_t(p - 1)]);
        if (folded)
            chart.setValue(2, p, read.low[size_t(p - 1)]);
    }
    // Labels go in at 1 + k * (i - 1), as collected.
    for (qsizetype i = 0; i < state.timeLabels.size(); ++i)
        chart.setLabel(int(1 + qint64(state.labelInterval) * i), state.timeLabels[i]);
}

} // namespace quorvane
