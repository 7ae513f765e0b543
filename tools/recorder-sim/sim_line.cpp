/*
 * Implements the descriptor work common to every line with poll. A nonblocking self-pipe lets
 * other threads interrupt the one waiting thread. wait() watches that pipe together with the
 * subclass's data and listening descriptors, and write() retries partial and would-block writes.
 * Subclasses supply the descriptors and decide what an accepted connection or an ended read means.
 */
#include "tools/recorder-sim/sim_line.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace recsim {

SimLine::~SimLine()
{
    closeWake();
}

bool SimLine::openWake(std::string* error)
{
    // Both ends are nonblocking, so wake() cannot block on a full pipe and drainWake() stops once
    // the pipe is empty.
    if (::pipe2(wake_, O_NONBLOCK | O_CLOEXEC) == 0)
        return true;
    if (error)
        *error = std::string("pipe: ") + std::strerror(errno);
    return false;
}

LineInput SimLine::wait(int timeoutMs)
{
    // The wake pipe is always at index 0. The data and listening ends are added only when present,
    // and their indices otherwise stay -1.
    pollfd fds[3];
    int n = 0;
    fds[n++] = {wake_[0], POLLIN, 0};
    const int io = dataFd();
    const int listening = listenFd();
    int ioIndex = -1, listenIndex = -1;
    if (io >= 0) {
        ioIndex = n;
        fds[n++] = {io, POLLIN, 0};
    }
    if (listening >= 0) {
        listenIndex = n;
        fds[n++] = {listening, POLLIN, 0};
    }
    // A timeout and a poll error such as EINTR both come back as Nothing.
    if (::poll(fds, static_cast<nfds_t>(n), timeoutMs) <= 0)
        return {};
    // Draining the whole pipe lets one return absorb several wake() calls. A wake-up that is not a
    // stop falls through to the host's side.
    if (fds[0].revents) {
        drainWake();
        if (stopping_)
            return {LineInput::Stop, {}};
    }
    if (listenIndex >= 0 && (fds[listenIndex].revents & POLLIN)) {
        LineInput in = acceptHost();
        if (in.kind != LineInput::Nothing)
            return in;
    }
    if (ioIndex >= 0 && fds[ioIndex].revents) {
        char buf[4096];
        ssize_t got = ::read(io, buf, sizeof buf);
        if (got > 0)
            return {LineInput::Bytes, std::string(buf, static_cast<std::size_t>(got))};
        // A read of 0 is the end of input; -1 with EAGAIN or EINTR only means nothing to read yet.
        if (got == 0 || (errno != EAGAIN && errno != EINTR))
            return readEnded(got == 0, timeoutMs);
    }
    return {};
}

void SimLine::pause(int ms)
{
    pollfd p{wake_[0], POLLIN, 0};
    if (::poll(&p, 1, ms) > 0)
        drainWake();
}

std::size_t SimLine::write(std::string_view bytes)
{
    const int fd = dataFd();
    if (fd < 0)
        return 0;
    std::size_t off = 0;
    // The two-second limit runs from the start of the whole write, not from the last progress.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (off < bytes.size()) {
        ssize_t w = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (w > 0) {
            off += static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno != EAGAIN && errno != EINTR)
            break;
        if (std::chrono::steady_clock::now() > giveUp)
            break;
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 10);
    }
    return off;
}

void SimLine::wake()
{
    // If the pipe is full the byte is dropped, but the bytes already waiting will still wake the
    // thread.
    if (wake_[1] >= 0) {
        char c = 0;
        (void)!::write(wake_[1], &c, 1);
    }
}

void SimLine::requestStop()
{
    stopping_ = true;
    wake();
}

void SimLine::close()
{
    closeEnds();
    closeWake();
}

void SimLine::drainWake()
{
    char buf[64];
    while (::read(wake_[0], buf, sizeof buf) > 0) {
    }
}

void SimLine::closeWake()
{
    for (int& fd : wake_) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace recsim
