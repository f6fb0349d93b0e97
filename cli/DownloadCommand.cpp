/*
 * Carries a datalogger image, from the meter or from a file, into a log file. download checks the
 * output files first, then opens the port. It runs a LoggerDownload receiver inside a local event
 * loop until the receiver reports finished, keeps the raw bytes when asked, and turns the
 * receiver's outcome into an exit status. convertLog reads an image file and checks its first byte
 * and its size instead. Both end in writeLog, which converts the image to lines and writes them
 * into a device or pipe or appends them to a file, removing a file it created when the write
 * fails.
 */
#include "cli/DownloadCommand.h"

#include "common/FileName.h"
#include "common/OutputFile.h"
#include "logger/LogConverter.h"
#include "logger/LogFile.h"
#include "logger/LoggerDownload.h"
#include "recording/FileLines.h"

#include <QEventLoop>
#include <QFile>

#include <unistd.h>

namespace quorvane {

DownloadCommand::DownloadCommand(QIODevice &output, QIODevice &errors) : m_output(output), m_errors(errors)
{
}

void DownloadCommand::say(const QString &text)
{
    // Every message starts with the program's name, ends in a newline and is encoded in the local
    // 8-bit encoding.
    m_errors.write((QStringLiteral("quorvane-cli: ") + text + u'\n').toLocal8Bit());
}

// Returns true, after saying why, only when append is off and FileName::isFile accepts the name;
// the callers then return BadArguments.
bool DownloadCommand::refuseExisting(const QString &file, bool append)
{
    // A device or a pipe is written into, never in the way.
    if (append || !FileName::isFile(file))
        return false;
    say(QStringLiteral("%1 exists; give --append to add the records to it").arg(OutputFile::shown(file)));
    return true;
}

int DownloadCommand::writeLog(const QString &file, const QByteArray &image, const QString &startTime)
{
    // The conversion is done before the destination is looked at, so c.lines and c.records are
    // ready for every branch below.
    const LogConversion c = convertLoggerImage(image, startTime);
    if (FileName::exists(file) && !FileName::isFile(file)) {
        // A device or a pipe: written into with one open, so a pipe's reader
        // gets every line before its input ends.
        OutputFile out(file);
        // The chain stops at the first step that fails, and errorString then tells what went
        // wrong.
        if (!out.open() || !out.write(c.lines) || !out.commit()) {
            say(QStringLiteral("cannot write %1: %2").arg(OutputFile::shown(file), out.errorString()));
            return FileFailed;
        }
        return Done;
    }
    // A log that was not there before is not left behind, whole or in part.
    const bool existed = FileName::exists(file) || FileName::isSymLink(file);
    // existed is worked out before the append because the append can create the file; a symbolic
    // link counts as existing, so the branch below never unlinks a link.
    const LogWriteResult written = LogFile::append(file, c.lines);
    // Three failures are told apart: a new file that can still be reached is unlinked; a file that
    // vanished while being written cannot be cleaned up; an older file keeps the lines that did
    // get written.
    if (!written.ok && !existed && !written.fileGone) {
        ::unlink(FileName::encoded(file).constData());
        say(QStringLiteral("cannot write %1: %2 (no file is left behind)")
                .arg(OutputFile::shown(file), written.reason));
        return FileFailed;
    }
    if (!written.ok && written.fileGone) {
        say(QStringLiteral("cannot write %1: %2 (the file or its folder has been removed, and every "
                           "record written to it went with it)")
                .arg(OutputFile::shown(file), written.reason));
        return FileFailed;
    }
    if (!written.ok) {
        // With 40 records converted and 25 lines written before the failure, the message ends "(25
        // of the 40 records written, and kept)".
        say(QStringLiteral("cannot write %1: %2 (%3 of the %4 records written, and kept)")
                .arg(OutputFile::shown(file), written.reason)
                .arg(written.linesWritten)
                .arg(c.records));
        return FileFailed;
    }
    return Done;
}

int DownloadCommand::download(const DownloadOptions &options, SerialComm &comm)
{
    // The checks come in this order: an existing log, then --raw naming the same file, then
    // whether each file can be written, all before the port is opened.
    if (refuseExisting(options.file, options.append))
        return BadArguments;
    if (!options.raw.isEmpty() && OutputFile::sameFile(options.raw, options.file)) {
        say(QStringLiteral("--raw and the log file must be different files"));
        return BadArguments;
    }
    // Both files are checked before the user presses the meter's key.
    for (const QString &file : {options.file, options.raw}) {
        // A device or a pipe is opened when the bytes are there: opening a pipe
        // now would end its reader's input before anything is written.
        if (file.isEmpty() || (FileName::exists(file) && !FileName::isFile(file)))
            continue;
        // Checked now, so a destination that cannot be written is reported before anything has
        // been received.
        const AppendResult writable = LogFile::checkWritable(file);
        if (!writable.ok) {
            say(QStringLiteral("cannot write %1: %2").arg(OutputFile::shown(file), writable.reason));
            return FileFailed;
        }
    }
    // The port is opened only after every file check has passed, so a command line that is refused
    // never touches the device.
    const PortOpenResult opened = comm.open();
    if (!opened.ok) {
        say(QStringLiteral("cannot open the port %1: %2").arg(options.port, opened.reason));
        return ConnectionFailed;
    }

    // The stored timings are copied so that the wait from the options changes only this download;
    // the copy's maxBytes also goes into the TooMuchData message.
    DownloadTimings timings = m_timings;
    timings.startWaitMs = options.waitMs;
    LoggerDownload receiver(timings);
    QEventLoop loop;
    LoggerDownload::Result result;
    // Set once a progress line has been written, so that the closing newline is added only when a
    // carriage-return line needs ending.
    bool counting = false;
    QObject::connect(&receiver, &LoggerDownload::recordsArrived, &loop, [&](int records) {
        if (options.quiet)
            return;
        // The carriage return puts each count over the last one on a terminal, so "\r120 records"
        // is replaced by "\r240 records".
        m_errors.write(QStringLiteral("\r%1 records").arg(records).toLocal8Bit());
        counting = true;
    });
    // The lambdas capture locals by reference, which holds only because loop.exec() blocks until
    // finished has copied the result out and quit the loop.
    QObject::connect(&receiver, &LoggerDownload::finished, &loop, [&](const LoggerDownload::Result &r) {
        result = r;
        loop.quit();
    });
    // The wait is shown in seconds: 10000 ms is shown as 10, and 2500 ms as 2.5.
    if (!options.quiet)
        say(QStringLiteral("waiting %1 s for the datalogger image on %2: press the meter's D. LOAD key "
                           "(its RS-232 output off)")
                .arg(options.waitMs / 1000.0)
                .arg(options.port));
    receiver.start(comm);
    // Blocks here, delivering the receiver's events, until finished quits the loop; the port is
    // closed right after, whatever the outcome.
    loop.exec();
    comm.close();
    if (counting)
        m_errors.write("\n");

    if (!options.raw.isEmpty()) {
        // The image when one began, otherwise whatever did arrive, to look at.
        const QByteArray &kept = result.image.isEmpty() ? result.arrived : result.image;
        // The raw file is written before the outcome is judged, so a failed download still leaves
        // its bytes to look at; a failed raw write ends the command with FileFailed before any log
        // is written.
        OutputFile raw(options.raw);
        if (!raw.open() || !raw.write(kept) || !raw.commit()) {
            say(QStringLiteral("cannot write %1: %2").arg(OutputFile::shown(options.raw), raw.errorString()));
            return FileFailed;
        }
    }

    using O = LoggerDownload::Outcome;
    // Each failure case returns before writeLog is called, so a failed download creates no log
    // file; only PortLost with a complete header, and Received, reach writeLog.
    switch (result.outcome) {
    case O::PortNotOpen:
        say(QStringLiteral("the port %1 closed before the download").arg(options.port));
        return ConnectionFailed;
    case O::NoData:
        say(QStringLiteral("no data received: no image began within %1 s (was D. LOAD pressed?)")
                .arg(options.waitMs / 1000.0));
        return NoImage;
    case O::IncorrectLeadingByte:
        say(QStringLiteral("incorrect leading byte: %1 byte(s) arrived, none beginning an image with CR; "
                           "try again")
                .arg(result.arrived.size()));
        return NoImage;
    case O::TooShort:
        say(QStringLiteral("communication terminated abnormally: the image ended after %1 bytes, before "
                           "its %2-byte header was complete")
                .arg(result.image.size())
                .arg(LoggerLayout::HeaderBytes));
        return NoImage;
    case O::TooMuchData:
        say(QStringLiteral("more than %1 bytes arrived, more than the meter's memory holds: the meter is "
                           "still sending live readings. Switch its RS-232 output off (turn it off and on "
                           "again), then start the download and press D. LOAD again")
                .arg(timings.maxBytes));
        return NoImage;
    case O::LiveReadings:
        say(liveReadingsMessage());
        return NoImage;
    case O::PortLost:
        // With at least a whole header, the records that came before the port was lost are still
        // converted and written, and the command then ends with ConnectionFailed.
        if (result.image.size() < LoggerLayout::HeaderBytes) {
            say(QStringLiteral("the port %1 went away during the download, before an image's header had "
                               "arrived; check the meter's cable and try again")
                    .arg(options.port));
            return ConnectionFailed;
        }
        say(QStringLiteral("the port %1 went away during the download: the %2 records received before it "
                           "are written to %3; check the meter's cable and download again for the rest")
                .arg(options.port)
                .arg(result.records)
                .arg(OutputFile::shown(options.file)));
        // A failed write's status takes the place of ConnectionFailed; any result other than Done
        // (0) is returned as it is.
        if (const int written = writeLog(options.file, result.image, options.startTime); written != 0)
            return written;
        return ConnectionFailed;
    case O::Received:
        break;
    }
    // The count is written to the output before writeLog runs, so it appears even when the write
    // then fails.
    m_output.write(QStringLiteral("%1 records received\n").arg(result.records).toLocal8Bit());
    return writeLog(options.file, result.image, options.startTime);
}

int DownloadCommand::convertLog(const ConvertLogOptions &options)
{
    // The same refusals as download come first, then the checks on the input, then writability:
    // nothing is created until the image has passed.
    if (refuseExisting(options.file, options.append))
        return BadArguments;
    if (OutputFile::sameFile(options.image, options.file)) {
        say(QStringLiteral("%1 is the image itself; give another log file")
                .arg(OutputFile::shown(options.file)));
        return BadArguments;
    }
    // A FIFO would hold the open until a writer came: refused, as every reader does.
    if (FileLines::namesNonRegularFile(options.image)) {
        say(QStringLiteral("cannot read %1: not a file (a device, a FIFO or a socket)")
                .arg(OutputFile::shown(options.image)));
        return FileFailed;
    }
    QFile file;
    // openToRead gives its reason through the out parameter, which lives only inside this if.
    if (QString reason; !FileName::openToRead(file, options.image, reason)) {
        say(QStringLiteral("cannot read %1: %2").arg(OutputFile::shown(options.image), reason));
        return FileFailed;
    }
    // Anything larger is no image; reading stops just past that.
    const QByteArray image = file.read(LoggerLayout::LargestImageBytes + 1);
    // read returns whatever it got, so only error() tells a failed read from a short file.
    if (file.error() != QFileDevice::NoError) {
        say(QStringLiteral("cannot read %1: %2").arg(OutputFile::shown(options.image), file.errorString()));
        return FileFailed;
    }
    // The checks run in order and the first that applies is reported: empty, wrong first byte,
    // header cut short, too long. Reading LargestImageBytes + 1 bytes is what lets the last check
    // see an image that is too large.
    QString problem;
    if (image.isEmpty())
        problem = QStringLiteral("it is empty");
    else if (image.front() != LoggerLayout::LeadingByte)
        problem = QStringLiteral("it does not begin with CR");
    else if (image.size() < LoggerLayout::HeaderBytes)
        problem = QStringLiteral("it ends after %1 bytes, before its %2-byte header is complete")
                      .arg(image.size())
                      .arg(LoggerLayout::HeaderBytes);
    else if (image.size() > LoggerLayout::LargestImageBytes)
        problem = QStringLiteral("it is longer than the meter's memory (%1 bytes)")
                      .arg(LoggerLayout::LargestImageBytes);
    if (!problem.isEmpty()) {
        say(QStringLiteral("%1 is not a datalogger image: %2")
                .arg(OutputFile::shown(options.image), problem));
        return NoImage;
    }
    // A device or pipe that already exists is written in place and skips the writability check, as
    // it does in download.
    const bool inPlace = FileName::exists(options.file) && !FileName::isFile(options.file);
    const AppendResult writable = inPlace ? AppendResult{} : LogFile::checkWritable(options.file);
    if (!writable.ok) {
        say(QStringLiteral("cannot write %1: %2").arg(OutputFile::shown(options.file), writable.reason));
        return FileFailed;
    }
    const int status = writeLog(options.file, image, options.startTime);
    // The count is shown only on Done, worked out from the image's size by
    // LoggerLayout::recordCount.
    if (status == 0)
        m_output.write(QStringLiteral("%1 records converted\n")
                           .arg(LoggerLayout::recordCount(image.size()))
                           .toLocal8Bit());
    return status;
}

} // namespace quorvane
