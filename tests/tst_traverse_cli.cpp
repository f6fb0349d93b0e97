// quorvane-cli traverse-plan and traverse, run as real programs: the plan in its
// three formats and its refusals; traverses against the simulator's duct profile
// driven through standard input (piped at once, and line by line with the probe
// moved between points), stopped by Ctrl+C, killed, and refused a flow unit.

#include "tests/support/SimulatorProcess.h"
#include "tests/support/TestFiles.h"
#include "traverse/TraverseFile.h"
#include "traverse/TraverseResult.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

using namespace quorvane;

namespace {

// Runs the command-line tool named by the QUORVANE_CLI build macro as a child process and checks
// its exit status, standard output, standard error and the traverse files it leaves behind.
// One-shot commands go through runCli, which ends standard input at once; interactive traverses go
// through Traversing, which keeps the process open, gathers its output into one growing text and
// lets a test type answers and wait for printed lines. printedMeans and printedNumber turn the
// printed report back into numbers, which the tests check against their own arithmetic and against
// what TraverseFile::load reads from the file. Each traverse test first starts a SimulatorProcess
// and passes its device path as --port.
const QString cli = QStringLiteral(QUORVANE_CLI);

// Outcome of one runCli call; status keeps -1 when the tool did not finish within the timeout, so
// a hang fails the status comparison instead of passing with empty output.
struct Run {
    int status = -1;
    QString output;
    QString errors;
};

// Starts the tool, closes its standard input and blocks until it exits or 30 s pass, then drains
// both output channels in one read each.
Run runCli(const QStringList &arguments)
{
    QProcess process;
    process.start(cli, arguments);
    // A command that reads standard input sees its end here, so it cannot sit waiting for a line
    // no test will type.
    process.closeWriteChannel();
    Run run;
    // On a timeout the half-filled Run is returned and the QProcess destructor kills the child.
    if (!process.waitForFinished(30000))
        return run;
    run.status = process.exitCode();
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// A traverse run of the tool, fed line by line.
struct Traversing {
    // Only the traverse subcommand is prepended; the write channel stays open so type() can feed
    // answers while the tool runs.
    explicit Traversing(const QStringList &arguments)
    {
        process.start(cli, QStringList{QStringLiteral("traverse")} + arguments);
    }
    // A failing QVERIFY returns from the test early; killing here keeps a stuck tool from
    // outliving it.
    ~Traversing()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // readAllStandardOutput drains the buffer, so text is the only complete record; every reader
    // must go through output() or earlier lines are lost to later checks.
    QString output()
    {
        text += QString::fromLocal8Bit(process.readAllStandardOutput());
        return text;
    }
    // Waits until the output holds `count` lines that match.
    bool waitFor(const QRegularExpression &pattern, int count = 1, int timeoutMs = 20000)
    {
        // The count is taken over all text gathered so far, so it is cumulative: after two taken
        // points, waiting for the third means count 3. The poll also stops when the tool has
        // exited, and the recount after it decides, so an early exit with too few lines gives
        // false instead of waiting out the timeout.
        return QTest::qWaitFor(
                   [&] {
                       output();
                       return text.split(u'\n').filter(pattern).size() >= count ||
                              process.state() == QProcess::NotRunning;
                   },
                   timeoutMs) &&
               text.split(u'\n').filter(pattern).size() >= count;
    }
    // An empty line is a bare Enter, the answer that takes the current point.
    void type(const QByteArray &line) { process.write(line + '\n'); }
    // For failure messages: what the tool said so far.
    QString report()
    {
        return output() + QString::fromLocal8Bit(process.readAllStandardError()) +
               QStringLiteral(" [state %1, %2]").arg(process.state()).arg(process.errorString());
    }
    // The state is checked first because waitForFinished returns false for a process that has
    // already finished.
    bool waitForEnd() { return process.state() == QProcess::NotRunning || process.waitForFinished(30000); }

    QProcess process;
    QString text;
};

// "A1: 5.23 m/s (spread ...": the points' means as printed.
QMap<QString, double> printedMeans(const QString &output)
{
    // A point printed twice, as after a redo, keeps only its later mean, so 13 taken lines for 12
    // points still give 12 entries. The pattern needs a decimal point, so a whole-number speed
    // without one would not be counted.
    QMap<QString, double> means;
    static const QRegularExpression point(QStringLiteral("^([A-Z]+\\d+): (\\d+\\.\\d+) m/s \\(spread"));
    for (const QString &line : output.split(u'\n')) {
        const QRegularExpressionMatch m = point.match(line);
        if (m.hasMatch())
            means[m.captured(1)] = m.captured(2).toDouble();
    }
    return means;
}

// Takes the first number after the label, with an optional minus and fraction: "Mean velocity:
// 5.12" gives 5.12; the label is escaped so characters in it match literally.
double printedNumber(const QString &output, const QString &label)
{
    const QRegularExpression pattern(QRegularExpression::escape(label) +
                                     QStringLiteral(": (-?\\d+\\.?\\d*)"));
    return pattern.match(output).captured(1).toDouble();
}

// The same shape printedMeans parses; each counted line marks one finished take.
const QRegularExpression takenLine(QStringLiteral("^[A-Z]+\\d+: \\d+\\.\\d+ m/s \\(spread"));
// The prompt that asks for a point, such as "Point A1 ", which shows the tool is waiting for an
// answer.
const QRegularExpression promptLine(QStringLiteral("^Point [A-Z]+\\d+ "));

} // namespace

class TestTraverseCli : public QObject {
    Q_OBJECT
private slots:
    void planFormats();
    void planErrors_data();
    void planErrors();

