#include "cli/TraverseCommand.h"

#include "cli/OptionValues.h"
#include "cli/PortArgument.h"
#include "cli/TraversePlanCommand.h"
#include "common/Clock.h"
#include "common/StopSignals.h"
#include "meter/QtSerialComm.h"
#include "session/LiveSession.h"
#include "traverse/LiveTake.h"
#include "traverse/TraverseFile.h"
#include "traverse/TraverseResult.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>
#include <deque>
#include <unistd.h>

namespace quorvane {

namespace {

const QString Name = QStringLiteral("traverse");

struct TraverseOptions {
    QString port;
    QString file;
    TraverseSetup setup;
};

// Lines from the command's input as they arrive, without blocking the event loop:
// a terminal or a pipe is watched for data; any other device is read as it signals.
class LineInput {
public:
    LineInput(QIODevice &device, std::function<void(const QString &)> onLine, std::function<void()> onEnd)
        : m_device(device), m_onLine(std::move(onLine)), m_onEnd(std::move(onEnd))
    {
    }

    void start()
    {
        auto *file = qobject_cast<QFile *>(&m_device);
        if (file && file->handle() >= 0) {
            m_fd = file->handle();
            m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                             [this] { readDescriptor(); });
            return;
        }
        m_context = std::make_unique<QObject>();
        QObject::connect(&m_device, &QIODevice::readyRead, m_context.get(), [this] { readDevice(); });
        QObject::connect(&m_device, &QIODevice::readChannelFinished, m_context.get(),
                         [this] { readDevice(); });
        QMetaObject::invokeMethod(
            m_context.get(), [this] { readDevice(); }, Qt::QueuedConnection);
    }

private:
    void readDescriptor()
    {
        char buffer[4096];
        const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
        if (count > 0) {
            take(QByteArray(buffer, qsizetype(count)));
            return;
        }
        if (count < 0 && errno == EINTR)
            return;
        m_notifier->setEnabled(false);
        ended();
    }

    void readDevice()
    {
        if (m_ended)
            return;
        take(m_device.readAll());
        if (!m_device.isOpen() || (!m_device.isSequential() && m_device.atEnd()) ||
            (m_device.isSequential() && !m_device.isReadable()))
            ended();
    }

    void take(const QByteArray &bytes)
    {
        m_partial += bytes;
        qsizetype end;
        while ((end = m_partial.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(m_partial.left(end)).trimmed();
            m_partial.remove(0, end + 1);
            m_onLine(line);
        }
    }

    void ended()
    {
        if (m_ended)
            return;
        m_ended = true;
        // A last line without its line end still counts.
        if (!m_partial.trimmed().isEmpty())
            m_onLine(QString::fromLocal8Bit(std::exchange(m_partial, QByteArray())).trimmed());
        m_onEnd();
    }

    QIODevice &m_device;
    std::function<void(const QString &)> m_onLine;
    std::function<void()> m_onEnd;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QObject> m_context;
    QByteArray m_partial;
    bool m_ended = false;
};

class TraverseRun {
public:
    TraverseRun(const TraverseOptions &options, Traverse traverse, CliStreams &streams, SerialComm &comm,
                const Clock &clock)
        : m_options(options), m_traverse(std::move(traverse)), m_streams(streams), m_comm(comm),
          m_session(m_globals, comm, clock, QString()), m_take(m_session),
          m_input(
              streams.input, [this](const QString &line) { lineArrived(line); }, [this] { inputEnded(); })
    {
    }

