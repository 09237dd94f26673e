#pragma once
// The few calls this program makes to the operating system beyond Qt: file identities, private
// folders and files, writing to disk, starting the full program, signals and large blocks of
// memory. A port to another system changes this file and the build.

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace core::platform {

// A text that names the file or folder at `nativePath` itself, whatever path leads to it
// (symbolic links, letter case, ".."): the device and the file number. "" when there is none.
QString fileIdentity(const QString& nativePath);

// Creates the folder `nativePath` for the user alone (0700). False when it exists already or
// cannot be made; `error` then holds the system's error number.
bool makePrivateFolder(const QString& nativePath, int* error = nullptr);

// Creates folders up to and including `nativePath`, each new one for the user alone, and (unless
// `tightenLast` is false) takes group and other access away from the last one when it exists
// already. False when it cannot.
bool makePrivateFolders(const QString& nativePath, int* error = nullptr, bool tightenLast = true);

// Creates the empty file `nativePath` for the user alone (0600); false when it exists already
// or cannot be made.
bool createPrivateFile(const QString& nativePath, int* error = nullptr);

// Creates a new folder for the user alone (0700) in `parent`, named `prefix` and six random
// characters; "" when it cannot.
QString makePrivateTemporaryFolder(const QString& parent, const QString& prefix);

// Whether the folder `nativePath` is the user's own to keep private files in: a folder (not a
// link to one) that the user running the program owns, in a folder that nobody but its owner,
// that user or the administrator can change. Otherwise false, with the name of the account that
// owns the one at fault in `owner`.
bool isOwnFolder(const QString& nativePath, QString* owner = nullptr);

// Whether `nativePath` is a regular file (not a link) of the user running the program that
// nobody else may read or write.
bool isOwnPrivateFile(const QString& nativePath);

// `fileName` cut short (at a whole character) so that it and `extraBytes` more bytes make a
// name the folder `folder` accepts (most file systems take 255 bytes): a temporary name made
// from a long file name must still be a valid name.
QString fitFileName(const QString& folder, const QString& fileName, int extraBytes);

// Reads the regular file `nativePath` whole when it holds at most `maxBytes` bytes. Returns 0,
// or the system's error number: EFBIG when the file is larger, EINVAL when it is not a regular
// file (a folder, a device, a pipe: none of them is waited for).
int readRegularFile(const QString& nativePath, qint64 maxBytes, QByteArray* data);

// Appends `line` to the file `nativePath` in one write (opened for appending, so that lines of
// several processes never mix) and syncs it to disk. A file that is not there yet is made for the
// user alone (0600) holding `head` first: written under a name of its own and linked into place,
// so that nobody appends to it before its head is in. A file that does not end with a line end
// (a line cut short by a full disk) gets one first, so that the new line starts on its own.
// Returns 0 or the system's error number (EINVAL when the name is no regular file; a line that
// went in only in part gives the error that stopped the rest, ENOSPC for a full disk).
int appendLine(const QString& nativePath, const QByteArray& head, const QByteArray& line);

// Flushes a folder's entries to disk (after a file was created or renamed in it).
void syncFolder(const QString& nativePath);

// Writes what was written to the file `nativePath` to disk. Returns 0 or the system's error number.
int syncFile(const QString& nativePath);

// Gives the file `from` the name `to`, replacing a file of that name in one step: whoever has the
// old one open keeps reading it. Returns 0 or the system's error number.
int replaceFile(const QString& from, const QString& to);

// Gives the file at `nativePath` the permissions the user's umask gives new files: a file made
// private while it was written that becomes one the user asked for. Returns 0 or the system's
// error number.
int useUsualPermissions(const QString& nativePath);

// Whether the file at `nativePath` must not be replaced: it is marked read-only (its owner's
// write permission is off, which holds for every user, the administrator too), or its permission
// bits do not let the user running the program write it. Renaming a new file over it would get
// round both, so writers ask first. False when there is no such file.
bool isReadOnlyFile(const QString& nativePath);

// Lets a write beyond the process's file-size limit (ulimit -f) fail with EFBIG, as a full disk
// does, instead of ending the process with SIGXFSZ halfway through a file: the signal only counts
// the write (fileSizeLimitHits). Called once at start by each program (an exec forgets it).
void ignoreFileSizeSignal();

// How many writes have failed at the file-size limit since ignoreFileSizeSignal(): a writer
// whose library does not check its own writes compares the count before and after.
int fileSizeLimitHits();

// The program file this process runs; "" when it cannot be told.
QString ownProgram();

// The program `name` beside this one (in its folder, or `relative` to that folder), or, when the
// program this process runs cannot be told (no /proc), in the folder `installed`, where the
// package puts it: never a name relative to the current folder.
QString programBeside(const QString& name, const QString& installed, const QString& relative = QString());

// Keeps this process's standard output for the caller alone: returns a new descriptor of it and
// points the standard output at the standard error, so that what libraries print never mixes
// into what the caller writes. -1 when it cannot.
int keepStandardOutputApart();

// Writes all of `data` to the descriptor `fd`. Returns 0 or the system's error number.
int writeAll(int fd, const QByteArray& data);

// Limits the memory this process may reserve to `bytes`, so that a library that allocates without
// end on damaged input fails instead of exhausting the computer.
void limitMemory(qint64 bytes);

// Makes this process the program `program`, with the arguments `argv` (its first the program's
// name, ended by nullptr). Returns only when it cannot, with the system's error number.
int becomeProgram(const QString& program, char** argv);

// The number of the user running this program, for names of the user's own.
quint64 userNumber();

// The name of the account running this program, as the system names it.
QString userName();

// Keeps memory the program frees in the process instead of handing it back at once, and makes
// the first part of the heap ready (see memory::keepFreedMemory).
void keepFreedMemory();

// An address range of `bytes` (a multiple of `alignment`, a power of two) starting on an
// `alignment` boundary, readable and writable and all zero, in huge pages where the system has
// them; nullptr when there is no room.
void* mapMemory(std::size_t bytes, std::size_t alignment);
// Gives back a range from mapMemory or moveMemory.
void unmapMemory(void* p, std::size_t bytes) noexcept;
// Moves the range `p` of `bytes` to a new range of `newBytes` (larger, a multiple of
// `alignment`), moving its pages rather than copying them; the rest of the new range is zero.
// nullptr, with `p` as it was, when there is no room.
void* moveMemory(void* p, std::size_t bytes, std::size_t newBytes, std::size_t alignment);

// What tells whether a file changed: its size, the times of its last write and of its last change
// of any kind (nanoseconds since 1970), and its identity.
struct FileStamp {
    qint64 size = -1; // -1: there is no such file
    qint64 modified = 0;
    qint64 changed = 0;
    quint64 device = 0, inode = 0;
    bool exists() const { return size >= 0; }
    bool operator==(const FileStamp&) const = default;
};
FileStamp fileStamp(const QString& nativePath);

// What a copy taken by PrivateTemporaryFile::copyUnchanged knows of its source.
struct CopiedState {
    FileStamp stamp;         // the source's stamp as the copy was taken
    quint64 digest = 0;      // of the bytes copied (see fileDigest)
    bool stampTells = false; // a later change of the source is sure to change its stamp
};

// A digest of the bytes of the file `nativePath`, read whole while it keeps the stamp `expected`.
// Returns 0; EAGAIN when the file's stamp is not `expected` or changed while it was read; or the
// system's error number. A file whose copy's stamp does not tell its changes is checked so before
// the copy is used again.
int fileDigest(const QString& nativePath, const FileStamp& expected, quint64* digest);

// Makes every file look as it does on a file system that keeps file times to the second (FAT,
// many NAS and Windows shares through CIFS): times cut to the second, and never trusted to show a
// change. For tests of that case.
void treatFileTimesAsCoarse(bool coarse);

// A file of the user's alone (0600) under a name of its own, for work in progress and copies
// taken to be read. It holds a lock of its own while the object lives, so that
// removeAbandonedFiles never takes it away, and it is removed when the object dies unless it was
// renamed into place first.
class PrivateTemporaryFile {
public:
    PrivateTemporaryFile() = default;
    ~PrivateTemporaryFile();
    PrivateTemporaryFile(const PrivateTemporaryFile&) = delete;
    PrivateTemporaryFile& operator=(const PrivateTemporaryFile&) = delete;

    // Creates `folder`/`prefix` + six random characters + `suffix`. False, with the system's
    // error number, when it cannot.
    bool create(const QString& folder, const QString& prefix, const QString& suffix, int* error = nullptr);
    const QString& path() const { return path_; }
    bool isOpen() const { return fd_ >= 0; }

    // Fills the file with a copy of the regular file `source` that shows one state of it, and
    // tells what the copy knows of the source. Equal times alone do not show that (a file system
    // may keep times to the second, and a writer may pause between the pages of one change): a
    // copy counts when the source had not changed for a while before it and kept its stamp
    // throughout on a file system whose times show every change, or when a second reading, at
    // least a tenth of a second after the first began, finds the same bytes. A copy that the
    // source's writer caught is taken again after a short pause, for up to `waitMs`
    // milliseconds. Returns 0; EAGAIN when every attempt was caught; or the system's error
    // number. On failure the file is left empty.
    int copyUnchanged(const QString& source, CopiedState* copied, int waitMs = 0);

    // Writes the file to disk (when `sync`) and gives it the name `target`, replacing a file of
    // that name in one step: whoever has the old one open keeps reading it. Afterwards the object
    // no longer removes it. False, with the error number, when it cannot.
    bool renameTo(const QString& target, bool sync, int* error = nullptr);

    // Takes the name away now; whoever has the file open keeps reading it.
    void removeName();

    // Appends `size` bytes. Returns 0 or the system's error number.
    int write(const char* data, qint64 size);
    // Gives the file the permissions the user's umask gives new files (it is the user's alone
    // until then), for a file that takes the place of one the user sees.
    void useUsualPermissions();

private:
    QString path_;
    int fd_ = -1;
    bool named_ = false;
    int copyOnce(const QString& source, CopiedState* copied);
};

// Removes the files in `folder` whose names start with `prefix` that no PrivateTemporaryFile holds
// any more (left by a process that ended without cleaning up) and that were last written more than
// `minAgeSeconds` ago. A SQLite journal among them ("...-journal") goes only with its database.
void removeAbandonedFiles(const QString& folder, const QString& prefix, int minAgeSeconds);

// Keeps what this process writes to its standard output and standard error from construction
// until destruction and gives it back: some libraries report a damaged input there alone (and dump
// what they could not read onto the standard output). Both are restored at destruction. One at a
// time, on one thread.
class OutputCapture {
public:
    OutputCapture();
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Whether the output is being kept (false when it could not be redirected).
    bool active() const { return sink_ >= 0; }
    // Bytes written so far.
    qint64 size() const;
    // The first `maxBytes` bytes written so far.
    QByteArray text(qint64 maxBytes = 4096) const;

private:
    int sink_ = -1;
    int saved_[2] = {-1, -1}; // the standard output and error as they were (-1: closed)
};

} // namespace core::platform
