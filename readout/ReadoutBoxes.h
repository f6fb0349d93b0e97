#pragma once
// The main window's boxes as live state: the texts Label1(0)-Label1(20) and the
// Warning label. The window shows them; the reception, the decoders and the
// readout logic write them. Each box reports a change only when its text changes.

#include "common/LiveText.h"
#include "meter/FrameReception.h"

#include <QObject>

#include <array>

namespace quorvane {

class ReadoutBoxes : public QObject, public ReceptionTarget {
    Q_OBJECT
public:
    // Indices of the boxes; the even ones up to 16, and 19, are headings.
    enum Box {
        SampleTimeHeading = 0,
        SampleTime = 1,
        TemperatureHeading = 2,
        Time = 3,
        UnitHeading = 4,
        Unit = 5,
        ValueHeading = 6,
        Value = 7,
        RangeHeading = 8,
        Range = 9,
        MinimumHeading = 10,
        Minimum = 11,
        MaximumHeading = 12,
        Maximum = 13,
        UpperLimitHeading = 14,
        UpperLimit = 15,
        LowerLimitHeading = 16,
        LowerLimit = 17,
        TemperatureArea = 18,
        FunctionHeading = 19,
        Function = 20,
    };
    static constexpr int Count = 21;

    explicit ReadoutBoxes(QObject *parent = nullptr);

    LiveText &label(int index) { return *Label1[std::size_t(index)]; }
    const QString &text(int index) const { return Label1[std::size_t(index)]->text(); }
    void setText(int index, const QString &text) { label(index).setText(text); }

    LiveText &warning() { return m_warningCaption; }
    const LiveText &warning() const { return m_warningCaption; }
    bool warningVisible() const { return m_warningVisible; }
    void setWarningVisible(bool visible);

    // ReceptionTarget
    void setWarningCaption(const QString &caption) override { m_warningCaption.setText(caption); }
    void setFunctionBox(const QString &function) override { setText(Function, function); }
    void setTemperatureHeading(const QString &heading) override { setText(TemperatureHeading, heading); }
    void setTemperatureBox(const QString &text) override { setText(TemperatureArea, text); }
    void temperatureDecoded() override { emit temperatureFed(text(TemperatureArea)); }
    void setUnitBox(const QString &unit) override { setText(Unit, unit); }
    void setRangeBox(const QString &range) override { setText(Range, range); }
    void setValueBox(const QString &value) override { setText(Value, value); }
    void showWarning() override { setWarningVisible(true); }
    void portReopened(const PortOpenResult &result) override { emit linkReopened(result); }
    void readingChanged(const Reading &reading) override
    {
        m_reading = reading;
        emit readingShown(m_reading);
    }

    // The reading the boxes show, as the reception last handed it over.
    const Reading &reading() const { return m_reading; }

    std::array<LiveText *, Count> Label1{};

signals:
    // Index and new text of a box that really changed.
    void boxChanged(int index, const QString &text);
    void warningVisibleChanged(bool visible);
    // After every decoded frame, changed or not: the temperature or area text.
    void temperatureFed(const QString &text);
    void linkReopened(const quorvane::PortOpenResult &result);
    // After each decoded frame and each silent tick, once the boxes show it.
    void readingShown(const quorvane::Reading &reading);

private:
    Reading m_reading;
    LiveText m_warningCaption;
    bool m_warningVisible = false;
};

} // namespace quorvane
