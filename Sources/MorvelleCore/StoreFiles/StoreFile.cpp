#include "MorvelleCore/StoreFiles/StoreFile.h"

#include "MorvelleCore/Todos/TodoStore.h"

#include "PlatformCore/FileSystem/Files.h"

namespace morvelle {

namespace files = platform::files;

struct StoreFile::State {
    QString path;
    std::optional<Instant> lastKnownMtime;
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
    return m_state->path + QStringLiteral(".bak");
}

std::optional<QByteArray> StoreFile::read() const {
    TodoStore::ensureDownloaded(m_state->path, 1.5);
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
    TodoStore::coordinatedWriteAsync(bytes, m_state->path, [weak] {
        const auto state = weak.lock();
        if (!state) return;
        if (--state->inFlight > 0) return;
        state->lastKnownMtime = files::modificationDate(state->path);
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

std::optional<Instant> StoreFile::lastKnownMtime() const {
    return m_state->lastKnownMtime;
}

int StoreFile::writesInFlight() const {
    return m_state->inFlight;
}

}  // namespace morvelle
