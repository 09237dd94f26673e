#pragma once
// A file written the safe way: into a temporary file beside its target, every write checked,
// moved over the target only when the whole file is written, with the permissions the user's
// umask gives new files. A failed or abandoned write leaves the target as it was, and so does a
// target marked read-only (it is never replaced).

#include "core/platform.h"

#include <QIODevice>
#include <QString>
#include <optional>

namespace core {

class AtomicFile : public QIODevice {
public:
    explicit AtomicFile(const QString& target);
    ~AtomicFile() override; // an uncommitted temporary file is removed

    // Creates the temporary file (write only). False with problem() set when it cannot.
    bool open(OpenMode mode = WriteOnly) override;
    // Finishes the file: syncs it to disk, closes it and moves it over the target. Returns ""
    // or a Korean message saying what failed (the target then stays as it was).
    QString commit();
    // Why opening or writing failed, in Korean; "" while all is well.
    QString problem() const;
    const QString& target() const { return target_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    QString target_;
    std::optional<platform::PrivateTemporaryFile> temp_;
    int errno_ = 0;
    bool readOnly_ = false; // the target may not be replaced (marked read-only, or not ours to write)
    bool committed_ = false;
    bool refuseReadOnlyTarget();
    void discard();
};

// Why a write failed, in Korean words, from the system's error number ("쓸 권한이 없습니다").
QString writeFailureReason(int error);
// A Korean sentence for a failed write of `path` with the system's error number.
QString writeFailure(const QString& path, int error);

// "" when the file `path` may be replaced (or does not exist); otherwise the Korean sentence that
// says it is read-only and stays as it is.
QString readOnlyProblem(const QString& path);

} // namespace core
