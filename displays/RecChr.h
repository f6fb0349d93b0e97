#pragma once
// The list display window: the live samples as lines of text in a fixed ring of
// lines that fills the window, the newest one framed, so the list never scrolls.
// The owner shows it, feeds Text1_Change with each sample's line and deletes it
// when it is closed; the index of the line written last is the owner's, so the
// list carries on after it when the window is opened again.

#include "displays/DisplayWindow.h"
#include "displays/ListRing.h"
#include "meter/MeterReading.h"

#include <QList>

class QAction;
class QLabel;
class QMenuBar;

namespace quorvane {

class RecChr : public DisplayWindow {
    Q_OBJECT
public:
    // The list area the window opens with (below its menu bar).
    static QSize designListSize();

    // `currentLine` outlives the window: the index of the line written last.
    RecChr(const MeterReading &reading, QWidget *mainWindow, int &currentLine);

    void Form_Load();
    // Builds the ring of lines for the current size.
    void Form_Resize();
    // One line per call: the text followed by the reading's function text. An
    // empty text writes nothing.
    void Text1_Change(const QString &text);

    const ListRing &ring() const { return m_ring; }
    int lineHeight() const { return m_lineHeight; }
    QWidget *listArea() const { return m_area; }

    QMenuBar *menuBar = nullptr;
    QList<QAction *> Dummy; // the five column headings, disabled
    QList<QLabel *> L;      // the lines, made as the ring needs them

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showLine(int index);

    const MeterReading &m_reading;
    ListRing m_ring;
    QWidget *m_area = nullptr;
    int m_lineHeight = 0;
};

} // namespace quorvane
