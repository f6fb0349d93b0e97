/*
 * Runs the traverse command. traverseOptions checks the command line. runTraverse turns away a
 * file that is not a traverse, or that holds another plan, then hands the prepared traverse, the
 * port and the clock to a TraverseRun. TraverseRun opens the port, writes the file's start and
 * connects the session's, meter's, stop's and input's signals to its own methods inside one
 * QEventLoop. Typed lines queue in m_lines and serve carries them out in order. finish prints and
 * saves the result, and quit ends the loop with the exit status that run returns.
 */
#include "cli/TraverseCommand.h"

#include "cli/OptionValues.h"
#include "cli/PortArgument.h"
#include "cli/TraversePlanCommand.h"
#include "common/Clock.h"
#include "common/InputLines.h"
#include "common/StopSignals.h"
#include "meter/QtSerialComm.h"
#include "session/LiveSession.h"
#include "traverse/TraverseResult.h"
#include "traverse/TraverseSession.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <deque>

namespace quorvane {

namespace {

const QString Name = QStringLiteral("traverse");

// Checked command-line values: the port text, the traverse file and the setup that
// TraverseSession::prepare starts from.
struct TraverseOptions {
    QString port;
    QString file;
    TraverseSetup setup;
};

// One run of the command. m_session is built on m_globals and m_run on m_session, so the members
// must keep their declared order, since that is the order they are constructed in.
class TraverseRun {
public:
    TraverseRun(const TraverseOptions &options, Traverse traverse, CliStreams &streams, SerialComm &comm,
                const Clock &clock)
        : m_options(options), m_traverse(std::move(traverse)), m_streams(streams), m_comm(comm),
          m_session(m_globals, comm, clock, QString()), m_run(m_session)
    {
    }

    // Lets runTraverse set the time source before run starts.
    TraverseSession &session() { return m_run; }

