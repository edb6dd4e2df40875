/*
 * Reads, writes and inspects files, mostly through direct system calls, and reports failure in the
 * return value. Of the writers, writeAtomically() replaces the target in one step,
 * writeAtomicallyIfAbsent() refuses to replace anything, and writePlain() truncates in place.
 * keepBackup() joins readAll() and writeAtomically(). exists() looks at the entry itself, while
 * isDirectory(), modificationDate() and identity() follow symbolic links.
 */
#include "PlatformCore/FileSystem/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

#include <cerrno>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvelle::platform::files {

// A negative maxBytes means no limit; a file of exactly maxBytes is still read.
std::optional<QByteArray> readAll(const QString& path, qint64 maxBytes) {
    const QByteArray native = QFile::encodeName(path);
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang before fstat() could reject
    // it.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Only regular files: a FIFO or device named like a brief must not block or stream forever.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (maxBytes >= 0 && st.st_size > maxBytes)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray out;
    // Only a size hint: the loop reads to the end of the file, whatever st_size said.
    out.reserve(static_cast<qsizetype>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buffer, n);
        // The file may grow while it is read.
        if (maxBytes >= 0 && out.size() > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return out;
}

bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    const auto fail = [&] {
        if (error) *error = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) return fail();
    if (file.write(bytes) != bytes.size()) {
        // The error text is taken before cancelWriting() acts on the file.
        const bool failed = fail();
        file.cancelWriting();
        return failed;
    }
    // Until commit() renames the temporary file over the target, the old content stays in place.
    return file.commit() || fail();
}

namespace {
// write() may take fewer bytes than offered: if it takes 4 of 10, the next round offers the
// remaining 6 from offset 4. An interrupted call is repeated.
bool writeWhole(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += n;
    }
    return true;
}

// Moves temp to target unless target exists. rename(2) would replace, so the no-replace rename is
// used, with a hard link as the fallback on file systems that lack it; both fail on any entry.
// The temporary file is gone afterwards, whatever the outcome.
bool moveIntoPlaceIfAbsent(const QByteArray& temp, const QByteArray& target) {
    if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return true;
    // errno is read before link() and unlink() can change it. Other errors, such as EEXIST, skip
    // the link and end in false.
    const bool unsupported = errno == EINVAL || errno == ENOSYS || errno == ENOTSUP;
    const bool linked = unsupported && ::link(temp.constData(), target.constData()) == 0;
    ::unlink(temp.constData());
    return linked;
}
}  // namespace

bool writeAtomicallyIfAbsent(const QString& path, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(path);
    // Only saves work early; a file that appears after this check is still caught by
    // moveIntoPlaceIfAbsent().
    if (exists(path)) return false;
    // The temporary file goes in the target's folder because neither a rename nor a hard link can
    // cross file systems.
    const QString folder = QFileInfo(path).absolutePath();
    // Hidden and without the target's extension, so folder watchers never take it for a brief.
    int fd = -1;
    QByteArray temp;
    // Only a name collision leads to another try, up to 16 in all; any other error ends the call.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = QFile::encodeName(folder + QStringLiteral("/.new-") + QUuid::createUuid().toString(QUuid::Id128));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    // The data is synced before the target name appears, so the name is not given to content still
    // waiting to be written.
    const bool written = writeWhole(fd, bytes) && ::fsync(fd) == 0;
    // close() stands first in the condition so that the descriptor is closed even after a failed
    // write.
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.constData());
        return false;
    }
    return moveIntoPlaceIfAbsent(temp, target);
}

// Other readers can see the file empty or half written here, unlike with writeAtomically().
bool writePlain(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(bytes) == bytes.size();
}

// lstat() does not follow links, so a dangling symbolic link counts as present and
// writeAtomicallyIfAbsent() leaves it alone.
bool exists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isDirectory(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeDirectories(const QString& path) {
    return QDir().mkpath(path);
}

bool removeFile(const QString& path) {
    // Removes a symbolic link itself, not its target, and fails on a directory.
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

std::optional<Instant> modificationDate(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return instantFromUnix(static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9);
}

std::optional<Identity> identity(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    // Integer nanoseconds avoid the rounding of modificationDate(): 2 s and 5 ns give 2000000005.
    // Inode and device tell apart files whose time and size match.
    return Identity{static_cast<qint64>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                    static_cast<qint64>(st.st_size), static_cast<quint64>(st.st_ino), static_cast<quint64>(st.st_dev)};
}

QString backupPath(const QString& path) {
    return path + QStringLiteral(".bak");
}

// False when the file cannot be read or the copy fails; an earlier backup is replaced.
bool keepBackup(const QString& path) {
    const auto bytes = readAll(path);
    return bytes && writeAtomically(backupPath(path), *bytes);
}

// Absent means the folder could not be opened; an empty folder gives an empty list. Entries keep
// the order readdir() returns.
std::optional<QList<Entry>> listFolder(const QString& path, bool withDates) {
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir) return std::nullopt;
    QList<Entry> out;
    const QString prefix = path.endsWith(u'/') ? path : path + u'/';
    while (dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        // Skips only "." and ".."; other hidden names are listed.
        if ((n[0] == '.' && n[1] == 0) || (n[0] == '.' && n[1] == '.' && n[2] == 0)) continue;
        Entry entry;
        entry.name = QFile::decodeName(n);
        // An entry that has vanished, or a dangling link, stays in the list without a date.
        if (withDates) entry.modified = modificationDate(prefix + entry.name);
        out.append(std::move(entry));
    }
    ::closedir(dir);
    return out;
}

}  // namespace morvelle::platform::files
