#pragma once
// A meter line on a clock the test owns: bytes are scheduled at times in
// milliseconds, and every read moves the clock on by one step and gives what
// has arrived by then. A download polled on it ends the same way however busy
// the machine is, since its time-outs read the same clock.

#include "tests/support/MemorySerialComm.h"

#include <QList>

#include <functional>
#include <optional>

namespace quorvane {

class TimedLine : public MemorySerialComm {
public:
    void at(qint64 ms, const QByteArray &bytes) { schedule.append({ms, bytes}); }

    QByteArray takeAll() override
    {
        nowMs += stepMs;
        for (auto it = schedule.begin(); it != schedule.end();) {
            if (it->first <= nowMs) {
                feed(it->second);
                it = schedule.erase(it);
            } else {
                ++it;
            }
        }
        QByteArray chunk = MemorySerialComm::takeAll();
        if (isOpen() && chunk.isEmpty() && !noise.isEmpty())
            chunk = noise;
        // The bytes that came before the adapter was pulled are still read.
        if (closeAtMs && nowMs >= *closeAtMs && isOpen())
            close();
        return chunk;
    }

    std::function<qint64()> clock()
    {
        return [this] { return nowMs; };
    }

    qint64 nowMs = 0;
    qint64 stepMs = 20;
    QList<std::pair<qint64, QByteArray>> schedule;
    QByteArray noise;                // given by every read that finds nothing else: never silent
    std::optional<qint64> closeAtMs; // the port goes away then
};

} // namespace quorvane
