// Time of one reception tick: take the waiting block from the port, find the
// frame, decode it and update the main window's boxes. Prints the median.

#include "meter/FrameReception.h"
#include "readout/ReadoutBoxes.h"
#include "support/MemorySerialComm.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace quorvane;

namespace {

// A 30-byte block as the port delivers it: the tail of one frame, a whole
// frame with the given value digits, and the head of the next.
QByteArray block(int d1, int d2, int d3, int d4)
{
    QByteArray out;
    for (int v : {1,  2,  3,  0x0D, 0x00, 0x00, 0x00, 0x00, 0x10, 0x08, 0, 2, 5, 3, d1,
                  d2, d3, d4, 0x0D, 0x00, 0x00, 0x00, 0x00, 0x10, 0x08, 0, 2, 5, 3, 0})
        out += char(v);
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);

    MemorySerialComm comm;
    comm.setPortNumber(1);
    comm.open();
    MeterReading reading;
    ReadoutBoxes boxes;
    FrameReception reception(comm, reading, boxes);
    // Something listens to the boxes, as the window's labels do.
    long changes = 0;
    QObject::connect(&boxes, &ReadoutBoxes::boxChanged, [&changes] { ++changes; });

    // Alternating values, so the value box really changes at every tick.
    const QByteArray blocks[] = {block(0, 1, 2, 3), block(4, 5, 6, 7)};
    const QString expected[] = {QStringLiteral("01.23"), QStringLiteral("45.67")};

    constexpr int Warmup = 10000;
    constexpr int Ticks = 200000;
    std::vector<double> times;
    times.reserve(Ticks);
    for (int i = 0; i < Warmup + Ticks; ++i) {
        comm.feed(blocks[i % 2]);
        const auto start = std::chrono::steady_clock::now();
        reception.tick();
        const auto end = std::chrono::steady_clock::now();
        if (i >= Warmup)
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        if (boxes.text(ReadoutBoxes::Value) != expected[i % 2]) {
            std::fprintf(stderr, "tick %d decoded %s\n", i, qPrintable(boxes.text(ReadoutBoxes::Value)));
            return 1;
        }
    }

    std::sort(times.begin(), times.end());
    const auto at = [&](double fraction) { return times[std::size_t(fraction * (times.size() - 1))]; };
    std::printf("reception tick (take block, find frame, decode, update boxes), %d ticks:\n", Ticks);
    std::printf("  median %.5f ms   p90 %.5f ms   p99 %.5f ms   max %.5f ms   (goal: median under "
                "0.1 ms)\n",
                at(0.5), at(0.9), at(0.99), times.back());
    std::printf("  box changes seen: %ld\n", changes);
    return at(0.5) < 0.1 ? 0 : 2;
}
