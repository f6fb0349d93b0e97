#pragma once
// quorvane-cli as a whole: parses the command line, runs the command and gives
// the exit status. The program's main only builds the real port and streams.

#include "cli/CliArguments.h"

#include <QIODevice>

namespace quorvane {

class CliTool {
public:
    enum Status { Done = 0, BadArguments = 1, PortFailed = 2, FileFailed = 3, LinesSkipped = 4 };

    // `input` is read for "export-csv -".
    CliTool(QIODevice &input, QIODevice &output, QIODevice &errors);

    int run(const QStringList &arguments);

    int exportCsv(const ExportOptions &options);
    int record(const RecordOptions &options);

private:
    void error(const QString &text);

    QIODevice &m_input;
    QIODevice &m_output;
    QIODevice &m_errors;
};

} // namespace quorvane
