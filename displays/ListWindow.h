#pragma once
// The list display window: the live samples as lines of text in a fixed ring of
// lines that fills the window, the newest one framed, so the list never scrolls.
// The owner shows it, feeds addLine with each sample's line and deletes it
// when it is closed; the index of the line written last is the owner's, so the
// list carries on after it when the window is opened again.
// The widgets are the window's own; they carry their control names as object
// names for whoever must look at one: "menuBar" with the headings "Dummy(0)" to
// "Dummy(4)", and the lines "L(0)", "L(1)", ... (made as the ring needs them)
// in the area "ListArea".

#include "displays/DisplayWindow.h"
#include "displays/ListRing.h"
#include "meter/MeterReading.h"

#include <QList>

class QAction;
class QLabel;
class QMenuBar;

namespace quorvane {

class ListWindow : public DisplayWindow {
    Q_OBJECT
public:
    // The list area the window opens with (below its menu bar).
    static QSize designListSize();

    // `currentLine` outlives the window: the index of the line written last.
    ListWindow(const MeterReading &reading, QWidget *mainWindow, int &currentLine);

    void placeAndReset();
    // Builds the ring of lines for the current size.
    void relayout();
    // One line per call: the text followed by the reading's function text. An
    // empty text writes nothing.
    void addLine(const QString &text);

    const ListRing &ring() const { return m_ring; }
    int lineHeight() const { return m_lineHeight; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showLine(int index);

    const MeterReading &m_reading;
    ListRing m_ring;
    QWidget *m_area = nullptr;
    int m_lineHeight = 0;

    QMenuBar *menuBar = nullptr;
    QList<QAction *> Dummy; // the five column headings, disabled
    QList<QLabel *> L;      // the lines
};

} // namespace quorvane
