/*
 * Records from the command line: run() opens the port, names the output file through a
 * LiveSession, starts it recording and then runs a local event loop until stop() is called. The
 * session's signals drive the run. Each recorded line raises the counter, may print a progress
 * line and can end the run once enough lines are written. A failed write ends it with FileFailed.
 * The started and ended hooks are called on either side of the loop.
 */
#include "cli/Recorder.h"

#include "common/OutputFile.h"
#include "session/LiveSession.h"

#include <QEventLoop>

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
    // m_quit is set only while run() is inside its loop, so a stop() before or after that does
    // nothing.
    if (m_quit)
        m_quit(status);
}

int Recorder::run()
{
    const PortOpenResult opened = m_comm.open();
    if (!opened.ok) {
        say(QStringLiteral("quorvane-cli: cannot open the port %1: %2").arg(m_options.port, opened.reason));
        return ConnectionFailed;
    }

    Globals globals;
    LiveSession session(globals, m_comm, m_clock, QString());
    const AppendResult named = session.nameRecording(m_options.file);
    if (!named.ok) {
        m_comm.close();
        say(QStringLiteral("quorvane-cli: cannot write %1: %2")
                .arg(OutputFile::shown(m_options.file), named.reason));
        return FileFailed;
    }
    session.readout().setSampleSeconds(m_options.sampleSeconds);
    session.startRecording();
    if (m_started)
        m_started(session);

    QEventLoop loop;
    // The loop's exit code becomes run()'s result; m_quit is cleared again after exec() so stop()
    // cannot reach a loop that no longer exists.
    m_quit = [&loop](int status) { loop.exit(status); };

    connect(
        &session, &LiveSession::recordingFailed, this,
        [&](const QString &file, const QString &reason, bool fileGone) {
            // .arg(file, reason) fills %1 and %2, then .arg(m_lines) fills %3.
            say(fileGone
                    ? QStringLiteral("quorvane-cli: recording ended: cannot write %1: %2 (the file or its "
                                     "folder was removed; the %3 line(s) written before went with it)")
                          .arg(OutputFile::shown(file), reason)
                          .arg(m_lines)
                    : QStringLiteral("quorvane-cli: recording ended: cannot write %1: %2 (the %3 line(s) "
                                     "written before are kept)")
                          .arg(OutputFile::shown(file), reason)
                          .arg(m_lines));
            stop(FileFailed);
        });
    connect(&session, &LiveSession::lineRecorded, this, [&](const QString &time) {
        ++m_lines;
        if (!m_options.quiet) {
            using B = ReadoutBoxes;
            const ReadoutBoxes &boxes = session.boxes();
            say(QStringLiteral("%1  %2  %3 %4  %5")
                    .arg(m_lines)
                    .arg(time, boxes.text(B::Value), boxes.text(B::Unit), boxes.text(B::TemperatureArea)));
        }
        // With samples 3, the third lineRecorded exits the loop with Done; samples 0 never stops
        // the run here.
        if (m_options.samples > 0 && m_lines >= m_options.samples)
            stop(Done);
    });

    // As after choosing a port in the window: one blank wakes the meter.
    session.SetLinkPolling(1);
    const int status = loop.exec();
    m_quit = nullptr;
    session.shutDown();
    if (m_ended)
        m_ended();
    return status;
}

} // namespace quorvane
