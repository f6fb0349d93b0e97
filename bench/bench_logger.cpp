// Cost of the datalogger conversion: the largest image the meter can hold
// (every record of its 16-bit address space, records of every kind) into log
// lines, and those lines appended to a file. Prints the median and the slowest
// of the runs; the conversion's goal is under 10 ms.

#include "logger/LogConverter.h"
#include "logger/LogFile.h"
#include "sim/LoggerImage.h"
#include "sim/Scenario.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace quorvane;

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Processor time of this thread: on a busy machine the wall time also counts
// the waits for a processor.
double cpuMilliseconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QByteArray image = sim::encodeLoggerImage(
        sim::Scenario::loggerImage(sim::Scenario::Kind::Mixed, 7, 5, sim::LoggerImage::MaxRecords));

    constexpr int Runs = 50;
    std::vector<double> times, cpuTimes;
    int records = 0;
    for (int i = 0; i < Runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuMilliseconds();
        const LogConversion c = convertLoggerImage(image, QStringLiteral("20:06:00"));
        cpuTimes.push_back(cpuMilliseconds() - cpuStart);
        times.push_back(millisecondsSince(start));
        records = c.records;
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    std::printf("convert the largest image (%d bytes, %d records): median %.2f ms (processor %.2f ms), "
                "slowest %.2f ms over %d runs\n",
                int(image.size()), records, times[times.size() / 2], cpuTimes[cpuTimes.size() / 2],
                times.back(), Runs);

    // The folder decides the disk the lines go to: pass one to measure it.
    QTemporaryDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/bench-XXXXXX")
                               : QString());
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder to write in\n");
        return 1;
    }
    const QByteArray lines = convertLoggerImage(image, QStringLiteral("20:06:00")).lines;
    const auto start = std::chrono::steady_clock::now();
    if (!LogFile::append(dir.filePath(QStringLiteral("log.txt")), lines).ok) {
        std::fprintf(stderr, "append failed\n");
        return 1;
    }
    std::printf("append its %d lines (%.1f kB, synced every %d lines) in %s: %.1f ms\n", records,
                lines.size() / 1e3, LogFile::BatchLines, qPrintable(dir.path()), millisecondsSince(start));
    return 0;
}
