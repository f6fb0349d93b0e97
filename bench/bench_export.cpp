// quorvane-cli export-csv on a generated 1,000,000-line recording file, side by
// side with an awk program doing the same conversion: wall time, CPU time and
// maximum resident memory of each process, and whether the two outputs agree.
// Targets: under 16 MB resident, at most half of awk's time.
// Usage: bench_export [LINES] [FOLDER]

#include "recording/RecordingFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorvane;

namespace {

// Outcome of one child run: everything stays zero and ok stays false when fork or wait4 fails; ok
// is true only for a normal exit with status 0.
struct Measure {
    bool ok = false;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    long maxResidentKb = 0;
};

// Runs `argv` with standard output into `outPath` and standard error discarded.
Measure run(const std::vector<std::string> &argv, const QString &outPath)
{
    Measure m;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    // Child side: standard output is truncated into outPath, standard error goes to /dev/null,
    // then exec; a failed exec exits 127, which the parent reports as not ok.
    if (pid == 0) {
        const int out = ::open(outPath.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(out, 1);
        dup2(null, 2);
        // execvp takes a null-terminated array of char pointers; the strings stay owned by argv.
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
    // wait4 reaps the child and returns that child's own resource usage, so the times and peak
    // memory are not mixed with other processes.
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return m;
    m.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // User plus system time: 1 s 600000 us and 0 s 500000 us add up to 1 + 1.1 = 2.1 s.
    m.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    m.maxResidentKb = usage.ru_maxrss;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

// The reference conversion: a header, then for each 71-character line, after dropping its trailing
// CR, the first seven comma fields with leading spaces trimmed, joined by commas and ended by CR
// LF; other lines are reported on standard error and skipped.
const char *awkProgram = R"AWK(BEGIN { print "time,unit,range,value,temperature_or_area,function,battery\r" }
{
    sub(/\r$/, "")
    if (length($0) != 71) { print FILENAME ":" NR ": not a recording line, skipped" > "/dev/stderr"; next }
    split($0, f, ",")
    out = ""
    for (i = 1; i <= 7; i++) { v = f[i]; sub(/^ +/, "", v); out = out (i > 1 ? "," : "") v }
    print out "\r"
})AWK";

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // A non-numeric count reads as 0, which the check below rejects.
    const long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
    QTemporaryDir dir(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/bench-XXXXXX")
                               : QString());
    if (!dir.isValid() || lines < 1) {
        std::fprintf(stderr, "usage: bench_export [LINES] [FOLDER]\n");
        return 1;
    }

    const QString input = dir.filePath(QStringLiteral("day.txt"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(input));
            return 1;
        }
        QByteArray block;
        for (long i = 0; i < lines; ++i) {
            const long s = i % 86400;
            const QString time = QString::asprintf("%02ld:%02ld:%02ld.0", s / 3600, s / 60 % 60, s % 60);
            // The value cycles from 00.00 to 44.99 and the temperature from 00.0 to 39.9 C; every
            // line whose index divides by 3 says Max, the others Normal.
            block += RecordingFile::line({time, QStringLiteral("m/s"), QStringLiteral("45.00"),
                                          QString::asprintf("%05.2f", double(i % 4500) / 100),
                                          QString::asprintf("%04.1f C", double(i % 400) / 10),
                                          i % 3 ? QStringLiteral("Normal") : QStringLiteral("Max"),
                                          QStringLiteral("Batt O.K.")});
            // Written in blocks of just over 1 MiB, so the generated file never sits whole in
            // memory.
            if (block.size() > (1 << 20)) {
                file.write(block);
                block.clear();
            }
        }
        file.write(block);
    }
    // The file was closed at the end of the block above, so the size read here is complete.
    std::printf("input: %ld lines, %.1f MB\n", lines, double(QFile(input).size()) / 1e6);

    const QString cliOut = dir.filePath(QStringLiteral("cli.csv"));
    const QString awkOut = dir.filePath(QStringLiteral("awk.csv"));
    // Both read the file once first so neither pays for the disk alone.
    run({"cat", input.toStdString()}, QStringLiteral("/dev/null"));
    const Measure cli = run({QUORVANE_CLI, "export-csv", input.toStdString()}, cliOut);
    const Measure awk = run({"awk", awkProgram, input.toStdString()}, awkOut);

    std::printf("%-26s %9s %9s %12s\n", "", "wall s", "cpu s", "max RSS MB");
    std::printf("%-26s %9.3f %9.3f %12.1f%s\n", "quorvane-cli export-csv", cli.wallSeconds, cli.cpuSeconds,
                double(cli.maxResidentKb) / 1024, cli.ok ? "" : "  (failed)");
    std::printf("%-26s %9.3f %9.3f %12.1f%s\n", "awk", awk.wallSeconds, awk.cpuSeconds,
                double(awk.maxResidentKb) / 1024, awk.ok ? "" : "  (failed)");

    QFile a(cliOut), b(awkOut);
    a.open(QIODevice::ReadOnly);
    b.open(QIODevice::ReadOnly);
    // Sizes are compared first, then 1 MiB reads side by side, stopping at the first chunk that
    // differs.
    bool same = a.size() == b.size();
    while (same && !a.atEnd())
        same = a.read(1 << 20) == b.read(1 << 20);
    std::printf("outputs identical: %s\n", same ? "yes" : "NO");
    const bool memoryMet = cli.maxResidentKb < 16L * 1024;
    // Wall time only: awk at 4.0 s means the CLI must finish in 2.0 s or less.
    const bool timeMet = cli.wallSeconds <= awk.wallSeconds / 2;
    std::printf("targets: resident < 16 MB %s, time <= half of awk's %s (%.2f of awk's time)\n",
                memoryMet ? "met" : "MISSED", timeMet ? "met" : "MISSED", cli.wallSeconds / awk.wallSeconds);
    // Both runs must succeed and the outputs match; the targets are printed but leave the exit
    // status alone.
    return cli.ok && awk.ok && same ? 0 : 1;
}
