#include "logger/RecordClock.h"

#include "common/PatternFormat.h"

#include <QStringList>

namespace quorvane {

namespace {

int part(const QStringList &parts, qsizetype index, int limit)
{
    if (index >= parts.size())
        return 0;
    const QString text = parts[index].trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    // Only plain digits: "+5" or " 5x" are not a time someone meant.
    for (QChar c : text)
        if (!c.isDigit())
            ok = false;
    return ok && value >= 0 && value < limit ? value : 0;
}

} // namespace

void RecordClock::start(const QString &timeText)
{
    const QStringList parts = timeText.split(u':');
    RecordHours = part(parts, 0, 24);
    RecordMinutes = part(parts, 1, 60);
    RecordSeconds = float(part(parts, 2, 60));
}

QString RecordClock::NextRecordTime()
{
    RecordSeconds += SamplingSeconds;
    while (RecordSeconds >= 60) {
        RecordSeconds -= 60;
        ++RecordMinutes;
    }
    while (RecordMinutes >= 60) {
        RecordMinutes -= 60;
        ++RecordHours;
    }
    while (RecordHours >= 24)
        RecordHours -= 24;
    // The clock runs for every record of an image: whole seconds (the meter's
    // intervals are whole) are written directly, anything else by the pattern.
    const int whole = int(RecordSeconds);
    QString text(10, u'0');
    const auto twoDigits = [&text](qsizetype at, int value) {
        text[at] = QChar(u'0' + value / 10 % 10);
        text[at + 1] = QChar(u'0' + value % 10);
    };
    twoDigits(0, RecordHours);
    text[2] = u':';
    twoDigits(3, RecordMinutes);
    text[5] = u':';
    if (float(whole) != RecordSeconds)
        return text.left(6) + formatPattern(RecordSeconds, QStringLiteral("00.0"));
    twoDigits(6, whole);
    text[8] = u'.';
    return text;
}

} // namespace quorvane
