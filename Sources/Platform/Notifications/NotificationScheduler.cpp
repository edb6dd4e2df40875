/*
 * Holds the pending requests in memory, mirrors them to a JSON file and hands the due ones to a
 * callback. An entry pairs a request with an anchor, the instant after which its trigger is
 * matched, and with the next fire worked out from that. A change to the list is followed by save()
 * and then arm(), so the file and the timer both follow m_entries. The timer leads to check(),
 * which drops or advances the due entries, delivers them and arms again.
 */
#include "Platform/Notifications/NotificationScheduler.h"

#include "Foundation/Dates.h"
#include "Foundation/Json.h"
#include "PlatformCore/FileSystem/Files.h"
#include "PlatformCore/FileSystem/XdgPaths.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace morvelle::platform {

namespace {

const QString kRequests = QStringLiteral("requests");

struct ComponentKey {
    const char* key;
    std::optional<int> DateComponents::*field;
};
constexpr ComponentKey kComponentKeys[] = {
    {"year", &DateComponents::year},       {"month", &DateComponents::month},   {"day", &DateComponents::day},
    {"hour", &DateComponents::hour},       {"minute", &DateComponents::minute}, {"second", &DateComponents::second},
    {"weekday", &DateComponents::weekday},
};

QJsonObject toJson(const NotificationRequest& r, Instant anchor) {
    QJsonObject components;
    // An unset component writes no key, so reading back can tell it from a component set to 0.
    for (const ComponentKey& k : kComponentKeys)
        if (const auto& v = r.trigger.dateComponents.*k.field) components.insert(QLatin1String(k.key), *v);
    return QJsonObject{
        {QStringLiteral("identifier"), r.identifier},
        {QStringLiteral("title"), r.content.title},
        {QStringLiteral("body"), r.content.body},
        {QStringLiteral("sound"), r.content.sound},
        {QStringLiteral("userInfo"), QJsonObject::fromVariantMap(r.content.userInfo)},
        {QStringLiteral("dateComponents"), components},
        {QStringLiteral("repeats"), r.trigger.repeats},
        {QStringLiteral("anchor"), anchor},
    };
}

// One stored request, strictly: any field of the wrong kind drops the request, not the file.
std::optional<std::pair<NotificationRequest, Instant>> fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    json::StrictReader in(value.toObject());
    NotificationRequest r;
    r.identifier = in.requiredString(QStringLiteral("identifier"));
    r.content.title = in.requiredString(QStringLiteral("title"));
    r.content.body = in.requiredString(QStringLiteral("body"));
    r.content.sound = in.requiredBool(QStringLiteral("sound"));
    r.content.userInfo = in.requiredObject(QStringLiteral("userInfo")).toVariantMap();
    const QJsonObject components = in.requiredObject(QStringLiteral("dateComponents"));
    r.trigger.repeats = in.requiredBool(QStringLiteral("repeats"));
    const double anchor = in.requiredNumber(QStringLiteral("anchor"));
    if (!in.ok() || r.identifier.isEmpty()) return std::nullopt;
    json::StrictReader parts(components);
    for (const ComponentKey& k : kComponentKeys) {
        const QString key = QLatin1String(k.key);
        if (!parts.has(key)) continue;
        const double v = parts.requiredNumber(key);
        // A whole number an int holds; casting anything else would be undefined.
        const bool whole =
            v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() && v == std::trunc(v);
        // One bad component drops the whole request, as the trigger without it would describe
        // other dates: 9 is kept, 9.5 and 3000000000 are refused.
        if (!parts.ok() || !whole) return std::nullopt;
        r.trigger.dateComponents.*k.field = static_cast<int>(v);
    }
    return std::make_pair(r, anchor);
}

}  // namespace

NotificationScheduler::NotificationScheduler(QString path, Runtime& runtime, Deliver deliver)
    : m_path(std::move(path)), m_runtime(runtime), m_deliver(std::move(deliver)) {
    load();
    const Instant now = m_runtime.now();
    m_zone = dates::currentTimeZoneId();
    m_lastCheck = now;
    // A past anchor is kept, so a fire missed while the process was down is found: anchored on
    // Monday for a Tuesday, a start on Wednesday yields Tuesday, which is already due. An anchor
    // ahead of the clock, left from before it was set back, is capped at now, or matches before it
    // would be skipped.
    for (Entry& e : m_entries) e.next = e.request.trigger.nextFireDate(std::min(e.anchor, now));
    // The first check runs from the event loop, once the application had a chance to install
    // its delegate.
    arm();
}

NotificationScheduler::~NotificationScheduler() {
    // The callback captures this, so it must not run after the scheduler is gone.
    m_timer.cancel();
}

QString NotificationScheduler::defaultPath() {
    return xdg::dataHome() + QStringLiteral("/morvelle/pending-notifications.json");
}

QList<NotificationRequest> NotificationScheduler::pending() const {
    QList<NotificationRequest> out;
    out.reserve(m_entries.size());
    for (const Entry& e : m_entries) out.append(e.request);
    return out;
}

