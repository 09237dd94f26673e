#include "core/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace core::platform {

namespace {
// Closes a file descriptor when it goes out of scope.
struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};
} // namespace

QString fileIdentity(const QString& nativePath) {
    struct stat st;
    if (nativePath.isEmpty() || ::stat(QFile::encodeName(nativePath).constData(), &st) != 0) return {};
    return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}

bool makePrivateFolder(const QString& nativePath, int* error) {
    if (::mkdir(QFile::encodeName(nativePath).constData(), 0700) == 0) return true;
    if (error) *error = errno;
    return false;
}

bool makePrivateFolders(const QString& nativePath, int* error, bool tightenLast) {
    const QString clean = QDir::cleanPath(nativePath);
    const QStringList parts = clean.split(u'/');
    QString at = clean.startsWith(u'/') ? QString() : QStringLiteral(".");
    for (const QString& p : parts) {
        if (p.isEmpty()) continue;
        at += u'/' + p;
        const QByteArray native = QFile::encodeName(at);
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            if (error) *error = errno;
            return false;
        }
    }
    struct stat st;
    const QByteArray native = QFile::encodeName(clean);
    if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error) *error = ENOTDIR;
        return false;
    }
    if (tightenLast && (st.st_mode & 077) != 0 && ::chmod(native.constData(), st.st_mode & 0700) != 0) {
        if (error) *error = errno;
        return false;
    }
    return true;
}

