#pragma once
// What a window that works beside the live loop asks of it: polling paused while
// it works, or the meter's port for itself for a while (the datalogger download).

namespace quorvane {

class SerialComm;

class LinkControl {
public:
    virtual ~LinkControl() = default;

    // 1 starts the reception and sample ticks, anything else stops them; a
    // running recording keeps its samples coming all the same.
    virtual void SetPolling(int flag) = 0;
    // As SetPolling, and on starting also wakes the meter with one blank.
    virtual void SetLinkPolling(int flag) = 0;

    // The port for the caller alone: polling stops and nothing else reads the
    // port until givePortBack(), which starts polling again.
    virtual SerialComm &takePort() = 0;
    virtual void givePortBack() = 0;
};

} // namespace quorvane
