#include "tools/recorder-sim/recorder_sim.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace recsim {

namespace {

// Keeps the last `keep` bytes of a history once it has grown to twice that (amortised: one move per
// `keep` bytes appended).
void boundBytes(std::string& history, std::size_t keep)
{
    if (history.size() > 2 * keep)
        history.erase(0, history.size() - keep);
}

template <class T>
void boundEntries(std::vector<T>& history, std::size_t keep)
{
    if (history.size() > 2 * keep)
        history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(keep));
}

std::string printable(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "<%02X>", c);
            out += b;
        }
    }
    return out;
}

void setNonBlocking(int fd)
{
    int fl = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, fl | O_NONBLOCK);
}

bool allDigits(const std::string& s)
{
    if (s.empty())
        return false;
    for (unsigned char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

RecorderSim::RecorderSim(Config cfg) : cfg_(std::move(cfg))
{
    table_ = defaultTable();
    if (cfg_.records > 0)
        punches_ = samplePunches(cfg_.records);
}

RecorderSim::~RecorderSim()
{
    stop();
}

bool RecorderSim::start(std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why + ": " + std::strerror(errno);
        stop();
        return false;
    };
    if (running())
        return true;
    stopping_ = false;
    if (pipe(wake_) != 0)
        return fail("pipe");
    setNonBlocking(wake_[0]);
    setNonBlocking(wake_[1]);

    if (cfg_.transport == Transport::Pty) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0)
            return fail("posix_openpt");
        if (grantpt(master_) != 0 || unlockpt(master_) != 0)
            return fail("grantpt");
        char name[256];
        if (ptsname_r(master_, name, sizeof name) != 0)
            return fail("ptsname");
        slavePath_ = name;
        // Our own slave descriptor keeps the line alive while the host has it closed, and puts it
        // in raw mode so nothing is echoed or translated before the host configures it.
        slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (slave_ < 0)
            return fail("open slave");
        termios t{};
        if (tcgetattr(slave_, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(slave_, TCSANOW, &t);
        }
        termios m{};
        if (tcgetattr(master_, &m) == 0) {
            cfmakeraw(&m);
            tcsetattr(master_, TCSANOW, &m);
        }
        setNonBlocking(master_);
    } else {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listen_ < 0)
            return fail("socket");
        int one = 1;
        setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(cfg_.tcpPort));
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return fail("bind");
        if (::listen(listen_, 4) != 0)
            return fail("listen");
        socklen_t len = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        setNonBlocking(listen_);
    }
    thread_ = std::thread([this] { run(); });
    return true;
}

