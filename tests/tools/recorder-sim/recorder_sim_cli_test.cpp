// The recorder-sim program as a person runs it beside the program: it prints where to connect,
// answers there, and ends cleanly on SIGTERM.
#include "tests/tools/recorder-sim/sim_host.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <vector>

using q47::testing::frameOf;
using simtest::Host;
using simtest::kAck;

namespace {

// Runs recorder-sim as a child process with its standard output on a pipe. The destructor kills
// with SIGKILL and reaps any child that terminate or exitCode has not already reaped.
struct Program {
    pid_t pid = -1;
    int out = -1;

    explicit Program(std::vector<std::string> args)
    {
        int p[2];
        if (pipe(p) != 0)
            return;
        pid = fork();
        // In the child, the pipe's write end becomes standard output. Exit code 127 reports an
        // exec that failed.
        if (pid == 0) {
            dup2(p[1], 1);
            ::close(p[0]);
            ::close(p[1]);
            std::string bin = std::string(Q47_BIN_DIR) + "/recorder-sim";
            std::vector<char*> argv{bin.data()};
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(bin.c_str(), argv.data());
            _exit(127);
        }
        ::close(p[1]);
        out = p[0];
    }
    ~Program()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0)
            ::close(out);
    }
    // Reads one byte at a time until a newline, end of file, or 3 s with nothing to read. It
    // returns what it got without the newline, or "" when nothing came.
    std::string firstLine()
    {
        std::string line;
        char c;
        pollfd p{out, POLLIN, 0};
        while (::poll(&p, 1, 3000) == 1 && ::read(out, &c, 1) == 1 && c != '\n')
            line.push_back(c);
        return line;
    }
    // Returns the exit status after SIGTERM, or -1 when the child ended by a signal. Setting pid
    // to -1 stops the destructor from killing or waiting again.
    int terminate()
    {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int exitCode()
    {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

} // namespace

TEST(RecorderSimProgram, PtyPrintsTheDeviceAndAnswersThere)
{
    // --records 4 is the count that the E1B status answer must carry, as "00004".
    Program prog({"--pty", "--model", "2", "--records", "4", "--quiet"});
    std::string path = prog.firstLine();
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    Host host;
    ASSERT_TRUE(host.openPty(path));
    host.send(frameOf("E1A"));
    EXPECT_EQ(host.read(1), kAck);
    // The E1A answer is the ACK then 18 bytes, its 15 status characters framed by STX, ETX and the
    // check byte. The host acknowledges before the next command.
    host.read(18);
    host.send(kAck);
    host.send(frameOf("E1B"));
    std::string r = host.read(19);
    // The count is the five characters before ETX and the check byte, 7 bytes from the end of the
    // 19-byte reply.
    EXPECT_EQ(r.substr(r.size() - 7, 5), "00004");
    host.send(kAck);
    EXPECT_EQ(prog.terminate(), 0);
}

TEST(RecorderSimProgram, TcpPrintsTheAddressAndAnswersThere)
{
    Program prog({"--tcp", "0", "--model", "7", "--address", "3", "--quiet"});
    std::string addr = prog.firstLine();
    ASSERT_EQ(addr.rfind("127.0.0.1:", 0), 0u) << addr;
    Host host;
    ASSERT_TRUE(host.openTcp(std::stoi(addr.substr(10))));
    host.send(frameOf("3E1A"));
    std::string r = host.read(20);
    ASSERT_EQ(r.size(), 20u);
    // ACK, STX, then the echoed address 3 that model 7 puts at the start of its answers.
    EXPECT_EQ(r.substr(0, 3), kAck + "\x02" "3");
    host.send(kAck);
    EXPECT_EQ(prog.terminate(), 0);
}

TEST(RecorderSimProgram, BadArgumentsAreRefused)
{
    // No arguments, an unsupported model 8, and an unknown option must each end with exit code 2.
    for (auto args : {std::vector<std::string>{}, {"--model", "8", "--pty"}, {"--pty", "--what"}}) {
        Program prog(args);
        EXPECT_EQ(prog.exitCode(), 2);
    }
}