    void pipedTraverse();
    void profileLineByLine();
    void ctrlCKeepsWhatWasTaken();
    void killedKeepsEveryTakenPoint();
    void flowUnitTakesNothing();
    void refusesAFileThatIsNotATraverse();
    void traverseRefusals_data();
    void traverseRefusals();
};

// Checks one duct per format against values worked out by hand from each point's fraction and the
// duct size.
void TestTraverseCli::planFormats()
{
    const Run csv = runCli({QStringLiteral("traverse-plan"), QStringLiteral("--round"), QStringLiteral("250"),
                            QStringLiteral("--format"), QStringLiteral("csv")});
    QCOMPARE(csv.status, 0);
    QCOMPARE(csv.errors, QString());
    const QStringList rows = csv.output.trimmed().split(u'\n');
    // A header plus 2 diameters of 6 points each gives 13 rows.
    QCOMPARE(rows.size(), 13);
    QCOMPARE(rows[0], QStringLiteral("line,point,fraction,depth,unit"));
    // 250 mm: 6 points per diameter (up to 254 mm), 2 diameters.
    QCOMPARE(rows[1], QStringLiteral("A,1,0.032,8,mm"));
    // Depth is the fraction times the diameter: 0.321 x 250 = 80.25 mm, and 0.968 x 250 = 242 for
    // the last point.
    QCOMPARE(rows[3], QStringLiteral("A,3,0.321,80.25,mm"));
    QCOMPARE(rows[6], QStringLiteral("A,6,0.968,242,mm"));
    // Row 7 starts the second diameter, which repeats the first one's depths.
    QCOMPARE(rows[7], QStringLiteral("B,1,0.032,8,mm"));

    const Run json =
        runCli({QStringLiteral("traverse-plan"), QStringLiteral("--rect"), QStringLiteral("40x20"),
                QStringLiteral("--unit"), QStringLiteral("in"), QStringLiteral("--method"),
                QStringLiteral("equal-area"), QStringLiteral("--offset"), QStringLiteral("1.5"),
                QStringLiteral("--format"), QStringLiteral("json")});
    QCOMPARE(json.status, 0);
    const QJsonObject root = QJsonDocument::fromJson(json.output.toUtf8()).object();
    QCOMPARE(root.value(QStringLiteral("method")).toString(), QStringLiteral("equal-area"));
    // 40 in wide: 7 lines; 20 in high: 5 points, at 2, 6, 10, 14 and 18 in (plus 1.5).
    QCOMPARE(root.value(QStringLiteral("lines")).toInt(), 7);
    QCOMPARE(root.value(QStringLiteral("pointsPerLine")).toInt(), 5);
    const QJsonArray points = root.value(QStringLiteral("points")).toArray();
    QCOMPARE(points.size(), 35);
    // The third point on line A lies at 10 in, plus the 1.5 in offset, giving 11.5.
    QCOMPARE(points[2].toObject().value(QStringLiteral("depth")).toDouble(), 11.5);
    // 7 lines of 5 points make 35, and the last point sits on G, the seventh line.
    QCOMPARE(points[34].toObject().value(QStringLiteral("line")).toString(), QStringLiteral("G"));
    QCOMPARE(root.value(QStringLiteral("duct")).toObject().value(QStringLiteral("area")).toDouble(),
             800.0 / 144);

    const Run text = runCli({QStringLiteral("traverse-plan"), QStringLiteral("--round"), QStringLiteral("12"),
                             QStringLiteral("--unit"), QStringLiteral("in"), QStringLiteral("--lines"),
                             QStringLiteral("3")});
    QCOMPARE(text.status, 0);
    QVERIFY2(
        text.output.contains(QStringLiteral("Method: log-Tchebycheff, 3 diameters at 60 degrees x 8 points")),
        qPrintable(text.output));
    // Third diameter, point 8: 0.9790 x 12 in = 11.748, printed as 11.75.
    QVERIFY(text.output.contains(QRegularExpression(QStringLiteral("\nC +8 +0\\.9790 +11\\.75\n"))));

    const Run ports =
        runCli({QStringLiteral("traverse-plan"), QStringLiteral("--rect"), QStringLiteral("600x400")});
    QCOMPARE(ports.status, 0);
    // The positions are symmetric about the middle: 44.4 + 555.6 and 172.8 + 427.2 each give 600.
    QVERIFY2(ports.output.contains(QStringLiteral(
                 "Lines on the 600 mm side, at (from its edge): A 44.4 B 172.8 C 300.0 D 427.2 E "
                 "555.6\n")),
             qPrintable(ports.output));
}

// Each row pairs the arguments after traverse-plan with the first line expected on standard error.
void TestTraverseCli::planErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("9 points")
        << QStringList{"--rect", "600x400", "--points", "9"}
        << "quorvane-cli: log-Tchebycheff on a rectangular duct has no 9 points per line: "
           "it takes 5, 6 or 7";
    // No arguments at all must name both ways of giving a duct.
    QTest::newRow("no duct")
        << QStringList{}
        << "quorvane-cli: the duct is missing: --round D (inner diameter) or --rect WxH (inner "
           "width x height)";
    QTest::newRow("both") << QStringList{"--round", "300", "--rect", "3x4"}
                          << "quorvane-cli: give one duct: --round D or --rect WxH, not both";
    QTest::newRow("negative") << QStringList{"--round", "-300"}
                              << "quorvane-cli: --round: '-300' is not a diameter from 10 to 10000 mm (such "
                                 "as 300)";
    QTest::newRow("rect")
        << QStringList{"--rect", "600", "--unit", "in"}
        << "quorvane-cli: --rect: '600' is not a width x height of numbers from 0.4 to 400 in each (such as "
           "600x400)";
    // Sizes no duct has: an exponent or a slip of the decimal point.
    QTest::newRow("1e300") << QStringList{"--round", "1e300"}
                           << "quorvane-cli: --round: '1e300' is not a diameter from 10 to 10000 mm (such as "
                              "300)";
    QTest::newRow("1e-300") << QStringList{"--round", "1e-300"}
                            << "quorvane-cli: --round: '1e-300' is not a diameter from 10 to 10000 mm (such "
                               "as 300)";
    QTest::newRow("600 in")
        << QStringList{"--rect", "24x600", "--unit", "in"}
        << "quorvane-cli: --rect: '24x600' is not a width x height of numbers from 0.4 to "
           "400 in each (such as 600x400)";
    // The offset is echoed as a formatted number, 1e+300, not as it was typed.
    QTest::newRow("huge offset") << QStringList{"--round", "300", "--offset", "1e300"}
                                 << "quorvane-cli: the offset must be at most 1000 mm, not 1e+300";
    QTest::newRow("unit") << QStringList{"--round", "300", "--unit", "cm"}
                          << "quorvane-cli: --unit: 'cm' is not a unit; use mm or in";
    QTest::newRow("method") << QStringList{"--round", "300", "--method", "centroid"}
                            << "quorvane-cli: --method: 'centroid' is not a method; use log-tchebycheff or "
                               "equal-area";
    QTest::newRow("format") << QStringList{"--round", "300", "--format", "xml"}
                            << "quorvane-cli: --format: 'xml' is not a format; use text, csv or json";
}

