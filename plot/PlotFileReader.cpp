#include "plot/PlotFileReader.h"

#include "recording/FileLines.h"

#include <algorithm>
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

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The number at the start of the characters, with every blank left out, the
// slow and general way: for the rare number the fast way below cannot take.
double convertedNumber(const char *begin, const char *end)
{
    std::string text;
    for (const char *c = begin; c < end; ++c)
        if (!isBlank(*c))
            text += *c;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const bool negative = i > 0 && text[0] == '-';
    const size_t start = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i < text.size() && text[i] == '.')
        ++i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    size_t stop = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            stop = j;
        }
    }
    double value = 0;
    const auto result = std::from_chars(text.data() + start, text.data() + stop, value);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0;
    return negative ? -value : value;
}

// The leading number of the characters, every blank left out: sign, digits,
// one decimal point, exponent; 0 without digits. This runs once per line.
double leadingNumber(const char *begin, const char *end)
{
    const char *c = begin;
    while (c < end && isBlank(*c))
        ++c;
    bool negative = false;
    if (c < end && (*c == '+' || *c == '-')) {
        negative = *c++ == '-';
    }
    std::uint64_t mantissa = 0;
    int digits = 0, significant = 0, fraction = 0;
    bool point = false;
    for (; c < end; ++c) {
        const char ch = *c;
        if (isDigit(ch)) {
            mantissa = mantissa * 10 + std::uint64_t(ch - '0');
            significant += mantissa != 0;
            fraction += point;
            ++digits;
            if (significant > 15)
                return convertedNumber(begin, end);
        } else if (ch == '.' && !point) {
            point = true;
        } else if (!isBlank(ch)) {
            break;
        }
    }
    if (digits == 0)
        return 0;
    if (c < end && (*c == 'e' || *c == 'E'))
        return convertedNumber(begin, end);
    // A whole number of at most 15 digits over an exact power of ten is rounded
    // once, correctly, by the division: the same double as the full conversion.
    if (fraction > 22)
        return convertedNumber(begin, end);
    const double value = double(mantissa) / PowersOfTen[fraction];
    return negative ? -value : value;
}

int labelIntervalFor(qint64 points)
{
    return int(std::max<qint64>(1, nearestWhole(double(points) / 5.0)));
}

// Records folded into each point: 1 below MaxPoints records, else as many as
// keep the points at 1800 or fewer.
qint64 recordsPerPointFor(qint64 records)
{
    return records >= ChartModel::MaxPoints ? (records + 1799) / 1800 : 1;
}

// The most points a plot with c records per point has.
qint64 pointsAllowedFor(qint64 c)
{
    return c == 1 ? ChartModel::MaxPoints - 1 : 1800;
}

// Of a line, only what the plot looks at is kept: the fields end at character
// 50, and lineLength() tells the length of the rest.
constexpr qsizetype KeptBytes = 64;

// Characters a time label is made of.
constexpr int TimeWidth = 10;

// Points being built: the maxima and minima of c records each, with the time
// of each point's first record, kept as bytes until the labels are chosen.
class PointFold {
public:
    PointFold(qint64 c, int start, int width)
        : m_c(c), m_allowed(pointsAllowedFor(c)), m_start(start), m_width(width)
    {
    }

