#pragma once
// The program's start: shows the status window, sets the shared state, creates
// the main window hidden, opens the saved port and shows the main window.
// Owns the windows and the shared state for the whole run.

#include "app/ChkSpeed.h"
#include "app/MeterRec.h"
#include "app/Services.h"
#include "readout/Globals.h"

#include <memory>

namespace quorvane {

class Startup {
public:
    explicit Startup(const Services &services);
    ~Startup();

    void Main();
    void ShowInitializing();

    Globals &globals() { return m_globals; }
    ChkSpeed &CHKSPEED() { return m_chkSpeed; }
    // Created by the first use, hidden.
    MeterRec &meterRec();

private:
    Services m_services;
    Globals m_globals;
    ChkSpeed m_chkSpeed;
    std::unique_ptr<MeterRec> m_meterRec;
};

} // namespace quorvane