// Every refusal exits with 1 and prints nothing on standard output.
void TestTraverseCli::planErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run run = runCli(QStringList{QStringLiteral("traverse-plan")} + arguments);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.output, QString());
    // Only the start is compared, with its newline, so further lines may follow the message.
    QVERIFY2(run.errors.startsWith(message + u'\n'), qPrintable(run.errors));
}

// Drives a whole traverse with no pauses, so every take reads from the simulator's stream while
// the probe never moves.
void TestTraverseCli::pipedTraverse()
{
    SimulatorProcess sim({QStringLiteral("--scenario"), QStringLiteral("traverse"), QStringLiteral("--rate"),
                          QStringLiteral("8"), QStringLiteral("--seed"), QStringLiteral("7")});
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("piped.csv"));
    QProcess process;
    process.start(cli, {QStringLiteral("traverse"), QStringLiteral("--port"), sim.devicePath(),
                        QStringLiteral("--round"), QStringLiteral("200"), QStringLiteral("--dwell"),
                        QStringLiteral("0.7"), QStringLiteral("--design"), QStringLiteral("400"),
                        QStringLiteral("-o"), file});
    // Every point at once, then the end of the input.
    process.write(QByteArray(12, '\n'));
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), QString());

    // The result against an independent computation from the printed points.
    const QMap<QString, double> means = printedMeans(output);
    QCOMPARE(means.size(), 12);
    double sum = 0;
    for (double mean : means)
        sum += mean;
    const double mean = sum / 12;
    // The printed means are rounded, so their average may differ from the tool's own mean by a few
    // thousandths; 0.006 allows for that.
    QVERIFY2(std::abs(printedNumber(output, QStringLiteral("Mean velocity")) - mean) < 0.006,
             qPrintable(output));
    // A 200 mm duct has a radius of 0.1 m, so its area is pi x 0.01, about 0.0314 m2.
    const double area = M_PI * 0.1 * 0.1;
    QVERIFY(std::abs(printedNumber(output, QStringLiteral("Area")) - area) < 0.00006);
    // Flow in m3/h is mean x area x 3600; at 5 m/s that is about 565.5, and 0.5 allows for the
    // rounding of the printed mean.
    QVERIFY(std::abs(printedNumber(output, QStringLiteral("Air flow")) - mean * area * 3600) < 0.5);
    QVERIFY(output.contains(QStringLiteral("Points: 12 of 12 (0 skipped, 0 not taken)")));
    QVERIFY(output.contains(QStringLiteral("Difference: ")));

    // The file holds the same points and the result.
    const TraverseFile::Loaded loaded = TraverseFile::load(file);
    QVERIFY2(loaded.traverse, qPrintable(loaded.error));
    QVERIFY(loaded.hasResults);
    QCOMPARE(loaded.traverse->countIn(PointRecord::State::Taken), 12);
    for (int i = 0; i < 12; ++i) {
        const PointRecord &record = loaded.traverse->record(i);
        const QString name =
            loaded.traverse->point(i).line + QString::number(loaded.traverse->point(i).number);
        // A printed mean rounded to two decimals is at most 0.005 from the stored velocity; 1e-9
        // absorbs floating-point error at that bound.
        QVERIFY(std::abs(record.velocity - means.value(name)) <= 0.005 + 1e-9);
        QVERIFY(record.samples >= 1);
    }
    // The --design value of 400 must reach the stored setup.
    QCOMPARE(loaded.traverse->setup().designFlow, 400.0);
}

