/*
 * The viewer window lays out its menu, list, scroll bar, counter panels and paging buttons. It
 * passes each user action to its BlockView, then copies the view's rows, counters, record text and
 * button visibility back into the widgets. A notice returned by the view is shown in a message
 * box. The print window is created once and given a function that reads the list's rows and marks
 * when it prints.
 */
#include "viewer/ui/FileViewer.h"

#include "common/NumberText.h"
#include "common/Twips.h"
#include "viewer/ui/Panel3D.h"
#include "viewer/ui/PrintWindow.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace quorvane {

namespace {

QString counterText(qint64 value)
{
    // Counters are shown through generalNumber as a double.
    return generalNumber(double(value));
}

} // namespace

FileViewer::FileViewer(Dialogs &dialogs, Printer &printer, QWidget *parent, int blockLines)
    : QMainWindow(parent, Qt::Window), m_dialogs(dialogs), m_view(blockLines)
{
    setWindowTitle(QStringLiteral("View"));
    setFont(viewerWindowFont());
    // The client area has a fixed size, so maximizing would only add empty space.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    OpenViewFile = FileMenu->addAction(QStringLiteral("&Open"));
    FileMenu->addSeparator();
    PrintList = FileMenu->addAction(QStringLiteral("&Print"));
    FileMenu->addSeparator();
    ExitFile = FileMenu->addAction(QStringLiteral("E&xit"));
    connect(OpenViewFile, &QAction::triggered, this, &FileViewer::openFile);
    connect(PrintList, &QAction::triggered, this, &FileViewer::showPrintWindow);
    connect(ExitFile, &QAction::triggered, this, &FileViewer::exitViewer);

    auto *client = new QWidget(this);
    client->setFixedSize(twips(7365), twips(5025));
    setCentralWidget(client);
    buildControls(client);
    move(twips(1140), twips(1305));

    // The lambda reads the list when it is called, so the print window always gets the current
    // rows and marks.
    m_printFile = new PrintWindow(
        dialogs, printer,
        [this] {
            QList<ListRow> rows;
            rows.reserve(List1->count());
            for (int i = 0; i < List1->count(); ++i)
                rows.append({List1->item(i)->text(), List1->item(i)->isSelected()});
            return rows;
        },
        this);
}

