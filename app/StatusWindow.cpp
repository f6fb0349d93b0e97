#include "app/StatusWindow.h"

#include "common/Twips.h"
#include "displays/DisplayLook.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

StatusWindow::StatusWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Initializing"));
    // The main window's face: a second family would cost its own font set-up at start.
    setFont(windowFont());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFixedSize(twips(1500), twips(465));
    move(twips(4485), twips(315));

    Text1 = new QLabel(this);
    Text1->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Text1);
}

QString StatusWindow::text() const
{
    return Text1->text();
}

void StatusWindow::setText(const QString &text)
{
    Text1->setText(text);
}

} // namespace quorvane