// Moves the simulated probe between points, so each mean comes from a different place in the duct
// profile and the wall points must read slower than the middle ones.
void TestTraverseCli::profileLineByLine()
{
    SimulatorProcess sim({QStringLiteral("--scenario"), QStringLiteral("traverse"), QStringLiteral("--rate"),
                          QStringLiteral("8"), QStringLiteral("--seed"), QStringLiteral("11"),
                          QStringLiteral("--traverse-points"), QStringLiteral("6")});
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("profile.csv"));
    Traversing run({QStringLiteral("--port"), sim.devicePath(), QStringLiteral("--round"),
                    QStringLiteral("250"), QStringLiteral("--dwell"), QStringLiteral("0.7"),
                    QStringLiteral("-o"), file});
    QVERIFY2(run.waitFor(promptLine), qPrintable(run.report()));
    int taken = 0;
    // Twelve points take thirteen readings: the fourth point, A4, is taken twice.
    for (int point = 0; point < 12; ++point) {
        run.type(QByteArray());
        QVERIFY2(run.waitFor(takenLine, ++taken), qPrintable(run.output()));
        if (point == 3) {
            // Redo the last point (the probe has not moved), then skip nothing.
            run.type("r");
            QVERIFY2(run.waitFor(takenLine, ++taken), qPrintable(run.output()));
        }
        // The probe moves on to the next point; the simulator answers with its first frame.
        QVERIFY(sim.command(QStringLiteral("next")));
    }
    QVERIFY(run.waitForEnd());
    QCOMPARE(run.process.exitCode(), 0);
    const QString output = run.output();
    const QMap<QString, double> means = printedMeans(output);
    // A4 was printed twice but printedMeans keeps one entry for it, so the map still holds 12.
    QCOMPARE(means.size(), 12);
    // Slower at the walls: the first and last points of each diameter below its middle ones.
    for (const QString &line : {QStringLiteral("A"), QStringLiteral("B")}) {
        const double wall = std::max(means[line + u'1'], means[line + u'6']);
        // With 6 points per diameter, 3 and 4 are the two nearest the centre, and the slower of
        // them must still beat the faster wall point.
        const double middle = std::min(means[line + u'3'], means[line + u'4']);
        QVERIFY2(wall < middle, qPrintable(output));
    }
    QVERIFY(output.contains(QStringLiteral("Points: 12 of 12")));
    const TraverseFile::Loaded loaded = TraverseFile::load(file);
    QVERIFY(loaded.traverse);
    QCOMPARE(loaded.traverse->countIn(PointRecord::State::Taken), 12);
}

