#pragma once
// The few calls this program makes to the operating system beyond Qt: file identities, private
// folders and files. A port to another system changes this file and the build.

#include <QByteArray>
#include <QString>

namespace core::platform {

// A text that names the file or folder at `nativePath` itself, whatever path leads to it
// (symbolic links, letter case, ".."): the device and the file number. "" when there is none.
QString fileIdentity(const QString& nativePath);

// Creates the folder `nativePath` for the user alone (0700). False when it exists already or
// cannot be made; `error` then holds the system's error number.
bool makePrivateFolder(const QString& nativePath, int* error = nullptr);

// Creates folders up to and including `nativePath`, each new one for the user alone, and takes
// group and other access away from the last one when it exists already. False when it cannot.
bool makePrivateFolders(const QString& nativePath, int* error = nullptr);

// Creates the empty file `nativePath` for the user alone (0600); false when it exists already
// or cannot be made.
bool createPrivateFile(const QString& nativePath, int* error = nullptr);

// Reads the regular file `nativePath` whole when it holds at most `maxBytes` bytes. Returns 0,
// or the system's error number: EFBIG when the file is larger, EINVAL when it is not a regular
// file (a folder, a device, a pipe: none of them is waited for).
int readRegularFile(const QString& nativePath, qint64 maxBytes, QByteArray* data);

// Flushes a folder's entries to disk (after a file was created or renamed in it).
void syncFolder(const QString& nativePath);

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

} // namespace core::platform
