#pragma once

#include <QDateTime>
#include <QTimeZone>

namespace morvelle {

// A point in time: seconds since 2001-01-01 00:00 UTC, the unit the stores' JSON files keep.
// A double, not QDateTime, so sub-millisecond fractions survive a round trip.
using Instant = double;

// Seconds between the Unix epoch and 2001-01-01 00:00 UTC.
inline constexpr double kReferenceDateUnixSeconds = 978307200.0;

inline constexpr Instant instantFromUnix(double unixSeconds) {
    return unixSeconds - kReferenceDateUnixSeconds;
}
inline constexpr double unixFromInstant(Instant t) {
    return t + kReferenceDateUnixSeconds;
}

// ICU's UDate is milliseconds since the Unix epoch.
inline constexpr double udateFromInstant(Instant t) {
    return unixFromInstant(t) * 1000.0;
}
inline constexpr Instant instantFromUDate(double udate) {
    return instantFromUnix(udate / 1000.0);
}

inline QDateTime toQDateTime(Instant t) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(unixFromInstant(t) * 1000.0), QTimeZone::utc());
}
inline Instant fromQDateTime(const QDateTime& dt) {
    return instantFromUnix(dt.toMSecsSinceEpoch() / 1000.0);
}

}  // namespace morvelle