// Takes A1, skips A2 and takes A3 on a 5 x 5 rectangular plan of 25 points, then sends SIGINT,
// which must end the tool with a normal exit code of 0 and a report.
void TestTraverseCli::ctrlCKeepsWhatWasTaken()
{
    SimulatorProcess sim({QStringLiteral("--scenario"), QStringLiteral("traverse"), QStringLiteral("--rate"),
                          QStringLiteral("8")});
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("stopped.csv"));
    Traversing run({QStringLiteral("--port"), sim.devicePath(), QStringLiteral("--rect"),
                    QStringLiteral("600x400"), QStringLiteral("--dwell"), QStringLiteral("0.5"),
                    QStringLiteral("--design"), QStringLiteral("3000"), QStringLiteral("-o"), file});
    QVERIFY2(run.waitFor(promptLine), qPrintable(run.report()));
    run.type(QByteArray());
    QVERIFY(run.waitFor(takenLine, 1));
    run.type("s");
    run.type(QByteArray());
    // The skip prints no taken line, so the count moves from 1 to 2 only when A3 is done.
    QVERIFY(run.waitFor(takenLine, 2));
    ::kill(pid_t(run.process.processId()), SIGINT);
    QVERIFY(run.waitForEnd());
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
    // 25 points minus 2 taken and 1 skipped leaves 22 not taken.
    QVERIFY2(run.output().contains(QStringLiteral("Points: 2 of 25 (1 skipped, 22 not taken)")),
             qPrintable(run.output()));
    // 2 of 25 points: no verdict on the design flow.
    QVERIFY2(run.output().contains(QRegularExpression(
                 QStringLiteral("\n  Difference: [-+]\\d+\\.\\d %: incomplete: no result\n"))),
             qPrintable(run.output()));
    QVERIFY(!run.output().contains(QStringLiteral("PASS")) && !run.output().contains(QStringLiteral("FAIL")));
    // The file holds a result section even for a stopped run, with the incomplete verdict in place
    // of a pass or fail.
    QVERIFY(readAll(file).contains("\r\nresult,verdict,incomplete: no result,\r\n"));
    const TraverseFile::Loaded loaded = TraverseFile::load(file);
    QVERIFY(loaded.traverse);
    QVERIFY(loaded.hasResults);
    QCOMPARE(loaded.traverse->countIn(PointRecord::State::Taken), 2);
    // Index 1 is A2, the skipped point; nextPending is 3, so A4 comes next in a continued run.
    QCOMPARE(loaded.traverse->record(1).state, PointRecord::State::Skipped);
    QCOMPARE(loaded.traverse->nextPending(), 3);
}

