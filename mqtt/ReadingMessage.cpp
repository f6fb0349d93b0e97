/*
 * Turns a recording line into the JSON message a publisher sends, and checks a received message
 * back into a ReadingMessage. Both directions go through readingFromLine, which checks the line's
 * length, characters and layout and derives value and status from its fields. parseReadingMessage
 * then demands that every JSON field agrees with what the line itself yields, so a reader may rely
 * on either.
 */
#include "mqtt/ReadingMessage.h"

#include "common/RecordedValue.h"
#include "meter/ReadingText.h"
#include "recording/RecordingFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace quorvane {

namespace {

constexpr qsizetype MaxRunLength = 64;
// Sequence numbers stay exact in a JSON number (a double).
constexpr double MaxSequence = 9007199254740992.0;

bool fail(QString *problem, const QString &why)
{
    if (problem)
        *problem = why;
    return false;
}

// The number a value text stands for, as every reader of a recording takes it.
std::optional<double> numberOf(const QString &text)
{
    // The text goes to recordedValue as Latin-1 bytes, the way a recording file holds it. A text
    // that recordedValue cannot read gives nothing.
    const std::optional<RecordedValue> r = recordedValue(text.toLatin1());
    return r ? std::optional<double>(r->value) : std::nullopt;
}

bool validRun(const QString &run)
{
    // A run name is 1 to 64 ASCII letters, digits, '-' or '_': 'bench-2' passes, while '' and 'a
    // b' do not.
    if (run.isEmpty() || run.size() > MaxRunLength)
        return false;
    for (const QChar c : run) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '-' ||
              u == '_'))
            return false;
    }
    return true;
}

const QString DateFormat = QStringLiteral("yyyy-MM-dd");

} // namespace

std::optional<ReadingMessage> readingFromLine(QByteArrayView line, QString *problem)
{
    // The whole line, CR LF included, must be exactly LineLength + 2 bytes.
    const qsizetype whole = RecordingFile::LineLength + 2;
    if (line.size() != whole || !line.endsWith("\r\n")) {
        fail(problem,
             QStringLiteral("the line is not %1 characters and CR LF").arg(RecordingFile::LineLength));
        return std::nullopt;
    }
    const QByteArrayView body = line.first(RecordingFile::LineLength);
    for (qsizetype i = 0; i < body.size(); ++i) {
        const auto byte = static_cast<unsigned char>(body[i]);
        // Bytes 0x00 to 0x1F and 0x7F are refused, while bytes from 0x80 up pass.
        if (byte < 0x20 || byte == 0x7f) {
            fail(problem, QStringLiteral("the line holds a control character at position %1").arg(i + 1));
            return std::nullopt;
        }
    }
    // A recording line ends with a comma; a datalogger line (the other layout
    // the splitter takes) does not.
    if (body.back() != ',') {
        fail(problem, QStringLiteral("the line does not end with a comma"));
        return std::nullopt;
    }
    std::array<QByteArrayView, RecordingFile::FieldCount> fields;
    QString why;
    if (!RecordingFile::splitLine(body, fields, &why)) {
        fail(problem, QStringLiteral("the line is not a recording line: ") + why);
        return std::nullopt;
    }

    ReadingMessage m;
    m.time = QString::fromLatin1(fields[0]);
    m.unit = QString::fromLatin1(fields[1]);
    m.range = QString::fromLatin1(fields[2]);
    const QString valueText = QString::fromLatin1(fields[3]);
    m.temperatureOrArea = QString::fromLatin1(fields[4]);
    m.function = QString::fromLatin1(fields[5]);
    m.battery = QString::fromLatin1(fields[6]);
    // The line is kept whole, CR LF included, so the message can carry it unchanged.
    m.line = line.toByteArray();

    // A held display still shows a number, but not a measured one.
    m.value = numberOf(valueText);
    // There are three cases. A value text that is not a number becomes the status, with no value.
    // A number while the unit says hold gives no value and the unit text as status. Any other
    // number gives status 'OK'.
    if (!m.value) {
        m.status = valueText;
    } else if (ReadingText::showsHold(m.unit)) {
        m.value.reset();
        m.status = m.unit;
    } else {
        m.status = QStringLiteral("OK");
    }
    return m;
}

