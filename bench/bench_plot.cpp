// Speed of the file plot: a generated 1,000,000-line recording file plotted to a
// PNG by quorvane-cli, against `wc -l` on the same file, run side by side (each
// in turn, several rounds, medians compared). The reader alone is timed too.
// The goal is a plot at most 10 times as slow as wc -l.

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
    // One unmeasured run of each fills the page cache for both alike.
    ok = runProgram(wc, {QStringLiteral("-l"), file}) && runProgram(cli, {"plot", file, "-o", png});
    for (int round = 0; round < rounds && ok; ++round) {
        wcTimes.push_back(millisecondsOf([&] { ok = ok && runProgram(wc, {QStringLiteral("-l"), file}); }));
        plotTimes.push_back(millisecondsOf([&] { ok = ok && runProgram(cli, {"plot", file, "-o", png}); }));
        readerTimes.push_back(millisecondsOf([&] {
            PlotState state;
            state.plotFileName = file;
            ChartModel chart;
            ok = ok && LoadPlotFile(state, chart, [] { return true; }).outcome == PlotLoadResult::Loaded;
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
    return plotMedian <= 10 * wcMedian ? 0 : 2;
}
