/*
 * Each listed signal becomes a byte carrying its number, written by the handler into one end of a
 * local socket pair; a notifier on the other end reads it in the event loop and emits received. If
 * the pair cannot be made, no handler is installed and the destructor does nothing.
 */
#include "common/StopSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvane {

namespace {

// [0] is written by the handler, [1] read by the event loop.
int wakeFds[2] = {-1, -1};

void onSignal(int number)
{
    // The write may change errno, which the interrupted code may still be about to read.
    const int saved = errno;
    const char byte = char(number);
    // Nothing else is safe in a signal handler; the event loop does the rest.
    [[maybe_unused]] const ssize_t n = ::write(wakeFds[0], &byte, 1);
    errno = saved;
}

void handle(int number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(number, &action, nullptr);
}

} // namespace

StopSignals::StopSignals(std::initializer_list<int> signalNumbers, QObject *parent)
    : QObject(parent), m_numbers(signalNumbers)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0)
        return;
    ::fcntl(wakeFds[0], F_SETFL, ::fcntl(wakeFds[0], F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(qintptr(wakeFds[1]), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        if (::read(wakeFds[1], &byte, 1) == 1)
            emit received(int(byte));
    });
    for (int number : m_numbers)
        handle(number, onSignal);
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    // Default handling comes back before the sockets close, so a late signal never writes to a
    // closed descriptor.
    for (int number : m_numbers)
        handle(number, SIG_DFL);
    delete m_notifier;
    for (int &fd : wakeFds) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace quorvane
