#pragma once

#include "Foundation/Instant.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace morvelle {

// One store's own JSON file in the briefings folder (itemflags.json, todos.json): read through
// the cloud-placeholder wait, saved atomically on the IO queue, and told apart from changes by
// other writers of the folder.
class StoreFile {
public:
    explicit StoreFile(QString path);
    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    const QString& path() const;
    // Where a file that did not decode is kept: the path plus ".bak".
    QString backupPath() const;

    // Waits for a placeholder (1.5 s), then reads the whole file; absent when missing or unreadable.
    // Records the file's identity (taken just before the read) as the version last read.
    std::optional<QByteArray> read();
    // The bytes read did not decode: the next save first copies the file on disk to backupPath(),
    // so a half-synced or hand-edited file is never lost to an overwrite.
    void markUndecodable();
    // The file decoded: nothing to keep.
    void markDecoded();
    // read(), then decode(bytes) -> std::optional<Record>, marking the file decoded or not.
    template <typename Decode>
    auto readDecoded(Decode decode) -> decltype(decode(QByteArray())) {
        const auto bytes = read();
        if (!bytes) return std::nullopt;
        auto record = decode(*bytes);
        if (record)
            markDecoded();
        else
            markUndecodable();
        return record;
    }

    // Hands the bytes to the IO queue. When the last write in flight has completed, the file's
    // modification date is recorded (absent when it cannot be read); the file object may be gone by
    // then.
    void save(const QByteArray& bytes);

    // The 2 s check. True when the file's date moved strictly past the recorded one; records every
    // date it reads, so the first check after launch only records. While own writes are in flight it
    // does nothing: their dates are recorded by their completion, not taken for outside changes.
    bool changedOutside();

    // Checked before every save: true when the file on disk is no longer the version last read or
    // written (modification time, size, inode), so the store reloads before it writes and another
    // writer's change is not overwritten unseen. False while own writes are in flight. When true,
    // the 2 s check records that version's date: the store is about to read it.
    bool changedSinceReadOrWritten();

    std::optional<Instant> lastKnownMtime() const;
    int writesInFlight() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace morvelle