void RecorderSim::stop()
{
    stopping_ = true;
    if (wake_[1] >= 0) {
        char c = 1;
        (void)!::write(wake_[1], &c, 1);
    }
    if (thread_.joinable())
        thread_.join();
    for (int* fd : {&master_, &slave_, &listen_, &conn_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

std::string RecorderSim::devicePath() const { return slavePath_; }
int RecorderSim::tcpPort() const { return port_; }

void RecorderSim::setModel(int model)
{
    std::lock_guard l(mx_);
    cfg_.model = model;
}

void RecorderSim::setAddress(const std::string& address)
{
    std::lock_guard l(mx_);
    cfg_.address = address;
}

int RecorderSim::model() const
{
    std::lock_guard l(mx_);
    return cfg_.model;
}

void RecorderSim::setKnobs(const Knobs& k)
{
    std::lock_guard l(mx_);
    knobs_ = k;
}

Knobs RecorderSim::knobs() const
{
    std::lock_guard l(mx_);
    return knobs_;
}

void RecorderSim::updateKnobs(const std::function<void(Knobs&)>& change)
{
    std::lock_guard l(mx_);
    change(knobs_);
}

void RecorderSim::setModemKnobs(const ModemKnobs& k)
{
    std::lock_guard l(mx_);
    modemKnobs_ = k;
}

ModemKnobs RecorderSim::modemKnobs() const
{
    std::lock_guard l(mx_);
    return modemKnobs_;
}

void RecorderSim::setPunches(std::vector<Punch> punches)
{
    std::lock_guard l(mx_);
    punches_ = std::move(punches);
}

void RecorderSim::addPunch(const Punch& p)
{
    std::lock_guard l(mx_);
    punches_.push_back(p);
}

std::vector<Punch> RecorderSim::punches() const
{
    std::lock_guard l(mx_);
    return punches_;
}

void RecorderSim::setTable(std::vector<std::string> bodies)
{
    std::lock_guard l(mx_);
    table_ = std::move(bodies);
    table_.resize(32, "T0000000");
}

void RecorderSim::setClock(int year, int month, int day, int hour, int minute)
{
    std::lock_guard l(mx_);
    clock_.set(year, month, day, hour, minute);
}

SimClock::Fields RecorderSim::clock() const
{
    std::lock_guard l(mx_);
    return clock_.now();
}

std::string RecorderSim::currentStatusText() const
{
    std::lock_guard l(mx_);
    if (knobs_.statusText)
        return *knobs_.statusText;
    return statusText(clock_.now(), static_cast<int>(punches_.size()), knobs_.countText);
}

void RecorderSim::sendUnasked(const Punch& p)
{
    {
        std::lock_guard l(mx_);
        unaskedQueue_.push_back(p);
    }
    if (wake_[1] >= 0) {
        char c = 0;
        (void)!::write(wake_[1], &c, 1);
    }
}

std::vector<ReceivedFrame> RecorderSim::framesReceived() const
{
    std::lock_guard l(mx_);
    return frames_;
}

std::vector<std::string> RecorderSim::commandsReceived() const
{
    std::lock_guard l(mx_);
    std::vector<std::string> v;
    for (const auto& f : frames_)
        if (f.checkOk && f.forUs)
            v.push_back(f.body);
    return v;
}

std::vector<SetTimeEntry> RecorderSim::setTimeLog() const
{
    std::lock_guard l(mx_);
    return setTimes_;
}

std::vector<UnaskedResult> RecorderSim::unaskedResults() const
{
    std::lock_guard l(mx_);
    return unasked_;
}

std::string RecorderSim::bytesReceived() const
{
    std::lock_guard l(mx_);
    return rxLog_;
}

std::string RecorderSim::bytesSent() const
{
    std::lock_guard l(mx_);
    return txLog_;
}

int RecorderSim::acksReceived() const
{
    std::lock_guard l(mx_);
    return acks_;
}

int RecorderSim::naksReceived() const
{
    std::lock_guard l(mx_);
    return naks_;
}

int RecorderSim::recordsSent() const
{
    std::lock_guard l(mx_);
    return recordsSent_;
}

std::vector<std::string> RecorderSim::log() const
{
    std::lock_guard l(mx_);
    return log_;
}

void RecorderSim::clearLogs()
{
    std::lock_guard l(mx_);
    frames_.clear();
    setTimes_.clear();
    unasked_.clear();
    rxLog_.clear();
    txLog_.clear();
    acks_ = naks_ = recordsSent_ = 0;
    log_.clear();
    modemLines_.clear();
}

bool RecorderSim::modemConnected() const
{
    std::lock_guard l(mx_);
    return modemConnectedCopy_;
}

int RecorderSim::modemHangUps() const
{
    std::lock_guard l(mx_);
    return modemHangUpsCopy_;
}

std::vector<std::string> RecorderSim::modemLines() const
{
    std::lock_guard l(mx_);
    return modemLines_;
}

std::vector<std::string> RecorderSim::dialled() const
{
    std::lock_guard l(mx_);
    return dialledCopy_;
}

bool RecorderSim::waitUntil(const std::function<bool()>& pred, int timeoutMs) const
{
    auto end = SimClockType::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (SimClockType::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void RecorderSim::setLogSink(std::function<void(const std::string&)> sink)
{
    std::lock_guard l(mx_);
    sink_ = std::move(sink);
}

void RecorderSim::logLine(const std::string& line)
{
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard l(mx_);
        log_.push_back(line);
        boundEntries(log_, kHistoryEntries);
        sink = sink_;
    }
    if (sink)
        sink(line);
}

// ---------------------------------------------------------------------------------------------
// The simulator thread.

void RecorderSim::run()
{
    while (!stopping_) {
        try {
            serveLine();
        } catch (const Interrupted&) {
            reader_.reset();
            pending_.clear();
            lastCommandBody_.clear();
            sameCommandCount_ = 0;
        }
    }
}

void RecorderSim::serveLine()
{
    for (;;) {
        Event ev = nextEvent(SimClockType::now() + std::chrono::milliseconds(20));
        switch (ev.kind) {
        case Event::Frame:
            handleFrame(ev);
            break;
        case Event::Ack:
        case Event::Nak:
            break;  // stray acknowledgements while idle (the host's ACKs after a failed attempt)
        case Event::Timeout:
        case Event::Wake:
            sendPendingUnasked();
            break;
        }
    }
}

int RecorderSim::ioFd() const
{
    return cfg_.transport == Transport::Pty ? master_ : conn_;
}

RecorderSim::Event RecorderSim::nextEvent(TimePoint deadline)
{
    for (;;) {
        if (!pending_.empty()) {
            Event ev = std::move(pending_.front());
            pending_.pop_front();
            return ev;
        }
        if (stopping_)
            throw Interrupted{};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SimClockType::now()).count();
        if (left <= 0)
            return Event{};
        pumpInput(static_cast<int>(std::min<long long>(left, 50)));
    }
}

void RecorderSim::pumpInput(int timeoutMs)
{
    pollfd fds[3];
    int n = 0;
    fds[n++] = {wake_[0], POLLIN, 0};
    int io = ioFd();
    int ioIndex = -1, listenIndex = -1;
    if (io >= 0) {
        ioIndex = n;
        fds[n++] = {io, POLLIN, 0};
    }
    if (listen_ >= 0) {
        listenIndex = n;
        fds[n++] = {listen_, POLLIN, 0};
    }
    int r = ::poll(fds, static_cast<nfds_t>(n), timeoutMs);
    if (r <= 0)
        return;
    if (fds[0].revents) {
        char buf[64];
        while (::read(wake_[0], buf, sizeof buf) > 0) {
        }
        if (stopping_)
            throw Interrupted{};
    }
    if (listenIndex >= 0 && (fds[listenIndex].revents & POLLIN)) {
        int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (c >= 0) {
            int one = 1;
            setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            bool replaced = conn_ >= 0;
            if (replaced)
                ::close(conn_);
            conn_ = c;
            logLine("tcp: host connected");
            if (replaced)
                throw Interrupted{};
            return;
        }
    }
    if (ioIndex >= 0 && fds[ioIndex].revents) {
        char buf[4096];
        ssize_t got = ::read(io, buf, sizeof buf);
        if (got > 0) {
            feedFromHost(std::string(buf, static_cast<std::size_t>(got)));
        } else if (cfg_.transport == Transport::Tcp && (got == 0 || (errno != EAGAIN && errno != EINTR))) {
            ::close(conn_);
            conn_ = -1;
            logLine("tcp: host closed the connection");
            throw Interrupted{};
        } else if (got < 0 && errno != EAGAIN && errno != EINTR) {
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs > 0 ? 1 : 0));
        }
    }
}

void RecorderSim::feedFromHost(const std::string& bytes)
{
    ModemKnobs mk;
    {
        std::lock_guard l(mx_);
        rxLog_ += bytes;
        boundBytes(rxLog_, kHistoryBytes);
        mk = modemKnobs_;
    }
    std::string toRecorder;
    if (mk.enabled) {
        std::vector<ModemFront::Reply> replies;
        std::vector<std::string> lines;
        const bool wasData = modem_.dataMode();
        modem_.feed(bytes, mk, toRecorder, replies, lines);
        if (wasData && !modem_.dataMode())
            reader_.reset();  // back in command mode: a frame cut by the escape is gone
        {
            std::lock_guard l(mx_);
            modemLines_.insert(modemLines_.end(), lines.begin(), lines.end());
            boundEntries(modemLines_, kHistoryEntries);
            modemConnectedCopy_ = modem_.connected();
            modemHangUpsCopy_ = modem_.hangUps();
            dialledCopy_ = modem_.dialled();
        }
        for (const auto& line : lines)
            logLine("modem: rx " + printable(line));
        for (const auto& r : replies) {
            if (r.delayMs > 0)
                sleepMs(r.delayMs);
            writeBytes(r.bytes);
            if (r.bytes.size() > 1)
                logLine("modem: tx " + printable(r.bytes));
        }
    } else {
        toRecorder = bytes;
    }
    auto now = SimClockType::now();
    for (unsigned char b : toRecorder) {
        WireEvent w = reader_.feed(b);
        if (w.kind == WireEvent::None)
            continue;
        Event ev;
        ev.at = now;
        if (w.kind == WireEvent::Ack) {
            ev.kind = Event::Ack;
            std::lock_guard l(mx_);
            ++acks_;
        } else if (w.kind == WireEvent::Nak) {
            ev.kind = Event::Nak;
            std::lock_guard l(mx_);
            ++naks_;
        } else {
            ev.kind = Event::Frame;
        }
        ev.wire = std::move(w);
        pending_.push_back(std::move(ev));
    }
}

void RecorderSim::sleepMs(int ms)
{
    auto end = SimClockType::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (stopping_)
            throw Interrupted{};
        auto left = std::chrono::ceil<std::chrono::milliseconds>(end - SimClockType::now()).count();
        if (left <= 0)
            return;
        pollfd p{wake_[0], POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(std::min<long long>(left, 50))) > 0) {
            char buf[64];
            while (::read(wake_[0], buf, sizeof buf) > 0) {
            }
        }
    }
}

