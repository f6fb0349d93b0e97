// Cost of recording: appending one line with its own open, write, fdatasync and
// close (the recording tick does this once per sample), and exporting a day of
// one-second samples to CSV. Prints the median and the slowest append.

#include "recording/CsvExport.h"
#include "recording/FileAppender.h"
#include "recording/RecordingFile.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace quorvane;

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // The folder decides the disk the lines go to: pass one to measure it.
    QTemporaryDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/bench-XXXXXX")
                               : QString());
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder to write in\n");
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("run.txt"));
    const QByteArray line =
        RecordingFile::line({QStringLiteral("09:05:07.0"), QStringLiteral("m/s"), QStringLiteral("45.00"),
                             QStringLiteral("01.23"), QStringLiteral("25.3 C"), QStringLiteral("Normal"),
                             QStringLiteral("Batt O.K.")});

    constexpr int Lines = 500;
    std::vector<double> times;
    times.reserve(Lines);
    for (int i = 0; i < Lines; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!FileAppender::appendLine(path, line).ok) {
            std::fprintf(stderr, "append failed\n");
            return 1;
        }
        times.push_back(millisecondsSince(start));
    }
    std::sort(times.begin(), times.end());
    std::printf("append one line (open, write, fdatasync, close) in %s: median %.3f ms, "
                "slowest %.3f ms over %d lines\n",
                qPrintable(dir.path()), times[times.size() / 2], times.back(), Lines);

    QByteArray day;
    day.reserve(86400 * line.size());
    for (int i = 0; i < 86400; ++i)
        day += line;
    const auto start = std::chrono::steady_clock::now();
    const CsvConversion csv = CsvExport::convert(day);
    std::printf("export a day of one-second lines (%lld rows, %.1f MB) to CSV: %.1f ms\n",
                static_cast<long long>(csv.rows), day.size() / 1e6, millisecondsSince(start));
    return 0;
}
