#pragma once
// The state of recording and its rules, without windows: idle, named or
// recording, the named file, the File menu's states, the last recorded sample
// time, and the line written at the reception tick after each sample. The main
// window mirrors menus() onto its menu; the command-line recorder uses the same
// steps without one.

#include "readout/Globals.h"
#include "readout/ReadoutBoxes.h"
#include "recording/FileAppender.h"

namespace quorvane {

class RecordingSession {
public:
    // Idle: no file named. Named: a file is named and recording can start.
    // Recording: each sample is appended to the named file.
    enum class State { Idle, Named, Recording };

    // The enabled states of the File menu items that recording drives.
    struct Menus {
        bool fileName = false;
        bool fileStart = false;
        bool fileStop = false;
        bool pdata = false;
        bool operator==(const Menus &) const = default;
    };

    enum class Step { Nothing, Written, Failed };

    struct TickResult {
        Step step = Step::Nothing;
        QString fileName; // the file written or failed
        QString reason;   // the system's reason of a failure
        // A failure after which the file no longer exists (it was deleted or its
        // folder removed): the lines recorded before are gone with it, and a
        // message must not say they are kept.
        bool fileGone = false;
    };

    RecordingSession(Globals &globals, const ReadoutBoxes &boxes);

    State state() const { return m_state; }
    bool isRecording() const { return m_state == State::Recording; }
    // How the File menu items stand; they follow the state with the menu's own history.
    const Menus &menus() const { return m_menus; }
    // The path of the named file, empty while none is named.
    const QString &fileName() const { return m_fileName; }
    bool isNamed() const { return !m_fileName.isEmpty(); }
    // The Name item's caption: "&Name", or "&Name=" and the file while one is named.
    QString fileNameCaption() const;
    // The time of the last line written, or of the sample that stood when
    // recording started (never written).
    const QString &LastRecordedTime() const { return m_lastRecordedTime; }

    // An empty answer to the name question: no file is named any more.
    void clearName();
    // Whether the name stands for an existing file (the append question is asked).
    static bool fileExists(const QString &name);
    // Names the file, creating it empty when it does not exist. A file that
    // cannot be created or appended to is not named, and the menus stay as they were.
    AppendResult name(const QString &name);
    // Recording runs from now on; the caller makes the next sample tick take a sample.
    void start();
    // Recording ends and the name is cleared.
    void stop();

    // The recording part of each reception tick, after the frame reception: while
    // recording, writes the line of a sample not written yet. A line that cannot
    // be written ends recording (as stop() does) and is reported in the result.
    TickResult receptionTick();

private:
    Globals &m_globals;
    const ReadoutBoxes &m_boxes;
    State m_state = State::Idle;
    Menus m_menus;
    QString m_fileName;
    QString m_lastRecordedTime;
};

} // namespace quorvane
