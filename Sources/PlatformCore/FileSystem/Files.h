#pragma once

#include "Foundation/Instant.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The file operations the system needs, silent on failure (callers keep their old state).
namespace morvelle::platform::files {

// Whole file, or absent when it cannot be read (missing, a folder, no permission) or, with a
// maxBytes of 0 or more, when it holds more than maxBytes.
std::optional<QByteArray> readAll(const QString& path, qint64 maxBytes = -1);
// Replaces the file atomically (temporary file + rename); false on failure, the old file kept.
// On failure, error (when given) receives a reason a person can read.
bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// Publishes a new file atomically and never replaces anything: written to a temporary file in the
// same folder, then moved into place only if no entry of that name (file, folder or link, even a
// dangling one) exists at that moment. False when one exists or the write fails.
bool writeAtomicallyIfAbsent(const QString& path, const QByteArray& bytes);
// Plain write in place (not atomic); false on failure.
bool writePlain(const QString& path, const QByteArray& bytes);
bool exists(const QString& path);
bool isDirectory(const QString& path);
bool makeDirectories(const QString& path);
bool removeFile(const QString& path);
// Content modification time, or absent.
std::optional<Instant> modificationDate(const QString& path);

// Tells one version of a file from another without reading it: a replacing rename changes the
// inode, a write in place the modification time or the size.
struct Identity {
    qint64 modifiedNs = 0;  // content modification time, nanoseconds since the Unix epoch
    qint64 size = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const Identity&) const = default;
};
// The identity of the file the path names now (links followed), or absent.
std::optional<Identity> identity(const QString& path);

// Where a file that did not decode is kept before its first overwrite: the path plus ".bak".
QString backupPath(const QString& path);
// Copies the file as it is now to backupPath(), atomically; false when it cannot be read or written.
bool keepBackup(const QString& path);

struct Entry {
    QString name;                     // the entry's name in the folder
    std::optional<Instant> modified;  // content modification date, when asked for and readable
};
// The folder's entries, hidden ones included, not descending; absent when the folder cannot be
// listed. Order: the file system's (readdir).
std::optional<QList<Entry>> listFolder(const QString& path, bool withDates);

}  // namespace morvelle::platform::files
