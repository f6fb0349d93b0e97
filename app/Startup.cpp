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
    m_chkSpeed.setText(QString());
    m_chkSpeed.show();
    m_globals.GraphScaleSet = false;
    m_globals.TickPeriodMs = 1000;
    m_globals.SampleTickCount = 0;
    m_globals.PortOpened = false;
    meterRec().session().SetPolling(0);
    meterRec().openSavedPort();
    ShowInitializing();
    meterRec().show();
}

void Startup::ShowInitializing()
{
    m_chkSpeed.show();
    m_chkSpeed.hide();
}

} // namespace quorvane
