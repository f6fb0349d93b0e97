#include "app/DisplayWindows.h"

namespace quorvane {

DisplayWindows::DisplayWindows(const MeterReading &reading, const ReadoutBoxes &boxes, QWidget *mainWindow)
    : m_reading(reading), m_boxes(boxes), m_mainWindow(mainWindow)
{
}

DisplayWindows::~DisplayWindows()
{
    delete m_digMeter;
    delete m_anaMeter;
}

DigMeter &DisplayWindows::digital()
{
    if (!m_digMeter) {
        m_digMeter = new DigMeter(m_reading, m_boxes, m_mainWindow, m_digitText);
        // Closing discards the window and its drawing.
        m_digMeter->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *m_digMeter;
}

AnaMeter &DisplayWindows::analog()
{
    if (!m_anaMeter) {
        m_anaMeter = new AnaMeter(m_boxes, m_mainWindow);
        m_anaMeter->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *m_anaMeter;
}

DigMeter *DisplayWindows::visibleDigital() const
{
    return m_digMeter && m_digMeter->isVisible() ? m_digMeter.data() : nullptr;
}

AnaMeter *DisplayWindows::visibleAnalog() const
{
    return m_anaMeter && m_anaMeter->isVisible() ? m_anaMeter.data() : nullptr;
}

void DisplayWindows::DigitalMeter_Click()
{
    DigMeter &window = digital();
    window.show();
    window.raise();
    window.Text1.setText(m_boxes.text(ReadoutBoxes::Value));
}

void DisplayWindows::AnalogMeter_Click()
{
    AnaMeter &window = analog();
    window.show();
    window.raise();
    window.Label2Caption.setText(m_boxes.text(ReadoutBoxes::Range));
    window.Text1.setText(m_boxes.text(ReadoutBoxes::Value));
}

void DisplayWindows::unitChanged(const QString &unit)
{
    if (DigMeter *window = visibleDigital())
        window->setFuncCaption(unit);
    if (AnaMeter *window = visibleAnalog())
        window->Label1Caption.setText(unit);
}

void DisplayWindows::valueChanged(const QString &value)
{
    if (AnaMeter *window = visibleAnalog())
        window->Text1.setText(value);
    if (DigMeter *window = visibleDigital())
        window->Text1.setText(value);
}

void DisplayWindows::rangeChanged(const QString &range)
{
    if (DigMeter *window = visibleDigital())
        window->setRangeCaption(range);
    if (AnaMeter *window = visibleAnalog())
        window->Label2Caption.setText(range);
}

void DisplayWindows::temperatureDecoded(const QString &text)
{
    digital().setLabel2Caption(text);
    analog().setLabel3Caption(text);
}

void DisplayWindows::sampleStarted()
{
    if (DigMeter *window = visibleDigital())
        window->hideTags();
}

void DisplayWindows::limitCrossed(Limit limit)
{
    DigMeter *window = visibleDigital();
    if (!window)
        return;
    if (limit == Limit::Over)
        window->showOver();
    else
        window->showUnder();
}

// The list and graphic windows are not built yet: their feeds go nowhere.
void DisplayWindows::sampleTimeChanged()
{
}
void DisplayWindows::sampleLine(const QString &)
{
}
void DisplayWindows::sampleTime(const QString &)
{
}

void DisplayWindows::hideAll()
{
    // In the order the windows have always been hidden: analog, list, digital, graphic.
    if (m_anaMeter)
        m_anaMeter->hide();
    if (m_digMeter)
        m_digMeter->hide();
}

} // namespace quorvane