bool createPrivateFile(const QString& nativePath, int* error) {
    const int fd = ::open(QFile::encodeName(nativePath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = errno;
        return false;
    }
    ::close(fd);
    return true;
}

int readRegularFile(const QString& nativePath, qint64 maxBytes, QByteArray* data) {
    const int fd = ::open(QFile::encodeName(nativePath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    FdCloser closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    if (st.st_size > maxBytes) return EFBIG;
    QByteArray out;
    out.resize(qsizetype(st.st_size) + 1);
    qint64 got = 0;
    for (;;) {
        const ssize_t n = ::read(fd, out.data() + got, size_t(out.size() - got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        got += n;
        if (got > maxBytes) return EFBIG; // grew while read
        if (got == out.size()) out.resize(out.size() + 4096);
    }
    out.resize(qsizetype(got));
    *data = out;
    return 0;
}

namespace {

int writeAll(int fd, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        done += n;
    }
    return 0;
}

// Puts a new file holding `head` under the name `path` unless a file of that name is there.
int createWithHead(const QByteArray& path, const QByteArray& head) {
    QByteArray temp = path + ".XXXXXX";
    const int t = ::mkostemp(temp.data(), O_CLOEXEC);
    if (t < 0) return errno;
    ::fchmod(t, 0600);
    int error = writeAll(t, head);
    if (!error && ::fsync(t) != 0) error = errno;
    if (!error && ::link(temp.constData(), path.constData()) != 0 && errno != EEXIST) {
        error = errno;
        if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS) {
            // A file system without hard links: made in place, the head its first write.
            error = 0;
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
            if (fd >= 0) {
                error = writeAll(fd, head);
                ::close(fd);
            } else if (errno != EEXIST) {
                error = errno;
            }
        }
    }
    ::unlink(temp.constData());
    ::close(t);
    return error;
}

} // namespace

int appendLine(const QString& nativePath, const QByteArray& head, const QByteArray& line) {
    const QByteArray path = QFile::encodeName(nativePath);
    constexpr int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path.constData(), flags);
    if (fd < 0 && errno == ENOENT) {
        if (const int error = createWithHead(path, head)) return error;
        syncFolder(QFileInfo(nativePath).absolutePath());
        fd = ::open(path.constData(), flags);
    }
    if (fd < 0) return errno == ELOOP ? EINVAL : errno;
    FdCloser closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    ssize_t n;
    do
        n = ::write(fd, line.constData(), size_t(line.size()));
    while (n < 0 && errno == EINTR);
    if (n < 0) return errno;
    if (n != line.size()) return EIO;
    if (::fdatasync(fd) != 0) return errno;
    return 0;
}

void syncFolder(const QString& nativePath) {
    const int fd = ::open(QFile::encodeName(nativePath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

int syncFile(const QString& nativePath) {
    const int fd = ::open(QFile::encodeName(nativePath).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = ::fsync(fd) != 0 ? errno : 0;
    ::close(fd);
    return error;
}

int replaceFile(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) return errno;
    return 0;
}

bool isReadOnlyFile(const QString& nativePath) {
    const QByteArray native = QFile::encodeName(nativePath);
    struct stat st;
    if (nativePath.isEmpty() || ::stat(native.constData(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    if ((st.st_mode & S_IWUSR) == 0) return true;
    // The administrator may write any file: for it the mark above is the only sign.
    if (::geteuid() == 0) return false;
    return ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

namespace {
std::atomic<int> sizeLimitHits{0};
static_assert(std::atomic<int>::is_always_lock_free); // so that a signal handler may count

void countFileSizeSignal(int) {
    sizeLimitHits.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

void ignoreFileSizeSignal() {
    struct sigaction action = {};
    action.sa_handler = countFileSizeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &action, nullptr);
}

int fileSizeLimitHits() {
    return sizeLimitHits.load(std::memory_order_relaxed);
}

QString ownProgram() {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    return QFile::decodeName(QByteArray(self, qsizetype(n)));
}

int becomeProgram(const QString& program, char** argv) {
    ::execv(QFile::encodeName(program).constData(), argv);
    return errno;
}

quint64 userNumber() {
    return quint64(::getuid());
}

QString userName() {
    if (const struct passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString u = qEnvironmentVariable("USER");
    return u.isEmpty() ? qEnvironmentVariable("USERNAME") : u;
}

void keepFreedMemory() {
    constexpr std::size_t kReady = std::size_t(16) << 20, kHuge = std::size_t(2) << 20;
#ifdef __GLIBC__
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
    ::mallopt(M_TOP_PAD, 4 << 20);
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20); // blocks under 32 MB come from the kept heap
#endif
    char* p = static_cast<char*>(std::malloc(kReady));
    if (!p) return;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t hugeFrom = (at + kHuge - 1) & ~(kHuge - 1), pageFrom = at & ~std::uintptr_t(4095);
#ifdef MADV_HUGEPAGE
    if (hugeFrom + kHuge <= at + kReady)
        ::madvise(reinterpret_cast<void*>(hugeFrom), (at + kReady - hugeFrom) & ~(kHuge - 1), MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    ::madvise(reinterpret_cast<void*>(pageFrom), at + kReady - pageFrom, MADV_POPULATE_WRITE); // Linux 5.14 on
#endif
    (void)hugeFrom;
    (void)pageFrom;
    std::free(p);
}

namespace {

// An address range of `bytes` that starts on an `alignment` boundary, reserved without access;
// nullptr when the address space is exhausted.
void* reserveAligned(std::size_t bytes, std::size_t alignment) {
    void* p = ::mmap(nullptr, bytes + alignment, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const std::size_t start = reinterpret_cast<std::size_t>(p);
    const std::size_t aligned = (start + alignment - 1) & ~(alignment - 1);
    if (aligned > start) ::munmap(p, aligned - start);
    const std::size_t tail = start + bytes + alignment - (aligned + bytes);
    if (tail) ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    return reinterpret_cast<void*>(aligned);
}

void preferHugePages(void* p, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    ::madvise(p, bytes, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

} // namespace

void* mapMemory(std::size_t bytes, std::size_t alignment) {
    void* p = reserveAligned(bytes, alignment);
    if (!p || ::mmap(p, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) {
        if (p) ::munmap(p, bytes);
        return nullptr;
    }
    preferHugePages(p, bytes);
    return p;
}

void unmapMemory(void* p, std::size_t bytes) noexcept {
    if (p) ::munmap(p, bytes);
}

void* moveMemory(void* p, std::size_t bytes, std::size_t newBytes, std::size_t alignment) {
#ifdef MREMAP_FIXED
    void* target = reserveAligned(newBytes, alignment);
    if (!target) return nullptr;
    void* moved = ::mremap(p, bytes, newBytes, MREMAP_MAYMOVE | MREMAP_FIXED, target);
    if (moved == MAP_FAILED) {
        ::munmap(target, newBytes);
        return nullptr;
    }
    preferHugePages(moved, newBytes);
    return moved;
#else
    // Without moving pages: a copy.
    void* to = mapMemory(newBytes, alignment);
    if (!to) return nullptr;
    std::memcpy(to, p, bytes);
    unmapMemory(p, bytes);
    return to;
#endif
}

namespace {

qint64 nanoseconds(const struct timespec& t) {
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

FileStamp stampOf(const struct stat& st) {
    FileStamp s;
    s.size = st.st_size;
    s.modified = nanoseconds(st.st_mtim);
    s.changed = nanoseconds(st.st_ctim);
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    return s;
}

// How long ago a file's last change must be before it is copied. A write in the same tick of the
// kernel's clock as the one before it can leave the file's time as it was (ticks are at most
// 10 ms long); and a write sets the time as it begins, so one that began just now may still be
// changing the bytes. (A writer stalled in the middle of its work for longer than this cannot be
// told from one that has finished: nothing in the file shows it.)
constexpr qint64 kSettleNs = 10 * 1000 * 1000;

} // namespace

FileStamp fileStamp(const QString& nativePath) {
    struct stat st;
    if (nativePath.isEmpty() || ::stat(QFile::encodeName(nativePath).constData(), &st) != 0) return {};
    return stampOf(st);
}

PrivateTemporaryFile::~PrivateTemporaryFile() {
    if (named_) ::unlink(QFile::encodeName(path_).constData());
    if (fd_ >= 0) ::close(fd_);
}

bool PrivateTemporaryFile::create(const QString& folder, const QString& prefix, const QString& suffix, int* error) {
    const QByteArray suffixBytes = QFile::encodeName(suffix);
    QByteArray name = QFile::encodeName(folder + u'/' + prefix) + "XXXXXX" + suffixBytes;
    const int fd = ::mkostemps(name.data(), int(suffixBytes.size()), O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = errno;
        return false;
    }
    // Nothing else has it yet: the lock is taken at once, and tells removeAbandonedFiles it is in use.
    ::flock(fd, LOCK_EX | LOCK_NB);
    ::fchmod(fd, 0600);
    fd_ = fd;
    path_ = QFile::decodeName(name);
    named_ = true;
    return true;
}

int PrivateTemporaryFile::copyUnchanged(const QString& source, FileStamp* copied, int attempts) {
    for (int attempt = 1;; ++attempt) {
        const int error = copyOnce(source, copied);
        if (error != EAGAIN || attempt >= attempts) return error;
        // A writer's burst takes milliseconds: wait a little longer each time.
        const struct timespec pause = {0, std::min(10 * attempt, 100) * 1000 * 1000L};
        ::nanosleep(&pause, nullptr);
    }
}

int PrivateTemporaryFile::copyOnce(const QString& source, FileStamp* copied) {
    if (fd_ < 0) return EBADF;
    const QByteArray src = QFile::encodeName(source);
    struct stat st;
    if (::stat(src.constData(), &st) != 0) return errno;
    const FileStamp before = stampOf(st);
    const int in = ::open(src.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0) return errno;
    FdCloser closer{in};
    if (::fstat(in, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    if (!(stampOf(st) == before)) return EAGAIN;
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 age = nanoseconds(now) - before.modified;
    if (age >= 0 && age < kSettleNs) return EAGAIN;

    auto fail = [&](int e) {
        const bool emptied = ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0;
        (void)emptied; // the error of the copy is the one to report
        return e;
    };
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return errno;
    std::vector<char> buffer(size_t(1) << 18);
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(fd_, buffer.data() + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return fail(errno);
            }
            done += w;
        }
        total += n;
    }
    // Unchanged throughout: the same size and times, through the open file and under its name.
    if (total != before.size || ::fstat(in, &st) != 0 || !(stampOf(st) == before) ||
        ::stat(src.constData(), &st) != 0 || !(stampOf(st) == before))
        return fail(EAGAIN);
    if (copied) *copied = before;
    return 0;
}

bool PrivateTemporaryFile::renameTo(const QString& target, bool sync, int* error) {
    if (fd_ < 0 || !named_) {
        if (error) *error = EBADF;
        return false;
    }
    if (sync && ::fsync(fd_) != 0) {
        if (error) *error = errno;
        return false;
    }
    if (::rename(QFile::encodeName(path_).constData(), QFile::encodeName(target).constData()) != 0) {
        if (error) *error = errno;
        return false;
    }
    named_ = false;
    path_ = target;
    if (sync) syncFolder(QFileInfo(target).absolutePath());
    return true;
}

void PrivateTemporaryFile::removeName() {
    if (named_) ::unlink(QFile::encodeName(path_).constData());
    named_ = false;
}

int PrivateTemporaryFile::write(const char* data, qint64 size) {
    if (fd_ < 0) return EBADF;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += n;
    }
    return 0;
}

namespace {
mode_t usualMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}
} // namespace

void PrivateTemporaryFile::useUsualPermissions() {
    if (fd_ < 0) return;
    ::fchmod(fd_, usualMode());
}

int useUsualPermissions(const QString& nativePath) {
    return ::chmod(QFile::encodeName(nativePath).constData(), usualMode()) == 0 ? 0 : errno;
}

void removeAbandonedFiles(const QString& folder, const QString& prefix, int minAgeSeconds) {
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    DIR* d = ::fdopendir(dir);
    if (!d) {
        ::close(dir);
        return;
    }
    const QByteArray start = QFile::encodeName(prefix);
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    while (const struct dirent* e = ::readdir(d)) {
        if (::strncmp(e->d_name, start.constData(), size_t(start.size())) != 0) continue;
        const int fd = ::openat(dir, e->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            now.tv_sec - st.st_mtim.tv_sec > minAgeSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dir, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(d);
}

OutputCapture::OutputCapture() {
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef __linux__
    sink_ = ::memfd_create("marvane-output", MFD_CLOEXEC);
#endif
    if (sink_ < 0) {
        // Elsewhere a temporary file of the user's alone, without a name.
        if (FILE* f = std::tmpfile()) {
            sink_ = ::fcntl(fileno(f), F_DUPFD_CLOEXEC, 3);
            std::fclose(f);
        }
    }
    if (sink_ < 0) return;
    const int fds[2] = {STDOUT_FILENO, STDERR_FILENO};
    for (int i = 0; i < 2; ++i) {
        saved_[i] = ::fcntl(fds[i], F_DUPFD_CLOEXEC, 3);
        if (::dup2(sink_, fds[i]) < 0) {
            // Put back what was redirected already.
            for (int j = i; j >= 0; --j) {
                if (saved_[j] >= 0) {
                    ::dup2(saved_[j], fds[j]);
                    ::close(saved_[j]);
                }
                saved_[j] = -1;
            }
            ::close(sink_);
            sink_ = -1;
            return;
        }
    }
}

OutputCapture::~OutputCapture() {
    if (sink_ < 0) return;
    // What the library left in the buffers is its output too.
    std::fflush(stdout);
    std::fflush(stderr);
    const int fds[2] = {STDOUT_FILENO, STDERR_FILENO};
    for (int i = 0; i < 2; ++i) {
        if (saved_[i] >= 0) {
            ::dup2(saved_[i], fds[i]);
            ::close(saved_[i]);
        } else {
            ::close(fds[i]);
        }
    }
    ::close(sink_);
}

qint64 OutputCapture::size() const {
    struct stat st;
    if (sink_ < 0 || ::fstat(sink_, &st) != 0) return 0;
    return st.st_size;
}

QByteArray OutputCapture::text(qint64 maxBytes) const {
    const qint64 n = std::min(size(), maxBytes);
    if (n <= 0) return {};
    QByteArray out(qsizetype(n), Qt::Uninitialized);
    const ssize_t got = ::pread(sink_, out.data(), size_t(n), 0);
    out.resize(got > 0 ? qsizetype(got) : 0);
    return out;
}

} // namespace core::platform
