#pragma once
// The viewer's print window ("Print"): three options - the whole viewed file, the
// rows of the current block, the marked rows - and OK / Cancel. It reads the
// viewer's list through the function it is given, at the moment OK is pressed;
// the viewer sets the file name before it shows the window. The chosen option
// stays until another is chosen, also across Cancel.

#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "viewer/FilePrint.h"

#include <QWidget>

#include <functional>

class QRadioButton;
class QPushButton;

namespace quorvane {

class Panel3D;

class PrintWindow : public QWidget {
    Q_OBJECT
public:
    using ListRows = std::function<QList<ListRow>()>;

    PrintWindow(Dialogs &dialogs, Printer &printer, ListRows listRows, QWidget *parent = nullptr);

    // The file "Whole File" prints (the viewer's file, with its folder).
    void setFileName(const QString &name) { m_printFileName = name; }
    QString fileName() const { return m_printFileName; }

    PrintOption option() const { return PrintOption(m_printOption); }

    // The handlers: an option clicked (0 "Whole File", 1 "Current Block",
    // 2 "Selected Data"), and 0 OK / 1 Cancel.
    void chooseOption(int index);
    void onButtonClicked(int index);

    QRadioButton *Option3D1[3] = {};
    QPushButton *Command3D1[2] = {};
    Panel3D *Panel3D1 = nullptr;

private:
    void print();

    Dialogs &m_dialogs;
    Printer &m_printer;
    ListRows m_listRows;
    int m_printOption = 0;
    QString m_printFileName;
};

} // namespace quorvane
