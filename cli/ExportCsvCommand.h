#pragma once
// quorvane-cli export-csv: a recording or datalogger file to CSV, line in, line
// out. Its entry in the command table, and the conversion itself.

#include "cli/CliCommand.h"
#include "recording/CsvExport.h"

#include <optional>

namespace quorvane {

struct ExportOptions {
    QString file;   // "-" reads standard input
    QString output; // empty or "-" writes standard output
    CsvOptions csv;
};

CliCommand exportCsvCommand();

// The options, or nothing with `problem` saying what is wrong with them.
std::optional<ExportOptions> exportOptions(const QCommandLineParser &parser, QString &problem);

int exportCsv(const ExportOptions &options, CliStreams &streams);

} // namespace quorvane