void NotificationScheduler::add(const NotificationRequest& request) {
    const Instant now = m_runtime.now();
    const std::optional<Instant> next = request.trigger.nextFireDate(now);
    // Meeting alerts are added again on every calendar refresh: an unchanged one is left as it is,
    // which spares a file write a minute.
    for (const Entry& e : m_entries)
        if (e.request == request && e.next == next) return;
    // Keeps identifiers unique. The old entry goes even when the new trigger has no next fire, so
    // such a request still withdraws the one it replaces.
    m_entries.removeIf([&](const Entry& e) { return e.request.identifier == request.identifier; });
    Entry entry{request, now, next};
    if (entry.next) m_entries.append(std::move(entry));
    save();
    arm();
}

void NotificationScheduler::remove(const QStringList& identifiers) {
    // Unknown identifiers cost no file write and leave the timer as it is.
    if (m_entries.removeIf([&](const Entry& e) { return identifiers.contains(e.request.identifier); }) == 0) return;
    save();
    arm();
}

std::optional<Instant> NotificationScheduler::nextFireDate(const QString& identifier) const {
    for (const Entry& e : m_entries)
        if (e.request.identifier == identifier) return e.next;
    return std::nullopt;
}

void NotificationScheduler::check() {
    const Instant now = m_runtime.now();
    // Fire dates follow the wall clock: a new time zone or a clock set back moves them.
    const QString zone = dates::currentTimeZoneId();
    // A clock that jumps forward needs no new dates, since the cached ones are just reached
    // sooner.
    const bool recompute = zone != m_zone || now < m_lastCheck;
    m_zone = zone;
    m_lastCheck = now;
    // Due requests are gathered first and delivered after the loop: a callback that calls add() or
    // remove() would otherwise change m_entries under the iterator.
    QList<std::pair<Instant, NotificationRequest>> due;
    bool changed = false;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (recompute) it->next = it->request.trigger.nextFireDate(std::min(it->anchor, now));
        // No match is left, whether found at load, by the recomputation above or after the last
        // fire of a repeating trigger. The entry goes without a delivery.
        if (!it->next) {
            it = m_entries.erase(it);
            changed = true;
            continue;
        }
        if (*it->next > now) {
            ++it;
            continue;
        }
        due.append({*it->next, it->request});
        changed = true;
        if (!it->request.trigger.repeats) {
            it = m_entries.erase(it);
            continue;
        }
        // Occurrences missed while suspended collapse into this one delivery.
        it->anchor = now;
        // For a daily 9:00 reminder whose cached fire was Monday, a check on Wednesday at 8:00
        // delivers once and sets the next fire to Wednesday 9:00.
        it->next = it->request.trigger.nextFireDate(now);
        ++it;
    }
    // Written before delivering, so a crash during delivery does not fire the same requests again
    // at the next start, provided the write succeeded.
    if (changed) save();
    // Earliest fire first; requests due at the same instant keep their order in the list.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [when, request] : due) m_deliver(request);
    arm();
}

void NotificationScheduler::arm() {
    // Cancelling first leaves one timer at most, however often the list changes.
    m_timer.cancel();
    if (m_entries.isEmpty()) return;
    const Instant now = m_runtime.now();
    double wait = kMaxWait;
    for (const Entry& e : m_entries)
        if (e.next) wait = std::min(wait, std::max(0.0, *e.next - now));
    // An overdue entry gives a wait of 0 and still fires from the queue, not inside this call.
    // With fires 12 s and 400 s away the wait is 12; with only the later one it is 30, and that
    // check finds nothing due and arms again.
    m_timer = m_runtime.main().asyncAfter(wait, [this] { check(); });
}

void NotificationScheduler::load() {
    const auto bytes = files::readAll(m_path);
    if (!bytes) return;
    // Whatever does not read is kept aside before the first save: a reminder lost to a hand edit
    // or a damaged disk block can still be found in the copy.
    auto object = json::parseObject(*bytes);
    if (!object) {
        m_keepBeforeSave = true;
        object = json::salvageObject(*bytes);
        if (!object) return;
    }
    if (!object->value(kRequests).isArray()) {
        // A missing key lands here too, as an undefined value is not an array.
        m_keepBeforeSave = true;
        return;
    }
    for (const QJsonValue& v : object->value(kRequests).toArray()) {
        auto parsed = fromJson(v);
        if (!parsed) {
            m_keepBeforeSave = true;
            continue;
        }
        // When the file repeats an identifier, the last readable one wins and takes the later
        // place.
        m_entries.removeIf([&](const Entry& e) { return e.request.identifier == parsed->first.identifier; });
        // The next fire stays empty here; the constructor computes it right after load().
        m_entries.append(Entry{parsed->first, parsed->second, std::nullopt});
    }
}

void NotificationScheduler::save() {
    if (m_keepBeforeSave) {
        // One copy per load is enough: later saves replace a file this class has written itself.
        m_keepBeforeSave = false;
        files::keepBackup(m_path);
    }
    QJsonArray requests;
    // Only the anchor is stored, not the next fire, which depends on the time zone at the next
    // start.
    for (const Entry& e : m_entries) requests.append(toJson(e.request, e.anchor));
    files::makeDirectories(QFileInfo(m_path).absolutePath());
    // A failed write keeps the old file; memory stays right until the next change writes again.
    files::writeAtomically(m_path, QJsonDocument(QJsonObject{{kRequests, requests}}).toJson(QJsonDocument::Compact));
}

}  // namespace morvelle::platform
