#pragma once
// The status window as the datalogger's progress display sees it. The status
// window is the program's one StatusWindow; without one (a test that needs none)
// the progress goes nowhere.

#include "app/StatusWindow.h"
#include "platform/StatusNotice.h"

#include <QPointer>

namespace quorvane {

class StatusWindowNotice : public StatusNotice {
public:
    void setWindow(StatusWindow *window) { m_window = window; }

    void show() override
    {
        if (m_window)
            m_window->show();
    }
    void hide() override
    {
        if (m_window)
            m_window->hide();
    }
    void setText(const QString &text) override
    {
        if (m_window)
            m_window->setText(text);
    }
    void setCaption(const QString &caption) override
    {
        if (m_window)
            m_window->setWindowTitle(caption);
    }

private:
    QPointer<StatusWindow> m_window;
};

} // namespace quorvane
