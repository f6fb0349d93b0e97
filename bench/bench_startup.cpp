// Time until the main window is on the screen, against a QMainWindow with a
// menu bar and one line of text (the reference: a bare window draws no text, so
// no program that shows words can come near it) and against a bare one, side by
// side: each round starts one fresh process of each (offscreen) and measures
// from the process start until the window's first paint. The target: Quorvane
// within 1.10 times the reference. The program's process is built as
// programs/quorvane builds it, on a pseudo-terminal as COM 1 saved in
// "commport.dat", so the saved port is opened as at a normal start.
//
// Usage: bench_startup [ROUNDS]   (default 15)
//        bench_startup --profile  (one start of the program, its phases timed)

#include "app/Startup.h"
#include "common/Clock.h"
#include "displays/DisplayLook.h"
#include "meter/QtSerialComm.h"
#include "platform/QtDialogs.h"
#include "platform/QtPrinter.h"
#include "tests/support/PseudoTerminal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace quorvane;

namespace {

// Ends the process at the window's first paint, saying so to the parent.
class FirstPaint : public QObject {
public:
    // `since`: when given, the time of the paint is reported on stderr too.
    // `cleanUp` runs after the parent has been told (the port's lock file must
    // go, or the next round's start would first have to clear a stale lock).
    explicit FirstPaint(const QElapsedTimer *since = nullptr, std::function<void()> cleanUp = {})
        : m_since(since), m_cleanUp(std::move(cleanUp))
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            if (m_since)
                std::fprintf(stderr, "%-28s %7.1f ms\n", "first paint",
                             double(m_since->nsecsElapsed()) / 1e6);
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            if (m_cleanUp)
                m_cleanUp();
            ::_exit(0); // the rest of the teardown is not part of the start
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer *m_since;
    std::function<void()> m_cleanUp;
};

// `withText`: a menu bar and one line of text, which any useful window has and a
// bare one does not: it costs the font database and the menu bar's set-up.
int bareChild(int argc, char *argv[], bool withText)
{
    QApplication application(argc, argv);
    QMainWindow window;
    if (withText) {
        window.menuBar()->addMenu(QStringLiteral("&File"));
        window.setCentralWidget(new QLabel(QStringLiteral("05.19 m/s")));
    }
    FirstPaint paint;
    window.installEventFilter(&paint);
    window.show();
    return application.exec();
}

int programChild(int argc, char *argv[], bool profile)
{
    QElapsedTimer t;
    t.start();
    const auto phase = [&](const char *what) {
        if (profile)
            std::fprintf(stderr, "%-28s %7.1f ms\n", what, double(t.nsecsElapsed()) / 1e6);
    };
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    phase("application");

    SystemClock clock;
    QtSerialComm comm;
    QtDialogs dialogs;
    QtPrinter printer(dialogs);
    Startup startup({comm, clock, dialogs, printer, &PortNames::fromSystem, QDir::currentPath()});
    phase("services");
    FirstPaint paint(profile ? &t : nullptr, [&comm] { comm.close(); });
    if (profile) {
        PortNames::fromSystem().device(2); // COM 2 is not set: the system's ports are listed
        phase("one port listing");
        QFontMetrics(windowFont()).height();
        QFontMetrics(boxFont()).height();
        phase("window fonts");
        startup.meterRec();
        phase("main window built");
    }
    startup.meterRec().installEventFilter(&paint);
    startup.Main();
    phase("Main() returned");
    return application.exec();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--child-bare")
        return bareChild(argc, argv, false);
    if (mode == "--child-text")
        return bareChild(argc, argv, true);
    if (mode == "--child-program")
        return programChild(argc, argv, false);
    if (mode == "--child-profile")
        return programChild(argc, argv, true);

    const bool profile = mode == "--profile";
    const int rounds = profile ? 1 : (argc > 1 ? mode.toInt() : 15);
    if (rounds < 1) {
        std::fprintf(stderr, "usage: bench_startup [ROUNDS] | --profile\n");
        return 2;
    }

    // The program starts in a folder of its own with COM 1 saved, COM 1 being a
    // pseudo-terminal, as on a machine with the meter plugged in.
    PseudoTerminal terminal;
    QTemporaryDir folder;
    if (!terminal.isOpen() || !folder.isValid()) {
        std::fprintf(stderr, "bench_startup: no pseudo-terminal or temporary folder\n");
        return 1;
    }
    QFile saved(folder.filePath(QStringLiteral("commport.dat")));
    if (!saved.open(QIODevice::WriteOnly) || saved.write("1\r\n") != 3) {
        std::fprintf(stderr, "bench_startup: cannot write commport.dat\n");
        return 1;
    }
    saved.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUORVANE_COM1"), terminal.slavePath());

    if (profile) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(folder.path());
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath(),
                    {QStringLiteral("--child-profile")});
        child.waitForFinished(30000);
        return 0;
    }

    const auto timeOne = [&](const char *childMode) -> double {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(folder.path());
        QElapsedTimer t;
        t.start();
        child.start(QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath(),
                    {QString::fromLatin1(childMode)});
        if (!child.waitForReadyRead(30000) || !child.readAll().startsWith("shown")) {
            child.kill();
            child.waitForFinished();
            return -1;
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        child.waitForFinished(5000);
        return ms;
    };

    constexpr double Target = 1.10; // quorvane / the window with a menu bar and text
    std::vector<double> bare, text, program, textRatios, bareRatios;
    std::printf("%-6s %12s %12s %12s\n", "round", "bare ms", "text ms", "quorvane ms");
    for (int round = 0; round < rounds; ++round) {
        // The three start back to back, in turns first, so that a change in the
        // machine's load weighs on all of them alike.
        double b = 0, t = 0, p = 0;
        if (round % 2 == 0) {
            b = timeOne("--child-bare");
            t = timeOne("--child-text");
            p = timeOne("--child-program");
        } else {
            p = timeOne("--child-program");
            t = timeOne("--child-text");
            b = timeOne("--child-bare");
        }
        if (b < 0 || t < 0 || p < 0) {
            std::fprintf(stderr, "bench_startup: a window did not show\n");
            return 1;
        }
        bare.push_back(b);
        text.push_back(t);
        program.push_back(p);
        textRatios.push_back(p / t);
        bareRatios.push_back(p / b);
        std::printf("%-6d %12.1f %12.1f %12.1f\n", round + 1, b, t, p);
    }
    // The ratio is taken within each round, where the load was the same for
    // the three, and its median over the rounds is the figure: medians of the
    // times alone wander with the load of a shared machine.
    const auto best = [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); };
    std::printf("median %12.1f %12.1f %12.1f\n", median(bare), median(text), median(program));
    std::printf("best   %12.1f %12.1f %12.1f\n", best(bare), best(text), best(program));
    const double ratio = median(textRatios);
    std::printf("quorvane/text %.3f (target <= %.2f), quorvane/bare %.3f: medians of the rounds' ratios\n",
                ratio, Target, median(bareRatios));
    std::printf("%s\n", ratio <= Target ? "within the target" : "over the target");
    return 0;
}
