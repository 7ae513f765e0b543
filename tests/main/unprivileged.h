#pragma once
// Runs a piece of a test in a child process as an ordinary user, so that permission bits (a folder
// without write permission, a file without read permission) hold for it also when the tests run as
// the superuser, who passes every permission check. The child hands back one text (what the piece
// saw: an error message, "ok", ...). Folders the piece uses must let that user in (chmod 0755 or
// 0777 as the case needs).

#include <csignal>
#include <functional>
#include <string>

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace q47::testing {

// Runs `piece` in a child process, as an ordinary user when `unprivileged`, and returns its text.
inline std::string RunInChild(bool unprivileged, const std::function<std::string()>& piece)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "fork failed";
    if (pid == 0) {
        ::close(fds[0]);
        if (unprivileged && ::geteuid() == 0) {
            const gid_t nogroup = 65534;
            if (::setgroups(1, &nogroup) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
        }
        std::string out;
        try {
            out = piece();
        } catch (const std::exception& e) {
            out = std::string("exception: ") + e.what();
        }
        for (std::size_t done = 0; done < out.size();) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed";
    return out;
}

inline std::string RunUnprivileged(const std::function<std::string()>& piece)
{
    return RunInChild(true, piece);
}

// Runs a piece in a child process whose files may not grow beyond `bytes` (a full disk as a
// writer sees it: writes past the limit fail with EFBIG).
inline std::string RunWithFileSizeLimit(long bytes, const std::function<std::string()>& piece)
{
    return RunInChild(false, [&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return piece();
    });
}

} // namespace q47::testing
