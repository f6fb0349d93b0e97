#include "recording/CsvExport.h"

#include "recording/RecordingFile.h"

namespace quorvane {

QByteArray CsvExport::quoted(QByteArrayView field)
{
    bool needsQuotes = false;
    for (char c : field)
        needsQuotes = needsQuotes || c == ',' || c == '"' || c == '\r' || c == '\n';
    if (!needsQuotes)
        return field.toByteArray();
    QByteArray out;
    out.reserve(field.size() + 2);
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

CsvConversion CsvExport::convert(QByteArrayView contents)
{
    CsvConversion result;
    result.csv = QByteArray(Header) + "\r\n";

    qsizetype lineNumber = 0;
    qsizetype start = 0;
    while (start < contents.size()) {
        qsizetype end = contents.indexOf('\n', start);
        const qsizetype next = end < 0 ? contents.size() : end + 1;
        if (end < 0)
            end = contents.size();
        QByteArrayView line = contents.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        start = next;
        ++lineNumber;

        QString problem;
        const auto fields = RecordingFile::splitLine(line, &problem);
        if (!fields) {
            result.skipped.append({lineNumber, problem});
            continue;
        }
        for (int i = 0; i < RecordingFile::FieldCount; ++i) {
            if (i > 0)
                result.csv += ',';
            result.csv += quoted((*fields)[std::size_t(i)]);
        }
        result.csv += "\r\n";
        ++result.rows;
    }
    return result;
}

} // namespace quorvane
