#include "recording/CsvExport.h"

#include "common/RecordedValue.h"
#include "recording/FileLines.h"
#include "recording/RecordingFile.h"

#include <QBuffer>
#include <QIODevice>

#include <cstring>

namespace quorvane {

namespace {

// The one quoting rule of every field written, the header's names and the
// date-time included: a field holding the delimiter (whichever it is: a
// date-time holds both - and :), a quote, CR or LF is quoted.
bool needsQuotes(QByteArrayView field, char delimiter)
{
    for (char c : field)
        if (c == delimiter || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

void appendQuoted(QByteArrayView field, QByteArray &out, char delimiter)
{
    if (!needsQuotes(field, delimiter)) {
        out.append(field);
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// More than a line of the layout with its CR: enough to tell a line's fields,
// while a longer line only needs its length for the report.
constexpr qsizetype KeptLineBytes = RecordingFile::LineLength + 1;

// "hh:mm:ss" with an optional fraction as tenths of a second; -1 when it is no such time.
int tenthsOfDay(QByteArrayView t)
{
    auto digit = [&](qsizetype i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
    if (t.size() < 8 || !digit(0) || !digit(1) || t[2] != ':' || !digit(3) || !digit(4) || t[5] != ':' ||
        !digit(6) || !digit(7))
        return -1;
    const int h = (t[0] - '0') * 10 + t[1] - '0', m = (t[3] - '0') * 10 + t[4] - '0',
              s = (t[6] - '0') * 10 + t[7] - '0';
    if (h > 23 || m > 59 || s > 59 || (t.size() > 8 && (t[8] != '.' || !digit(9))))
        return -1;
    return ((h * 60 + m) * 60 + s) * 10 + (t.size() > 8 ? t[9] - '0' : 0);
}

} // namespace

QByteArray CsvExport::quoted(QByteArrayView field, char delimiter)
{
    QByteArray out;
    out.reserve(field.size() + 2);
    appendQuoted(field, out, delimiter);
    return out;
}

CsvExport::Converter::Converter(SkippedLineReport onSkipped) : m_onSkipped(std::move(onSkipped))
{
}

void CsvExport::Converter::appendRow(const std::array<QByteArrayView, 7> &fields, QByteArray &csv)
{
    const char delimiter = m_options.delimiter;
    if (m_options.date) {
        const int time = tenthsOfDay(fields[0]);
        if (time >= 0) {
            if (m_previousTime >= 0 && time < m_previousTime)
                ++m_day;
            m_previousTime = time;
            QByteArray dateTime = m_options.date->addDays(m_day).toString(Qt::ISODate).toLatin1();
            dateTime += 'T';
            dateTime += fields[0];
            appendQuoted(dateTime, csv, delimiter);
        }
        csv += delimiter;
    }
    for (int i = 0; i < RecordingFile::FieldCount; ++i) {
        if (i > 0)
            csv += delimiter;
        const QByteArrayView field = fields[std::size_t(i)];
        // Range, value and temperature or area: numbers a spreadsheet should read as such.
        // Only the point of the number the field starts with: what follows it is text.
        const std::optional<RecordedValue> number =
            m_options.decimalComma && i >= 2 && i <= 4 ? recordedValue(field) : std::nullopt;
        const qsizetype point = number ? field.first(number->length).indexOf('.') : -1;
        if (point >= 0) {
            QByteArray text = field.toByteArray();
            text[point] = ',';
            appendQuoted(text, csv, delimiter);
        } else {
            appendQuoted(field, csv, delimiter);
        }
    }
    csv += "\r\n";
}

QByteArray CsvExport::header(const CsvOptions &options)
{
    const QByteArray names = options.date ? QByteArray("datetime,") + Header : QByteArray(Header);
    QByteArray text;
    for (const QByteArrayView name : names.split(',')) {
        if (!text.isEmpty())
            text += options.delimiter;
        appendQuoted(name, text, options.delimiter);
    }
    return text;
}

void CsvExport::Converter::addLine(QByteArrayView kept, qsizetype textLength, QByteArray &csv)
{
    ++m_lineNumber;
    std::array<QByteArrayView, RecordingFile::FieldCount> fields;
    QString problem;
    if (textLength != RecordingFile::LineLength) {
        // A file that is no recording has a skipped line every few bytes: the
        // fixed part of the text is made once.
        static const QString insteadOf =
            QStringLiteral(" characters instead of %1").arg(RecordingFile::LineLength);
        problem = QString::number(textLength) + insteadOf;
    } else if (RecordingFile::splitLine(kept.first(textLength), fields, &problem)) {
        appendRow(fields, csv);
        ++m_rows;
        return;
    }
    ++m_skipped;
    if (m_onSkipped)
        m_onSkipped({m_lineNumber, problem});
}

CsvConversion CsvExport::convert(QByteArrayView contents)
{
    CsvConversion result;
    QByteArray bytes = contents.toByteArray();
    QBuffer input(&bytes);
    QBuffer output(&result.csv);
    if (!input.open(QIODevice::ReadOnly) || !output.open(QIODevice::WriteOnly))
        return result;
    const CsvStreamResult streamed =
        stream(input, output, [&result](const CsvSkippedLine &line) { result.skipped.append(line); });
    result.rows = streamed.rows;
    return result;
}

CsvStreamResult CsvExport::stream(QIODevice &input, QIODevice &output, const SkippedLineReport &onSkipped,
                                  const CsvOptions &options)
{
    FileLines lines;
    if (!lines.open(input)) {
        CsvStreamResult result;
        result.readFailed = true;
        return result;
    }
    return stream(lines, output, onSkipped, options);
}

CsvStreamResult CsvExport::stream(FileLines &input, QIODevice &output, const SkippedLineReport &onSkipped,
                                  const CsvOptions &options)
{
    constexpr qsizetype FlushBytes = qsizetype(64) * 1024;
    CsvStreamResult result;
    Converter converter(onSkipped);
    converter.setOptions(options);
    QByteArray csv;
    csv.reserve(2 * FlushBytes);
    csv = header(options) + "\r\n";
    auto flush = [&] {
        if (!csv.isEmpty() && output.write(csv) != csv.size())
            result.writeFailed = true;
        csv.clear();
        return !result.writeFailed;
    };
    QByteArrayView line;
    while (input.readLine(line, KeptLineBytes)) {
        converter.addLine(line, qsizetype(input.lineLength()), csv);
        if (csv.size() >= FlushBytes && !flush())
            break;
    }
    result.readFailed = input.error() != 0;
    if (!result.writeFailed && !result.readFailed)
        flush();
    result.rows = converter.rows();
    result.skipped = converter.skipped();
    return result;
}

} // namespace quorvane
