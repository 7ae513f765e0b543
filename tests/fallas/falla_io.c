/* falla_io: an LD_PRELOAD library that makes the Nth file-system call of a program fail, the way a
 * full disk, a dying disk or a crash of the storage would make it fail.
 *
 * Only calls on files under one folder count (FALLA_IO_RAIZ, an absolute path): the program's own
 * writes of its data files, never its standard output or files elsewhere. Calls that count:
 *
 *   write, pwrite, pwrite64, writev, pwritev   writes (stdio streams opened for writing included:
 *                                              fopen hands back a stream whose bytes go through write)
 *   fsync, fdatasync                           flushes to disk (of a file or of a folder)
 *   ftruncate, ftruncate64, fallocate          size changes
 *   rename, renameat, renameat2                renames
 *   unlink, unlinkat                           removals
 *   mkdir                                      folders
 *   copy_file_range, sendfile                  copies inside the kernel
 *   close                                      of a file this process wrote to
 *
 * Environment:
 *   FALLA_IO_RAIZ      the folder whose files count (required; without it nothing is counted)
 *   FALLA_IO_N         the call that fails, from 1; 0 or absent: none fails (counting only)
 *   FALLA_IO_MODO      "una": only call N fails (a passing fault); "desde": N and every later call
 *                      fail (the disk is full or gone from then on; when call N is a write of more
 *                      than one byte, it writes half of them and says so, as a disk that fills up
 *                      in the middle of a write does); "muerte": the process is killed (SIGKILL)
 *                      instead of making call N, as by kill -9 or a crash at that very point;
 *                      default "una"
 *   FALLA_IO_EXCLUIR   a file name (the last part of a path) whose calls do not count
 *   FALLA_IO_REGISTRO  a file to which each counted call is appended as "N<TAB>kind<TAB>path" and
 *                      the failed one as "N<TAB>kind<TAB>path<TAB>FALLA"
 *
 * A failing write returns -1 with ENOSPC; every other failing call returns -1 with EIO. A failing
 * close still closes the descriptor, as the kernel does.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#define MAX_FD 4096

static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
static long g_count;
static unsigned char g_written[MAX_FD];

/* The real functions, found past this library. */
#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static const char* raiz(void)
{
    const char* r = getenv("FALLA_IO_RAIZ");
    return r && r[0] == '/' ? r : NULL;
}

static int excluded(const char* path)
{
    const char* x = getenv("FALLA_IO_EXCLUIR");
    if (!x || !x[0])
        return 0;
    const char* name = strrchr(path, '/');
    return strcmp(name ? name + 1 : path, x) == 0;
}

static int under(const char* path)
{
    const char* r = raiz();
    if (!r || !path || excluded(path))
        return 0;
    size_t n = strlen(r);
    while (n > 1 && r[n - 1] == '/')
        --n;
    return strncmp(path, r, n) == 0 && (path[n] == '/' || path[n] == '\0');
}

/* An absolute form of a path given to a path call (relative ones are taken from the current folder). */
static void absolute(int dirfd, const char* path, char* out, size_t size)
{
    out[0] = '\0';
    if (!path)
        return;
    if (path[0] == '/') {
        snprintf(out, size, "%s", path);
        return;
    }
    char base[PATH_MAX];
    if (dirfd == AT_FDCWD) {
        if (!getcwd(base, sizeof base))
            return;
    } else {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        const ssize_t n = readlink(link, base, sizeof base - 1);
        if (n < 0)
            return;
        base[n] = '\0';
    }
    if ((size_t)snprintf(out, size, "%s/%s", base, path) >= size)
        out[0] = '\0';
}

/* The path of a descriptor's file, when it is a regular file or a folder under the root. */
static int fd_path(int fd, char* out, size_t size)
{
    if (fd < 0 || !raiz())
        return 0;
    struct stat st;
    if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        return 0;
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, out, size - 1);
    if (n < 0)
        return 0;
    out[n] = '\0';
    return under(out);
}

