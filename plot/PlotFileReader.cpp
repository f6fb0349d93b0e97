#include "plot/PlotFileReader.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace quorvane {

namespace {

// Lines of a file, without their CR LF, out of one buffer. A line is valid
// until the next call. A line longer than BufferSize is an error: no record
// file has one, and it keeps a wrong file from eating memory.
class LineStream {
public:
    // The longest line taken, and the most a buffer grows to.
    static constexpr qint64 BufferSize = qint64(1) << 20;

    // The buffer is left uninitialised: only what was read into it is ever looked
    // at, and filling a megabyte with zeros on every load cost more than reading
    // a short file. A file of a megabyte or more is read a megabyte at a time
    // (fewer, larger reads are measurably quicker on a long recording); a
    // smaller one in at most SmallFileReads bytes at a time, so that loading a
    // short file allocates no megabyte. The buffer grows for a line that does
    // not fit, as a file that grew after it was opened may hold.
    explicit LineStream(QFile &file) : m_file(file), m_capacity(initialCapacity(file.size()))
    {
        m_buffer.reset(new char[size_t(m_capacity)]);
    }

    bool next(QByteArrayView &line)
    {
        for (;;) {
            const char *base = m_buffer.get();
            if (m_begin < m_end) {
                const void *lf = std::memchr(base + m_begin, '\n', size_t(m_end - m_begin));
                if (lf) {
                    const qint64 at = static_cast<const char *>(lf) - base;
                    line = trimmed(base + m_begin, at - m_begin);
                    m_begin = at + 1;
                    return true;
                }
            }
            if (m_atEnd) {
                if (m_begin >= m_end)
                    return false;
                line = trimmed(base + m_begin, m_end - m_begin);
                m_begin = m_end;
                return true;
            }
            if (m_begin > 0) {
                std::memmove(m_buffer.get(), base + m_begin, size_t(m_end - m_begin));
                m_end -= m_begin;
                m_begin = 0;
            }
            if (m_end == m_capacity && !grow()) {
                m_problem = QStringLiteral("a line is longer than %1 bytes").arg(BufferSize);
                return false;
            }
            const qint64 got = m_file.read(m_buffer.get() + m_end, m_capacity - m_end);
            if (got < 0) {
                m_problem = m_file.errorString();
                return false;
            }
            if (got == 0)
                m_atEnd = true;
            m_end += got;
        }
    }

    // Back to the start of the file.
    bool rewind()
    {
        m_begin = m_end = 0;
        m_atEnd = false;
        if (!m_file.seek(0)) {
            m_problem = m_file.errorString();
            return false;
        }
        return true;
    }

    // Counts the lines from here to the end of the file (a last line without
    // its line end counts too), reading on in whole buffers.
    qint64 countRest()
    {
        qint64 lines = 0;
        bool pending = false; // characters after the last line end seen
        for (;;) {
            const char *from = m_buffer.get() + m_begin;
            const char *to = m_buffer.get() + m_end;
            if (from < to) {
                // memchr runs on the processor's widest words; a plain count loop does not.
                for (const char *at = from;
                     (at = static_cast<const char *>(std::memchr(at, '\n', size_t(to - at)))) != nullptr;
                     ++at)
                    ++lines;
                pending = to[-1] != '\n';
            }
            m_begin = m_end = 0;
            if (m_atEnd)
                return lines + (pending ? 1 : 0);
            const qint64 got = m_file.read(m_buffer.get(), m_capacity);
            if (got < 0) {
                m_problem = m_file.errorString();
                return lines;
            }
            if (got == 0)
                m_atEnd = true;
            m_end = got;
        }
    }

    // Skips up to n lines; the number skipped.
    qint64 skip(qint64 n)
    {
        QByteArrayView line;
        qint64 done = 0;
        while (done < n && next(line))
            ++done;
        return done;
    }

    bool failed() const { return !m_problem.isEmpty(); }
    QString problem() const { return m_problem; }

private:
    static constexpr qint64 SmallestBuffer = 4096;
    static constexpr qint64 SmallFileReads = qint64(64) << 10;

