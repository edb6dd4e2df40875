#pragma once

#include "Foundation/Dispatch.h"
#include "MorvelleCore/Briefs/BriefingProvider.h"
#include "PlatformCore/Defaults/Settings.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace morvelle {

namespace platform {
class FolderWatch;
}

// The provider's private file rules, reachable for tests, tools and the fuzz target.
namespace detail {
std::optional<Briefing> parseBriefFile(const QString& path);
// The same rules on bytes already read; fallbackDate is used when the name holds no date.
std::optional<Briefing> parseBriefContent(const QString& fileName, const QByteArray& bytes, Instant fallbackDate);
std::optional<Instant> briefDateFromName(const QString& nameWithoutExtension);
}  // namespace detail

// Watches one briefings folder and delivers all of its briefs, newest first: once inside start(),
// after every change of the folder's entries (debounced) and every 20 seconds regardless.
class FolderBriefingProvider final : public BriefingProvider {
public:
    static constexpr double debounceInterval = 0.4;
    static constexpr double pollInterval = 20;
    // Briefs larger than this are left out like unreadable ones.
    static constexpr qint64 maxBriefBytes = 32 * 1024 * 1024;

    // Nothing is opened or read yet. Uses the runtime that is shared at this moment.
    explicit FolderBriefingProvider(QString directory);
    // Stops. Destroy the provider on the owner's thread, not from inside its callback.
    ~FolderBriefingProvider() override;
    FolderBriefingProvider(const FolderBriefingProvider&) = delete;
    FolderBriefingProvider& operator=(const FolderBriefingProvider&) = delete;

    // Creates the folder, delivers its list on the calling thread before returning, then watches
    // and polls; later lists arrive on the provider's own queue ("perlane.briefings.watch").
    void start(OnUpdate onUpdate) override;
    // Once stop() has returned nothing reaches the callback any more: a delivery in progress on
    // the queue is waited for. The callback must not block on the thread that calls stop().
    void stop() override;

    const QString& directory() const { return m_directory; }

    // The folder's briefs, newest first (a stable sort: equal dates keep the listing order);
    // asks for the download of every cloud placeholder. Any thread.
    static QList<Briefing> loadBriefings(const QString& folder);
    // Deletes the ".md" files named for a day older than keepDays calendar days before now.
    static void cleanupOldBriefings(const QString& folder, int keepDays);

    // The application's cloud-drive documents folder under the home folder, computed once.
    static QString defaultDirectory();
    // The user-defaults key of a folder picked in the settings.
    static inline const QString folderDefaultsKey = settings::briefingsFolderPath.key();
    // The stored folder when it is a non-empty absolute path (without a trailing slash), else
    // the default folder. Read afresh at every call.
    static QString currentDirectory();

private:
    struct State;

    void ensureDirectory() const;
    void startWatching();
    void startPolling();
    static void debouncedReload(const std::shared_ptr<State>& state);
    static void reload(const std::shared_ptr<State>& state);

    // modified: the modification date fetched with the folder listing, when there was one.
    static std::optional<Briefing> parseFile(const QString& path, std::optional<Instant> modified = std::nullopt);
    static std::optional<Briefing> parseContent(const QString& fileName, const QByteArray& bytes,
                                                const std::function<Instant()>& fallbackDate);
    static std::optional<Instant> dateFromName(const QString& name);

    friend std::optional<Briefing> detail::parseBriefFile(const QString&);
    friend std::optional<Briefing> detail::parseBriefContent(const QString&, const QByteArray&, Instant);
    friend std::optional<Instant> detail::briefDateFromName(const QString&);

    QString m_directory;
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<State> m_state;
    std::unique_ptr<platform::FolderWatch> m_source;
};

}  // namespace morvelle
