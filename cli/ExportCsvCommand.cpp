/*
 * Builds and runs the export-csv command. exportOptions turns the parsed command line into
 * ExportOptions, refusing an empty output name, a malformed date or a delimiter that could not be
 * used. exportCsv opens the input through FileLines and streams it through CsvExport, either to
 * standard output or through an OutputFile, reporting each skipped line on the errors stream.
 * exportCsvCommand ties both into the CliCommand that the tool's command table and help are made
 * from.
 */
#include "cli/ExportCsvCommand.h"

#include "common/OutputFile.h"
#include "recording/CsvExport.h"
#include "recording/FileLines.h"

#include <QDate>
#include <QFile>

namespace quorvane {

namespace {

const QString Name = QStringLiteral("export-csv");

// Every message carries the program's name as a prefix, as the other commands' messages do.
void say(CliStreams &streams, const QString &text)
{
    streams.errors.write((QStringLiteral("quorvane-cli: ") + text + u'\n').toLocal8Bit());
}

} // namespace

std::optional<ExportOptions> exportOptions(const QCommandLineParser &parser, QString &problem)
{
    ExportOptions o;
    // value(0) gives an empty string when no file was given.
    o.file = parser.positionalArguments().value(0);
    if (parser.isSet(QStringLiteral("output"))) {
        o.output = parser.value(QStringLiteral("output"));
        // An empty --output is refused here because later on an empty output means standard
        // output.
        if (o.output.isEmpty()) {
            problem = QStringLiteral("--output: the output file is empty");
            return std::nullopt;
        }
    }
    if (parser.isSet(QStringLiteral("date"))) {
        const QString text = parser.value(QStringLiteral("date")).trimmed();
        const QDate date = QDate::fromString(text, Qt::ISODate);
        // Both must hold, ten characters and a valid date: 2026-02-30 has the right length but is
        // no date.
        if (text.size() != 10 || !date.isValid()) {
            problem = QStringLiteral("--date: '%1' is not a date YYYY-MM-DD").arg(text);
            return std::nullopt;
        }
        o.csv.date = date;
    }
    if (parser.isSet(QStringLiteral("delimiter"))) {
        const QString text = parser.value(QStringLiteral("delimiter"));
        // The two characters backslash and t, typed on the command line, stand for a tab.
        const QString delimiter = text == u"\\t" ? QStringLiteral("\t") : text;
        // One plain character that cannot be part of a field or a number.
        if (delimiter.size() != 1 || delimiter[0].unicode() > 0x7e || delimiter[0].isDigit() ||
            delimiter[0].isLetter() || QStringLiteral("\"\r\n. ").contains(delimiter[0])) {
            problem = QStringLiteral("--delimiter: '%1' is not accepted; give one character such as , or ; "
                                     "or \\t for a tab")
                          .arg(text);
            return std::nullopt;
        }
        // Only characters up to 0x7e get this far, so the narrowing to char keeps the character
        // whole; a tab passes the check.
        o.csv.delimiter = char(delimiter[0].unicode());
    }
    // A plain flag: set when given, otherwise false.
    o.csv.decimalComma = parser.isSet(QStringLiteral("decimal-comma"));
    return o;
}

int exportCsv(const ExportOptions &options, CliStreams &streams)
{
    // Refused before anything is read or written: the recording would be
    // replaced by its own CSV.
    const bool toFile = !options.output.isEmpty() && options.output != u"-";
    // When the input is standard input, the check asks whether the output is the file open on
    // descriptor 0, as in "export-csv - -o run.txt < run.txt".
    if (toFile && (options.file == u"-" ? OutputFile::isOpenOn(options.output, 0)
                                        : OutputFile::sameFile(options.output, options.file))) {
        say(streams, QStringLiteral("%1 is the file to convert; give another output file")
                         .arg(OutputFile::shown(options.output)));
        return BadArguments;
    }
    // Through the line reader: a device or a FIFO is refused without waiting on it.
    FileLines input;
    // "-" reads the streams' input device; any other name is opened by FileLines, whose
    // errorString gives the reason for a refusal.
    if (!(options.file == u"-" ? input.open(streams.input) : input.open(options.file))) {
        say(streams,
            QStringLiteral("cannot read %1: %2").arg(OutputFile::shown(options.file), input.errorString()));
        return FileFailed;
    }

    // Called for each skipped line while the stream runs, so a message such as "run.txt:12: not a
    // recording line (...), skipped" appears as the line is met.
    const auto reportSkipped = [&](const CsvSkippedLine &skipped) {
        // One arg() call: a file name holding "%1" must not take the later values.
        say(streams,
            QStringLiteral("%1:%2: not a recording line (%3), skipped")
                .arg(OutputFile::shown(options.file), QString::number(skipped.lineNumber), skipped.problem));
    };
    // Used by both branches: a failed read returns FileFailed at once and is reported as a read
    // error, before any write check.
    const auto readFailed = [&] {
        say(streams,
            QStringLiteral("cannot read %1: %2").arg(OutputFile::shown(options.file), input.errorString()));
        return FileFailed;
    };

    // Line in, line out: the memory used does not grow with the file.
    CsvStreamResult converted;
    // An empty or "-" output streams to the tool's output device with no file of its own.
    if (options.output.isEmpty() || options.output == u"-") {
        // A failed write stops the conversion; the tool says why once the
        // command has ended (and stays quiet for a reader that went away).
        converted = CsvExport::stream(input, streams.output, reportSkipped, options.csv);
        if (converted.readFailed)
            return readFailed();
    } else {
        // A regular file is written beside and renamed at the end, so a failed
        // export leaves no half file; a device or a pipe is written into.
        OutputFile out(options.output);
        // When open fails the stream is skipped, and the check below reports the open error.
        if (out.open()) {
            converted = CsvExport::stream(input, out.device(), reportSkipped, options.csv);
            if (converted.readFailed)
                return readFailed();
        }
        // converted is left default-constructed when open failed, so device().isOpen() is what
        // catches that case; commit runs only after an open and a stream with no failed write.
        if (!out.device().isOpen() || converted.writeFailed || !out.commit()) {
            say(streams, QStringLiteral("cannot write %1: %2")
                             .arg(OutputFile::shown(options.output), out.errorString()));
            return FileFailed;
        }
    }
    // Skipped lines do not stop the export but set the status: with 3 skipped lines the other rows
    // are still written and the command returns InputRejected.
    return converted.skipped == 0 ? Done : InputRejected;
}

CliCommand exportCsvCommand()
{
    CliCommand c;
    c.name = Name;
    c.summary = QStringLiteral("convert a recording or datalogger file to CSV");
    c.options = {
        QCommandLineOption(
            {QStringLiteral("o"), QStringLiteral("output")},
            QStringLiteral("write the CSV to OUT (replaced when it exists) instead of standard "
                           "output"),
            QStringLiteral("OUT")),
        QCommandLineOption(QStringLiteral("date"),
                           QStringLiteral("the date of the file's first line, YYYY-MM-DD: adds an ISO 8601 "
                                          "date-and-time column, datetime, first (a time earlier than the "
                                          "line before it is the next day's)"),
                           QStringLiteral("D")),
        QCommandLineOption(
            QStringLiteral("delimiter"),
            QStringLiteral("the character between fields: , (the default), ; or \\t for a tab"),
            QStringLiteral("C")),
        QCommandLineOption(
            QStringLiteral("decimal-comma"),
            QStringLiteral("a comma for the decimal point in range, value and temperature or "
                           "area (what a spreadsheet in a decimal-comma locale opens as numbers)")),
    };
    c.positionals = {
        {QStringLiteral("FILE"), QStringLiteral("the file to convert; - reads standard input"), {}}};
    c.description =
        QStringLiteral("Converts a recording file (or a datalogger file, which has the same layout)\n"
                       "to CSV (RFC 4180): the header row\n"
                       "  time,unit,range,value,temperature_or_area,function,battery\n"
                       "then one row per line, each field without the blanks that pad it. A line\n"
                       "without the layout is reported on standard error with its line number and\n"
                       "skipped; the other lines are still converted.\n"
                       "\n"
                       "Examples:\n"
                       "  quorvane-cli export-csv run.txt -o run.csv\n"
                       "  quorvane-cli export-csv - < run.txt | head\n"
                       "  quorvane-cli export-csv run.txt --date 2026-03-14 --delimiter ';' --decimal-comma "
                       "-o run.csv\n");
    // Bad options go through badArguments with the command's name before any file is touched.
    c.run = [](const QCommandLineParser &parser, CliStreams &streams) {
        QString problem;
        const std::optional<ExportOptions> options = exportOptions(parser, problem);
        if (!options)
            return badArguments(streams, Name, problem);
        return exportCsv(*options, streams);
    };
    // The four statuses that exportCsv itself returns, each with what it means for this command's
    // help.
    c.exitStatuses = {
        {Done, QStringLiteral("done")},
        {BadArguments, QStringLiteral("bad arguments")},
        {FileFailed, QStringLiteral("FILE cannot be read or OUT cannot be written")},
        {InputRejected, QStringLiteral("lines without the recording layout were skipped")},
    };
    return c;
}

} // namespace quorvane