    // Returns ConnectionFailed or FileFailed when the port or the file fails before the loop,
    // otherwise the status last given to quit.
    int run(const std::function<void(TraverseSession &)> &ready)
    {
        // The port is opened first; if the header cannot be written, it is closed again before
        // returning.
        const PortOpenResult opened = m_comm.open();
        if (!opened.ok) {
            error(QStringLiteral("quorvane-cli: cannot open the port %1: %2")
                      .arg(m_options.port, opened.reason));
            return ConnectionFailed;
        }
        // The header (and the points kept) are on the disk before the first take.
        const AppendResult written = m_run.begin(m_traverse, m_options.file);
        if (!written.ok) {
            m_comm.close();
            error(QStringLiteral("quorvane-cli: cannot write %1: %2").arg(m_options.file, written.reason));
            return FileFailed;
        }
        // Every connection below has context as its receiver, so they all end when run returns and
        // no lambda can reach this afterwards.
        QObject context;
        QObject::connect(&m_run, &TraverseSession::pointTaken, &context,
                         [this](int index) { pointTaken(index); });
        QObject::connect(&m_run, &TraverseSession::takeFailed, &context,
                         [this](int index, const QString &why) { takeFailed(index, why); });
        QObject::connect(&m_run, &TraverseSession::saveFailed, &context,
                         [this](int index, const QString &file, const QString &reason) {
                             error(
                                 QStringLiteral("quorvane-cli: cannot save point %1 in %2: %3. The point is "
                                                "kept here: the next point or w writes the whole file again, "
                                                "w FILE writes it to another file")
                                     .arg(m_run.pointName(index), file, reason));
                         });
        // A line that came before the meter's first reading waits for it.
        QObject::connect(&m_session.readout(), &Readout::unitChanged, &context, [this] { serve(); });
        QObject::connect(&m_session.readout(), &Readout::valueChanged, &context, [this] { serve(); });
        // Ctrl+C and SIGTERM arrive here as received, in the loop, so a stop never cuts a take or
        // a write in half.
        StopSignals termination({SIGINT, SIGTERM});
        QObject::connect(&termination, &StopSignals::received, &context, [this](int) {
            // The result was already printed but could not be written; a stop now ends at once
            // with FileFailed instead of asking again.
            if (m_awaitingSave) {
                quit(FileFailed);
                return;
            }
            // A take in progress is cancelled first, so its partial readings give no point before
            // the result is computed.
            if (m_run.running()) {
                const int index = m_run.taking();
                m_run.cancelTake();
                say(QStringLiteral("Stopped during the take of %1: that point is not taken.")
                        .arg(m_run.pointName(index)));
            }
            finish(Done);
        });

        QEventLoop loop;
        // finish or quit can already run before exec, from ready or next; quit then only sets
        // m_exited and m_status, and the next line skips exec.
        m_quit = [&loop](int status) { loop.exit(status); };
        const Traverse &traverse = *m_run.traverse();
        say(QStringLiteral("Traverse \"%1\": %2, %3, %4 points; dwell %5 s; saving to %6")
                .arg(traverse.setup().name, ductText(traverse.plan().duct),
                     methodTitle(traverse.plan().method))
                .arg(traverse.pointCount())
                .arg(traverse.setup().dwellSeconds)
                .arg(m_options.file));
        // Points not pending are taken or skipped: with 16 points and 4 pending this prints 12 of
        // 16.
        const int done = traverse.pointCount() - traverse.countIn(PointRecord::State::Pending);
        if (done > 0)
            say(QStringLiteral("Continuing: %1 of %2 points are done already.")
                    .arg(done)
                    .arg(traverse.pointCount()));
        m_session.SetLinkPolling(1);
        InputLines input(m_streams.input);
        QObject::connect(&input, &InputLines::lineRead, &context,
                         [this](const QString &line) { lineArrived(line.trimmed()); });
        QObject::connect(&input, &InputLines::ended, &context, [this] { inputEnded(); });
        // A test gets the session here, before the first prompt is printed.
        if (ready)
            ready(m_run);
        // For a file whose points are all done, next finishes at once and the loop is never
        // entered.
        next();
        const int status = m_exited ? m_status : loop.exec();
        // Cleared before the cleanup, so a quit reached from a signal that cancelTake or shutDown
        // raises no longer calls into the loop.
        m_quit = nullptr;
        m_run.cancelTake();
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

    // The next point's prompt, or the end when every point is done.
    void next()
    {
        // current() is negative once no point is pending.
        if (m_run.current() < 0)
            finish(Done);
        else
            prompt();
    }

    void prompt()
    {
        const int current = m_run.current();
        if (current < 0)
            return;
        const Traverse &traverse = *m_run.traverse();
        const TraversePoint &point = traverse.point(current);
        // The order shown counts from 1: the first point is "1 of N".
        say(QStringLiteral(
                "Point %1 (line %2, point %3; %4 of %5): depth %6 %7. Enter takes it, s skips it, r "
                "redoes the last one.")
                .arg(m_run.pointName(current), point.line)
                .arg(point.number)
                .arg(current + 1)
                .arg(traverse.pointCount())
                .arg(lengthText(point.depth, traverse.plan().duct.unit),
                     unitName(traverse.plan().duct.unit)));
    }

    void lineArrived(const QString &line)
    {
        // Lines are queued even during a take; serve carries them out once it ends.
        m_lines.push_back(line);
        serve();
    }

    void inputEnded()
    {
        // serve ends the traverse only once the queue is empty and no take is running.
        m_inputEnded = true;
        serve();
    }

    // Carries out the waiting lines one at a time: a take holds the rest until it ends.
    void serve()
    {
        // Stops after an exit, during a take (pointTaken or takeFailed calls serve again) and when
        // the queue is empty.
        while (!m_exited && !m_run.running() && !m_lines.empty()) {
            const QString typed = m_lines.front();
            // typed keeps its case for the file name of "w FILE"; line is lowercased for matching,
            // so "S" skips as "s" does.
            const QString line = typed.toLower();
            // After a failed write of the result only q, w and w FILE count: a good write quits
            // with Done, q keeps the FileFailed status, anything else repeats the question.
            if (m_awaitingSave) {
                m_lines.pop_front();
                if (line == u"q")
                    quit(m_status);
                else if ((line == u"w" || line.startsWith(u"w ")) && save(typed))
                    quit(Done);
                else
                    sayKept();
                continue;
            }
            // Once the result is printed and written, the lines left are dropped.
            if (m_finished) {
                m_lines.pop_front();
                continue;
            }
            // Enter takes the current point; r takes the last one taken or skipped again.
            if (line.isEmpty() || line == u"r") {
                const int index = line.isEmpty() ? m_run.current() : m_run.lastDone();
                if (index < 0) {
                    m_lines.pop_front();
                    say(line.isEmpty()
                            ? QStringLiteral("Every point is done.")
                            : QStringLiteral("Nothing to redo yet: no point has been taken or skipped."));
                    continue;
                }
                // The line stays at the front; a later unit or value change of the meter calls
                // serve and tries it again.
                if (!startTake(index))
                    return; // waits for the meter's first reading
                // Popped only after the take started or its refusal was printed.
                m_lines.pop_front();
                continue;
            }
            // Every other line is used up at once, whatever its outcome.
            m_lines.pop_front();
            if (line == u"s") {
                const int index = m_run.current();
                if (index < 0) {
                    say(QStringLiteral("Every point is done."));
                    continue;
                }
                say(QStringLiteral("%1: skipped.").arg(m_run.pointName(index)));
                // next then prompts for the following point or, after the last one, finishes.
                m_run.skip();
                next();
                continue;
            }
            if (line == u"q") {
                finish(Done);
                continue;
            }
            // A failed write here is only reported; the traverse goes on.
            if (line == u"w" || line.startsWith(u"w ")) {
                save(typed);
                continue;
            }
            say(QStringLiteral(
                    "'%1' is not an answer: Enter takes the point, s skips it, r redoes the last one, q "
                    "ends the traverse.")
                    .arg(line));
        }
        // End of input ends the traverse, but only after every queued line and any running take
        // are done.
        if (m_inputEnded && m_lines.empty() && !m_run.running() && !m_exited) {
            if (m_awaitingSave)
                quit(m_status);
            else
                finish(Done);
        }
    }

    // "w" writes the whole file again with the result, "w FILE" into FILE, which
    // the traverse then goes on in. False when it cannot be written.
    bool save(const QString &typed)
    {
        // Drops the "w" and spaces: "W Out.csv" gives "Out.csv", and a bare "w" gives an empty
        // name and rewrites the current file.
        const QString other = typed.mid(1).trimmed();
        const AppendResult written = other.isEmpty() ? m_run.saveResult() : m_run.saveResultAs(other);
        if (!written.ok) {
            error(QStringLiteral("quorvane-cli: cannot write %1: %2")
                      .arg(other.isEmpty() ? m_run.fileName() : other, written.reason));
            return false;
        }
        say(QStringLiteral("Saved in %1").arg(m_run.fileName()));
        return true;
    }

    void sayKept()
    {
        say(QStringLiteral("The traverse is kept here, not in %1: w writes it again, w FILE writes it to "
                           "another file, q ends without it.")
                .arg(m_run.fileName()));
    }

    // False when the meter has shown no reading yet: the line waits for one.
    bool startTake(int index)
    {
        // An empty refusal means the take has started.
        const QString refusal = m_run.startTake(index);
        if (refusal.isEmpty()) {
            say(QStringLiteral("Taking %1 for %2 s ...")
                    .arg(m_run.pointName(index))
                    .arg(m_run.traverse()->setup().dwellSeconds));
            return true;
        }
        // Before the meter's first reading the caller keeps the line queued and prints nothing.
        if (m_run.meterShowsNothingYet())
            return false;
        // Any other refusal is printed and the line is used up; the point stays current.
        say(QStringLiteral("%1: not taken: %2 Enter tries again.").arg(m_run.pointName(index), refusal));
        return true;
    }

    void pointTaken(int index)
    {
        // The point's record gives the averaged velocity, its spread and the number of readings,
        // shown in the record's own unit.
        const PointRecord &record = m_run.traverse()->record(index);
        const QString unit = record.unit;
        say(QStringLiteral("%1: %2 %3 (spread %4 %3, %5 readings)")
                .arg(m_run.pointName(index), velocityText(record.velocity, unit), unit,
                     velocityText(record.spread(), unit))
                .arg(record.samples));
        // The next prompt comes before serve runs a line typed during the take, so that line takes
        // the next point.
        next();
        serve();
    }

    void takeFailed(int index, const QString &why)
    {
        // No next here: the point stays current, and serve goes on with queued lines.
        say(QStringLiteral("%1: not taken: the take ended because %2. Enter tries again.")
                .arg(m_run.pointName(index), why));
        serve();
    }

    // Prints the result and writes it to the file. When that fails and input may
    // still come, the traverse stays to be written again or elsewhere.
    void finish(int status)
    {
        // Runs once; a later q, stop or end of input changes nothing.
        if (m_finished)
            return;
        m_finished = true;
        m_status = status;
        // Cancelled so that no take can end after the result is computed.
        m_run.cancelTake();
        const Traverse &traverse = *m_run.traverse();
        const TraverseResult result = computeResult(traverse);
        say(QString());
        say(QStringLiteral("Result of \"%1\" (%2, %3):")
                .arg(traverse.setup().name, ductText(traverse.plan().duct),
                     methodTitle(traverse.plan().method)));
        for (const QString &line : resultLines(result, traverse))
            say(QStringLiteral("  ") + line);
        // Writes the whole file again, with the result.
        const AppendResult written = m_run.saveResult();
        if (!written.ok) {
            error(QStringLiteral("quorvane-cli: cannot write the results to %1: %2 (the points are kept)")
                      .arg(m_run.fileName(), written.reason));
            m_status = FileFailed;
            // While input may still come, the loop stays and serve waits for w, w FILE or q; after
            // end of input it quits with FileFailed at once.
            if (!m_inputEnded) {
                m_awaitingSave = true;
                sayKept();
                return;
            }
        } else {
            say(QStringLiteral("Saved in %1").arg(m_run.fileName()));
        }
        // The note about going on with pending points is printed only when the file was written.
        if (result.pending > 0 && m_status == Done)
            say(QStringLiteral(
                    "%1 point(s) not taken: the same command with the same file goes on with them.")
                    .arg(result.pending));
        quit(m_status);
    }

    void quit(int status)
    {
        // quit acts once; clearing m_awaitingSave makes the loop in serve stop at its next check.
        if (m_exited)
            return;
        m_exited = true;
        m_awaitingSave = false;
        m_status = status;
        if (m_quit)
            m_quit(status);
    }

    TraverseOptions m_options;
    Traverse m_traverse;
    CliStreams &m_streams;
    SerialComm &m_comm;
    Globals m_globals;
    LiveSession m_session;
    TraverseSession m_run;
    // Trimmed lines not yet carried out, oldest first.
    std::deque<QString> m_lines;
    bool m_inputEnded = false;
    bool m_finished = false;     // the result is printed
    bool m_awaitingSave = false; // ... but not written: a line says where
    bool m_exited = false;
    // Done until finish or quit set another status.
    int m_status = Done;
    // Set only while run's loop exists; null before and after.
    std::function<void(int)> m_quit;
};

// Fills problem and returns nothing at the first bad option, checked in order: port, -o, plan,
// dwell, design, tolerance.
std::optional<TraverseOptions> traverseOptions(const QCommandLineParser &parser, QString &problem)
{
    TraverseOptions o;
    const std::optional<QString> port = portValue(parser, problem);
    if (!port)
        return std::nullopt;
    o.port = *port;
    o.file = parser.value(QStringLiteral("output"));
    // -o is required; an empty value is refused as well.
    if (!parser.isSet(QStringLiteral("output")) || o.file.isEmpty()) {
        problem = QStringLiteral("the traverse file is missing (-o TRAVERSE.csv)");
        return std::nullopt;
    }
    const std::optional<TraversePlan> plan = traversePlanFrom(parser, problem);
    if (!plan)
        return std::nullopt;
    o.setup.plan = *plan;
    o.setup.created = QDateTime::currentDateTime();
    // The default name is the file's name up to its last dot: "a.b.csv" gives "a.b".
    o.setup.name = parser.isSet(QStringLiteral("name")) ? parser.value(QStringLiteral("name"))
                                                        : QFileInfo(o.file).completeBaseName();
    if (parser.isSet(QStringLiteral("dwell"))) {
        const QString text = parser.value(QStringLiteral("dwell"));
        const std::optional<double> dwell = plainNumber(text);
        if (!dwell) {
            problem = QStringLiteral("--dwell: '%1' is not a number of seconds (such as 5)").arg(text);
            return std::nullopt;
        }
        // An empty text from dwellProblem accepts the number.
        if (const QString why = dwellProblem(*dwell); !why.isEmpty()) {
            problem = QStringLiteral("--dwell: ") + why;
            return std::nullopt;
        }
        o.setup.dwellSeconds = *dwell;
    }
    // Used only in the message below: CFM for a duct in inches, m3/h otherwise.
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
        // Checked before the value, so --tolerance without --design is refused even with a good
        // number.
        if (!o.setup.designFlow) {
            problem = QStringLiteral("--tolerance needs a design flow to compare with (--design V)");
            return std::nullopt;
        }
        // 0 is accepted; negative values and text are not.
        if (!tolerance || *tolerance < 0) {
            problem = QStringLiteral("--tolerance: '%1' is not 0 or a positive percentage").arg(text);
            return std::nullopt;
        }
        o.setup.tolerancePercent = *tolerance;
    }
    return o;
}

// The real command: empty seams stand for the --port port, the system clock and the time of day.
int runTraverseCommand(const QCommandLineParser &parser, CliStreams &streams)
{
    return runTraverse(parser, streams, TraverseSeams{});
}

} // namespace

int runTraverse(const QCommandLineParser &parser, CliStreams &streams, const TraverseSeams &seams)
{
    QString problem;
    std::optional<TraverseOptions> options = traverseOptions(parser, problem);
    if (!options)
        return badArguments(streams, Name, problem);
    // Replaces the creation time read from the clock in traverseOptions.
    if (seams.now)
        options->setup.created = seams.now();

    // Reads the file when it exists, so a traverse of the same plan goes on where it stopped.
    const TraverseSession::Prepared prepared = TraverseSession::prepare(options->setup, options->file);
    switch (prepared.problem) {
    case TraverseSession::Prepared::Problem::None:
        break;
    case TraverseSession::Prepared::Problem::NotATraverse:
        // The file is not touched, and the command ends with FileFailed.
        streams.errors.write(QStringLiteral("quorvane-cli: %1; it is left as it is: name a new file or a "
                                            "traverse file to go on with\n")
                                 .arg(prepared.error)
                                 .toLocal8Bit());
        return FileFailed;
    // Another plan in the file is a problem with the arguments, so it ends with BadArguments and
    // prints the plan kept there.
    case TraverseSession::Prepared::Problem::OtherPlan: {
        const TraversePlan &kept = prepared.kept;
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
    }
    // Holds the real port only when no comm was given; it lives until runTraverse returns, as long
    // as run.
    std::optional<QtSerialComm> port;
    SerialComm *comm = seams.comm;
    if (!comm) {
        port.emplace(portNamesFor(options->port));
        port->setPortNumber(portNumberFor(options->port));
        comm = &*port;
    }
    // Used unless seams.clock is given.
    SystemClock systemClock;
    TraverseRun run(*options, *prepared.traverse, streams, *comm, seams.clock ? *seams.clock : systemClock);
    if (seams.now)
        run.session().setTimeSource(seams.now);
    return run.run(seams.ready);
}

namespace {

} // namespace

// Builds the command's entry: the plan's options from traverse-plan, then port, output, dwell,
// design, tolerance and name, with its help text, its runner and its exit statuses.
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
        "  w       writes the whole file with the result so far (w FILE: into FILE, where\n"
        "          the traverse then goes on)\n"
        "A take ends without a value when the meter shows \"OL\", \"NO COM\" or \"HOLD\" or its\n"
        "unit changes; the traverse stays at that point and Enter tries it again. The meter\n"
        "must show a velocity (m/s, ft/min, knots, km/hr, MPH), not a flow.\n"
        "\n"
        "Each point is written to the file as it is taken; when that fails the point is kept,\n"
        "the error says why, and the next point or w writes the whole file again. At the end\n"
        "(all points done, end of input, q, Ctrl+C or SIGTERM) the result is printed and\n"
        "written to the file (when it cannot be, w, w FILE or q is asked for): mean\n"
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
    c.run = runTraverseCommand;
    // The statuses runTraverse returns, with what each one means.
    c.exitStatuses = {
        {Done, QStringLiteral("the traverse ended (all points, end of input, q, Ctrl+C or SIGTERM)")},
        {BadArguments, QStringLiteral("bad arguments, or the file holds a traverse of another plan")},
        {ConnectionFailed, QStringLiteral("the port cannot be opened")},
        {FileFailed, QStringLiteral("the traverse file cannot be written, or is not a traverse")},
    };
    return c;
}

} // namespace quorvane
