#include "cli/Recorder.h"

#include "cli/NoDisplayFeed.h"
#include "meter/FrameReception.h"
#include "readout/Globals.h"
#include "readout/Readout.h"
#include "readout/ReadoutBoxes.h"
#include "recording/RecordingSession.h"

#include <QEventLoop>
#include <QTimer>

namespace quorvane {

Recorder::Recorder(const RecordOptions &options, SerialComm &comm, const Clock &clock, QIODevice &progress,
                   QObject *parent)
    : QObject(parent), m_options(options), m_comm(comm), m_clock(clock), m_progress(progress)
{
}

void Recorder::say(const QString &text)
{
    m_progress.write((text + u'\n').toLocal8Bit());
}

void Recorder::stop(int status)
{
    if (m_quit)
        m_quit(status);
}

int Recorder::run()
{
    const PortOpenResult opened = m_comm.open();
    if (!opened.ok) {
        say(QStringLiteral("quorvane-cli: cannot open the port %1: %2").arg(m_options.port, opened.reason));
        return 2;
    }
    // As after choosing a port in the window: one blank wakes the meter.
    m_comm.send(QByteArrayLiteral(" "));

    Globals globals;
    ReadoutBoxes boxes;
    NoDisplayFeed displays;
    Readout readout(globals, boxes, m_clock, displays);
    FrameReception reception(m_comm, globals.reading, boxes);
    RecordingSession session(globals, boxes);

    const AppendResult named = session.name(m_options.file);
    if (!named.ok) {
        m_comm.close();
        say(QStringLiteral("quorvane-cli: cannot write %1: %2").arg(m_options.file, named.reason));
        return 3;
    }
    readout.applySampleTime(QString::number(m_options.sampleSeconds));
    session.start();

    QEventLoop loop;
    m_quit = [&loop](int status) { loop.exit(status); };

    QTimer timer2;
    timer2.setInterval(220);
    connect(&timer2, &QTimer::timeout, this, [&] {
        reception.tick();
        const RecordingSession::TickResult result = session.receptionTick();
        if (result.step == RecordingSession::Step::Failed) {
            say(QStringLiteral("quorvane-cli: recording ended: cannot write %1: %2 (the %3 line(s) "
                               "written before are kept)")
                    .arg(result.fileName, result.reason)
                    .arg(m_lines));
            stop(3);
            return;
        }
        if (result.step != RecordingSession::Step::Written)
            return;
        ++m_lines;
        if (!m_options.quiet) {
            using B = ReadoutBoxes;
            say(QStringLiteral("%1  %2  %3 %4  %5")
                    .arg(m_lines)
                    .arg(session.LastRecordedTime(), boxes.text(B::Value), boxes.text(B::Unit),
                         boxes.text(B::TemperatureArea)));
        }
        if (m_options.samples > 0 && m_lines >= m_options.samples)
            stop(0);
    });

    // The sample tick first comes after two seconds, as in the window, so that
    // the first sample finds a reading (or "NO COM"); then just after each whole second.
    QTimer timer1;
    timer1.setInterval(2000);
    // A coarse timer may fire up to 5% early and stamp the second before.
    timer1.setTimerType(Qt::PreciseTimer);
    connect(&timer1, &QTimer::timeout, this, [&] { timer1.setInterval(readout.Timer1_Timer()); });

    timer2.start();
    timer1.start();
    const int status = loop.exec();
    m_quit = nullptr;
    timer1.stop();
    timer2.stop();
    m_comm.close();
    return status;
}

} // namespace quorvane