// Kills the tool with SIGKILL partway through a take, then checks that the file keeps the three
// finished points and that rerunning the same command resumes from it.
void TestTraverseCli::killedKeepsEveryTakenPoint()
{
    SimulatorProcess sim({QStringLiteral("--scenario"), QStringLiteral("traverse"), QStringLiteral("--rate"),
                          QStringLiteral("8")});
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("killed.csv"));
    const QStringList arguments{
        QStringLiteral("--port"),  sim.devicePath(),      QStringLiteral("--round"), QStringLiteral("300"),
        QStringLiteral("--dwell"), QStringLiteral("0.5"), QStringLiteral("-o"),      file};
    QMap<QString, double> means;
    {
        Traversing run(arguments);
        QVERIFY2(run.waitFor(promptLine), qPrintable(run.report()));
        for (int point = 1; point <= 3; ++point) {
            run.type(QByteArray());
            QVERIFY(run.waitFor(takenLine, point));
        }
        // The fourth take is under way when the program dies.
        run.type(QByteArray());
        QVERIFY(run.waitFor(QRegularExpression(QStringLiteral("^Taking A4"))));
        run.process.kill();
        QVERIFY(run.waitForEnd());
        // The means are read while run still exists, since its text goes with it.
        means = printedMeans(run.output());
    }
    const TraverseFile::Loaded loaded = TraverseFile::load(file);
    QVERIFY2(loaded.traverse, qPrintable(loaded.error));
    // A killed run writes no result section, unlike a stopped one.
    QVERIFY(!loaded.hasResults);
    QCOMPARE(loaded.traverse->countIn(PointRecord::State::Taken), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(std::abs(loaded.traverse->record(i).velocity -
                         means.value(QStringLiteral("A%1").arg(i + 1))) < 0.0051);

    // The same command goes on with the file: the fourth point is next.
    Traversing again(arguments);
    QVERIFY2(again.waitFor(promptLine), qPrintable(again.report()));
    // A 300 mm duct has 16 points; the tool must report the three already done and prompt for A4.
    QVERIFY2(again.output().contains(QStringLiteral("Continuing: 3 of 16 points are done already.")),
             qPrintable(again.output()));
    QVERIFY(again.output().contains(QStringLiteral("Point A4 ")));
    again.type("q");
    QVERIFY(again.waitForEnd());
    QCOMPARE(again.process.exitCode(), 0);
}

// With the meter showing a flow unit the tool must refuse the take, keep the point pending and
// leave the whole run untaken.
void TestTraverseCli::flowUnitTakesNothing()
{
    SimulatorProcess sim({QStringLiteral("--scenario"), QStringLiteral("flow"), QStringLiteral("--rate"),
                          QStringLiteral("8")});
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("flow.csv"));
    Traversing run({QStringLiteral("--port"), sim.devicePath(), QStringLiteral("--round"),
                    QStringLiteral("300"), QStringLiteral("--dwell"), QStringLiteral("0.5"),
                    QStringLiteral("-o"), file});
    QVERIFY2(run.waitFor(promptLine), qPrintable(run.report()));
    run.type(QByteArray());
    QVERIFY(
        run.waitFor(QRegularExpression(QStringLiteral("^A1: not taken: The meter shows a flow \\(C[MF]M\\): "
                                                      "switch it to a velocity unit"))));
    run.type("q");
    QVERIFY(run.waitForEnd());
    // Pending points count as not taken in the summary, so all 16 appear there.
    QVERIFY(run.output().contains(QStringLiteral("Points: 0 of 16 (0 skipped, 16 not taken)")));
    const TraverseFile::Loaded loaded = TraverseFile::load(file);
    QVERIFY(loaded.traverse);
    QCOMPARE(loaded.traverse->countIn(PointRecord::State::Pending), 16);
}

