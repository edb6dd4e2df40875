/*
 * Wraps the file calls the platform code needs, reporting failure by an empty optional or false.
 * Paths are converted with Qt's file name encoding before they reach the system calls. The
 * functions share no state.
 */
#include "Platform/FileSystem/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvelle::platform::files {

// A negative maxBytes means no limit. With a limit of 10, a file of 10 bytes is returned and one
// of 11 gives nothing, not a shortened copy.
std::optional<QByteArray> readAll(const QString& path, qint64 maxBytes) {
    const QByteArray native = QFile::encodeName(path);
    // Without O_NONBLOCK, opening a FIFO for reading would wait for a writer before the type check
    // below could refuse it.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Only regular files: a FIFO or device named like a brief must not block or stream forever.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (maxBytes >= 0 && st.st_size > maxBytes)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray out;
    out.reserve(static_cast<qsizetype>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the read before it got any data, so it is tried again.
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

// QSaveFile writes to a temporary file and commit renames it over the path, so a failure before
// that leaves the old contents in place.
bool writeAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool writePlain(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(bytes) == bytes.size();
}

bool exists(const QString& path) {
    struct stat st {};
    // lstat looks at a link itself, so a dangling link exists here, while isDirectory follows
    // links.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isDirectory(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeDirectories(const QString& path) { return QDir().mkpath(path); }

bool removeFile(const QString& path) { return ::unlink(QFile::encodeName(path).constData()) == 0; }

std::optional<Instant> modificationDate(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return instantFromUnix(static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9);
}

std::optional<QList<Entry>> listFolder(const QString& path, bool withDates) {
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    // A folder that cannot be opened gives no list, which differs from the empty list of an empty
    // folder.
    if (!dir) return std::nullopt;
    QList<Entry> out;
    const QString prefix = path.endsWith(u'/') ? path : path + u'/';
    while (dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        // Only "." and ".." are skipped; other names starting with a dot are listed.
        if ((n[0] == '.' && n[1] == 0) || (n[0] == '.' && n[1] == '.' && n[2] == 0)) continue;
        Entry entry;
        entry.name = QFile::decodeName(n);
        if (withDates) entry.modified = modificationDate(prefix + entry.name);
        out.append(std::move(entry));
    }
    ::closedir(dir);
    return out;
}

}  // namespace morvelle::platform::files