void RecorderSim::writeRaw(const std::string& bytes)
{
    int fd = ioFd();
    if (fd < 0 || bytes.empty())
        return;
    std::size_t off = 0;
    auto giveUp = SimClockType::now() + std::chrono::seconds(2);
    while (off < bytes.size()) {
        ssize_t w = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (w > 0) {
            off += static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno != EAGAIN && errno != EINTR)
            break;
        if (SimClockType::now() > giveUp)
            break;
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 10);
    }
    std::lock_guard l(mx_);
    txLog_.append(bytes, 0, off);
    boundBytes(txLog_, kHistoryBytes);
}

void RecorderSim::writeBytes(std::string bytes)
{
    Knobs k = knobs();
    if (k.baud > 0) {
        auto perByte = std::chrono::nanoseconds(10'000'000'000LL / k.baud);
        for (char c : bytes) {
            auto now = SimClockType::now();
            if (nextByteAt_ > now)
                std::this_thread::sleep_until(nextByteAt_);
            else
                nextByteAt_ = now;
            writeRaw(std::string(1, c));
            nextByteAt_ += perByte;
            if (stopping_)
                throw Interrupted{};
        }
        return;
    }
    if (k.splitBytes && bytes.size() > 1) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i > 0)
                sleepMs(k.splitGapMs);
            writeRaw(std::string(1, bytes[i]));
        }
        return;
    }
    writeRaw(bytes);
}

