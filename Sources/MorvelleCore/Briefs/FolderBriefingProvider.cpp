#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "PlatformCore/Defaults/Settings.h"

#include "Foundation/Dates.h"
#include "Foundation/Text.h"
#include "PlatformCore/Defaults/UserDefaults.h"
#include "PlatformCore/FileSystem/CloudDrive.h"
#include "PlatformCore/FileSystem/Files.h"
#include "PlatformCore/FileSystem/FolderWatcher.h"
#include "PlatformCore/FileSystem/XdgPaths.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <QVarLengthArray>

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
    QString& decoded = *content;

    const std::optional<Instant> named = dateFromName(stemOf(fileName));
    const Instant date = named ? *named : fallbackDate();

    // The title rule looks at the first line that is not blank. The body is the other lines
    // joined with LF: every line-break character becomes one LF. Lines before the title line are
    // blank, so trimming the body drops them anyway.
    // A byte-order mark would hide the "# Title" line from the title rule.
    const QStringView all = QStringView(decoded).sliced(decoded.startsWith(QChar(0xFEFF)) ? 1 : 0);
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
    // The body is made in place in the decoded text, which is ours alone.
    const QStringView kept = text::trimmedWhitespaceAndNewlines(body);
    if (kept.isEmpty()) return Briefing{fileName, date, std::move(title), QString()};
    const qsizetype from = kept.data() - decoded.constData();
    const qsizetype n = kept.size();
    auto* units = reinterpret_cast<char16_t*>(decoded.data()) + from;
    for (qsizetype i = 0; i < n; ++i) {
        const uint16_t c = units[i];
        // Branch-free, so the loop vectorises.
        const bool lineBreak = (uint16_t(c - 0x0A) <= 3) | (c == 0x85) | ((c & 0xFFFE) == 0x2028);
        units[i] = lineBreak ? u'\n' : c;
    }
    QString markdown = std::move(decoded);
    markdown.truncate(from + n);
    markdown.remove(0, from);
    // The decoder sized its buffer by the bytes: a brief of many multi-byte characters keeps one of
    // its own size.
    if (markdown.capacity() > markdown.size() + markdown.size() / 4 + 64) markdown.squeeze();
    return Briefing{fileName, date, std::move(title), std::move(markdown)};
}

std::optional<Instant> FolderBriefingProvider::dateFromName(const QString& name) {
    // The first match of "\d{4}-\d{2}-\d{2}", where \d is any decimal digit (general category Nd),
    // as ICU's regex reads it and the day formatter too ("٢٠٢٥-٠٦-٠٢"). Matched by hand: compiling
    // the pattern builds ICU's property sets, which was most of the start of a short process.
    QVarLengthArray<char32_t, 64> scalars;
    const auto* units = reinterpret_cast<const char16_t*>(name.utf16());
    for (qsizetype i = 0; i < name.size();) {
        UChar32 c;
        U16_NEXT(units, i, name.size(), c);
        scalars.append(static_cast<char32_t>(c));
    }
    const auto digit = [](char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER; };
    static constexpr char kShape[] = "dddd-dd-dd";
    constexpr qsizetype kLength = sizeof kShape - 1;
    for (qsizetype start = 0; start + kLength <= scalars.size(); ++start) {
        qsizetype k = 0;
        while (k < kLength && (kShape[k] == '-' ? scalars[start + k] == U'-' : digit(scalars[start + k]))) ++k;
        if (k < kLength) continue;
        QString ascii(kLength, Qt::Uninitialized);
        for (k = 0; k < kLength; ++k)
            ascii[k] =
                kShape[k] == '-'
                    ? QChar(u'-')
                    : QChar(static_cast<char16_t>(u'0' + u_charDigitValue(static_cast<UChar32>(scalars[start + k]))));
        return dates::parseDay(ascii);
    }
    return std::nullopt;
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
