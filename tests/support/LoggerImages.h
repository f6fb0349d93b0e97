#pragma once
// Datalogger images for tests, built byte by byte: the leading CR, a header with
// the given values, records stored as the meter stores them (a frame's 14 data
// bytes and two unused bytes, last byte first), and trailing bytes.

#include "meter/MeterDecoder.h"
#include "tests/support/TestFrames.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <vector>

namespace quorvane {

struct TestHeader {
    int data1 = 0x1234;
    int data2 = 7;
    int data3 = 200;
    int interval = 5;
    int lastAddress = -1; // -1: just past the records
};

inline QByteArray loggerHeader(const TestHeader &h, int records)
{
    QByteArray header(768, char(0x5A)); // the unused bytes are not zero, so they are not taken for values
    const int address = h.lastAddress >= 0 ? h.lastAddress : 768 + 16 * records;
    header[0] = char(h.data1 & 0xFF);
    header[1] = char(h.data1 >> 8);
    header[2] = char(h.data2);
    header[3] = char(h.data3);
    header[4] = char(h.interval);
    header[5] = char(address & 0xFF);
    header[6] = char((address >> 8) & 0xFF);
    return header;
}

inline QByteArray loggerRecord(const Status &s, std::array<quint8, 8> digits)
{
    QByteArray inOrder;
    for (quint8 b : frame(s, digits).data)
        inOrder += char(b);
    inOrder += char(0xA1); // the two unused bytes
    inOrder += char(0xB2);
    std::reverse(inOrder.begin(), inOrder.end());
    return inOrder;
}

struct TestRecord {
    Status status;
    std::array<quint8, 8> digits;
};

inline QByteArray loggerImage(const TestHeader &h, const std::vector<TestRecord> &records,
                              const QByteArray &trailing = {})
{
    QByteArray image(1, '\r');
    image += loggerHeader(h, int(records.size()));
    for (const TestRecord &r : records)
        image += loggerRecord(r.status, r.digits);
    return image + trailing;
}

// `count` plain m/s records whose value digits count up from 0001.
inline QByteArray countingImage(int count, int interval = 5, const QByteArray &trailing = {})
{
    std::vector<TestRecord> records;
    for (int i = 1; i <= count; ++i)
        records.push_back(
            {Status{},
             {0, 2, 5, 3, quint8(i / 1000 % 10), quint8(i / 100 % 10), quint8(i / 10 % 10), quint8(i % 10)}});
    TestHeader h;
    h.interval = interval;
    return loggerImage(h, records, trailing);
}

// The log lines an image should give, worked out here on their own: each record
// reversed by hand, decoded by the live decoders, the time counted in seconds
// from the start and each field padded by hand. `startSeconds` since midnight.
inline QByteArray oracleLogLines(const QByteArray &image, int startSeconds)
{
    struct Box : NoDecoderWrites {
        void setTemperatureBox(const QString &t) override { text = t; }
        QString text;
    } box;
    auto pad = [](const QString &text, int width, bool comma) {
        QString t = text.right(comma ? width - 1 : width);
        return QString(width - (comma ? 1 : 0) - t.size(), u' ') + t +
               (comma ? QStringLiteral(",") : QString());
    };
    MeterReading reading;
    const int interval = quint8(image[5]);
    QByteArray out;
    for (qsizetype at = 769; at + 16 <= image.size(); at += 16) {
        std::array<quint8, 16> r{};
        for (int i = 0; i < 16; ++i)
            r[std::size_t(i)] = quint8(image[at + 15 - i]);
        DecodeStatus(reading, std::span<const quint8>(r).first(6), box);
        DecodeDigits(reading, std::span<const quint8>(r).subspan(6, 8), box);
        startSeconds += interval;
        const int t = startSeconds % 86400;
        const QString time = QString::asprintf("%02d:%02d:%02d.0", t / 3600, t / 60 % 60, t % 60);
        const QString line = time + u',' + pad(reading.UnitText, 8, true) + pad(reading.RangeText, 11, true) +
                             pad(reading.ValueText, 11, true) + pad(box.text, 10, true) +
                             pad(reading.FunctionText, 10, true) + pad(reading.BatteryText, 10, false) +
                             QStringLiteral("\r\n");
        out += line.toLatin1();
    }
    return out;
}

} // namespace quorvane
