// quorvane-meter-sim: plays the anemometer on a pseudo-terminal, for demonstrations
// and end-to-end tests. The first line on standard output is the device to open.

#include "common/InputLines.h"
#include "common/StopSignals.h"
#include "common/Version.h"
#include "sim/DeviceLink.h"
#include "sim/MeterLine.h"
#include "sim/MeterSimulator.h"
#include "sim/ParentWatch.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <random>

using namespace quorvane::sim;
using quorvane::InputLines;
using quorvane::StopSignals;

namespace {

// Every message goes to standard error and is flushed at once, so standard output carries only the
// device path.
void say(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::fflush(stderr);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvane-meter-sim"));

    // Help and version print to standard output and exit with 0; a parse error prints the error
    // and the usage to standard error and exits with 2.
    SimulatorOptions::Parsed parsed = SimulatorOptions::parse(QCoreApplication::arguments());
    if (parsed.help) {
        std::printf("%s", qPrintable(SimulatorOptions::usage()));
        return 0;
    }
    if (parsed.version) {
        std::printf("%s", qPrintable(quorvane::versionLine(QStringLiteral("quorvane-meter-sim"))));
        return 0;
    }
    if (!parsed.error.isEmpty()) {
        say(parsed.error);
        say(SimulatorOptions::usage());
        return 2;
    }
    SimulatorOptions options = parsed.options;
    if (!options.seedGiven)
        options.seed = std::random_device()();

    StopSignals stopSignals({SIGINT, SIGTERM, SIGHUP});
    // A console that went away must not kill the line.
    std::signal(SIGPIPE, SIG_IGN);
    // Without support, the simulator only notes it and keeps running.
    if (options.exitWithParent && !stopWithParent())
        say(QStringLiteral("note: --exit-with-parent is not supported on this system"));

    MeterLine line;
    QString error;
    // Without a pseudo-terminal there is nothing to serve, so the program exits with 1.
    if (!line.open(&error)) {
        say(QStringLiteral("cannot open a pseudo-terminal: ") + error);
        return 1;
    }
    DeviceLink link;
    // The link is made only when a path was given; a failure to make it also exits with 1.
    if (!options.linkPath.isEmpty() && !link.create(options.linkPath, line.devicePath(), &error)) {
        say(error);
        return 1;
    }
    // Printed only after the terminal and any link exist; the flush matters because standard
    // output to a pipe is fully buffered.
    std::printf("%s\n", qPrintable(line.devicePath()));
    std::fflush(stdout);

    MeterSimulator simulator(options, line);
    InputLines console;
    // Each line typed on standard input is run as a simulator command.
    QObject::connect(&console, &InputLines::lineRead, &simulator, &MeterSimulator::execute);
    // The end of standard input does not stop the meter; only quit or a stop signal does.
    QObject::connect(&console, &InputLines::ended, [] {
        say(QStringLiteral("input: end of standard input; the meter goes on until Ctrl+C or SIGTERM"));
    });
    QObject::connect(&simulator, &MeterSimulator::report, &say);
    QObject::connect(&simulator, &MeterSimulator::quitRequested, &application, &QCoreApplication::quit);
    QObject::connect(&stopSignals, &StopSignals::received, &application, [](int number) {
        say(QStringLiteral("signal %1: stopping").arg(number));
        QCoreApplication::quit();
    });

    say(QStringLiteral("meter on %1%2: scenario %3, seed %4, %5 frame(s) per second; commands: pause, "
                       "resume, garbage N, split, dump, quit")
            .arg(line.devicePath(),
                 options.linkPath.isEmpty() ? QString() : QStringLiteral(" (link %1)").arg(options.linkPath))
            .arg(Scenario::nameOf(options.scenario))
            .arg(options.seed)
            .arg(options.rate));
    // Started before the event loop, which then runs until a quit.
    simulator.start();
    return application.exec();
}
