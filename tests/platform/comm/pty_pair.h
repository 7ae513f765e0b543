#pragma once
// A pseudo-terminal pair for tests: the test holds the master end and maps "COMn" to the slave
// path through a port map file in a temporary folder. The pair keeps a slave descriptor of its own
// open so reads on the master never fail while the port under test is closed.
#include "platform/comm/port_map.h"
#include "platform/comm/posix_serial_port.h"
#include "platform/comm/pseudo_terminal.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace q47::testing {

class PtyPair {
public:
    PtyPair()
    {
        std::string error;
        if (!q47::comm::openPseudoTerminal(m_pty, &error))
            throw std::runtime_error(error);
    }
    ~PtyPair() { q47::comm::closePseudoTerminal(m_pty); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& slavePath() const { return m_pty.slavePath; }
    int master() const { return m_pty.master; }

    void send(const std::string& bytes)
    {
        size_t off = 0;
        while (off < bytes.size()) {
            ssize_t n = ::write(m_pty.master, bytes.data() + off, bytes.size() - off);
            if (n > 0)
                off += static_cast<size_t>(n);
            else {
                pollfd p{m_pty.master, POLLOUT, 0};
                ::poll(&p, 1, 100);
            }
        }
    }

    // Reads what arrives at the master within `ms` milliseconds, stopping early once `want` bytes
    // are in (0: read for the whole time).
    std::string receive(int ms, size_t want = 0)
    {
        std::string out;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until && (want == 0 || out.size() < want)) {
            pollfd p{m_pty.master, POLLIN, 0};
            ::poll(&p, 1, 5);
            char buf[4096];
            ssize_t n = ::read(m_pty.master, buf, sizeof buf);
            if (n > 0)
                out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }

private:
    q47::comm::PseudoTerminal m_pty;
};

// A temporary folder with a port map file; sets the map in use and restores it when done.
class PortMapFile {
public:
    PortMapFile()
    {
        char tmpl[] = "/tmp/q47portmapXXXXXX";
        m_dir = ::mkdtemp(tmpl);
        m_file = m_dir + "/Q47PORT.INI";
        m_previous = q47::comm::portMapFile();
        q47::comm::setPortMapFile(m_file);
        std::ofstream(m_file) << "[PUERTOS]\r\n";
    }
    ~PortMapFile()
    {
        q47::comm::setPortMapFile(m_previous);
        std::filesystem::remove_all(m_dir);
    }
    // Maps "COM<port>" to `path`, in place of any earlier entry of that port.
    void map(int port, const std::string& path)
    {
        const std::string key = "COM" + std::to_string(port) + "=";
        std::string kept, line;
        {
            std::ifstream in(m_file);
            while (std::getline(in, line))
                if (line.rfind(key, 0) != 0)
                    kept += line + "\n";
        }
        std::ofstream(m_file, std::ios::trunc) << kept << key << path << "\r\n";
    }
    const std::string& file() const { return m_file; }
    const std::string& dir() const { return m_dir; }

private:
    std::string m_dir, m_file, m_previous;
};

// "COM<port>" held open by another process, through the same port class, until this goes.
class PortHeldElsewhere {
public:
    explicit PortHeldElsewhere(int port)
    {
        if (::pipe(m_ready) != 0 || ::pipe(m_release) != 0)
            throw std::runtime_error("pipe");
        m_child = ::fork();
        if (m_child == 0) {
            q47::comm::PosixSerialPort holder;
            char c = holder.open(port, "9600,n,8,1") ? 'y' : 'n';
            (void)!::write(m_ready[1], &c, 1);
            (void)!::read(m_release[0], &c, 1);
            _exit(0);
        }
        char c = 0;
        m_held = m_child > 0 && ::read(m_ready[0], &c, 1) == 1 && c == 'y';
    }
    ~PortHeldElsewhere()
    {
        (void)!::write(m_release[1], "x", 1);
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
        for (int fd : {m_ready[0], m_ready[1], m_release[0], m_release[1]})
            ::close(fd);
    }
    PortHeldElsewhere(const PortHeldElsewhere&) = delete;
    PortHeldElsewhere& operator=(const PortHeldElsewhere&) = delete;

    // Whether the other process opened the port.
    bool held() const { return m_held; }

private:
    int m_ready[2] = {-1, -1};
    int m_release[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_held = false;
};

} // namespace q47::testing
