#include "recording/CsvExport.h"

#include "recording/RecordingFile.h"

#include <QIODevice>

#include <cstring>

namespace quorvane {

namespace {

bool needsQuotes(QByteArrayView field)
{
    for (char c : field)
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

void appendQuoted(QByteArrayView field, QByteArray &out)
{
    if (!needsQuotes(field)) {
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

} // namespace

QByteArray CsvExport::quoted(QByteArrayView field)
{
    QByteArray out;
    out.reserve(field.size() + 2);
    appendQuoted(field, out);
    return out;
}

CsvExport::Converter::Converter(SkippedLineReport onSkipped) : m_onSkipped(std::move(onSkipped))
{
}

void CsvExport::Converter::convertLine(QByteArrayView kept, qsizetype length, char last, QByteArray &csv)
{
    ++m_lineNumber;
    const qsizetype textLength = length - (length > 0 && last == '\r' ? 1 : 0);
    std::array<QByteArrayView, RecordingFile::FieldCount> fields;
    QString problem;
    if (textLength != RecordingFile::LineLength) {
        // A file that is no recording has a skipped line every few bytes: the
        // fixed part of the text is made once.
        static const QString insteadOf =
            QStringLiteral(" characters instead of %1").arg(RecordingFile::LineLength);
        problem = QString::number(textLength) + insteadOf;
    } else if (RecordingFile::splitLine(kept.first(textLength), fields, &problem)) {
        for (int i = 0; i < RecordingFile::FieldCount; ++i) {
            if (i > 0)
                csv += ',';
            appendQuoted(fields[std::size_t(i)], csv);
        }
        csv += "\r\n";
        ++m_rows;
        return;
    }
    ++m_skipped;
    if (m_onSkipped)
        m_onSkipped({m_lineNumber, problem});
}

void CsvExport::Converter::keep(QByteArrayView piece)
{
    const qsizetype room = KeptLineBytes - m_partial.size();
    if (room > 0)
        m_partial.append(piece.first(std::min(room, piece.size())));
    if (!piece.isEmpty())
        m_partialLast = piece.back();
    m_partialLength += piece.size();
}

void CsvExport::Converter::feed(QByteArrayView bytes, QByteArray &csv)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    while (start < size) {
        const void *found = std::memchr(data + start, '\n', std::size_t(size - start));
        if (!found) {
            // The line goes on in the next piece.
            keep(QByteArrayView(data + start, size - start));
            return;
        }
        const qsizetype end = static_cast<const char *>(found) - data;
        const QByteArrayView piece(data + start, end - start);
        if (m_partialLength == 0) {
            convertLine(piece, piece.size(), piece.isEmpty() ? '\0' : piece.back(), csv);
        } else {
            keep(piece);
            finish(csv);
        }
        start = end + 1;
    }
}

void CsvExport::Converter::finish(QByteArray &csv)
{
    if (m_partialLength == 0)
        return;
    convertLine(m_partial, m_partialLength, m_partialLast, csv);
    m_partial.clear();
    m_partialLength = 0;
}

CsvConversion CsvExport::convert(QByteArrayView contents)
{
    CsvConversion result;
    Converter converter([&result](const CsvSkippedLine &line) { result.skipped.append(line); });
    result.csv = QByteArray(Header) + "\r\n";
    converter.feed(contents, result.csv);
    converter.finish(result.csv);
    result.rows = converter.rows();
    return result;
}

CsvStreamResult CsvExport::stream(QIODevice &input, QIODevice &output, const SkippedLineReport &onSkipped)
{
    constexpr qsizetype ChunkBytes = 64 * 1024;
    CsvStreamResult result;
    Converter converter(onSkipped);
    QByteArray chunk(ChunkBytes, Qt::Uninitialized);
    QByteArray csv;
    csv.reserve(2 * ChunkBytes);
    csv = QByteArray(Header) + "\r\n";
    auto flush = [&] {
        if (!csv.isEmpty() && output.write(csv) != csv.size())
            result.writeFailed = true;
        csv.clear();
        return !result.writeFailed;
    };
    for (;;) {
        const qint64 got = input.read(chunk.data(), ChunkBytes);
        if (got < 0) {
            result.readFailed = true;
            break;
        }
        if (got == 0 && (input.atEnd() || !input.waitForReadyRead(-1)))
            break;
        converter.feed(QByteArrayView(chunk.constData(), got), csv);
        if (csv.size() >= ChunkBytes && !flush())
            break;
    }
    if (!result.writeFailed && !result.readFailed) {
        converter.finish(csv);
        flush();
    }
    result.rows = converter.rows();
    result.skipped = converter.skipped();
    return result;
}

} // namespace quorvane
