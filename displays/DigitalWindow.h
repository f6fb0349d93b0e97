#pragma once
// The digital display window: four slanted seven-segment digits with point and
// minus bar, the unit and range under them, the temperature or area text, the
// flow multiplier tag and the alarm tags. The main window creates it hidden,
// feeds it and shows it; it reads the reading and the main window's boxes.

#include "common/LiveText.h"
#include "displays/DigitGeometry.h"
#include "displays/DisplayWindow.h"
#include "meter/MeterReading.h"
#include "readout/ReadoutBoxes.h"

class QLabel;

namespace quorvane {

class DigitPanel;

class DigitalWindow : public DisplayWindow {
    Q_OBJECT
public:
    // Inner size the window opens with, and the smallest it can be made: below
    // that the digit area and its lines would shrink to nothing.
    static QSize designSize();
    static QSize smallestSize();

    // `digitText` outlives the window: the text last prepared is kept across closing.
    DigitalWindow(const MeterReading &reading, const ReadoutBoxes &boxes, QWidget *mainWindow,
                  QString &digitText);

    // Captions the main window sets.
    void setFuncCaption(const QString &unit);
    void setRangeCaption(const QString &range);
    void setLabel2Caption(const QString &text);
    // Hides the limit tags at a sample; the hold tag comes back while the meter holds.
    void hideTags();
    void showOver();
    void showUnder();

    void placeAndReset();
    void relayout();
    void drawDigits();

    // The value text the main window feeds in; a real change redraws the digits.
    LiveText Text1;

    // What the window shows. The widgets carry their control names as object
    // names ("Pic", "Func", "Range", "Label1", "Label2", "Over", "Under", "Hold")
    // for whoever must look at one.
    const DigitDrawing &digits() const;
    int digitLineWidth() const;
    QString funcText() const;
    QString rangeText() const;
    QString label1Text() const; // the flow multiplier tag, "x100" / "x10"
    QString label2Text() const;
    // The digit area's distance from the window's left edge, kept from the design.
    int picMargin() const { return m_picMargin; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showHoldWhileHeld();

    const MeterReading &m_reading;
    const ReadoutBoxes &m_boxes;
    QString &m_digitText;

    DigitPanel *Pic = nullptr;
    QLabel *Func = nullptr;
    QLabel *Range = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label1 = nullptr; // "x100" / "x10"
    QLabel *Over = nullptr;
    QLabel *Under = nullptr;
    QLabel *Hold = nullptr;
    int m_picMargin = 0;
    bool m_held = false; // the unit handed in says the meter holds
};

} // namespace quorvane
