#pragma once

// What the fuzz targets share: a named check that aborts (libFuzzer keeps the input), the input as
// two versions of one file, and a stage of virtual time with a folder of its own.
#include "Foundation/Dispatch.h"
#include "Support/Doubles/ManualRuntime.h"
#include "Support/TestEnvironment.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace morvelle::fuzz {

// The input breaks a rule the rest of the system relies on; the log names the rule.
[[noreturn]] inline void fail(const char* rule) {
    std::fprintf(stderr, "rule broken: %s\n", rule);
    std::abort();
}

inline void check(bool holds, const char* rule) {
    if (!holds) fail(rule);
}

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input as two versions of one file: what the program finds at its start, and what another
// writer puts in its place later, after the first line "----". Without that line both are the
// input, so every seed that is a plain file also runs the reload of that file.
inline std::pair<QByteArray, QByteArray> twoVersions(const QByteArray& input) {
    static const QByteArray marker = QByteArrayLiteral("\n----\n");
    const qsizetype at = input.indexOf(marker);
    if (at < 0) return {input, input};
    return {input.left(at), input.mid(at + marker.size())};
}

// The process's virtual clock and queues (installed as the shared runtime), user folders of its
// own, and a folder that every input starts empty.
class Stage {
public:
    // Virtual time starts on a Monday morning in June 2025.
    static constexpr Instant kStart = 770'540'400;
    // Longer than any timer of the program: the scheduler's 30 s, the stores' 2 s checks.
    static constexpr double kLongestTimer = 120;

    static Stage& get() {
        static Stage stage;
        return stage;
    }

    ManualRuntime& runtime() { return m_runtime; }
    const QString& folder() const { return m_folder; }

    // An empty folder and the clock back at the start, for a new input. The last input's owners
    // are gone: once their cancelled timers have come due, nothing may be left to run.
    void reset() {
        m_runtime.advance(kLongestTimer);
        check(m_runtime.pendingCount() == 0, "nothing runs on once its owner is gone");
        m_runtime.setNow(kStart);
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
    }

    // Writes a file as another writer would, dated a minute past the wall clock: later than any
    // date the program has seen on it.
    void writeOutside(const QString& path, const QByteArray& bytes) {
        test::writeFile(path, bytes);
        m_lastOutside = std::max(m_lastOutside + 1, QDateTime::currentSecsSinceEpoch() + 60);
        test::setModificationTime(path, static_cast<double>(m_lastOutside));
    }

private:
    Stage() : m_runtime(kStart) {
        // Files in memory where there is such a place: the stores sync every write to the disk.
        if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) qputenv("TMPDIR", "/dev/shm");
        test::isolateUserFolders();
        Runtime::setShared(&m_runtime);
        m_folder = test::makeTempFolder(QStringLiteral("fuzz"));
    }

    ManualRuntime m_runtime;
    QString m_folder;
    qint64 m_lastOutside = 0;
};

}  // namespace morvelle::fuzz
