#include "Solvane/Integrations/ReminderScheduler.h"

#include "Foundation/Dates.h"
#include "Foundation/Dispatch.h"

#include <QSet>

#include <deque>

namespace morvelle {

using platform::NotificationRequest;
using platform::UserNotificationCenter;

namespace {
const QString kReminderTitle = QStringLiteral("Morvelle reminder");
// Both texts state the lead in words, so they must change together with kAlertLead (900 seconds).
const QString kAlertBody = QStringLiteral("Starts in 15 minutes");
const QString kAlertBodyWithLink = QStringLiteral("Starts in 15 minutes \u2014 tap to join");
}  // namespace

// The one first-in-first-out line of work. A schedule adds its request only after the
// asynchronous permission step, so a cancel issued right after it must wait its turn, or it
// would run first and leave the reminder behind.
struct ReminderSequence {
    struct Op {
        enum class Kind { Schedule, Cancel, Sync } kind;
        NotificationRequest request;                    // Schedule
        QString identifier;                             // Cancel
        QList<ReminderScheduler::MeetingAlert> alerts;  // Sync
        quint64 generation = 0;                         // Sync
    };

    // Work belongs to the centre it was issued on; when the centre is replaced, what waits is
    // dropped and answers still on their way are ignored.
    quint64 centre = 0;
    // Goes up by one at each change of centre noticed by currentCentre. Callbacks carry the epoch
    // they were issued in and give up when it no longer matches.
    quint64 epoch = 0;
    std::deque<Op> queue;
    bool busy = false;
    quint64 latestSync = 0;

    static ReminderSequence& shared() {
        static ReminderSequence s;
        return s;
    }

    // A change of centre is noticed on use, by comparing serials, so the queue's methods get the
    // centre here and not from UserNotificationCenter directly. Clearing busy is part of the
    // switch: the operation in flight belongs to the old epoch, its finish will be ignored, and
    // the line would otherwise stay blocked.
    UserNotificationCenter& currentCentre() {
        UserNotificationCenter& c = UserNotificationCenter::current();
        if (c.serial() != centre) {
            centre = c.serial();
            ++epoch;
            queue.clear();
            busy = false;
        }
        return c;
    }

    void enqueue(Op op) {
        currentCentre();
        if (op.kind == Op::Kind::Sync) {
            // Raising latestSync also outdates a sync already in flight: if number 1 is waiting
            // for its answers when number 2 arrives, 1 fails its comparison with latestSync and
            // changes nothing.
            op.generation = ++latestSync;
            // A waiting sync takes the newer list in its place.
            for (Op& waiting : queue) {
                if (waiting.kind != Op::Kind::Sync) continue;
                waiting.alerts = std::move(op.alerts);
                waiting.generation = op.generation;
                // No pump is needed here. An operation is left waiting only while another is in
                // flight, and that one's finish will pump.
                return;
            }
        }
        queue.push_back(std::move(op));
        pump();
    }

    // Runs cancels on the spot and stops at the first schedule or sync, which holds busy until its
    // finish. For a schedule followed by a cancel, the cancel waits in the queue and removes the
    // request after it was added.
    void pump() {
        UserNotificationCenter& c = currentCentre();
        while (!busy && !queue.empty()) {
            Op op = std::move(queue.front());
            queue.pop_front();
            if (op.kind == Op::Kind::Cancel) {
                c.removePendingNotificationRequests({op.identifier});
                continue;
            }
            busy = true;
            const quint64 e = epoch;
            ReminderScheduler::ensureAuth([this, e, op = std::move(op)] {
                if (e != epoch) return;
                run(op, e);
            });
        }
    }

    // Must be reached on each path of an operation that is still current, including those that do
    // nothing, or the queue stands still. A call from an earlier epoch must not clear busy, which
    // may by then belong to another operation.
    void finish(quint64 e) {
        if (e != epoch) return;
        busy = false;
        pump();
    }

    void run(const Op& op, quint64 e) {
        UserNotificationCenter& c = currentCentre();
        if (op.kind == Op::Kind::Schedule) {
            c.removePendingNotificationRequests({op.request.identifier});
            c.add(op.request);
            finish(e);
            return;
        }
        // A newer list is waiting: this one no longer counts.
        if (op.generation != latestSync) {
            finish(e);
            return;
        }
        c.getPendingNotificationRequests([this, e, op](const QList<NotificationRequest>& pending) {
            if (e != epoch) return;
            // The generation is compared a second time because a newer sync may have been enqueued
            // while the pending requests were being fetched.
            if (op.generation == latestSync) applySync(op.alerts, pending);
            finish(e);
        });
    }