static void note(long n, const char* kind, const char* path, int fails)
{
    const char* file = getenv("FALLA_IO_REGISTRO");
    if (!file || !file[0])
        return;
    char line[PATH_MAX + 64];
    const int len = snprintf(line, sizeof line, "%ld\t%s\t%s%s\n", n, kind, path, fails ? "\tFALLA" : "");
    const int fd = (int)syscall(SYS_openat, AT_FDCWD, file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    if (len > 0)
        (void)!syscall(SYS_write, fd, line, (size_t)len < sizeof line ? (size_t)len : sizeof line - 1);
    syscall(SYS_close, fd);
}

enum { PASA = 0, FALLA = 1, A_MEDIAS = 2 };

/* Counts one call: PASA, FALLA, or A_MEDIAS for the first failing call of a disk that fills up. */
static int count(const char* kind, const char* path)
{
    pthread_mutex_lock(&g_lock);
    const long n = ++g_count;
    pthread_mutex_unlock(&g_lock);
    const char* which = getenv("FALLA_IO_N");
    const long target = which ? atol(which) : 0;
    const char* modo = getenv("FALLA_IO_MODO");
    const int desde = modo && strcmp(modo, "desde") == 0;
    const int fails = target > 0 && (n == target || (desde && n > target));
    note(n, kind, path, fails);
    if (fails && modo && strcmp(modo, "muerte") == 0)
        kill(getpid(), SIGKILL);
    if (!fails)
        return PASA;
    return desde && n == target ? A_MEDIAS : FALLA;
}

static int fd_fails(const char* kind, int fd)
{
    char path[PATH_MAX];
    if (!fd_path(fd, path, sizeof path))
        return 0;
    return count(kind, path);
}

static int path_fails(const char* kind, int dirfd, const char* p)
{
    char path[PATH_MAX];
    absolute(dirfd, p, path, sizeof path);
    if (!under(path))
        return 0;
    return count(kind, path);
}

static int two_paths_fail(const char* kind, int fd1, const char* p1, int fd2, const char* p2)
{
    char a[PATH_MAX], b[PATH_MAX];
    absolute(fd1, p1, a, sizeof a);
    absolute(fd2, p2, b, sizeof b);
    if (!under(a) && !under(b))
        return 0;
    return count(kind, under(b) ? b : a);
}

static void mark_written(int fd)
{
    if (fd >= 0 && fd < MAX_FD)
        g_written[fd] = 1;
}

#define FAIL_WITH(e)                                                                                   \
    do {                                                                                               \
        errno = (e);                                                                                   \
        return -1;                                                                                     \
    } while (0)

/* The bytes a write may still put on the disk: all, none (-1), or half of them. */
static ssize_t room(const char* kind, int fd, size_t n)
{
    const int f = fd_fails(kind, fd);
    if (f == PASA)
        return (ssize_t)n;
    if (f == A_MEDIAS && n > 1)
        return (ssize_t)(n / 2);
    return -1;
}

ssize_t write(int fd, const void* buf, size_t n)
{
    const ssize_t cabe = room("write", fd, n);
    if (cabe < 0)
        FAIL_WITH(ENOSPC);
    mark_written(fd);
    return REAL(write)(fd, buf, (size_t)cabe);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at)
{
    const ssize_t cabe = room("pwrite", fd, n);
    if (cabe < 0)
        FAIL_WITH(ENOSPC);
    mark_written(fd);
    return REAL(pwrite)(fd, buf, (size_t)cabe, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at)
{
    const ssize_t cabe = room("pwrite", fd, n);
    if (cabe < 0)
        FAIL_WITH(ENOSPC);
    mark_written(fd);
    return REAL(pwrite64)(fd, buf, (size_t)cabe, at);
}

ssize_t writev(int fd, const struct iovec* v, int c)
{
    if (fd_fails("write", fd))
        FAIL_WITH(ENOSPC);
    mark_written(fd);
    return REAL(writev)(fd, v, c);
}

ssize_t pwritev(int fd, const struct iovec* v, int c, off_t at)
{
    if (fd_fails("pwrite", fd))
        FAIL_WITH(ENOSPC);
    mark_written(fd);
    return REAL(pwritev)(fd, v, c, at);
}

int fsync(int fd)
{
    if (fd_fails("fsync", fd))
        FAIL_WITH(EIO);
    return REAL(fsync)(fd);
}

int fdatasync(int fd)
{
    if (fd_fails("fdatasync", fd))
        FAIL_WITH(EIO);
    return REAL(fdatasync)(fd);
}

int ftruncate(int fd, off_t len)
{
    if (fd_fails("ftruncate", fd))
        FAIL_WITH(EIO);
    mark_written(fd);
    return REAL(ftruncate)(fd, len);
}

int ftruncate64(int fd, off64_t len)
{
    if (fd_fails("ftruncate", fd))
        FAIL_WITH(EIO);
    mark_written(fd);
    return REAL(ftruncate64)(fd, len);
}

int fallocate(int fd, int mode, off_t at, off_t len)
{
    if (fd_fails("fallocate", fd))
        FAIL_WITH(ENOSPC);
    mark_written(fd);
    return REAL(fallocate)(fd, mode, at, len);
}

int posix_fallocate(int fd, off_t at, off_t len)
{
    if (fd_fails("fallocate", fd))
        return ENOSPC;
    mark_written(fd);
    return REAL(posix_fallocate)(fd, at, len);
}

int rename(const char* from, const char* to)
{
    if (two_paths_fail("rename", AT_FDCWD, from, AT_FDCWD, to))
        FAIL_WITH(EIO);
    return REAL(rename)(from, to);
}

int renameat(int fd1, const char* from, int fd2, const char* to)
{
    if (two_paths_fail("rename", fd1, from, fd2, to))
        FAIL_WITH(EIO);
    return REAL(renameat)(fd1, from, fd2, to);
}

int renameat2(int fd1, const char* from, int fd2, const char* to, unsigned flags)
{
    if (two_paths_fail("rename", fd1, from, fd2, to))
        FAIL_WITH(EIO);
    return REAL(renameat2)(fd1, from, fd2, to, flags);
}

int unlink(const char* p)
{
    if (path_fails("unlink", AT_FDCWD, p))
        FAIL_WITH(EIO);
    return REAL(unlink)(p);
}

int unlinkat(int dirfd, const char* p, int flags)
{
    if (path_fails("unlink", dirfd, p))
        FAIL_WITH(EIO);
    return REAL(unlinkat)(dirfd, p, flags);
}

int mkdir(const char* p, mode_t mode)
{
    if (path_fails("mkdir", AT_FDCWD, p))
        FAIL_WITH(EIO);
    return REAL(mkdir)(p, mode);
}

ssize_t copy_file_range(int in, off64_t* inAt, int out, off64_t* outAt, size_t n, unsigned flags)
{
    if (fd_fails("copy_file_range", out))
        FAIL_WITH(ENOSPC);
    mark_written(out);
    return REAL(copy_file_range)(in, inAt, out, outAt, n, flags);
}

ssize_t sendfile(int out, int in, off_t* at, size_t n)
{
    if (fd_fails("sendfile", out))
        FAIL_WITH(ENOSPC);
    mark_written(out);
    return REAL(sendfile)(out, in, at, n);
}

ssize_t sendfile64(int out, int in, off64_t* at, size_t n)
{
    if (fd_fails("sendfile", out))
        FAIL_WITH(ENOSPC);
    mark_written(out);
    return REAL(sendfile64)(out, in, at, n);
}

int close(int fd)
{
    const int written = fd >= 0 && fd < MAX_FD && g_written[fd];
    int fails = 0;
    if (written) {
        g_written[fd] = 0;
        fails = fd_fails("close", fd);
    }
    const int r = REAL(close)(fd);
    if (fails)
        FAIL_WITH(EIO);
    return r;
}

/* Streams opened for writing under the root: glibc's stdio writes through internal calls that no
 * preloaded library sees, so such a stream is made anew over the descriptor with fopencookie, and
 * its bytes go through write (and count there). */
static ssize_t stream_read(void* c, char* buf, size_t n) { return read((int)(long)c, buf, n); }
static ssize_t stream_write(void* c, const char* buf, size_t n)
{
    const ssize_t r = write((int)(long)c, buf, n);
    return r < 0 ? 0 : r;
}
static int stream_seek(void* c, off64_t* at, int whence)
{
    const off64_t r = lseek64((int)(long)c, *at, whence);
    if (r < 0)
        return -1;
    *at = r;
    return 0;
}
static int stream_close(void* c) { return close((int)(long)c); }

static FILE* open_stream(const char* path, const char* mode)
{
    int flags;
    switch (mode[0]) {
    case 'w': flags = O_CREAT | O_TRUNC; break;
    case 'a': flags = O_CREAT | O_APPEND; break;
    default: flags = 0; break;
    }
    flags |= strchr(mode, '+') ? O_RDWR : (mode[0] == 'r' ? O_RDONLY : O_WRONLY);
    if (strchr(mode, 'e'))
        flags |= O_CLOEXEC;
    if (strchr(mode, 'x'))
        flags |= O_EXCL;
    const int fd = open(path, flags, 0666);
    if (fd < 0)
        return NULL;
    const cookie_io_functions_t io = {stream_read, stream_write, stream_seek, stream_close};
    FILE* f = fopencookie((void*)(long)fd, mode, io);
    if (!f)
        REAL(close)(fd);
    return f;
}

static int writes(const char* mode) { return mode && (mode[0] == 'w' || mode[0] == 'a' || strchr(mode, '+')); }

FILE* fopen(const char* p, const char* mode)
{
    char path[PATH_MAX];
    absolute(AT_FDCWD, p, path, sizeof path);
    if (writes(mode) && under(path))
        return open_stream(p, mode);
    return REAL(fopen)(p, mode);
}

FILE* fopen64(const char* p, const char* mode)
{
    char path[PATH_MAX];
    absolute(AT_FDCWD, p, path, sizeof path);
    if (writes(mode) && under(path))
        return open_stream(p, mode);
    return REAL(fopen64)(p, mode);
}
