#include "core/atomicfile.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace core {

QString writeFailureReason(int error) {
    QString why;
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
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
    case EINVAL:
        why = QStringLiteral("이 디스크에 쓸 수 없는 이름이거나 파일을 쓸 수 없는 곳입니다");
        break;
    case ENAMETOOLONG:
        why = QStringLiteral("파일 이름이나 경로가 너무 깁니다");
        break;
    case ELOOP:
        why = QStringLiteral("경로의 바로가기(심볼릭 링크)가 끝없이 이어집니다");
        break;
    case EBUSY:
    case ETXTBSY:
        why = QStringLiteral("다른 프로그램이 쓰고 있습니다");
        break;
    case EAGAIN:
        why = QStringLiteral("다른 프로그램이 잠가 두었습니다");
        break;
    case EMFILE:
    case ENFILE:
        why = QStringLiteral("열린 파일이 너무 많습니다");
        break;
    case ENOMEM:
        why = QStringLiteral("메모리가 모자랍니다");
        break;
    case EXDEV:
        why = QStringLiteral("다른 디스크로 옮길 수 없습니다");
        break;
    default:
        // The system's own words (in Korean where the system has them), never a bare number.
        why = QString::fromLocal8Bit(std::strerror(error));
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
    temp_.reset(); // takes the temporary file away
    if (isOpen()) QIODevice::close();
}

bool AtomicFile::open(OpenMode mode) {
    if (QFileInfo(target_).isDir()) {
        errno_ = EISDIR;
        return false;
    }
    if (refuseReadOnlyTarget()) return false;
    // Named after the target and six random characters, beside it.
    const QFileInfo target(target_);
    temp_.emplace();
    if (!temp_->create(target.path(), target.fileName() + u'.', QString(), &errno_)) {
        temp_.reset();
        return false;
    }
    return QIODevice::open(mode | QIODevice::Unbuffered);
}

qint64 AtomicFile::writeData(const char* data, qint64 size) {
    if (!temp_ || errno_) return -1;
    errno_ = temp_->write(data, size);
    return errno_ ? -1 : size;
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
    if (!temp_ && !errno_) errno_ = EBADF;
    // New files get the permissions the user's umask gives them (the temporary file is the
    // user's alone).
    if (!errno_) temp_->useUsualPermissions();
    // Marked read-only while the file was written: it stays as it is.
    if (!errno_) refuseReadOnlyTarget();
    if (!errno_) temp_->renameTo(target_, true, &errno_);
    if (errno_) {
        const QString m = problem();
        discard();
        return m;
    }
    committed_ = true;
    temp_.reset();
    QIODevice::close();
    return {};
}

} // namespace core