    void add(QByteArrayView line)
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
        } else {
            m_high.back() = std::max(m_high.back(), v);
            m_low.back() = std::min(m_low.back(), v);
        }
    }

    qint64 records() const { return m_records; }
    // Whether the points are those of `records` records.
    bool fits(qint64 records) const { return !m_overflow && recordsPerPointFor(records) == m_c; }

    // The points into the result, labelled every k.
    void into(PlotRead &read)
    {
        const qint64 points = qint64(m_high.size());
        read.plotted = true;
        read.recordsPerPoint = int(m_c);
        read.labelInterval = labelIntervalFor(points);
        read.timeLabels.clear();
        for (qint64 p = 1; p <= points && read.timeLabels.size() < PlotState::MaxTimeLabels; ++p) {
            if (!isLabelledPoint(p, read.labelInterval))
                continue;
            const QByteArrayView time = QByteArrayView(m_times).sliced((p - 1) * TimeWidth, TimeWidth);
            const qsizetype length = time.indexOf('\0');
            read.timeLabels << timeLabel(length < 0 ? time : time.first(length));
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
} // namespace

int CheckRecordFormat(QByteArrayView line)
{
    return line.size() >= 30 && line[10] == ',' && line[18] == ',' && line[29] == ',' ? 1 : 0;
}

double fieldValue(QByteArrayView line, int start, int width)
{
    const QByteArrayView field = slice(line, start, width);
    return leadingNumber(field.data(), field.data() + field.size());
}

double answerValue(const QString &answer)
{
    const QByteArray bytes = answer.toLatin1();
    return leadingNumber(bytes.constData(), bytes.constData() + bytes.size());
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
    // The fold comes from the count the first record's width gives; the
    // records counted on the way tell whether it was the right one.
    const qint64 width = file.position() - start.from;
    const qint64 guessed = start.any && width > 0 ? (file.size() - start.from + width - 1) / width : 0;
    const auto fold = [&](PointFold &points, qint64 records) {
        if (file.lineLength() > PlotRead::LongestLine)
            return false;
        points.add(line);
        while (points.records() < records && file.position() < file.size() &&
               file.readLine(line, KeptBytes)) {
            if (file.lineLength() > PlotRead::LongestLine)
                return false;
            points.add(line);
        }
        return true;
    };
    PointFold points(recordsPerPointFor(guessed), state.dataColumnStart, state.dataColumnWidth);
    if (start.any && !fold(points, std::numeric_limits<qint64>::max()))
        return failed(read, PlotRead::Failed, tooLong(), file);
    if (file.error() != 0)
        return failed(read, PlotRead::Failed, file.errorString(), file);
    const qint64 records = start.any ? points.records() : 0;
    read.lines = records + (read.headingLine ? 1 : 0);
    if (records > std::numeric_limits<qint32>::max())
        return failed(read, PlotRead::Failed, QStringLiteral("the file has too many lines"), file);
    read.recordCount = qint32(records);
    if (records <= 0)
        return failed(read, PlotRead::Failed, QStringLiteral("the file holds no records"), file);

    if (!points.fits(records)) {
        // The lines differ in width: read again with the fold the count gives.
        PointFold again(recordsPerPointFor(records), state.dataColumnStart, state.dataColumnWidth);
        if (!file.seek(start.from) || !file.readLine(line, KeptBytes))
            return failed(read, PlotRead::Failed,
                          file.error() != 0 ? file.errorString()
                                            : QStringLiteral("the file has fewer lines than before"),
                          file);
        if (!fold(again, records))
            return failed(read, PlotRead::Failed, tooLong(), file);
        if (file.error() != 0)
            return failed(read, PlotRead::Failed, file.errorString(), file);
        points = std::move(again);
    }
    points.into(read);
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
    QByteArrayView line;
    for (qint64 skipped = 0; skipped < start - 1; ++skipped)
        if (!file.readLine(line, 0))
            return failed(read, PlotRead::Failed,
                          file.error() != 0 ? file.errorString()
                                            : QStringLiteral("the file has fewer lines than before"),
                          file);
    read.recordsPerPoint = 1;
    read.labelInterval = labelIntervalFor(count);
    read.sequenceOffset = qint32(start - 1);
    read.high.assign(size_t(count), 0.0);
    qint64 point = 1;
    for (; point <= count && file.readLine(line, KeptBytes); ++point) {
        if (isLabelledPoint(point, read.labelInterval) && read.timeLabels.size() < PlotState::MaxTimeLabels)
            read.timeLabels << timeLabel(line);
        read.high[size_t(point - 1)] = fieldValue(line, state.dataColumnStart, state.dataColumnWidth);
    }
    if (file.error() != 0)
        return failed(read, PlotRead::Failed, file.errorString(), file);
    read.plotted = true;
    read.lines = point - 1;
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
    if (!read.plotted)
        return;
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