    static qint64 initialCapacity(qint64 fileSize)
    {
        if (fileSize >= BufferSize)
            return BufferSize;
        return std::clamp<qint64>(fileSize + 1, SmallestBuffer, SmallFileReads);
    }

    // Doubles the buffer, up to BufferSize, keeping what it holds; false when it
    // is already that large.
    bool grow()
    {
        if (m_capacity >= BufferSize)
            return false;
        const qint64 capacity = std::min(m_capacity * 2, BufferSize);
        std::unique_ptr<char[]> buffer(new char[size_t(capacity)]);
        std::memcpy(buffer.get(), m_buffer.get() + m_begin, size_t(m_end - m_begin));
        m_end -= m_begin;
        m_begin = 0;
        m_buffer = std::move(buffer);
        m_capacity = capacity;
        return true;
    }

    static QByteArrayView trimmed(const char *data, qint64 size)
    {
        if (size > 0 && data[size - 1] == '\r')
            --size;
        return QByteArrayView(data, size);
    }

    QFile &m_file;
    qint64 m_capacity;
    std::unique_ptr<char[]> m_buffer;
    qint64 m_begin = 0;
    qint64 m_end = 0;
    bool m_atEnd = false;
    QString m_problem;
};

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

PlotLoadResult fail(PlotLoadResult result, PlotLoadResult::Outcome outcome, const QString &problem)
{
    result.outcome = outcome;
    result.problem = problem;
    return result;
}

// Labels go in at 1 + k * (i - 1), as collected.
void placeLabels(const PlotState &state, ChartModel &chart)
{
    for (qsizetype i = 0; i < state.timeLabels.size(); ++i)
        chart.setLabel(int(1 + qint64(state.labelInterval) * i), state.timeLabels[i]);
}

void collectLabel(PlotState &state, qint64 point, QByteArrayView line)
{
    if (isLabelledPoint(point, state.labelInterval) && state.timeLabels.size() < PlotState::MaxTimeLabels)
        state.timeLabels << timeLabel(line);
}

int labelIntervalFor(qint64 points)
{
    return int(std::max<qint64>(1, nearestWhole(double(points) / 5.0)));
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

PlotLoadResult LoadPlotFile(PlotState &state, ChartModel &chart, const std::function<bool()> &proceedAnyway,
                            const std::function<void()> &opened)
{
    PlotLoadResult result;
    state.sequenceOffset = 0;
    QFile file(state.plotFileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(result, PlotLoadResult::NotOpened, file.errorString());
    state.zoomEnabled = true;
    if (opened)
        opened();

    LineStream stream(file);
    QByteArrayView line;
    if (!stream.next(line))
        return fail(result, PlotLoadResult::Failed,
                    stream.failed() ? stream.problem() : QStringLiteral("the file is empty"));
    const qint64 firstLength = line.size();
    const bool wellFormed = CheckRecordFormat(line) == 1;
    const bool heading = slice(line, 7, 4) == QByteArrayView("TIME");
    const QString unit = QString::fromLatin1(slice(line, 12, 7));
    const char column50 = line.size() >= 50 ? line[49] : ' ';
    result.estimatedRecords = nearestWhole(double(file.size()) / double(firstLength + 2));
    result.headingLine = heading;

    // The estimate from the first line's length drops or invents records when
    // the lines differ in length (a heading, a short last line): count them.
    const qint64 lines = 1 + stream.countRest();
    if (stream.failed())
        return fail(result, PlotLoadResult::Failed, stream.problem());
    result.lines = lines;
    const qint64 records = heading ? lines - 1 : lines;
    if (records > std::numeric_limits<qint32>::max())
        return fail(result, PlotLoadResult::Failed, QStringLiteral("the file has too many lines"));
    state.recordCount = qint32(records);

    if (!wellFormed && !(proceedAnyway && proceedAnyway()))
        return fail(result, PlotLoadResult::Declined, QStringLiteral("the first line is not a record"));

    state.userYMin = false;
    state.userYMax = false;
    chart.yAxisStyle = ChartModel::YAxisAuto;

    if (!stream.rewind())
        return fail(result, PlotLoadResult::Failed, stream.problem());
    if (heading) {
        stream.skip(1);
        QByteArrayView second;
        if (stream.next(second))
            chart.leftTitle = QString::fromLatin1(slice(second, 12, 7));
        if (!stream.rewind() || stream.skip(1) != 1)
            return fail(result, PlotLoadResult::Failed, stream.problem());
    } else if (state.dataColumnStart == PlotState::ValueColumn) {
        chart.leftTitle = unit;
    } else if (state.dataColumnStart == PlotState::TemperatureColumn) {
        if (unit == u"    CMM")
            chart.leftTitle = QStringLiteral("m2");
        else if (unit == u"    CFM")
            chart.leftTitle = QStringLiteral("ft2");
        else if (column50 == 'C')
            chart.leftTitle = QStringLiteral("degree C");
        else if (column50 == 'F')
            chart.leftTitle = QStringLiteral("degree F");
    }
    if (records <= 0)
        return fail(result, PlotLoadResult::Failed, QStringLiteral("the file holds no records"));

    const int start = state.dataColumnStart;
    const int width = state.dataColumnWidth;
    state.timeLabels.clear();
    if (records >= ChartModel::MaxPoints) {
        const qint64 c = (records + 1799) / 1800;
        const qint64 points = (records + c - 1) / c;
        state.recordsPerPoint = int(c);
        state.labelInterval = labelIntervalFor(points);
        chart.setShape(2, int(points));
        chart.setLabelEvery(state.labelInterval);
        qint64 point = 1;
        bool wrapped = false;
        while (stream.next(line)) {
            if (!wrapped)
                collectLabel(state, point, line);
            double high = fieldValue(line, start, width);
            double low = high;
            for (qint64 taken = 1; taken < c && stream.next(line); ++taken) {
                const double v = fieldValue(line, start, width);
                high = std::max(high, v);
                low = std::min(low, v);
            }
            chart.setValue(1, int(point), high);
            chart.setValue(2, int(point), low);
            // Lines beyond the count (the file grew meanwhile) start over at point 1.
            if (point == points) {
                point = 1;
                wrapped = true;
            } else {
                ++point;
            }
        }
    } else {
        state.recordsPerPoint = 1;
        state.labelInterval = labelIntervalFor(records);
        chart.setShape(1, int(records));
        chart.setLabelEvery(state.labelInterval);
        qint64 point = 1;
        while (point <= records && stream.next(line)) {
            collectLabel(state, point, line);
            chart.setValue(1, int(point), fieldValue(line, start, width));
            ++point;
        }
    }
    if (stream.failed())
        return fail(result, PlotLoadResult::Failed, stream.problem());
    placeLabels(state, chart);
    result.outcome = PlotLoadResult::Loaded;
    return result;
}

PlotLoadResult LoadPlotRange(PlotState &state, ChartModel &chart, qint64 start, qint64 count,
                             const std::function<void()> &opened)
{
    PlotLoadResult result;
    QFile file(state.plotFileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(result, PlotLoadResult::NotOpened, file.errorString());
    if (opened)
        opened();
    count = std::clamp<qint64>(count, 1, ChartModel::MaxPoints);
    state.sequenceOffset = qint32(start - 1);
    LineStream stream(file);
    if (start > 1 && stream.skip(start - 1) != start - 1)
        return fail(result, PlotLoadResult::Failed,
                    stream.failed() ? stream.problem()
                                    : QStringLiteral("the file has fewer lines than before"));

    state.recordsPerPoint = 1;
    state.labelInterval = labelIntervalFor(count);
    chart.setShape(1, int(count));
    chart.setLabelEvery(state.labelInterval);
    state.timeLabels.clear();
    QByteArrayView line;
    qint64 point = 1;
    while (point <= count && stream.next(line)) {
        collectLabel(state, point, line);
        chart.setValue(1, int(point), fieldValue(line, state.dataColumnStart, state.dataColumnWidth));
        ++point;
    }
    if (stream.failed())
        return fail(result, PlotLoadResult::Failed, stream.problem());
    placeLabels(state, chart);
    result.lines = point - 1;
    result.outcome = PlotLoadResult::Loaded;
    return result;
}

} // namespace quorvane