std::string RecorderSim::frameBytes(const std::string& body, bool answer)
{
    std::string out;
    bool corrupt = false;
    {
        std::lock_guard l(mx_);
        out = knobs_.noiseBeforeFrames;
        if (answer && knobs_.badCheck != BadCheck::Never) {
            corrupt = true;
            if (knobs_.badCheck == BadCheck::Once)
                knobs_.badCheck = BadCheck::Never;
        }
    }
    std::string f = buildFrame(body);
    if (corrupt)
        f.back() = static_cast<char>(static_cast<unsigned char>(f.back()) ^ 0x5A);
    return out + f;
}

std::string RecorderSim::replyPrefix() const
{
    std::lock_guard l(mx_);
    return knobs_.replyAddress ? *knobs_.replyAddress : cfg_.address;
}

// Writes `prefix` (the ACK of a coalesced answer) and the frame, then waits for the host's ACK,
// repeating the frame after each NAK. A new command frame from the host ends the wait (the host
// gave up on this one) and is kept for the main loop.
bool RecorderSim::sendFrameAwaitAck(const std::string& body, bool answer, const std::string& prefix,
                                    int* writes)
{
    Knobs k = knobs();
    for (int attempt = 0; attempt <= k.answerResends; ++attempt) {
        if (attempt == 0 && k.answerDelayMs > 0 && answer && prefix.empty())
            sleepMs(k.answerDelayMs);
        // Acknowledgements that arrived before the frame left are not about it (the host's ACKs
        // after an attempt it gave up on); a new command means the host has moved on.
        if (!dropStaleAcknowledgements()) {
            logLine("host sent a new frame before " + printable(body));
            return false;
        }
        std::string out = (attempt == 0 ? prefix : std::string()) + frameBytes(body, answer);
        writeBytes(out);
        if (writes)
            ++*writes;
        logLine("tx frame " + printable(body) + (attempt ? " (repeat)" : ""));
        auto deadline = SimClockType::now() + std::chrono::milliseconds(k.answerAckTimeoutMs);
        bool resend = false;
        while (!resend) {
            Event ev = nextEvent(deadline);
            switch (ev.kind) {
            case Event::Ack:
                return true;
            case Event::Nak:
                resend = true;
                break;
            case Event::Frame:
                pending_.push_front(std::move(ev));
                logLine("host sent a new frame instead of ACK");
                return false;
            case Event::Timeout:
                logLine("no ACK for " + printable(body));
                return false;
            case Event::Wake:
                break;
            }
        }
    }
    return false;
}

