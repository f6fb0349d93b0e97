#pragma once
// The command line of quorvane-cli: which command, with which options, or the
// help to show, or what is wrong with the arguments (with the usage to show).

#include "cli/PlotCommand.h"

#include <QString>
#include <QStringList>

namespace quorvane {

struct RecordOptions {
    QString port;          // a device path, or COM1..COM7
    int sampleSeconds = 1; // 1..32767
    int samples = 0;       // lines to write; 0 runs until stopped
    bool quiet = false;
    QString file;
};

struct ExportOptions {
    QString file;   // "-" reads standard input
    QString output; // empty or "-" writes standard output
};

// download and convert-log: the datalogger's image into a log file.
struct DownloadOptions {
    QString port;        // a device path, or COM1..COM7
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

struct CliCommand {
    enum class Kind { Help, Version, Record, ExportCsv, Plot, Download, ConvertLog, Error };
    Kind kind = Kind::Error;
    QString text; // Help: the help; Error: the message and the usage to show
    RecordOptions record;
    ExportOptions exportCsv;
    PlotOptions plot;
    DownloadOptions download;
    ConvertLogOptions convertLog;
};

class CliArguments {
public:
    static constexpr const char *Program = "quorvane-cli";

    // The arguments after the program name.
    static CliCommand parse(const QStringList &arguments);

    static QString toolHelp();
    static QString recordHelp();
    static QString exportHelp();
    static QString plotHelp();
    static QString downloadHelp();
    static QString convertLogHelp();
    static QString version();
};

} // namespace quorvane
