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

struct CliCommand {
    enum class Kind { Help, Version, Record, ExportCsv, Plot, Error };
    Kind kind = Kind::Error;
    QString text; // Help: the help; Error: the message and the usage to show
    RecordOptions record;
    ExportOptions exportCsv;
    PlotOptions plot;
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
    static QString version();
};

} // namespace quorvane
