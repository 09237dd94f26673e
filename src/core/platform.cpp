#include "core/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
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
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif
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

QString makePrivateTemporaryFolder(const QString& parent, const QString& prefix) {
    QByteArray name = QFile::encodeName(parent + u'/' + prefix) + "XXXXXX";
    if (!::mkdtemp(name.data())) return {};
    return QFile::decodeName(name);
}

namespace {
QString accountName(uid_t uid) {
    if (const struct passwd* pw = ::getpwuid(uid); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(quint64(uid));
}
} // namespace

bool isOwnFolder(const QString& nativePath, QString* owner) {
    const QString clean = QDir::cleanPath(QFileInfo(nativePath).absoluteFilePath());
    struct stat st;
    if (::lstat(QFile::encodeName(clean).constData(), &st) != 0) return false;
    const uid_t me = ::geteuid();
    if (!S_ISDIR(st.st_mode) || st.st_uid != me) {
        if (owner) *owner = accountName(st.st_uid);
        return false;
    }
    // Whoever may change the folder above may put another folder in this one's place.
    const QString parent = QFileInfo(clean).path();
    if (parent == clean || ::stat(QFile::encodeName(parent).constData(), &st) != 0) return true;
    const bool othersWrite = (st.st_mode & 022) != 0 && (st.st_mode & S_ISVTX) == 0;
    if ((st.st_uid != me && st.st_uid != 0) || othersWrite) {
        if (owner) *owner = accountName(st.st_uid);
        return false;
    }
    return true;
}

bool isOwnPrivateFile(const QString& nativePath) {
    struct stat st;
    return ::lstat(QFile::encodeName(nativePath).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QString fitFileName(const QString& folder, const QString& fileName, int extraBytes) {
    long limit =
        ::pathconf(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(), _PC_NAME_MAX);
    if (limit <= 0) limit = 255;
    QString name = fileName;
    while (!name.isEmpty() && QFile::encodeName(name).size() + extraBytes > limit)
        name.chop(name.size() > 1 && name.back().isLowSurrogate() ? 2 : 1);
    return name;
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

namespace {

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
    constexpr int flags = O_APPEND | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    // Read too where allowed, to see how the file ends.
    auto open = [&] {
        const int fd = ::open(path.constData(), O_RDWR | flags);
        return fd >= 0 || errno != EACCES ? fd : ::open(path.constData(), O_WRONLY | flags);
    };
    int fd = open();
    if (fd < 0 && errno == ENOENT) {
        if (const int error = createWithHead(path, head)) return error;
        syncFolder(QFileInfo(nativePath).absolutePath());
        fd = open();
    }
    if (fd < 0) return errno == ELOOP ? EINVAL : errno;
    FdCloser closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    QByteArray out = line;
    char last = '\n';
    if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') out.prepend("\r\n");
    // In one write; a write cut short (a full disk) is followed by one for the rest, whose error
    // is the one that tells why.
    qsizetype done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(fd, out.constData() + done, size_t(out.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        done += n;
    }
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

QString programBeside(const QString& name, const QString& installed, const QString& relative) {
    const QString self = ownProgram();
    if (self.startsWith(u'/'))
        return QDir::cleanPath(QFileInfo(self).path() + (relative.isEmpty() ? QString() : u'/' + relative) + u'/' +
                               name);
    return QDir::cleanPath(installed + u'/' + name);
}

int keepStandardOutputApart() {
    std::fflush(stdout);
    const int kept = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (kept < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return -1;
    return kept;
}

void limitMemory(qint64 bytes) {
    const struct rlimit limit = {rlim_t(bytes), rlim_t(bytes)};
    ::setrlimit(RLIMIT_AS, &limit);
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

qint64 clockNow() {
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

void sleepFor(qint64 ns) {
    if (ns <= 0) return;
    const struct timespec pause = {time_t(ns / 1000000000), long(ns % 1000000000)};
    ::nanosleep(&pause, nullptr);
}

std::atomic<bool> coarseTimes{false};

FileStamp stampOf(const struct stat& st) {
    FileStamp s;
    s.size = st.st_size;
    s.modified = nanoseconds(st.st_mtim);
    s.changed = nanoseconds(st.st_ctim);
    if (coarseTimes.load(std::memory_order_relaxed)) {
        s.modified -= s.modified % 1000000000;
        s.changed -= s.changed % 1000000000;
    }
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    return s;
}

// Whether every later write to the open file `fd` is sure to change its times: a local file
// system that keeps them to the nanosecond, set by this computer's own clock. FAT keeps two
// seconds, many shares one; a network file system's times come from the server's clock and are
// cached by this computer.
bool timesShowChanges(int fd, const struct stat& st) {
    if (coarseTimes.load(std::memory_order_relaxed)) return false;
    if (st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0) return false;
#ifdef __linux__
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0) return false;
    switch (quint64(fs.f_type)) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0x01021994: // tmpfs
    case 0xF2F52010: // f2fs
    case 0x2FC12FC1: // zfs
    case 0x794C7630: // overlay
        return true;
    default:
        return false;
    }
#else
    (void)fd;
    return false;
#endif
}

// How long a file must be seen unchanged for a copy of it to count: a file not written for this
// long before a copy that kept its stamp, or two readings this far apart that find the same bytes.
// A write sets the times as it begins, a write in the same tick of the kernel's clock as the one
// before it can leave them as they were, and a writer may pause between the pages of one change;
// a writer stalled in the middle of a change for longer than this cannot be told from one that
// has finished: nothing in a Jet file shows it.
constexpr qint64 kQuietNs = 100 * 1000 * 1000;

// A digest of a file's bytes, to tell two readings of it apart (not a defence against anyone:
// whoever may write the file may change what it says anyway). Four lanes of 64 bits over
// 32-byte stripes, mixed as xxHash mixes them: it keeps up with reading from memory.
class Digest {
public:
    void add(const char* data, size_t n) {
        const auto* p = reinterpret_cast<const unsigned char*>(data);
        total_ += n;
        if (pendingSize_ > 0) {
            const size_t take = std::min(n, sizeof pending_ - pendingSize_);
            std::memcpy(pending_ + pendingSize_, p, take);
            pendingSize_ += take;
            p += take;
            n -= take;
            if (pendingSize_ < sizeof pending_) return;
            stripe(pending_);
            pendingSize_ = 0;
        }
        for (; n >= 32; p += 32, n -= 32)
            stripe(p);
        std::memcpy(pending_, p, n);
        pendingSize_ = n;
    }
    quint64 value() const {
        quint64 h = rotl(lanes_[0], 1) + rotl(lanes_[1], 7) + rotl(lanes_[2], 12) + rotl(lanes_[3], 18);
        for (quint64 lane : lanes_)
            h = (h ^ round(0, lane)) * P1 + P4;
        h += total_;
        size_t i = 0;
        for (; i + 8 <= pendingSize_; i += 8)
            h = rotl(h ^ round(0, qFromLittleEndian<quint64>(pending_ + i)), 27) * P1 + P4;
        for (; i < pendingSize_; ++i)
            h = rotl(h ^ (pending_[i] * P5), 11) * P1;
        h ^= h >> 33;
        h *= P2;
        h ^= h >> 29;
        h *= P3;
        return h ^ (h >> 32);
    }

private:
    static constexpr quint64 P1 = 0x9E3779B185EBCA87ULL, P2 = 0xC2B2AE3D27D4EB4FULL, P3 = 0x165667B19E3779F9ULL,
                             P4 = 0x85EBCA77C2B2AE63ULL, P5 = 0x27D4EB2F165667C5ULL;
    quint64 lanes_[4] = {P1 + P2, P2, 0, 0 - P1};
    unsigned char pending_[32];
    size_t pendingSize_ = 0;
    quint64 total_ = 0;

    static quint64 rotl(quint64 v, int r) { return (v << r) | (v >> (64 - r)); }
    static quint64 round(quint64 acc, quint64 in) { return rotl(acc + in * P2, 31) * P1; }
    void stripe(const unsigned char* p) {
        for (int i = 0; i < 4; ++i)
            lanes_[i] = round(lanes_[i], qFromLittleEndian<quint64>(p + 8 * i));
    }
};

// Reads the open file `fd` from its start to its end into `digest` (and, when `copy` >= 0, into
// the descriptor `copy`). Returns 0 or the system's error number.
int readAll(int fd, Digest* digest, qint64* total, int copy = -1) {
    std::vector<char> buffer(size_t(1) << 18);
    *total = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), *total);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        digest->add(buffer.data(), size_t(n));
        if (copy >= 0)
            for (ssize_t done = 0; done < n;) {
                const ssize_t w = ::write(copy, buffer.data() + done, size_t(n - done));
                if (w < 0) {
                    if (errno == EINTR) continue;
                    return errno;
                }
                done += w;
            }
        *total += n;
    }
}

} // namespace

FileStamp fileStamp(const QString& nativePath) {
    struct stat st;
    if (nativePath.isEmpty() || ::stat(QFile::encodeName(nativePath).constData(), &st) != 0) return {};
    return stampOf(st);
}

void treatFileTimesAsCoarse(bool coarse) {
    coarseTimes.store(coarse, std::memory_order_relaxed);
}

int fileDigest(const QString& nativePath, const FileStamp& expected, quint64* digest) {
    const QByteArray src = QFile::encodeName(nativePath);
    struct stat st;
    if (::stat(src.constData(), &st) != 0) return errno;
    if (!(stampOf(st) == expected)) return EAGAIN;
    const int in = ::open(src.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0) return errno;
    FdCloser closer{in};
    if (::fstat(in, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    if (!(stampOf(st) == expected)) return EAGAIN;
    Digest d;
    qint64 total = 0;
    if (const int error = readAll(in, &d, &total)) return error;
    if (total != expected.size || ::fstat(in, &st) != 0 || !(stampOf(st) == expected) ||
        ::stat(src.constData(), &st) != 0 || !(stampOf(st) == expected))
        return EAGAIN;
    *digest = d.value();
    return 0;
}

PrivateTemporaryFile::~PrivateTemporaryFile() {
    if (named_) ::unlink(QFile::encodeName(path_).constData());
    if (fd_ >= 0) ::close(fd_);
}

bool PrivateTemporaryFile::create(const QString& folder, const QString& prefix, const QString& suffix, int* error) {
    const QByteArray suffixBytes = QFile::encodeName(suffix);
    // A prefix made from a long file name is cut so that the whole is still a valid name.
    const QString fitted = fitFileName(folder, prefix, 6 + int(suffixBytes.size()));
    QByteArray name = QFile::encodeName(folder + u'/' + fitted) + "XXXXXX" + suffixBytes;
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

int PrivateTemporaryFile::copyUnchanged(const QString& source, CopiedState* copied, int waitMs) {
    const qint64 deadline = clockNow() + qint64(waitMs) * 1000000;
    for (int attempt = 1;; ++attempt) {
        const int error = copyOnce(source, copied);
        if (error != EAGAIN) return error;
        // A writer's burst takes milliseconds: wait a little longer each time.
        const qint64 pause = qint64(std::min(10 * attempt, 100)) * 1000000;
        if (clockNow() + pause > deadline) return EAGAIN;
        sleepFor(pause);
    }
}

int PrivateTemporaryFile::copyOnce(const QString& source, CopiedState* copied) {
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
    const bool exact = timesShowChanges(in, st);
    const qint64 start = clockNow();
    const qint64 quietFor = start - std::max(before.modified, before.changed);

    auto fail = [&](int e) {
        const bool emptied = ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0;
        (void)emptied; // the error of the copy is the one to report
        return e;
    };
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return errno;
    Digest first;
    qint64 total = 0;
    if (const int error = readAll(in, &first, &total, fd_)) return fail(error);
    if (total != before.size) return fail(EAGAIN);
    // Unchanged throughout: the same size and times, through the open file and under its name.
    const bool kept =
        ::fstat(in, &st) == 0 && stampOf(st) == before && ::stat(src.constData(), &st) == 0 && stampOf(st) == before;
    if (exact && kept && quietFor >= kQuietNs) {
        if (copied) *copied = {before, first.value(), true};
        return 0;
    }
    // Otherwise the same bytes read again, far enough from the first reading for a writer's
    // change in progress to show between them.
    sleepFor(start + kQuietNs - clockNow());
    Digest second;
    qint64 again = 0;
    if (const int error = readAll(in, &second, &again)) return fail(error);
    if (::stat(src.constData(), &st) != 0) return fail(errno);
    const FileStamp after = stampOf(st);
    if (again != total || second.value() != first.value() || after.size != total || after.device != before.device ||
        after.inode != before.inode)
        return fail(EAGAIN);
    if (copied) *copied = {after, first.value(), exact && kept && after == before};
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
        // A journal is needed while its database is there: whoever opens the database next
        // rolls back what it holds.
        const size_t length = std::strlen(e->d_name);
        struct stat base;
        if (length > 8 && std::strcmp(e->d_name + length - 8, "-journal") == 0 &&
            ::fstatat(dir, std::string(e->d_name, length - 8).c_str(), &base, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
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