bool RecorderSim::dropStaleAcknowledgements()
{
    pumpInput(0);
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->kind == Event::Frame)
            return false;
        it = (it->kind == Event::Ack || it->kind == Event::Nak) ? pending_.erase(it) : std::next(it);
    }
    return true;
}

// The ACK of an accepted command, with the faults that go with it, and the answer frame when the
// command has one. False when the host did not acknowledge the answer.
bool RecorderSim::acknowledge(const std::string* answer)
{
    Knobs k = knobs();
    if (k.ackDelayMs > 0)
        sleepMs(k.ackDelayMs);
    std::vector<Punch> before;
    int model, year;
    std::string addr = replyPrefix();
    {
        std::lock_guard l(mx_);
        before.swap(knobs_.unaskedBeforeNextAck);
        model = cfg_.model;
        year = clock_.now().year;
    }
    for (const auto& p : before) {
        std::string body = recordBody(model, addr, p, year);
        writeBytes(frameBytes(body, false));
        logLine("tx unasked frame " + printable(body));
    }
    lastCommandBody_.clear();
    sameCommandCount_ = 0;
    const std::string ack(1, ACK);
    if (!answer) {
        writeBytes(ack);
        return true;
    }
    if (k.coalesceAckAndAnswer)
        return sendFrameAwaitAck(*answer, true, ack);
    writeBytes(ack);
    return sendFrameAwaitAck(*answer, true);
}

namespace {
struct Parsed {
    bool forUs = false;
    char dialect = 0;  // '1' prefix E, '2' prefix R and address, '3' address then E or B
    std::string cmd;
};

Parsed parseCommand(const std::string& body, int model, const std::string& address)
{
    Parsed p;
    if (body.empty())
        return p;
    if (body[0] == 'R' && body.compare(1, address.size(), address) == 0) {
        p = {true, '2', body.substr(1 + address.size())};
    } else if (model == 7 && body.compare(0, address.size(), address) == 0 && body.size() > address.size()
               && (body[address.size()] == 'E' || body[address.size()] == 'B')) {
        p = {true, '3', body.substr(address.size())};
    } else if (body[0] == 'E') {
        p = {true, '1', body.substr(1)};
    }
    return p;
}
} // namespace

