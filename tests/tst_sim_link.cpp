// The simulator's line, end to end: the real quorvane-meter-sim on a real
// pseudo-terminal, read through the program's own serial port class. What
// arrives is exactly what the encoders make, command by command.

#include "meter/QtSerialComm.h"
#include "sim/FrameEncoder.h"
#include "sim/MeterSimulator.h"
#include "sim/Scenario.h"
#include "sim/SimulatorOptions.h"
#include "support/SimulatorProcess.h"

#include <QRegularExpression>
#include <QtTest>

#include <functional>

using namespace quorvane;
using namespace quorvane::sim;

namespace {

// The device read as the program reads it, every chunk numbered by the read that took it.
class Capture {
public:
    explicit Capture(const QString &device) : m_comm([device] { return PortNames({}, {device}); })
    {
        m_comm.setPortNumber(1);
    }
    bool open() { return m_comm.open().ok; }

    struct Chunk {
        int read;      // the read that took it, counting from 0
        qsizetype end; // offset just past the chunk in all()
    };

    // Reads until `done` holds or the time is up; tells whether it held.
    bool pumpUntil(const std::function<bool()> &done, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            const QByteArray bytes = m_comm.takeAll();
            if (!bytes.isEmpty()) {
                m_all += bytes;
                m_chunks.append({m_reads, m_all.size()});
            }
            ++m_reads;
            if (done())
                return true;
            if (deadline.hasExpired())
                return false;
            QTest::qWait(2);
        }
    }
    void forget()
    {
        m_comm.takeAll();
        m_all.clear();
        m_chunks.clear();
    }

    const QByteArray &all() const { return m_all; }
    const QList<Chunk> &chunks() const { return m_chunks; }
    // The read that took the byte at `offset`.
    int arrival(qsizetype offset) const
    {
        for (const Chunk &c : m_chunks)
            if (offset < c.end)
                return c.read;
        return -1;
    }

private:
    QtSerialComm m_comm;
    int m_reads = 0;
    QByteArray m_all;
    QList<Chunk> m_chunks;
};

// The stream cut into the scenario's frames, in the order the scenario makes
// them, and the bytes that are not such frames.
struct Stream {
    int firstFrame = -1; // index in the scenario of the first whole frame
    int frames = 0;      // whole frames in order
    qsizetype lead = 0;  // bytes before the first whole frame
    QByteArray other;    // bytes that are not the next expected frame
    QList<qsizetype> otherAt;
    bool partialTail = false;
    QList<qsizetype> frameStarts;
};

// The frames a scenario sends, in order.
class Frames {
public:
    Frames(Scenario::Kind kind, quint32 seed, int count = 3000)
    {
        Scenario scenario(kind, seed);
        for (int i = 0; i < count; ++i) {
            m_frames << frameBytes(scenario.next());
            m_index.insert(m_frames.last(), i);
        }
    }

    Stream cut(const QByteArray &bytes) const
    {
        Stream s;
        qsizetype pos = 0;
        for (; pos < qMin<qsizetype>(bytes.size(), 64); ++pos) {
            // A reading can repeat: start where the most frames that follow match.
            int longest = 0;
            for (int candidate : m_index.values(bytes.mid(pos, 15))) {
                int run = 0;
                while (candidate + run < m_frames.size() &&
                       bytes.mid(pos + qsizetype(run) * 15, 15) == m_frames[candidate + run])
                    ++run;
                if (run > longest) {
                    longest = run;
                    s.firstFrame = candidate;
                }
            }
            if (s.firstFrame >= 0)
                break;
        }
        if (s.firstFrame < 0)
            return s;
        s.lead = pos;
        int k = s.firstFrame;
        while (pos < bytes.size() && k < m_frames.size()) {
            if (bytes.mid(pos, 15) == m_frames[k]) {
                s.frameStarts << pos;
                pos += 15;
                ++k;
                ++s.frames;
            } else if (bytes.size() - pos < 15 && m_frames[k].startsWith(bytes.mid(pos))) {
                s.partialTail = true;
                break;
            } else {
                s.other += bytes[pos];
                s.otherAt << pos;
                ++pos;
            }
        }
        return s;
    }

private:
    QList<QByteArray> m_frames;
    QMultiHash<QByteArray, int> m_index;
};

QByteArray dumpFor(const QStringList &arguments)
{
    const SimulatorOptions::Parsed parsed =
        SimulatorOptions::parse(QStringList{QStringLiteral("sim")} + arguments);
    return parsed.error.isEmpty() ? MeterSimulator::dumpBytes(parsed.options) : QByteArray();
}

} // namespace

class SimLinkTest : public QObject {
    Q_OBJECT

private slots:
    void streamIsTheEncodedFrames();
    void garbageInsertsExactlyTheBytesAsked();
    void splitSendsOneFrameInTwoWrites();
    void dumpArrivesByteForByte_data();
    void dumpArrivesByteForByte();
    void dumpHoldsTheFrameStream();
    void lineNobodyReadsNeverBlocks();
};

