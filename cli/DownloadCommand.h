#pragma once
// quorvane-cli download and convert-log: the datalogger's memory image into a
// log file, with the same receiver and converter as the Logger window, so both
// write the same lines byte for byte. A failed download creates no log file.

#include "cli/ExitStatus.h"
#include "logger/ImageReceiver.h"
#include "meter/SerialComm.h"

#include <QIODevice>

namespace quorvane {

struct DownloadOptions {
    QString port;        // as typed: a device path, a name, or COM1..COM7
    QString startTime;   // HH:MM:SS; empty starts the record clock at midnight
    int waitMs = 10000;  // for the image to begin
    QString raw;         // keeps the bytes as received, when given
    bool append = false; // an existing file may be appended to
    bool quiet = false;
    QString file;
};

struct ConvertLogOptions {
    QString image;
    QString startTime;
    bool append = false;
    QString file;
};

class DownloadCommand {
public:
    // No image, or one too short or malformed.
    static constexpr int NoImage = DownloadFailed;

    // `output` gets the result line, `errors` the progress and the messages.
    DownloadCommand(QIODevice &output, QIODevice &errors);

    // `comm` is set up for the device and not open yet; it is closed at the end.
    int download(const DownloadOptions &options, SerialComm &comm);
    int convertLog(const ConvertLogOptions &options);
    // The receiver's poll interval, silence and clock (the wait comes from the
    // options); tests run a download on a clock of their own.
    void setTimings(const DownloadTimings &timings) { m_timings = timings; }

private:
    void say(const QString &text);
    // Exit status 1 with a message when `file` exists and may not be appended to.
    bool refuseExisting(const QString &file, bool append);
    int writeLog(const QString &file, const QByteArray &image, const QString &startTime);

    QIODevice &m_output;
    QIODevice &m_errors;
    DownloadTimings m_timings;
};

} // namespace quorvane