void FileViewer::buildControls(QWidget *client)
{
    List1 = new QListWidget(client);
    List1->setFont(viewerListFont());
    // MultiSelection lets the user mark several rows for printing the selected data.
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    List1->setUniformItemSizes(true);
    // Scrolling by whole items keeps a row at the top of the viewport, which topRow() reads.
    List1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Sideways scrolling is done by HScroll1 cutting the text, not by the list.
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Exactly 17 rows in view, as sideways scrolling keeps the lines of 17 rows:
    // the font shrinks until 17 rows fit the list's height.
    const int frame = 2 * List1->frameWidth();
    const int room = twips(3345) - frame;
    QFont listFont = viewerListFont();
    // A temporary row for measuring; it is cleared after the loop.
    List1->addItem(QStringLiteral("0"));
    int rowHeight = List1->sizeHintForRow(0);
    // The font shrinks in 0.25-point steps and stops at 6 points even if 17 rows still do not fit.
    while (BlockView::RowsInView * rowHeight > room && listFont.pointSizeF() > 6) {
        listFont.setPointSizeF(listFont.pointSizeF() - 0.25);
        List1->setFont(listFont);
        rowHeight = List1->sizeHintForRow(0);
    }
    List1->clear();
    // The height is exactly 17 measured rows plus the frame.
    List1->setGeometry(twips(300), twips(150), twips(4725), BlockView::RowsInView * rowHeight + frame);
    // After the list's own click handling, which a refill must not pull the rows from under.
    connect(List1, &QListWidget::itemClicked, this, &FileViewer::onRowClicked, Qt::QueuedConnection);

    const int belowList = List1->geometry().bottom() + 1;
    HScroll1 = new QScrollBar(Qt::Horizontal, client);
    HScroll1->setGeometry(twips(300), belowList, twips(4485), twips(255));
    // The range stays 1 to 1 until showState sets the maximum for a shown file.
    HScroll1->setRange(1, 1);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(5);
    HScroll1->setValue(1);
    connect(HScroll1, &QScrollBar::valueChanged, this, &FileViewer::onScrolled);
    Panel3D2 = new Panel3D(QString(), QRect(twips(4770), belowList, twips(255), twips(255)), client);

    const QString headings[5] = {QStringLiteral("Blocks Read"), QStringLiteral("Records Read"),
                                 QStringLiteral("Chars./Record"), QStringLiteral("Current Block"),
                                 QStringLiteral("Selected Record")};
    // The side panels come in pairs: index 2i is a heading and 2i + 1 its value. showState writes
    // the odd indices 1 to 9.
    const int sideTops[3] = {150, 930, 1710};
    for (std::size_t i = 0; i < 3; ++i) {
        Panel3D1[2 * i] = new Panel3D(headings[i], twipsRect(5550, sideTops[i], 1425, 315), client);
        Panel3D1[2 * i + 1] = new Panel3D(QString(), twipsRect(5550, sideTops[i] + 300, 1425, 315), client);
    }
    Panel3D1[6] = new Panel3D(headings[3], twipsRect(270, 3750, 1455, 315), client);
    Panel3D1[7] = new Panel3D(QString(), twipsRect(1710, 3750, 825, 315), client);
    Panel3D1[8] = new Panel3D(headings[4], twipsRect(2550, 3750, 1425, 315), client);
    Panel3D1[9] = new Panel3D(QString(), twipsRect(3990, 3750, 1035, 315), client);

    Panel3D3 = new Panel3D(QStringLiteral("Reading..."), twipsRect(5670, 2460, 1245, 405), client);
    Panel3D3->hide();

    Label2 = new QLabel(QStringLiteral("Click at the list to re-align list"), client);
    Label2->setGeometry(twipsRect(5520, 3030, 1575, 405));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignCenter);

    Command1[0] = new QPushButton(QStringLiteral("Preivous Block"), client);
    Command1[0]->setGeometry(twipsRect(5550, 3600, 1515, 585));
    Command1[1] = new QPushButton(QStringLiteral("More Blocks..."), client);
    Command1[1]->setGeometry(twipsRect(5550, 4290, 1515, 555));
    for (int i = 0; i < 2; ++i) {
        Command1[i]->hide();
        // i is captured by value: 0 pages back and 1 forward.
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { pageBlock(i); });
    }

    Label1 = new QLabel(client);
    Label1->setGeometry(twipsRect(300, 4050, 4725, 825));
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setFont(viewerListFont());
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setTextFormat(Qt::PlainText);
}

int FileViewer::topRow() const
{
    // The row at the viewport's top-left corner; an empty list gives 0.
    const QModelIndex top = List1->indexAt(QPoint(0, 0));
    return top.isValid() ? top.row() : 0;
}

void FileViewer::openFile()
{
    const QString path =
        m_dialogs.openFileName(this, QStringLiteral("Open"), QStringLiteral("All Files (*.*)"));
    // A cancelled dialog keeps the current file shown.
    if (path.isEmpty())
        return;
    m_view.beginOpen(path);
    Command1[0]->hide();
    Command1[1]->hide();
    {
        // The previous file's rows are gone: moving the bar back must not refresh any.
        const QSignalBlocker quiet(HScroll1);
        HScroll1->setValue(HScroll1->minimum());
    }
    List1->clear();

    // The panel is shown and painted before the read, which blocks until it returns.
    showReading(true);
    const std::optional<ViewNotice> failure = m_view.readFirstBlock();
    showReading(false);
    // Runs on failure too, so the list shows whatever rows readFirstBlock left in the view.
    fillList();
    if (failure) {
        tell(failure);
        return;
    }
    showState();
}

