#include "displays/ListWindow.h"
#include "common/ControlName.h"

#include "common/Twips.h"
#include "displays/DisplayLook.h"
#include "displays/HeadingBar.h"
#include "platform/WindowStart.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>

namespace quorvane {

namespace {

const QColor LineGreen(0, 128, 0);

// The area under the menu bar that holds the lines; reports its size changes.
class ListArea : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (resized)
            resized();
    }
};

} // namespace

QSize ListWindow::designListSize()
{
    // The design's outer size less the classic window's borders, title bar and menu bar.
    return {twips(5235) - 8, twips(3105) - 46};
}

ListWindow::ListWindow(const MeterReading &reading, QWidget *mainWindow, int &currentLine)
    : DisplayWindow(mainWindow), m_reading(reading), m_ring(currentLine)
{
    setWindowTitle(QStringLiteral("Quorvane  --  List"));
    setFont(boxFont());
    m_lineHeight = QFontMetrics(font()).height();

    menuBar = new HeadingBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    for (const char *heading : {"Time", "Function", "Range", "Data", "t/Area"}) {
        QAction *item = menuBar->addAction(QString::fromLatin1(heading));
        item->setObjectName(indexedName("Dummy", Dummy.size()));
        item->setEnabled(false);
        Dummy << item;
    }

    auto *area = new ListArea(this);
    area->setObjectName(QStringLiteral("ListArea"));
    colorWidget(area, Qt::white, Qt::black);
    // At least two lines: the newest one and the one it follows stay in view.
    area->setMinimumSize(twips(1500), 2 * m_lineHeight);
    area->resized = [this] { relayout(); };
    m_area = area;

    layOutMenuBarAndArea(menuBar, area, designListSize());
    placeAndReset();
}

void ListWindow::placeAndReset()
{
    if (const QRect main = mainWindowFrame(); !main.isNull())
        move(WindowStart::framePosition(QPoint(main.left() + main.width(), main.top()), size()));
    if (L.isEmpty())
        showLine(0);
}

void ListWindow::relayout()
{
    m_ring.setLineCount(ListRing::lineCountFor(m_area->height(), m_lineHeight));
    for (int i = 0; i < m_ring.lines().size(); ++i)
        showLine(i);
    giveFocusToMainWindow();
}

void ListWindow::addLine(const QString &text)
{
    if (text.isEmpty())
        return;
    const int before = m_ring.currentLine();
    const int written = m_ring.write(text + m_reading.FunctionText);
    // The headings stand over the columns of the newest line.
    static_cast<HeadingBar *>(menuBar)->setColumns(lineColumns(text, font()));
    if (before >= 0 && before < L.size())
        showLine(before);
    showLine(written);
}

void ListWindow::showLine(int index)
{
    while (L.size() <= index) {
        auto *line = new QLabel(m_area);
        line->setObjectName(indexedName("L", L.size()));
        line->setFont(font());
        line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        line->setTextFormat(Qt::PlainText);
        colorWidget(line, LineGreen, Qt::white);
        L << line;
    }
    QLabel *line = L[index];
    const ListRing::Line &value = m_ring.lines()[index];
    line->setGeometry(0, index * m_lineHeight, m_area->width(), m_lineHeight);
    line->setText(value.text);
    line->setFrameStyle(value.framed ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    // Lines kept from a larger window wait below the list until it grows again.
    line->setVisible(index <= m_ring.lineCount());
}

void ListWindow::showEvent(QShowEvent *event)
{
    DisplayWindow::showEvent(event);
    relayout();
}

} // namespace quorvane