    void applySync(const QList<ReminderScheduler::MeetingAlert>& alerts, const QList<NotificationRequest>& pending) {
        UserNotificationCenter& c = currentCentre();
        QSet<QString> wanted;
        for (const auto& a : alerts) wanted.insert(ReminderScheduler::kMeetingPrefix + a.id);
        QStringList stale;
        for (const NotificationRequest& r : pending)
            if (r.identifier.startsWith(ReminderScheduler::kMeetingPrefix) && !wanted.contains(r.identifier))
                stale.append(r.identifier);
        if (!stale.isEmpty()) c.removePendingNotificationRequests(stale);
        const Instant now = Runtime::shared().now();
        for (const auto& a : alerts) {
            // The alert moment must lie strictly ahead: a meeting 901 seconds away gets its
            // request, one exactly 900 seconds away does not.
            if (!(a.start - ReminderScheduler::kAlertLead > now)) continue;
            c.add(ReminderScheduler::alertRequest(a));
        }
    }
};

// Schedule and cancel both build the identifier here, so a cancel names exactly the request that
// the schedule added. QUuid prints lower-case digits, hence the conversion.
QString ReminderScheduler::todoIdentifier(const QUuid& todoID) {
    return kTodoPrefix + todoID.toString(QUuid::WithoutBraces).toUpper();
}

NotificationRequest ReminderScheduler::reminderRequest(const QUuid& todoID, const QString& text, Instant at,
                                                       const std::optional<QString>& repeatRule) {
    // The fields filled in decide how often the trigger matches. For Tuesday the 5th at 09:30,
    // daily sets 9 and 30, weekly adds the weekday, monthly adds the day 5 instead, and a single
    // reminder gets year, month and day. An absent or unknown rule ends in the last case. Seconds
    // are not set.
    const dates::Components local = dates::components(at);
    platform::CalendarTrigger trigger;
    auto& c = trigger.dateComponents;
    c.hour = local.hour;
    c.minute = local.minute;
    const QString rule = repeatRule.value_or(QString());
    if (rule == QLatin1String("daily")) {
        trigger.repeats = true;
    } else if (rule == QLatin1String("weekly")) {
        c.weekday = local.weekday;
        trigger.repeats = true;
    } else if (rule == QLatin1String("monthly")) {
        c.day = local.day;
        trigger.repeats = true;
    } else {
        c.year = local.year;
        c.month = local.month;
        c.day = local.day;
    }
    return NotificationRequest{todoIdentifier(todoID), {kReminderTitle, text, true, {}}, trigger};
}

NotificationRequest ReminderScheduler::alertRequest(const MeetingAlert& alert) {
    // The lead is subtracted before the split into components, so borrowing across hours and days
    // comes out right: a start at 00:10:00 gives 23:55:00 on the day before.
    const dates::Components local = dates::components(alert.start - kAlertLead);
    platform::CalendarTrigger trigger;
    trigger.dateComponents = {local.year, local.month, local.day, local.hour, local.minute, local.second, {}};
    platform::NotificationContent content{alert.title, alert.joinURL ? kAlertBodyWithLink : kAlertBody, true, {}};
    // The link travels as a percent-encoded string, and the key is absent when the meeting has no
    // link, matching the body text chosen above.
    if (alert.joinURL) content.userInfo.insert(kJoinURLKey, alert.joinURL->toString(QUrl::FullyEncoded));
    return NotificationRequest{kMeetingPrefix + alert.id, content, trigger};
}

void ReminderScheduler::schedule(const QUuid& todoID, const QString& text, Instant at,
                                 const std::optional<QString>& repeatRule) {
    // The request is built at the time of the call, so its components use the time zone in force
    // now, not the one when the queue reaches it.
    ReminderSequence::Op op{
        ReminderSequence::Op::Kind::Schedule, reminderRequest(todoID, text, at, repeatRule), {}, {}, 0};
    ReminderSequence::shared().enqueue(std::move(op));
}

void ReminderScheduler::cancel(const QUuid& todoID) {
    ReminderSequence::shared().enqueue({ReminderSequence::Op::Kind::Cancel, {}, todoIdentifier(todoID), {}, 0});
}

void ReminderScheduler::syncMeetingAlerts(const QList<MeetingAlert>& alerts) {
    ReminderSequence::shared().enqueue({ReminderSequence::Op::Kind::Sync, {}, {}, alerts, 0});
}

// Asks the user only while the status is undetermined; a refusal continues like a grant, so the
// queue does not wait for a permission that was denied. The continuation goes through onMain
// because the queue's state has no lock.
void ReminderScheduler::ensureAuth(std::function<void()> callback) {
    UserNotificationCenter& centre = UserNotificationCenter::current();
    const quint64 serial = centre.serial();
    centre.getNotificationSettings([serial, callback = std::move(callback)](platform::NotificationSettings settings) {
        if (settings.authorizationStatus != platform::AuthorizationStatus::NotDetermined) {
            onMain(callback);
            return;
        }
        UserNotificationCenter& c = UserNotificationCenter::current();
        // Returning without the callback leaves busy set for the moment; the next enqueue sees the
        // new serial and resets it.
        if (c.serial() != serial) return;
        c.requestAuthorization(platform::AuthorizationAlert | platform::AuthorizationSound,
                               [callback](bool) { onMain(callback); });
    });
}

size_t qHash(const ReminderScheduler::MeetingAlert& alert, size_t seed) {
    // Hashing has_value separately lets a missing link and a present but empty URL give different
    // input to the hash.
    return qHashMulti(seed, alert.id, alert.title, alert.start, alert.joinURL.has_value(),
                      alert.joinURL.value_or(QUrl()));
}

}  // namespace morvelle
