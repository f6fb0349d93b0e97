#pragma once
// The file viewer window ("View"): a recorded file one line per row, a block of
// lines at a time, paged with two buttons, shifted sideways with the scroll bar,
// with counters at the side and the clicked record whole below the list. Its own
// print window prints the file or the rows. Not modal; Exit and the close button
// only hide it, so the same file and block are there when it is shown again.
// All reading and counting is in BlockView; this window shows what it returns.

#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "viewer/BlockView.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollBar;

namespace quorvane {

class Panel3D;
class PrintWindow;

class FileViewer : public QMainWindow {
    Q_OBJECT
public:
    // `blockLines` is the number of lines per block; tests use a small one.
    FileViewer(Dialogs &dialogs, Printer &printer, QWidget *parent = nullptr,
               int blockLines = BlockView::ProgramBlockLines);

    const BlockView &view() const { return m_view; }
    PrintWindow *printWindow() const { return m_printFile; }
    // The list's top row.
    int topRow() const;

    // The handlers of the menu, the buttons (0 "Preivous Block", 1 "More
    // Blocks..."), the scroll bar and the list.
    void openFile();
    void showPrintWindow();
    void exitViewer();
    void pageBlock(int index);
    void onScrolled();
    void onRowClicked();

    QMenu *FileMenu = nullptr;
    QAction *OpenViewFile = nullptr;
    QAction *PrintList = nullptr;
    QAction *ExitFile = nullptr;

    QListWidget *List1 = nullptr;
    QScrollBar *HScroll1 = nullptr;
    Panel3D *Panel3D2 = nullptr;
    // Headings at the even indices, their values at the odd ones: blocks read,
    // records read, characters per record, current block, selected record.
    Panel3D *Panel3D1[10] = {};
    Panel3D *Panel3D3 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Command1[2] = {};

private:
    void buildControls(QWidget *client);
    void fillList();
    void showState();
    void showReading(bool on);
    void tell(const std::optional<ViewNotice> &notice);

    Dialogs &m_dialogs;
    BlockView m_view;
    PrintWindow *m_printFile = nullptr;
};

} // namespace quorvane
