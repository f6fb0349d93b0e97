/*
 * Builds the record entry of the command table and runs it. The options are read into
 * RecordOptions, optional MQTT publishing is built from the broker options, and a Recorder then
 * runs on a serial link and the system clock until it stops. SIGINT and SIGTERM become a call to
 * the recorder's stop with Done, so an interrupted run still exits with Done.
 */
#include "cli/RecordCommand.h"

#include "cli/OptionValues.h"
#include "cli/PortArgument.h"
#include "cli/PublishOptions.h"
#include "common/Clock.h"
#include "common/StopSignals.h"
#include "meter/QtSerialComm.h"
#include "readout/SampleRules.h"

#include <csignal>

namespace quorvane {

namespace {

const QString Name = QStringLiteral("record");

// Every argument is checked before the serial port object is created.
int runRecord(const QCommandLineParser &parser, CliStreams &streams)
{
    QString problem;
    const std::optional<RecordOptions> options = recordOptions(parser, problem);
    if (!options)
        return badArguments(streams, Name, problem);

    // fromParser returns null both when --publish is absent and when the options are wrong.
    // `problem` is still empty here because recordOptions succeeded, so only a non-empty problem
    // marks an error.
    std::unique_ptr<RecordPublishing> publishing =
        RecordPublishing::fromParser(parser, streams.errors, problem);
    if (!problem.isEmpty())
        return badArguments(streams, Name, problem);

    QtSerialComm comm(portNamesFor(options->port));
    comm.setPortNumber(portNumberFor(options->port));
    SystemClock clock;
    Recorder recorder(*options, comm, clock, streams.errors);
    // The hooks capture `publishing` by reference: it is attached at the start of each session and
    // finished at the end. It lives until runRecord returns, which is after recorder.run.
    if (publishing)
        recorder.setSessionHooks([&](LiveSession &session) { publishing->attach(session); },
                                 [&] { publishing->finish(); });
    // Declared after the recorder, so it is destroyed first and stops delivering signals before
    // the recorder goes away.
    StopSignals termination({SIGINT, SIGTERM});
    // With the recorder as context, the connection ends with the recorder. The line count is
    // written before stop is called.
    QObject::connect(&termination, &StopSignals::received, &recorder, [&](int) {
        if (!options->quiet)
            streams.errors.write(QStringLiteral("quorvane-cli: stopped, %1 line(s) written\n")
                                     .arg(recorder.linesWritten())
                                     .toLocal8Bit());
        recorder.stop(Done);
    });
    // The value recorder.run returns is the exit status.
    return recorder.run();
}

} // namespace

std::optional<RecordOptions> recordOptions(const QCommandLineParser &parser, QString &problem)
{
    RecordOptions o;
    const std::optional<QString> port = portValue(parser, problem);
    if (!port)
        return std::nullopt;
    o.port = *port;
    if (parser.isSet(QStringLiteral("sample-time"))) {
        const QString v = parser.value(QStringLiteral("sample-time"));
        // plainNumber is used only as a test; the value comes from sampleSecondsFromAnswer on the
        // trimmed text, and the dereference relies on it giving a value for any text plainNumber
        // accepts. Per the option's help, "0.4" counts as 1, "7.9" as 7 and "40000" as 32767.
        if (!plainNumber(v)) {
            problem = QStringLiteral("--sample-time: '%1' is not a number of seconds").arg(v);
            return std::nullopt;
        }
        // The same clamping as the window's sample time: 1 to 32767 whole seconds.
        o.sampleSeconds = *sampleSecondsFromAnswer(v.trimmed());
    }
    if (parser.isSet(QStringLiteral("samples"))) {
        const QString v = parser.value(QStringLiteral("samples"));
        bool ok = false;
        // ok is false for text that is not an int, including values outside int's range; zero and
        // negative values fail the second test.
        o.samples = v.toInt(&ok);
        if (!ok || o.samples < 1) {
            problem = QStringLiteral("--samples: '%1' is not a whole number of at least 1").arg(v);
            return std::nullopt;
        }
    }
    o.quiet = parser.isSet(QStringLiteral("quiet"));
    // Empty when FILE is not given.
    o.file = parser.positionalArguments().value(0);
    return o;
}

CliCommand recordCommand()
{
    CliCommand c;
    c.name = Name;
    c.summary = QStringLiteral("append one line per sample from the meter to a recording file");
    c.options = {
        portOption(),
        QCommandLineOption(
            QStringLiteral("sample-time"),
            QStringLiteral("seconds between samples, whole seconds of the clock; below 1 counts "
                           "as 1, above 32767 as 32767, a fraction is cut (default 1)"),
            QStringLiteral("N")),
        QCommandLineOption(QStringLiteral("samples"), QStringLiteral("stop after K lines"),
                           QStringLiteral("K")),
        QCommandLineOption(QStringLiteral("quiet"),
                           QStringLiteral("no progress line per sample on standard error")),
    };
    // The publish and broker options follow record's own options, so the help lists them after.
    c.options += publishOptions();
    c.positionals = {{QStringLiteral("FILE"), QStringLiteral("the recording file to append to"), {}}};
    c.description = QStringLiteral(
        "Receives the meter's frames on DEVICE as the window program does and appends\n"
        "one recording line per sample to FILE. FILE is created when it does not\n"
        "exist; an existing FILE is appended to, never overwritten. Each line is on\n"
        "the disk before the next sample. Runs until K lines are written, or until\n"
        "Ctrl+C or SIGTERM, which end it cleanly after the last whole line.\n"
        "\n"
        "Examples:\n"
        "  quorvane-cli record --port /dev/ttyUSB0 --sample-time 5 run.txt\n"
        "  quorvane-cli record --port COM1 --samples 60 --quiet run.txt\n"
        "  quorvane-cli record --port /dev/ttyUSB0 --publish mqtt://broker.lan/site/m1 run.txt\n");
    // runRecord is used directly, since it already has the run function's signature.
    c.run = runRecord;
    c.exitStatuses = {
        {Done, QStringLiteral("done, also when stopped by Ctrl+C or SIGTERM")},
        {BadArguments, QStringLiteral("bad arguments")},
        {ConnectionFailed, QStringLiteral("the port cannot be opened")},
        {FileFailed, QStringLiteral("the file cannot be written")},
    };
    return c;
}

} // namespace quorvane
