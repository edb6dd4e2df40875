#include "MorvelleCore/StoreFiles/StoreFile.h"

#include "MorvelleCore/Todos/TodoStore.h"

#include "PlatformCore/FileSystem/Files.h"

namespace morvelle {

namespace files = platform::files;

struct StoreFile::State {
    QString path;
    std::optional<Instant> lastKnownMtime;
    // The version the store's state stands on: the one it read or wrote last; absent: no file.
    std::optional<files::Identity> seen;
    int inFlight = 0;
    bool keepBeforeOverwrite = false;
};

StoreFile::StoreFile(QString path) : m_state(std::make_shared<State>()) {
    m_state->path = std::move(path);
}

StoreFile::~StoreFile() = default;

const QString& StoreFile::path() const {
    return m_state->path;
}

QString StoreFile::backupPath() const {
    return files::backupPath(m_state->path);
}

std::optional<QByteArray> StoreFile::read() {
    TodoStore::ensureDownloaded(m_state->path, 1.5);
    // Taken before the bytes: a write landing in between makes the next check reload once more,
    // never less.
    m_state->seen = files::identity(m_state->path);
    return files::readAll(m_state->path);
}

void StoreFile::markUndecodable() {
    m_state->keepBeforeOverwrite = true;
}

void StoreFile::markDecoded() {
    m_state->keepBeforeOverwrite = false;
}

void StoreFile::save(const QByteArray& bytes) {
    if (m_state->keepBeforeOverwrite) {
        m_state->keepBeforeOverwrite = false;
        // Read now, on the main thread: the serial queue lands the copy before the overwrite.
        if (const auto old = files::readAll(m_state->path)) TodoStore::coordinatedWriteAsync(*old, backupPath());
    }
    ++m_state->inFlight;
    std::weak_ptr<State> weak = m_state;
    Runtime& runtime = Runtime::shared();
    const QString path = m_state->path;
    TodoStore::ioQueue().async([&runtime, weak, bytes, path] {
        TodoStore::coordinatedWrite(bytes, path);
        // On the writing thread, right after the write: a later outside write is not taken for ours.
        const auto written = files::identity(path);
        runtime.main().async([weak, written] {
            const auto state = weak.lock();
            if (!state) return;
            state->seen = written;
            if (--state->inFlight > 0) return;
            state->lastKnownMtime = files::modificationDate(state->path);
        });
    });
}

bool StoreFile::changedOutside() {
    if (m_state->inFlight > 0) return false;
    const auto date = files::modificationDate(m_state->path);
    if (!date) return false;
    const bool changed = m_state->lastKnownMtime && *date > *m_state->lastKnownMtime;
    m_state->lastKnownMtime = date;
    return changed;
}

bool StoreFile::changedSinceReadOrWritten() {
    if (m_state->inFlight > 0) return false;
    const auto now = files::identity(m_state->path);
    if (now == m_state->seen) return false;
    if (now) m_state->lastKnownMtime = files::modificationDate(m_state->path);
    return true;
}

std::optional<Instant> StoreFile::lastKnownMtime() const {
    return m_state->lastKnownMtime;
}

int StoreFile::writesInFlight() const {
    return m_state->inFlight;
}

}  // namespace morvelle
