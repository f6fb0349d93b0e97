// Finding the one frame in a block of bytes taken from the port: the CR 0x00
// pair, the leading CR of an overload frame, and blocks that hold no frame.

#include "meter/FrameFinder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSeed.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

using namespace quorvane;

namespace {

QByteArray dataOf(const MeterFrame &frame)
{
    return QByteArray(reinterpret_cast<const char *>(frame.data.data()), MeterFrame::DataBytes);
}

// The 14 data bytes of a frame without overload, distinct from each other.
const QByteArray plainData = bytes({0x00, 0x00, 0x00, 0x00, 0x10, 0x08, 0, 2, 5, 3, 0, 1, 2, 3});
// An overload frame: data byte 1 is 0x10, so the block holds no CR 0x00 pair.
const QByteArray overloadData = bytes({0x10, 0x00, 0x00, 0x00, 0x10, 0x08, 0, 2, 5, 3, 0, 1, 2, 3});

} // namespace

class FrameFinderTest : public QObject {
    Q_OBJECT

private slots:
    void blocks_data();
    void blocks();
    void randomBlocksOfEveryLength();
};

void FrameFinderTest::blocks_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("data");

    // 30 bytes, the pair at positions 5 and 6 (counted from 1): data bytes are
    // block bytes 6-19, the rest is dropped.
    const QByteArray before = bytes({0x07, 0x03, 0x02, 0x01});
    const QByteArray after = bytes({0x0D, 0x10, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09});
    const QByteArray thirty = before + char(0x0D) + plainData + after;
    QCOMPARE(thirty.size(), 30);
    QCOMPARE(thirty.mid(5, 14), plainData);
    QTest::newRow("30 bytes, pair at 5/6") << thirty << true << plainData;

    QTest::newRow("exactly one frame") << char(0x0D) + plainData << true << plainData;
    QTest::newRow("15 bytes, overload frame") << char(0x0D) + overloadData << true << overloadData;
    QTest::newRow("overload frame and more")
        << char(0x0D) + overloadData + bytes({0x0D, 0x10, 0x00}) << true << overloadData;
    QTest::newRow("tail of a frame, then a whole one")
        << bytes({1, 2, 3}) + char(0x0D) + plainData << true << plainData;
    QTest::newRow("the first of two frames")
        << char(0x0D) + plainData + char(0x0D) + bytes({0x00, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}) << true
        << plainData;
    QTest::newRow("pair beats a leading CR")
        << bytes({0x0D, 0x10, 0x44}) + char(0x0D) + plainData << true << plainData;
    QTest::newRow("CR CR 0x00: the pair is the second CR")
        << bytes({0x0D}) + char(0x0D) + plainData << true << plainData;

    // Blocks that hold no whole frame are skipped.
    QTest::newRow("empty") << QByteArray() << false << QByteArray();
    QTest::newRow("14 bytes with a leading CR") << char(0x0D) + plainData.left(13) << false << QByteArray();
    QTest::newRow("pair one byte too close to the end")
        << bytes({1}) + char(0x0D) + plainData.left(13) << false << QByteArray();
    QTest::newRow("pair at the very end")
        << bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0x0D, 0x00}) << false << QByteArray();
    QTest::newRow("complete overload frame, then a pair too close to the end")
        << char(0x0D) + overloadData + bytes({0x0D, 0x00, 0x00}) << false << QByteArray();
    QTest::newRow("no pair, no leading CR")
        << bytes({0x10}) + char(0x0D) + overloadData << false << QByteArray();
    QTest::newRow("garbage") << QByteArray(40, char(0x55)) << false << QByteArray();
    QTest::newRow("CR last, no pair") << QByteArray(20, char(0x00)) + char(0x0D) << false << QByteArray();
}

void FrameFinderTest::blocks()
{
    QFETCH(QByteArray, block);
    QFETCH(bool, found);
    QFETCH(QByteArray, data);

    const std::optional<MeterFrame> frame = findFrame(block);
    QCOMPARE(frame.has_value(), found);
    if (found)
        QCOMPARE(dataOf(*frame), data);
}

void FrameFinderTest::randomBlocksOfEveryLength()
{
    // Blocks rich in CR and 0x00 bytes, each in a heap buffer of exactly its size,
    // so that a read past the end shows under the address sanitizer. The result
    // must be the frame the rules name, or nothing.
    QRandomGenerator random(testSeed("randomBlocksOfEveryLength", 20240611));
    for (int length = 0; length <= 64; ++length) {
        for (int round = 0; round < 400; ++round) {
            std::unique_ptr<char[]> buffer(new char[std::size_t(length)]);
            for (int i = 0; i < length; ++i) {
                const quint32 pick = random.bounded(8);
                buffer[std::size_t(i)] = pick < 3   ? char(0x0D)
                                         : pick < 6 ? char(0x00)
                                                    : char(random.bounded(256));
            }
            const QByteArrayView block(buffer.get(), length);
            const std::optional<MeterFrame> frame = findFrame(block);

            qsizetype pair = -1;
            for (qsizetype i = 0; i + 1 < length && pair < 0; ++i)
                if (block[i] == char(0x0D) && block[i + 1] == 0)
                    pair = i;
            std::optional<qsizetype> start; // index of data byte 1
            if (length >= MeterFrame::WireSize) {
                if (pair >= 0 && pair + MeterFrame::WireSize <= length)
                    start = pair + 1;
                else if (pair < 0 && block[0] == char(0x0D))
                    start = 1;
            }
            const QByteArray copy(buffer.get(), length);
            QVERIFY2(frame.has_value() == start.has_value(), copy.toHex(' ').constData());
            if (start)
                QCOMPARE(dataOf(*frame), copy.mid(*start, MeterFrame::DataBytes));
        }
    }
}

QTEST_GUILESS_MAIN(FrameFinderTest)
#include "tst_framefinder.moc"
