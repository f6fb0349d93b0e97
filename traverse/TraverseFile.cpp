/*
 * Reads and writes a traverse as a CSV text file. The file holds header key/value rows opened by
 * the magic line, a blank line, the exact column-name row, one row per non-pending point and,
 * optionally, a block of result rows. write() rebuilds the whole file through QSaveFile, and
 * appendPoint() adds one point row to an existing file. load() checks and reads the file before
 * parse() rebuilds the plan from the header and refills the records. When a point has several
 * rows, as repeated appendPoint() calls produce, the last row read wins.
 */
#include "traverse/TraverseFile.h"

#include "recording/FileLines.h"
#include "traverse/TraverseResult.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

namespace quorvane {

namespace {

// Written after the header, and compared exactly (after trimming) by parse() to find where the
// header ends; changing it stops files written with the old text from loading.
const QString ColumnsLine = QStringLiteral(
    "line,point,depth,state,velocity,unit,minimum,maximum,samples,temperature,temperature unit,time");
// Marks result rows; parse() only notes that they are present.
const QString ResultTag = QStringLiteral("result");
// Seconds only and no zone, so the text carries no milliseconds or offset.
const QString TimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

QString number(double value)
{
    // Gives the shortest text that reads back as the same double, so 0.1 is written as 0.1.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QByteArray line(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted << TraverseFile::csvField(field);
    // Each row ends in CR LF; records() strips the CR again on reading.
    return (quoted.join(u',') + QStringLiteral("\r\n")).toUtf8();
}

std::optional<double> numberIn(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

QString TraverseFile::csvField(const QString &text)
{
    // A field is quoted when it holds a comma, a quote or a line end, or has leading or trailing
    // blanks, since parse() trims whole lines; for example, "5 m" stays bare while " 5 m" is
    // written in quotes.
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r') &&
        text.trimmed() == text)
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QStringList TraverseFile::splitCsv(const QString &text)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    // A quote outside quoting opens it, a doubled quote inside yields one quote, and only commas
    // outside quotes split; a,"b,c",d gives a, b,c and d. Empty text still gives one empty field,
    // so the list is never empty.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

QByteArray TraverseFile::headerBytes(const Traverse &traverse)
{
    const TraverseSetup &setup = traverse.setup();
    const TraversePlan &plan = setup.plan;
    QByteArray bytes;
    // The magic and the format number "1" lead the file; parse() checks only the magic.
    bytes += line({QString::fromUtf16(Magic), QStringLiteral("1")});
    bytes += line({QStringLiteral("name"), setup.name});
    bytes += line({QStringLiteral("created"), setup.created.toString(TimeFormat)});
    bytes += line({QStringLiteral("shape"), shapeName(plan.duct.shape)});
    bytes += line({QStringLiteral("width"), number(plan.duct.width)});
    bytes += line({QStringLiteral("height"), number(plan.duct.height)});
    bytes += line({QStringLiteral("unit"), unitName(plan.duct.unit)});
    bytes += line({QStringLiteral("method"), methodName(plan.method)});
    bytes += line({QStringLiteral("points per line"), QString::number(plan.pointsPerLine)});
    bytes += line({QStringLiteral("lines"), QString::number(plan.lines)});
    bytes += line({QStringLiteral("offset"), number(plan.offset)});
    bytes += line({QStringLiteral("dwell"), number(setup.dwellSeconds)});
    // An absent design flow leaves the value empty, which parse() reads back as no design flow;
    // the unit column follows the duct's length unit.
    bytes += line({QStringLiteral("design flow"), setup.designFlow ? number(*setup.designFlow) : QString(),
                   plan.duct.unit == LengthUnit::Inch ? QStringLiteral("CFM") : QStringLiteral("m3/h")});
    bytes += line({QStringLiteral("tolerance"), number(setup.tolerancePercent), QStringLiteral("%")});
    bytes += "\r\n";
    bytes += (ColumnsLine + QStringLiteral("\r\n")).toUtf8();
    return bytes;
}

QByteArray TraverseFile::pointLine(const Traverse &traverse, int index)
{
    const TraversePoint &point = traverse.point(index);
    const PointRecord &record = traverse.record(index);
    const bool valued = record.hasValue();
    // States without a value leave velocity, unit, minimum, maximum and samples empty. A
    // temperature is written whenever the record has one, and an invalid time gives an empty time
    // field.
    return line({point.line, QString::number(point.number), number(point.depth), stateName(record.state),
                 valued ? number(record.velocity) : QString(), valued ? record.unit : QString(),
                 valued ? number(record.minimum) : QString(), valued ? number(record.maximum) : QString(),
                 valued ? QString::number(record.samples) : QString(),
                 record.temperature ? number(*record.temperature) : QString(),
                 record.temperature ? record.temperatureUnit : QString(), record.time.toString(TimeFormat)});
}

QByteArray TraverseFile::resultBytes(const Traverse &traverse)
{
    const TraverseResult result = computeResult(traverse);
    // Results start after a blank line. Points, skipped, not taken and area are always written;
    // the rest only when the result is valid.
    QByteArray bytes = "\r\n";
    const auto row = [&](const QString &label, const QString &value, const QString &unit) {
        bytes += line({ResultTag, label, value, unit});
    };
    row(QStringLiteral("points"), QString::number(result.points), QString());
    row(QStringLiteral("skipped"), QString::number(result.skipped), QString());
    row(QStringLiteral("not taken"), QString::number(result.pending), QString());
    row(QStringLiteral("area"), number(result.area), result.areaUnit());
    if (!result.valid())
        return bytes;
    row(QStringLiteral("mean velocity"), number(result.meanVelocity), result.unit);
    // An imperial result gives one CFM flow row; a metric result gives two, in m3/h and m3/s.
    if (result.imperial) {
        row(QStringLiteral("flow"), number(result.flowCfm), QStringLiteral("CFM"));
    } else {
        row(QStringLiteral("flow"), number(result.flowCubicMetresPerHour), QStringLiteral("m3/h"));
        row(QStringLiteral("flow"), number(result.flowCubicMetresPerSecond), QStringLiteral("m3/s"));
    }
    row(QStringLiteral("lowest"), number(result.lowest), result.unit);
    row(QStringLiteral("highest"), number(result.highest), result.unit);
    row(QStringLiteral("standard deviation"), number(result.standardDeviation), result.unit);
    row(QStringLiteral("coefficient of variation"), number(result.variationPercent), QStringLiteral("%"));
    QStringList outliers;
    for (int index : result.outliers)
        outliers << traverse.point(index).line + QString::number(traverse.point(index).number);
    row(QStringLiteral("more than 20 % from the mean"), outliers.join(u' '), QString());
    if (result.temperature)
        row(QStringLiteral("mean temperature"), number(*result.temperature), result.temperatureUnit);
    if (result.designFlow) {
        row(QStringLiteral("difference from design"), number(result.differencePercent), QStringLiteral("%"));
        row(QStringLiteral("verdict"), verdictText(result.verdict), QString());
    }
    return bytes;
}

AppendResult TraverseFile::write(const QString &path, const Traverse &traverse, bool withResults)
{
    QByteArray bytes = headerBytes(traverse);
    for (int i = 0; i < traverse.pointCount(); ++i) {
        // Pending points get no row, and parse() leaves points without a row pending.
        if (traverse.record(i).state != PointRecord::State::Pending)
            bytes += pointLine(traverse, i);
    }
    if (withResults)
        bytes += resultBytes(traverse);

    QSaveFile file(path);
    // Any failing step returns the file's error; QSaveFile replaces the target only on commit(),
    // so a failure leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return {false, file.errorString()};
    return {};
}

AppendResult TraverseFile::appendPoint(const QString &path, const Traverse &traverse, int index)
{
    // Only the point row is added; the header and column row must already be in the file for
    // parse() to read it back.
    return FileAppender::appendLine(path, pointLine(traverse, index));
}

TraverseFile::Loaded TraverseFile::load(const QString &path)
{
    Loaded loaded;
    // A device or a FIFO would be read for ever or wait for a writer: the line
    // reader's own open refuses them at once, without reading a byte.
    {
        // The probe is scoped so it is closed before QFile opens the same path.
        FileLines probe;
        if (!probe.open(path)) {
            loaded.error = QStringLiteral("cannot read %1: %2").arg(path, probe.errorString());
            return loaded;
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return loaded;
    }
    // A traverse has a few hundred lines at most; anything far larger is not one.
    // Reading stops just past the limit, should the file grow meanwhile.
    constexpr qint64 MaxBytes = 4LL * 1024 * 1024;
    // One byte past the limit is requested, so a file of exactly 4 MiB loads while one byte more
    // is refused.
    const QByteArray bytes = file.read(MaxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        loaded.error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return loaded;
    }
    if (bytes.size() > MaxBytes) {
        loaded.error = QStringLiteral("%1 is not a traverse file: it is far too large (over %2 bytes)")
                           .arg(path)
                           .arg(MaxBytes);
        return loaded;
    }
    return parse(bytes, path);
}

QStringList TraverseFile::records(const QString &text)
{
    QStringList records;
    QString record;
    bool quoted = false;
    // Only a line feed outside quotes ends a record, so a quoted name holding a line end stays in
    // one record. A trailing CR is dropped, and text ending in a line end yields a last empty
    // record, which parse() skips as blank.
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted; // a doubled quote toggles twice: still inside
        if (c == u'\n' && !quoted) {
            if (record.endsWith(u'\r'))
                record.chop(1);
            records << std::exchange(record, QString());
            continue;
        }
        record += c;
    }
    if (record.endsWith(u'\r'))
        record.chop(1);
    records << record;
    return records;
}

TraverseFile::Loaded TraverseFile::parse(const QByteArray &bytes, const QString &name)
{
    Loaded loaded;
    // A name may hold a line end inside its quotes: the file is cut into records, not lines.
    const QStringList lines = records(QString::fromUtf8(bytes));
    const auto notTraverse = [&](const QString &why) {
        loaded.error = QStringLiteral("%1 is not a traverse file: %2").arg(name, why);
        return loaded;
    };
    // Only the first field of the trimmed first record must equal the magic; further fields after
    // it are allowed.
    if (lines.isEmpty() || splitCsv(lines.first().trimmed()).value(0) != QString::fromUtf16(Magic))
        return notTraverse(QStringLiteral("its first line must be \"%1\"").arg(QString::fromUtf16(Magic)));

    QHash<QString, QStringList> header;
    qsizetype row = 1;
    // Header rows are keyed by their first field and hold the remaining fields. A repeated key
    // keeps the later row, and blank rows are skipped up to the exact column row.
    for (; row < lines.size(); ++row) {
        const QString text = lines[row].trimmed();
        if (text.isEmpty())
            continue;
        if (text == ColumnsLine)
            break;
        const QStringList fields = splitCsv(text);
        header.insert(fields.first(), fields.mid(1));
    }
    if (row >= lines.size())
        return notTraverse(QStringLiteral("the row of column names (%1) is missing").arg(ColumnsLine));

    // An absent key gives empty text, so a missing shape, unit or method fails its lookup and is
    // reported with the empty value.
    const auto value = [&](const char *key) { return header.value(QString::fromLatin1(key)).value(0); };
    const auto numeric = [&](const char *key) { return numberIn(value(key)); };
    const auto missing = [&](const char *key, const QString &accepted) {
        return notTraverse(QStringLiteral("its \"%1\" is \"%2\"; expected %3")
                               .arg(QString::fromLatin1(key), value(key), accepted));
    };

    PlanRequest request;
    const std::optional<DuctShape> shape = shapeNamed(value("shape"));
    if (!shape)
        return missing("shape", QStringLiteral("round or rectangular"));
    const std::optional<LengthUnit> unit = lengthUnitNamed(value("unit"));
    if (!unit)
        return missing("unit", QStringLiteral("mm or in"));
    const std::optional<TraverseMethod> method = methodNamed(value("method"));
    if (!method)
        return missing("method", QStringLiteral("log-tchebycheff or equal-area"));
    const std::optional<double> width = numeric("width");
    const std::optional<double> height = numeric("height");
    // Counts are read as doubles and truncated below: 3.7 points per line becomes 3, and 0.5
    // becomes 0, which is refused as not positive.
    const std::optional<double> points = numeric("points per line");
    const std::optional<double> lineCount = numeric("lines");
    if (!width || !height || !points || !lineCount)
        return notTraverse(QStringLiteral("its width, height, points per line and lines must be numbers"));
    request.duct = Duct{*shape, *width, *height, *unit};
    request.method = *method;
    request.pointsPerLine = int(*points);
    request.lines = int(*lineCount);
    // A missing or unreadable offset counts as 0. The points themselves come from the rebuilt
    // plan, not from the point rows.
    request.offset = numeric("offset").value_or(0);
    if (request.pointsPerLine <= 0 || request.lines <= 0)
        return notTraverse(QStringLiteral("its points per line and lines must be positive"));
    const PlanOutcome plan = makeTraversePlan(request);
    if (!plan.plan)
        return notTraverse(plan.error);

    TraverseSetup setup;
    setup.plan = *plan.plan;
    setup.name = value("name");
    setup.created = QDateTime::fromString(value("created"), TimeFormat);
    // A missing dwell or tolerance falls back to 5 s or 10 %. A dwell outside the allowed range is
    // kept as read, and dwellMs() bounds it when used.
    setup.dwellSeconds = numeric("dwell").value_or(5);
    setup.designFlow = numeric("design flow");
    setup.tolerancePercent = numeric("tolerance").value_or(10);
    Traverse traverse(setup);

    for (++row; row < lines.size(); ++row) {
        const QString text = lines[row].trimmed();
        if (text.isEmpty())
            continue;
        const QStringList fields = splitCsv(text);
        // Result rows only set hasResults; their values are not read back.
        if (fields.first() == ResultTag) {
            loaded.hasResults = true;
            continue;
        }
        bool numberOk = false;
        const int pointNumber = fields.value(1).toInt(&numberOk);
        // A row is matched to a plan point by line name and number, and its depth column is not
        // used. Rows naming no plan point, with fewer than 12 fields, or with an unknown state are
        // counted as bad and skipped.
        const int index = numberOk ? traverse.indexOf(fields.first(), pointNumber) : -1;
        const std::optional<PointRecord::State> state = stateNamed(fields.value(3));
        if (index < 0 || fields.size() < 12 || !state) {
            ++loaded.badRows;
            continue;
        }
        PointRecord record;
        record.state = *state;
        record.time = QDateTime::fromString(fields[11], TimeFormat);
        // Taken and manual rows need a velocity, minimum, maximum, whole sample count and unit, or
        // the row is bad; skipped and pending rows keep zeros and no unit.
        if (record.hasValue()) {
            const std::optional<double> velocity = numberIn(fields[4]);
            const std::optional<double> minimum = numberIn(fields[6]);
            const std::optional<double> maximum = numberIn(fields[7]);
            bool samplesOk = false;
            record.samples = fields[8].toInt(&samplesOk);
            if (!velocity || !minimum || !maximum || !samplesOk || fields[5].isEmpty()) {
                ++loaded.badRows;
                continue;
            }
            record.velocity = *velocity;
            record.unit = fields[5];
            record.minimum = *minimum;
            record.maximum = *maximum;
        }
        // A temperature is read for any state, with whatever unit text the next column holds.
        if (const std::optional<double> temperature = numberIn(fields[9])) {
            record.temperature = temperature;
            record.temperatureUnit = fields[10];
        }
        // setRecord() drops the milliseconds, and a later row for the same point replaces this
        // one.
        traverse.setRecord(index, record);
    }
    loaded.traverse = traverse;
    return loaded;
}

} // namespace quorvane
