#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "PlatformCore/Defaults/Settings.h"

#include "Foundation/Dates.h"
#include "Foundation/Regex.h"
#include "Foundation/Text.h"
#include "PlatformCore/Defaults/UserDefaults.h"
#include "PlatformCore/FileSystem/CloudDrive.h"
#include "PlatformCore/FileSystem/Files.h"
#include "PlatformCore/FileSystem/FolderWatcher.h"
#include "PlatformCore/FileSystem/XdgPaths.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <mutex>

namespace morvelle {

namespace files = platform::files;

namespace {

// A name's extension as file managers see it: after the last ".", unless that dot starts the name.
qsizetype extensionDot(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? dot : -1;
}

QString stemOf(const QString& name) {
    const qsizetype dot = extensionDot(name);
    return dot < 0 ? name : name.left(dot);
}

bool isBriefName(const QString& name) {
    const qsizetype dot = extensionDot(name);
    return dot >= 0 && text::lowercased(name.mid(dot + 1)) == u"md";
}

// A cloud placeholder of a file not yet downloaded: "." + the file's name + ".icloud".
bool isPlaceholderName(const QString& name) {
    return name.endsWith(QStringLiteral(".icloud"));
}

QString childPath(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString fileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

bool isLineBreakUnit(char16_t c) {
    if (c > 0x0D && c < 0x85) return false;  // most text: one test
    return c >= 0x0A && (c <= 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029);
}

}  // namespace

// Shared with the queue's handlers, which hold it weakly. The mutex guards every field and is
// held while the callback runs, so stop() cannot return in the middle of a delivery; it is
// recursive so the callback itself may call stop().
struct FolderBriefingProvider::State {
    QString directory;
    SerialQueue* queue = nullptr;  // owned by the provider, which stops before it lets it go
    std::recursive_mutex mutex;
    OnUpdate onUpdate;
    Cancellable timer;
    Cancellable pending;
};

FolderBriefingProvider::FolderBriefingProvider(QString directory)
    : m_directory(std::move(directory)),
      m_queue(Runtime::shared().makeSerialQueue(QStringLiteral("perlane.briefings.watch"))),
      m_state(std::make_shared<State>()) {
    m_state->directory = m_directory;
    m_state->queue = m_queue.get();
}

FolderBriefingProvider::~FolderBriefingProvider() {
    stop();
}

void FolderBriefingProvider::start(OnUpdate onUpdate) {
    m_source.reset();
    {
        std::lock_guard lock(m_state->mutex);
        m_state->timer.cancel();
        m_state->pending.cancel();
        m_state->onUpdate = std::move(onUpdate);
    }
    ensureDirectory();
    const QList<Briefing> briefs = loadBriefings(m_directory);
    {
        std::lock_guard lock(m_state->mutex);
        if (OnUpdate deliver = m_state->onUpdate) deliver(briefs);
    }
    startWatching();
    startPolling();
}

void FolderBriefingProvider::stop() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->onUpdate = nullptr;
        m_state->timer.cancel();
        m_state->pending.cancel();
    }
    // Once the watch is destroyed the watcher posts nothing more; what it posted finds no callback.
    m_source.reset();
}

void FolderBriefingProvider::ensureDirectory() const {
    files::makeDirectories(m_directory);
}

void FolderBriefingProvider::startWatching() {
    {
        // The first delivery's callback may have stopped the provider already.
        std::lock_guard lock(m_state->mutex);
        if (!m_state->onUpdate) return;
    }
    std::weak_ptr<State> weak = m_state;
    // The stores write their JSON files into this folder by rename; only briefs and placeholders
    // (and the folder itself) matter here.
    auto filter = [](const QString& name) { return isBriefName(name) || isPlaceholderName(name); };
    m_source = platform::FolderWatcher::shared().watch(
        m_directory, *m_queue,
        [weak] {
            if (auto state = weak.lock()) debouncedReload(state);
        },
        filter);
}

void FolderBriefingProvider::startPolling() {
    std::weak_ptr<State> weak = m_state;
    std::lock_guard lock(m_state->mutex);
    if (!m_state->onUpdate) return;
    m_state->timer = m_queue->repeating(pollInterval, pollInterval, [weak] {
        if (auto state = weak.lock()) reload(state);
    });
}

void FolderBriefingProvider::debouncedReload(const std::shared_ptr<State>& state) {
    std::lock_guard lock(state->mutex);
    if (!state->onUpdate) return;
    state->pending.cancel();
    std::weak_ptr<State> weak = state;
    state->pending = state->queue->asyncAfter(debounceInterval, [weak] {
        if (auto s = weak.lock()) reload(s);
    });
}

void FolderBriefingProvider::reload(const std::shared_ptr<State>& state) {
    {
        std::lock_guard lock(state->mutex);
        if (!state->onUpdate) return;
    }
    const QList<Briefing> briefs = loadBriefings(state->directory);
    std::lock_guard lock(state->mutex);
    // A copy: the callback may call stop(), which clears the stored one.
    if (OnUpdate deliver = state->onUpdate) deliver(briefs);
}

QList<Briefing> FolderBriefingProvider::loadBriefings(const QString& folder) {
    const std::optional<QList<files::Entry>> entries = files::listFolder(folder, true);
    if (!entries) return {};
    for (const files::Entry& entry : *entries)
        if (isPlaceholderName(entry.name))
            platform::CloudDrive::shared().startDownloading(childPath(folder, entry.name));
    QList<Briefing> briefs;
    for (const files::Entry& entry : *entries) {
        if (!isBriefName(entry.name)) continue;
        if (std::optional<Briefing> brief = parseFile(childPath(folder, entry.name), entry.modified))
            briefs.append(std::move(*brief));
    }
    std::stable_sort(briefs.begin(), briefs.end(),
                     [](const Briefing& a, const Briefing& b) { return a.date > b.date; });
    return briefs;
}

