/*
 * Reads the simulator's command line into SimulatorOptions. addOptions declares the options once,
 * and both parse and usage call it on a parser of their own, so the help text lists exactly the
 * options that parse accepts. parse answers help and version first, then checks each option that
 * was given against its range, stopping at the first bad one with an error text; options that were
 * not given keep the defaults of SimulatorOptions. Nothing here prints or exits.
 */
#include "sim/SimulatorOptions.h"

#include <QCommandLineParser>

namespace quorvane::sim {

namespace {

// Each name is used both to declare its option and to look it up with isSet and value, so the two
// always agree.
const QString scenarioOption = QStringLiteral("scenario");
const QString seedOption = QStringLiteral("seed");
const QString rateOption = QStringLiteral("rate");
const QString intervalOption = QStringLiteral("interval");
const QString recordsOption = QStringLiteral("records");
const QString linkOption = QStringLiteral("link");
const QString exitWithParentOption = QStringLiteral("exit-with-parent");
const QString pointSecondsOption = QStringLiteral("point-seconds");
const QString traversePointsOption = QStringLiteral("traverse-points");
const QString helpOption = QStringLiteral("help");
const QString versionOption = QStringLiteral("version");

void addOptions(QCommandLineParser &parser)
{
    // With this mode, "-scenario" reads as "--scenario" and not as the letters s, c, e... taken as
    // separate short options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption({{QStringLiteral("h"), helpOption}, QStringLiteral("Show this help.")});
    parser.addOption({versionOption, QStringLiteral("Show the version.")});
    // The list in the help text comes from Scenario::names(), so it always shows the kinds that
    // kindNamed accepts.
    parser.addOption({scenarioOption,
                      QStringLiteral("What the meter shows: %1 (default velocity).")
                          .arg(Scenario::names().join(QStringLiteral(", "))),
                      QStringLiteral("name")});
    parser.addOption({seedOption, QStringLiteral("Seed of the readings and noise, so a run repeats exactly."),
                      QStringLiteral("N")});
    parser.addOption({rateOption, QStringLiteral("Frames per second (default 2)."), QStringLiteral("R")});
    parser.addOption({intervalOption,
                      QStringLiteral("Sampling interval in the logger image, 0-255 seconds (default 5)."),
                      QStringLiteral("S")});
    parser.addOption(
        {recordsOption,
         QStringLiteral("Records in the logger image, 0-%1 (default 100).").arg(LoggerImage::MaxRecords),
         QStringLiteral("N")});
    parser.addOption({linkOption, QStringLiteral("Also make a symbolic link to the device at PATH."),
                      QStringLiteral("PATH")});
    parser.addOption(
        {exitWithParentOption, QStringLiteral("Stop when the process that started this one ends.")});
    parser.addOption({pointSecondsOption,
                      QStringLiteral("Traverse: move to the next point every S seconds (default 0: only on "
                                     "the console command next)."),
                      QStringLiteral("S")});
    parser.addOption({traversePointsOption,
                      QStringLiteral("Traverse: points per line across the duct, 1-100 (default 6)."),
                      QStringLiteral("N")});
}

// Accepts only a whole number within low..high, both ends included; otherwise *value is left as it
// was. For example "256" fails for 0..255, and "5.0" fails because toLongLong takes no fraction.
bool readInt(const QString &text, qint64 low, qint64 high, qint64 *value)
{
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok || number < low || number > high)
        return false;
    *value = number;
    return true;
}

} // namespace