void RecorderSim::handleFrame(const Event& ev)
{
    int model;
    std::string address;
    {
        std::lock_guard l(mx_);
        model = cfg_.model;
        address = cfg_.address;
    }
    const std::string& body = ev.wire.body;
    Parsed p = ev.wire.checkOk ? parseCommand(body, model, address) : Parsed{};
    {
        std::lock_guard l(mx_);
        frames_.push_back({body, ev.wire.checkOk, ev.at, p.forUs});
        boundEntries(frames_, kHistoryEntries);
    }
    Knobs k = knobs();
    if (!ev.wire.checkOk) {
        logLine("rx bad frame " + printable(body));
        if (!k.silent)
            writeBytes(std::string(1, NAK));
        return;
    }
    if (!p.forUs) {
        logLine("rx frame for another recorder " + printable(body));
        return;
    }
    logLine("rx frame " + printable(body));
    if (body == lastCommandBody_) {
        ++sameCommandCount_;
    } else {
        lastCommandBody_ = body;
        sameCommandCount_ = 1;
    }
    if (k.silent)
        return;
    if (k.nakReplies > 0) {
        {
            std::lock_guard l(mx_);
            if (--knobs_.nakReplies == 0 && knobs_.silentAfterNak)
                knobs_.silent = true;
        }
        writeBytes(std::string(1, NAK));
        logLine("tx NAK (fault)");
        return;
    }
    if (sameCommandCount_ < k.ackFromAttempt) {
        logLine("attempt " + std::to_string(sameCommandCount_) + " left unanswered (fault)");
        return;
    }
    handleCommand(p.cmd, p.dialect);
}

void RecorderSim::handleCommand(const std::string& cmd, char dialect)
{
    int model = this->model();
    auto starts = [&](const char* s) { return cmd.rfind(s, 0) == 0; };
    auto setTime = [&](const std::string& data) {
        {
            std::lock_guard l(mx_);
            setTimes_.push_back({data, SimClockType::now()});
            boundEntries(setTimes_, kHistoryEntries);
            if (data.size() >= 11 && allDigits(data.substr(0, 11))) {
                auto num = [&](int pos, int len) { return std::atoi(data.substr(pos, len).c_str()); };
                clock_.set(2000 + num(0, 2), num(2, 2), num(4, 2), num(7, 2), num(9, 2));
            }
        }
        logLine("set time " + printable(data));
        acknowledge(nullptr);
    };
    auto erase = [&] {
        {
            std::lock_guard l(mx_);
            punches_.clear();
        }
        logLine("store erased");
        acknowledge(nullptr);
    };

    if (dialect == '2' && cmd == "89") {
        sendTable();
        return;
    }
    if (model == 7 && dialect == '3') {
        if (cmd == "E1A")
            return sendStatusPart(1);
        if (cmd == "E1B")
            return sendStatusPart(2);
        if (starts("E11"))
            return setTime(cmd.substr(3));
        if (cmd == "E12")
            return erase();
        if (starts("E10") && cmd.size() > 3 && allDigits(cmd.substr(3)))
            return sendModel7Record(std::atoi(cmd.c_str() + 3));
    } else if (model == 2 && dialect == '1') {
        if (cmd == "1A")
            return sendStatusPart(1);
        if (cmd == "1B")
            return sendStatusPart(2);
        if (starts("11"))
            return setTime(cmd.substr(2));
        if (cmd == "12")
            return erase();
        if (cmd == "10")
            return runDownload();
    } else if (model != 7 && model != 2 && dialect == '2') {
        if (cmd == "A")
            return sendStatusPart(1);
        if (cmd == "B")
            return sendStatusPart(2);
        if (starts("1"))
            return setTime(cmd.substr(1));
        if (cmd == "2")
            return erase();
        if (cmd == "0")
            return runDownload();
    }
    // Any other command of the table: one acknowledged frame.
    logLine("command " + printable(cmd) + " acknowledged");
    acknowledge(nullptr);
}