void SimLinkTest::streamIsTheEncodedFrames()
{
    SimulatorProcess sim({"--scenario", "mixed", "--seed", "11", "--rate", "20"});
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    Capture capture(sim.devicePath());
    QVERIFY(capture.open());
    const Frames frames(Scenario::Kind::Mixed, 11);
    QVERIFY(capture.pumpUntil([&] { return frames.cut(capture.all()).frames >= 15; }, 8000));

    const Stream s = frames.cut(capture.all());
    QCOMPARE(s.lead, 0);
    QCOMPARE(s.other.toHex(' '), QByteArray());
    // Sent whole: every chunk ends on a frame boundary.
    for (const Capture::Chunk &chunk : capture.chunks())
        QVERIFY(chunk.end % 15 == 0);
}

void SimLinkTest::garbageInsertsExactlyTheBytesAsked()
{
    SimulatorProcess sim({"--seed", "12", "--rate", "10"});
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    Capture capture(sim.devicePath());
    QVERIFY(capture.open());
    const Frames frames(Scenario::Kind::Velocity, 12);
    QVERIFY(capture.pumpUntil([&] { return frames.cut(capture.all()).frames >= 2; }, 5000));
    const qsizetype from = sim.reportCount();
    QVERIFY(sim.command(QStringLiteral("garbage 37")));
    QVERIFY(!sim.waitForReport(QStringLiteral("garbage: 37 random byte(s) sent"), from, 0).isEmpty());
    QVERIFY(capture.pumpUntil(
        [&] {
            const Stream s = frames.cut(capture.all());
            return !s.otherAt.isEmpty() && s.frameStarts.last() > s.otherAt.last();
        },
        5000));

    const Stream s = frames.cut(capture.all());
    QCOMPARE(s.other.size(), 37);
    // All in one place, between two whole frames.
    QCOMPARE(s.otherAt.last() - s.otherAt.first(), 36);
    QVERIFY(s.frameStarts.contains(s.otherAt.first() - 15));
    QVERIFY(s.frameStarts.contains(s.otherAt.last() + 1));
}

void SimLinkTest::splitSendsOneFrameInTwoWrites()
{
    SimulatorProcess sim({"--seed", "13", "--rate", "4"});
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    Capture capture(sim.devicePath());
    QVERIFY(capture.open());
    const Frames frames(Scenario::Kind::Velocity, 13);
    QVERIFY(capture.pumpUntil([&] { return frames.cut(capture.all()).frames >= 1; }, 5000));
    const qsizetype from = sim.reportCount();
    QVERIFY(sim.command(QStringLiteral("split")));
    QString done;
    QVERIFY(capture.pumpUntil(
        [&] {
            done = sim.waitForReport(QStringLiteral("split: frame sent as"), from, 0);
            return !done.isEmpty();
        },
        3000));
    const int framesAtSplit = frames.cut(capture.all()).frames;
    QVERIFY(capture.pumpUntil([&] { return frames.cut(capture.all()).frames >= framesAtSplit + 2; }, 5000));
    const QRegularExpressionMatch parts =
        QRegularExpression(QStringLiteral("(\\d+) \\+ (\\d+) bytes")).match(done);
    QVERIFY2(parts.hasMatch(), qPrintable(done));
    const int first = parts.captured(1).toInt();
    QCOMPARE(first + parts.captured(2).toInt(), 15);

    // The bytes are the same frames as ever; one of them came in two parts, read
    // apart: the second was not yet there when the first was taken. Every other
    // frame is written whole and comes in one read.
    const Stream s = frames.cut(capture.all());
    QCOMPARE(s.other.toHex(' '), QByteArray());
    int splitFrames = 0;
    for (qsizetype start : s.frameStarts) {
        const int begun = capture.arrival(start), ended = capture.arrival(start + 14);
        if (begun != ended) {
            ++splitFrames;
            QCOMPARE(capture.arrival(start + first - 1), begun);
            QCOMPARE(capture.arrival(start + first), ended);
        }
    }
    QCOMPARE(splitFrames, 1);
}

void SimLinkTest::dumpArrivesByteForByte_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("defaults: 100 records, 5 s") << QStringList{"--seed", "21"};
    QTest::newRow("empty memory") << QStringList{"--seed", "22", "--records", "0", "--scenario", "battery"};
    QTest::newRow("3000 records of every kind, 255 s")
        << QStringList{"--seed", "23", "--records", "3000", "--interval", "255", "--scenario", "mixed"};
}

