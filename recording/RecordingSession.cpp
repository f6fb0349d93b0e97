#include "recording/RecordingSession.h"

#include "common/FileName.h"
#include "recording/RecordingFile.h"

namespace quorvane {

RecordingSession::RecordingSession(Globals &globals, const ReadoutBoxes &boxes)
    : m_globals(globals), m_boxes(boxes)
{
}

QString RecordingSession::fileNameCaption() const
{
    return isNamed() ? QStringLiteral("&Name=") + m_fileName : QStringLiteral("&Name");
}

void RecordingSession::clearName()
{
    m_fileName.clear();
    m_state = State::Idle;
    m_menus.fileStart = false;
    m_menus.fileStop = false;
}

bool RecordingSession::fileExists(const QString &name)
{
    // A folder of that name is no file to append to; naming it fails below.
    return FileName::exists(name) && !FileName::isDir(name);
}

AppendResult RecordingSession::name(const QString &name)
{
    AppendResult ready = FileAppender::prepare(name);
    if (!ready.ok)
        return ready;
    m_fileName = name;
    if (m_state == State::Idle)
        m_state = State::Named;
    m_menus.fileStart = true;
    m_menus.pdata = true;
    return ready;
}

void RecordingSession::start()
{
    // The sample standing at the start was taken before it, perhaps long before
    // (polling may have been stopped since): a recording begins with the first
    // sample after its start, which the start asks for at the next tick.
    m_lastRecordedTime = m_boxes.text(ReadoutBoxes::Time);
    m_state = State::Recording;
    m_menus.fileStop = true;
    m_menus.fileStart = false;
    m_menus.fileName = false;
}

void RecordingSession::stop()
{
    m_state = State::Idle;
    m_menus.fileStop = false;
    m_fileName.clear();
    m_menus.fileName = true;
    m_menus.pdata = false;
}

RecordingSession::TickResult RecordingSession::receptionTick()
{
    if (!isNamed()) {
        m_menus.fileName = true;
        return {};
    }
    const QString &time = m_boxes.text(ReadoutBoxes::Time);
    if (m_state != State::Recording || time == m_lastRecordedTime)
        return {};

    const QString file = m_fileName;
    const AppendResult written = FileAppender::appendLine(
        file, RecordingFile::line(RecordingFile::fromBoxes(m_boxes, m_globals.reading)));
    if (!written.ok) {
        stop();
        return {Step::Failed, file, written.reason, !FileName::exists(file)};
    }
    m_lastRecordedTime = time;
    return {Step::Written, file, QString()};
}

} // namespace quorvane