    int run()
    {
        const PortOpenResult opened = m_comm.open();
        if (!opened.ok) {
            error(QStringLiteral("quorvane-cli: cannot open the port %1: %2")
                      .arg(m_options.port, opened.reason));
            return ConnectionFailed;
        }
        // The header (and the points kept) are on the disk before the first take.
        const AppendResult written = TraverseFile::write(m_options.file, m_traverse, false);
        if (!written.ok) {
            m_comm.close();
            error(QStringLiteral("quorvane-cli: cannot write %1: %2").arg(m_options.file, written.reason));
            return FileFailed;
        }
        QObject context;
        QObject::connect(&m_take, &LiveTake::taken, &context,
                         [this](const PointRecord &record) { pointTaken(record); });
        QObject::connect(&m_take, &LiveTake::failed, &context,
                         [this](const QString &why) { takeFailed(why); });
        // A line that came before the meter's first reading waits for it.
        QObject::connect(&m_session.readout(), &Readout::unitChanged, &context, [this] { serve(); });
        QObject::connect(&m_session.readout(), &Readout::valueChanged, &context, [this] { serve(); });
        StopSignals termination({SIGINT, SIGTERM});
        QObject::connect(&termination, &StopSignals::received, &context, [this](int) {
            if (m_take.running()) {
                m_take.cancel();
                say(QStringLiteral("Stopped during the take of %1: that point is not taken.")
                        .arg(pointName(m_taking)));
            }
            finish(Done);
        });

        QEventLoop loop;
        m_quit = [&loop](int status) { loop.exit(status); };
        say(QStringLiteral("Traverse \"%1\": %2, %3, %4 points; dwell %5 s; saving to %6")
                .arg(m_traverse.setup().name, ductText(m_traverse.plan().duct),
                     methodTitle(m_traverse.plan().method))
                .arg(m_traverse.pointCount())
                .arg(m_traverse.setup().dwellSeconds)
                .arg(m_options.file));
        const int done = m_traverse.pointCount() - m_traverse.countIn(PointRecord::State::Pending);
        if (done > 0)
            say(QStringLiteral("Continuing: %1 of %2 points are done already.")
                    .arg(done)
                    .arg(m_traverse.pointCount()));
        m_current = m_traverse.nextPending();
        m_session.SetLinkPolling(1);
        m_input.start();
        if (m_current < 0)
            finish(Done);
        else
            prompt();
        const int status = m_finished ? m_status : loop.exec();
        m_quit = nullptr;
        m_take.cancel();
        m_session.shutDown();
        return status;
    }

private:
    // Each line reaches a pipe at once: a script reads the prompt before it answers.
    static void writeLine(QIODevice &device, const QString &text)
    {
        device.write((text + u'\n').toLocal8Bit());
        if (auto *file = qobject_cast<QFileDevice *>(&device))
            file->flush();
    }
    void say(const QString &text) { writeLine(m_streams.output, text); }
    void error(const QString &text) { writeLine(m_streams.errors, text); }

    QString pointName(int index) const
    {
        const TraversePoint &point = m_traverse.point(index);
        return point.line + QString::number(point.number);
    }

    void prompt()
    {
        if (m_current < 0)
            return;
        const TraversePoint &point = m_traverse.point(m_current);
        say(QStringLiteral(
                "Point %1 (line %2, point %3; %4 of %5): depth %6 %7. Enter takes it, s skips it, r "
                "redoes the last one.")
                .arg(pointName(m_current), point.line)
                .arg(point.number)
                .arg(m_current + 1)
                .arg(m_traverse.pointCount())
                .arg(lengthText(point.depth, m_traverse.plan().duct.unit),
                     unitName(m_traverse.plan().duct.unit)));
    }

    void lineArrived(const QString &line)
    {
        m_lines.push_back(line);
        serve();
    }

    void inputEnded()
    {
        m_inputEnded = true;
        serve();
    }

    // Carries out the waiting lines one at a time: a take holds the rest until it ends.
    void serve()
    {
        while (!m_finished && !m_take.running() && !m_lines.empty()) {
            const QString line = m_lines.front().toLower();
            if (line.isEmpty() || line == u"r") {
                const int index = line.isEmpty() ? m_current : m_lastDone;
                if (index < 0) {
                    m_lines.pop_front();
                    say(line.isEmpty()
                            ? QStringLiteral("Every point is done.")
                            : QStringLiteral("Nothing to redo yet: no point has been taken or skipped."));
                    continue;
                }
                if (!startTake(index))
                    return; // waits for the meter's first reading
                m_lines.pop_front();
                continue;
            }
            m_lines.pop_front();
            if (line == u"s") {
                if (m_current < 0) {
                    say(QStringLiteral("Every point is done."));
                    continue;
                }
                PointRecord skipped;
                skipped.state = PointRecord::State::Skipped;
                skipped.time = QDateTime::currentDateTime();
                say(QStringLiteral("%1: skipped.").arg(pointName(m_current)));
                store(m_current, skipped);
                continue;
            }
            if (line == u"q") {
                finish(Done);
                return;
            }
            say(QStringLiteral(
                    "'%1' is not an answer: Enter takes the point, s skips it, r redoes the last one, q "
                    "ends the traverse.")
                    .arg(line));
        }
        if (!m_finished && !m_take.running() && m_lines.empty() && m_inputEnded)
            finish(Done);
    }