// Checks two refusals of the output file: a file that is not a traverse must stay byte for byte as
// it was, and a port that fails to open must not create one.
void TestTraverseCli::refusesAFileThatIsNotATraverse()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("run.txt"));
    // One line shaped like a meter recording, which is not the traverse header the tool expects.
    const QByteArray recording = "09:05:07.0,    m/s,     45.00,     01.23,   25.3 C,\r\n";
    writeFile(file, recording);
    const Run run = runCli({QStringLiteral("traverse"), QStringLiteral("--port"), QStringLiteral("/dev/null"),
                            QStringLiteral("--round"), QStringLiteral("300"), QStringLiteral("-o"), file});
    // Status 3 marks a refused output file; the second case below shows a failed port gives 2
    // instead.
    QCOMPARE(run.status, 3);
    QVERIFY2(run.errors.contains(QStringLiteral("is not a traverse file: its first line must be")),
             qPrintable(run.errors));
    QCOMPARE(readAll(file), recording);

    // A port that cannot be opened leaves no traverse file behind.
    const QString fresh = folder.filePath(QStringLiteral("fresh.csv"));
    const Run noPort = runCli({QStringLiteral("traverse"), QStringLiteral("--port"),
                               folder.filePath(QStringLiteral("no-such-device")), QStringLiteral("--round"),
                               QStringLiteral("300"), QStringLiteral("-o"), fresh});
    QCOMPARE(noPort.status, 2);
    QVERIFY2(noPort.errors.startsWith(QStringLiteral("quorvane-cli: cannot open the port ")),
             qPrintable(noPort.errors));
    QVERIFY(!QFile::exists(fresh));
}

// Dwell errors end with status 1 and output files that cannot be read with 3.
void TestTraverseCli::traverseRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // The shortest dwell is 0.22 s, so both 0.1 and 0 are refused with the same wording.
    QTest::newRow("dwell under one reading")
        << QStringList{"--dwell", "0.1"} << 1
        << "quorvane-cli: --dwell: 0.1 s is shorter than one reading of the meter: the shortest dwell is "
           "0.22 s";
    QTest::newRow("dwell of 0") << QStringList{"--dwell", "0"} << 1
                                << "quorvane-cli: --dwell: 0 s is shorter than one reading of the meter: the "
                                   "shortest dwell is 0.22 s";
    QTest::newRow("dwell of an hour")
        << QStringList{"--dwell", "3600"} << 1
        << "quorvane-cli: --dwell: 3600 s is longer than the longest dwell, 600 s";
    QTest::newRow("a device")
        << QStringList{"-o", "/dev/zero"} << 3
        << "quorvane-cli: cannot read /dev/zero: Not a file of text lines (a device or a "
           "pipe); it is left as it is";
    // FIFO is a placeholder that traverseRefusals swaps for the path of the pipe it creates.
    QTest::newRow("a FIFO")
        << QStringList{"-o", "FIFO"} << 3
        << "quorvane-cli: cannot read FIFO: Not a file of text lines (a device or a pipe); "
           "it is left as it is";
}

// Refused before the port is opened or a byte of the output is read; a FIFO
// without a writer and /dev/zero end the command at once.
void TestTraverseCli::traverseRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("pipe.csv"));
    // The pipe is made for every row, even those that never name it, so the last check can always
    // run.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    arguments.replaceInStrings(QStringLiteral("FIFO"), fifo);
    // The message is rewritten the same way, since the tool prints the path it was given.
    message.replace(QStringLiteral("FIFO"), fifo);
    QStringList all{QStringLiteral("traverse"), QStringLiteral("--port"), QStringLiteral("/dev/null"),
                    QStringLiteral("--round"), QStringLiteral("300")};
    all += arguments;
    // Rows without -o get a file path that must still not exist afterwards, showing the refusal
    // came before anything was written.
    if (!arguments.contains(QStringLiteral("-o")))
        all << QStringLiteral("-o") << folder.filePath(QStringLiteral("never.csv"));
    const Run run = runCli(all);
    QCOMPARE(run.status, status);
    QVERIFY2(run.errors.startsWith(message), qPrintable(run.errors));
    QCOMPARE(run.output, QString());
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("never.csv"))));
    // The pipe must still be there and still not a regular file: the tool left it untouched.
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
}

// A GUI-less application still runs an event loop, which QTest::qWaitFor spins while Traversing
// polls the child's output.
QTEST_GUILESS_MAIN(TestTraverseCli)
#include "tst_traverse_cli.moc"
