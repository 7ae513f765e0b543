#pragma once
// A real file system of a few megabytes (tmpfs mounted on a fresh temporary folder), so a test can
// run the program's writes into a full disk. Mounting needs the superuser (CI runs as root); where the
// machine refuses it, available() is false and reason() says why, and the test skips with that text.
//
//     q47::testing::SmallFileSystem fs(4 << 20);
//     if (!fs.available()) GTEST_SKIP() << fs.reason();
//     ... fs.path() ... fs.fill(64 * 1024) leaves about 64 KiB free ...

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace q47::testing {

class SmallFileSystem {
public:
    explicit SmallFileSystem(unsigned long bytes)
    {
        char tmpl[] = "/tmp/q47-smallfs-XXXXXX";
        if (!::mkdtemp(tmpl)) {
            reason_ = std::string("no se pudo crear la carpeta temporal: ") + std::strerror(errno);
            return;
        }
        path_ = tmpl;
        const std::string opts = "size=" + std::to_string(bytes) + ",mode=0777";
        if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, opts.c_str()) != 0) {
            reason_ = std::string("no se puede montar un tmpfs aquí: ") + std::strerror(errno);
            ::rmdir(path_.c_str());
            path_.clear();
            return;
        }
        mounted_ = true;
    }
    ~SmallFileSystem()
    {
        if (mounted_) {
            if (::umount2(path_.c_str(), MNT_DETACH) == 0)
                ::rmdir(path_.c_str());
        }
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool available() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    // The mount point, without a trailing "/".
    const std::string& path() const { return path_; }

    // Free bytes left on the file system.
    unsigned long long freeBytes() const
    {
        struct statvfs st {};
        if (::statvfs(path_.c_str(), &st) != 0)
            return 0;
        return static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
    }

    // Writes a ballast file ("relleno" in the mount point) until about `leave` bytes stay free.
    // Returns false when it cannot.
    bool fill(unsigned long long leave)
    {
        const std::string name = path_ + "/relleno";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0)
            return false;
        static const char block[4096] = {};
        bool ok = true;
        while (freeBytes() > leave + sizeof block) {
            if (::write(fd, block, sizeof block) != static_cast<ssize_t>(sizeof block)) {
                ok = false;
                break;
            }
        }
        ::close(fd);
        return ok;
    }
    // Fills the file system to its last page, so that a write to any other file fails. Returns false
    // when it cannot.
    bool fillAll()
    {
        if (!fill(0))
            return false;
        const int fd = ::open((path_ + "/relleno").c_str(), O_WRONLY | O_APPEND);
        if (fd < 0)
            return false;
        static const char block[512] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        ::close(fd);
        return true;
    }
    // Removes the ballast, giving its space back.
    void release() { std::remove((path_ + "/relleno").c_str()); }

private:
    std::string path_;
    std::string reason_;
    bool mounted_ = false;
};

} // namespace q47::testing
