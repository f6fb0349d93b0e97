#pragma once
// Where the decoders put the texts that go straight to the windows rather than
// into the reading: the caller (the main window, a tool, a test) decides what
// each write does. Every write arrives even when the text is unchanged.

#include <QString>

namespace quorvane {

class DecoderWrites {
public:
    virtual ~DecoderWrites() = default;
    virtual void setWarningCaption(const QString &caption) = 0; // "Batt" on a low battery
    virtual void setFunctionBox(const QString &function) = 0;   // the box under "Option"
    virtual void setTemperatureHeading(const QString &heading) = 0;
    virtual void setTemperatureBox(const QString &text) = 0; // temperature or area
    // End of every digit decode: the temperature or area box as it now stands
    // goes on to the digital and analog windows.
    virtual void temperatureDecoded() = 0;
};

// Discards every write; for callers that need only the reading.
class NoDecoderWrites : public DecoderWrites {
public:
    void setWarningCaption(const QString &) override {}
    void setFunctionBox(const QString &) override {}
    void setTemperatureHeading(const QString &) override {}
    void setTemperatureBox(const QString &) override {}
    void temperatureDecoded() override {}
};

} // namespace quorvane