void FileViewer::pageBlock(int index)
{
    // Both buttons are disabled while the block is read.
    Command1[0]->setEnabled(false);
    Command1[1]->setEnabled(false);
    showReading(true);
    const BlockView::PageResult result = m_view.page(index);
    showReading(false);
    if (result.loaded) {
        fillList();
        showState();
        // Marks row 0 as selected.
        if (List1->count() > 0)
            List1->item(0)->setSelected(true);
    }
    tell(result.notice);
    // Enabled again in every case, also after "Can not display more data" and
    // "Preivous Block" on block 1: the user could not page any more otherwise.
    Command1[0]->setEnabled(true);
    Command1[1]->setEnabled(true);
}

void FileViewer::onScrolled()
{
    const BlockView::Shift shift = m_view.scrollTo(HScroll1->value(), topRow());
    // Only the changed rows get new text; the list is not refilled, so the marks stay.
    for (int row : shift.changedRows)
        List1->item(row)->setText(m_view.rows().at(row));
    tell(shift.notice);
}

void FileViewer::onRowClicked()
{
    // Read before click(), which may refill the list.
    const int top = topRow();
    const BlockView::ClickResult result = m_view.click(List1->currentRow(), top, HScroll1->value());
    if (result.realigned) {
        fillList();
        // Puts the same row back at the top after the refill.
        if (top < List1->count())
            List1->scrollToItem(List1->item(top), QAbstractItemView::PositionAtTop);
    }
    // A click switches the print window to printing the selected data.
    m_printFile->chooseOption(int(PrintOption::SelectedData));
    Panel3D1[9]->setText(counterText(m_view.counters().selectedRecord));
    Label1->setText(m_view.recordText());
    tell(result.notice);
}

void FileViewer::showPrintWindow()
{
    // Passed on every show, so a file opened since is the one printed.
    m_printFile->setFileName(m_view.fileName());
    m_printFile->show();
    m_printFile->raise();
    m_printFile->activateWindow();
}

void FileViewer::exitViewer()
{
    // The window is only hidden, so its state is kept for the next show.
    hide();
}

void FileViewer::fillList()
{
    // Updates are turned off during the refill so the list is not repainted for each added item.
    List1->setUpdatesEnabled(false);
    List1->clear();
    List1->addItems(m_view.rows());
    List1->setUpdatesEnabled(true);
}

void FileViewer::showState()
{
    const qint64 maximum = m_view.scrollMaximum();
    {
        const QSignalBlocker quiet(HScroll1);
        // Signals are blocked so changing the maximum cannot call onScrolled. The lower bound of 1
        // keeps the range valid when the view's maximum is 0 or below.
        HScroll1->setMaximum(int(qMax<qint64>(maximum, 1)));
    }
    HScroll1->setVisible(m_view.scrollVisible());
    Label1->setText(m_view.recordText());
    Command1[0]->setVisible(m_view.previousVisible());
    Command1[1]->setVisible(m_view.moreVisible());
    const BlockView::Counters &c = m_view.counters();
    const qint64 values[5] = {c.blocksRead, c.recordsRead, c.charsPerRecord, c.currentBlock,
                              c.selectedRecord};
    for (int i = 0; i < 5; ++i)
        Panel3D1[2 * i + 1]->setText(counterText(values[i]));
}

void FileViewer::showReading(bool on)
{
    Panel3D3->setVisible(on);
    // Paints the panel before the blocking read. User input is excluded so no other action starts
    // in the middle of it.
    if (on)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FileViewer::tell(const std::optional<ViewNotice> &notice)
{
    // An empty notice shows nothing.
    if (notice)
        m_dialogs.messageBox(this, notice->text, Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation,
                             notice->detail);
}

} // namespace quorvane
