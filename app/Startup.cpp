#include "app/Startup.h"

namespace quorvane {

Startup::Startup(const Services &services) : m_services(services)
{
}

Startup::~Startup() = default;

MainWindow &Startup::meterRec()
{
    if (!m_meterRec) {
        m_meterRec = std::make_unique<MainWindow>(m_globals, m_services);
        m_meterRec->setStatusWindow(&m_chkSpeed);
    }
    return *m_meterRec;
}

void Startup::Main()
{
    // The status window stands for the start-up notice while the port opens
    // (its message boxes may wait for the user) and goes before the main window shows.
    m_chkSpeed.setText(QString());
    m_chkSpeed.show();
    meterRec().session().SetPolling(0);
    meterRec().openSavedPort();
    m_chkSpeed.hide();
    meterRec().show();
}

} // namespace quorvane