SimulatorOptions::Parsed SimulatorOptions::parse(const QStringList &arguments)
{
    Parsed parsed;
    QCommandLineParser parser;
    addOptions(parser);
    // This fails on an unknown option or on an option that is missing its value; errorText carries
    // the parser's own message.
    if (!parser.parse(arguments)) {
        parsed.error = parser.errorText();
        return parsed;
    }
    // Help and version are answered before any value is checked, so "--help --rate 0" still gives
    // the help.
    if (parser.isSet(helpOption)) {
        parsed.help = true;
        return parsed;
    }
    if (parser.isSet(versionOption)) {
        parsed.version = true;
        return parsed;
    }
    if (!parser.positionalArguments().isEmpty()) {
        parsed.error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
        return parsed;
    }

    // Each check returns at its first error, so only the first bad option is reported.
    SimulatorOptions &o = parsed.options;
    if (parser.isSet(scenarioOption)) {
        const std::optional<Scenario::Kind> kind = Scenario::kindNamed(parser.value(scenarioOption));
        if (!kind) {
            parsed.error =
                QStringLiteral("Unknown scenario '%1': choose one of %2.")
                    .arg(parser.value(scenarioOption), Scenario::names().join(QStringLiteral(", ")));
            return parsed;
        }
        o.scenario = *kind;
    }
    qint64 number = 0;
    if (parser.isSet(seedOption)) {
        // Reading through qint64 lets "-1" and "4294967296" fail the range check instead of
        // wrapping, and the upper bound is the largest quint32, so the cast below keeps every
        // accepted value.
        if (!readInt(parser.value(seedOption), 0, 0xFFFFFFFFLL, &number)) {
            parsed.error = QStringLiteral("--seed needs a whole number from 0 to 4294967295.");
            return parsed;
        }
        o.seed = quint32(number);
        // This tells an explicit --seed 0 apart from no seed, since both leave seed at 0.
        o.seedGiven = true;
    }
    if (parser.isSet(rateOption)) {
        bool ok = false;
        const double rate = parser.value(rateOption).toDouble(&ok);
        // Written as a negated range test so that a NaN, for which every comparison is false, is
        // refused too.
        if (!ok || !(rate >= MinRate && rate <= MaxRate)) {
            parsed.error =
                QStringLiteral("--rate needs frames per second from %1 to %2.").arg(MinRate).arg(MaxRate);
            return parsed;
        }
        o.rate = rate;
    }
    if (parser.isSet(intervalOption)) {
        if (!readInt(parser.value(intervalOption), 0, 255, &number)) {
            parsed.error = QStringLiteral("--interval needs whole seconds from 0 to 255.");
            return parsed;
        }
        o.intervalSeconds = int(number);
    }
    if (parser.isSet(recordsOption)) {
        // MaxRecords is both the range shown in the help text and the limit checked here.
        if (!readInt(parser.value(recordsOption), 0, LoggerImage::MaxRecords, &number)) {
            parsed.error = QStringLiteral("--records needs a count from 0 to %1 (what the logger's "
                                          "16-bit addresses reach).")
                               .arg(LoggerImage::MaxRecords);
            return parsed;
        }
        o.records = int(number);
    }
    if (parser.isSet(linkOption)) {
        o.linkPath = parser.value(linkOption);
        // "--link=" gives the option an empty value, which the parser itself accepts; it is
        // refused here.
        if (o.linkPath.isEmpty()) {
            parsed.error = QStringLiteral("--link needs a path.");
            return parsed;
        }
    }
    // This is a flag with no value, so it is read every time and never fails.
    o.exitWithParent = parser.isSet(exitWithParentOption);
    if (parser.isSet(pointSecondsOption)) {
        bool ok = false;
        const double seconds = parser.value(pointSecondsOption).toDouble(&ok);
        // The same negated test keeps NaN out; 0 is accepted and means the probe moves only on the
        // console command next.
        if (!ok || !(seconds >= 0 && seconds <= 3600)) {
            parsed.error = QStringLiteral("--point-seconds needs seconds from 0 to 3600.");
            return parsed;
        }
        o.pointSeconds = seconds;
    }
    if (parser.isSet(traversePointsOption)) {
        if (!readInt(parser.value(traversePointsOption), 1, 100, &number)) {
            parsed.error = QStringLiteral("--traverse-points needs a whole number from 1 to 100.");
            return parsed;
        }
        o.traversePoints = int(number);
    }
    return parsed;
}

QString SimulatorOptions::usage()
{
    QCommandLineParser parser;
    addOptions(parser);
    // The description appears only in the usage text, since parse never prints anything.
    parser.setApplicationDescription(
        QStringLiteral("Plays the anemometer on a pseudo-terminal. The first line on standard output is the "
                       "device to open (for example QUORVANE_COM1=<device>). Commands on standard input, "
                       "one per line: pause, resume, garbage N, split, dump, next, quit. Ctrl+C stops."));
    return parser.helpText();
}

} // namespace quorvane::sim
