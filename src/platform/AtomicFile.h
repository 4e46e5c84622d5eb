#pragma once
#include <QByteArray>
#include <QString>

#include <cerrno>

#include <functional>

class QIODevice;

namespace platform {

// Replaces the file at path with bytes: they go to a temporary file in the same
// folder, which is renamed over the target only when everything was written, so a
// crash or a full disk never leaves a half-written file. The folder must exist.
// On failure the old file (if any) is untouched, false is returned and error (when
// given) receives the reason. Every writer here refuses a file the user may not change
// (mayChangeFile) and writes through a symbolic link to the file it names.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// As writeFileAtomically, through the temporary file tempPath, which the caller
// reserves for this target (under its own lock): a temporary file left there by a
// writer that was killed is replaced by this write. The temporary file must lie on the
// disk of the file path names through its links (beside it, best). The target keeps its permissions;
// a target that did not exist is created readable and writable by its owner only.
bool writeFileThrough(const QString& path, const QString& tempPath, const QByteArray& bytes,
                      QString* error = nullptr);

// Replaces the file at path with what `write` puts into the device it is given: the
// bytes go to a temporary file beside the target, which is renamed over it only when
// `write` returns true, so a failed or cancelled writer leaves the old file as it
// was. On failure error (when given) receives the reason unless `write` set it.
bool writeFileWith(const QString& path, const std::function<bool(QIODevice&)>& write,
                   QString* error = nullptr);

// Whether the user may change the existing file at path: the system allows it and the
// file keeps a write permission for someone (a file made read-only for everybody stays
// so, whoever runs the program). A missing file may be created.
bool mayChangeFile(const QString& path);

// The file a path names through its symbolic links, followed to the end (relative
// links from the folder of the link); the path itself when it is no link. Writers
// replace this file and leave the links as they are. Empty for a loop of links.
QString linkedFile(const QString& path);

// Why the file at path could not be written, as the user reads it, with the path
// named: the name is a folder, the folder does not exist, no rights to write there,
// no room left on the disk. `systemError` is the errno of the failure (0 when not
// known); the state of the folder decides where it tells more than the error does.
QString writeFailureText(const QString& path, int systemError);
// As writeFileAtomically, for a file in a folder of the user's choosing (a saved
// document): its temporary copy is the hidden ".<name>.<pid>-<n>.textorian-part"
// beside it, locked while it is written. A copy that a killed save left there is known
// by that name, and the next save into the folder removes every such copy that no
// writer holds; a user's own files are never taken for one.
bool writeUserFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// As writeUserFile, with the bytes from `write`, which puts them into the device it is
// given as it makes them (a large file need not be held whole in memory); the file
// replaces the target only when `write` returns true.
bool writeUserFileWith(const QString& path, const std::function<bool(QIODevice&)>& write,
                       QString* error = nullptr);

// Reads the whole file at path when it holds at most maxBytes; false when it cannot
// be opened or holds more. The memory taken follows the file, never the bound, and a
// file that grows while it is read is still refused past the bound.
bool readFileAtMost(const QString& path, qint64 maxBytes, QByteArray& bytes);

namespace testing {
// From now on every atomic write writes only the first `bytes` bytes and then fails
// as the system would with `systemError` (the temporary file is discarded), until
// clearWriteFailure().
void failWritesAfter(qint64 bytes, int systemError = EIO);
// The next `count` replacements of a file go through; every write after them fails
// with nothing written, as it would once the program is killed, until clearWriteFailure().
void failWritesAfterReplacements(int count);
void clearWriteFailure();
// The next writeUserFile writes the first `bytes` bytes and stops as a killed writer
// would: its temporary copy stays, unlocked, and false is returned.
void abandonNextUserWriteAfter(qint64 bytes);
} // namespace testing

} // namespace platform
