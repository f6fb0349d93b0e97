#include "cli/DownloadCommand.h"

#include "logger/LogConverter.h"
#include "logger/LogFile.h"
#include "logger/LoggerDownload.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quorvane {

DownloadCommand::DownloadCommand(QIODevice &output, QIODevice &errors) : m_output(output), m_errors(errors)
{
}

void DownloadCommand::say(const QString &text)
{
    m_errors.write((QStringLiteral("quorvane-cli: ") + text + u'\n').toLocal8Bit());
}

bool DownloadCommand::refuseExisting(const QString &file, bool append)
{
    if (append || !QFileInfo::exists(file))
        return false;
    say(QStringLiteral("%1 exists; give --append to add the records to it").arg(file));
    return true;
}

int DownloadCommand::writeLog(const QString &file, const QByteArray &image, const QString &startTime)
{
    const LogConversion c = convertLoggerImage(image, startTime);
    const LogWriteResult written = LogFile::append(file, c.lines);
    if (!written.ok && written.fileGone) {
        say(QStringLiteral("cannot write %1: %2 (the file or its folder has been removed, and every "
                           "record written to it went with it)")
                .arg(file, written.reason));
        return 3;
    }
    if (!written.ok) {
        say(QStringLiteral("cannot write %1: %2 (%3 of the %4 records written, and kept)")
                .arg(file, written.reason)
                .arg(written.linesWritten)
                .arg(c.records));
        return 3;
    }
    return 0;
}

int DownloadCommand::download(const DownloadOptions &options, SerialComm &comm)
{
    if (refuseExisting(options.file, options.append))
        return 1;
    // Both files are checked before the user presses the meter's key.
    for (const QString &file : {options.file, options.raw}) {
        if (file.isEmpty())
            continue;
        const AppendResult writable = LogFile::checkWritable(file);
        if (!writable.ok) {
            say(QStringLiteral("cannot write %1: %2").arg(file, writable.reason));
            return 3;
        }
    }
    const PortOpenResult opened = comm.open();
    if (!opened.ok) {
        say(QStringLiteral("cannot open the port %1: %2").arg(options.port, opened.reason));
        return 2;
    }

    DownloadTimings timings;
    timings.startWaitMs = options.waitMs;
    LoggerDownload receiver(timings);
    QEventLoop loop;
    LoggerDownload::Result result;
    bool counting = false;
    QObject::connect(&receiver, &LoggerDownload::recordsArrived, &loop, [&](int records) {
        if (options.quiet)
            return;
        m_errors.write(QStringLiteral("\r%1 records").arg(records).toLocal8Bit());
        counting = true;
    });
    QObject::connect(&receiver, &LoggerDownload::finished, &loop, [&](const LoggerDownload::Result &r) {
        result = r;
        loop.quit();
    });
    if (!options.quiet)
        say(QStringLiteral("waiting %1 s for the datalogger image on %2: press the meter's D. LOAD key "
                           "(its RS-232 output off)")
                .arg(options.waitMs / 1000.0)
                .arg(options.port));
    receiver.start(comm);
    loop.exec();
    comm.close();
    if (counting)
        m_errors.write("\n");

    if (!options.raw.isEmpty()) {
        // The image when one began, otherwise whatever did arrive, to look at.
        const QByteArray &kept = result.image.isEmpty() ? result.arrived : result.image;
        QSaveFile raw(options.raw);
        if (!raw.open(QIODevice::WriteOnly) || raw.write(kept) != kept.size() || !raw.commit()) {
            say(QStringLiteral("cannot write %1: %2").arg(options.raw, raw.errorString()));
            return 3;
        }
    }

    using O = LoggerDownload::Outcome;
    switch (result.outcome) {
    case O::PortNotOpen:
        say(QStringLiteral("the port %1 closed before the download").arg(options.port));
        return 2;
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
    case O::PortLost:
        if (result.image.size() < LoggerLayout::HeaderBytes) {
            say(QStringLiteral("the port %1 went away during the download, before an image's header had "
                               "arrived; check the meter's cable and try again")
                    .arg(options.port));
            return 2;
        }
        say(QStringLiteral("the port %1 went away during the download: the %2 records received before it "
                           "are written to %3; check the meter's cable and download again for the rest")
                .arg(options.port)
                .arg(result.records)
                .arg(options.file));
        if (const int written = writeLog(options.file, result.image, options.startTime); written != 0)
            return written;
        return 2;
    case O::Received:
        break;
    }
    m_output.write(QStringLiteral("%1 records received\n").arg(result.records).toLocal8Bit());
    return writeLog(options.file, result.image, options.startTime);
}

int DownloadCommand::convertLog(const ConvertLogOptions &options)
{
    if (refuseExisting(options.file, options.append))
        return 1;
    QFile file(options.image);
    if (!file.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("cannot read %1: %2").arg(options.image, file.errorString()));
        return 3;
    }
    // Anything larger is no image; reading stops just past that.
    const QByteArray image = file.read(LoggerLayout::LargestImageBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        say(QStringLiteral("cannot read %1: %2").arg(options.image, file.errorString()));
        return 3;
    }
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
        say(QStringLiteral("%1 is not a datalogger image: %2").arg(options.image, problem));
        return NoImage;
    }
    const AppendResult writable = LogFile::checkWritable(options.file);
    if (!writable.ok) {
        say(QStringLiteral("cannot write %1: %2").arg(options.file, writable.reason));
        return 3;
    }
    const int status = writeLog(options.file, image, options.startTime);
    if (status == 0)
        m_output.write(QStringLiteral("%1 records converted\n")
                           .arg(LoggerLayout::recordCount(image.size()))
                           .toLocal8Bit());
    return status;
}

} // namespace quorvane
