#pragma once
// A display feed for runs without windows: the readout's feeds of the display
// windows go nowhere.

#include "readout/DisplayFeed.h"

namespace quorvane {

class NoDisplayFeed : public DisplayFeed {
public:
    void sampleTimeChanged() override {}
    void unitChanged(const QString &) override {}
    void valueChanged(const QString &) override {}
    void rangeChanged(const QString &) override {}
    void temperatureDecoded(const QString &) override {}
    void sampleStarted() override {}
    void limitCrossed(Limit) override {}
    void sampleLine(const QString &) override {}
    void sampleTime(const QString &) override {}
    void hideAll() override {}
};

} // namespace quorvane
