/*
 * Drives the simulated meter: each frame-timer tick takes one display from the Scenario and writes
 * it to the MeterLine, while console lines become SimulatorCommands carried out by run(). A pause,
 * a dump in progress or an active split timer each hold frames back; a dump lasts until the line
 * drains and DumpQuietMs of silence pass.
 */
#include "sim/MeterSimulator.h"

#include "sim/FrameEncoder.h"

#include <cmath>

namespace quorvane::sim {

MeterSimulator::MeterSimulator(const SimulatorOptions &options, MeterLine &line, QObject *parent)
    : QObject(parent), m_options(options), m_line(line), m_scenario(options.scenario, options.seed),
      m_noise(options.seed ^ 0x6E6F6973u)
{
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    // Frames per second become a period: a rate of 4 gives 250 ms; rates above 2000 round to 0 ms
    // and are raised to 1.
    m_frameTimer.setInterval(std::max(1, int(std::lround(1000.0 / options.rate))));
    connect(&m_frameTimer, &QTimer::timeout, this, &MeterSimulator::sendFrame);

    m_splitTimer.setSingleShot(true);
    m_splitTimer.setInterval(SplitGapMs);
    connect(&m_splitTimer, &QTimer::timeout, this, &MeterSimulator::finishSplit);

    m_dumpQuietTimer.setSingleShot(true);
    m_dumpQuietTimer.setInterval(DumpQuietMs);
    connect(&m_dumpQuietTimer, &QTimer::timeout, this, &MeterSimulator::endDump);

    m_scenario.traverseProfile().pointsPerLine = options.traversePoints;
    m_pointTimer.setInterval(std::max(1, int(std::lround(options.pointSeconds * 1000))));
    // A timed point moves on exactly as a typed next command would, answer included.
    connect(&m_pointTimer, &QTimer::timeout, this, [this] { execute(QStringLiteral("next")); });

    // The quiet period after a dump counts only from the moment the line has taken the whole
    // image.
    connect(&m_line, &MeterLine::drained, this, [this] {
        if (m_waitingForDrain) {
            m_waitingForDrain = false;
            m_dumpQuietTimer.start();
        }
    });
    connect(&m_line, &MeterLine::note, this, &MeterSimulator::report);
    connect(&m_line, &MeterLine::received, this, [this](const QByteArray &bytes) {
        emit report(QStringLiteral("line: the program sent %1 byte(s): %2")
                        .arg(bytes.size())
                        .arg(QString::fromLatin1(bytes.toHex(' '))));
    });
}

void MeterSimulator::start()
{
    m_frameTimer.start();
    if (m_options.scenario == Scenario::Kind::Traverse && m_options.pointSeconds > 0)
        m_pointTimer.start();
}

// Builds a fresh Scenario from the seed, so the same options give the same bytes whatever frames
// were sent before.
QByteArray MeterSimulator::dumpBytes(const SimulatorOptions &options)
{
    return encodeLoggerImage(
        Scenario::loggerImage(options.scenario, options.seed, options.intervalSeconds, options.records));
}

void MeterSimulator::execute(const QString &line)
{
    run(SimulatorCommand::parse(line));
}

void MeterSimulator::run(const SimulatorCommand &command)
{
    switch (command.kind) {
    case SimulatorCommand::Kind::None:
        return;
    case SimulatorCommand::Kind::Invalid:
        emit report(QStringLiteral("error: ") + command.error);
        return;
    case SimulatorCommand::Kind::Help:
        emit report(QStringLiteral("help: commands: ") + SimulatorCommand::list());
        return;
    case SimulatorCommand::Kind::Pause:
        m_paused = true;
        emit report(QStringLiteral("pause: the meter is silent until resume"));
        return;
    case SimulatorCommand::Kind::Resume:
        m_paused = false;
        // Resume clears only the pause; during a dump frames stay held until endDump().
        emit report(m_dumping ? QStringLiteral("resume: frames go on once the dump is over")
                              : QStringLiteral("resume: frames at %1 per second").arg(m_options.rate));
        return;
    case SimulatorCommand::Kind::Garbage: {
        // Garbage goes through send(), so it queues behind earlier bytes instead of being dropped
        // like a live frame.
        QByteArray bytes(command.count, '\0');
        std::uniform_int_distribution<int> byte(0, 255);
        for (char &b : bytes)
            b = char(byte(m_noise));
        sendNoticed(bytes, QStringLiteral("garbage: %1 random byte(s) sent").arg(command.count));
        return;
    }
    case SimulatorCommand::Kind::Split:
        m_splitNext = true;
        emit report(QStringLiteral("split: the next frame goes in two writes %1 ms apart").arg(SplitGapMs));
        return;
    case SimulatorCommand::Kind::Dump:
        dump();
        return;
    case SimulatorCommand::Kind::Next:
        if (m_options.scenario != Scenario::Kind::Traverse) {
            emit report(QStringLiteral("next: only the traverse scenario has points to move to"));
            return;
        }
        // Said once the meter shows the new point: with its first frame on the
        // line, or at once while no frames go out. A point left before any
        // frame showed it is said as the probe moves on.
        if (!m_pointAnswer.isEmpty())
            emit report(std::exchange(m_pointAnswer, QString()));
        m_pointAnswer = QStringLiteral("next: the probe is at ") + m_scenario.nextTraversePoint();
        // No frame will carry the answer now, so it is given at once.
        if (m_paused || m_dumping)
            emit report(std::exchange(m_pointAnswer, QString()));
        return;
    case SimulatorCommand::Kind::Quit:
        emit report(QStringLiteral("quit: stopping"));
        emit quitRequested();
        return;
    }
}

void MeterSimulator::sendNoticed(const QByteArray &bytes, const QString &what)
{
    if (m_line.send(bytes))
        emit report(what);
    else
        emit report(QStringLiteral("error: the line is backed up (%1 bytes wait for a reader); nothing sent")
                        .arg(m_line.pending()));
}

void MeterSimulator::sendFrame()
{
    // A held-back tick does not advance the scenario.
    if (m_paused || m_dumping || m_splitTimer.isActive())
        return;
    const QByteArray frame = frameBytes(m_scenario.next());
    if (m_splitNext) {
        m_splitNext = false;
        // The cut lies between 1 and size - 1, so both writes carry bytes: for a 15-byte frame a
        // cut at 6 sends 6 + 9.
        const int cut = std::uniform_int_distribution<int>(1, int(frame.size()) - 1)(m_noise);
        m_splitRest = frame.mid(cut);
        // Both halves use send(), not sendFrame(), so the second half cannot be dropped once the
        // first went out.
        m_line.send(frame.left(cut));
        m_splitTimer.start();
        return;
    }
    // A frame nobody takes is lost, as on the real line; say so only when that starts and ends.
    const bool sent = m_line.sendFrame(frame);
    if (!m_pointAnswer.isEmpty())
        emit report(std::exchange(m_pointAnswer, QString()));
    // sent equal to m_dropping means the state just changed: a drop while frames went through, or
    // a send while they were dropped.
    if (sent == m_dropping) {
        m_dropping = !sent;
        emit report(m_dropping ? QStringLiteral("line: nobody reads; frames are dropped")
                               : QStringLiteral("line: frames go through again"));
    }
}

void MeterSimulator::finishSplit()
{
    // Stopping the timer lets dump() call this early without a second delivery later.
    m_splitTimer.stop();
    // The first write's length follows from what remains: 9 bytes left means the frame went as 6 +
    // 9.
    const int first = int(MeterFrame::WireSize - m_splitRest.size());
    m_line.send(std::exchange(m_splitRest, QByteArray()));
    emit report(
        QStringLiteral("split: frame sent as %1 + %2 bytes").arg(first).arg(MeterFrame::WireSize - first));
}

void MeterSimulator::dump()
{
    // A frame half sent must end before the image begins.
    if (m_splitTimer.isActive())
        finishSplit();
    const QByteArray image = dumpBytes(m_options);
    if (!m_line.send(image)) {
        emit report(QStringLiteral("error: the line is backed up (%1 bytes wait for a reader); no dump")
                        .arg(m_line.pending()));
        return;
    }
    // Set only after the image was accepted, so a refused dump leaves frames flowing.
    m_dumping = true;
    m_dumpQuietTimer.stop();
    emit report(
        QStringLiteral("dump: logger image of %1 records (%2 bytes) sent; frames wait until %3 s after it")
            .arg(m_options.records)
            .arg(image.size())
            .arg(DumpQuietMs / 1000));
    // send() may already have emptied the queue and emitted drained() before m_waitingForDrain
    // could be set, so that case starts the timer here.
    if (m_line.pending() == 0)
        m_dumpQuietTimer.start();
    else
        m_waitingForDrain = true;
}

void MeterSimulator::endDump()
{
    m_dumping = false;
    emit report(m_paused ? QStringLiteral("dump: over; the meter stays paused until resume")
                         : QStringLiteral("dump: over; frames go on"));
}

} // namespace quorvane::sim
