// The recording-file reader behind quorvane-cli export-csv: the file's bytes go
// through the line-by-line converter in pieces cut anywhere, exactly as the
// command streams a file. The first input byte chooses the piece size.
// Checks besides the sanitizers: the pieces give the same CSV and the same
// skipped lines as the whole file at once, and one CSV line per row.

#include "fuzz/FuzzInput.h"
#include "recording/CsvExport.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace quorvane;
using namespace quorvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = data[0] + 1;
    const QByteArrayView file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const CsvConversion whole = CsvExport::convert(file);

    // Each skipped line is compared as it is reported.
    qsizetype skipped = 0;
    CsvExport::Converter converter([&](const CsvSkippedLine &line) {
        check(skipped < whole.skipped.size() && line.lineNumber == whole.skipped[skipped].lineNumber &&
              line.problem == whole.skipped[skipped].problem);
        ++skipped;
    });
    QByteArray csv = QByteArray(CsvExport::Header) + "\r\n";
    for (qsizetype at = 0; at < file.size(); at += piece)
        converter.feed(file.sliced(at, std::min(piece, file.size() - at)), csv);
    converter.finish(csv);

    check(csv == whole.csv);
    check(converter.rows() == whole.rows);
    check(skipped == whole.skipped.size());
    check(whole.csv.count("\r\n") == whole.rows + 1);
    return 0;
}
