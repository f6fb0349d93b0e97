#pragma once
// The main window's display windows, fed through one place: each feed goes to
// the windows that exist and are visible, as the feed's rules say.

#include "readout/DisplayFeed.h"

namespace quorvane {

class DisplayWindows : public DisplayFeed {
public:
    void sampleTimeChanged() override;
    void unitChanged(const QString &unit) override;
    void valueChanged(const QString &value) override;
    void rangeChanged(const QString &range) override;
    void temperatureDecoded(const QString &text) override;
    void sampleStarted() override;
    void limitCrossed(Limit limit) override;
    void sampleLine(const QString &line) override;
    void sampleTime(const QString &time) override;
    void hideAll() override;
};

} // namespace quorvane
