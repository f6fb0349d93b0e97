#pragma once
// The list window's ring of lines as values: lines 0 ... lineCount() are in use,
// the newest line overwrites the oldest and is the only framed one, so the list
// never scrolls. Lines made while the window was larger are kept (with their
// texts) when it shrinks; the ring then wraps earlier. The index of the line
// written last lives with the caller, so it survives the window.

#include <QList>
#include <QString>

namespace quorvane {

class ListRing {
public:
    struct Line {
        QString text;
        bool framed = false;
    };

    // How many lines after line 0 fit entirely in a list area of `areaHeight`
    // pixels with lines of `lineHeight` pixels (-1 when not even one fits).
    static int lineCountFor(int areaHeight, int lineHeight);

    explicit ListRing(int &currentLine);

    // Uses lines 0 ... lineCount, making the missing ones (blank, without frame).
    void setLineCount(int lineCount);
    int lineCount() const { return m_lineCount; }

    // Writes the text into the line after the current one (line 0 after the last
    // line in use) and moves the frame there. Returns that line's index; an empty
    // text writes nothing and returns -1.
    int write(const QString &text);

    int currentLine() const { return m_currentLine; }
    // Every line made so far, including those beyond lineCount().
    const QList<Line> &lines() const { return m_lines; }

private:
    int &m_currentLine;
    int m_lineCount = 0;
    QList<Line> m_lines;
};

} // namespace quorvane
