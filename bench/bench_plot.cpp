// Speed of the file plot: a generated 1,000,000-line recording file plotted to a
// PNG by quorvane-cli, against `wc -l` on the same file, run side by side (each
// in turn, several rounds, medians compared). The reader alone is timed too.
// The goal is a plot at most 10 times as slow as wc -l. Besides the time, the
// bytes read per byte of the file (goal 1.0): by the whole plot and by a range
// at the file's end, counted by the system for the command (the read_bchar of
// /proc/self/io takes in the children waited for), and by the reader itself.

#include "plot/PlotFileReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quorvane;

namespace {

double millisecondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Bytes this process and the children it waited for took through read(), or -1.
qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

bool runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Fixed-width recording lines with a wandering value.
bool writeRecording(const QString &path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    char line[80];
    for (int i = 0; i < lines; ++i) {
        const double value = 10 + 8 * std::sin(i / 5000.0) + (i % 13) * 0.05;
        std::snprintf(line, sizeof line,
                      "%02d:%02d:%04.1f,    m/s,     45.00,%10.2f,   25.3 C,   Normal,Batt O.K.,\r\n",
                      (i / 3600) % 24, (i / 60) % 60, double(i % 60), value);
        chunk.append(line);
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    return file.write(chunk) == chunk.size() && file.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QString cli = QStringLiteral(QUORVANE_CLI);
    const QString wc = QStandardPaths::findExecutable(QStringLiteral("wc"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("million.txt"));
    const QString png = dir.filePath(QStringLiteral("million.png"));
    if (!dir.isValid() || !writeRecording(file, 1000000) || wc.isEmpty()) {
        std::fprintf(stderr, "cannot set up: a folder, the file or wc is missing\n");
        return 1;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    std::vector<double> wcTimes, plotTimes, readerTimes;
    bool ok = true;
    const double size = double(QFile(file).size());
    // Bytes read per byte of the file by one run of the command.
    const auto readShare = [&](const QStringList &arguments) {
        const qint64 before = bytesReadSoFar();
        ok = ok && runProgram(cli, arguments);
        return before < 0 ? -1.0 : double(bytesReadSoFar() - before) / size;
    };
    const double wholeShare = readShare({"plot", file, "-o", png});
    const double rangeShare = readShare({"plot", file, "-o", png, "--from", "996401", "--to", "1000000"});
    const bool measured = ok;
    const double refusedShare = readShare({"plot", file, "-o", png, "--from", "1", "--to", "1000001"});
    ok = measured; // the refused range exits with its status
    PlotState whole;
    whole.plotFileName = file;
    const double readerShare = double(ReadPlotFile(whole, [] { return true; }).bytesRead) / size;
    // One unmeasured run of each fills the page cache for both alike.
    ok = runProgram(wc, {QStringLiteral("-l"), file}) && runProgram(cli, {"plot", file, "-o", png});
    for (int round = 0; round < rounds && ok; ++round) {
        wcTimes.push_back(millisecondsOf([&] { ok = ok && runProgram(wc, {QStringLiteral("-l"), file}); }));
        plotTimes.push_back(millisecondsOf([&] { ok = ok && runProgram(cli, {"plot", file, "-o", png}); }));
        readerTimes.push_back(millisecondsOf([&] {
            PlotState state;
            state.plotFileName = file;
            ChartModel chart;
            const PlotRead read = ReadPlotFile(state, [] { return true; });
            applyPlotRead(read, state, chart);
            ok = ok && read.outcome == PlotRead::Loaded;
        }));
    }
    if (!ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    const double wcMedian = median(wcTimes), plotMedian = median(plotTimes);
    std::printf("1,000,000 lines, %d rounds (medians)\n", rounds);
    std::printf("  wc -l                      %8.1f ms\n", wcMedian);
    std::printf("  quorvane-cli plot -o .png  %8.1f ms  (%.1f x wc -l; goal at most 10 x)\n", plotMedian,
                plotMedian / wcMedian);
    std::printf("  reader alone, in process   %8.1f ms\n", median(readerTimes));
    std::printf("bytes read per byte of the file (goal 1.0)\n");
    std::printf("  plot, whole file           %8.3f  (the reader's own count: %.3f)\n", wholeShare,
                readerShare);
    std::printf("  plot --from 996401 --to 1000000  %.3f\n", rangeShare);
    std::printf("  plot --to 1000001 (refused)      %.3f\n", refusedShare);
    return plotMedian <= 10 * wcMedian ? 0 : 2;
}
