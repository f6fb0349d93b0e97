#pragma once
// quorvane-cli download and convert-log: the datalogger's memory image into a
// log file, with the same receiver and converter as the Logger window, so both
// write the same lines byte for byte. A failed download creates no log file.

#include "cli/CliArguments.h"
#include "meter/SerialComm.h"

#include <QIODevice>

namespace quorvane {

class DownloadCommand {
public:
    // Beside the tool's other exit statuses: no image, or one too short or malformed.
    static constexpr int NoImage = 5;

    // `output` gets the result line, `errors` the progress and the messages.
    DownloadCommand(QIODevice &output, QIODevice &errors);

    // `comm` is set up for the device and not open yet; it is closed at the end.
    int download(const DownloadOptions &options, SerialComm &comm);
    int convertLog(const ConvertLogOptions &options);

private:
    void say(const QString &text);
    // Exit status 1 with a message when `file` exists and may not be appended to.
    bool refuseExisting(const QString &file, bool append);
    int writeLog(const QString &file, const QByteArray &image, const QString &startTime);

    QIODevice &m_output;
    QIODevice &m_errors;
};

} // namespace quorvane
