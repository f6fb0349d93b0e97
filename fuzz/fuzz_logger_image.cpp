// The datalogger download's reception and conversion, as the Logger window and
// quorvane-cli download run them: the bytes from the port decide where the image
// begins and whether they are live readings; the header is decoded for the
// window's texts and every record becomes one log file line.
// Input: [mode][start time text][image]. The low 4 bits of `mode` give the length
// of the typed start time (Latin-1, taken as it stands). With bit 7 set the rest
// is the image exactly as received; without it the rest is the header's seven
// meaningful bytes and then the records, and the target puts in the leading CR
// and fills the header to its full size, so short inputs already reach records.
// Bits 4-6 choose the size of the reads the image arrives in.
// Checks besides the sanitizers: the reception ends, keeps the image as the tail
// of what arrived and never one made of live frames; one whole line per complete
// record, each with a time the clock can show and its line end in place, the
// progress texts as promised, and the same lines from a second conversion.

#include "fuzz/FuzzInput.h"
#include "logger/ImageReceiver.h"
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

// The image read in chunks of `chunk` bytes, one every 20 ms, then silence.
void receive(const QByteArray &image, qsizetype chunk)
{
    const DownloadTimings timings;
    ImageReceiver receiver(timings, 0);
    qint64 now = 0;
    bool done = false;
    for (qsizetype at = 0; at < image.size() && !done; at += chunk) {
        now += 20;
        done = receiver.take(QByteArrayView(image).sliced(at, std::min(chunk, image.size() - at)), true, now);
    }
    // Every read on the way counts: a bounded silence must end any reception.
    const qint64 last = now + timings.startWaitMs + 2 * timings.silenceMs;
    while (!done && now < last) {
        now += 20;
        done = receiver.take({}, true, now);
    }
    check(done);
    const DownloadResult &r = receiver.result();
    check(r.arrived == QByteArrayView(image).first(r.arrived.size()));
    switch (r.outcome) {
    case DownloadOutcome::Received:
        check(r.image.size() >= LoggerLayout::HeaderBytes &&
              r.records == LoggerLayout::recordCount(r.image.size()));
        [[fallthrough]];
    case DownloadOutcome::TooShort:
        check(!r.image.isEmpty() && r.image.front() == LoggerLayout::LeadingByte &&
              r.arrived.endsWith(r.image));
        break;
    case DownloadOutcome::LiveReadings:
        check(r.image.isEmpty() && r.liveFrames >= ImageReceiver::LiveFrames && r.records == 0);
        break;
    case DownloadOutcome::NoData:
    case DownloadOutcome::IncorrectLeadingByte:
    case DownloadOutcome::TooMuchData:
        check(r.records == 0);
        break;
    case DownloadOutcome::PortNotOpen:
    case DownloadOutcome::PortLost:
        check(false); // the port stayed open
        break;
    }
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
    receive(image, 1 + ((data[0] >> 4) & 0x07) * 19);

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