    // False when the meter has shown no reading yet: the line waits for one.
    bool startTake(int index)
    {
        const QString refusal = m_take.start(m_traverse.dwellMs());
        if (refusal.isEmpty()) {
            m_taking = index;
            say(QStringLiteral("Taking %1 for %2 s ...")
                    .arg(pointName(index))
                    .arg(m_traverse.setup().dwellSeconds));
            return true;
        }
        const QString unit = m_session.boxes().text(ReadoutBoxes::Unit);
        if (unit.isEmpty() && m_session.boxes().text(ReadoutBoxes::Value) != u"NO COM")
            return false;
        say(QStringLiteral("%1: not taken: %2 Enter tries again.").arg(pointName(index), refusal));
        return true;
    }

    void pointTaken(const PointRecord &record)
    {
        const QString unit = record.unit;
        say(QStringLiteral("%1: %2 %3 (spread %4 %3, %5 readings)")
                .arg(pointName(m_taking), velocityText(record.velocity, unit), unit,
                     velocityText(record.spread(), unit))
                .arg(record.samples));
        store(m_taking, record);
        serve();
    }

    void takeFailed(const QString &why)
    {
        say(QStringLiteral("%1: not taken: the take ended because %2. Enter tries again.")
                .arg(pointName(m_taking), why));
        serve();
    }

    void store(int index, const PointRecord &record)
    {
        m_traverse.setRecord(index, record);
        const AppendResult appended = TraverseFile::appendPoint(m_options.file, m_traverse, index);
        if (!appended.ok) {
            error(QStringLiteral("quorvane-cli: cannot write %1: %2 (the points written before are kept)")
                      .arg(m_options.file, appended.reason));
            finish(FileFailed, false);
            return;
        }
        m_lastDone = index;
        m_current = m_traverse.nextPending(index + 1);
        if (m_current < 0)
            finish(Done);
        else
            prompt();
    }

    void finish(int status, bool writeResults = true)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_status = status;
        m_take.cancel();
        const TraverseResult result = computeResult(m_traverse);
        say(QString());
        say(QStringLiteral("Result of \"%1\" (%2, %3):")
                .arg(m_traverse.setup().name, ductText(m_traverse.plan().duct),
                     methodTitle(m_traverse.plan().method)));
        for (const QString &line : resultLines(result, m_traverse))
            say(QStringLiteral("  ") + line);
        if (writeResults) {
            const AppendResult written = TraverseFile::write(m_options.file, m_traverse, true);
            if (!written.ok) {
                error(QStringLiteral("quorvane-cli: cannot write the results to %1: %2 (the points are kept)")
                          .arg(m_options.file, written.reason));
                m_status = FileFailed;
            } else {
                say(QStringLiteral("Saved in %1").arg(m_options.file));
            }
        }
        if (result.pending > 0 && m_status == Done)
            say(QStringLiteral(
                    "%1 point(s) not taken: the same command with the same file goes on with them.")
                    .arg(result.pending));
        if (m_quit)
            m_quit(m_status);
    }

