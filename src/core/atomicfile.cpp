#include "core/atomicfile.h"

#include "core/platform.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

QString writeFailureReason(int error) {
    QString why;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        why = QStringLiteral("디스크 공간이 모자랍니다");
        break;
    case EFBIG:
        why = QStringLiteral("파일 크기 제한을 넘었습니다");
        break;
    case EACCES:
    case EPERM:
        why = QStringLiteral("쓸 권한이 없습니다");
        break;
    case EROFS:
        why = QStringLiteral("읽기 전용 디스크입니다");
        break;
    case ENOENT:
    case ENOTDIR:
        why = QStringLiteral("폴더가 없습니다");
        break;
    case EISDIR:
        why = QStringLiteral("같은 이름의 폴더가 있습니다");
        break;
    case EIO:
        why = QStringLiteral("디스크 입출력 오류입니다");
        break;
    default:
        why = QStringLiteral("시스템 오류 %1").arg(QString::number(error));
        break;
    }
    return why;
}

QString writeFailure(const QString& path, int error) {
    return QStringLiteral("%1 파일을 쓰지 못했습니다: %2. 전에 있던 파일은 그대로 둡니다.")
        .arg(path, writeFailureReason(error));
}

static QString readOnlySentence(const QString& path) {
    return QStringLiteral("%1 파일은 읽기 전용이라 바꾸지 않습니다. 전에 있던 파일은 그대로 둡니다.").arg(path);
}

QString readOnlyProblem(const QString& path) {
    return platform::isReadOnlyFile(path) ? readOnlySentence(path) : QString();
}

AtomicFile::AtomicFile(const QString& target) : target_(target) {}

AtomicFile::~AtomicFile() {
    if (!committed_) discard();
}

void AtomicFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty()) ::unlink(QFile::encodeName(temp_).constData());
    temp_.clear();
    if (isOpen()) QIODevice::close();
}

bool AtomicFile::open(OpenMode mode) {
    if (QFileInfo(target_).isDir()) {
        errno_ = EISDIR;
        return false;
    }
    if (refuseReadOnlyTarget()) return false;
    QByteArray pattern = QFile::encodeName(target_) + ".XXXXXX";
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) {
        errno_ = errno;
        return false;
    }
    temp_ = QFile::decodeName(pattern);
    return QIODevice::open(mode | QIODevice::Unbuffered);
}

qint64 AtomicFile::writeData(const char* data, qint64 size) {
    if (fd_ < 0 || errno_) return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            errno_ = errno;
            return -1;
        }
        done += n;
    }
    return done;
}

bool AtomicFile::refuseReadOnlyTarget() {
    if (!platform::isReadOnlyFile(target_)) return false;
    readOnly_ = true;
    errno_ = EACCES;
    return true;
}

QString AtomicFile::problem() const {
    if (readOnly_) return readOnlySentence(target_);
    return errno_ ? writeFailure(target_, errno_) : QString();
}

QString AtomicFile::commit() {
    if (fd_ < 0 && !errno_) errno_ = EBADF;
    if (!errno_ && ::fsync(fd_) != 0) errno_ = errno;
    if (!errno_) {
        // New files get the permissions the user's umask gives them (mkstemp made it 0600).
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
    if (fd_ >= 0 && ::close(fd_) != 0 && !errno_) errno_ = errno;
    fd_ = -1;
    // Marked read-only while the file was written: it stays as it is.
    if (!errno_) refuseReadOnlyTarget();
    if (!errno_ && ::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0)
        errno_ = errno;
    if (errno_) {
        const QString m = problem();
        discard();
        return m;
    }
    committed_ = true;
    temp_.clear();
    QIODevice::close();
    return {};
}

} // namespace core