void SimLinkTest::dumpArrivesByteForByte()
{
    QFETCH(QStringList, arguments);
    const QByteArray expected = dumpFor(arguments);
    QVERIFY(expected.size() >= 769);

    SimulatorProcess sim(arguments);
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    Capture capture(sim.devicePath());
    QVERIFY(capture.open());
    // As the user does before a download: the meter's output off, then the key.
    QVERIFY(sim.command(QStringLiteral("pause")));
    capture.forget();
    const qsizetype from = sim.reportCount();
    QVERIFY(sim.command(QStringLiteral("dump")));
    const QString dumped = sim.waitForReport(QStringLiteral("dump: logger image of"), from, 0);
    QVERIFY2(dumped.contains(QStringLiteral("(%1 bytes)").arg(expected.size())), qPrintable(dumped));
    // Until the simulator says the dump is over (its quiet time after the image
    // has passed; the meter stays paused), the image and nothing after it.
    QVERIFY(capture.pumpUntil(
        [&] {
            return !sim.waitForReport(QStringLiteral("dump: over; the meter stays paused"), from, 0)
                        .isEmpty();
        },
        20000));
    QVERIFY(capture.pumpUntil([&] { return capture.all().size() >= expected.size(); }, 10000));
    QVERIFY(capture.all().endsWith(expected));
    // Before it at most the frame that was on its way when the meter paused.
    QVERIFY2(capture.all().size() - expected.size() <= 15,
             qPrintable(QString::number(capture.all().size() - expected.size())));
}

void SimLinkTest::dumpHoldsTheFrameStream()
{
    const QStringList arguments = {"--seed", "24", "--rate", "10", "--records", "50"};
    const QByteArray image = dumpFor(arguments);
    SimulatorProcess sim(arguments);
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    Capture capture(sim.devicePath());
    QVERIFY(capture.open());
    const Frames frames(Scenario::Kind::Velocity, 24);
    QVERIFY(capture.pumpUntil([&] { return frames.cut(capture.all()).frames >= 3; }, 5000));
    const qsizetype from = sim.reportCount();
    QVERIFY(sim.command(QStringLiteral("dump")));
    // Whether the simulator has said so by now: its console fetched at once,
    // not when the event loop gets to it.
    const auto saidByNow = [&](const QString &prefix) {
        sim.process().setReadChannel(QProcess::StandardError);
        sim.process().waitForReadyRead(0);
        sim.process().setReadChannel(QProcess::StandardOutput);
        return !sim.waitForReport(prefix, from, 0).isEmpty();
    };
    // Bytes taken before the simulator has said the dump is over were sent
    // before it said so.
    qsizetype takenBeforeOver = 0;
    QVERIFY(capture.pumpUntil(
        [&] {
            if (!saidByNow(QStringLiteral("dump: over; frames go on"))) {
                takenBeforeOver = capture.all().size();
                return false;
            }
            const qsizetype at = capture.all().indexOf(image);
            return at >= 0 && frames.cut(capture.all().mid(at + image.size())).frames >= 2;
        },
        20000));

    // Frames, the whole image untouched, silence, frames again.
    const qsizetype at = capture.all().indexOf(image);
    const Stream before = frames.cut(capture.all().left(at));
    QVERIFY(before.frames >= 3);
    QCOMPARE(before.other.size(), 0);
    QVERIFY(!before.partialTail);
    const Stream resumed = frames.cut(capture.all().mid(at + image.size()));
    QCOMPARE(resumed.lead, 0);
    QCOMPARE(resumed.firstFrame,
             before.firstFrame + before.frames); // no frame lost or made meanwhile
    QVERIFY(resumed.frames >= 2);
    // The silence lasted until the simulator's quiet time after the image was over.
    QVERIFY2(takenBeforeOver <= at + image.size(),
             qPrintable(QString::number(takenBeforeOver - at - image.size())));
}

void SimLinkTest::lineNobodyReadsNeverBlocks()
{
    SimulatorProcess sim({"--seed", "25", "--rate", "200"});
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    // Nobody has the device open: a megabyte of noise fills the terminal and the
    // simulator's queue; frames are dropped meanwhile, commands still answered.
    QVERIFY(sim.command(QStringLiteral("garbage 1048576"), QString(), 2000));
    QVERIFY(!sim.waitForReport(QStringLiteral("line: nobody reads; frames are dropped"), 0, 3000).isEmpty());
    QVERIFY(sim.command(QStringLiteral("pause"), QString(), 1000));
    QVERIFY(sim.command(QStringLiteral("help"), QString(), 1000));

    // A reader comes: the noise drains, and frames flow again after resume.
    Capture capture(sim.devicePath());
    QVERIFY(capture.open());
    const qsizetype from = sim.reportCount();
    QVERIFY(sim.command(QStringLiteral("resume")));
    QVERIFY(capture.pumpUntil(
        [&] {
            return !sim.waitForReport(QStringLiteral("line: frames go through again"), from, 0).isEmpty();
        },
        10000));
    capture.forget();
    const Frames frames(Scenario::Kind::Velocity, 25, 20000);
    QVERIFY(capture.pumpUntil([&] { return frames.cut(capture.all()).frames >= 20; }, 10000));
    const Stream s = frames.cut(capture.all());
    QCOMPARE(s.other.size(), 0);
}

QTEST_GUILESS_MAIN(SimLinkTest)
#include "tst_sim_link.moc"
