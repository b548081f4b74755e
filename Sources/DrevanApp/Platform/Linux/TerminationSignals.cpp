/*
 * Turns SIGTERM and SIGINT into the received signal on the event loop: the handler writes each
 * signal's number as one byte into one end of a socket pair, and a socket notifier on the other
 * end reads it back.
 */
#include "DrevanApp/Platform/Linux/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace drevan {

namespace {

// Shared by every instance, and made only once, by the first constructor whose socketpair call
// succeeds.
int pipeEnds[2] = {-1, -1};

extern "C" void forwardSignal(int signalNumber) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // The socket is non-blocking, so a full buffer drops the byte instead of stalling the handler;
    // errno is restored around the write.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (pipeEnds[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0)
        return;
    notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

void TerminationSignals::readPipe() {
    unsigned char byte = 0;
    // Drains every pending byte; the non-blocking read ends the loop once none is left.
    while (::read(pipeEnds[1], &byte, 1) == 1)
        emit received(byte);
}

} // namespace drevan
