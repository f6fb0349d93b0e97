/*
 * Builds the print window in twips: three options, OK and Cancel, and a hidden "Printing..."
 * panel. Clicks reach chooseOption and onButtonClicked by index. OK runs print, which shows the
 * panel and prints either the stored file name or the rows the list function returns for the
 * chosen option. It then reports a failed file and hides the window.
 */
#include "viewer/ui/PrintWindow.h"

#include "common/Twips.h"
#include "viewer/ui/Panel3D.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

namespace quorvane {

PrintWindow::PrintWindow(Dialogs &dialogs, Printer &printer, ListRows listRows, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_dialogs(dialogs), m_printer(printer), m_listRows(std::move(listRows))
{
    setWindowTitle(QStringLiteral("Print"));
    setFont(viewerWindowFont());
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(grey);
    // Fixed size and place, so the twips layout of the controls below is not resized.
    setFixedSize(twips(4920), twips(2640));
    move(twips(2610), twips(2400));

    const QString captions[3] = {QStringLiteral("Whole File"), QStringLiteral("Current Block"),
                                 QStringLiteral("Selected Data")};
    const QRect places[3] = {twipsRect(690, 450, 1245, 465), twipsRect(690, 1200, 1545, 435),
                             twipsRect(690, 1920, 1605, 405)};
    for (int i = 0; i < 3; ++i) {
        Option3D1[i] = new QRadioButton(captions[i], this);
        Option3D1[i]->setGeometry(places[i]);
        // Wide enough for the caption in whatever font stands in for the classic one.
        Option3D1[i]->resize(qMax(places[i].width(), Option3D1[i]->sizeHint().width()), places[i].height());
        connect(Option3D1[i], &QRadioButton::clicked, this, [this, i] { chooseOption(i); });
    }
    // Checked to match m_printOption's starting 0, so the radio buttons and option() agree.
    Option3D1[0]->setChecked(true);

    const QString buttons[2] = {QStringLiteral("OK"), QStringLiteral("Cancel")};
    const QRect buttonPlaces[2] = {twipsRect(3000, 1140, 1125, 495), twipsRect(3000, 1830, 1125, 495)};
    for (int i = 0; i < 2; ++i) {
        Command3D1[i] = new QPushButton(buttons[i], this);
        Command3D1[i]->setGeometry(buttonPlaces[i]);
        connect(Command3D1[i], &QPushButton::clicked, this, [this, i] { onButtonClicked(i); });
    }
    Command3D1[0]->setDefault(true);

    Panel3D1 = new Panel3D(QStringLiteral("Printing..."), twipsRect(3030, 450, 1095, 465), this);
    Panel3D1->hide();
}

void PrintWindow::chooseOption(int index)
{
    // An index outside 0 to 2 is ignored and the previous option stays.
    if (index < 0 || index > 2)
        return;
    m_printOption = index;
    // Also checks the button when called directly, not only from a click.
    Option3D1[index]->setChecked(true);
}

void PrintWindow::onButtonClicked(int index)
{
    if (index == 1)
        hide();
    else if (index == 0)
        print();
}

void PrintWindow::print()
{
    Panel3D1->show();
    // One pass so the notice shows; the document is then made without a break.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const PrintOption chosen = option();
    // The list function is called only here, so Current Block and Selected Data take the rows the
    // list has at the moment OK is pressed.
    const PrintResult result = chosen == PrintOption::WholeFile ? printWholeFile(m_printer, m_printFileName)
                                                                : printRows(m_printer, m_listRows(), chosen);
    // Only a file failure brings a message; any other status just hides the panel and the window.
    if (result.status == PrintResult::Status::FileFailed)
        m_dialogs.messageBox(this, result.message, Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation,
                             result.detail);
    Panel3D1->hide();
    hide();
}

} // namespace quorvane
