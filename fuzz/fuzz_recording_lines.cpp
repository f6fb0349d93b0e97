// The recording-file reader behind quorvane-cli export-csv: the input is a file
// converted through CsvExport::stream, the command's one path, from the file by
// its name and from a device as standard input is read.
// Checks besides the sanitizers: both give the same CSV and the same skipped
// lines; every line is a row or a skipped line; one CSV line per row.

#include "fuzz/FuzzInput.h"
#include "recording/CsvExport.h"
#include "recording/FileLines.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace quorvane;
using namespace quorvane::fuzz;

namespace {

// The lines of the input as every reader of a recording counts them: ended by
// LF, CR LF or a CR alone, the last one perhaps without its end.
qsizetype linesIn(QByteArrayView bytes)
{
    qsizetype lines = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || bytes[i] == '\r') {
            ++lines;
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        }
    }
    const char last = bytes.isEmpty() ? '\n' : bytes.back();
    return lines + (last != '\n' && last != '\r' ? 1 : 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView file(reinterpret_cast<const char *>(data), qsizetype(size));
    writeInput(file);

    QList<CsvSkippedLine> skipped;
    QByteArray csv;
    CsvStreamResult result;
    {
        FileLines input;
        check(input.open(inputPath()));
        QBuffer output(&csv);
        check(output.open(QIODevice::WriteOnly));
        result = CsvExport::stream(input, output, [&](const CsvSkippedLine &line) { skipped.append(line); });
    }
    check(!result.readFailed && !result.writeFailed);

    QByteArray bytes = file.toByteArray();
    QBuffer device(&bytes);
    check(device.open(QIODevice::ReadOnly));
    QByteArray fromDevice;
    QBuffer output(&fromDevice);
    check(output.open(QIODevice::WriteOnly));
    qsizetype reported = 0;
    const CsvStreamResult again = CsvExport::stream(device, output, [&](const CsvSkippedLine &line) {
        check(reported < skipped.size() && line.lineNumber == skipped[reported].lineNumber &&
              line.problem == skipped[reported].problem);
        ++reported;
    });
    check(fromDevice == csv);
    check(again.rows == result.rows && again.skipped == result.skipped && reported == skipped.size());

    check(result.skipped == skipped.size());
    check(result.rows + result.skipped == linesIn(file));
    check(csv.count("\r\n") == result.rows + 1);
    check(CsvExport::convert(file).csv == csv);
    return 0;
}
