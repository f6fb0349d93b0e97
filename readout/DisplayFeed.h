#pragma once
// The optional display windows (digital, analog, list, graphic) as the main
// window feeds them. The implementation skips a window that does not exist or
// is not visible, except where a call says otherwise.

#include <QString>

namespace quorvane {

class DisplayFeed {
public:
    enum class Limit { Over, Under };

    virtual ~DisplayFeed() = default;

    virtual void sampleTimeChanged() = 0; // the graphic display starts again
    virtual void unitChanged(const QString &unit) = 0;
    virtual void valueChanged(const QString &value) = 0;
    virtual void rangeChanged(const QString &range) = 0;
    // After every decoded frame, to the digital and analog windows whether they
    // are visible or not (creating them hidden on first use).
    virtual void temperatureDecoded(const QString &text) = 0;
    virtual void sampleStarted() = 0;                 // hides the limit and hold tags
    virtual void limitCrossed(Limit limit) = 0;       // shows the tag
    virtual void sampleLine(const QString &line) = 0; // the list display's new line
    virtual void sampleTime(const QString &time) = 0; // the graphic display's new point
    virtual void hideAll() = 0;                       // the main window was minimised
};

} // namespace quorvane