void RecorderSim::sendStatusPart(int part)
{
    std::string text = currentStatusText();
    int split;
    int model;
    {
        std::lock_guard l(mx_);
        split = knobs_.statusSplit;
        model = cfg_.model;
    }
    split = std::clamp(split, 0, static_cast<int>(text.size()));
    std::string body = part == 1 ? text.substr(0, static_cast<std::size_t>(split))
                                 : text.substr(static_cast<std::size_t>(split));
    if (model == 7)
        body = replyPrefix() + body;
    acknowledge(&body);
}

void RecorderSim::runDownload()
{
    std::vector<Punch> store;
    int model, year, stopAfter;
    std::string addr = replyPrefix();
    {
        std::lock_guard l(mx_);
        store = punches_;
        model = cfg_.model;
        year = clock_.now().year;
        stopAfter = knobs_.stopAfterRecords;
    }
    logLine("download of " + std::to_string(store.size()) + " records");
    if (store.empty() || stopAfter == 0) {
        acknowledge(nullptr);
        return;
    }
    for (std::size_t i = 0; i < store.size(); ++i) {
        if (stopAfter >= 0 && static_cast<int>(i) >= stopAfter) {
            logLine("download stopped after " + std::to_string(i) + " records (fault)");
            return;
        }
        std::string body = recordBody(model, addr, store[i], year);
        bool ok;
        if (i == 0) {
            {
                std::lock_guard l(mx_);
                ++recordsSent_;
            }
            ok = acknowledge(&body);
        } else {
            int writes = 0;
            ok = sendFrameAwaitAck(body, true, {}, &writes);
            std::lock_guard l(mx_);
            recordsSent_ += writes > 0 ? 1 : 0;
        }
        if (!ok) {
            logLine("download ended at record " + std::to_string(i + 1));
            return;
        }
    }
}

void RecorderSim::sendModel7Record(int index)
{
    std::optional<std::string> body;
    {
        std::lock_guard l(mx_);
        bool stopped = knobs_.stopAfterRecords >= 0 && index >= knobs_.stopAfterRecords;
        if (index >= 0 && index < static_cast<int>(punches_.size()) && !stopped)
            body = recordBody(7, knobs_.replyAddress ? *knobs_.replyAddress : cfg_.address,
                              punches_[static_cast<std::size_t>(index)], clock_.now().year);
    }
    if (!body) {
        logLine("record " + std::to_string(index) + " not sent");
        acknowledge(nullptr);
        return;
    }
    {
        std::lock_guard l(mx_);
        ++recordsSent_;
    }
    acknowledge(&*body);
}

void RecorderSim::sendTable()
{
    std::vector<std::string> table;
    {
        std::lock_guard l(mx_);
        table = table_;
    }
    logLine("table read");
    if (!acknowledge(&table[0]))
        return;
    for (std::size_t i = 1; i < table.size(); ++i)
        if (!sendFrameAwaitAck(table[i], true))
            return;
}

void RecorderSim::sendPendingUnasked()
{
    for (;;) {
        Punch p;
        int model, year;
        {
            std::lock_guard l(mx_);
            if (unaskedQueue_.empty())
                return;
            if (modemKnobs_.enabled && !modem_.dataMode())
                return;  // no call up: nothing reaches the host
            p = unaskedQueue_.front();
            unaskedQueue_.pop_front();
            model = cfg_.model;
            year = clock_.now().year;
        }
        std::string body = recordBody(model, replyPrefix(), p, year);
        int writes = 0;
        bool acked = sendFrameAwaitAck(body, true, {}, &writes);
        std::lock_guard l(mx_);
        unasked_.push_back({body, writes, acked});
        boundEntries(unasked_, kHistoryEntries);
    }
}

} // namespace recsim
