/*
 * Stores the ring's lines as plain values. setLineCount lets the list grow but never shrink it.
 * write takes the frame off the previous line, moves the caller's index on with wraparound, then
 * frames and fills the new line.
 */
#include "displays/ListRing.h"

#include <algorithm>

namespace quorvane {

namespace {

const QString BlankLine = QStringLiteral(" ");

} // namespace

int ListRing::lineCountFor(int areaHeight, int lineHeight)
{
    if (lineHeight <= 0)
        return 0;
    return areaHeight / lineHeight - 1;
}

ListRing::ListRing(int &currentLine) : m_currentLine(currentLine)
{
    m_lines.append(Line{BlankLine, false});
}

void ListRing::setLineCount(int lineCount)
{
    m_lineCount = std::max(lineCount, 0);
    while (m_lines.size() <= m_lineCount)
        m_lines.append(Line{BlankLine, false});
}

int ListRing::write(const QString &text)
{
    if (text.isEmpty())
        return -1;
    // The index written last may come from a larger window, or an earlier one.
    if (m_currentLine >= 0 && m_currentLine < m_lines.size())
        m_lines[m_currentLine].framed = false;
    ++m_currentLine;
    // With lineCount 4 the index runs 3, 4, then 5, which wraps to 0; an index left negative also
    // restarts at 0.
    if (m_currentLine > m_lineCount || m_currentLine < 0)
        m_currentLine = 0;
    Line &line = m_lines[m_currentLine];
    line.framed = true;
    line.text = text;
    return m_currentLine;
}

} // namespace quorvane
