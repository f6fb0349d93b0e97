#pragma once
// A meter that sends its frame every 100 ms into whichever terminal it is
// given: tests swap the terminal to pull the cable and plug it in again.

#include "tests/support/PseudoTerminal.h"

#include <QByteArray>
#include <QTimer>

namespace quorvane {

class StreamingMeter {
public:
    StreamingMeter()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (terminal)
                terminal->write(bytes);
        });
        m_timer.start(100);
    }
    PseudoTerminal *terminal = nullptr;
    QByteArray bytes;

private:
    QTimer m_timer;
};

// A pseudo-terminal with a meter streaming `frame` into it, as a plugged-in meter.
struct MeterOnTerminal {
    explicit MeterOnTerminal(const QByteArray &frame)
    {
        meter.bytes = frame;
        meter.terminal = &terminal;
    }
    PseudoTerminal terminal;
    StreamingMeter meter;
};

} // namespace quorvane
