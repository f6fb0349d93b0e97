#pragma once
// A menu bar whose disabled items are column headings: each one is drawn
// centred over the column it names, as its caller measured it in the lines
// below, rather than where the menu bar would pack it. Until the columns are known (and for
// items beyond them) the bar draws as any menu bar.

#include <QList>
#include <QMenuBar>

#include <utility>

namespace quorvane {

class HeadingBar : public QMenuBar {
public:
    using QMenuBar::QMenuBar;

    // The columns' spans, one per item in order, in pixels.
    void setColumns(const QList<std::pair<int, int>> &columns);
    // Where each item's text starts: centred over its column, but never left of
    // the bar nor closer than a gap to the heading before it.
    QList<int> headingLefts() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<std::pair<int, int>> m_columns;
};

// The spans (left and right end), in `font`, of the pieces of a line whose
// columns are parted by two blanks or more.
QList<std::pair<int, int>> lineColumns(const QString &line, const QFont &font);

} // namespace quorvane
