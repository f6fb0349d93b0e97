#include "sim/ParentWatch.h"

#include <csignal>
#include <unistd.h>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace quorvane::sim {

bool stopWithParent()
{
#ifdef __linux__
    const pid_t parent = ::getppid();
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
        return false;
    // The parent may have ended before the request took effect.
    if (::getppid() != parent)
        ::raise(SIGTERM);
    return true;
#else
    return false;
#endif
}

} // namespace quorvane::sim
