// Cost of the file viewer on a small and on a large file: opening (block 1 is
// read, the rest of the file is not touched) and paging (a seek to the block's
// remembered start and one block read), in the logic alone and in the window.
// The files are made at run time in a temporary folder (pass a folder to choose
// the disk); both are in the page cache when measured, as after a recording.
// Prints medians and best times and the large-to-small ratios, target at most 1.2
// (More Blocks... reads a shorter block 2 in the 1 MB file, so it is shown, not compared).

#include "tests/support/RecordingPrinter.h"
#include "tests/support/ScriptedDialogs.h"
#include "viewer/BlockView.h"
#include "viewer/ui/FileViewer.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quorvane;

namespace {

const QByteArray recordLine = "09:05:07.0,    m/s,     45.00,     01.23,   25.3 C,   Normal,Batt O.K.,\r\n";

bool makeFile(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    while (chunk.size() + recordLine.size() <= 1024LL * 1024)
        chunk += recordLine;
    qint64 written = 0;
    while (written + recordLine.size() <= bytes) {
        const qint64 whole = (bytes - written) / recordLine.size() * recordLine.size();
        const qint64 n = qMin<qint64>(chunk.size(), whole);
        if (file.write(chunk.constData(), n) != n)
            return false;
        written += n;
    }
    return file.flush();
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double millisecondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The user's three actions on one viewer.
struct Actions {
    std::function<void()> open;     // Open: block 1 read
    std::function<void()> more;     // "More Blocks..." from block 1: block 2 read
    std::function<void()> previous; // "Preivous Block" from block 2: block 1 read again
    std::function<qint64()> block2Lines;
};

// Runs the actions on both files in turn, so that a busy machine slows both alike,
// and prints median and best time of each.
void compare(const char *where, const Actions &small, const Actions &large)
{
    constexpr int Runs = 21;
    std::vector<double> times[3][2];
    for (int i = 0; i < Runs; ++i) {
        for (int step = 0; step < 3; ++step) {
            for (int file = 0; file < 2; ++file) {
                const Actions &a = file == 0 ? small : large;
                const std::function<void()> &work = step == 0 ? a.open : step == 1 ? a.more : a.previous;
                times[step][file].push_back(millisecondsOf(work));
            }
        }
    }
    const char *names[3] = {"open (reads block 1)          ", "More Blocks... (block 2)      ",
                            "Preivous Block (block 1 again)"};
    for (int step = 0; step < 3; ++step) {
        const double s = median(times[step][0]);
        const double l = median(times[step][1]);
        const double sBest = *std::min_element(times[step][0].begin(), times[step][0].end());
        const double lBest = *std::min_element(times[step][1].begin(), times[step][1].end());
        std::printf(
            "%s %s: 1 MB %6.2f ms (best %6.2f)   1 GB %6.2f ms (best %6.2f)   ratio %.2f (best %.2f)\n",
            where, names[step], s, sBest, l, lBest, l / s, lBest / sBest);
    }
    std::printf("%s   (block 2 holds %lld lines in the 1 MB file, %lld in the 1 GB file)\n", where,
                static_cast<long long>(small.block2Lines()), static_cast<long long>(large.block2Lines()));
}

Actions logicActions(BlockView &view, const QString &path)
{
    return {[&view, path] {
                view.beginOpen(path);
                view.readFirstBlock();
            },
            [&view] { view.page(1); }, [&view] { view.page(0); }, [&view] { return view.blockRecords(2); }};
}

Actions windowActions(FileViewer &window, ScriptedDialogs &dialogs, const QString &path)
{
    return {[&window, &dialogs, path] {
                dialogs.fileAnswers << path;
                window.openFile();
            },
            [&window] { window.pageBlock(1); }, [&window] { window.pageBlock(0); },
            [&window] { return window.view().blockRecords(2); }};
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/bench-XXXXXX")
                               : QString());
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder to write in\n");
        return 1;
    }
    const QString small = dir.filePath(QStringLiteral("small.txt"));
    const QString large = dir.filePath(QStringLiteral("large.txt"));
    const auto made = std::chrono::steady_clock::now();
    if (!makeFile(small, 1024LL * 1024) || !makeFile(large, 1024LL * 1024 * 1024)) {
        std::fprintf(stderr, "cannot write the files in %s\n", qPrintable(dir.path()));
        return 1;
    }
    std::printf("files made in %s in %.1f s: 1 MB and 1 GB of %lld-byte lines, %d lines per block\n",
                qPrintable(dir.path()),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - made).count(),
                static_cast<long long>(recordLine.size()), BlockView::ProgramBlockLines);

    BlockView smallView, largeView;
    compare("logic ", logicActions(smallView, small), logicActions(largeView, large));

    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    FileViewer smallWindow(dialogs, printer), largeWindow(dialogs, printer);
    compare("window", windowActions(smallWindow, dialogs, small), windowActions(largeWindow, dialogs, large));
    return 0;
}
