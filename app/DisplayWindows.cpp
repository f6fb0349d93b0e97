/*
 * Creates the four live display windows on demand, keeps guarded pointers to them and routes the
 * session readout's signals into them. The constructor wires every feed once. Each handler looks
 * its window up when the signal arrives, so a window that was closed, and so deleted and nulled in
 * its QPointer, is skipped. The temperature feed instead recreates the window hidden. The digital
 * and analog windows are made by digital() and analog(), the list and strip chart by their show
 * methods, and the destructor deletes whichever still exist.
 */
#include "app/DisplayWindows.h"

namespace quorvane {

// Each feed is connected once, with this object as the context, so Qt drops every connection when
// DisplayWindows is destroyed.
DisplayWindows::DisplayWindows(LiveSession &session, Dialogs &dialogs, Printer &printer, QWidget *mainWindow)
    : QObject(mainWindow), m_session(session), m_dialogs(dialogs), m_printer(printer),
      m_mainWindow(mainWindow)
{
    connectDigital();
    connectAnalog();
    connectList();
    connectGraph();
}

// A window already closed has a null QPointer here, and deleting null does nothing; only windows
// still alive are deleted.
DisplayWindows::~DisplayWindows()
{
    delete m_digMeter;
    delete m_anaMeter;
    delete m_recChr;
    delete m_recGraph;
}

void DisplayWindows::connectDigital()
{
    // Apart from the temperature text, every digital feed goes through visibleDigital(), so a
    // hidden or closed window misses those updates; showDigital() refills the value on showing.
    Readout *readout = &m_session.readout();
    // The decoder writes the temperature or area text whether the window is shown or not.
    connect(readout, &Readout::temperatureDecoded, this,
            [this](const QString &text) { digital().setLabel2Caption(text); });
    connect(readout, &Readout::unitChanged, this, [this](const QString &unit) {
        if (DigitalWindow *window = visibleDigital())
            window->setFuncCaption(unit);
    });
    connect(readout, &Readout::valueChanged, this, [this](const QString &value) {
        if (DigitalWindow *window = visibleDigital())
            window->Text1.setText(value);
    });
    connect(readout, &Readout::rangeChanged, this, [this](const QString &range) {
        if (DigitalWindow *window = visibleDigital())
            window->setRangeCaption(range);
    });
    // A new sample hides the over/under tags that limitCrossed shows.
    connect(readout, &Readout::sampleStarted, this, [this] {
        if (DigitalWindow *window = visibleDigital())
            window->hideTags();
    });
    // Over and under share one signal; any Limit other than Over shows the under tag.
    connect(readout, &Readout::limitCrossed, this, [this](Readout::Limit limit) {
        DigitalWindow *window = visibleDigital();
        if (!window)
            return;
        if (limit == Readout::Limit::Over)
            window->showOver();
        else
            window->showUnder();
    });
}

void DisplayWindows::connectAnalog()
{
    Readout *readout = &m_session.readout();
    // As with the digital window, analog() creates the window hidden if it is missing, so this
    // caption is already current when the window is first shown.
    connect(readout, &Readout::temperatureDecoded, this,
            [this](const QString &text) { analog().setLabel3Caption(text); });
    connect(readout, &Readout::unitChanged, this, [this](const QString &unit) {
        if (AnalogWindow *window = visibleAnalog())
            window->Label1Caption.setText(unit);
    });
    connect(readout, &Readout::valueChanged, this, [this](const QString &value) {
        if (AnalogWindow *window = visibleAnalog())
            window->Text1.setText(value);
    });
    connect(readout, &Readout::rangeChanged, this, [this](const QString &range) {
        if (AnalogWindow *window = visibleAnalog())
            window->Label2Caption.setText(range);
    });
}

void DisplayWindows::connectList()
{
    // The first signal argument is ignored. A line goes only to a visible list, so samples taken
    // while it is hidden or closed are never added.
    connect(&m_session.readout(), &Readout::sampleTaken, this, [this](const QString &, const QString &line) {
        if (m_recChr && m_recChr->isVisible())
            m_recChr->addLine(line);
    });
}

void DisplayWindows::connectGraph()
{
    // Every sample plots, also when its time text repeats.
    connect(&m_session.readout(), &Readout::sampleTaken, this, [this] {
        if (m_recGraph && m_recGraph->isVisible())
            m_recGraph->plotSample();
    });
    // A changed sample time restarts a visible chart; a hidden or closed one is not told.
    connect(&m_session.readout(), &Readout::sampleTimeChanged, this, [this] {
        if (m_recGraph && m_recGraph->isVisible())
            m_recGraph->restartAtNewSampleTime();
    });
}

// Creates the window without showing it. m_digitText lives in this object, so each newly created
// window is handed the same string.
DigitalWindow &DisplayWindows::digital()
{
    if (!m_digMeter) {
        m_digMeter = new DigitalWindow(m_session.reading(), m_session.boxes(), m_mainWindow, m_digitText);
        // Closing discards the window and its drawing.
        m_digMeter->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *m_digMeter;
}

AnalogWindow &DisplayWindows::analog()
{
    if (!m_anaMeter) {
        m_anaMeter = new AnalogWindow(m_session.boxes(), m_mainWindow);
        m_anaMeter->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *m_anaMeter;
}

// Null in three cases: never created, closed (the QPointer is cleared on deletion), or created but
// hidden.
DigitalWindow *DisplayWindows::visibleDigital() const
{
    return m_digMeter && m_digMeter->isVisible() ? m_digMeter.data() : nullptr;
}

AnalogWindow *DisplayWindows::visibleAnalog() const
{
    return m_anaMeter && m_anaMeter->isVisible() ? m_anaMeter.data() : nullptr;
}

// The value is set after showing because the valueChanged feed skipped the window while it was
// hidden.
void DisplayWindows::showDigital()
{
    DigitalWindow &window = digital();
    window.show();
    window.raise();
    window.Text1.setText(m_session.boxes().text(ReadoutBoxes::Value));
}

// Range and value are refilled from the boxes, since both feeds skip a hidden window.
void DisplayWindows::showAnalog()
{
    AnalogWindow &window = analog();
    window.show();
    window.raise();
    window.Label2Caption.setText(m_session.boxes().text(ReadoutBoxes::Range));
    window.Text1.setText(m_session.boxes().text(ReadoutBoxes::Value));
}

// m_currentLine is handed to each new list. A newly shown list gets no backlog, only lines from
// later samples.
void DisplayWindows::showList()
{
    if (!m_recChr) {
        m_recChr = new ListWindow(m_session.reading(), m_mainWindow, m_currentLine);
        m_recChr->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_recChr->show();
    m_recChr->raise();
}

// The chart gets a callable rather than the current mode, so each call reads the session's graph
// mode at that moment.
void DisplayWindows::showStripChart()
{
    if (!m_recGraph) {
        m_recGraph = new StripChartWindow(
            m_session.boxes(), m_session.globals(), m_dialogs, m_printer,
            [this] { return m_session.graphMode() == LiveSession::GraphMode::Bar; }, m_mainWindow);
        m_recGraph->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_recGraph->show();
    m_recGraph->raise();
}

// Null entries are skipped. Windows are only hidden, not closed, so they keep their state.
void DisplayWindows::hideAll()
{
    for (QWidget *window : std::initializer_list<QWidget *>{m_anaMeter, m_recChr, m_digMeter, m_recGraph})
        if (window)
            window->hide();
}

} // namespace quorvane
