// The pending reminders file of the notification scheduler (pending-notifications.json) as it is read
// at start, with every trigger's next fire worked out. Besides "no crash, no hang" it checks that
// identifiers stay unique, that after a check no request left is due (none fires again and again),
// that a broken file is kept before the first save, and that the file written keeps every pending
// request: the next start reads the same list.
//
// Input: the file.
#include "FuzzSupport.h"

#include "Foundation/Json.h"
#include "Platform/Notifications/NotificationScheduler.h"
#include "PlatformCore/FileSystem/Files.h"

#include <QSet>

namespace {

using namespace morvelle;
using fuzz::check;

void checkPending(const platform::NotificationScheduler& scheduler) {
    QSet<QString> identifiers;
    for (const platform::NotificationRequest& request : scheduler.pending()) {
        check(!request.identifier.isEmpty(), "a pending request has an identifier");
        check(!identifiers.contains(request.identifier), "identifiers are unique");
        identifiers.insert(request.identifier);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Stage& stage = fuzz::Stage::get();
    stage.reset();
    ManualRuntime& runtime = stage.runtime();
    const QString path = stage.folder() + QStringLiteral("/pending-notifications.json");
    const QByteArray input = fuzz::bytesOf(data, size);
    stage.writeOutside(path, input);

    QList<platform::NotificationRequest> delivered;
    platform::NotificationScheduler scheduler(
        path, runtime, [&delivered](const platform::NotificationRequest& r) { delivered.append(r); });
    checkPending(scheduler);
    const QList<platform::NotificationRequest> atStart = scheduler.pending();

    // The first check runs from the queue; then a little more than the longest wait.
    runtime.advance(platform::NotificationScheduler::kMaxWait + 1);
    checkPending(scheduler);
    for (const platform::NotificationRequest& request : delivered)
        check(atStart.contains(request), "only pending requests are delivered");
    for (const platform::NotificationRequest& request : scheduler.pending()) {
        const std::optional<Instant> next = scheduler.nextFireDate(request.identifier);
        // A repeating one whose rule matched for the last time goes at the next check.
        check(!next || *next > runtime.now(), "after a check no request is due");
    }

    // One more reminder; the next start finds all of them.
    platform::NotificationRequest reminder;
    reminder.identifier = QStringLiteral("todo-5F0C2A6E-1B7D-4C55-9E3A-2D4B8F6A1C90");
    reminder.content.title = QStringLiteral("Morvelle reminder");
    reminder.content.body = QStringLiteral("Water the plants");
    reminder.content.sound = true;
    reminder.trigger.dateComponents.hour = 8;
    reminder.trigger.dateComponents.minute = 30;
    reminder.trigger.repeats = true;
    scheduler.add(reminder);
    checkPending(scheduler);
    if (!json::parseObject(input))
        check(test::readFile(platform::files::backupPath(path)) == input, "a broken file is kept before a save");
    platform::NotificationScheduler next(path, runtime, [](const platform::NotificationRequest&) {});
    check(next.pending() == scheduler.pending(), "the file keeps every pending request");
    return 0;
}
