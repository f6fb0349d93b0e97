/*
 * Once columns are set, draws a menu bar's item texts as greyed headings over pixel columns taken
 * from a line of text, instead of the usual items. lineColumns measures where each word group of
 * the line starts and ends. headingLefts centres each heading over its column and pushes it right
 * of the previous one.
 */
#include "displays/HeadingBar.h"

#include "displays/DisplayLook.h"

#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace quorvane {

namespace {
// Between two headings that would otherwise touch.
constexpr int HeadingGap = 8;
} // namespace

void HeadingBar::setColumns(const QList<std::pair<int, int>> &columns)
{
    if (columns == m_columns)
        return;
    m_columns = columns;
    update();
}

QList<int> HeadingBar::headingLefts() const
{
    QList<int> lefts;
    const QList<QAction *> items = actions();
    int end = 0;
    for (int i = 0; i < items.size() && i < m_columns.size(); ++i) {
        const int width = textWidth(font(), items[i]->text());
        const int centred = (m_columns[i].first + m_columns[i].second - width) / 2;
        // For a column from 100 to 200 and a 60-pixel heading, centred is 120; if the previous
        // heading plus its gap ends at 130, this one starts at 130 instead.
        const int left = std::max({centred, end, 0});
        lefts << left;
        end = left + width + HeadingGap;
    }
    return lefts;
}

void HeadingBar::paintEvent(QPaintEvent *event)
{
    if (m_columns.isEmpty()) {
        QMenuBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionMenuItem empty;
    empty.initFrom(this);
    empty.menuItemType = QStyleOptionMenuItem::EmptyArea;
    empty.rect = rect();
    style()->drawControl(QStyle::CE_MenuBarEmptyArea, &empty, &painter, this);

    const QList<QAction *> items = actions();
    const QList<int> lefts = headingLefts();
    painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    for (int i = 0; i < lefts.size(); ++i)
        painter.drawText(QRect(lefts[i], 0, width() - lefts[i], height()), Qt::AlignLeft | Qt::AlignVCenter,
                         items[i]->text());
}

QList<std::pair<int, int>> lineColumns(const QString &line, const QFont &font)
{
    QList<std::pair<int, int>> columns;
    // Words joined by single spaces make one piece; two or more spaces, or a tab, start a new
    // column.
    static const QRegularExpression piece(QStringLiteral("\\S+(?: \\S+)*"));
    for (auto it = piece.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        columns << std::pair{textWidth(font, line.left(match.capturedStart())),
                             textWidth(font, line.left(match.capturedEnd()))};
    }
    return columns;
}

} // namespace quorvane
