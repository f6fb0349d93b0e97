#pragma once
// The program's start: shows the status window, creates the main window hidden,
// opens the saved port, hides the status window and shows the main window.
// Owns the windows and the shared state (at its defaults) for the whole run.

#include "app/MainWindow.h"
#include "app/Services.h"
#include "app/StatusWindow.h"
#include "readout/Globals.h"

#include <memory>

namespace quorvane {

class Startup {
public:
    explicit Startup(const Services &services);
    ~Startup();

    void Main();

    Globals &globals() { return m_globals; }
    StatusWindow &CHKSPEED() { return m_chkSpeed; }
    // Created by the first use, hidden.
    MainWindow &meterRec();

private:
    Services m_services;
    Globals m_globals;
    StatusWindow m_chkSpeed;
    std::unique_ptr<MainWindow> m_meterRec;
};

} // namespace quorvane