    TraverseOptions m_options;
    Traverse m_traverse;
    CliStreams &m_streams;
    SerialComm &m_comm;
    Globals m_globals;
    LiveSession m_session;
    LiveTake m_take;
    LineInput m_input;
    std::deque<QString> m_lines;
    bool m_inputEnded = false;
    int m_current = -1;
    int m_taking = -1;
    int m_lastDone = -1;
    bool m_finished = false;
    int m_status = Done;
    std::function<void(int)> m_quit;
};

std::optional<TraverseOptions> traverseOptions(const QCommandLineParser &parser, QString &problem)
{
    TraverseOptions o;
    const std::optional<QString> port = portValue(parser, problem);
    if (!port)
        return std::nullopt;
    o.port = *port;
    o.file = parser.value(QStringLiteral("output"));
    if (!parser.isSet(QStringLiteral("output")) || o.file.isEmpty()) {
        problem = QStringLiteral("the traverse file is missing (-o TRAVERSE.csv)");
        return std::nullopt;
    }
    const std::optional<TraversePlan> plan = traversePlanFrom(parser, problem);
    if (!plan)
        return std::nullopt;
    o.setup.plan = *plan;
    o.setup.created = QDateTime::currentDateTime();
    o.setup.name = parser.isSet(QStringLiteral("name")) ? parser.value(QStringLiteral("name"))
                                                        : QFileInfo(o.file).completeBaseName();
    if (parser.isSet(QStringLiteral("dwell"))) {
        const QString text = parser.value(QStringLiteral("dwell"));
        const std::optional<double> dwell = plainNumber(text);
        if (!dwell) {
            problem = QStringLiteral("--dwell: '%1' is not a number of seconds (such as 5)").arg(text);
            return std::nullopt;
        }
        if (const QString why = dwellProblem(*dwell); !why.isEmpty()) {
            problem = QStringLiteral("--dwell: ") + why;
            return std::nullopt;
        }
        o.setup.dwellSeconds = *dwell;
    }
    const QString flowUnit =
        plan->duct.unit == LengthUnit::Inch ? QStringLiteral("CFM") : QStringLiteral("m3/h");
    if (parser.isSet(QStringLiteral("design"))) {
        const QString text = parser.value(QStringLiteral("design"));
        const std::optional<double> design = plainNumber(text);
        if (!design || *design <= 0) {
            problem = QStringLiteral("--design: '%1' is not a positive flow in %2").arg(text, flowUnit);
            return std::nullopt;
        }
        o.setup.designFlow = *design;
    }
    if (parser.isSet(QStringLiteral("tolerance"))) {
        const QString text = parser.value(QStringLiteral("tolerance"));
        const std::optional<double> tolerance = plainNumber(text);
        if (!o.setup.designFlow) {
            problem = QStringLiteral("--tolerance needs a design flow to compare with (--design V)");
            return std::nullopt;
        }
        if (!tolerance || *tolerance < 0) {
            problem = QStringLiteral("--tolerance: '%1' is not 0 or a positive percentage").arg(text);
            return std::nullopt;
        }
        o.setup.tolerancePercent = *tolerance;
    }
    return o;
}

int runTraverse(const QCommandLineParser &parser, CliStreams &streams)
{
    QString problem;
    const std::optional<TraverseOptions> options = traverseOptions(parser, problem);
    if (!options)
        return badArguments(streams, Name, problem);

    // An existing traverse of the same duct goes on; anything else is never overwritten.
    Traverse traverse(options->setup);
    if (QFileInfo::exists(options->file)) {
        const TraverseFile::Loaded loaded = TraverseFile::load(options->file);
        if (!loaded.traverse) {
            streams.errors.write(QStringLiteral("quorvane-cli: %1; it is left as it is: name a new file or a "
                                                "traverse file to go on with\n")
                                     .arg(loaded.error)
                                     .toLocal8Bit());
            return FileFailed;
        }
        const TraversePlan &kept = loaded.traverse->plan();
        const TraversePlan &asked = options->setup.plan;
        if (kept.duct != asked.duct || kept.method != asked.method ||
            kept.pointsPerLine != asked.pointsPerLine || kept.lines != asked.lines ||
            kept.offset != asked.offset) {
            streams.errors.write(
                QStringLiteral(
                    "quorvane-cli: %1 holds a traverse of another plan (%2, %3, %4 x %5 points, offset "
                    "%6); give the same duct and method to go on with it, or name a new file\n")
                    .arg(options->file, ductText(kept.duct), methodName(kept.method))
                    .arg(kept.lines)
                    .arg(kept.pointsPerLine)
                    .arg(kept.offset)
                    .toLocal8Bit());
            return BadArguments;
        }
        traverse = *loaded.traverse;
        traverse.setup().dwellSeconds = options->setup.dwellSeconds;
        if (options->setup.designFlow) {
            traverse.setup().designFlow = options->setup.designFlow;
            traverse.setup().tolerancePercent = options->setup.tolerancePercent;
        }
    }
    QtSerialComm comm(portNamesFor(options->port));
    comm.setPortNumber(portNumberFor(options->port));
    SystemClock clock;
    TraverseRun run(*options, traverse, streams, comm, clock);
    return run.run();
}

} // namespace