std::optional<QByteArray> buildReadingMessage(QByteArrayView line, QDate date, quint64 sequence,
                                              const QString &run)
{
    std::optional<ReadingMessage> m = readingFromLine(line);
    // Any bad part, from the line to the run name, yields nothing rather than a partial message.
    // Sequence 0 is refused because numbering starts at 1.
    if (!m || !date.isValid() || sequence < 1 || double(sequence) > MaxSequence || !validRun(run))
        return std::nullopt;
    QJsonObject o;
    o.insert(QStringLiteral("run"), run);
    // JSON numbers are doubles, which is why the sequence is checked against MaxSequence above.
    o.insert(QStringLiteral("seq"), double(sequence));
    o.insert(QStringLiteral("date"), date.toString(DateFormat));
    o.insert(QStringLiteral("time"), m->time);
    o.insert(QStringLiteral("unit"), m->unit);
    o.insert(QStringLiteral("range"), m->range);
    // A missing value is written as JSON null, which parseReadingMessage requires to match the
    // line.
    o.insert(QStringLiteral("value"), m->value ? QJsonValue(*m->value) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("status"), m->status);
    o.insert(QStringLiteral("temperatureOrArea"), m->temperatureOrArea);
    o.insert(QStringLiteral("function"), m->function);
    o.insert(QStringLiteral("battery"), m->battery);
    o.insert(QStringLiteral("line"), QString::fromLatin1(m->line));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<ReadingMessage> parseReadingMessage(QByteArrayView payload, QString *problem)
{
    // The size is checked before parsing, so an oversized payload costs no JSON work.
    if (payload.size() > MaxReadingMessageSize) {
        fail(problem, QStringLiteral("%1 bytes, more than a reading's %2")
                          .arg(payload.size())
                          .arg(MaxReadingMessageSize));
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(payload.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError) {
        fail(problem, QStringLiteral("not JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset));
        return std::nullopt;
    }
    if (!document.isObject()) {
        fail(problem, QStringLiteral("not a JSON object"));
        return std::nullopt;
    }
    const QJsonObject o = document.object();

    auto text = [&](const char *key, QString &out) {
        const QJsonValue v = o.value(QLatin1StringView(key));
        if (!v.isString())
            return fail(problem,
                        QStringLiteral("\"%1\" is missing or not a string").arg(QLatin1StringView(key)));
        out = v.toString();
        return true;
    };

    QString lineText, run, dateText;
    if (!text("line", lineText) || !text("run", run) || !text("date", dateText))
        return std::nullopt;
    // toLatin1 would turn a character above U+00FF into '?', silently changing the line, so such
    // characters are refused first.
    for (const QChar c : std::as_const(lineText)) {
        if (c.unicode() > 0xff) {
            fail(problem, QStringLiteral("the line holds a character outside the file's code page"));
            return std::nullopt;
        }
    }
    QString why;
    // Every field is derived from the line itself, and the JSON fields are only checked against it
    // afterwards.
    std::optional<ReadingMessage> m = readingFromLine(lineText.toLatin1(), &why);
    if (!m) {
        fail(problem, why);
        return std::nullopt;
    }
    if (!validRun(run)) {
        fail(problem, QStringLiteral("\"run\" is not 1 to %1 letters, digits, '-' or '_'").arg(MaxRunLength));
        return std::nullopt;
    }
    m->run = run;
    m->date = QDate::fromString(dateText, DateFormat);
    if (!m->date.isValid()) {
        fail(problem, QStringLiteral("\"date\" is not a date YYYY-MM-DD"));
        return std::nullopt;
    }
    const QJsonValue seq = o.value(QLatin1StringView("seq"));
    const double number = seq.toDouble(-1);
    if (!seq.isDouble() || number < 1 || number > MaxSequence || number != double(quint64(number))) {
        fail(problem, QStringLiteral("\"seq\" is missing or not a whole number from 1"));
        return std::nullopt;
    }
    m->sequence = quint64(number);

    // The fields must say what the line says: a reader may go by either.
    const std::pair<const char *, const QString *> same[] = {
        {"time", &m->time},
        {"unit", &m->unit},
        {"range", &m->range},
        {"status", &m->status},
        {"temperatureOrArea", &m->temperatureOrArea},
        {"function", &m->function},
        {"battery", &m->battery},
    };
    for (const auto &[key, expected] : same) {
        QString given;
        if (!text(key, given))
            return std::nullopt;
        if (given != *expected) {
            fail(problem, QStringLiteral("\"%1\" disagrees with the line").arg(QLatin1StringView(key)));
            return std::nullopt;
        }
    }
    const QJsonValue value = o.value(QLatin1StringView("value"));
    // A number must equal the line's value exactly. A line with no value demands null, so a
    // missing "value" key fails too.
    const bool agrees = m->value ? value.isDouble() && value.toDouble() == *m->value : value.isNull();
    if (!agrees) {
        fail(problem, QStringLiteral("\"value\" is missing or disagrees with the line"));
        return std::nullopt;
    }
    return m;
}

} // namespace quorvane