void FolderBriefingProvider::cleanupOldBriefings(const QString& folder, int keepDays) {
    const std::optional<Instant> cutoff = dates::addDays(Runtime::shared().now(), -keepDays);
    if (!cutoff) return;
    const std::optional<QList<files::Entry>> entries = files::listFolder(folder, false);
    if (!entries) return;
    for (const files::Entry& entry : *entries) {
        if (!isBriefName(entry.name)) continue;
        const std::optional<Instant> day = dateFromName(stemOf(entry.name));
        if (day && *day < *cutoff) files::removeFile(childPath(folder, entry.name));
    }
}

QString FolderBriefingProvider::defaultDirectory() {
    static const QString folder =
        platform::xdg::home() + QStringLiteral("/Library/Mobile Documents/iCloud~quenlo~morvelle/Documents");
    return folder;
}

QString FolderBriefingProvider::currentDirectory() {
    const std::optional<QString> stored = settings::briefingsFolderPath.stored();
    if (!stored || !stored->startsWith(u'/')) return defaultDirectory();
    QString path = *stored;
    while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    return path;
}

// ---- the brief file

std::optional<Briefing> FolderBriefingProvider::parseFile(const QString& path, std::optional<Instant> modified) {
    const std::optional<QByteArray> bytes = files::readAll(path, maxBriefBytes);
    if (!bytes) return std::nullopt;
    return parseContent(fileNameOf(path), *bytes, [&] {
        if (!modified) modified = files::modificationDate(path);
        return modified ? *modified : Runtime::shared().now();
    });
}

std::optional<Briefing> FolderBriefingProvider::parseContent(const QString& fileName, const QByteArray& bytes,
                                                             const std::function<Instant()>& fallbackDate) {
    std::optional<QString> content = text::decodeUtf8(bytes);
    if (!content) return std::nullopt;
    // A byte-order mark would hide the "# Title" line from the title rule.
    if (content->startsWith(QChar(0xFEFF))) content->remove(0, 1);

    const std::optional<Instant> named = dateFromName(stemOf(fileName));
    const Instant date = named ? *named : fallbackDate();

    // The title rule looks at the first line that is not blank. The body is the other lines
    // joined with LF: every line-break character becomes one LF. Lines before the title line are
    // blank, so trimming the body drops them anyway.
    const QStringView all(*content);
    QString title = QStringLiteral("Morning Briefing");
    QStringView body = all;
    for (qsizetype start = 0; start <= all.size();) {
        qsizetype end = start;
        while (end < all.size() && !isLineBreakUnit(all[end].unicode())) ++end;
        const QStringView t = text::trimmed(all.mid(start, end - start));
        if (!t.isEmpty()) {
            if (text::hasPrefix(t, u"#")) {
                // Every leading "#" character goes; the last one may carry a combining mark,
                // which makes it another character.
                qsizetype hashes = 0;
                while (hashes < t.size() && t[hashes] == u'#') ++hashes;
                if (!text::isCharacterBoundary(t, hashes)) --hashes;
                title = text::trimmed(t.mid(hashes)).toString();
                body = all.mid(std::min(end + 1, all.size()));
            }
            break;
        }
        start = end + 1;
    }
    const QStringView kept = text::trimmedWhitespaceAndNewlines(body);
    QString markdown(kept.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(markdown.data());
    const char16_t* in = kept.utf16();
    const qsizetype n = kept.size();
    for (qsizetype i = 0; i < n; ++i) {
        const uint16_t c = in[i];
        // Branch-free, so the loop vectorises.
        const bool lineBreak = (uint16_t(c - 0x0A) <= 3) | (c == 0x85) | ((c & 0xFFFE) == 0x2028);
        out[i] = lineBreak ? u'\n' : c;
    }
    return Briefing{fileName, date, title, markdown};
}

std::optional<Instant> FolderBriefingProvider::dateFromName(const QString& name) {
    // \d is any decimal digit, as the day formatter reads them too ("٢٠٢٥-٠٦-٠٢").
    static const Regex dayPattern(QStringLiteral("\\d{4}-\\d{2}-\\d{2}"));
    const std::optional<Regex::Match> match = dayPattern.firstMatch(name);
    if (!match) return std::nullopt;
    const QString found = match->text();
    QString ascii;
    const auto* units = reinterpret_cast<const char16_t*>(found.utf16());
    for (qsizetype i = 0; i < found.size();) {
        UChar32 c;
        U16_NEXT(units, i, found.size(), c);
        ascii += c == u'-' ? QChar(u'-') : QChar(static_cast<char16_t>(u'0' + u_charDigitValue(c)));
    }
    return dates::parseDay(ascii);
}

// ---- entry points for tests and tools

namespace detail {

std::optional<Briefing> parseBriefFile(const QString& path) {
    return FolderBriefingProvider::parseFile(path);
}

std::optional<Briefing> parseBriefContent(const QString& fileName, const QByteArray& bytes, Instant fallbackDate) {
    return FolderBriefingProvider::parseContent(fileName, bytes, [fallbackDate] { return fallbackDate; });
}

std::optional<Instant> briefDateFromName(const QString& nameWithoutExtension) {
    return FolderBriefingProvider::dateFromName(nameWithoutExtension);
}

}  // namespace detail

}  // namespace morvelle
