/*
 * Parses and checks the options shared by stats and report, reads a recording in one pass through
 * StatsReader, and turns the result into an exit status plus either the statistics or a message on
 * standard error. statsRequest only checks the form of each option. readStatistics then checks the
 * range against the file's record count and decides whether the statistics can be used, so the
 * command line is parsed before the file is read. The stats command itself picks text, JSON or CSV
 * and writes the result to standard output.
 */
#include "cli/StatsCommand.h"

#include "cli/OptionValues.h"
#include "common/OutputFile.h"
#include "stats/StatsFormat.h"

#include <QStringList>

namespace quorvane {

namespace {

const QString Name = QStringLiteral("stats");

// Lines without the layout said one by one, up to this many; then only counted.
constexpr qint64 ReportedLines = 100;

void say(CliStreams &streams, const QString &text)
{
    // Every message gets the program's prefix and a newline and goes to standard error in the
    // local 8-bit encoding.
    streams.errors.write((QStringLiteral("quorvane-cli: ") + text + u'\n').toLocal8Bit());
}

// Lists each nonzero skip count in a fixed order: 3 OL and 2 empty give "3 OL/-OL, 2 empty", and
// no counts at all give "no records".
QString reasons(const SkippedSamples &k)
{
    QStringList parts;
    auto add = [&](qint64 n, const char *what) {
        if (n > 0)
            parts << QStringLiteral("%1 %2").arg(n).arg(QLatin1StringView(what));
    };
    add(k.overload, "OL/-OL");
    add(k.noCom, "NO COM");
    add(k.hold, "HOLD");
    add(k.empty, "empty");
    add(k.notNumber, "not a number");
    add(k.notRecording, "not a recording line");
    return parts.isEmpty() ? QStringLiteral("no records") : parts.join(QStringLiteral(", "));
}

} // namespace

QList<QCommandLineOption> statsRangeOptions()
{
    const auto option = &valueOption;
    return {
        option("field", "F", "value (the default) or temperature (temperature or area)"),
        option("from", "N",
               "the first record to take (line numbers of the file, a heading line not counted)"),
        option("to", "M", "the last record to take (see --from)"),
        option("upper", "V", "upper limit: samples and time above it"),
        option("lower", "V", "lower limit: samples and time below it"),
        option("date", "D", "the date of the file's first line, YYYY-MM-DD: every time stamp gets its date"),
        option("unit", "U",
               "the unit the limits (and a report's design value) are in, as the file writes it "
               "(default: the first unit of the range); the other units are not held against them"),
    };
}

std::optional<StatsRequest> statsRequest(const QCommandLineParser &parser, QString &problem)
{
    StatsRequest r;
    // Every option error reads "--name: why", and the first one found ends parsing.
    auto fail = [&](const QString &option, const QString &why) -> std::optional<StatsRequest> {
        problem = QStringLiteral("--%1: %2").arg(option, why);
        return std::nullopt;
    };
    const QStringList positional = parser.positionalArguments();
    // Exactly one positional argument, the file, is accepted; a second one is named in the
    // message.
    if (positional.isEmpty()) {
        problem = QStringLiteral("the recording file is missing");
        return std::nullopt;
    }
    if (positional.size() > 1) {
        problem = QStringLiteral("unexpected argument '%1'").arg(positional[1]);
        return std::nullopt;
    }
    r.file = positional[0];
    if (parser.isSet(QStringLiteral("field"))) {
        const QString v = parser.value(QStringLiteral("field"));
        if (v != u"value" && v != u"temperature")
            return fail(QStringLiteral("field"),
                        QStringLiteral("'%1' is neither value nor temperature").arg(v));
        // Only the two exact words are accepted, with no trimming; without --field the
        // StatsOptions default stands.
        r.options.field = v == u"value" ? StatsField::Value : StatsField::TemperatureOrArea;
    }
    for (const char *name : {"from", "to"}) {
        const QString key = QLatin1StringView(name);
        if (!parser.isSet(key))
            continue;
        const QString v = parser.value(key);
        const std::optional<qint64> n = wholeNumber(v);
        if (!n)
            return fail(key, QStringLiteral("'%1' is not a record number").arg(v));
        // The first letter tells the two loop passes apart, 'f' for --from; the typed text is kept
        // trimmed so the range messages echo it.
        if (name[0] == 'f') {
            r.options.from = *n;
            r.fromText = v.trimmed();
        } else {
            r.options.to = *n;
            r.toText = v.trimmed();
        }
    }
    for (const char *name : {"upper", "lower"}) {
        const QString key = QLatin1StringView(name);
        if (!parser.isSet(key))
            continue;
        const QString v = parser.value(key);
        // isRealNumber decides the form; the conditional expression below then assigns to upper or
        // lower in one statement.
        if (!isRealNumber(v))
            return fail(key, QStringLiteral("'%1' is not a number (with a decimal point)").arg(v));
        (name[0] == 'u' ? r.options.upper : r.options.lower) = v.trimmed().toDouble();
    }
    // Equal limits pass; only a lower limit strictly above the upper one is refused, and only when
    // both are given.
    if (r.options.upper && r.options.lower && *r.options.lower > *r.options.upper)
        return fail(QStringLiteral("lower"), QStringLiteral("the lower limit is above the upper limit"));
    if (parser.isSet(QStringLiteral("date"))) {
        const QString v = parser.value(QStringLiteral("date"));
        const QDate date = QDate::fromString(v.trimmed(), Qt::ISODate);
        // The length check refuses forms that are not exactly ten characters, such as 2026-3-1,
        // whatever fromString makes of them.
        if (!date.isValid() || v.trimmed().size() != 10)
            return fail(QStringLiteral("date"), QStringLiteral("'%1' is not a date YYYY-MM-DD").arg(v));
        r.options.date = date;
    }
    if (parser.isSet(QStringLiteral("unit"))) {
        // A unit made only of spaces counts as missing.
        const QString v = parser.value(QStringLiteral("unit")).trimmed();
        if (v.isEmpty())
            return fail(QStringLiteral("unit"), QStringLiteral("give a unit, such as m/s"));
        r.options.unit = v;
    }
    return r;
}

std::optional<RecordingStatistics> readStatistics(const StatsRequest &request, const QString &command,
                                                  CliStreams &streams, int &status,
                                                  const StatsReader::LineSink &alsoEachLine)
{
    const QString file = OutputFile::shown(request.file); // as the messages show it
    StatsOptions options = request.options;
    // Record numbers as the plot command takes them.
    const QString startText =
        request.options.from != 1 || !request.fromText.isEmpty() ? request.fromText : QStringLiteral("1");
    // Negative numbers are refused before the clamp below, so --from -3 gets its own message
    // instead of becoming 1.
    if (options.from < 0 || (options.to && *options.to < 0)) {
        status = badArguments(streams, command, QStringLiteral("Negative number is not allowed"));
        return std::nullopt;
    }
    // A --from of 0 becomes 1, the first record.
    options.from = std::max<qint64>(1, options.from);
    // One record is a range too: the statistics of one sample.
    if (options.to && *options.to < options.from) {
        // Equal numbers pass and give the statistics of one record; --from 50 --to 40 is refused
        // here.
        status = badArguments(
            streams, command,
            QStringLiteral("--from %1 --to %2: End record < Start record").arg(startText, request.toText));
        return std::nullopt;
    }
    // Counts every line the reader rejects; only the first ReportedLines are printed and the rest
    // are summed after the pass, so 130 such lines give 100 messages and "30 more lines".
    qint64 reported = 0;
    const StatsReadResult read = StatsReader::read(
        request.file, options,
        [&](qint64 line, const QString &problem) {
            if (++reported <= ReportedLines)
                say(streams, QStringLiteral("%1:%2: not a recording line (%3), skipped")
                                 .arg(file, QString::number(line), problem));
        },
        alsoEachLine);
    // A file that cannot be read ends here with FileFailed, before any count is looked at.
    if (!read.read) {
        say(streams, QStringLiteral("cannot read %1: %2").arg(file, read.problem));
        status = FileFailed;
        return std::nullopt;
    }
    const RecordingStatistics &s = read.statistics;
    if (reported > ReportedLines)
        say(streams, QStringLiteral("%1: %2 more lines without the recording layout skipped")
                         .arg(file)
                         .arg(reported - ReportedLines));
    // A file with no line at all is empty: InputRejected rather than a range error.
    if (s.lines == 0) {
        say(streams, QStringLiteral("%1 is empty: choose a recording or datalogger file").arg(file));
        status = InputRejected;
        return std::nullopt;
    }
    // The range is checked against the file only now, once its record count is known. With 200
    // records, --from 250 prints "--from 250 --to 200: start record > total records". %2 shows the
    // total when --to is not given, and .arg(s.records) fills %5.
    if (options.from > s.records || (options.to && *options.to > s.records)) {
        const QString why = options.from > s.records ? QStringLiteral("start record > total records")
                                                     : QStringLiteral("End record > total records");
        status = badArguments(
            streams, command,
            QStringLiteral("--from %1 --to %2: %3 (%4 has %5 records)")
                .arg(startText, options.to ? request.toText : QString::number(s.records), why, file)
                .arg(s.records));
        return std::nullopt;
    }
    // Every line that could have held the field holds nothing there.
    if (s.samples == 0 && s.skipped.empty > 0 && s.skipped.overload == 0 && s.skipped.notNumber == 0) {
        // Reached when nothing was usable, some field was empty and no sample was overloaded or
        // non-numeric; HOLD and NO COM lines do not prevent it. The hint names the other field, so
        // --field temperature on a file without temperatures suggests --field value.
        const bool temperature = options.field == StatsField::TemperatureOrArea;
        status = badArguments(
            streams, command,
            QStringLiteral("%1 holds no %2 in records %3 to %4: try --field %5")
                .arg(file, temperature ? QStringLiteral("temperature or area") : QStringLiteral("value"))
                .arg(s.firstRecord)
                .arg(s.lastRecord)
                .arg(temperature ? QStringLiteral("value") : QStringLiteral("temperature")));
        return std::nullopt;
    }
    // Any other run without samples is InputRejected, and reasons() lists what was skipped.
    if (s.samples == 0) {
        say(streams, QStringLiteral("%1: no usable sample in records %2 to %3 (%4); choose another file or "
                                    "range")
                         .arg(file)
                         .arg(s.firstRecord)
                         .arg(s.lastRecord)
                         .arg(reasons(s.skipped)));
        status = InputRejected;
        return std::nullopt;
    }
    // When limitedUnit() finds nothing for the given --unit, the units found in the range are
    // listed, with an empty unit shown as (none).
    if (options.unit && !s.limitedUnit()) {
        QStringList units;
        for (const UnitStatistics &u : s.units)
            units << (u.unit.isEmpty() ? QStringLiteral("(none)") : u.unit);
        status = badArguments(streams, command,
                              QStringLiteral("--unit %1: %2 has no sample in %1 in records %3 to %4 (its "
                                             "units there: %5); give one of them")
                                  .arg(*options.unit, file)
                                  .arg(s.firstRecord)
                                  .arg(s.lastRecord)
                                  .arg(units.join(QStringLiteral(", "))));
        return std::nullopt;
    }
    // Lines without the recording layout still give statistics, but the status becomes
    // InputRejected; other skipped samples leave it Done.
    status = s.skipped.notRecording > 0 ? InputRejected : Done;
    return s;
}

CliCommand statsCommand()
{
    CliCommand c;
    c.name = Name;
    c.summary = QStringLiteral("statistics of a recording or datalogger file, for scripts");
    c.options = statsRangeOptions();
    // Starts from the shared range options and adds --format, which only stats takes.
    c.options << QCommandLineOption(QStringLiteral("format"),
                                    QStringLiteral("text (the default), json or csv"),
                                    QStringLiteral("FORMAT"));
    c.positionals = {{QStringLiteral("FILE"), QStringLiteral("the recording or datalogger file"), {}}};
    c.description = QStringLiteral(
        "Reads FILE once, line by line, in a memory that does not grow with its length\n"
        "(about 40 bytes for each distinct value of a unit, of which a meter has a few\n"
        "thousand), and\n"
        "writes the statistics of one field to standard output: samples used and left\n"
        "out (OL/-OL, NO COM, HOLD, empty, not a number, lines without the recording\n"
        "layout), first and last time stamp and duration (a time earlier than the line\n"
        "before is the next day's), minimum and maximum with the time of their first\n"
        "occurrence, mean, sample standard deviation (n-1), median, 5th and 95th\n"
        "percentiles (linear interpolation between the two nearest ranks, as a\n"
        "spreadsheet's PERCENTILE.INC), the median interval between time stamps and\n"
        "every gap longer than 10 times it, with limits the samples and the time above\n"
        "and below them (a sample stands until the next time stamp; before a gap and at\n"
        "the end, for the median interval), one row per unit when the unit changes (the\n"
        "limits are in one unit, --unit, by default the first: the others are not held\n"
        "against them), and\n"
        "an interval table aligned to the clock (1 min, 5 min, 15 min, 1 h or 1 d, at\n"
        "most 50 rows where a step allows). Samples are given in the meter's resolution,\n"
        "what is computed from them with one decimal more; numbers always have a decimal\n"
        "point, whatever the locale.\n"
        "\n"
        "JSON keys: file, field, records{first,last,total}, date, first, last,\n"
        "duration_s, samples, skipped{total,overload,no_com,hold,empty,not_number,\n"
        "not_recording,not_recording_lines}, median_interval_s, gap_count,\n"
        "gaps[{start,length_s}], limits{upper,lower,unit}, units[{unit,samples,decimals,\n"
        "min,min_at,max,max_at,mean,sd,median,p5,p95,limited,above_samples,above_s,\n"
        "below_samples,below_s}], interval_s, intervals[{start,unit,samples,min,mean,\n"
        "max}]. limits.unit is the unit the limits are for (null without limits);\n"
        "limited is true for that unit's row only. A time\n"
        "stamp is {day (from 1), time, datetime (ISO 8601 with --date, else null),\n"
        "elapsed_s (from the first time stamp)}.\n"
        "\n"
        "Examples:\n"
        "  quorvane-cli stats run.txt\n"
        "  quorvane-cli stats run.txt --format json --upper 2.5 --lower 1.5 --date 2026-03-01\n"
        "  quorvane-cli stats log.txt --field temperature --from 100 --to 400 --format csv\n");
    c.run = [](const QCommandLineParser &parser, CliStreams &streams) {
        QString problem;
        const std::optional<StatsRequest> request = statsRequest(parser, problem);
        if (!request)
            return badArguments(streams, Name, problem);
        // The format is checked before readStatistics, so a wrong --format never reaches the file.
        QString format = QStringLiteral("text");
        if (parser.isSet(QStringLiteral("format"))) {
            format = parser.value(QStringLiteral("format"));
            if (format != u"text" && format != u"json" && format != u"csv")
                return badArguments(streams, Name,
                                    QStringLiteral("--format: '%1' is not text, json or csv").arg(format));
        }
        int status = Done;
        // status starts as Done and is set by readStatistics on every path it takes.
        const std::optional<RecordingStatistics> s = readStatistics(*request, Name, streams, status);
        if (!s)
            return status;
        // The text form is converted to UTF-8 bytes; the other two already fit the QByteArray.
        const QByteArray out = format == u"json"  ? StatsFormat::json(*s, request->file)
                               : format == u"csv" ? StatsFormat::csv(*s)
                                                  : StatsFormat::text(*s, request->file).toUtf8();
        // A short or failed write turns any status, InputRejected included, into FileFailed.
        if (streams.output.write(out) != out.size()) {
            say(streams, QStringLiteral("cannot write the statistics: %1").arg(streams.output.errorString()));
            return int(FileFailed);
        }
        return status;
    };
    c.exitStatuses = {
        {Done, QStringLiteral("done")},
        {BadArguments,
         QStringLiteral("bad arguments, a range the file does not have, or a field it does not hold")},
        {FileFailed, QStringLiteral("FILE cannot be read")},
        {InputRejected,
         QStringLiteral("FILE is empty or has no usable sample (nothing written), or lines without "
                        "the recording layout were left out (the statistics of the rest written)")},
    };
    return c;
}

} // namespace quorvane
