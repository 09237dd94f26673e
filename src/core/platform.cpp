#include "core/platform.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core::platform {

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

bool makePrivateFolders(const QString& nativePath, int* error) {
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
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), st.st_mode & 0700) != 0) {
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
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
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

void syncFolder(const QString& nativePath) {
    const int fd = ::open(QFile::encodeName(nativePath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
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

} // namespace core::platform
