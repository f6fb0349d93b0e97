// quorvane-cli stats and report on generated recordings, side by side with
// `wc -l` and `quorvane-cli plot` on the same file: wall time, CPU time and
// maximum resident memory of each process. Targets: stats within 5 times the
// time of wc -l and under 20 MB resident; report within plot's time plus 1 s;
// the largest file (10,000,000 lines with --huge, a four-month recording) in
// the same memory as a 1,000-line one.
// Usage: bench_stats [LINES] [--huge] [FOLDER]

#include "recording/RecordingFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace quorvane;

namespace {

struct Measure {
    bool ran = false;
    int status = -1;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    long maxResidentKb = 0;
};

// Runs `argv` with standard output and standard error discarded, no display.
Measure run(const std::vector<std::string> &argv)
{
    Measure m;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        std::vector<char *> args;
        args.reserve(argv.size() + 1);
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return m;
    m.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    m.maxResidentKb = usage.ru_maxrss;
    m.ran = WIFEXITED(status);
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m;
}

// The best of three runs (the machine is shared): the least wall time, and the
// memory of that run.
Measure best(const std::vector<std::string> &argv)
{
    Measure b = run(argv);
    for (int i = 0; i < 2; ++i) {
        const Measure m = run(argv);
        if (m.ran && m.wallSeconds < b.wallSeconds)
            b = m;
    }
    return b;
}

// One sample a second from 08:00, a slowly wandering velocity with an overload
// now and then, the meter silent for a minute each day, one unit.
bool generate(const QString &path, long lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    long v = 240;
    quint32 seed = 12345;
    for (long i = 0; i < lines; ++i) {
        const long s = (8L * 3600 + i) % 86400;
        seed = seed * 1664525u + 1013904223u;
        v = std::clamp<long>(v + long(seed >> 29) - 3, 0, 4500);
        const bool silent = i % 86400 >= 40000 && i % 86400 < 40060;
        const QString value = silent          ? QStringLiteral("NO COM")
                              : i % 9973 == 7 ? QStringLiteral("OL")
                                              : QString::asprintf("%05.2f", double(v) / 100);
        block += RecordingFile::line({QString::asprintf("%02ld:%02ld:%02ld.0", s / 3600, s / 60 % 60, s % 60),
                                      QStringLiteral("m/s"), QStringLiteral("45.00"), value,
                                      QString::asprintf("%04.1f C", 20 + double(i % 50) / 10),
                                      QStringLiteral("Normal"), QStringLiteral("Batt O.K.")});
        if (block.size() > (1 << 20)) {
            if (file.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    return file.write(block) == block.size() && file.flush();
}

void row(const char *name, const Measure &m)
{
    std::printf("  %-24s %9.3f %9.3f %12.1f   exit %d\n", name, m.wallSeconds, m.cpuSeconds,
                double(m.maxResidentKb) / 1024, m.status);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    long lines = 1000000;
    bool huge = false;
    QString folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--huge") == 0)
            huge = true;
        else if (argv[i][0] >= '0' && argv[i][0] <= '9')
            lines = std::atol(argv[i]);
        else
            folder = QString::fromLocal8Bit(argv[i]);
    }
    QTemporaryDir dir(folder.isEmpty() ? QString() : folder + QStringLiteral("/bench-XXXXXX"));
    if (!dir.isValid() || lines < 1) {
        std::fprintf(stderr, "usage: bench_stats [LINES] [--huge] [FOLDER]\n");
        return 1;
    }
    const std::string cli = QUORVANE_CLI;
    std::vector<long> sizes{1000, lines};
    if (huge)
        sizes.push_back(10000000);

    bool met = true;
    long smallResident = 0;
    std::printf("  %-24s %9s %9s %12s\n", "", "wall s", "cpu s", "max RSS MB");
    for (long size : sizes) {
        const QString input = dir.filePath(QStringLiteral("run-%1.txt").arg(size));
        if (!generate(input, size)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(input));
            return 1;
        }
        const std::string file = input.toStdString();
        const std::string pdf = dir.filePath(QStringLiteral("run-%1.pdf").arg(size)).toStdString();
        const std::string png = dir.filePath(QStringLiteral("run-%1.png").arg(size)).toStdString();
        std::printf("%ld lines, %.1f MB:\n", size, double(QFile(input).size()) / 1e6);
        run({"cat", file}); // into the page cache, so that no command pays for the disk alone
        const Measure wc = best({"wc", "-l", file});
        const Measure stats = best({cli, "stats", file, "--format", "json"});
        const Measure plot = best({cli, "plot", file, "-o", png});
        const Measure report =
            best({cli, "report", file, "-o", pdf, "--upper", "30", "--design", "25", "--tolerance", "10"});
        row("wc -l", wc);
        row("quorvane-cli stats", stats);
        row("quorvane-cli plot", plot);
        row("quorvane-cli report", report);
        if (stats.status != 0 || report.status != 0) {
            std::printf("  a command failed\n");
            met = false;
        }
        if (size == 1000) {
            smallResident = stats.maxResidentKb;
            continue;
        }
        const bool statsTime = stats.wallSeconds <= 5 * wc.wallSeconds;
        const bool statsMemory = stats.maxResidentKb < 20L * 1024;
        const bool reportTime = report.wallSeconds <= plot.wallSeconds + 1;
        const bool sameMemory = stats.maxResidentKb <= smallResident + 2L * 1024;
        std::printf(
            "  stats: %.1f times wc -l (<= 5 %s), %.1f MB (< 20 %s); report: plot + %.2f s (<= 1 %s); "
            "memory as for 1,000 lines (within 2 MB): %s\n",
            stats.wallSeconds / wc.wallSeconds, statsTime ? "met" : "MISSED",
            double(stats.maxResidentKb) / 1024, statsMemory ? "met" : "MISSED",
            report.wallSeconds - plot.wallSeconds, reportTime ? "met" : "MISSED",
            sameMemory ? "met" : "MISSED");
        // On a shared machine the wall times wait for the processor; the CPU times do not.
        std::printf("  CPU time: stats %.1f times wc -l, report plot + %.2f s\n",
                    stats.cpuSeconds / wc.cpuSeconds, report.cpuSeconds - plot.cpuSeconds);
        met = met && statsTime && statsMemory && reportTime && sameMemory;
        QFile::remove(input);
    }
    return met ? 0 : 1;
}