CliCommand traverseCommand()
{
    CliCommand c;
    c.name = Name;
    c.summary = QStringLiteral("take a duct traverse with the live meter: mean velocity and air flow");
    c.options = traversePlanOptions();
    c.options
        << portOption()
        << QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("the traverse file (CSV); an existing traverse of the same plan "
                                             "goes on where it stopped"),
                              QStringLiteral("TRAVERSE.csv"))
        << QCommandLineOption(QStringLiteral("dwell"),
                              QStringLiteral("seconds of readings averaged at each point, from %1 (one "
                                             "reading of the meter) to %2 (default 5)")
                                  .arg(shortestDwellSeconds())
                                  .arg(LongestDwellSeconds),
                              QStringLiteral("S"))
        << QCommandLineOption(QStringLiteral("design"),
                              QStringLiteral("the design flow to check against: m3/h for a duct in mm, CFM "
                                             "for one in inches"),
                              QStringLiteral("V"))
        << QCommandLineOption(QStringLiteral("tolerance"),
                              QStringLiteral("allowed difference from the design flow in percent (default "
                                             "10)"),
                              QStringLiteral("P"))
        << QCommandLineOption(QStringLiteral("name"),
                              QStringLiteral("the traverse's name (default the file's name)"),
                              QStringLiteral("NAME"));
    c.description = QStringLiteral(
        "Plans the points as traverse-plan does, then prints each point's line, number and\n"
        "depth and waits for a line on standard input:\n"
        "  Enter   takes the point: the readings of the dwell time are averaged\n"
        "  r       redoes the last point taken or skipped\n"
        "  s       skips the point\n"
        "  q       ends the traverse with the points taken so far\n"
        "A take ends without a value when the meter shows \"OL\", \"NO COM\" or \"HOLD\" or its\n"
        "unit changes; the traverse stays at that point and Enter tries it again. The meter\n"
        "must show a velocity (m/s, ft/min, knots, km/hr, MPH), not a flow.\n"
        "\n"
        "Each point is written to the file as it is taken; at the end (all points done, end\n"
        "of input, q, Ctrl+C or SIGTERM) the result is printed and written to the file: mean\n"
        "velocity, area, flow (m3/h and m3/s for a duct in mm, CFM for one in inches), the\n"
        "lowest and highest points, the standard deviation (n - 1) and coefficient of\n"
        "variation, the points more than 20 % from the mean, and with --design, PASS or FAIL\n"
        "once every point is taken or skipped (before that: \"incomplete: no result\").\n"
        "Piped input works: each line takes the next point.\n"
        "\n"
        "Examples:\n"
        "  quorvane-cli traverse --port /dev/ttyUSB0 --round 400 -o supply.csv\n"
        "  quorvane-cli traverse --port COM1 --rect 24x12 --unit in --design 2000 --tolerance 5 -o ahu1.csv\n"
        "  yes '' | head -16 | quorvane-cli traverse --port COM1 --round 300 --dwell 3 -o t.csv\n");
    c.run = runTraverse;
    c.exitStatuses = {
        {Done, QStringLiteral("the traverse ended (all points, end of input, q, Ctrl+C or SIGTERM)")},
        {BadArguments, QStringLiteral("bad arguments, or the file holds a traverse of another plan")},
        {ConnectionFailed, QStringLiteral("the port cannot be opened")},
        {FileFailed, QStringLiteral("the traverse file cannot be written, or is not a traverse")},
    };
    return c;
}

} // namespace quorvane
