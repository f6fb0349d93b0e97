#pragma once
// A live loop for windows that pause it or borrow its port: counts what was
// asked and lends the port double it was given.

#include "meter/SerialComm.h"
#include "session/LinkControl.h"

#include <QStringList>

namespace quorvane {

class FakeLinkControl : public LinkControl {
public:
    explicit FakeLinkControl(SerialComm &comm) : m_comm(comm) {}

    void SetPolling(int flag) override { record(flag == 1 ? "polling on" : "polling off"); }
    void SetLinkPolling(int flag) override { record(flag == 1 ? "link polling on" : "link polling off"); }
    SerialComm &takePort() override
    {
        record("port taken");
        portTaken = true;
        return m_comm;
    }
    void givePortBack() override
    {
        record("port given back");
        portTaken = false;
    }

    bool polling() const { return m_polling; }

    QStringList calls;
    bool portTaken = false;

private:
    void record(const char *call)
    {
        const QString text = QString::fromLatin1(call);
        calls << text;
        if (text.endsWith(QStringLiteral("on")) || text == QStringLiteral("port given back"))
            m_polling = true;
        else
            m_polling = false;
    }

    SerialComm &m_comm;
    bool m_polling = true;
};

} // namespace quorvane
