// The datalogger download's conversion, as the Logger window and quorvane-cli
// download run it once the meter's memory image is in: the header is decoded for
// the window's texts and every record becomes one log file line.
// Input: [mode][start time text][image]. The low 4 bits of `mode` give the length
// of the typed start time (Latin-1, taken as it stands). With bit 7 set the rest
// is the image exactly as received; without it the rest is the header's seven
// meaningful bytes and then the records, and the target puts in the leading CR
// and fills the header to its full size, so short inputs already reach records.
// Checks besides the sanitizers: one whole line per complete record, each with a
// time the clock can show and its line end in place, the progress texts as
// promised, and the same lines from a second conversion of the same image.

#include "fuzz/FuzzInput.h"
#include "logger/LogConverter.h"
#include "logger/LogFile.h"
#include "logger/LoggerHeader.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace quorvane;
using namespace quorvane::fuzz;

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "HH:MM:SS.S" with hours below 24 and minutes and seconds below 60.
bool isClockTime(QByteArrayView t)
{
    for (int i : {0, 1, 3, 4, 6, 7, 9})
        if (!isDigit(t[i]))
            return false;
    return t[2] == ':' && t[5] == ':' && t[8] == '.' && (t[0] - '0') * 10 + (t[1] - '0') < 24 && t[3] < '6' &&
           t[6] < '6';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool raw = (data[0] & 0x80) != 0;
    const size_t timeLength = std::min<size_t>(data[0] & 0x0F, size - 1);
    const QString startTime =
        QString::fromLatin1(reinterpret_cast<const char *>(data + 1), qsizetype(timeLength));
    const QByteArrayView rest(reinterpret_cast<const char *>(data + 1 + timeLength),
                              qsizetype(size - 1 - timeLength));

    QByteArray image;
    if (raw) {
        image = rest.toByteArray();
    } else {
        const QByteArrayView header = rest.first(std::min<qsizetype>(7, rest.size()));
        image.reserve(LoggerLayout::FirstRecordOffset + rest.size());
        image.append(LoggerLayout::LeadingByte);
        image.append(header);
        image.append(LoggerLayout::HeaderBytes - header.size(), '\0');
        image.append(rest.sliced(header.size()));
    }
    if (image.size() > LoggerLayout::LargestImageBytes)
        return 0; // the download never takes more than the meter's memory

    int progressCalls = 0;
    const LogConversion c = convertLoggerImage(image, startTime, [&](const QString &text) {
        check(text == (progressCalls % 2 == 0 ? QString() : QStringLiteral("Converting")));
        ++progressCalls;
    });
    check(c.records == LoggerLayout::recordCount(image.size()));
    check(progressCalls == (c.records + 49) / 50);
    check(c.lines.size() == qsizetype(c.records) * LogFile::LineBytes);
    for (qsizetype at = 0; at < c.lines.size(); at += LogFile::LineBytes) {
        const QByteArrayView line = QByteArrayView(c.lines).sliced(at, LogFile::LineBytes);
        check(line.endsWith("\r\n"));
        check(!line.first(LogFile::LineBytes - 2).contains('\n') &&
              !line.first(LogFile::LineBytes - 2).contains('\r'));
        check(isClockTime(line.first(10)) && line[10] == ',');
    }

    // What the window shows of the header.
    const LoggerHeader &h = c.header;
    check(h.data1 >= 0 && h.data1 <= 0xFFFF && h.data2 >= 0 && h.data2 <= 0xFF && h.data3 >= 0 &&
          h.data3 <= 0xFF && h.samplingSeconds >= 0 && h.samplingSeconds <= 0xFF &&
          h.lastRecordAddress >= 0 && h.lastRecordAddress <= 0xFFFF);
    const LoggerHeaderTexts texts = headerTexts(h);
    check(!texts.data1.isEmpty() && !texts.sampling.isEmpty() && !texts.lastRecord.isEmpty());

    // Every conversion starts from an empty reading: nothing carries over.
    if (c.records > 0)
        check(convertLoggerImage(image, startTime).lines == c.lines);
    return 0;
}
