#pragma once
// The record command: receives frames as the main window does (same reception
// tick, frame finder, decoders, silence handling and sample tick) and appends
// one recording line per sample with the same writer, until the wanted number
// of lines is written, a termination signal arrives or a line cannot be written.

#include "cli/ExitStatus.h"
#include "common/Clock.h"
#include "meter/SerialComm.h"

#include <QIODevice>
#include <QObject>

#include <functional>

namespace quorvane {

class LiveSession;

struct RecordOptions {
    QString port;          // as typed: a device path, a name, or COM1..COM7
    int sampleSeconds = 1; // 1..32767
    int samples = 0;       // lines to write; 0 runs until stopped
    bool quiet = false;
    QString file;
};

class Recorder : public QObject {
    Q_OBJECT
public:
    // `comm` is set up for the device already; `progress` gets the progress lines
    // and the messages.
    Recorder(const RecordOptions &options, SerialComm &comm, const Clock &clock, QIODevice &progress,
             QObject *parent = nullptr);

    // Runs the command in its own event loop; gives the exit status.
    int run();

    // Ends the run after the current handler; the file holds only whole lines.
    void stop(int status);

    int linesWritten() const { return m_lines; }

    // Called with the session once it records, and once the run has ended (the
    // session stopped, its last line written), before run() returns.
    void setSessionHooks(std::function<void(LiveSession &)> started, std::function<void()> ended)
    {
        m_started = std::move(started);
        m_ended = std::move(ended);
    }

private:
    void say(const QString &text);

    RecordOptions m_options;
    SerialComm &m_comm;
    const Clock &m_clock;
    QIODevice &m_progress;
    int m_lines = 0;
    std::function<void(int)> m_quit;
    std::function<void(LiveSession &)> m_started;
    std::function<void()> m_ended;
};

} // namespace quorvane
