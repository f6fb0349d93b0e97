#include "cli/CliTool.h"

#include "cli/DownloadCommand.h"
#include "cli/PlotCommand.h"
#include "cli/Recorder.h"
#include "common/Clock.h"
#include "common/StopSignals.h"
#include "meter/PortNames.h"
#include "meter/QtSerialComm.h"
#include "recording/CsvExport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <csignal>

namespace quorvane {

namespace {

// COM1..COM7 name the ports as the window's COM menu does; anything else is a
// device path, opened as it is.
const QRegularExpression &comName()
{
    static const QRegularExpression name(QStringLiteral("^COM([1-7])$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return name;
}

std::function<PortNames()> portNamesFor(const QString &port)
{
    if (comName().match(port).hasMatch())
        return &PortNames::fromSystem;
    return [port] { return PortNames({}, {port}); };
}

int portNumberFor(const QString &port)
{
    const QRegularExpressionMatch com = comName().match(port);
    return com.hasMatch() ? com.captured(1).toInt() : 1;
}

} // namespace

CliTool::CliTool(QIODevice &input, QIODevice &output, QIODevice &errors)
    : m_input(input), m_output(output), m_errors(errors)
{
}

void CliTool::error(const QString &text)
{
    m_errors.write(text.toLocal8Bit());
}

int CliTool::run(const QStringList &arguments)
{
    const CliCommand command = CliArguments::parse(arguments);
    switch (command.kind) {
    case CliCommand::Kind::Help:
    case CliCommand::Kind::Version:
        m_output.write(command.text.toLocal8Bit());
        return Done;
    case CliCommand::Kind::Error:
        error(command.text);
        return BadArguments;
    case CliCommand::Kind::Record:
        return record(command.record);
    case CliCommand::Kind::ExportCsv:
        return exportCsv(command.exportCsv);
    case CliCommand::Kind::Plot:
        return PlotCommand::run(command.plot, m_errors);
    case CliCommand::Kind::Download: {
        QtSerialComm comm(portNamesFor(command.download.port));
        comm.setPortNumber(portNumberFor(command.download.port));
        return DownloadCommand(m_output, m_errors).download(command.download, comm);
    }
    case CliCommand::Kind::ConvertLog:
        return DownloadCommand(m_output, m_errors).convertLog(command.convertLog);
    }
    return BadArguments;
}

int CliTool::exportCsv(const ExportOptions &options)
{
    QFile file;
    QIODevice *input = &m_input;
    if (options.file != u"-") {
        file.setFileName(options.file);
        if (!file.open(QIODevice::ReadOnly)) {
            error(QStringLiteral("quorvane-cli: cannot read %1: %2\n").arg(options.file, file.errorString()));
            return FileFailed;
        }
        input = &file;
    }

    const auto reportSkipped = [&](const CsvSkippedLine &skipped) {
        // One arg() call: a file name holding "%1" must not take the later values.
        error(QStringLiteral("quorvane-cli: %1:%2: not a recording line (%3), skipped\n")
                  .arg(options.file, QString::number(skipped.lineNumber), skipped.problem));
    };
    const auto readFailed = [&] {
        error(QStringLiteral("quorvane-cli: cannot read %1: %2\n").arg(options.file, input->errorString()));
        return FileFailed;
    };

    // Line in, line out: the memory used does not grow with the file.
    CsvStreamResult converted;
    if (options.output.isEmpty() || options.output == u"-") {
        converted = CsvExport::stream(*input, m_output, reportSkipped);
        if (converted.readFailed)
            return readFailed();
        if (converted.writeFailed) {
            error(QStringLiteral("quorvane-cli: cannot write the CSV: %1\n").arg(m_output.errorString()));
            return FileFailed;
        }
    } else {
        // Written beside and renamed at the end: a failed export leaves no half file.
        QSaveFile out(options.output);
        if (out.open(QIODevice::WriteOnly)) {
            converted = CsvExport::stream(*input, out, reportSkipped);
            if (converted.readFailed) {
                out.cancelWriting();
                return readFailed();
            }
        }
        if (!out.isOpen() || converted.writeFailed || !out.commit()) {
            error(
                QStringLiteral("quorvane-cli: cannot write %1: %2\n").arg(options.output, out.errorString()));
            return FileFailed;
        }
    }
    return converted.skipped == 0 ? Done : LinesSkipped;
}

int CliTool::record(const RecordOptions &options)
{
    QtSerialComm comm(portNamesFor(options.port));
    comm.setPortNumber(portNumberFor(options.port));

    SystemClock clock;
    Recorder recorder(options, comm, clock, m_errors);
    StopSignals termination({SIGINT, SIGTERM});
    QObject::connect(&termination, &StopSignals::received, &recorder, [&](int) {
        if (!options.quiet)
            error(QStringLiteral("quorvane-cli: stopped, %1 line(s) written\n").arg(recorder.linesWritten()));
        recorder.stop(Done);
    });
    return recorder.run();
}

} // namespace quorvane
